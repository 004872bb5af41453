// The DS game's description for the launcher library: the host configuration record with
// the console values, the supported ROM and the shell's callbacks.
#pragma once
#include "lumora/launcher_c_api.h"
#include "shell/mod_settings.h"

// "nds" compared byte by byte with A-Z folded to lower case: 1 when it matches.
int matches_console_id(const char* text);

// SHA-1 of the supported ROM dump, 40 lower-case hex digits; "" when this build was
// configured without it (the ROM is then not verified).
const char* supported_rom_sha1();

// Zero-fills the record and sets the DS values: console, ROM digest, renderers, screen
// layouts, host shortcuts and flags, with the shell's BIOS-status and remember-selection
// callbacks. settings is the callbacks' user data; its default BIOS folder becomes the one
// the BIOS status line checks when nothing is selected. The pointers must outlive the
// record.
void fill_ds_host_config(MeridoLauncherCHostConfig* config, LauncherModSettings* settings,
                         MeridoLauncherCModHost* mod_host, const LauncherUserSettings* default_settings,
                         const char* identity_note);
