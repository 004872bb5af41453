/*
 * Keeps a fixed set of SDL gamepads open and reports on them. Each poll_gamepads call fills the
 * caller's records from SDL's current list, opens a slot for pads that have none, updates their
 * gyro and finally closes slots whose pad is no longer among the records. The idle and button
 * queries look up the same slots by id, so they see only pads that a poll has opened.
 */
#include "lumora/window/gamepads.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstring>

ConnectedGamepad connected_gamepads[8];
int connected_gamepad_count = 0;

namespace {

struct GamepadSlot {
    SDL_JoystickID id;
    SDL_Gamepad* gamepad;   // null when the slot is free
    int gyro_enabled;       // switched on by the launcher
};

GamepadSlot slots[kGamepadSlots];

constexpr int kButtonCount = 26;
constexpr int kAxisCount = 6;

// The handle is tested as well as the id, because a free slot's id means nothing.
GamepadSlot* slot_for(SDL_JoystickID id) {
    for (GamepadSlot& s : slots)
        if (s.gamepad && s.id == id) return &s;
    return nullptr;
}

// The gyro is switched off while the handle is still valid. The reset at the end clears the
// pointer, which marks the slot free.
void close_slot(GamepadSlot& s) {
    if (s.gyro_enabled) SDL_SetGamepadSensorEnabled(s.gamepad, SDL_SENSOR_GYRO, false);
    SDL_CloseGamepad(s.gamepad);
    s = GamepadSlot{};
}

GamepadSlot* open_slot(const ConnectedGamepad& record) {
    for (GamepadSlot& s : slots) {
        if (s.gamepad) continue;
        s.id = SDL_JoystickID(record.id);
        s.gamepad = SDL_OpenGamepad(s.id);
        if (!s.gamepad) {
            s = GamepadSlot{};   // tried again on the next poll
            return nullptr;
        }
        // SDL allocates the mapping string, so it is freed after logging; SDL_free accepts null.
        char* mapping = SDL_GetGamepadMapping(s.gamepad);
        std::fprintf(stderr, "[launcher] gamepad opened: id=%u name=\"%s\" guid=%s mapping=\"%s\"\n",
                     unsigned(record.id), record.name[0] ? record.name : "Gamepad",
                     record.guid[0] ? record.guid : "unknown", mapping ? mapping : "");
        SDL_free(mapping);
        return &s;
    }
    return nullptr;   // all slots in use: listed, not opened
}

// gyro_enabled records that the launcher itself turned the sensor on, so only then does it turn it
// off. When no reading arrives, the record keeps the zeros from the poll's memset, and gyro_valid
// stays 0.
void update_gyro(GamepadSlot& s, ConnectedGamepad& record, int gyro_wanted) {
    if (gyro_wanted) {
        if (!s.gyro_enabled && SDL_GamepadHasSensor(s.gamepad, SDL_SENSOR_GYRO) &&
            SDL_SetGamepadSensorEnabled(s.gamepad, SDL_SENSOR_GYRO, true))
            s.gyro_enabled = 1;
        float data[3] = {0, 0, 0};
        if (s.gyro_enabled && SDL_GetGamepadSensorData(s.gamepad, SDL_SENSOR_GYRO, data, 3)) {
            record.gyro_valid = 1;
            record.gyro_value = data[2];
        }
    } else if (s.gyro_enabled) {
        SDL_SetGamepadSensorEnabled(s.gamepad, SDL_SENSOR_GYRO, false);
        s.gyro_enabled = 0;
    }
}

}  // namespace

int poll_gamepads(ConnectedGamepad* out, int max, int gyro_wanted) {
    if (!out || max < 1) return 0;
    // The smaller limit applies: only the first n records are cleared, and no more than n are
    // filled.
    const int n = max < kGamepadSlots ? max : kGamepadSlots;
    std::memset(out, 0, sizeof(ConnectedGamepad) * size_t(n));
    int listed = 0;
    SDL_JoystickID* ids = SDL_GetGamepads(&listed);
    int count = 0;
    // If SDL returns no list, nothing is recorded and the loop below closes every open slot.
    for (int i = 0; ids && i < listed && count < n; ++i) {
        ConnectedGamepad& record = out[count++];
        record.id = int(ids[i]);
        const char* name = SDL_GetGamepadNameForID(ids[i]);
        std::snprintf(record.name, sizeof record.name, "%s", (name && name[0]) ? name : "Gamepad");
        SDL_GUIDToString(SDL_GetGamepadGUIDForID(ids[i]), record.guid, int(sizeof record.guid));
        GamepadSlot* slot = slot_for(ids[i]);
        if (!slot) slot = open_slot(record);
        if (slot) update_gyro(*slot, record, gyro_wanted);
    }
    // Pads that left SDL's list (or were not listed) give their slots back.
    for (GamepadSlot& s : slots) {
        if (!s.gamepad) continue;
        bool listed_now = false;
        // Slots are compared with the records just written. Since closing comes after opening, a
        // new pad that finds all slots taken has to wait for the next poll, even if another pad
        // has just left.
        for (int i = 0; i < count; ++i) listed_now |= SDL_JoystickID(out[i].id) == s.id;
        if (!listed_now) close_slot(s);
    }
    SDL_free(ids);
    return count;
}

int gamepad_is_idle(SDL_JoystickID id) {
    GamepadSlot* s = slot_for(id);
    // A pad without a slot counts as idle.
    if (!s) return 1;
    for (int b = 0; b < kButtonCount; ++b)
        if (SDL_GetGamepadButton(s->gamepad, SDL_GamepadButton(b))) return 0;
    for (int a = 0; a < kAxisCount; ++a) {
        const int v = SDL_GetGamepadAxis(s->gamepad, SDL_GamepadAxis(a));
        // The band absorbs stick drift: 7999 still counts as idle, 8000 does not.
        if (v < -7999 || v > 7999) return 0;
    }
    return 1;
}

uint32_t gamepad_button_mask(SDL_JoystickID id) {
    GamepadSlot* s = slot_for(id);
    if (!s) return 0;
    uint32_t mask = 0;
    for (int b = 0; b < kButtonCount; ++b)
        if (SDL_GetGamepadButton(s->gamepad, SDL_GamepadButton(b))) mask |= 1u << b;
    return mask;
}

void close_all_gamepads() {
    for (GamepadSlot& s : slots)
        if (s.gamepad) close_slot(s);
}
