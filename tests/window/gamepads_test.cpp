// Gamepad slots against SDL's virtual joysticks.
#include "lumora/window/gamepads.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Exercises the gamepad slots with virtual joysticks made inside the process, so no hardware is
// needed. A test attaches pads, changes their state through the joystick handles, calls poll() to
// bring SDL and the slots up to date, and then checks the records, button masks and idle answers.
// The pads and handles vectors run in parallel: one index means the same pad in both. The slots
// live outside the fixture and outlast a single test, so TearDown closes them before it lets go of
// the handles, the devices and SDL.
class Gamepads : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before SDL_Init, which starts the joystick drivers; "0" keeps SDL's HIDAPI
        // drivers off.
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        ASSERT_TRUE(SDL_Init(SDL_INIT_GAMEPAD | SDL_INIT_SENSOR)) << SDL_GetError();
    }
    void TearDown() override {
        // Users go before what they use: the slots' gamepads, the test's own handles, the virtual
        // devices, then SDL itself.
        close_all_gamepads();
        for (SDL_Joystick* j : handles) SDL_CloseJoystick(j);
        for (SDL_JoystickID id : pads) SDL_DetachVirtualJoystick(id);
        SDL_Quit();
    }

    SDL_JoystickID attach(const char* name, bool gyro = false) {
        SDL_VirtualJoystickDesc desc;
        // Clears the description and fills in the size SDL checks, so it must run before the
        // fields are set.
        SDL_INIT_INTERFACE(&desc);
        desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
        desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
        desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
        desc.name = name;
        // Declared outside the if because desc.sensors points at it until the attach call below.
        SDL_VirtualJoystickSensorDesc sensor{SDL_SENSOR_GYRO, 100.0f};
        if (gyro) {
            desc.nsensors = 1;
            desc.sensors = &sensor;
        }
        const SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
        EXPECT_NE(id, 0u) << SDL_GetError();
        pads.push_back(id);
        // The handle stays open because the virtual-state setters need one, and
        // SDL_GetJoystickFromID finds only joysticks that are open.
        handles.push_back(SDL_OpenJoystick(id));
        return id;
    }
    SDL_Joystick* handle(SDL_JoystickID id) { return SDL_GetJoystickFromID(id); }
    // Removes the pad from both vectors at the same index, so TearDown does not close it a second
    // time. An id that is not listed changes nothing.
    void detach(SDL_JoystickID id) {
        for (size_t i = 0; i < pads.size(); ++i)
            if (pads[i] == id) {
                SDL_CloseJoystick(handles[i]);
                SDL_DetachVirtualJoystick(id);
                pads.erase(pads.begin() + long(i));
                handles.erase(handles.begin() + long(i));
                return;
            }
    }
    int poll(bool gyro = false) {
        // Buttons, axes and sensor samples set on a virtual joystick become visible with this
        // update, which is why the tests poll after each change.
        SDL_UpdateJoysticks();
        SDL_UpdateGamepads();
        return poll_gamepads(records, 8, gyro ? 1 : 0);
    }

    std::vector<SDL_JoystickID> pads;
    std::vector<SDL_Joystick*> handles;
    ConnectedGamepad records[8];
};

}  // namespace

TEST_F(Gamepads, ListsOpensAndReportsButtons) {
    const SDL_JoystickID a = attach("Pad A");
    const SDL_JoystickID b = attach("Pad B");
    testing::internal::CaptureStderr();
    ASSERT_EQ(poll(), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(records[0].id, int(a));
    EXPECT_STREQ(records[0].name, "Pad A");
    EXPECT_STREQ(records[1].name, "Pad B");
    // An SDL GUID has 16 bytes, written as two hex digits each.
    EXPECT_EQ(std::strlen(records[0].guid), 32u);
    EXPECT_NE(err.find("[launcher] gamepad opened: id=" + std::to_string(a) + " name=\"Pad A\" guid=" + records[0].guid +
                       " mapping=\""),
              std::string::npos)
        << err;
    // Polling again opens nothing new.
    testing::internal::CaptureStderr();
    EXPECT_EQ(poll(), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    EXPECT_EQ(gamepad_button_mask(a), 0u);
    EXPECT_EQ(gamepad_is_idle(a), 1);
    SDL_SetJoystickVirtualButton(handle(a), SDL_GAMEPAD_BUTTON_SOUTH, true);
    SDL_SetJoystickVirtualButton(handle(a), SDL_GAMEPAD_BUTTON_BACK, true);
    poll();
    // The bit number is SDL's button number: SOUTH is 0 and BACK is 4, so the mask is 1 + 16 = 17.
    EXPECT_EQ(gamepad_button_mask(a), (1u << SDL_GAMEPAD_BUTTON_SOUTH) | (1u << SDL_GAMEPAD_BUTTON_BACK));
    EXPECT_EQ(gamepad_is_idle(a), 0);
    EXPECT_EQ(gamepad_button_mask(b), 0u);
    // Both buttons are let go, so in the loop below the axis alone decides whether the pad is
    // idle.
    SDL_SetJoystickVirtualButton(handle(a), SDL_GAMEPAD_BUTTON_SOUTH, false);
    SDL_SetJoystickVirtualButton(handle(a), SDL_GAMEPAD_BUTTON_BACK, false);

    // An axis resting at 7,999 is idle; at 8,000 it is not.
    for (const auto& [value, idle] : {std::pair{7999, 1}, {8000, 0}, {-7999, 1}, {-8000, 0}}) {
        SDL_SetJoystickVirtualAxis(handle(a), SDL_GAMEPAD_AXIS_LEFTX, Sint16(value));
        poll();
        EXPECT_EQ(gamepad_is_idle(a), idle) << value;
    }
    // An id that belongs to no pad counts as idle with no button down.
    EXPECT_EQ(gamepad_is_idle(0x7FFFFFF0), 1);
    EXPECT_EQ(gamepad_button_mask(0x7FFFFFF0), 0u);
    // Without an array, or with room for no record, nothing is listed, even though two pads are
    // attached.
    EXPECT_EQ(poll_gamepads(nullptr, 8, 0), 0);
    EXPECT_EQ(poll_gamepads(records, 0, 0), 0);
}

TEST_F(Gamepads, EightSlotsAndTheNinthPad) {
    std::vector<SDL_JoystickID> ids;
    for (int i = 0; i < 9; ++i) ids.push_back(attach(("Pad " + std::to_string(i)).c_str()));
    testing::internal::CaptureStderr();
    // Nine pads are attached, but the count stops at the eight records.
    ASSERT_EQ(poll(), 8);
    testing::internal::GetCapturedStderr();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(records[i].id, int(ids[size_t(i)]));
    SDL_SetJoystickVirtualButton(handle(ids[8]), SDL_GAMEPAD_BUTTON_SOUTH, true);
    poll();
    EXPECT_EQ(gamepad_button_mask(ids[8]), 0u);   // no slot: mask 0, always idle
    EXPECT_EQ(gamepad_is_idle(ids[8]), 1);
    // With the ninth gone, the remaining eight pads are exactly those that hold the slots.
    detach(ids[8]);

    // Swap one pad for another between two polls with all slots in use: the new pad is
    // listed without a slot for one poll and opened on the next.
    detach(ids[3]);
    const SDL_JoystickID fresh = attach("Fresh");
    SDL_SetJoystickVirtualButton(handle(fresh), SDL_GAMEPAD_BUTTON_EAST, true);
    testing::internal::CaptureStderr();
    ASSERT_EQ(poll(), 8);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("Fresh"), std::string::npos);
    // Seven of the first pads are left, so the newcomer comes eighth, at index 7.
    EXPECT_EQ(records[7].id, int(fresh));
    // EAST is already held down, yet the mask stays 0 until the pad has a slot.
    EXPECT_EQ(gamepad_button_mask(fresh), 0u);
    testing::internal::CaptureStderr();
    poll();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("name=\"Fresh\""), std::string::npos);
    // A button pressed before the pad was opened is reported once it is open.
    EXPECT_EQ(gamepad_button_mask(fresh), 1u << SDL_GAMEPAD_BUTTON_EAST);
}

TEST_F(Gamepads, UnpluggedPadsFreeTheirSlots) {
    const SDL_JoystickID a = attach("Pad A");
    testing::internal::CaptureStderr();
    poll();
    SDL_SetJoystickVirtualButton(handle(a), SDL_GAMEPAD_BUTTON_NORTH, true);
    poll();
    testing::internal::GetCapturedStderr();
    EXPECT_NE(gamepad_button_mask(a), 0u);
    // Unplugged with NORTH still down: the poll after it must not leave a button stuck or keep the
    // pad from being idle.
    detach(a);
    EXPECT_EQ(poll(), 0);
    EXPECT_EQ(gamepad_button_mask(a), 0u);
    EXPECT_EQ(gamepad_is_idle(a), 1);
}

TEST_F(Gamepads, GyroOnlyWhileWanted) {
    const SDL_JoystickID a = attach("Motion", true);
    const SDL_JoystickID plain = attach("Plain");
    testing::internal::CaptureStderr();
    poll(true);   // switches the sensor on
    testing::internal::GetCapturedStderr();
    SDL_Joystick* joystick = handle(a);
    const float data[3] = {0.5f, -1.0f, 2.25f};
    // Sent after the first poll because SDL drops samples for a sensor that is not switched on
    // yet.
    SDL_SendJoystickVirtualSensorData(joystick, SDL_SENSOR_GYRO, SDL_GetTicksNS(), data, 3);
    ASSERT_EQ(poll(true), 2);
    EXPECT_EQ(records[0].gyro_valid, 1);
    // The reported value is the third of the three numbers sent.
    EXPECT_FLOAT_EQ(records[0].gyro_value, 2.25f);
    EXPECT_EQ(records[1].gyro_valid, 0);   // no sensor
    // Borrowed from the slot that opened it, so it is usable only until close_all_gamepads below.
    SDL_Gamepad* gp = SDL_GetGamepadFromID(a);
    ASSERT_NE(gp, nullptr);
    EXPECT_TRUE(SDL_GamepadSensorEnabled(gp, SDL_SENSOR_GYRO));

    // The host's motion flag off: the next poll switches the sensor off.
    ASSERT_EQ(poll(false), 2);
    EXPECT_EQ(records[0].gyro_valid, 0);
    EXPECT_FALSE(SDL_GamepadSensorEnabled(gp, SDL_SENSOR_GYRO));
    (void)plain;

    close_all_gamepads();
    // The virtual pad is still attached and the fixture opened it only as a joystick, so null here
    // shows that the slot's gamepad was closed.
    EXPECT_EQ(SDL_GetGamepadFromID(a), nullptr);
}
