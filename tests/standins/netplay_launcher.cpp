// The launcher program with netplay on, for tests: the DS shell's whole road, with a
// window entry that copies the DS host configuration, turns netplay on over the lobby
// stand-in and calls the library's run_window. ZVN_TEST_LOBBY_LOG names the file that
// receives the stand-in's call lines; with ZVN_TEST_LOBBY_OFFER set, the stand-in's
// automatch offers a match.
#include "lobby_standin.h"
#include "shell/shell_main.h"

#include <cstdlib>

namespace {

int netplay_run_window(const char* title, LauncherUserSettings* settings, const MeridoLauncherCHostConfig* host,
                       const char* executable_folder, const char* default_content_path, char* out_path,
                       size_t out_path_size) {
    LobbyStandin lobby(std::getenv("ZVN_TEST_LOBBY_LOG"));
    lobby.offer_match = std::getenv("ZVN_TEST_LOBBY_OFFER") != nullptr;
    MeridoLauncherCHostConfig config = *host;
    config.netplay_enabled = 1;
    config.netplay_host = lobby.table();
    return run_window(title, settings, &config, executable_folder, default_content_path, out_path, out_path_size);
}

}  // namespace

int main(int /*argc*/, char** argv) { return shell_main(netplay_run_window, find_executable_folder(argv[0])); }
