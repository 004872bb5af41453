// The launcher's start-up and main road.
//
//   1. Folders          the executable's folder, mods.ini's place
//   2. Settings block   defaults, and the values exchanged with mods.ini
//   3. Start-up facts   BIOS mode, console identity, default ROM
//   4. Main road        load, window, save, launch
#include "shell/shell_main.h"

#include "lumora/model/file_helpers.h"
#include "lumora/model/safe_write.h"
#include "shell/bios_check.h"
#include "shell/enhancements.h"
#include "shell/host_config.h"
#include "shell/launch.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// ---- 1. Folders --------------------------------------------------------------------

fs::path find_executable_folder(const char* argv0) {
    std::error_code ec;
    // The kernel's link names the running program however it was started, so argv0 and the current
    // folder matter only when /proc gives nothing.
    fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec || program.empty()) {
        // A null argv0 becomes an empty path here. The result is then cleaned of links and dots
        // where possible; if that fails, the plain absolute path stays, so parent_path still has
        // something to cut.
        program = absolute_from_current(argv0 ? fs::path(argv0) : fs::path());
        fs::path canonical = fs::weakly_canonical(program, ec);
        if (!ec) program = canonical;
    }
    return program.parent_path();
}

// The home folder the user database gives for this uid, or empty when there is no entry, no folder
// named or no such folder.
std::string home_from_user_database() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when it has no limit to suggest, hence the fixed starting size.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    struct passwd entry{};
    struct passwd* found = nullptr;
    // ERANGE means the entry did not fit, so the buffer doubles and the lookup runs again. From
    // 16384 that is six doublings to 1048576 bytes; if even that is too small, found stays null
    // and the home counts as none.
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (size_t(1) << 20))
        buffer.resize(buffer.size() * 2);
    // Accounts without a home name one that is not there ("/nonexistent"): that is none.
    std::error_code ec;
    if (!found || !found->pw_dir || !*found->pw_dir || !fs::is_directory(found->pw_dir, ec)) return {};
    // pw_dir points into the local buffer, so the text has to be copied into the returned string
    // before the buffer goes.
    return found->pw_dir;
}

// Last resort for a user without a home: a per-user folder under temp, made if needed and then
// checked. Returns an empty path on refusal; why, which may be null, is written only then.
fs::path private_settings_folder(const fs::path& temp, unsigned uid, std::string* why) {
    const fs::path folder = temp / ("ZelvaneMerido-" + std::to_string(uid));
    auto refuse = [&](const std::string& reason) {
        if (why) *why = folder.string() + " " + reason;
        return fs::path();
    };
    // EEXIST is no failure: the folder may stem from an earlier run. The checks below decide
    // whether it can be used.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return refuse(std::string("cannot be made: ") + std::strerror(errno));
    // A shared folder: whatever stands under the name may be someone else's trap.
    struct stat st{};
    // lstat looks at the name itself; stat would follow a link and report on its target.
    if (::lstat(folder.c_str(), &st) != 0) return refuse(std::string("cannot be checked: ") + std::strerror(errno));
    if (S_ISLNK(st.st_mode)) return refuse("is a symbolic link, not a folder of this user's");
    if (!S_ISDIR(st.st_mode)) return refuse("is not a folder");
    if (st.st_uid != uid) return refuse("belongs to another user");
    // Comes after the link and owner checks because chmod follows links. With mode 0755, 0755 &
    // 077 is 055, so the folder is narrowed to 0700; with 0700 the mask gives 0 and chmod is not
    // called.
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return refuse(std::string("cannot be made private: ") + std::strerror(errno));
    return folder;
}

// Picks the place from its arguments alone: config_home, then home, then user_home, then the
// private temp folder. Only that last step touches the disk, and only it can return an empty path,
// with the reason in why.
fs::path launcher_settings_path_from(const std::string& config_home, const std::string& home,
                                     const std::string& user_home, const fs::path& temp, unsigned uid,
                                     std::string* why) {
    if (why) why->clear();
    // The base directory rules: a relative value is invalid and ignored, as if unset.
    if (!config_home.empty() && config_home[0] == '/') return fs::path(config_home) / "ZelvaneMerido" / "mods.ini";
    if (!home.empty()) return fs::path(home) / ".config" / "ZelvaneMerido" / "mods.ini";
    if (!user_home.empty()) return fs::path(user_home) / ".config" / "ZelvaneMerido" / "mods.ini";
    const fs::path folder = private_settings_folder(temp, uid, why);
    return folder.empty() ? fs::path() : folder / "mods.ini";
}

fs::path launcher_settings_path(std::string* why) {
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    std::string config_home = getenv_text("XDG_CONFIG_HOME");
    // Indexing an empty string at 0 gives '\0', so an unset variable takes this branch as well.
    if (config_home[0] != '/') config_home.clear();   // relative: invalid, ignored
    std::string user_home;
    // The user database is asked only when neither variable can supply a folder, since its answer
    // would not be used otherwise.
    if (config_home.empty() && getenv_text("HOME").empty()) user_home = home_from_user_database();
    return launcher_settings_path_from(config_home, getenv_text("HOME"), user_home, temp, unsigned(::getuid()), why);
}

// ---- 2. Settings block -------------------------------------------------------------

void fill_settings_block_defaults(LauncherUserSettings* block) {
    if (!block) return;
    // Zeroing first leaves the text fields empty and the other players' slots at 0. Fullscreen,
    // linear filter and antialiasing keep this 0 as their default.
    std::memset(block, 0, sizeof *block);
    // The values that LauncherModSettings also holds match its initialisers, such as window scale
    // 3, volume 100 and layout 1. Change them in both places, or the block's defaults and a fresh
    // record will differ.
    block->video_mode = 2;
    block->window_scale = 3;
    block->widescreen_fixed = 1;
    block->reserved_7 = 1;
    block->reserved_8 = 1;
    block->sample_rate = 32768;
    block->volume = 100;
    block->player_input_source[0] = 2;
    block->renderer_index = parse_renderer_kind("compute");
    block->supersampling = 1;
    block->screen_layout = 1;
    block->automatic_quality = 1;
    // Up, Down, Left, Right, A, B, X, Y, L, R, Start, Select.
    static const int kKeys[kDsButtonCount] = {82, 81, 80, 79, 29, 27, 22, 4, 20, 26, 40, 42};
    // Same button order as kKeys: index 4 is A in both, key 29 and pad button 1.
    static const int kPads[kDsButtonCount] = {12, 13, 14, 15, 1, 2, 3, 4, 10, 11, 7, 5};
    for (int i = 0; i < kDsButtonCount; ++i) {
        block->key_bindings[0][i] = kKeys[i];
        block->pad_bindings[0][i] = kPads[i];
    }
}

namespace {

// Reads a fixed-size field up to its terminator, or all N characters when there is none, so it
// never runs past the array.
template <size_t N>
std::string field_text(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// The way back from parse_renderer_kind: 0 and 2 have their own names, while 1 and any unknown
// index, say 7, become "compute".
const char* renderer_name_of(int index) {
    switch (index) {
    case 0: return "auto";
    case 2: return "soft";
    default: return "compute";
    }
}

}  // namespace

// Only the first player's slots are written. Block fields without a counterpart here keep what
// fill_settings_block_defaults gave them, so that call has to come first.
void copy_settings_to_block(const LauncherModSettings& s, LauncherUserSettings* block) {
    if (!block) return;
    block->window_scale = s.window_scale;
    for (int i = 0; i < kDsButtonCount; ++i) {
        block->key_bindings[0][i] = s.keyboard_bindings[i];
        block->pad_bindings[0][i] = s.gamepad_bindings[i];
    }
    block->screen_layout = s.display_layout;
    block->fullscreen_mode = s.fullscreen;
    block->linear_filter = s.linear_filter ? 1 : 0;
    block->supersampling = s.supersampling;
    block->automatic_quality = s.automatic_quality ? 1 : 0;
    block->antialiasing = s.antialiasing;
    block->volume = s.volume;
    block->player_input_source[0] = s.player_src;
    block->renderer_index = parse_renderer_kind(s.renderer_type.c_str());
    // The destinations are arrays inside the block, so sizeof gives their full capacity; it would
    // give a pointer's size if a field became a pointer.
    copy_text_bounded(block->player_gamepad_id[0], sizeof block->player_gamepad_id[0], s.player_gamepad_guid.c_str());
    copy_text_bounded(block->bios_path, sizeof block->bios_path, s.bios_path.c_str());
    copy_text_bounded(block->player_name, sizeof block->player_name, s.player_name.c_str());
}

// Reverse of copy_settings_to_block, run after the window closes. Record fields the block does not
// carry, such as the widescreen mode, are left alone.
void copy_settings_from_block(const LauncherUserSettings& block, const char* chosen_rom, LauncherModSettings* s) {
    if (!s) return;
    // Taken over even when empty, so a cleared BIOS path is cleared in the record too. The ROM
    // differs: an empty choice keeps the remembered one.
    s->bios_path = field_text(block.bios_path);
    if (chosen_rom && *chosen_rom) s->rom_path = chosen_rom;
    s->window_scale = block.window_scale;
    for (int i = 0; i < kDsButtonCount; ++i) {
        s->keyboard_bindings[i] = block.key_bindings[0][i];
        s->gamepad_bindings[i] = block.pad_bindings[0][i];
    }
    s->display_layout = block.screen_layout;
    s->fullscreen = block.fullscreen_mode;
    s->linear_filter = block.linear_filter != 0;
    s->supersampling = block.supersampling;
    s->automatic_quality = block.automatic_quality != 0;
    s->antialiasing = block.antialiasing;
    s->volume = block.volume;
    s->player_src = block.player_input_source[0];
    s->renderer_type = renderer_name_of(block.renderer_index);
    s->player_gamepad_guid = field_text(block.player_gamepad_id[0]);

    std::string name = field_text(block.player_name);
    // An empty name passes without a message; a rejected one is reported and then stored as empty.
    if (!name.empty() && !is_valid_player_name(name.data(), name.size())) {
        std::fprintf(stderr,
                     "The player name must be 1-10 characters: letters, digits, spaces, and common punctuation. "
                     "Launching with the default name instead.\n");
        name.clear();
    }
    s->player_name = name;
}

// ---- 3. Start-up facts -------------------------------------------------------------

namespace {

// count bytes at offset, all of them or nothing.
bool read_bytes_at(const fs::path& path, long offset, uint8_t* out, size_t count) {
    // On false the contents of out must not be used: a short read may already have filled part of
    // it.
    FILE* f = fopen_regular_file(path.c_str());
    if (!f) return false;
    bool ok = std::fseek(f, offset, SEEK_SET) == 0 && std::fread(out, 1, count, f) == count;
    std::fclose(f);
    return ok;
}

std::string mac_text(const uint8_t mac[6]) {
    // Six pairs of digits, five colons and the terminator: 12 + 5 + 1 = 18.
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

}  // namespace

// Builds the line about the console's MAC. The saved firmware state is tried first; the generated
// identity file is a second source only in generated mode.
std::string console_identity_note(const fs::path& settings_path, const fs::path& bios_folder, bool generated) {
    uint8_t mac[6];
    std::string text;
    // The firmware's own MAC, unless it is a multicast address.
    if (read_bytes_at(firmware_state_path(settings_path, generated), 54, mac, 6) && (mac[0] & 1) == 0)
        text = mac_text(mac);
    else if (generated && read_bytes_at(bios_folder / "generated-identity.bin", 0, mac, 6))
        text = mac_text(mac);
    if (text.empty()) return "Console MAC: from the firmware dump, or created on the first no-dump launch.";
    return "Console MAC: " + text + (generated ? " (generated identity)" : " (firmware profile)");
}

// Tries the remembered ROM, then the fixed name in the data folder, then the first file there with
// a fitting extension. Empty when none is found.
fs::path find_default_rom(const fs::path& data_folder, const std::string& stored_rom_path) {
    std::error_code ec;
    // Only a regular file is offered: opening a FIFO or a device would block or never end.
    if (!stored_rom_path.empty() && fs::is_regular_file(stored_rom_path, ec)) return stored_rom_path;
    const fs::path fallback = data_folder / "Zelvane.nds";
    if (fs::is_regular_file(fallback, ec)) return fallback;
    // Subfolders are not entered. The order of entries is unspecified, so with several ROMs any of
    // them may come first. A folder that cannot be opened sets ec and the loop ends at once.
    for (fs::directory_iterator it(data_folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code lets one entry that cannot be queried be skipped without ending
        // the scan through ec.
        std::error_code type_error;
        // An entry of unknown or link type costs a status query.
        if (!it->is_regular_file(type_error)) continue;
        const std::string extension = it->path().extension().string();
        // Compared exactly: "game.NDS" matches, "game.Nds" does not.
        if (extension == ".nds" || extension == ".NDS" || extension == ".srl" || extension == ".SRL")
            return it->path();
    }
    return {};
}

// ---- 4. Main road ------------------------------------------------------------------

int shell_main(RunWindowFunction run_window, const fs::path& executable_folder_in) {
    // Exit codes: 0 after a launch or a window closed without one, 2 when no window could be run,
    // 3 when saving or launching failed.
    LauncherUserSettings block;
    fill_settings_block_defaults(&block);
    LauncherUserSettings defaults;
    // Has to be taken before the loaded settings go into block, so that the host receives the
    // built-in values as its defaults.
    std::memcpy(&defaults, &block, sizeof block);

    const fs::path executable_folder = absolute_from_current(executable_folder_in);
    const fs::path data_folder = data_folder_for(executable_folder);

    LauncherModSettings settings;
    // Must be set before the load, which gets nothing but this record to find its file by.
    settings.settings_path = launcher_settings_path(&settings.settings_path_error);
    if (!settings.settings_path_error.empty())
        std::fprintf(stderr, "[launcher] %s; the settings cannot be saved\n", settings.settings_path_error.c_str());
    settings.default_bios_folder = data_folder / "bios";
    load_launcher_settings(&settings);
    // Found now, the problem is said in the window from its first frame (through the mod
    // host's last error) rather than only when the window has closed.
    refresh_settings_problem(&settings, true);
    // A missing settings path was already printed above, so it is not repeated here.
    if (!settings.settings_unreadable && settings.settings_path_error.empty() && !settings.standing_problem.empty())
        std::fprintf(stderr, "[launcher] %s\n", settings.standing_problem.c_str());
    copy_settings_to_block(settings, &block);

    MeridoLauncherCModHost mod_host;
    fill_mod_host_table(&mod_host, &settings);

    fs::path bios_folder;
    bool generated = false;
    // A stored BIOS path always counts as the user's own firmware. Only the default folder is
    // checked for usable dumps, and generated mode is chosen when it has none.
    if (!settings.bios_path.empty()) {
        bios_folder = folder_of_path(settings.bios_path.c_str());
    } else {
        bios_folder = settings.default_bios_folder;
        generated = !bios_folder_dumps_usable(bios_folder);
    }
    const std::string identity_note = console_identity_note(settings.settings_path, bios_folder, generated);

    MeridoLauncherCHostConfig host;
    fill_ds_host_config(&host, &settings, &mod_host, &defaults, identity_note.c_str());

    const std::string default_rom = find_default_rom(data_folder, settings.rom_path).string();
    const std::string executable_text = executable_folder.string();
    char chosen_rom[kChosenRomBufferSize];
    // Should the window write no choice, this reads as an empty string and the remembered ROM is
    // kept.
    std::memset(chosen_rom, 0, sizeof chosen_rom);
    int result = run_window ? run_window("Zelvane - Launcher", &block, &host, executable_text.c_str(),
                                         default_rom.c_str(), chosen_rom, sizeof chosen_rom)
                            : int(RunWindowResult::Unavailable);
    // Ends the text even if the buffer was filled to its last byte.
    chosen_rom[sizeof chosen_rom - 1] = '\0';

    // Leaves before anything is copied back or saved, so mods.ini is not written in this case. A
    // null run_window ends up here too.
    if (result == int(RunWindowResult::Unavailable)) {
        std::fprintf(stderr, "lumora unavailable\n");
        return 2;
    }
    // Runs for NoLaunch as well: changes made in the window are kept even if no game is started.
    copy_settings_from_block(block, chosen_rom, &settings);
    // A failed save also stops the launch.
    if (!save_launcher_settings(&settings)) {
        // The window is gone: without a dialog the choices would be lost in silence.
        show_error_dialog(settings.error_text.c_str());
        return 3;
    }
    if (result == int(RunWindowResult::NoLaunch)) return 0;
    // Layout, fullscreen, supersampling and antialiasing come from the block as the window left
    // it; adaptive widescreen comes from the record, because copying the block back does not touch
    // it.
    bool started = launch_game(executable_folder, chosen_rom, block.screen_layout, block.fullscreen_mode,
                               settings.adaptive_widescreen, settings, block.supersampling, block.antialiasing);
    return started ? 0 : 3;
}
