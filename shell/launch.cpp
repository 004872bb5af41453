// Starting stagehost after PLAY.
//
//   1. Environment and paths   getenv_text, absolute paths, the data folder
//   2. Child processes         PATH search, run_and_wait, error dialogs
//   3. ROM check               the file's SHA-1 (the window's, or read again) against the supported dump's
//   4. Argument vector         stagehost's options in their fixed order
//   5. Launch                  release files, BIOS mode, renderer variable, spawn
#include "shell/launch.h"

#include "lumora/model/program_search.h"

#include "lumora/model/checksums.h"
#include "lumora/model/content_identification.h"
#include "lumora/model/file_digests.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/safe_write.h"
#include "shell/bios_check.h"
#include "shell/host_config.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

// Turns a PLAY request into a running stagehost process. launch_game drives the work in a fixed
// order: check_rom must return Match, the runtime and game.toml must exist, a BIOS folder is
// chosen, and the results are gathered in StagehostInputs. stagehost_arguments then flattens those
// inputs and the settings into strings, and spawn_stagehost borrows pointers into them to start
// the process without waiting. The renderer travels outside that vector, in an environment
// variable that RendererEnvGuard puts back afterwards. Errors that stop a launch end in
// show_error_dialog, which runs its own child programs through run_and_wait and does wait for
// them.
extern char** environ;

namespace fs = std::filesystem;

// ---- 1. Environment and paths ------------------------------------------------------

std::string getenv_text(const char* name) {
    // std::getenv must not get a null name, so null is answered like an unset variable. The text
    // is copied because a later setenv may change or free what getenv points at.
    const char* value = name ? std::getenv(name) : nullptr;
    return value ? std::string(value) : std::string();
}

fs::path absolute_from_current(const fs::path& path) {
    // With the error_code overloads a failed lookup of the current folder does not throw; the path
    // then comes back as it was given.
    std::error_code ec;
    if (path.empty()) {
        fs::path here = fs::current_path(ec);
        return ec ? path : here;
    }
    // fs::absolute only puts the current folder in front: ".." parts and symbolic links stay as
    // written, and the file need not exist.
    fs::path result = fs::absolute(path, ec);
    return ec ? path : result;
}

fs::path data_folder_for(const fs::path& executable_folder) {
    std::string value = getenv_text("ZVN_MERIDO_DATA_DIR");
    // A relative value is resolved against the launcher's current folder, not the executable's.
    // executable_folder is passed through unchanged, so the caller must make it absolute first.
    return value.empty() ? executable_folder : absolute_from_current(value);
}

// ---- 2. Child processes ------------------------------------------------------------

std::string find_program_on_path(const char* name, const std::string& path_variable) {
    return find_program_in_folders(name, path_variable);
}

namespace {

// PATH as a search would use it: an unset PATH means the system's default list.
std::string search_path() {
    // Only an unset PATH takes the fallback; one that is set to "" is passed on as empty.
    const char* value = std::getenv("PATH");
    if (value) return value;
    char buffer[256];
    // confstr returns the size it needs including the NUL, or 0 when there is no value. A result
    // above 256 means the buffer holds a cut-off list, so the fixed one is used instead.
    size_t n = ::confstr(_CS_PATH, buffer, sizeof buffer);
    return n > 0 && n <= sizeof buffer ? std::string(buffer) : std::string("/bin:/usr/bin");
}

}  // namespace

bool run_and_wait(const char* program, const char* const* arguments, int count) {
    std::string found = find_program_on_path(program, search_path());
    if (found.empty()) return false;
    // argv[0] stays the bare name while found holds the path to run. With count 3 the vector has
    // five entries: the name, three arguments and the null that ends it. The strings are borrowed,
    // and the casts only satisfy the C signature.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program));
    for (int i = 0; i < count; ++i) argv.push_back(const_cast<char*>(arguments[i]));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, found.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    // A signal can interrupt the wait with EINTR, so it is repeated. Any other waitpid error ends
    // the loop, and the program still counts as started.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return true;
}

void show_error_dialog(const char* text) {
    // A null pointer must not reach %s, and inside a dialog's argument vector it would end the
    // list early.
    if (!text) text = "";
    std::fprintf(stderr, "%s\n", text);
    // Flushed before any dialog starts, since the next step can block until the user closes it.
    std::fflush(stderr);
    const char* zenity[] = {"--error", "--text", text};
    // The result says that zenity started, not how it ended, so a dialog the user cancels does not
    // bring up a second one.
    if (run_and_wait("zenity", zenity, 3)) return;
    const char* kdialog[] = {"--error", text};
    if (run_and_wait("kdialog", kdialog, 2)) return;
    const char* xmessage[] = {text};
    run_and_wait("xmessage", xmessage, 1);
}

RendererEnvGuard::RendererEnvGuard() {
    const char* value = std::getenv("NDS_3D_RENDERER");
    // An unset variable and one set to "" must be restored differently, so the flag is kept beside
    // the text.
    was_set_ = value != nullptr;
    if (value) saved_ = value;
}

RendererEnvGuard::~RendererEnvGuard() {
    // The 1 makes setenv overwrite the value that launch_game put there for the child.
    if (was_set_) ::setenv("NDS_3D_RENDERER", saved_.c_str(), 1);
    else ::unsetenv("NDS_3D_RENDERER");
}

// ---- 3. ROM check ------------------------------------------------------------------

RomCheck check_rom(const char* rom_path, const char* expected_sha1, uint64_t max_size) {
    if (!rom_path || !*rom_path) return RomCheck::NoPath;
    // Only a regular file: a FIFO or a device would block the read or never end.
    int fd = open_regular_file(rom_path);
    if (fd < 0) return RomCheck::CannotOpen;
    struct stat st{};
    // The size is asked of the open descriptor, not the path, so the check and the read concern
    // the same file even if the path is replaced meanwhile. When fstat fails nothing is hashed and
    // the result is Mismatch.
    const bool stated = ::fstat(fd, &st) == 0;
    // A file above the cap is refused before anything is read of it.
    if (stated && uint64_t(st.st_size) > max_size) {
        ::close(fd);
        // A file of exactly max_size bytes does not land here; it goes on to the SHA-1 step.
        return RomCheck::TooLarge;
    }
    // The file the window identified, unchanged since, keeps its SHA-1; any other is read
    // and hashed a chunk at a time.
    char text[41] = {};
    // text has room for 40 hex digits and a NUL. It is filled either here or by the hashing below,
    // and known tells whether one of them succeeded.
    bool known = stated && st.st_size > 0 && identified_sha1_for(fd, text);
    if (!known && stated && st.st_size > 0) {
        FileDigests digests;
        known = digest_file_range(fd, 0, uint64_t(st.st_size), kDigestSha1, &digests);
        if (known) hex_digest(digests.sha1, text);
    }
    ::close(fd);
    if (!known) return RomCheck::Mismatch;   // empty, or a read error
    // Tested after the read on purpose: even with no digest to compare, an empty or unreadable
    // file has already been refused.
    if (!expected_sha1 || !*expected_sha1) {
        std::fprintf(stderr, "[launcher] This build has no ROM digest configured; the ROM was not verified.\n");
        return RomCheck::Match;
    }
    // strcmp is exact, so both digests must use the same letter case; otherwise equal ones would
    // come out as Mismatch.
    return std::strcmp(text, expected_sha1) == 0 ? RomCheck::Match : RomCheck::Mismatch;
}

// ---- 4. Argument vector ------------------------------------------------------------

namespace {

const char* on_off(bool on) { return on ? "on" : "off"; }

// Collects stagehost's arguments in call order. An option and its value are separate elements and
// no shell is involved, so spaces in paths need no quoting.
class ArgumentList {
public:
    void add(std::string element) { elements_.push_back(std::move(element)); }
    // An option and its value, as two elements.
    void add(const char* option, std::string value) {
        elements_.emplace_back(option);
        elements_.push_back(std::move(value));
    }
    // Without this overload a string literal would be ambiguous, because it converts equally well
    // to std::string and to fs::path.
    void add(const char* option, const char* value) { add(option, std::string(value)); }
    void add(const char* option, int value) { add(option, std::to_string(value)); }
    void add(const char* option, const fs::path& value) { add(option, value.string()); }
    // Moves the strings out, so it has to be the last call on the list.
    std::vector<std::string> take() { return std::move(elements_); }

private:
    std::vector<std::string> elements_;
};

}  // namespace

// Starts nothing and writes nothing. The program and the BIOS folder come first as bare elements;
// the named options follow them.
std::vector<std::string> stagehost_arguments(const StagehostInputs& in, const LauncherModSettings& s) {
    ArgumentList args;
    const fs::path& exe = in.executable_folder;
    args.add((exe / "stagehost").string());
    args.add(in.bios_folder.string());
    args.add("--interactive");
    args.add("--rom", in.rom_path);
    args.add("--config", exe / "game.toml");
    args.add("--screen-layout", in.screen_layout == 1 ? "separate" : "stacked");
    // Values other than 1 and 2 mean "off", just as a screen layout other than 1 means "stacked".
    args.add("--fullscreen", in.fullscreen_mode == 1 ? "borderless" : in.fullscreen_mode == 2 ? "exclusive" : "off");
    args.add("--adaptive-widescreen", in.widescreen ? "top" : "none");
    if (in.widescreen) {
        // The width option is left out for an unknown id and for "adaptive", whose width is 0;
        // "fixed-21-9" sends 448.
        const WidescreenMode* mode = find_widescreen_mode(s.widescreen_mode.c_str());
        if (mode && mode->width > 0) args.add("--widescreen-width", mode->width);
    }
    // With HD rendering off both factors are sent as 1, whatever the settings still remember: a
    // stored resolution of 4 is kept in the record but not used.
    args.add("--internal-resolution", s.hd_rendering ? s.internal_resolution : 1);
    args.add("--texture-upscale", s.hd_rendering ? s.texture_upscale : 1);
    args.add("--frame-interpolation", s.frame_interpolation ? "blend" : "off");
    args.add("--supersampling", in.supersampling);
    int hd_antialiasing = s.hd_rendering ? s.hd_antialiasing : 0;
    // The larger of the two requests wins. With 2 from the window and 8 from the HD settings
    // stagehost gets 8; with HD rendering off the second counts as 0 and it gets 2.
    args.add("--antialiasing", in.antialiasing > hd_antialiasing ? in.antialiasing : hd_antialiasing);
    // kesh_controls switches this option and --zvn-kesh-controls together; the record's mouse_aim
    // is not read here.
    args.add("--relative-mouse-touch", on_off(s.kesh_controls));
    args.add("--relative-mouse-sensitivity", s.mouse_sensitivity);
    args.add("--relative-mouse-invert-y", on_off(s.mouse_invert_y));
    args.add("--relative-mouse-fire-key", "l");
    args.add("--zvn-kesh-controls", on_off(s.kesh_controls));
    args.add("--zvn-kesh-unified-window-focus", on_off(s.cross_window_mouse_capture));
    args.add("--zvn-virtual-stylus-sensitivity", s.virtual_stylus_sensitivity);
    args.add("--zvn-pad-aim-sensitivity", s.pad_aim_sensitivity);
    args.add("--startup-mode", "automatic");
    args.add("--boot", "direct");
    args.add("--network", "on");
    args.add("--wfc", "on");
    args.add("--wfc-provider", "wiimmfi");
    // settings_path may be relative, and stagehost starts in another folder, so it is resolved
    // now. The two firmware modes get different file names and so keep separate state.
    args.add("--firmware-state-path", absolute_from_current(firmware_state_path(s.settings_path, in.generated_firmware)));
    args.add("--diagnostics", on_off(s.diagnostics));
    args.add("--diagnostics-dir", exe / "diagnostics");
    args.add("--runtime-settings-path", absolute_from_current(s.settings_path));
    args.add("--savestate-dir", in.data_folder / "savestates");
    // The name is checked again here because the record can change after loading; a name that
    // fails drops the option together with its value.
    if (is_valid_player_name(s.player_name.data(), s.player_name.size())) args.add("--player-name", s.player_name);
    if (in.generated_firmware) {
        args.add("--freebios");
        args.add("--generated-firmware");
    }
    args.add("--keyboard-bindings", format_binding_list(s.keyboard_bindings));
    args.add("--gamepad-bindings", format_binding_list(s.gamepad_bindings));
    // For "jump" with its default key this adds --zvn-bind-jump and Space.
    for (int i = 0; i < kControlActionCount; ++i)
        args.add((std::string("--zvn-bind-") + kControlActions[i].id).c_str(), s.action_keys[i]);
    // The pad options are built from id, not pad_id: "jump" becomes --zvn-pad-bind-jump, although
    // its key in mods.ini is pad-jump.
    for (int i = 0; i < kControlActionCount; ++i)
        args.add((std::string("--zvn-pad-bind-") + kControlActions[i].id).c_str(), s.action_pads[i]);

    // Any one of the script, the command or the cache setting turns on the whole group.
    if (in.live_overlay_script || !in.live_overlay_command.empty() || !in.live_overlay_cache.empty()) {
        args.add("--live-overlay-enable");
        args.add("--live-overlay-auto");
        args.add("--live-overlay-activation-delay-ms", "90000");
        args.add("--live-overlay-auto-delay-ms", "90000");
        args.add("--live-overlay-auto-cooldown-ms", "30000");
        if (!in.live_overlay_command.empty()) args.add("--live-overlay-command", in.live_overlay_command);
        // The cache option is sent even when its variable is empty, with a folder under the data
        // folder as the default.
        args.add("--live-overlay-cache", in.live_overlay_cache.empty() ? in.data_folder / "live-shard-cache"
                                                                       : absolute_from_current(in.live_overlay_cache));
    }
    return args.take();
}

// ---- 5. Launch ---------------------------------------------------------------------

namespace {

// A missing or unreachable path counts as false instead of throwing. Symbolic links are followed,
// so a link to a regular file passes.
bool names_regular_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// A launch that cannot start says so in a dialog too: the window is already gone.
void show_spawn_failure(const std::string& runtime, const char* step, int error) {
    // error is the number the posix_spawn calls return directly; they do not report through errno.
    const std::string text = "The game runtime " + runtime + " could not be started: " + step + " failed: " +
                             std::strerror(error);
    show_error_dialog(text.c_str());
}

// Starts the runtime in the data folder with the launcher's environment; not waited for.
bool spawn_stagehost(const std::vector<std::string>& arguments, const fs::path& data_folder) {
    posix_spawn_file_actions_t actions;
    int rc = ::posix_spawn_file_actions_init(&actions);
    if (rc != 0) {
        show_spawn_failure(arguments[0], "posix_spawn_file_actions_init", rc);
        return false;
    }
    // This only records the step: the child changes folder before it runs the program, and the
    // launcher's own folder stays as it is. A data folder that cannot be entered therefore shows
    // up as a posix_spawn failure below.
    rc = ::posix_spawn_file_actions_addchdir_np(&actions, data_folder.c_str());
    if (rc != 0) {
        show_spawn_failure(arguments[0], "posix_spawn chdir setup", rc);
        ::posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    std::vector<char*> argv;
    // The pointers refer into arguments, which must stay unchanged until posix_spawn returns.
    for (const std::string& element : arguments) argv.push_back(const_cast<char*>(element.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn takes argv[0] as a path and does not search PATH. The child gets environ as it
    // is at this moment, so the renderer variable must already be set.
    rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        show_spawn_failure(arguments[0], "posix_spawn", rc);
        return false;
    }
    return true;
}

}  // namespace

// The ROM and the release files are checked before any folder is created, so a launch refused for
// either leaves the disk as it was.
bool launch_game(const fs::path& executable_folder, const char* rom_path, int screen_layout, int fullscreen_mode,
                 bool widescreen, const LauncherModSettings& settings, int supersampling, int antialiasing) {
    switch (check_rom(rom_path, supported_rom_sha1())) {
    case RomCheck::NoPath:
        show_error_dialog("No ROM was selected. Please provide a legally obtained Zelvane USA revision 0 ROM.");
        return false;
    case RomCheck::CannotOpen:
        show_error_dialog("The selected ROM could not be found or opened.\n\nPlease verify that the file exists.");
        return false;
    case RomCheck::TooLarge: {
        char text[192];
        // Shifting right by 20 turns bytes into MiB: 134217728 bytes would read as 128.
        std::snprintf(text, sizeof text,
                      "The selected ROM does not match the supported USA revision 0 dump (KQZT0).\n\nThe selected "
                      "file is too large to be that ROM (over %u MiB).",
                      unsigned(kRomSizeMax >> 20));
        show_error_dialog(text);
        return false;
    }
    // An empty file, a failed fstat and a read error arrive here too, not only a different digest.
    case RomCheck::Mismatch:
        show_error_dialog(
            "The selected ROM does not match the supported USA revision 0 dump (KQZT0).\n\nThe selected ROM has "
            "an unexpected SHA-1.");
        return false;
    case RomCheck::Match:
        break;
    }

    // stagehost runs in the data folder, so every path it gets is absolute.
    StagehostInputs in;
    // Comes first because data_folder_for hands this path back unchanged when no data folder is
    // set, and the result has to be absolute.
    in.executable_folder = absolute_from_current(executable_folder);
    in.data_folder = data_folder_for(in.executable_folder);
    in.rom_path = absolute_from_current(rom_path);
    const fs::path runtime = in.executable_folder / "stagehost";
    if (!names_regular_file(runtime) || !names_regular_file(in.executable_folder / "game.toml")) {
        const std::string text =
            "The release is incomplete: stagehost or game.toml is missing in " + in.executable_folder.string() + ".";
        show_error_dialog(text.c_str());
        return false;
    }

    if (!settings.bios_path.empty()) {
        // The setting may name a dump or its folder; folder_of_path turns either into the folder.
        // Generated firmware is then off.
        in.bios_folder = absolute_from_current(folder_of_path(settings.bios_path.c_str()));
        in.generated_firmware = false;
    } else {
        in.bios_folder = in.data_folder / "bios";
        in.generated_firmware = !bios_folder_dumps_usable(in.bios_folder);
        // With all dumps missing there is nothing to explain and no message is printed.
        if (in.generated_firmware && count_bios_dumps(kBiosDumps, in.bios_folder).missing < kBiosDumpCount) {
            // Dumps are there but not used: say so, the window may not have shown it.
            MeridoLauncherCBiosStatus status;
            describe_default_bios_folder(kBiosDumps, in.bios_folder, &status);
            std::fprintf(stderr, "[launcher] %s\n", status.text);
        }
        if (in.generated_firmware) {
            std::error_code ec;
            fs::create_directories(in.bios_folder, ec);  // stagehost keeps its generated files there
        }
    }

    in.screen_layout = screen_layout;
    in.fullscreen_mode = fullscreen_mode;
    in.widescreen = widescreen;
    in.supersampling = supersampling;
    in.antialiasing = antialiasing;
    in.live_overlay_script = names_regular_file(in.executable_folder / "overlay_toolchain/compile_live_shards.py");
    in.live_overlay_command = getenv_text("NDS_LIVE_OVERLAY_COMMAND");
    in.live_overlay_cache = getenv_text("NDS_LIVE_OVERLAY_CACHE");
    std::vector<std::string> arguments = stagehost_arguments(in, settings);

    const char* renderer = is_valid_renderer_name(settings.renderer_type.c_str()) ? settings.renderer_type.c_str()
                                                                                   : "auto";
    // Must be created before the setenv below, or it would save the new value. It is destroyed
    // after the return expression has run, so the child still inherits the chosen renderer.
    RendererEnvGuard guard;
    ::setenv("NDS_3D_RENDERER", renderer, 1);
    return spawn_stagehost(arguments, in.data_folder);
}
