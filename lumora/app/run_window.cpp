// The launcher window entry.
//
//   1. Run message
//   2. Netplay launch handoff and its ".status" reply
//   3. launcher-window.ini
//   4. run_window
#include "lumora/app/run_window.h"

#include "lumora/app/backend_run.h"
#include "lumora/input/binding_bridge.h"
#include "lumora/input/snes_runtime_config.h"
#include "lumora/model/content_identification.h"
#include "lumora/model/file_digests.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_init.h"
#include "lumora/model/remembered_selection.h"
#include "lumora/model/safe_write.h"
#include "lumora/window/boot_timing.h"
#include "lumora/window/desktop_pickers.h"
#include "lumora/window/platform_window.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

// ---- 1. Run message --------------------------------------------------------------------

namespace {

// Holds the text for the window's caller between run_window and run_window_message. An empty
// string means there is no message.
char g_run_message[512];

}  // namespace

// Leaves the buffer untouched when it returns 0. Reading does not clear the message, so it stays
// available until the next run_window; a text longer than the buffer is cut to fit.
int run_window_message(char* buffer, size_t size) {
    if (!buffer || size == 0 || !g_run_message[0]) return 0;
    std::snprintf(buffer, size, "%s", g_run_message);
    return 1;
}

// ---- 2. Netplay launch handoff ---------------------------------------------------------

std::string netplay_status_text(bool ok, const char* reason) {
    if (ok) return "{\"ok\":true}\n";
    std::string text = "{\"ok\":false,\"why\":\"";
    // Read as unsigned bytes so that UTF-8 bytes of 128 and above stay above 32 and are copied
    // unchanged; as signed chars they would be negative and turn into spaces.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(reason ? reason : ""); *p; ++p) {
        // Control characters, line breaks among them, become spaces, which keeps the reply on one
        // line. Quotes and backslashes get a backslash in front: the reason a"b is written as
        // a\"b.
        if (*p < 32) text += ' ';
        else if (*p == '"' || *p == '\\') text += '\\', text += char(*p);
        else text += char(*p);
    }
    return text + "\"}\n";
}

namespace {

const char kCannotNegotiate[] =
    "this build of the game cannot start a match it did not negotiate itself; update the game";

// Reads the record whole: 1 byte to 4 MiB. Empty on failure with the reason set.
bool read_launch_record(const std::string& path, std::string& text, std::string& reason) {
    std::string error;
    switch (read_file_checked(path, text, kLaunchRecordMax, &error)) {
    case ReadResult::Ok:
        // A successful read of an empty file is still a refusal, so the host is not handed an
        // empty record.
        if (!text.empty()) return true;
        reason = "the launch record " + path + " is empty or too large";
        return false;
    case ReadResult::Missing: break;
    case ReadResult::Failed: {
        struct stat st{};
        // The size is looked up only after the read has failed, to choose the more exact reason.
        // Other failures share the general text at the end with a missing file.
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) > kLaunchRecordMax) {
            reason = "the launch record " + path + " is empty or too large";
            return false;
        }
        break;
    }
    }
    reason = "cannot read the launch record " + path;
    return false;
}

// The reply goes beside the record; one that cannot be written is skipped.
void write_status(const std::string& record_path, bool ok, const char* reason) {
    safe_write_file(record_path + ".status", netplay_status_text(ok, reason));
}

// The settled match, or the reason it failed; texts from the host are terminated here.
bool settle_match(const MeridoLauncherCHostConfig* host, const std::string& record, const char* default_path,
                  MeridoLauncherCNetplayMatch* match, std::string& reason) {
    const MeridoLauncherCNetplayHost* net = host ? host->netplay_host : nullptr;
    // Only these two callbacks are required. The mod host, last_error and match_launch_done are
    // optional and are tested before use.
    if (!net || !net->accept_launch_record || !net->take_match) {
        reason = kCannotNegotiate;
        return false;
    }
    char host_reason[512] = "";
    // The order matters: the host accepts the record, gives up the match, gets its mods set, and
    // is told last that the launch is done. Note the opposite conventions: here 0 means success,
    // while for take_match and apply_lobby_mods 0 means failure.
    if (net->accept_launch_record(net->user, record.c_str(), host_reason, int(sizeof host_reason)) != 0) {
        host_reason[sizeof host_reason - 1] = '\0';
        reason = host_reason[0] ? host_reason : "the game refused the launch record";
        return false;
    }
    // Zeroed first so that a host which reports success but fills nothing in leaves kind at 0,
    // which the next test treats as a failure.
    std::memset(match, 0, sizeof *match);
    if (net->take_match(net->user, match) == 0 || match->kind == 0) {
        const char* error = net->last_error ? net->last_error(net->user) : nullptr;
        char text[512];
        std::snprintf(text, sizeof text, "the game could not settle the match%s%s", error && *error ? ": " : "",
                      error && *error ? error : "");
        reason = text;
        return false;
    }
    const MeridoLauncherCModHost* mods = host->mod_host;
    // A host without mod support passes this step. With it, a 0 ends the handoff even though the
    // match has already been taken.
    if (mods && mods->apply_lobby_mods && mods->apply_lobby_mods(mods->user, default_path ? default_path : "") == 0) {
        reason = "the game's mods could not be cleared for the match";
        return false;
    }
    // Reached only when nothing above has failed, so the host does not hear of a finished launch
    // for a match that was refused.
    if (net->match_launch_done) net->match_launch_done(net->user);
    return true;
}

}  // namespace

// Returns a RunWindowResult as an int and opens no window. On failure settings and out_path stay
// as they were, and the reason goes both to stderr and into the status reply.
int netplay_launch_handoff(const char* record_path, LauncherUserSettings* settings,
                           const MeridoLauncherCHostConfig* host, const char* default_path, char* out_path,
                           size_t out_path_size) {
    const std::string path = record_path ? record_path : "";
    std::string reason, record;
    // Not initialized here: settle_match fills it, and it is read only once ok is true.
    MeridoLauncherCNetplayMatch match;
    bool ok = false;
    // A path that does not fit is refused: a cut one would name another file.
    if (path.size() >= kLaunchRecordPathSize) reason = "the launch record path is too long";
    else ok = read_launch_record(path, record, reason) && settle_match(host, record, default_path, &match, reason);
    record.clear();
    if (!ok) {
        std::fprintf(stderr, "netplay handoff: %s\n", reason.c_str());
        write_status(path, false, reason.c_str());
        return int(RunWindowResult::NoLaunch);
    }
    if (settings) std::memcpy(&settings->netplay_match, &match, sizeof match);
    if (out_path && out_path_size) copy_text_bounded(out_path, out_path_size, default_path ? default_path : "");
    std::fprintf(stderr, "netplay handoff: %s -> session %u, slot %d\n", path.c_str(), unsigned(match.session_id),
                 int(match.local_slot));
    // The good reply is written last, after the match and the content path have been stored for
    // the caller.
    write_status(path, true, nullptr);
    return int(RunWindowResult::Launch);
}

// ---- 3. launcher-window.ini ------------------------------------------------------------

namespace {

// Reading and writing share these limits, so a size that write_launcher_window_size accepts is
// also accepted when it is read back.
constexpr int kMinLogical = 200, kMaxLogical = 16384;

bool size_in_range(int v) { return v >= kMinLogical && v <= kMaxLogical; }

// The value of a "key=" line, 0 when the line breaks a rule.
int parse_size_value(const char* text) {
    // strtol sets errno on overflow but does not reset it on success, so an old ERANGE would make
    // a valid number fail.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE || value < kMinLogical || value > kMaxLogical) return 0;
    // Only blanks and the line ending may follow the number: "1280\r\n" gives 1280, "1280px" gives
    // 0.
    for (; *end; ++end)
        if (*end != ' ' && *end != '\t' && *end != '\r' && *end != '\n') return 0;
    return int(value);
}

}  // namespace

// Puts the size file in the config file's folder: "/home/a/config.ini" has a folder length of 8
// and gives "/home/a/launcher-window.ini". A bare file name gives a path relative to the working
// directory. An empty result means no size file: reading then yields the defaults and writing is
// refused.
std::string launcher_window_size_path(const char* config_path) {
    if (!config_path || !*config_path) return "";
    const char* slash = std::strrchr(config_path, '/');
    const char* backslash = std::strrchr(config_path, '\\');
    const char* last = slash > backslash ? slash : backslash;
    const size_t folder_length = last ? size_t(last - config_path) + 1 : 0;
    if (folder_length + 21 > 1024) return "";
    return std::string(config_path, folder_length) + "launcher-window.ini";
}

LogicalSize read_launcher_window_size(const std::string& path) {
    const LogicalSize fallback = {kDefaultLogicalWidth, kDefaultLogicalHeight};
    if (path.empty()) return fallback;
    FILE* f = fopen_regular_file(path.c_str());
    if (!f) return fallback;
    // Zero marks a value that is missing or rejected. When a key repeats, its last line counts,
    // even if that line is invalid and sets the value back to 0.
    LogicalSize size = {0, 0};
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "logical_width=", 14) == 0) size.width = parse_size_value(line + 14);
        else if (std::strncmp(line, "logical_height=", 15) == 0) size.height = parse_size_value(line + 15);
    }
    std::fclose(f);
    // The two values are taken together or not at all: a width of 1280 with a height of 100 gives
    // the default for both, because 100 is below the minimum and parses to 0.
    return size.width && size.height ? size : fallback;
}

// A size out of range returns false before the file is touched, so the previously saved size
// remains.
bool write_launcher_window_size(const std::string& path, int width, int height) {
    if (path.empty() || !size_in_range(width) || !size_in_range(height)) return false;
    char text[128];
    std::snprintf(text, sizeof text, "# Launcher dimensions in logical UI units.\nlogical_width=%d\nlogical_height=%d\n",
                  width, height);
    return safe_write_file(path, text);
}

LauncherTheme run_window_theme(const MeridoLauncherCHostConfig* host) {
    return select_launcher_theme(host ? host->console_id : nullptr);
}

// ---- 4. run_window ---------------------------------------------------------------------

int run_window(const char* title, LauncherUserSettings* settings, const MeridoLauncherCHostConfig* host,
               const char* /*executable_folder*/, const char* default_content_path, char* out_path,
               size_t out_path_size) {
    // Cleared before the first return, so a message from an earlier run cannot be taken for one
    // from this run.
    g_run_message[0] = '\0';
    if (run_picker_selftest()) return int(RunWindowResult::Unavailable);

    if (const char* record = std::getenv("MERIDO_NETPLAY_LAUNCH"); record && *record) {
        // Copied before the variable is removed, because unsetenv can invalidate the pointer from
        // getenv. With the variable gone, a later run_window in this process opens the window
        // instead of repeating the handoff.
        const std::string record_path = record;
        ::unsetenv("MERIDO_NETPLAY_LAUNCH");
        return netplay_launch_handoff(record_path.c_str(), settings, host, default_content_path, out_path,
                                      out_path_size);
    }

    boot_timing_mark("lum:run_window:enter");
    // The ROM the model will select is hashed while the window opens.
    prefetch_file_sha1(first_content_path(host, default_content_path).c_str(), kContentReadMax);
    const std::string size_path = launcher_window_size_path(host ? host->config_path : nullptr);
    const LogicalSize size = read_launcher_window_size(size_path);
    PlatformWindow window;
    std::memset(&window, 0, sizeof window);
    if (!platform_open(&window, title ? title : "Launcher", size.width, size.height))
        return int(RunWindowResult::Unavailable);

    auto model = std::make_unique<LauncherModel>();
    if (host) {
        platform_set_window_icon(&window, host->window_icon_path);
        // Runs before model_init, which takes the same settings, so the model starts from the
        // values read here. In resume mode the caller's settings are used as they came.
        if (!host->resume_mode) read_snes_runtime_config(settings, host);
        model_init(model.get(), settings, host, default_content_path);
        model->saves_runtime_config = equals_ignore_case(host->console_name, "SUPER NINTENDO") != 0;
        load_key_bindings(model.get(), host->config_path, host->keybinds_path);
    } else {
        model_init(model.get(), settings, nullptr, default_content_path);
        model->saves_runtime_config = false;
        load_key_bindings(model.get(), nullptr, nullptr);
    }
    // The state after loading and before the frame loop, kept so that write_snes_runtime_config
    // receives both the old and the new settings.
    const LauncherUserSettings before = model->settings;
    boot_timing_mark("lum:model+binds_ready");

    const LauncherTheme theme = run_window_theme(host);
    const int action = backend_run(&window, model.get(), theme);

    // Saved whatever the outcome, quitting included, and before platform_close because the size is
    // read from the open window.
    if (!size_path.empty()) write_launcher_window_size(size_path, window.logical_width, window.logical_height);
    platform_close(&window);
    boot_timing_mark("lum:platform_closed");
    // Leaves before the write-back, so settings, the runtime config and out_path are not updated
    // on this path.
    if (model->host_requested_exit) return int(RunWindowResult::HostLaunch);

    model_write_back(model.get(), settings);
    write_snes_runtime_config(&model->settings, &before, host);

    // Masking out bit 1 lets exactly the actions 1 and 3 through; 0 and 2 both become 0 and count
    // as no launch. Settings have already been written back by then, so changes are kept without a
    // launch.
    if ((action & ~2) != 1) {
        // Clears the match so that a caller who gets NoLaunch does not find one left in its
        // settings.
        if (settings) std::memset(&settings->netplay_match, 0, sizeof settings->netplay_match);
        return int(RunWindowResult::NoLaunch);
    }
    if (out_path && out_path_size) {
        const char* launch = model_launch_path(model.get());
        const char* chosen = launch && *launch ? launch : default_content_path;
        std::snprintf(out_path, out_path_size, "%s", chosen ? chosen : "");
    }
    if (action == kActionPlay) return int(RunWindowResult::Launch);
    // An empty relaunch message leaves g_run_message empty, so LaunchWithMessage can be returned
    // while run_window_message still reports 0.
    if (model->relaunch_message[0]) copy_text_bounded(g_run_message, sizeof g_run_message, model->relaunch_message);
    return int(RunWindowResult::LaunchWithMessage);
}
