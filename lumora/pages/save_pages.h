// What the launcher shows about a game's saved data: the dashboard's "save" section (the
// game password and the battery save, or one tile per memory card and the Quick Mods
// tile) and the save row of the game panel. Layout rules are plain functions.
#pragma once
#include <cstddef>
#include <cstdint>

struct LauncherModel;
struct LauncherTheme;

// The password row's edit: it stays open from "Edit" until "Save" succeeds or "Cancel".
struct PasswordEditState {
    bool editing;
    char buffer[128];
};
extern PasswordEditState password_edit_state;

// One memory card slot (0 or 1): picture, switch, name, blocks used, block bar, buttons.
void draw_memcard_slot(LauncherModel* model, const LauncherTheme& theme, int slot);

// ---- Rules

struct MemcardTileLayout {
    int cards;          // memory card tiles (the profile's slot count when 1 or 2, else 2)
    int tiles;          // cards, and the Quick Mods tile when offered
    int columns;
    float tile_width;
};
MemcardTileLayout memcard_tile_layout(const LauncherModel* model, float available_width, float gap);
// Blocks in use: the set bits among bits 0-14.
int memcard_blocks_used(uint16_t state);
// The slot's card name: its file name cut to 39 bytes on a character boundary, or
// "Memory Card <n>".
void memcard_display_name(const LauncherModel* model, int slot, char* out, size_t size);
