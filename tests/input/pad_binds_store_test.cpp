// The pad-binds store: golden new files of the three consoles, kept lines byte for byte,
// the reading rules as one table, marker migration and the d-pad repair, the store and
// pad limits, labels and their fallbacks, the pad operations, paths and the SNES names.
//
// The store slots are global for the whole program, and a loaded store is used again for
// the same path, so every test names its files by absolute paths in its own folder. The
// three console specs and the one extra spec of the limits test are all the specs bound
// in this program: no other test may bind a spec of its own.
#include "lumora/input/pad_binds_store.h"

#include "input_test_support.h"
#include "lumora/input/binding_file_io.h"

#include <SDL3/SDL_gamepad.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using input_test::fixture;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

constexpr const char* kGuidA = "030000005e0400008e02000014010000";
constexpr const char* kGuidB = "050000004c050000cc09000000810000";

class PadBindsStoreTest : public ::testing::Test {
protected:
    std::string path(const std::string& name = "input.ini") const { return (dir_ / name).string(); }
    std::string read(const std::string& name = "input.ini") const { return read_file(dir_ / name); }
    void write(const std::string& text, const std::string& name = "input.ini") const { write_file(dir_ / name, text); }

    std::string label(const PadBindsSpec& spec, const char* guid, int action, const std::string& name = "input.ini") {
        char text[64] = "stale";
        pad_binds_binding_label(&spec, path(name).c_str(), guid, action, text, sizeof text);
        return text;
    }

    TempDir dir_;
};

// The text of a psx [mapping] line as the store writes it (key width 9).
std::string psx_line(const std::string& action, const std::string& source) {
    char line[96];
    std::snprintf(line, sizeof line, "%-9s = %s\n", action.c_str(), source.c_str());
    return line;
}

}  // namespace

TEST_F(PadBindsStoreTest, FirstUseWritesTheGoldenNewFile) {
    const struct {
        const PadBindsSpec* spec;
        const char* golden;
    } cases[] = {
        {&psx_pad_binds_spec, "pad-binds-psx-new.ini"},
        {&snes_pad_binds_spec, "pad-binds-snes-new.ini"},
        {&n64_pad_binds_spec, "pad-binds-n64-new.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        const std::string name = std::string(c.golden) + ".ini";
        ASSERT_NE(pad_binds_store_for(c.spec, path(name).c_str()), nullptr);
        EXPECT_EQ(read(name), fixture(c.golden));
        EXPECT_EQ(read(name).find("\n[gamepads]"), std::string::npos);
    }

    // The next load reads it and leaves it alone; the [controller] lines stay the runtime's.
    write(read("pad-binds-psx-new.ini.ini") + "; the user's note\n", "again.ini");
    pad_binds_store_for(&psx_pad_binds_spec, path("again.ini").c_str());
    EXPECT_EQ(read("again.ini"), fixture("pad-binds-psx-new.ini") + "; the user's note\n");
    EXPECT_EQ(label(psx_pad_binds_spec, nullptr, 19, "again.ini"), "leftx+");
}

TEST_F(PadBindsStoreTest, KeptLinesSurviveByteForByte) {
    const std::string old = fixture("pad-binds-foreign.ini");
    write(old);
    // The fixture holds every action, so loading it rewrites nothing.
    pad_binds_store_for(&psx_pad_binds_spec, path().c_str());
    EXPECT_EQ(read(), old);

    psx_pad_binds_set_from_input(path().c_str(), kGuidA, 6, 1, SDL_GAMEPAD_BUTTON_EAST, 0);
    const std::string kept =
        "; a runtime's input file, edited by hand\r\n"
        "[controller]\r\n"
        "enabled = true\r\n"
        "   device = 1\r\n"
        "deadzone = 3277\r\n"
        "# the store owns what follows\r\n"
        "\r\n"
        "[hotkeys]\n"
        "  menu = guide   \n"
        "\t; tabbed comment\n"
        "[MAPPINGX]\n"
        "up = dpdown\n"
        "[runtime]\n"
        "last = 1\n";
    const std::string now = read();
    ASSERT_EQ(now.substr(0, kept.size()), kept);
    EXPECT_EQ(now.substr(kept.size(), 11), "[gamepads]\n");
    EXPECT_NE(now.find("[mapping." + std::string(kGuidA) + "]\ndeadzone  = 10\nname_custom = 0\n"), std::string::npos);
    EXPECT_NE(now.find(psx_line("cross", "b")), std::string::npos);
    // Exactly one copy of each owned section.
    EXPECT_EQ(now.find("[mapping]"), now.rfind("[mapping]"));
    EXPECT_EQ(now.find("[gamepads]"), now.rfind("[gamepads]"));

    // A file holding only owned sections gets the console's header back.
    write("[mapping]\nls_up = lefty-\n[gamepads]\n" + std::string(kGuidB) + " = Pad\n", "owned.ini");
    psx_pad_binds_rename_pad(path("owned.ini").c_str(), kGuidB, "Renamed");
    const std::string header = fixture("pad-binds-psx-new.ini").substr(0, fixture("pad-binds-psx-new.ini").find("[mapping]"));
    EXPECT_EQ(read("owned.ini").substr(0, header.size() + 11), header + "[gamepads]\n");
}

TEST_F(PadBindsStoreTest, ReadingRules) {
    write(std::string("; comment = ignored\n"
                      "up = dpdown\n"  // before any section
                      "[Mapping]\n"
                      "  CROSS   =   RightShoulder , a   \r\n"
                      "circle = NONE\n"
                      "square = Disabled\n"
                      "triangle =\n"
                      "select back\n"
                      "l9 = x\n"
                      "# l1 = x\n"
                      "; " + std::string(253, 'c') + "l2 = x\n"  // one line, however long
                      "start = ") +
          std::string(60, 's') +
          "\n"
          "[mapping.030000005E0400008E02000014010000]\n"
          "Deadzone = 150\n"
          "NAME_CUSTOM = 7\n"
          "name = From the section\n"
          "L1 = lefttrigger\n"
          "[gamepads]\n"
          "030000005E0400008E02000014010000 = From gamepads\n"
          "050000004C050000CC09000000810000 =   Spaced  name  \n"
          " = nameless\n"
          "[mapping.050000004c050000cc09000000810000]\n"
          "name = Not taken, the pad has a name\n"
          "deadzone = soft\n"
          "name_custom = 0\n"
          "[mapping.0000000000000000000000000000000c]\n"
          "deadzone = -5\n"
          "[other]\n"
          "r1 = x\n"
          "[mapping]\n"
          "r2 = y\n");
    const std::string p = path();
    const std::string guid_c = "0000000000000000000000000000000c";
    struct LabelCase {
        const char* guid;
        int action;
        std::string label;
    } labels[] = {
        {nullptr, 6, "rightshoulder"},   // the first of several sources, lower-cased
        {nullptr, 5, "b"},               // unbound in [mapping]: the spec's default shows
        {nullptr, 7, "x"},
        {nullptr, 4, "y"},
        {nullptr, 15, "back"},           // a line without '='
        {nullptr, 9, "lefttrigger"},     // the tail of the long comment is no line
        {nullptr, 14, std::string(47, 's')},
        {nullptr, 0, "dpup"},            // the line before any section
        {nullptr, 10, "rightshoulder"},  // [other] is not read
        {nullptr, 11, "y"},              // a section opened twice is read twice
        {kGuidA, 8, "lefttrigger"},
        {kGuidA, 6, "rightshoulder"},    // created after [mapping] was read
        {kGuidB, 6, "rightshoulder"},
    };
    for (const LabelCase& c : labels) {
        SCOPED_TRACE("action " + std::to_string(c.action));
        EXPECT_EQ(label(psx_pad_binds_spec, c.guid, c.action), c.label);
    }

    EXPECT_EQ(pad_binds_pad_count(&psx_pad_binds_spec, p.c_str()), 3);
    char name[64];
    pad_binds_pad_name(&psx_pad_binds_spec, p.c_str(), kGuidA, name, sizeof name);
    EXPECT_STREQ(name, "From gamepads");
    pad_binds_pad_name(&psx_pad_binds_spec, p.c_str(), kGuidB, name, sizeof name);
    EXPECT_STREQ(name, "Spaced  name");
    EXPECT_EQ(pad_binds_deadzone(&psx_pad_binds_spec, p.c_str(), kGuidA), 100);
    EXPECT_EQ(pad_binds_deadzone(&psx_pad_binds_spec, p.c_str(), kGuidB), 0);
    EXPECT_EQ(pad_binds_deadzone(&psx_pad_binds_spec, p.c_str(), guid_c.c_str()), 0);
    EXPECT_EQ(pad_binds_has_custom_name(&psx_pad_binds_spec, p.c_str(), kGuidA), 1);
    EXPECT_EQ(pad_binds_has_custom_name(&psx_pad_binds_spec, p.c_str(), kGuidB), 0);
    // GUIDs are lower-cased when read; lookups compare exactly.
    EXPECT_EQ(pad_binds_has_custom_name(&psx_pad_binds_spec, p.c_str(), "030000005E0400008E02000014010000"), 0);

    // The rewrite keeps one source per action and writes unbound ones as "none".
    psx_pad_binds_note_pad(p.c_str(), kGuidA, nullptr, -1);
    const std::string text = read();
    EXPECT_NE(text.find("[gamepads]\n" + std::string(kGuidA) + " = From gamepads\n" + kGuidB + " = Spaced  name\n\n"),
              std::string::npos);
    EXPECT_NE(text.find("[mapping]\n" + psx_line("up", "dpup")), std::string::npos);
    EXPECT_NE(text.find(psx_line("cross", "rightshoulder") + psx_line("square", "none")), std::string::npos);
    EXPECT_NE(text.find(psx_line("triangle", "none") + psx_line("circle", "none")), std::string::npos);
    EXPECT_NE(text.find("[mapping." + std::string(kGuidA) + "]\n" + psx_line("deadzone", "100") + "name_custom = 1\n"),
              std::string::npos);
    EXPECT_EQ(text.find("nameless"), std::string::npos);
    EXPECT_EQ(text.find("Not taken"), std::string::npos);
}

TEST_F(PadBindsStoreTest, NameOrderBetweenGamepadsAndThePadSection) {
    // [gamepads] wins over the section's name key, whichever comes first.
    for (bool gamepads_first : {true, false}) {
        SCOPED_TRACE(gamepads_first ? "gamepads first" : "section first");
        const std::string gamepads = "[gamepads]\n" + std::string(kGuidA) + " = Listed\n";
        const std::string section = "[mapping." + std::string(kGuidA) + "]\nname = Own\n";
        const std::string name_of_file = gamepads_first ? "first.ini" : "second.ini";
        write(gamepads_first ? gamepads + section : section + gamepads, name_of_file);
        char name[64];
        pad_binds_pad_name(&n64_pad_binds_spec, path(name_of_file).c_str(), kGuidA, name, sizeof name);
        EXPECT_STREQ(name, "Listed");
    }
}

TEST_F(PadBindsStoreTest, MarkerMigrationAndRepair) {
    // A PlayStation file from before the stick actions is rewritten once with them.
    write("[controller]\ndevice = 0\n[mapping]\nup = dpup\ncross = b\n");
    pad_binds_store_for(&psx_pad_binds_spec, path().c_str());
    std::string migrated = read();
    EXPECT_EQ(migrated.substr(0, 24), "[controller]\ndevice = 0\n");
    for (const char* line : {"ls_up     = lefty-\n", "rs_right  = rightx+\n", "cross     = b\n"})
        EXPECT_NE(migrated.find(line), std::string::npos) << line;
    write(migrated + "; later note\n");
    pad_binds_reload(&psx_pad_binds_spec, path().c_str());
    EXPECT_EQ(read(), migrated + "; later note\n");

    // The N64 and SNES files carry no markers: nothing to migrate.
    write("[mapping]\na = b\n", "n64.ini");
    pad_binds_store_for(&n64_pad_binds_spec, path("n64.ini").c_str());
    EXPECT_EQ(read("n64.ini"), "[mapping]\na = b\n");

    // A direction that took its input from a sibling that still holds it gets its own back,
    // in the shared mapping and in a pad's, and the file is rewritten.
    write("[mapping]\nls_up = lefty-\nup = dpdown\n"
          "[mapping." + std::string(kGuidA) + "]\nleft = dpright\nright = dpright\ndown = dpleft\n", "repair.ini");
    EXPECT_EQ(label(psx_pad_binds_spec, nullptr, 0, "repair.ini"), "dpup");
    EXPECT_EQ(label(psx_pad_binds_spec, kGuidA, 2, "repair.ini"), "dpleft");
    EXPECT_EQ(label(psx_pad_binds_spec, kGuidA, 3, "repair.ini"), "dpright");
    // One pass in order: down was looked at before left had dpleft again, and the pad's
    // up came from the shared mapping before that was repaired.
    EXPECT_EQ(label(psx_pad_binds_spec, kGuidA, 1, "repair.ini"), "dpleft");
    EXPECT_EQ(label(psx_pad_binds_spec, kGuidA, 0, "repair.ini"), "dpdown");
    EXPECT_NE(read("repair.ini").find("[mapping]\n" + psx_line("up", "dpup")), std::string::npos);

    // No sibling holds the taken input as its default: nothing changes, nothing is written.
    write("[mapping]\nls_up = lefty-\nup = dpdown\ndown = lefty+\n", "kept.ini");
    EXPECT_EQ(label(psx_pad_binds_spec, nullptr, 0, "kept.ini"), "dpdown");
    EXPECT_EQ(read("kept.ini"), "[mapping]\nls_up = lefty-\nup = dpdown\ndown = lefty+\n");

    // The N64 group is actions 4-7; a and b (0, 1) are outside it.
    write("[mapping]\ndpad_up = dpleft\na = b\n", "n64-repair.ini");
    EXPECT_EQ(label(n64_pad_binds_spec, nullptr, 4, "n64-repair.ini"), "dpup");
    EXPECT_EQ(label(n64_pad_binds_spec, nullptr, 0, "n64-repair.ini"), "b");
    EXPECT_NE(read("n64-repair.ini").find("[mapping]\na           = b\n"), std::string::npos);
}

TEST_F(PadBindsStoreTest, LabelFallbacks) {
    write("[mapping]\ncircle = x\ncross = none\n[mapping." + std::string(kGuidA) +
          "]\ncircle = none\ncross = none\nsquare = a\n");
    const struct {
        const char* guid;
        int action;
        const char* label;
    } cases[] = {
        {kGuidA, 7, "a"},            // the pad's own source
        {kGuidA, 5, "x"},            // the pad's is empty: the shared one
        {kGuidA, 6, "a"},            // both empty: the spec's default
        {kGuidB, 7, "x"},            // a pad the store does not hold: shared, then default
        {"", 5, "x"},
        {nullptr, 23, "rightx+"},
        {kGuidA, 24, "(unbound)"},
        {kGuidA, -1, "(unbound)"},
    };
    for (const auto& c : cases) EXPECT_EQ(label(psx_pad_binds_spec, c.guid, c.action), c.label) << c.action;
    EXPECT_EQ(label(snes_pad_binds_spec, nullptr, 12, "snes.ini"), "(unbound)");
    EXPECT_EQ(label(n64_pad_binds_spec, nullptr, 17, "n64.ini"), "leftx+");

    // Labels are cut to the buffer; a null buffer or size writes nothing.
    char small[5] = "zzzz";
    pad_binds_binding_label(&psx_pad_binds_spec, path().c_str(), nullptr, 8, small, sizeof small);
    EXPECT_STREQ(small, "left");
    pad_binds_binding_label(&psx_pad_binds_spec, path().c_str(), nullptr, 8, small, 0);
    EXPECT_STREQ(small, "left");
    pad_binds_binding_label(&psx_pad_binds_spec, path().c_str(), nullptr, 8, nullptr, 8);
    char none[16] = "stale";
    pad_binds_binding_label(nullptr, path().c_str(), nullptr, 0, none, sizeof none);
    EXPECT_STREQ(none, "(unbound)");
}

TEST_F(PadBindsStoreTest, PadOperations) {
    const std::string p = path();
    const char* f = p.c_str();
    // Captured inputs: a button, an axis each way, and a clear, each saved at once.
    psx_pad_binds_set_from_input(f, kGuidA, 0, 1, SDL_GAMEPAD_BUTTON_DPAD_LEFT, 0);
    EXPECT_NE(read().find("[mapping." + std::string(kGuidA) + "]\n" + psx_line("deadzone", "10") +
                          "name_custom = 0\n" + psx_line("up", "dpleft")),
              std::string::npos);
    psx_pad_binds_set_from_input(f, kGuidA, 16, 2, SDL_GAMEPAD_AXIS_RIGHTY, -1);
    psx_pad_binds_set_from_input(f, kGuidA, 17, 2, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 1);
    psx_pad_binds_set_from_input(f, kGuidA, 18, 2, 99, 1);
    psx_pad_binds_set_from_input(f, kGuidA, 19, 1, 99, 0);
    psx_pad_binds_set_from_input(f, kGuidA, 6, 0, 0, 0);
    psx_pad_binds_set_from_input(f, kGuidA, 24, 1, 0, 0);
    EXPECT_EQ(label(psx_pad_binds_spec, kGuidA, 16), "righty-");
    EXPECT_EQ(label(psx_pad_binds_spec, kGuidA, 17), "righttrigger+");
    EXPECT_EQ(label(psx_pad_binds_spec, kGuidA, 18), "axis+");
    EXPECT_EQ(label(psx_pad_binds_spec, kGuidA, 19), "leftx+");  // unknown button: unbound, shared shows
    EXPECT_NE(read().find(psx_line("ls_right", "none")), std::string::npos);
    EXPECT_NE(read().find(psx_line("cross", "none")), std::string::npos);

    // The reset restores the pad's own mapping only.
    psx_pad_binds_reset_pad(f, kGuidA);
    EXPECT_EQ(label(psx_pad_binds_spec, kGuidA, 0), "dpup");
    EXPECT_NE(read().find("[mapping." + std::string(kGuidA) + "]\n" + psx_line("deadzone", "10") +
                          "name_custom = 0\n" + psx_line("up", "dpup")),
              std::string::npos);

    // Device names: "Gamepad" and control characters never reach the file; a custom name
    // is kept once set; a negative deadzone leaves it.
    char name[64];
    psx_pad_binds_note_pad(f, kGuidA, "Gamepad", 30);
    psx_pad_binds_pad_name(f, kGuidA, name, sizeof name);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(psx_pad_binds_deadzone(f, kGuidA), 30);
    psx_pad_binds_note_pad(f, kGuidA, "Pad\nX\x7f\tOne", -4);
    psx_pad_binds_pad_name(f, kGuidA, name, sizeof name);
    EXPECT_STREQ(name, "PadXOne");
    EXPECT_EQ(psx_pad_binds_deadzone(f, kGuidA), 30);
    EXPECT_NE(read().find("[gamepads]\n" + std::string(kGuidA) + " = PadXOne\n"), std::string::npos);
    psx_pad_binds_rename_pad(f, kGuidA, "Mine");
    psx_pad_binds_rename_pad(f, kGuidA, "");
    psx_pad_binds_rename_pad(f, kGuidA, nullptr);
    psx_pad_binds_note_pad(f, kGuidA, "Device", 250);
    psx_pad_binds_pad_name(f, kGuidA, name, sizeof name);
    EXPECT_STREQ(name, "Mine");
    EXPECT_EQ(psx_pad_binds_has_custom_name(f, kGuidA), 1);
    EXPECT_EQ(psx_pad_binds_deadzone(f, kGuidA), 100);

    // Pad info sets all three; an empty name keeps the stored one.
    psx_pad_binds_set_pad_info(f, kGuidA, "", 0, -1);
    psx_pad_binds_pad_name(f, kGuidA, name, sizeof name);
    EXPECT_STREQ(name, "Mine");
    EXPECT_EQ(psx_pad_binds_has_custom_name(f, kGuidA), 0);
    EXPECT_EQ(psx_pad_binds_deadzone(f, kGuidA), 10);
    psx_pad_binds_set_pad_info(f, kGuidA, "Other", 5, 120);
    EXPECT_EQ(psx_pad_binds_has_custom_name(f, kGuidA), 1);
    EXPECT_EQ(psx_pad_binds_deadzone(f, kGuidA), 100);
    psx_pad_binds_note_pad(f, kGuidB, "Second", -1);

    // Queries never create a pad; operations without a GUID do nothing.
    const std::string before = read();
    EXPECT_EQ(psx_pad_binds_deadzone(f, "ffff"), 10);
    EXPECT_EQ(n64_pad_binds_deadzone(path("n64.ini").c_str(), "ffff"), 15);
    EXPECT_EQ(psx_pad_binds_has_custom_name(f, "ffff"), 0);
    psx_pad_binds_pad_name(f, "ffff", name, sizeof name);
    EXPECT_STREQ(name, "");
    psx_pad_binds_forget_pad(f, "ffff");
    psx_pad_binds_set_from_input(f, "", 0, 1, 0, 0);
    psx_pad_binds_note_pad(f, nullptr, "Name", 5);
    psx_pad_binds_rename_pad(f, "", "Name");
    EXPECT_EQ(read(), before);
    EXPECT_EQ(psx_pad_binds_pad_count(f), 2);

    // Forgetting frees the slot; the next new pad takes it and comes first again.
    psx_pad_binds_forget_pad(f, kGuidA);
    EXPECT_EQ(psx_pad_binds_pad_count(f), 1);
    EXPECT_EQ(read().find(kGuidA), std::string::npos);
    psx_pad_binds_note_pad(f, "0300aaaa", "Third", -1);
    char guid[40];
    ASSERT_EQ(psx_pad_binds_pad_at(f, 0, guid, sizeof guid, name, sizeof name), 1);
    EXPECT_STREQ(guid, "0300aaaa");
    EXPECT_STREQ(name, "Third");
    ASSERT_EQ(psx_pad_binds_pad_at(f, 1, guid, sizeof guid, name, sizeof name), 1);
    EXPECT_STREQ(guid, kGuidB);
    EXPECT_EQ(psx_pad_binds_pad_at(f, 2, guid, sizeof guid, name, sizeof name), 0);
    EXPECT_EQ(psx_pad_binds_pad_at(f, -1, guid, sizeof guid, name, sizeof name), 0);
}

TEST_F(PadBindsStoreTest, PadAtDisplayNames) {
    write("[gamepads]\n030000005e0400008e02000014010000 = Gamepad\n1234567 = Gamepad\n"
          "[mapping.12345678]\n[mapping.abc]\n");
    const std::string p = path();
    const struct {
        int index;
        const char* guid;
        const char* name;
    } cases[] = {
        {0, kGuidA, "Controller \u202614010000"},
        {1, "1234567", "Controller"},
        {2, "12345678", "Controller \u202612345678"},
        {3, "abc", "Controller"},
    };
    for (const auto& c : cases) {
        char guid[40] = "x", name[64] = "x";
        ASSERT_EQ(snes_pad_binds_pad_at(p.c_str(), c.index, guid, sizeof guid, name, sizeof name), 1) << c.index;
        EXPECT_STREQ(guid, c.guid);
        EXPECT_STREQ(name, c.name);
    }
    // Texts are cut to the buffers; null buffers are passed over.
    char guid[5], name[12];
    ASSERT_EQ(snes_pad_binds_pad_at(p.c_str(), 0, guid, sizeof guid, name, sizeof name), 1);
    EXPECT_STREQ(guid, "0300");
    EXPECT_EQ(std::string(name), std::string("Controller \u2026").substr(0, 11));
    EXPECT_EQ(snes_pad_binds_pad_at(p.c_str(), 0, nullptr, 0, nullptr, 0), 1);
    EXPECT_EQ(snes_pad_binds_pad_count(p.c_str()), 4);
}

TEST_F(PadBindsStoreTest, SixteenPadsAtMost) {
    std::string file = "[mapping]\n";
    for (int i = 0; i < 17; ++i) file += "[mapping.guid" + std::to_string(i) + "]\ndeadzone = " + std::to_string(i + 50) + "\n";
    write(file);
    const std::string p = path();
    EXPECT_EQ(n64_pad_binds_pad_count(p.c_str()), 16);
    EXPECT_EQ(n64_pad_binds_deadzone(p.c_str(), "guid15"), 65);
    EXPECT_EQ(n64_pad_binds_deadzone(p.c_str(), "guid16"), 15);  // the default: not held

    // The seventeenth distinct GUID is neither remembered nor written.
    n64_pad_binds_note_pad(p.c_str(), "guid17", "Late", 40);
    n64_pad_binds_set_from_input(p.c_str(), "guid17", 0, 1, 0, 0);
    n64_pad_binds_rename_pad(p.c_str(), "guid17", "Late");
    EXPECT_EQ(n64_pad_binds_pad_count(p.c_str()), 16);
    EXPECT_EQ(read(), file);  // nothing was written at all
    n64_pad_binds_note_pad(p.c_str(), "guid3", "Known", -1);
    const std::string text = read();
    EXPECT_EQ(text.find("guid16"), std::string::npos);
    EXPECT_EQ(text.find("guid17"), std::string::npos);
    EXPECT_NE(text.find("[mapping.guid15]\ndeadzone    = 65\n"), std::string::npos);
    EXPECT_NE(text.find("[gamepads]\nguid3 = Known\n\n"), std::string::npos);

    // A GUID longer than the field is cut to 39 characters, and found again by its cut.
    const std::string long_guid(45, 'e');
    n64_pad_binds_forget_pad(p.c_str(), "guid0");
    n64_pad_binds_note_pad(p.c_str(), long_guid.c_str(), "Long", -1);
    n64_pad_binds_note_pad(p.c_str(), long_guid.c_str(), "Long", 20);
    EXPECT_EQ(n64_pad_binds_pad_count(p.c_str()), 16);
    EXPECT_NE(read().find("[mapping." + std::string(39, 'e') + "]\n"), std::string::npos);
    EXPECT_EQ(n64_pad_binds_deadzone(p.c_str(), long_guid.c_str()), 20);
}

TEST_F(PadBindsStoreTest, FourStoresAtMost) {
    static const char* const kNames[] = {"only"};
    static const char* const kSources[] = {"a"};
    static const PadBindsSpec kFourth = {kNames, kSources, 1, 0, 7, 0, nullptr, nullptr, 0};
    static const PadBindsSpec kFifth = {kNames, kSources, 1, 0, 33, 0, nullptr, nullptr, 0};

    ASSERT_NE(pad_binds_store_for(&psx_pad_binds_spec, path("psx.ini").c_str()), nullptr);
    ASSERT_NE(pad_binds_store_for(&snes_pad_binds_spec, path("snes.ini").c_str()), nullptr);
    ASSERT_NE(pad_binds_store_for(&n64_pad_binds_spec, path("n64.ini").c_str()), nullptr);
    ASSERT_NE(pad_binds_store_for(&kFourth, path("fourth.ini").c_str()), nullptr);
    // A spec without a header writes none.
    EXPECT_EQ(read("fourth.ini"), "[mapping]\nonly        = a\n\n");

    testing::internal::CaptureStderr();
    EXPECT_EQ(pad_binds_store_for(&kFifth, path("fifth.ini").c_str()), nullptr);
    pad_binds_note_pad(&kFifth, path("fifth.ini").c_str(), kGuidA, "Pad", 5);
    EXPECT_EQ(pad_binds_deadzone(&kFifth, path("fifth.ini").c_str(), kGuidA), 33);
    EXPECT_EQ(pad_binds_pad_count(&kFifth, path("fifth.ini").c_str()), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    char expected[160];
    std::snprintf(expected, sizeof expected, "[pad_binds] no free store for spec %p \u2014 raise LUM_PAD_MAX_STORES\n",
                  static_cast<const void*>(&kFifth));
    EXPECT_EQ(err, std::string(expected) + expected + expected + expected);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "fifth.ini"));

    // The four bound stores keep working.
    pad_binds_note_pad(&kFourth, path("fourth.ini").c_str(), kGuidA, "Pad", 5);
    EXPECT_EQ(pad_binds_deadzone(&kFourth, path("fourth.ini").c_str(), kGuidA), 5);
    psx_pad_binds_note_pad(path("psx.ini").c_str(), kGuidA, "Pad", 5);
    EXPECT_EQ(psx_pad_binds_pad_count(path("psx.ini").c_str()), 1);
    EXPECT_EQ(pad_binds_store_for(nullptr, path("psx.ini").c_str()), nullptr);
}

TEST_F(PadBindsStoreTest, LoadedStoreIsUsedAgainUntilTheFileIsReloaded) {
    const std::string p = path();
    psx_pad_binds_note_pad(p.c_str(), kGuidA, "First", -1);
    const std::string written = read();
    // An edit behind the store's back is not seen for the same path...
    write("[gamepads]\n" + std::string(kGuidA) + " = Edited\n");
    char name[64];
    psx_pad_binds_pad_name(p.c_str(), kGuidA, name, sizeof name);
    EXPECT_STREQ(name, "First");
    // ...until a reload, or a call for another path and back.
    psx_pad_binds_reload(p.c_str());
    psx_pad_binds_pad_name(p.c_str(), kGuidA, name, sizeof name);
    EXPECT_STREQ(name, "Edited");

    // Without a path the store is input.ini of the working folder, read on every call.
    const auto previous = std::filesystem::current_path();
    std::filesystem::create_directory(dir_ / "work");
    std::filesystem::current_path(dir_ / "work");
    EXPECT_EQ(psx_pad_binds_pad_count(nullptr), 0);
    EXPECT_NE(read("work/input.ini").find("[mapping]\n"), std::string::npos);
    write("[gamepads]\nabc = Outside\n", "work/input.ini");
    EXPECT_EQ(psx_pad_binds_pad_count(nullptr), 1);
    std::filesystem::current_path(previous);
}

TEST_F(PadBindsStoreTest, UnreadableFilesAreNeverReplaced) {
    // A folder in place of the file: defaults, nothing written, changes kept in memory.
    std::filesystem::create_directory(dir_ / "input.ini");
    const std::string p = path();
    psx_pad_binds_note_pad(p.c_str(), kGuidA, "Pad", 20);
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "input.ini"));
    EXPECT_EQ(psx_pad_binds_deadzone(p.c_str(), kGuidA), 20);
    EXPECT_EQ(label(psx_pad_binds_spec, kGuidA, 0), "dpup");

    // A file that turns unreadable between load and save keeps its lines.
    write("[runtime]\nkeep = me\n[mapping]\nls_up = lefty-\n", "later.ini");
    const std::string later = path("later.ini");
    pad_binds_store_for(&psx_pad_binds_spec, later.c_str());
    std::filesystem::resize_file(dir_ / "later.ini", kBindingFileMax + 1);
    psx_pad_binds_note_pad(later.c_str(), kGuidB, "Pad", 20);
    EXPECT_EQ(std::filesystem::file_size(dir_ / "later.ini"), kBindingFileMax + 1);
    EXPECT_EQ(read("later.ini").substr(0, 20), "[runtime]\nkeep = me\n");
}

TEST(PadBindsPaths, SiblingInputIni) {
    const struct {
        const char* keybinds;
        const char* file;
        const char* result;
    } cases[] = {
        {"runtime/psx/keybinds.ini", "input.ini", "runtime/psx/input.ini"},
        {"/abs/keybinds.ini", "input.ini", "/abs/input.ini"},
        {"keybinds.ini", "input.ini", "input.ini"},
        {"dir\\keybinds.ini", "input.ini", "input.ini"},  // only '/' separates here
        {"dir/", "pads.ini", "dir/pads.ini"},
        {nullptr, "input.ini", "input.ini"},
        {"dir/keybinds.ini", "", ""},
        {"dir/keybinds.ini", nullptr, ""},
    };
    for (const auto& c : cases) {
        char buffer[64] = "stale";
        sibling_input_ini_path(c.keybinds, c.file, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.result) << (c.keybinds ? c.keybinds : "(null)");
    }
    char small[8];
    sibling_input_ini_path("folder/keybinds.ini", "input.ini", small, sizeof small);
    EXPECT_STREQ(small, "folder/");
    sibling_input_ini_path("folder/keybinds.ini", "input.ini", nullptr, 8);
    char n64[64];
    n64_input_ini_path("n64/input.cfg", n64, sizeof n64);
    EXPECT_STREQ(n64, "n64/input.ini");
}

TEST(PadBindsSnesNames, AliasesAndDisplayOrder) {
    const struct {
        const char* alias;
        const char* source;
    } aliases[] = {
        {"DpadUp", "dpup"}, {"dpaddown", "dpdown"}, {"dpadleft", "dpleft"}, {"DPADRIGHT", "dpright"},
        {"A", "a"}, {"guide", "guide"}, {"Lb", "leftshoulder"}, {"r1", "rightshoulder"},
        {"L2", "lefttrigger"}, {"r3", "rightstick"}, {"select", nullptr}, {"", nullptr}, {nullptr, nullptr},
        {"dpadupdpadupdpadupdpadup", nullptr},
    };
    for (const auto& a : aliases) {
        const char* source = snes_pad_source_from_alias(a.alias);
        if (a.source) EXPECT_STREQ(source, a.source) << a.alias;
        else EXPECT_EQ(source, nullptr) << (a.alias ? a.alias : "(null)");
    }
    const int order[] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 5, 4};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(snes_display_order_index(i), order[i]);
    EXPECT_EQ(snes_display_order_index(12), -1);
    EXPECT_EQ(snes_display_order_index(-1), -1);
}
