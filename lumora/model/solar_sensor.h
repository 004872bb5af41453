// Model accessors for a cartridge's solar sensor: a live level from a location, or a
// fixed one. Each does nothing unless the host offers the solar sensor.
#pragma once
#include "lumora/model/launcher_model.h"

// Blanks and tabs around the code are dropped; at most 15 characters are kept.
void model_set_solar_postal_code(LauncherModel* model, const char* text);
// The same, with at most 7 characters.
void model_set_solar_country(LauncherModel* model, const char* text);
void model_set_solar_fixed(LauncherModel* model, int fixed);
void model_set_solar_level(LauncherModel* model, int level);        // 0-8
void model_set_solar_full_sun(LauncherModel* model, int irradiance);  // 300-1200 W/m2
