// Model accessors for the window's views, "Restore Defaults", and the window, scaling,
// aspect, filter, shader, screen model, scanline, rewind and VSync settings.
//
// Every accessor takes the model first. A null model makes a setter do nothing and a
// label return its default text. A gated accessor does nothing unless the host (or the
// console profile) offers its option. Number labels live in a static buffer of their own,
// valid until the same label is asked for again.
#pragma once
#include "lumora/model/launcher_model.h"

// ---- Views and defaults
// The netplay views: lobby browser, lobby room, mode chooser and sign-in.
bool is_netplay_view(int view);
void model_set_view(LauncherModel* model, int view);
void model_open_controller_view(LauncherModel* model, int player);
bool model_has_default_settings(const LauncherModel* model);
void model_request_restore_defaults(LauncherModel* model);
void model_restore_defaults(LauncherModel* model);
void model_cancel_restore_defaults(LauncherModel* model);
const char* view_name(int view);

// ---- Window, scaling and display
void model_cycle_window_scale(LauncherModel* model);
void model_set_window_scale(LauncherModel* model, int scale);
const char* model_window_scale_label(const LauncherModel* model);
void model_cycle_window_size(LauncherModel* model);
const char* model_window_size_label(const LauncherModel* model);
void model_toggle_linear_filter(LauncherModel* model);
void model_cycle_scaling_filter(LauncherModel* model);
const char* model_scaling_filter_label(const LauncherModel* model);
void model_toggle_affine_smoothing(LauncherModel* model);
void model_toggle_frame_blending(LauncherModel* model);
void model_set_run_ahead(LauncherModel* model, int frames);
void model_toggle_integer_scaling(LauncherModel* model);
void model_toggle_hd_texture_pack(LauncherModel* model);
void model_set_hd_texture_pack_path(LauncherModel* model, const char* path);
void model_toggle_frame_interpolation(LauncherModel* model);
void model_toggle_spu_enhancement(LauncherModel* model);
void model_toggle_skip_fmv(LauncherModel* model);
void model_toggle_reserved_option(LauncherModel* model);
void model_cycle_presentation_target(LauncherModel* model);
const char* model_presentation_target_label(const LauncherModel* model);
void model_cycle_fullscreen_mode(LauncherModel* model);
void model_toggle_fullscreen(LauncherModel* model);
void model_set_fullscreen_mode(LauncherModel* model, int mode);
const char* model_fullscreen_mode_label(const LauncherModel* model);
void model_cycle_screen_layout(LauncherModel* model);
const char* model_screen_layout_label(const LauncherModel* model);
void model_adjust_cell_count(LauncherModel* model, int step);
const char* model_cell_count_label(const LauncherModel* model);

// ---- Aspect
void model_toggle_widescreen(LauncherModel* model);
void model_toggle_adaptive_aspect(LauncherModel* model);
void model_cycle_aspect_ratio(LauncherModel* model);
const char* model_aspect_ratio_label(const LauncherModel* model);
// Built-in aspect 0 (4:3) is always allowed; 1 (16:9) and 2 (21:9) by the host's aspect bits.
bool model_builtin_aspect_allowed(const LauncherModel* model, int aspect);
void model_cycle_aspect_mode(LauncherModel* model);
const char* model_aspect_mode_label(const LauncherModel* model);

// ---- Filters, shader, screen model, scanlines, rewind and VSync
int model_texture_filter_value(const LauncherModel* model, int key);
void model_cycle_texture_filter(LauncherModel* model);
const char* model_texture_filter_label(const LauncherModel* model);
void model_cycle_fmv_filter(LauncherModel* model);
const char* model_fmv_filter_label(const LauncherModel* model);
void model_set_shader_path(LauncherModel* model, const char* path);
void model_clear_shader_path(LauncherModel* model);
int model_screen_model_count(const LauncherModel* model);
const char* model_screen_model_name(const LauncherModel* model, int index);
void model_cycle_screen_model(LauncherModel* model);
void model_set_screen_model(LauncherModel* model, int index);
const char* model_screen_model_label(const LauncherModel* model);
void model_toggle_scanlines(LauncherModel* model);
void model_set_scanline_strength(LauncherModel* model, int strength);
int model_scanline_strength(const LauncherModel* model);
void model_toggle_rewind(LauncherModel* model);
void model_cycle_rewind_buffer(LauncherModel* model);
const char* model_rewind_buffer_label(const LauncherModel* model);
void model_cycle_rewind_interval(LauncherModel* model);
const char* model_rewind_interval_label(const LauncherModel* model);
void model_set_vsync_mode(LauncherModel* model, int mode);
void model_cycle_vsync_mode(LauncherModel* model);
void model_toggle_vsync(LauncherModel* model);
const char* model_vsync_mode_label(const LauncherModel* model);
// The name (else the id) of the first enabled mod feature that forces VSync off; null
// when there is none or the mod host cannot list its features.
const char* model_vsync_forcing_mod_name(const LauncherModel* model);
