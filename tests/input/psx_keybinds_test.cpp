// PlayStation keybinds file: the golden new file, the reading rules as one table, a file
// without PlayStation lines replaced by the defaults, slots and resets, key names both
// ways, and files that cannot be read.
#include "lumora/input/psx_keybinds.h"

#include "input_test_support.h"
#include "lumora/input/binding_file_io.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_scancode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using input_test::fixture;
using input_test::InWorkingFolder;

namespace {

// The tests pass relative names such as keybinds.ini and look at the same file through read(),
// write() and file(), so they depend on the base class making its folder the working one.
class PsxKeybindsFile : public InWorkingFolder {};

// The values are the button numbers passed to the functions and the indexes into the two tables
// below, so all three must keep one order: kCross is 6, kButtonNames[6] is "cross" and
// kDefaults[6] is the X key.
enum Button {
    kUp, kDown, kLeft, kRight, kTriangle, kCircle, kCross, kSquare, kL1, kL2, kR1, kR2,
    kL3, kR3, kStart, kSelect, kLsUp, kLsDown, kLsLeft, kLsRight, kRsUp, kRsDown, kRsLeft, kRsRight,
};

const char* const kButtonNames[24] = {
    "up", "down", "left", "right", "triangle", "circle", "cross", "square", "l1", "l2", "r1", "r2",
    "l3", "r3", "start", "select", "ls_up", "ls_down", "ls_left", "ls_right", "rs_up", "rs_down", "rs_left", "rs_right",
};

// Primary keys, the same for each of the five players. The left stick repeats the arrow keys of
// the direction buttons, so one key may serve two buttons; 0 leaves the right stick unbound.
const int kDefaults[24] = {
    SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_A, SDL_SCANCODE_S,
    SDL_SCANCODE_X, SDL_SCANCODE_Z, SDL_SCANCODE_Q, SDL_SCANCODE_E, SDL_SCANCODE_W, SDL_SCANCODE_R,
    SDL_SCANCODE_T, SDL_SCANCODE_Y, SDL_SCANCODE_RETURN, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN,
    SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, 0, 0, 0, 0,
};

// Goes through the getter for 5 players, 24 buttons and both slots, 240 lookups. Callers that also
// compare the file text thus catch defaults that reach the file but not the lookup.
void expect_defaults(const char* path) {
    for (int p = 0; p < 5; ++p)
        for (int b = 0; b < 24; ++b) {
            EXPECT_EQ(psx_keybinds_get_slot(path, p, b, 0), kDefaults[b]) << p << " " << kButtonNames[b];
            EXPECT_EQ(psx_keybinds_get_slot(path, p, b, 1), 0) << p << " " << kButtonNames[b];
        }
}

}  // namespace

TEST_F(PsxKeybindsFile, MissingFileIsCreatedWithTheDefaults) {
    // A null path stands for keybinds.ini in the working folder.
    psx_keybinds_load(nullptr);
    EXPECT_EQ(read("keybinds.ini"), fixture("psx-keybinds-default.ini"));
    expect_defaults("keybinds.ini");

    // The host's path is the file; it is not remembered.
    std::filesystem::create_directory(file("runtime"));
    psx_keybinds_load("runtime/pad-keys.ini");
    EXPECT_EQ(read("runtime/pad-keys.ini"), fixture("psx-keybinds-default.ini"));
    // No load has named elsewhere.ini before. The set starts from the defaults, changes one key
    // and writes the whole file: the Up line shows the untouched defaults, the M line the change.
    psx_keybinds_set_slot("elsewhere.ini", 0, kCross, 0, SDL_SCANCODE_M);
    EXPECT_NE(read("elsewhere.ini").find("[player1]\nup        = Up\n"), std::string::npos);
    EXPECT_NE(read("elsewhere.ini").find("cross     = M\n"), std::string::npos);
    EXPECT_EQ(read("runtime/pad-keys.ini"), fixture("psx-keybinds-default.ini"));
}

TEST_F(PsxKeybindsFile, ReadingRules) {
    // Player 3 gets None for all 24 buttons and then a second cross line. The later line wins and
    // gives cross the secondary key Q, but the primaries are still all unbound, and that state
    // brings the default primaries back.
    std::string player3 = "[player3]\n";
    for (const char* name : kButtonNames) player3 += std::string(name) + " = None\n";
    player3 += "cross = None, Q\n";
    // An unknown key name, as in l2, unbinds the button, whereas a line without '=', as in start,
    // leaves the default. The long comment has 255 characters before "l3 = Q", so a reader taking
    // 255 at a time would see a binding there. The headers [player6], [Player2] and [player] open
    // no player and their circle lines are lost, but [player02] with a comment behind it is player
    // 2.
    const std::string text = "; PlayStation keys\n"
                             "cross = Q\n"  // before any player
                             "[player1]\n"
                             "  cross   =  x, Space  \r\n"
                             "circle = rshift\n"
                             "square = MoUsE3\n"
                             "triangle = lmb , rmb\n"
                             "l1 = Keypad +\n"
                             "up = None\n"
                             "down =\n"
                             "l2 = NoSuchKey\n"
                             "right = , Tab\n"
                             "R1 = F2\n"
                             "start\n"
                             "zz = Q\n"
                             "# select = Q\n"
                             "; " + std::string(253, 'c') + "l3 = Q\n" +  // one line, however long
                             "ls_up = lalt, ralt\n"
                             "[player6]\ncircle = Q\n"
                             "[Player2]\ncircle = Q\n"
                             "[player]\ncircle = Q\n"
                             "[player02] ; comment\n"
                             "rs_up = Escape\n" +
                             player3 +
                             "[player4]\n"
                             "rs_down = F1, F1\n"
                             "[player5]\n"
                             "select = backspace, esc\n";
    write("keybinds.ini", text);
    psx_keybinds_load("keybinds.ini");
    EXPECT_EQ(read("keybinds.ini"), text);  // PlayStation lines: the file is left as it is

    struct Expect {
        int player, button, slot, code;
    };
    // Players count from 0 here and from 1 in the file. Rows that hold a default matter too:
    // start, select and player 2's circle show that the bare word, the '#' line and the header
    // with a capital P had no effect.
    const Expect expected[] = {
        {0, kCross, 0, SDL_SCANCODE_X},       {0, kCross, 1, SDL_SCANCODE_SPACE},
        {0, kCircle, 0, SDL_SCANCODE_RSHIFT}, {0, kCircle, 1, 0},
        {0, kSquare, 0, 515},                 {0, kTriangle, 0, 513},
        {0, kTriangle, 1, 515},               {0, kL1, 0, SDL_SCANCODE_KP_PLUS},
        {0, kUp, 0, 0},                       {0, kDown, 0, 0},
        {0, kL2, 0, 0},                       {0, kRight, 0, 0},
        {0, kRight, 1, SDL_SCANCODE_TAB},     {0, kR1, 0, SDL_SCANCODE_F2},
        {0, kStart, 0, SDL_SCANCODE_RETURN},  {0, kSelect, 0, SDL_SCANCODE_RSHIFT},
        {0, kL3, 0, SDL_SCANCODE_T},
        {0, kLsUp, 0, SDL_SCANCODE_LALT},     {0, kLsUp, 1, SDL_SCANCODE_RALT},
        {1, kCircle, 0, SDL_SCANCODE_S},      {1, kRsUp, 0, SDL_SCANCODE_ESCAPE},
        {2, kUp, 0, SDL_SCANCODE_UP},         {2, kRsLeft, 0, 0},  // every key None: defaults
        {2, kCross, 0, SDL_SCANCODE_X},       {2, kCross, 1, SDL_SCANCODE_Q},  // the secondary stays
        {3, kRsDown, 0, SDL_SCANCODE_F1},     {3, kRsDown, 1, SDL_SCANCODE_F1},
        {4, kSelect, 0, SDL_SCANCODE_BACKSPACE}, {4, kSelect, 1, SDL_SCANCODE_ESCAPE},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE("player " + std::to_string(e.player + 1) + " " + kButtonNames[e.button] + " slot " +
                     std::to_string(e.slot));
        EXPECT_EQ(psx_keybinds_get_slot("keybinds.ini", e.player, e.button, e.slot), e.code);
    }

    // Written back with SDL's names, the fallback names replaced by them.
    psx_keybinds_save("keybinds.ini");
    const std::string saved = read("keybinds.ini");
    // The first text spans eleven buttons in one piece, so it also fixes their order and the
    // padding of names to ten columns. The empty primary of "right = , Tab" comes back as None,
    // with Tab still behind the comma.
    for (const char* line : {"[player1]\nup        = None\ndown      = None\nleft      = Left\nright     = None, Tab\n"
                             "triangle  = Mouse1, Mouse3\ncircle    = Right Shift\ncross     = X, Space\n"
                             "square    = Mouse3\nl1        = Keypad +\nl2        = None\nr1        = F2\n",
                             "ls_up     = Left Alt, Right Alt\n", "[player3]\nup        = Up\n",
                             "cross     = X, Q\n", "rs_down   = F1, F1\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line;
}

// A button name such as up does not mark a file as PlayStation; one such as triangle inside a
// valid player section does. Without that mark the load overwrites the text, and the up = W of the
// second case is lost.
TEST_F(PsxKeybindsFile, FileWithoutPlayStationLinesGetsTheDefaults) {
    const struct {
        const char* what;
        std::string text;
    } replaced[] = {
        {"the generic keybinds file", fixture("keybinds-default.ini")},
        {"only an up line", "[player1]\nup = W\n"},
        {"PlayStation lines outside a player", "cross = W\n[player6]\ntriangle = W\n[controls]\nsquare = W\n"},
        {"an empty file", ""},
    };
    for (const auto& c : replaced) {
        SCOPED_TRACE(c.what);
        write("keybinds.ini", c.text);
        psx_keybinds_load("keybinds.ini");
        EXPECT_EQ(read("keybinds.ini"), fixture("psx-keybinds-default.ini"));
        expect_defaults("keybinds.ini");
    }

    // One line for a PlayStation-only button is enough to keep the file.
    write("keybinds.ini", "[player1]\nup = W\ntriangle = W\n");
    psx_keybinds_load("keybinds.ini");
    // Buttons the file does not list are answered with their defaults, but the file itself is not
    // completed. Cross gives X, and player 2, who has no section, gives A for triangle.
    EXPECT_EQ(read("keybinds.ini"), "[player1]\nup = W\ntriangle = W\n");
    EXPECT_EQ(psx_keybinds_get_primary("keybinds.ini", 0, kTriangle), SDL_SCANCODE_W);
    EXPECT_EQ(psx_keybinds_get_primary("keybinds.ini", 0, kUp), SDL_SCANCODE_W);
    EXPECT_EQ(psx_keybinds_get_primary("keybinds.ini", 0, kCross), SDL_SCANCODE_X);
    EXPECT_EQ(psx_keybinds_get_primary("keybinds.ini", 1, kTriangle), SDL_SCANCODE_A);
}

TEST_F(PsxKeybindsFile, SlotsAndReset) {
    psx_keybinds_load("keybinds.ini");
    // A key set into one slot leaves the other slot of the button when that held it.
    psx_keybinds_set_slot("keybinds.ini", 1, kCross, 1, SDL_SCANCODE_X);
    // Cross starts with X as its primary key, so storing X in slot 1 has to empty slot 0. A file
    // may still give a button the same key twice, as F1, F1 does in ReadingRules.
    EXPECT_EQ(psx_keybinds_get_slot("keybinds.ini", 1, kCross, 0), 0);
    EXPECT_EQ(psx_keybinds_get_slot("keybinds.ini", 1, kCross, 1), SDL_SCANCODE_X);
    EXPECT_NE(read("keybinds.ini").find("[player2]\n"), std::string::npos);
    // None holds the place before the comma; written as a plain X, the key would come back as the
    // primary one.
    EXPECT_NE(read("keybinds.ini").find("cross     = None, X\n"), std::string::npos);
    psx_keybinds_set_primary("keybinds.ini", 1, kCross, SDL_SCANCODE_X);
    EXPECT_EQ(psx_keybinds_get_slot("keybinds.ini", 1, kCross, 1), 0);
    // Code 0 unbinds one slot only; a slot other than 1 is the primary.
    psx_keybinds_set_slot("keybinds.ini", 1, kCircle, 1, SDL_SCANCODE_K);
    // Slot 7 is treated as slot 0, so this clears the default S and leaves K. The read through
    // slot 2 must give the same 0, not K.
    psx_keybinds_set_slot("keybinds.ini", 1, kCircle, 7, 0);
    EXPECT_EQ(psx_keybinds_get_slot("keybinds.ini", 1, kCircle, 0), 0);
    EXPECT_EQ(psx_keybinds_get_slot("keybinds.ini", 1, kCircle, 1), SDL_SCANCODE_K);
    EXPECT_EQ(psx_keybinds_get_slot("keybinds.ini", 1, kCircle, 2), 0);
    // Codes without a name would be written as None and lost: refused, the old key stays.
    // Mouse codes are written by their names.
    testing::internal::CaptureStderr();
    // 300 has no name and -3 is no key code, while 517 is Mouse5 and is accepted.
    psx_keybinds_set_slot("keybinds.ini", 4, kL3, 0, 300);
    psx_keybinds_set_slot("keybinds.ini", 4, kR3, 0, 517);
    psx_keybinds_set_slot("keybinds.ini", 4, kR3, 1, -3);
    const std::string refused = testing::internal::GetCapturedStderr();
    EXPECT_NE(refused.find("[psx_keybinds] \"key code 300\" cannot be the primary key of l3"), std::string::npos)
        << refused;
    std::string text = read("keybinds.ini");
    // The line feed straight after Mouse5 shows that the refused -3 left no secondary key behind.
    EXPECT_NE(text.find("l3        = T\nr3        = Mouse5\n"), std::string::npos) << text;

    // Out of range: nothing happens, nothing is written.
    const std::string before = read("keybinds.ini");
    // The pairs lie just outside the valid ranges, players 0 to 4 and buttons 0 to 23. The first
    // element names std::pair and so gives the list its type.
    for (auto [player, button] : {std::pair{5, 0}, {-1, 0}, {0, 24}, {0, -1}}) {
        psx_keybinds_set_slot("keybinds.ini", player, button, 0, SDL_SCANCODE_M);
        // A valid set creates a missing file, as elsewhere.ini shows above. That other.ini stays
        // absent means the range check comes before any write.
        psx_keybinds_set_slot("other.ini", player, button, 0, SDL_SCANCODE_M);
        EXPECT_EQ(psx_keybinds_get_slot("keybinds.ini", player, button, 0), 0);
    }
    psx_keybinds_reset_player("other.ini", 5);
    EXPECT_EQ(read("keybinds.ini"), before);
    EXPECT_FALSE(std::filesystem::exists(file("other.ini")));

    // The reset gives one player the defaults and clears the secondary keys.
    psx_keybinds_reset_player("keybinds.ini", 1);
    // Circle had no primary key and K as its secondary, so both halves of the reset have something
    // to undo.
    for (int b = 0; b < 24; ++b) {
        EXPECT_EQ(psx_keybinds_get_slot("keybinds.ini", 1, b, 0), kDefaults[b]);
        EXPECT_EQ(psx_keybinds_get_slot("keybinds.ini", 1, b, 1), 0);
    }
    // Player 5's mouse button survives the reset of player 2. Once player 5 is reset as well, the
    // whole file must equal the default text, so the refused calls left nothing in it either.
    EXPECT_EQ(psx_keybinds_get_slot("keybinds.ini", 4, kR3, 0), 517);
    psx_keybinds_reset_player("keybinds.ini", 4);
    EXPECT_EQ(read("keybinds.ini"), fixture("psx-keybinds-default.ini"));
}

// SDL names the comma key "," and the keypad's "Keypad ,", and a value's first comma ends
// its primary key. As secondary keys they are written and read back; as primary keys they
// are refused with a line, and the old binding stays.
TEST_F(PsxKeybindsFile, CommaKeysReadBackOrAreRefused) {
    psx_keybinds_load("keybinds.ini");
    for (int comma : {int(SDL_SCANCODE_COMMA), int(SDL_SCANCODE_KP_COMMA)}) {
        SCOPED_TRACE(SDL_GetScancodeName(SDL_Scancode(comma)));
        EXPECT_FALSE(psx_keybinds_slot_holds(0, comma));
        EXPECT_TRUE(psx_keybinds_slot_holds(1, comma));

        psx_keybinds_set_slot("keybinds.ini", 0, kR1, 1, comma);
        // Loading after the set makes the next checks tell what the file gives back. R1 keeps its
        // default W before the first comma, and what follows that comma is the secondary key, even
        // when it is a comma itself.
        psx_keybinds_load("keybinds.ini");
        EXPECT_EQ(psx_keybinds_get_slot("keybinds.ini", 0, kR1, 0), SDL_SCANCODE_W);
        EXPECT_EQ(psx_keybinds_get_slot("keybinds.ini", 0, kR1, 1), comma);
        // Also beside no primary key.
        psx_keybinds_set_slot("keybinds.ini", 1, kL1, 0, 0);
        psx_keybinds_set_slot("keybinds.ini", 1, kL1, 1, comma);
        psx_keybinds_load("keybinds.ini");
        EXPECT_EQ(psx_keybinds_get_slot("keybinds.ini", 1, kL1, 0), 0);
        EXPECT_EQ(psx_keybinds_get_slot("keybinds.ini", 1, kL1, 1), comma);

        const std::string before = read("keybinds.ini");
        testing::internal::CaptureStderr();
        psx_keybinds_set_slot("keybinds.ini", 0, kR2, 0, comma);
        const std::string line = testing::internal::GetCapturedStderr();
        EXPECT_NE(line.find("cannot be the primary key of r2"), std::string::npos) << line;
        EXPECT_NE(line.find("the old binding stays"), std::string::npos) << line;
        EXPECT_EQ(read("keybinds.ini"), before);
        EXPECT_EQ(psx_keybinds_get_slot("keybinds.ini", 0, kR2, 0), SDL_SCANCODE_R);
    }
}

// Every key either reads back as itself after a load, in either slot, or is refused and
// changes nothing.
TEST_F(PsxKeybindsFile, EveryStoredKeyReadsBackAsItself) {
    psx_keybinds_load("keybinds.ini");
    testing::internal::CaptureStderr();
    int refused = 0;
    for (int slot : {0, 1}) {
        for (int code = 1; code <= 517; ++code) {
            // Read anew in each round, because a refused code must leave the key of the last
            // accepted one. At 300 in slot 0, for example, the code stored before it has to be
            // there still.
            const int before = psx_keybinds_get_slot("keybinds.ini", 2, kSquare, slot);
            const bool holds = psx_keybinds_slot_holds(slot, code);
            // The set is tried even when slot_holds said no, so the two functions must agree for
            // each slot and code.
            psx_keybinds_set_slot("keybinds.ini", 2, kSquare, slot, code);
            psx_keybinds_load("keybinds.ini");
            const int after = psx_keybinds_get_slot("keybinds.ini", 2, kSquare, slot);
            EXPECT_EQ(after, holds ? code : before) << "slot " << slot << ", code " << code;
            refused += !holds;
        }
    }
    testing::internal::GetCapturedStderr();
    // The keys SDL has no name for, and the two comma keys as primary keys.
    EXPECT_GT(refused, 2);
    // Refusing everything would satisfy the loop, since no key would ever change. This bound, 1034
    // attempts, and the codes named below rule that out.
    EXPECT_LT(refused, 2 * 517);
    // The casts give the list one type; SDL's enum values and a plain 513 would not deduce
    // together.
    for (int code : {int(SDL_SCANCODE_A), int(SDL_SCANCODE_SPACE), int(SDL_SCANCODE_EQUALS), 513, 517})
        EXPECT_TRUE(psx_keybinds_slot_holds(0, code) && psx_keybinds_slot_holds(1, code)) << code;
}

TEST_F(PsxKeybindsFile, UnreadableFileIsLeftAlone) {
    std::filesystem::create_directory(file("keybinds.ini"));
    psx_keybinds_load("keybinds.ini");
    expect_defaults("keybinds.ini");
    psx_keybinds_set_slot("keybinds.ini", 0, kCross, 0, SDL_SCANCODE_M);
    EXPECT_TRUE(std::filesystem::is_directory(file("keybinds.ini")));
    // The directory cannot take the text, yet the new key is in force: a binding that cannot be
    // saved still holds in memory.
    EXPECT_EQ(psx_keybinds_get_primary("keybinds.ini", 0, kCross), SDL_SCANCODE_M);

    write("big.ini", "[player1]\ntriangle = W\n");
    // The file grows by zero bytes, so the valid triangle line still stands at its front. One byte
    // over the limit, the file is rejected whole: triangle gives the default A, not W, and the
    // save does not put a shorter text in its place.
    std::filesystem::resize_file(file("big.ini"), kBindingFileMax + 1);
    psx_keybinds_load("big.ini");
    psx_keybinds_save("big.ini");
    EXPECT_EQ(psx_keybinds_get_primary("big.ini", 0, kTriangle), SDL_SCANCODE_A);
    EXPECT_EQ(std::filesystem::file_size(file("big.ini")), kBindingFileMax + 1);
}

// This lookup knows the fallback names alone: "X" gives 0 here although the file reader accepts
// it. It does not trim, so " esc" fails, and the 31-character name must not match by its
// beginning. 0 means both None and unknown.
TEST(PsxKeyFromName, FallbackTable) {
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"enter", 40}, {"Return", 40}, {"TAB", 43}, {"space", 44}, {"lshift", 225}, {"RShift", 229},
        {"lctrl", 224}, {"rctrl", 228}, {"lalt", 226}, {"ralt", 230}, {"backslash", 49}, {"escape", 41},
        {"Esc", 41}, {"backspace", 42}, {"none", 0}, {"", 0}, {"mouse1", 513}, {"MOUSE5", 517}, {"lmb", 513},
        {"mmb", 514}, {"rmb", 515}, {"mouse6", 0}, {"X", 0}, {" esc", 0}, {nullptr, 0},
        {"escapeescapeescapeescapeescapeX", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(psx_key_from_name(c.name), c.code) << (c.name ? c.name : "(null)");
}
