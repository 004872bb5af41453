// The launcher library's entry point and its companions: the run message, the netplay
// launch handoff with its ".status" reply, the launcher-window.ini size file and the
// theme chosen for the host's console. run_window itself is declared with the C interface.
#pragma once
#include "lumora/launcher_c_api.h"
#include "lumora/window/theme.h"

#include <cstddef>
#include <string>

// Copies the last run's message (a relaunch after a setup job) and returns 1; 0 without
// writing for a null or empty buffer or an empty message.
int run_window_message(char* buffer, size_t size);

// ---- Netplay launch handoff (MERIDO_NETPLAY_LAUNCH)

constexpr size_t kLaunchRecordMax = 4194304;      // 4 MiB
constexpr size_t kLaunchRecordPathSize = 1024;

// Hands the record to the host's netplay table, copies the settled match into the settings
// block, writes "<record>.status" and returns RunWindowResult Launch or NoLaunch.
int netplay_launch_handoff(const char* record_path, LauncherUserSettings* settings,
                           const MeridoLauncherCHostConfig* host, const char* default_content_path, char* out_path,
                           size_t out_path_size);
// The ".status" reply: {"ok":true} or {"ok":false,"why":"..."} with its final line feed.
std::string netplay_status_text(bool ok, const char* reason);

// ---- launcher-window.ini

constexpr int kDefaultLogicalWidth = 1100;
constexpr int kDefaultLogicalHeight = 880;

// The size file beside the host's configuration path; empty when there is none.
std::string launcher_window_size_path(const char* config_path);
struct LogicalSize { int width, height; };
// The stored size, or 1,100 x 880 when the file is missing, unreadable or malformed.
LogicalSize read_launcher_window_size(const std::string& path);
// Rewrites the file when the size lies within 200..16,384 both ways; false otherwise.
bool write_launcher_window_size(const std::string& path, int width, int height);

// The palette for the host's console id (the default one without a host).
LauncherTheme run_window_theme(const MeridoLauncherCHostConfig* host);
