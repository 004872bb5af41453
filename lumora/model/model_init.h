// Building the launcher model from the host configuration and the caller's settings block,
// and handing the edited settings back when the window closes.
#pragma once
#include "lumora/model/launcher_model.h"

#include <string>

// Zero-fills the model, copies what it needs of the host (borrowed pointers, flags as bools,
// lists with their counts), repairs the settings copy, chooses the console profile, restores
// the content selection and decides whether the first-run wizard opens. settings, cfg and
// default_path may each be null; a null cfg reads as an all-zero record. Cannot fail.
void model_init(LauncherModel* model, const LauncherUserSettings* settings, const MeridoLauncherCHostConfig* cfg,
                const char* default_path);

// The content model_init selects first for this host and default path: the default when
// the host locks the content or the file opens, else the remembered one; "" for none.
std::string first_content_path(const MeridoLauncherCHostConfig* host, const char* default_path);

// Copies the working settings into out (when given), then remembers a verified ROM.
void model_write_back(LauncherModel* model, LauncherUserSettings* out);

// The binding labels before the key-binding loader fills them: player 1's default key
// names, "(unbound)" for player 2's keys and both players' pad inputs, no hotkey labels.
void fill_default_binding_labels(LauncherModel* model);
