// The launcher program without a window: main() as the real program has it, with a
// scripted window entry in place of the library's. The script comes from the
// environment:
//   ZVN_TEST_WINDOW_RESULT       the result to return (default 0, launch)
//   ZVN_TEST_WINDOW_ROM          the chosen ROM path to copy out; unset copies the
//                                default ROM path the window was given
//   ZVN_TEST_WINDOW_PLAYER_NAME  a player name typed into the settings block
#include "shell/shell_main.h"

#include "lumora/model/file_helpers.h"

#include <cstdlib>

namespace {

int scripted_run_window(const char* /*title*/, LauncherUserSettings* settings, const MeridoLauncherCHostConfig* /*host*/,
                        const char* /*executable_folder*/, const char* default_content_path, char* out_path,
                        size_t out_path_size) {
    const char* result = std::getenv("ZVN_TEST_WINDOW_RESULT");
    const char* rom = std::getenv("ZVN_TEST_WINDOW_ROM");
    const char* name = std::getenv("ZVN_TEST_WINDOW_PLAYER_NAME");
    if (name && settings) copy_text_bounded(settings->player_name, sizeof settings->player_name, name);
    if (out_path && out_path_size) copy_text_bounded(out_path, out_path_size, rom ? rom : default_content_path);
    return result && *result ? std::atoi(result) : 0;
}

}  // namespace

int main(int /*argc*/, char** argv) { return shell_main(scripted_run_window, find_executable_folder(argv[0])); }
