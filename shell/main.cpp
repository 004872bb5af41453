// The launcher program: the game shell's main road with the launcher library's window.
#include "shell/shell_main.h"

int main(int /*argc*/, char** argv) { return shell_main(run_window, find_executable_folder(argv[0])); }
