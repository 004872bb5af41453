// The Transfer Pak's body: a Game Boy cartridge and its battery save per controller port,
// with their pickers.
#pragma once

struct LauncherModel;
struct LauncherTheme;
struct PakInfoAnswer;

// The body of the "Transfer Pak" pak kind for a controller port.
void pak_body_transfer(LauncherModel* model, const LauncherTheme& theme, int port);
// The host's answer about the port's cartridge; null unless it is valid.
const PakInfoAnswer* pak_info_of(const LauncherModel* model, int port);

// Picker result callbacks: a chosen path goes to the model, a cancel does nothing.
void on_transfer_pak_save_picked(LauncherModel* model, int player, const char* path);
void on_transfer_pak_cart_picked(LauncherModel* model, int player, const char* path);
