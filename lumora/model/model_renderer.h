// Model accessors for the renderer, supersampling, antialiasing, automatic quality and the
// internal resolution.
//
// Renderer ids: a host that gives display labels (renderer_labels) beside its renderer
// names makes those names stable ids. The working settings then keep the chosen id in
// renderer_name and model_validate_renderer finds the index again by it, so a choice
// survives a host list that changed order. A host that gives names alone (the DS shell)
// has no ids: the choice is renderer_index and renderer_name stays empty.
#pragma once
#include "lumora/model/launcher_model.h"

// The host's renderer names are ids (it also gave display labels).
bool model_renderer_ids_given(const LauncherModel* model);

int model_renderer_count(const LauncherModel* model);
bool model_has_renderer_choice(const LauncherModel* model);
const char* model_renderer_name(const LauncherModel* model, int index);
const char* model_current_renderer_name(const LauncherModel* model);
const char* model_stored_renderer_name(const LauncherModel* model);
void model_select_renderer(LauncherModel* model, int index);
void model_select_renderer_by_name(LauncherModel* model, const char* id);
void model_cycle_renderer(LauncherModel* model);
// Puts renderer_index (and with ids renderer_name) back inside the host's list.
void model_validate_renderer(LauncherModel* model);
const char* model_renderer_note(const LauncherModel* model);
bool model_render_thread_available(const LauncherModel* model);
bool model_render_thread_enabled(const LauncherModel* model);

void model_cycle_supersampling(LauncherModel* model);
const char* model_supersampling_label(const LauncherModel* model);
void model_cycle_antialiasing(LauncherModel* model);
const char* model_antialiasing_label(const LauncherModel* model);
void model_toggle_automatic_quality(LauncherModel* model);

bool model_has_resolution_choice(const LauncherModel* model);
int model_resolution_count(const LauncherModel* model);
const char* model_resolution_name(const LauncherModel* model, int index);
int model_resolution_index(const LauncherModel* model);  // -1 when the stored value is not listed
const char* model_resolution_label(const LauncherModel* model);
void model_select_resolution(LauncherModel* model, int index);
const char* model_resolution_note(const LauncherModel* model);
// A stored value the host does not list becomes the first listed value.
void model_validate_resolution(LauncherModel* model);
