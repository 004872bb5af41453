// The ROM patch row and the patched-ROM cache: the user's ROM is never modified; at PLAY the
// patch is applied in memory and the result is published under a name derived from both
// inputs, which model_launch_path then prefers. Also the MSU-1 patched copy beside the ROM.
#pragma once

struct LauncherModel;

// The next three act only when the host offers ROM patching (model_clear_patch always).
void model_set_patch_path(LauncherModel* model, const char* path);
void model_clear_patch(LauncherModel* model);
void model_toggle_rom_patch(LauncherModel* model);
// Called before PLAY: 1 when the launch may go on, 0 with the reason in patch_status.
int model_prepare_patched_rom(LauncherModel* model);

// "Patch ROM" of the MSU-1 offer: writes the patched copy beside the ROM and selects it.
void model_write_msu1_patched_rom(LauncherModel* model);
// "Skip (Play Unpatched)".
void model_play_unpatched(LauncherModel* model);
