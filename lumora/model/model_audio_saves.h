// Model accessors for the audio settings, the language and the game's battery save.
#pragma once
#include "lumora/model/launcher_model.h"

void model_cycle_sample_rate(LauncherModel* model);
const char* model_sample_rate_label(const LauncherModel* model);
void model_adjust_volume(LauncherModel* model, int step);
void model_set_audio_device(LauncherModel* model, const char* name);
const char* model_audio_device_label(const LauncherModel* model);
void model_toggle_msu1_music(LauncherModel* model);
void model_set_msu1_folder(LauncherModel* model, const char* folder);

void model_cycle_language(LauncherModel* model);
const char* model_language_label(const LauncherModel* model);

// Copies the file at `path` over the host's save file, after backing up an existing save
// to "<save>.bak". Nothing is overwritten unless the backup was written; false on any
// failure, the save then as it was.
bool model_import_save(LauncherModel* model, const char* path);
// Backs the save up to "<save>.bak" and removes it; true when both happened. A missing
// save, or a backup that could not be written, leaves everything in place.
bool model_delete_save(LauncherModel* model);
