// Generic keybinds.ini: the golden new file, the reading rules as one table, the path
// rule, the table accessors and the SNES pad mask.
#include "lumora/input/keybinds_file.h"

#include "input_test_support.h"
#include "lumora/input/binding_file_io.h"

#include <SDL3/SDL_scancode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using input_test::fixture;
using input_test::InWorkingFolder;

namespace {

// The key tables live outside the fixture and are shared by the whole test program. The base SetUp
// puts both players back to the defaults, so a test may change them without cleaning up.
class KeybindsFile : public InWorkingFolder {};

// The order must match the row numbers of the key tables: 0 is "a" and 15 is "r3". The first
// twelve rows feed the SNES pad mask and the last four do not.
enum Row { kA, kB, kX, kY, kL, kR, kStart, kSelect, kUp, kDown, kLeft, kRight, kL2, kR2, kL3, kR3 };

}  // namespace

TEST_F(KeybindsFile, MissingFileIsCreatedWithTheDefaults) {
    testing::internal::CaptureStdout();
    keybinds_load(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Keybinds] Wrote keybinds.ini\n");
    const std::string golden = fixture("keybinds-default.ini");
    EXPECT_EQ(read("keybinds.ini"), golden);
    // Pins the length of the text above the first section, so a change to the golden file's header
    // is noticed here too.
    EXPECT_EQ(golden.find("[player1]"), 638u);  // the header
    EXPECT_STREQ(keybinds_path(), "keybinds.ini");

    // A second start reads it and leaves it as it is.
    write("keybinds.ini", golden + "; a note the launcher keeps\n");
    // The added note makes the file differ from what a save would write, so finding it again
    // proves that the load did not rewrite the file.
    testing::internal::CaptureStdout();
    keybinds_load(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Keybinds] Loaded keybinds.ini\n");
    EXPECT_EQ(read("keybinds.ini"), golden + "; a note the launcher keeps\n");
    EXPECT_EQ(keybinds_get(1, kA), SDL_SCANCODE_X);
    // 0 stands for a row without a key.
    EXPECT_EQ(keybinds_get(2, kL3), 0);
}

TEST_F(KeybindsFile, ReadingRules) {
    // One comment line longer than 255 characters whose tail looks like a row line.
    const std::string long_comment = "# " + std::string(253, 'x') + "a = Q";
    // The long comment has 255 characters before its "a = Q". A reader that took lines in pieces
    // of 255 would see that tail as a line of its own and bind a to Q; the expected value is Y
    // from the line above. The two "left" lines check that the last one wins, and "[player3]" that
    // a section of no known player changes neither table.
    write("keybinds.ini",
          "up = Q\n"                      // before any section: ignored
          "[PLAYER1]\n"
          "down = Q\n"                    // section names compare as written
          "[player1] trailing text\n"
          "  up = w  \r\n"
          "select = rshift\n"
          "start = foo\n"
          "A = Y\n"
          "x =\n"
          "y = None\n"
          "l = ESC\n"
          "r = keypad +\n"
          "; r = Q\n"
          "# l2 = Q\n"
          "r2\n"
          "zz = Q\n"
          "left = Q\n"
          "left = Home\n" +
              long_comment +
              "\n"
              "[player2]\n"
              "right = Left Shift\n"
              "[player3]\n"
              "b = Q\n");
    testing::internal::CaptureStdout();
    keybinds_load(nullptr);
    testing::internal::GetCapturedStdout();

    struct Expect {
        int player, row, code;
    };
    // An unknown name, an empty value and None all unbind: start, x and y read 0. A line without
    // an equals sign is skipped instead, so r2 keeps its default E. Down keeps its default because
    // "[PLAYER1]" does not open the player1 section.
    const Expect expected[] = {
        {1, kUp, SDL_SCANCODE_W},         {1, kDown, SDL_SCANCODE_DOWN},  {1, kSelect, SDL_SCANCODE_RSHIFT},
        {1, kStart, 0},                   {1, kA, SDL_SCANCODE_Y},        {1, kX, 0},
        {1, kY, 0},                       {1, kL, SDL_SCANCODE_ESCAPE},   {1, kR, SDL_SCANCODE_KP_PLUS},
        {1, kL2, SDL_SCANCODE_Q}, {1, kR2, SDL_SCANCODE_E},       {1, kLeft, SDL_SCANCODE_HOME},
        {1, kB, SDL_SCANCODE_Z},          {2, kRight, SDL_SCANCODE_LSHIFT}, {2, kB, SDL_SCANCODE_Z},
        {2, kUp, SDL_SCANCODE_UP},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE("player " + std::to_string(e.player) + " row " + keybinds_row_name(e.row));
        EXPECT_EQ(keybinds_get(e.player, e.row), e.code);
    }
}

TEST_F(KeybindsFile, PathRule) {
    std::filesystem::create_directories(file("sub/dir"));
    testing::internal::CaptureStdout();
    // The folder of the argument is kept and its file name is replaced.
    keybinds_load("sub/dir/whatever.cfg");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Keybinds] Wrote sub/dir/keybinds.ini\n");
    EXPECT_TRUE(std::filesystem::exists(file("sub/dir/keybinds.ini")));

    // "/keybinds.ini" adds 13 characters: a folder of 497 gives a path of 510 and fits, one of 498
    // would give 511 and falls back to the plain name. A backslash also ends the folder part and
    // is kept as written.
    const std::string cases[][2] = {
        {"plain.ini", "keybinds.ini"},
        {"sub\\dir\\x.ini", "sub\\dir\\keybinds.ini"},
        {std::string(497, 'd') + "/x", std::string(497, 'd') + "/keybinds.ini"},
        {std::string(498, 'd') + "/x", "keybinds.ini"},  // the folder leaves no room for the name
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        keybinds_load(c[0].c_str());
        // The output is dropped because these rows ask for the chosen path alone; most of their
        // folders do not exist.
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(keybinds_path(), c[1]);
    }
}

TEST_F(KeybindsFile, UnreadableOrUnwritableFileIsLeftAlone) {
    std::filesystem::create_directory(file("keybinds.ini"));
    // M is not the default, so the later check tells a table left alone from one that was reset.
    keybinds_set(1, kA, SDL_SCANCODE_M);
    testing::internal::CaptureStdout();
    keybinds_load(nullptr);
    keybinds_save();
    // Neither the load nor the save may report success here.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(std::filesystem::is_directory(file("keybinds.ini")));
    EXPECT_EQ(keybinds_get(1, kA), SDL_SCANCODE_M);

    // A file above the cap is neither read nor replaced by a later save.
    std::filesystem::remove(file("keybinds.ini"));
    write("keybinds.ini", "[player1]\na = Q\n");
    // The text at the start stays valid, so it is the size alone that must stop the load.
    std::filesystem::resize_file(file("keybinds.ini"), kBindingFileMax + 1);
    testing::internal::CaptureStdout();
    keybinds_load(nullptr);
    keybinds_save();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Reading the file would have given Q and falling back to the defaults X; M is left from the
    // start of the test.
    EXPECT_EQ(keybinds_get(1, kA), SDL_SCANCODE_M);
    EXPECT_EQ(std::filesystem::file_size(file("keybinds.ini")), kBindingFileMax + 1);
    EXPECT_EQ(read("keybinds.ini").substr(0, 16), "[player1]\na = Q\n");
}

TEST_F(KeybindsFile, TablesAndSave) {
    EXPECT_EQ(keybinds_row_count(), 16);
    EXPECT_STREQ(keybinds_row_name(0), "a");
    EXPECT_STREQ(keybinds_row_name(15), "r3");
    EXPECT_STREQ(keybinds_row_name(16), "?");
    EXPECT_STREQ(keybinds_row_name(-1), "?");

    keybinds_set(2, kR, SDL_SCANCODE_F5);
    // Rows outside 0 to 15 are ignored on writing; on reading they give 0.
    keybinds_set(1, 16, SDL_SCANCODE_F6);
    keybinds_set(1, -1, SDL_SCANCODE_F6);
    EXPECT_EQ(keybinds_get(2, kR), SDL_SCANCODE_F5);
    EXPECT_EQ(keybinds_get(1, kR), SDL_SCANCODE_V);
    EXPECT_EQ(keybinds_get(3, kR), SDL_SCANCODE_V);  // any player but 2 reads player 1
    EXPECT_EQ(keybinds_get(1, 16), 0);
    // The raw table counts players from 0, so player 2 is at index 1.
    EXPECT_EQ(keybinds_table()[1][kR], SDL_SCANCODE_F5);

    // A code SDL cannot name is written as None.
    testing::internal::CaptureStdout();
    // There is no file yet, so this load writes one, which is the first of the two "Wrote" lines
    // expected below. It keeps the tables as they are: the F5 set above is still there in the
    // final save.
    keybinds_load(nullptr);
    keybinds_set(1, kL3, SDL_SCANCODE_F1);
    keybinds_set(1, kA, 300);
    keybinds_save();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Keybinds] Wrote keybinds.ini\n[Keybinds] Wrote keybinds.ini\n");
    std::string text = read("keybinds.ini");
    // Row names are padded to eight characters so that the equals signs line up.
    EXPECT_NE(text.find("[player1]\na       = None\n"), std::string::npos);
    EXPECT_NE(text.find("l3      = F1\n"), std::string::npos);
    EXPECT_NE(text.find("[player2]\na       = X\n"), std::string::npos);
    EXPECT_NE(text.find("r       = F5\n"), std::string::npos);

    keybinds_reset_player(1);
    keybinds_reset_player(2);
    testing::internal::CaptureStdout();
    keybinds_save();
    testing::internal::GetCapturedStdout();
    // Saving writes the whole file again, so no trace of the earlier bindings may remain.
    EXPECT_EQ(read("keybinds.ini"), fixture("keybinds-default.ini"));
}

TEST_F(KeybindsFile, SnesPadMask) {
    bool state[SDL_SCANCODE_COUNT] = {};
    // Without a keyboard state no button counts as held.
    EXPECT_EQ(keybinds_snes_pad_mask(nullptr, 1), 0u);
    state[SDL_SCANCODE_X] = state[SDL_SCANCODE_RETURN] = true;
    // Two held keys give two bits, 0x100 and 0x8. The three bound keys pressed below add 0x800,
    // 0x10 and 0x1, and Q adds nothing.
    EXPECT_EQ(keybinds_snes_pad_mask(state, 1), 0x108u);
    state[SDL_SCANCODE_Q] = true;  // l2 takes no part
    state[SDL_SCANCODE_Z] = state[SDL_SCANCODE_RIGHT] = state[SDL_SCANCODE_V] = true;
    EXPECT_EQ(keybinds_snes_pad_mask(state, 1), 0x108u | 0x800u | 0x10u | 0x1u);

    // Every row held sets all twelve bits; codes beyond SDL's scancodes are never looked up.
    for (int r = 0; r < 12; ++r) state[keybinds_get(2, r)] = true;
    // The state array ends at SDL_SCANCODE_COUNT, so looking up 100000 would read far past it. The
    // key y had before is still held, but the row no longer points to it, so bit 0x400 drops out.
    keybinds_set(2, kY, 100000);
    EXPECT_EQ(keybinds_snes_pad_mask(state, 2), 0xFFFu & ~0x400u);
}
