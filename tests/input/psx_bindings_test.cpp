// The PlayStation bindings behind the model: the start-up load with its two files and the
// pad names, labels, captured keys and pad inputs, the player reset, the pad records, and
// the pad assignment each frame and at the window's end, with fake lists of connected pads.
#include "lumora/input/psx_bindings.h"

#include "input_test_support.h"
#include "lumora/input/binding_bridge.h"
#include "lumora/input/binding_labels.h"
#include "lumora/input/capture_targets.h"
#include "lumora/input/pad_binds_store.h"
#include "lumora/input/psx_keybinds.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_scancode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

using input_test::blank_model;
using input_test::fixture;
using input_test::InWorkingFolder;
using input_test::on_pad;
using input_test::pad;

namespace {

constexpr const char* kGuidA = "030000005e0400008e02000014010000";
constexpr const char* kGuidB = "050000004c050000cc09000000810000";
constexpr const char* kGuidR = "03000000de280000ff11000001000000";
constexpr int kCross = 6;
constexpr int kCircle = 5;

class PsxBindings : public InWorkingFolder {
protected:
    // The PlayStation profile with the host naming no files: keybinds.ini and input.ini of
    // the working folder. Players 1-4 play (the multitap is on).
    std::unique_ptr<LauncherModel> start() {
        auto m = blank_model("psx");
        m->players = 4;
        m->settings.multitap = 1;
        return m;
    }

    void load(LauncherModel* m, const char* keybinds = nullptr) { load_key_bindings(m, nullptr, keybinds); }

    ino_t inode(const std::string& name) const {
        struct stat st {};
        return ::stat(file(name).c_str(), &st) == 0 ? st.st_ino : 0;
    }

    static std::string guid_of(const LauncherModel* m, int player) { return m->settings.player_gamepad_id[player - 1]; }
};

}  // namespace

TEST_F(PsxBindings, StartUpLoadsBothFilesBesideTheKeybindsPath) {
    std::filesystem::create_directories(file("runtime/psx"));
    write("runtime/psx/input.ini", "[gamepads]\n" + std::string(kGuidA) + " = Stored Pad\n[mapping." + kGuidA +
                                       "]\ncircle = rightshoulder\nls_up = lefty-\n");
    auto m = start();
    on_pad(m.get(), 1, kGuidA);
    on_pad(m.get(), 2, kGuidB, "Gamepad");
    on_pad(m.get(), 3, kGuidA, "Kept");
    testing::internal::CaptureStdout();
    load(m.get(), "runtime/psx/keybinds.ini");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    EXPECT_EQ(read("runtime/psx/keybinds.ini"), fixture("psx-keybinds-default.ini"));
    EXPECT_FALSE(std::filesystem::exists(file("keybinds.ini")));
    EXPECT_STREQ(m->pad_name[0], "Stored Pad");
    EXPECT_STREQ(m->pad_name[1], "Controller \u202600810000");
    EXPECT_STREQ(m->pad_name[2], "Kept");

    // Labels of players 1-8: both key slots from the keybinds file, pads from the store.
    EXPECT_STREQ(m->key_label[0][kCross], "X");
    EXPECT_STREQ(m->alt_key_label[0][kCross], "(unbound)");
    EXPECT_STREQ(m->key_label[3][23], "(unbound)");
    EXPECT_STREQ(m->key_label[4][0], "Up");
    EXPECT_STREQ(m->key_label[5][0], "(unbound)");  // the file holds five players
    EXPECT_STREQ(m->pad_label[0][kCircle], "rightshoulder");
    EXPECT_STREQ(m->pad_label[1][kCircle], "b");
    EXPECT_STREQ(m->pad_label[7][kCross], "a");
    EXPECT_STREQ(m->hotkey_label[0], "Alt+Return");

    // The store is read again at the next start, edited by the runtime in between.
    write("runtime/psx/input.ini", "[gamepads]\n" + std::string(kGuidA) + " = Renamed by the runtime\n"
                                   "[mapping]\nls_up = lefty-\ncross = x\n");
    auto again = start();
    on_pad(again.get(), 1, kGuidA);
    on_pad(again.get(), 2, kGuidB);
    load(again.get(), "runtime/psx/keybinds.ini");
    EXPECT_STREQ(again->pad_name[0], "Renamed by the runtime");
    EXPECT_STREQ(again->pad_label[1][kCross], "x");
}

TEST_F(PsxBindings, GenericKeybindsFileOfTheSameNameIsReplaced) {
    write("keybinds.ini", fixture("keybinds-default.ini"));
    auto m = start();
    load(m.get());
    EXPECT_EQ(read("keybinds.ini"), fixture("psx-keybinds-default.ini"));
    EXPECT_EQ(read("input.ini"), fixture("pad-binds-psx-new.ini"));
    EXPECT_STREQ(m->key_label[0][4], "A");  // triangle
}

TEST_F(PsxBindings, CapturedKeysAndPadInputs) {
    auto m = start();
    load(m.get());
    // A key already in the other slot moves; both labels of the player are rebuilt.
    set_key_binding_slot(m.get(), 1, kCross, 1, SDL_SCANCODE_X);
    EXPECT_EQ(psx_keybinds_get_slot("keybinds.ini", 0, kCross, 0), 0);
    EXPECT_STREQ(m->key_label[0][kCross], "(unbound)");
    EXPECT_STREQ(m->alt_key_label[0][kCross], "X");
    set_key_binding_slot(m.get(), 1, kCircle, 1, 515);
    EXPECT_STREQ(m->alt_key_label[0][kCircle], "Mouse3");
    EXPECT_NE(read("keybinds.ini").find("circle    = S, Mouse3\ncross     = None, X\n"), std::string::npos);
    set_key_binding(m.get(), 2, 0, SDL_SCANCODE_K);
    EXPECT_EQ(psx_keybinds_get_slot("keybinds.ini", 1, 0, 0), SDL_SCANCODE_K);
    EXPECT_STREQ(m->key_label[1][0], "K");
    // A captured comma as a primary key cannot be written: the old key and label stay.
    testing::internal::CaptureStderr();
    set_key_binding_slot(m.get(), 1, kCircle, 0, SDL_SCANCODE_COMMA);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be the primary key of circle"), std::string::npos);
    EXPECT_STREQ(m->key_label[0][kCircle], "S");
    set_key_binding_slot(m.get(), 1, kCircle, 1, SDL_SCANCODE_COMMA);
    EXPECT_STREQ(m->alt_key_label[0][kCircle], ",");
    set_key_binding_slot(m.get(), 1, kCircle, 1, 515);

    const std::string keys = read("keybinds.ini");
    set_key_binding(m.get(), 1, 24, SDL_SCANCODE_K);
    set_key_binding_slot(m.get(), 1, -1, 0, SDL_SCANCODE_K);
    set_key_binding_slot(m.get(), 9, 0, 0, SDL_SCANCODE_K);
    EXPECT_EQ(read("keybinds.ini"), keys);

    // Pad inputs need the player's pad.
    const std::string store = read("input.ini");
    capture_pad_binding(m.get(), 1, kCross, 1, SDL_GAMEPAD_BUTTON_NORTH, 0);
    EXPECT_EQ(read("input.ini"), store);
    on_pad(m.get(), 1, kGuidA, "Pad One");
    capture_pad_binding(m.get(), 1, kCross, 1, SDL_GAMEPAD_BUTTON_NORTH, 0);
    capture_pad_binding(m.get(), 1, 16, 2, SDL_GAMEPAD_AXIS_LEFTY, -1);
    capture_pad_binding(m.get(), 1, 24, 1, SDL_GAMEPAD_BUTTON_NORTH, 0);
    EXPECT_STREQ(m->pad_label[0][kCross], "y");
    EXPECT_STREQ(m->pad_label[0][16], "lefty-");
    const std::string text = read("input.ini");
    EXPECT_NE(text.find("[gamepads]\n" + std::string(kGuidA) + " = Pad One\n"), std::string::npos);
    EXPECT_NE(text.find("cross     = y\n"), std::string::npos);
    // A clear unbinds the pad's own source; the shared one shows again.
    capture_pad_binding(m.get(), 1, kCross, 0, 0, 0);
    EXPECT_STREQ(m->pad_label[0][kCross], "a");
}

TEST_F(PsxBindings, ResetOfOnePlayer) {
    auto m = start();
    load(m.get());
    on_pad(m.get(), 1, kGuidA, "Pad");
    capture_pad_binding(m.get(), 1, kCross, 1, SDL_GAMEPAD_BUTTON_NORTH, 0);
    set_key_binding(m.get(), 1, kCross, SDL_SCANCODE_M);
    set_key_binding(m.get(), 2, kCross, SDL_SCANCODE_N);
    set_key_binding_slot(m.get(), 2, kCircle, 1, SDL_SCANCODE_J);

    // With a pad GUID the pad's mapping is reset, whatever the source; the keys stay.
    m->settings.player_input_source[0] = 1;
    reset_player_bindings(m.get(), 1);
    EXPECT_STREQ(m->pad_label[0][kCross], "a");
    EXPECT_STREQ(m->key_label[0][kCross], "M");
    // Without one the player's keys get the defaults and the secondary keys go.
    reset_player_bindings(m.get(), 2);
    EXPECT_STREQ(m->key_label[1][kCross], "X");
    EXPECT_STREQ(m->alt_key_label[1][kCircle], "(unbound)");
    EXPECT_EQ(psx_keybinds_get_slot("keybinds.ini", 0, kCross, 0), SDL_SCANCODE_M);
    EXPECT_NE(read("keybinds.ini").find("[player2]\nup        = Up\n"), std::string::npos);
}

TEST_F(PsxBindings, PadRecords) {
    write("input.ini", "[gamepads]\n" + std::string(kGuidA) + " = Stored\n[mapping." + kGuidA +
                           "]\ndeadzone = 35\nls_up = lefty-\n");
    auto m = start();
    load(m.get());
    on_pad(m.get(), 2, kGuidA, "Gamepad");
    m->settings.player_deadzone[1] = 5;
    psx_load_pad_info(m.get(), 1);  // 0-based
    EXPECT_STREQ(m->pad_name[1], "Stored");
    EXPECT_EQ(m->settings.player_deadzone[1], 35);
    psx_load_pad_info(m.get(), 40);  // clamped to player 8, who has no pad
    EXPECT_EQ(m->settings.player_deadzone[7], 0);

    // Saving writes the model's name and deadzone (clamped), keeping the custom flag.
    m->settings.player_deadzone[1] = 140;
    snprintf(m->pad_name[1], 64, "Edited");
    psx_save_pad_info(m.get(), 2);
    EXPECT_EQ(psx_pad_binds_deadzone("input.ini", kGuidA), 100);
    EXPECT_EQ(psx_pad_has_custom_name(kGuidA), 0);
    EXPECT_NE(read("input.ini").find(std::string(kGuidA) + " = Edited\n"), std::string::npos);
    on_pad(m.get(), 3, kGuidB, "");
    psx_save_pad_info(m.get(), 3);
    EXPECT_STREQ(m->pad_name[2], "Controller \u202600810000");
    EXPECT_EQ(psx_remembered_pad_count(), 2);

    // A rename marks the name as the user's; control characters never reach the file.
    psx_rename_pad(m.get(), 2, "My\tPad\n");
    EXPECT_STREQ(m->pad_name[1], "MyPad");
    EXPECT_EQ(psx_pad_has_custom_name(kGuidA), 1);
    psx_rename_pad(m.get(), 2, "");
    psx_rename_pad(m.get(), 2, nullptr);
    psx_rename_pad(m.get(), 4, "No pad");
    EXPECT_STREQ(m->pad_name[1], "MyPad");
    char guid[40], name[64];
    ASSERT_EQ(psx_remembered_pad_at(0, guid, sizeof guid, name, sizeof name), 1);
    EXPECT_STREQ(guid, kGuidA);
    EXPECT_STREQ(name, "MyPad");
    EXPECT_EQ(psx_remembered_pad_at(2, guid, sizeof guid, name, sizeof name), 0);
    EXPECT_EQ(psx_pad_has_custom_name(nullptr), 0);
    EXPECT_EQ(psx_pad_has_custom_name(""), 0);

    // The keybinds file is written again on request.
    std::filesystem::remove(file("keybinds.ini"));
    psx_save_keybinds(m.get(), 1);
    EXPECT_EQ(read("keybinds.ini"), fixture("psx-keybinds-default.ini"));
}

TEST_F(PsxBindings, ForgettingAPadMovesItsPlayersToTheKeyboard) {
    auto m = start();
    load(m.get());
    on_pad(m.get(), 1, kGuidA, "Shared");
    on_pad(m.get(), 2, kGuidB, "Other");
    on_pad(m.get(), 3, kGuidA, "Shared");
    on_pad(m.get(), 4, "", "");
    capture_pad_binding(m.get(), 1, kCross, 1, SDL_GAMEPAD_BUTTON_NORTH, 0);
    capture_pad_binding(m.get(), 2, kCross, 1, SDL_GAMEPAD_BUTTON_WEST, 0);
    EXPECT_EQ(psx_remembered_pad_count(), 2);

    psx_forget_pad(m.get(), 1);
    for (int player : {1, 3}) {
        SCOPED_TRACE(player);
        EXPECT_EQ(m->settings.player_input_source[player - 1], 1);
        EXPECT_EQ(guid_of(m.get(), player), "");
        EXPECT_STREQ(m->pad_name[player - 1], "");
        EXPECT_STREQ(m->pad_label[player - 1][kCross], "a");
    }
    EXPECT_EQ(m->settings.player_input_source[1], 2);
    EXPECT_EQ(guid_of(m.get(), 2), kGuidB);
    EXPECT_STREQ(m->pad_label[1][kCross], "x");
    EXPECT_EQ(m->settings.player_input_source[3], 2);
    EXPECT_EQ(psx_remembered_pad_count(), 1);
    EXPECT_EQ(read("input.ini").find(kGuidA), std::string::npos);

    // A player without a pad forgets nothing.
    psx_forget_pad(m.get(), 4);
    psx_forget_pad(m.get(), 9);
    EXPECT_EQ(psx_remembered_pad_count(), 1);
}

TEST_F(PsxBindings, EachFrameGamepadPlayersTakeFreePads) {
    auto m = start();
    load(m.get());
    on_pad(m.get(), 1);
    on_pad(m.get(), 2);
    m->settings.player_input_source[2] = 1;  // player 3 on the keyboard
    on_pad(m.get(), 5);                      // not an active player
    std::vector<ConnectedGamepad> pads = {pad(7, "Pad A", kGuidA), pad(9, "Pad B", kGuidB)};
    psx_assign_connected_pads(m.get(), pads.data(), int(pads.size()));
    EXPECT_EQ(guid_of(m.get(), 1), kGuidA);
    EXPECT_EQ(m->pad_id[0], 7);
    EXPECT_STREQ(m->pad_name[0], "Pad A");
    EXPECT_EQ(guid_of(m.get(), 2), kGuidB);
    EXPECT_EQ(m->pad_id[1], 9);
    EXPECT_EQ(guid_of(m.get(), 3), "");
    EXPECT_EQ(guid_of(m.get(), 5), "");

    // With one pad connected both players get it.
    auto one = start();
    load(one.get());
    on_pad(one.get(), 1);
    on_pad(one.get(), 2);
    std::vector<ConnectedGamepad> only = {pad(7, "Pad A", kGuidA)};
    psx_assign_connected_pads(one.get(), only.data(), 1);
    EXPECT_EQ(guid_of(one.get(), 1), kGuidA);
    EXPECT_EQ(guid_of(one.get(), 2), kGuidA);
    EXPECT_EQ(one->pad_id[1], 7);

    // A pad without a GUID is passed over while another is free.
    auto skip = start();
    load(skip.get());
    on_pad(skip.get(), 1);
    std::vector<ConnectedGamepad> mixed = {pad(3, "Odd", ""), pad(4, "Pad B", kGuidB)};
    psx_assign_connected_pads(skip.get(), mixed.data(), 2);
    EXPECT_EQ(guid_of(skip.get(), 1), kGuidB);

    // Other consoles are left alone.
    auto ds = blank_model("nds");
    on_pad(ds.get(), 1);
    psx_assign_connected_pads(ds.get(), pads.data(), 2);
    psx_remember_player_pads(ds.get(), pads.data(), 2);
    EXPECT_EQ(guid_of(ds.get(), 1), "");
    psx_assign_connected_pads(nullptr, pads.data(), 2);
}

TEST_F(PsxBindings, WithNoPadConnectedARememberedPadIsTaken) {
    write("input.ini", "[gamepads]\n" + std::string(kGuidR) + " = Gamepad\n" + kGuidB + " = Second\n"
                       "[mapping]\nls_up = lefty-\n");
    auto m = start();
    load(m.get());
    on_pad(m.get(), 1);
    on_pad(m.get(), 2);
    on_pad(m.get(), 3);
    psx_assign_connected_pads(m.get(), nullptr, 0);
    EXPECT_EQ(guid_of(m.get(), 1), kGuidR);
    EXPECT_EQ(m->pad_id[0], 0);
    EXPECT_STREQ(m->pad_name[0], "Controller \u202601000000");
    EXPECT_EQ(guid_of(m.get(), 2), kGuidB);
    EXPECT_STREQ(m->pad_name[1], "Second");
    EXPECT_EQ(guid_of(m.get(), 3), "");  // every remembered pad is held

    // The pad shows up: its slot and device name, noted in the store once.
    std::vector<ConnectedGamepad> pads = {pad(12, "Arcade Stick", kGuidR)};
    psx_assign_connected_pads(m.get(), pads.data(), 1);
    EXPECT_EQ(m->pad_id[0], 12);
    EXPECT_STREQ(m->pad_name[0], "Arcade Stick");
    EXPECT_NE(read("input.ini").find(std::string(kGuidR) + " = Arcade Stick\n"), std::string::npos);
    // Every write replaces the file, so an unchanged inode means no write.
    const ino_t written = inode("input.ini");
    psx_assign_connected_pads(m.get(), pads.data(), 1);
    EXPECT_EQ(inode("input.ini"), written);
    // Player 2's pad is gone: slot 0, the store's name.
    EXPECT_EQ(m->pad_id[1], 0);
    EXPECT_STREQ(m->pad_name[1], "Second");

    // A custom name wins over the device's; "Gamepad" never replaces a name.
    psx_rename_pad(m.get(), 1, "Left Hand");
    psx_assign_connected_pads(m.get(), pads.data(), 1);
    EXPECT_STREQ(m->pad_name[0], "Left Hand");
    std::vector<ConnectedGamepad> unnamed = {pad(13, "Gamepad", kGuidB)};
    psx_assign_connected_pads(m.get(), unnamed.data(), 1);
    EXPECT_EQ(m->pad_id[1], 13);
    EXPECT_STREQ(m->pad_name[1], "Second");
}

TEST_F(PsxBindings, WindowEndRecordsEveryGamepadPlayersPad) {
    write("input.ini", "[gamepads]\n" + std::string(kGuidR) + " = Mine\n[mapping." + kGuidR +
                           "]\nname_custom = 1\n[mapping]\nls_up = lefty-\n");
    auto m = start();
    load(m.get());
    on_pad(m.get(), 1);                    // takes the first connected pad
    on_pad(m.get(), 2);                    // the first is held by player 1: the next
    on_pad(m.get(), 3, kGuidB, "Gamepad");  // its device has no name either
    on_pad(m.get(), 4, kGuidR, "Device name");
    on_pad(m.get(), 6, kGuidA, "");        // beyond the active players, recorded too
    m->settings.player_deadzone[0] = 140;
    m->settings.player_deadzone[1] = -5;
    m->settings.player_deadzone[2] = 25;
    std::vector<ConnectedGamepad> pads = {pad(1, "Pad A", kGuidA), pad(2, "Gamepad", kGuidB)};
    psx_remember_player_pads(m.get(), pads.data(), 2);

    EXPECT_EQ(guid_of(m.get(), 1), kGuidA);
    EXPECT_EQ(guid_of(m.get(), 2), kGuidB);
    EXPECT_EQ(m->pad_id[1], 2);
    EXPECT_STREQ(m->pad_name[0], "Pad A");
    EXPECT_STREQ(m->pad_name[2], "Gamepad");  // kept: not a name worth recording
    EXPECT_STREQ(m->pad_name[3], "Device name");
    const std::string text = read("input.ini");
    EXPECT_NE(text.find("[gamepads]\n" + std::string(kGuidR) + " = Mine\n" + kGuidA + " = Pad A\n" + kGuidB +
                        " = Controller \u202600810000\n\n"),
              std::string::npos);
    EXPECT_NE(text.find("[mapping." + std::string(kGuidR) + "]\ndeadzone  = 0\nname_custom = 1\n"), std::string::npos);
    // Player 6 wrote the same pad as player 1, with player 6's deadzone, last.
    EXPECT_NE(text.find("[mapping." + std::string(kGuidA) + "]\ndeadzone  = 0\nname_custom = 0\n"), std::string::npos);
    EXPECT_NE(text.find("[mapping." + std::string(kGuidB) + "]\ndeadzone  = 25\nname_custom = 0\n"), std::string::npos);

    // Nothing connected: players without a pad stay without one.
    auto later = start();
    load(later.get());
    on_pad(later.get(), 1);
    psx_remember_player_pads(later.get(), nullptr, 0);
    EXPECT_EQ(guid_of(later.get(), 1), "");
}
