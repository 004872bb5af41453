// Ready-made dialogs for the game file and the BIOS image: title, filter and start path
// from the model, and a callback that hands the chosen path to the model's selection.
#pragma once
#include "lumora/window/file_dialogs.h"

struct LauncherModel;

// A fresh game-file Open request without a callback. title must not be null ("" is the
// default); the model, the pattern list (null entries skipped) and the description may be.
void make_game_file_request(LauncherPickerRequest& out, LauncherModel* model, const char* title,
                            const char* const* patterns, int count, const char* description, bool embed);
void request_rom_picker(LauncherModel* model, const char* title, const char* const* patterns, int count,
                        const char* description, bool embed);
// The game-file filter: the host's ROM patterns, else the console profile's, else none.
struct GameFileFilter {
    const char* const* patterns = nullptr;
    int count = 0;
    const char* description = nullptr;
};
GameFileFilter game_file_filter(const LauncherModel* model);
// Title "Select <media noun>"; the host's ROM filter, else the console profile's.
void request_rom_picker_for_profile(LauncherModel* model);
// The model and the title may be null.
void request_bios_picker(LauncherModel* model, const char* title, bool embed);
