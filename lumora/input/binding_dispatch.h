// The console dispatch of the binding files: every binding operation picks the file format
// of the model's console profile (by its id) through one table of rows. A row's null
// operation means that console's files do not take that kind of binding.
#pragma once

struct LauncherModel;

struct BindingConsoleRow {
    void (*load)(LauncherModel* model);                        // start-up load of the files
    void (*refresh_labels)(LauncherModel* model, int player);  // player 1-8
    void (*set_key)(LauncherModel* model, int player, int button, int code);
    void (*set_key_slot)(LauncherModel* model, int player, int button, int slot, int code);
    void (*capture_pad)(LauncherModel* model, int player, int action, int kind, int code, int sign);
    void (*reset_player)(LauncherModel* model, int player);    // restores and refreshes labels
};

// The row of the model's profile; a null model, profile or id takes the generic row.
// Null for a console whose binding files the launcher does not handle.
const BindingConsoleRow* binding_console_row(const LauncherModel* model);

// The profile id, or "" for a model without one.
const char* binding_profile_id(const LauncherModel* model);

// The row of the consoles that use the generic keybinds.ini.
extern const BindingConsoleRow generic_binding_row;
