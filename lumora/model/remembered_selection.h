// Remembered selections (rom.cfg, disc.cfg, bios.cfg: one path per line), the disc-set
// accessors and the getters of the selected content.
#pragma once
#include <string>

struct LauncherModel;

// Writes the current content and BIOS choice into the remembered files of the working
// folder, the executable's folder and a finished build's folder, then tells the host.
void remember_selection(LauncherModel* model);
// 1 with the remembered path (at most 1,023 characters) in out, else 0.
int resolve_remembered_path(const char* file_name, char out[1024]);
// Remembers the selected ROM's real path when it verified (or when nothing can verify it).
void remember_verified_rom(LauncherModel* model);

int count_present_discs(const LauncherModel* model);
int model_present_disc_count(const LauncherModel* model);
int model_disc_count(const LauncherModel* model);
int model_current_disc_index(const LauncherModel* model);
int model_disc_number(const LauncherModel* model, int index);
const char* model_disc_label(LauncherModel* model, int index);
const char* model_disc_path(const LauncherModel* model, int index);
const char* model_disc_file_name(const LauncherModel* model, int index);
bool model_disc_present(const LauncherModel* model, int index);

const char* model_selected_path(const LauncherModel* model);
const char* model_launch_path(const LauncherModel* model);  // the patched ROM when prepared
bool model_rom_verified(const LauncherModel* model);

// The folder of the running executable (from /proc/self/exe), "" when unknown. Tests put
// another folder in its place; null puts the real one back.
std::string executable_folder();
void set_executable_folder_override(const char* folder);
