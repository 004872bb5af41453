// The launcher program of a host that hands build work to the launcher, for tests: the DS
// shell's whole road, with a window entry that adds the fake setup host's block to the
// DS host configuration (setup required, a prepare callback with progress) and starts
// with no game, so the first-run setup wizard opens at once. The prepare callback holds
// until the file ZVN_TEST_SETUP_GATE names exists (at most 10 s). Each remembered
// selection is reported on standard error. The program exits with run_window's result.
#include "shell/shell_main.h"
#include "support/setup_geometry.h"

#include <cstdio>
#include <cstdlib>

namespace {

int g_window_result = -1;
decltype(MeridoLauncherCHostConfig::remember_selection) g_host_remember = nullptr;

int report_remembered(void* user, const char* rom_path, const char* bios_path) {
    std::fprintf(stderr, "[setup_launcher] selection remembered: %s\n", rom_path ? rom_path : "");
    return g_host_remember ? g_host_remember(user, rom_path, bios_path) : 0;
}

int setup_run_window(const char* title, LauncherUserSettings* settings, const MeridoLauncherCHostConfig* host,
                     const char* executable_folder, const char* /*default_content_path*/, char* out_path,
                     size_t out_path_size) {
    // Lives for the whole run: a job may still wait at its gate when the window closes.
    static auto* setup = new testing_support::FakeSetupHost;
    MeridoLauncherCHostConfig config = *host;
    setup_geometry::configure_setup_host(*setup, config, std::getenv("ZVN_TEST_SETUP_GATE"));
    g_host_remember = config.remember_selection;
    config.remember_selection = report_remembered;
    g_window_result = run_window(title, settings, &config, executable_folder, "", out_path, out_path_size);
    return g_window_result;
}

}  // namespace

int main(int /*argc*/, char** argv) {
    const int status = shell_main(setup_run_window, find_executable_folder(argv[0]));
    return g_window_result >= 0 ? g_window_result : status;
}
