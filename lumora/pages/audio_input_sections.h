// The Settings view's small blocks: AUDIO (with LOCALIZATION), INPUT, HOTKEYS and SOLAR
// SENSOR. Which hotkeys show and in how many columns are plain functions.
#pragma once
#include <cstdint>

struct LauncherModel;
struct LauncherTheme;

// The solar section's two open edits; they stay open across frames until Save, Enter or
// Cancel.
struct SolarEditState {
    char postal_code[16];
    bool editing_postal_code;
    char country[8];
    bool editing_country;
};
extern SolarEditState solar_edit_state;

void draw_audio_controls(LauncherModel* model, const LauncherTheme& theme);

// ---- Rules

// Bit i: hotkey action i shows (the profile's mask, 0x7ff without one; the solar actions
// 11-13 for a solar game; 16 when the host offers "Open launcher").
uint32_t shown_hotkey_mask(const LauncherModel* model);
// One column per 280 px, 1-3.
int hotkey_columns(float available_width);
