// The launcher program without a window: main() as the real program has it, with a
// scripted window entry in place of the library's. The script goes the window's road
// through the launcher model: model_init with the block, the host and the default ROM, an
// optional pick of another ROM, PLAY (the mod host's commit with the launch path) and
// model_write_back. It launches whatever the PLAY gate says, so that the shell's own
// checks can be tried; the report file tells what the gate said. From the environment:
//   ZVN_TEST_WINDOW_RESULT       the result to return (default 0, launch)
//   ZVN_TEST_WINDOW_ROM          a ROM picked in the window; unset keeps the selection
//                                model_init made from the default ROM path
//   ZVN_TEST_WINDOW_PLAYER_NAME  a player name typed into the identity section
//   ZVN_TEST_WINDOW_REPORT       a file that receives "key=value" lines: selected, verdict,
//                                can_play and commit (-1 when PLAY was not pressed)
#include "shell/shell_main.h"

#include "lumora/model/content_identification.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/model_init.h"
#include "lumora/model/remembered_selection.h"
#include "lumora/model/setup_wizard.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void write_report(const char* path, const LauncherModel& model, int can_play, int committed) {
    if (!path || !*path) return;
    FILE* f = std::fopen(path, "w");
    if (!f) return;
    std::fprintf(f, "selected=%s\nverdict=%d\ncan_play=%d\ncommit=%d\n", model.content_path, model.content_verdict,
                 can_play, committed);
    std::fclose(f);
}

int scripted_run_window(const char* /*title*/, LauncherUserSettings* settings, const MeridoLauncherCHostConfig* host,
                        const char* /*executable_folder*/, const char* default_content_path, char* out_path,
                        size_t out_path_size) {
    const char* result_text = std::getenv("ZVN_TEST_WINDOW_RESULT");
    const char* rom = std::getenv("ZVN_TEST_WINDOW_ROM");
    const char* name = std::getenv("ZVN_TEST_WINDOW_PLAYER_NAME");
    const int result = result_text && *result_text ? std::atoi(result_text) : int(RunWindowResult::Launch);
    if (result == int(RunWindowResult::Unavailable)) return result;

    auto model = std::make_unique<LauncherModel>();
    LauncherModel* m = model.get();
    model_init(m, settings, host, default_content_path);
    if (rom) model_select_content(m, rom);
    if (name) copy_text_bounded(m->settings.player_name, sizeof m->settings.player_name, name);

    const int can_play = model_can_play(m);
    int committed = -1;
    const bool launch = result != int(RunWindowResult::NoLaunch);
    if (launch && m->mod_host && m->mod_host->commit)
        committed = m->mod_host->commit(m->mod_host->user, model_launch_path(m));
    write_report(std::getenv("ZVN_TEST_WINDOW_REPORT"), *m, can_play, committed);

    // A host that asked to stop gets nothing written back.
    if (result == int(RunWindowResult::HostLaunch)) return result;
    model_write_back(m, settings);
    if (launch && out_path && out_path_size) copy_text_bounded(out_path, out_path_size, model_launch_path(m));
    return result;
}

}  // namespace

int main(int /*argc*/, char** argv) { return shell_main(scripted_run_window, find_executable_folder(argv[0])); }
