// The stand-in runtime as a child process: the menu driven through the C interface only.
#include "support/test_helpers.h"

#include <gtest/gtest.h>

using testing_support::ProcessOptions;
using testing_support::ProcessResult;
using testing_support::read_file;
using testing_support::run_process;

namespace {

// Each call starts a new process, so settings, saved states and cursor positions never carry over
// from one script to the next.
ProcessResult run_script(const std::string& script) {
    return run_process({ZVN_OVERLAY_RUNTIME, "--console", "nds", "--script", script});
}

// These rows carry no cursor mark, so they fit only while the cursor is on one of the two rows
// after them, and "(disabled)" holds only for a script that has not saved a state.
const char* const kSystemRows =
    "  Resume game = >\n"
    "  State slot = 1\n"
    "  Save state = >\n"
    "  Load state = >  (disabled)\n"
    "  Pause in menu = On\n"
    "  Reset game = >\n"
    "  Return to launcher = >\n";

}  // namespace

// In Graphics, "up" from the first row wraps round to Effects, the last one. Two "back" steps then
// follow, one to leave the sub-level and one to leave the section.
TEST(OverlayRuntime, ListsTheDefaultMenuLevelByLevel) {
    ProcessResult r = run_script(
        "menu;rows;accept;rows;back;down;accept;rows;up;accept;rows;back;back;down;accept;rows;back;down;accept;rows");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, read_file(LUMORA_SOURCE_DIR "/tests/fixtures/overlay/default_menu_levels.txt"));
    EXPECT_EQ(r.err, "");
}

// The expected output mixes what the runtime is asked to do with the listings from "rows", in the
// order they happen. A menu still open when the script ends is closed on exit, hence the final
// "open 0". In the first case the scale starts at 2: right gives 3, the repeated right 4, and left
// 3 again, each with its own "set" and "changed".
TEST(OverlayRuntime, StepsAndWhatTheRuntimeIsAskedToDo) {
    const struct {
        const char* name;
        const char* script;
        // This is a std::string and not a pointer because two of the cases are joined from
        // kSystemRows at run time.
        std::string out;
    } cases[] = {
        {"window scale changed", "menu;accept;down;right;right+r;left;rows",
         "open 1\nset display.window_scale 3\nchanged\nset display.window_scale 4\nchanged\n"
         "set display.window_scale 3\nchanged\n== Display ==\n  Fullscreen = Windowed\n> Window scale = 3\n"
         "  View mode = Native\n  Edge HUD = Off\n  Game dimming = 60\n  Menu opacity = 100\nopen 0\n"},
        {"quit confirmed twice", "open:System;up;up;accept;rows;accept;rows",
         "open 1\n== System ==\n" + std::string(kSystemRows) +
             "> Quit game = >\n  Player name = Player\naction system.quit\nopen 0\n"},
        {"Graphics > Effects entered", "open:Graphics;up;accept;rows;right;back;rows",
         "open 1\n== Graphics > Effects ==\n> Flash limit = 12\nset graphics.flash_limit 16\nchanged\n"
         "== Graphics ==\n  Integer scaling = On\n  Linear filter = Off\n  Texture filtering = Nearest\n"
         "  FMV filtering = Bilinear\n  Resolution scale = 1\n  Color correction = Off\n  LCD ghosting = Off\n"
         "> Effects >\nopen 0\n"},
        {"a name typed", "open:System;up;accept;type:Ada Lovelace;rows",
         "open 1\nset system.player_name Ada Lovelace\nchanged\n== System ==\n" + std::string(kSystemRows) +
             "  Quit game = >\n> Player name = Ada Lovelace\nopen 0\n"},
        {"resume closes the menu", "menu;down;down;down;accept;accept;rows;menu",
         "open 1\naction system.resume\nopen 0\n(menu closed)\nopen 1\nopen 0\n"},
        {"a saved state offers Load state", "open:System;down;down;accept;down;accept",
         "open 1\naction system.save_state\naction system.load_state\nopen 0\n"},
        {"releases, unknown codes and a notice change nothing", "menu;release:accept;release:9;notice:Paused|Pad 2 left;rows",
         "open 1\n== Settings ==\n> Display >\n  Graphics >\n  Audio >\n  System >\nopen 0\n"},
        {"no such section", "open:Cheats;rows", "no section Cheats\n(menu closed)\n"},
        {"dimming follows the setting", "open:Display;down;down;down;down;left;left;rows",
         "open 1\nset display.menu_dim 50\nchanged\nset display.menu_dim 40\nchanged\n== Display ==\n"
         "  Fullscreen = Windowed\n  Window scale = 2\n  View mode = Native\n  Edge HUD = Off\n"
         "> Game dimming = 40\n  Menu opacity = 100\nopen 0\n"},
    };
    for (const auto& c : cases) {
        ProcessResult r = run_script(c.script);
        // The missing section must exit with 0 too: it is reported on standard output and the
        // script carries on, unlike an unknown step.
        EXPECT_EQ(r.exit_code, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.name;
    }
}

// With no --script the steps come from standard input, where line breaks separate them as
// semicolons do. The accept enters Display, down reaches Window scale, and right raises it from 2
// to 3.
TEST(OverlayRuntime, ReadsStepsFromStandardInput) {
    ProcessOptions options;
    options.input = "menu\naccept;down\nright\n";
    ProcessResult r = run_process({ZVN_OVERLAY_RUNTIME}, options);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "open 1\nset display.window_scale 3\nchanged\nopen 0\n");
}

TEST(OverlayRuntime, AnUnknownStepOrOptionExitsWith2) {
    ProcessResult r = run_script("menu;jump+r;rows");
    EXPECT_EQ(r.exit_code, 2);
    // The steps before the bad one have already run, and the menu they opened is still closed
    // before the exit; "rows" after it prints nothing.
    EXPECT_EQ(r.out, "open 1\nopen 0\n");
    EXPECT_EQ(r.err, "overlay_runtime: unknown step 'jump+r'\n");
    // The step name is known but its argument is not, and the message quotes the whole step. A
    // number is accepted there, as the release:9 case above shows.
    r = run_script("release:sideways");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, "overlay_runtime: unknown step 'release:sideways'\n");
    r = run_process({ZVN_OVERLAY_RUNTIME, "--scale", "2"});
    EXPECT_EQ(r.exit_code, 2);
    // Only the word is looked for, so the rest of the usage text can change without breaking the
    // test.
    EXPECT_NE(r.err.find("usage:"), std::string::npos);
}
