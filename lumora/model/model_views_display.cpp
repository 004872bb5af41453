// Model accessors for views, defaults and the display settings.
//
// Sections:
//   1. Views and defaults
//   2. Window, scaling and display
//   3. Aspect
//   4. Filters, shader, screen model, scanlines
//   5. Rewind and VSync
#include "lumora/model/model_views_display.h"

#include "lumora/model/console_profiles.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/model_cycles.h"
#include "lumora/model/model_renderer.h"

#include <cstdio>
#include <cstring>

using namespace model_cycles;

namespace {

// view_name indexes this table by view number, so the order has to follow the kView constants. A
// view numbered past the last entry shows as "?".
constexpr const char* kViewNames[] = {"Dashboard", "Settings", "Controller", "Netplay",
                                      "Mods",      "Assist Tools", "Credits", "Lobby"};
constexpr const char* kFullscreenNames[] = {"Off", "Borderless", "Exclusive"};
constexpr const char* kBuiltinAspectNames[] = {"4:3 (Native)", "16:9 (Widescreen)", "21:9 (Ultrawide)"};
constexpr const char* kBuiltinScreenModels[] = {"Raw", "CRT", "Composite", "Trinitron"};

// Only a width is ever stored. model_window_size_label works the height out from the aspect each
// time it is asked.
constexpr int32_t kWindowWidths[] = {960, 1280, 1600, 1920};
// The 0 is a real step of the cycle: model_presentation_target_label shows it as the display's
// refresh rate, not as zero frames.
constexpr int32_t kPresentationTargets[] = {0, 90, 120, 144, 165, 240};
// The label and model_restore_defaults both fall back to 50 for a value outside this table, so 50
// has to stay listed.
constexpr int32_t kRewindBuffers[] = {50, 100, 150, 200};
constexpr int32_t kRewindIntervals[] = {1, 4, 8, 12, 15, 30};
// The intervals a stored block may keep; the cycle's 30 is repaired to 15.
constexpr int32_t kKeptRewindIntervals[] = {1, 4, 8, 12, 15};

// A host list counts as given only with both a pointer and a positive count. Callers test this
// before they index the list or wrap around its count.
bool has_layout_list(const LauncherModel* m) { return m->screen_layout_names && m->screen_layout_count > 0; }
bool has_aspect_list(const LauncherModel* m) { return m->aspect_names && m->aspect_count > 0; }
// The stored flag is not enough by itself. Settings that carry adaptive_aspect under a host that
// does not offer it behave as if it were off.
bool adaptive_on(const LauncherModel* m) { return m->adaptive_aspect_offered && m->settings.adaptive_aspect; }
bool has_texture_filter_list(const LauncherModel* m) {
    // Names and values are parallel arrays under one count, so the list is usable only when both
    // are present.
    return m->texture_filter_names && m->texture_filter_values && m->texture_filter_count > 0;
}
bool profile_has_screen_models(const LauncherModel* m) {
    return m->profile && m->profile->screen_models && m->profile->screen_model_count > 0;
}

// Entries of a host's name list may be null; an empty string lets the label functions return
// something printable.
const char* text_or_empty(const char* text) { return text ? text : ""; }

// The position of a value in the host's texture filter list, -1 when absent.
int texture_filter_position(const LauncherModel* m, int value) {
    // The first match wins. With values {0, 2, 5}, looking for 2 gives 1 and looking for 3 gives
    // -1.
    for (int i = 0; i < m->texture_filter_count; ++i)
        if (m->texture_filter_values[i] == value) return i;
    return -1;
}

// The next allowed built-in aspect after `index` (clamped to 0-2), or -1 past the last.
int next_allowed_builtin_aspect(const LauncherModel* m, int index) {
    // The search starts one past the current aspect. If the host allows only 21:9 beside 4:3,
    // index 0 skips 1 and gives 2, while index 2 starts at 3 and falls out with -1.
    for (int k = clamp_index(index, 3) + 1; k <= 2; ++k)
        if (model_builtin_aspect_allowed(m, k)) return k;
    return -1;
}

}  // namespace

// ---- 1. Views and defaults ----------------------------------------------------------

bool is_netplay_view(int view) { return view == kViewLobbyBrowser || view >= kViewLobbyRoom; }

// Changes the view and keeps the netplay state in step with it. Entering a netplay view switches
// netplay_active on and going to the dashboard switches it off. Other views leave it as it is, so
// a visit to the settings from a lobby does not end netplay.
void model_set_view(LauncherModel* model, int view) {
    if (!model || view < 0 || view > kViewSignIn) return;
    if (is_netplay_view(view) && model->netplay_on && !model->netplay_active) {
        model->netplay_active = true;
        // The callback runs after netplay_active has changed but before model->view is written. A
        // host that reads the model here still finds the old view; the new one is the second
        // argument.
        if (model->netplay_view_changed) model->netplay_view_changed(1, view);
    }
    if (view == kViewDashboard && model->netplay_active) {
        model->netplay_active = false;
        if (model->netplay_view_changed) model->netplay_view_changed(0, view);
    }
    // The flag is dropped only on leaving the lobby browser. Selecting the browser while it is
    // already shown keeps it.
    if (model->view == kViewLobbyBrowser && view != kViewLobbyBrowser) model->lobby_list_requested = false;
    model->view = view;
}

void model_open_controller_view(LauncherModel* model, int player) {
    if (!model) return;
    model->view = kViewController;
    // Any player number is accepted and forced into 0 to kMaxPlayers - 1, so -1 opens the first
    // player's page.
    model->controller_player = clamp_value(player, 0, kMaxPlayers - 1);
}

bool model_has_default_settings(const LauncherModel* model) { return model && model->has_default_settings; }

void model_request_restore_defaults(LauncherModel* model) {
    // This only opens the question. The settings stay untouched until model_restore_defaults runs,
    // and model_cancel_restore_defaults closes the question without a change.
    if (model && model->has_default_settings) model->restore_defaults_confirm_open = true;
}

void model_restore_defaults(LauncherModel* model) {
    if (!model || !model->has_default_settings) return;
    LauncherUserSettings& s = model->settings;
    // The whole settings block is replaced, including values that have no control in this group.
    // The host's defaults may hold numbers outside the supported sets, so the next three lines
    // repair the copy and leave default_settings alone.
    s = model->default_settings;
    if (!in_table(kRewindBuffers, s.rewind_buffer)) s.rewind_buffer = 50;
    // The narrower table is used here, so a default interval of 30 becomes 15 although the cycle
    // can reach 30.
    if (!in_table(kKeptRewindIntervals, s.rewind_interval)) s.rewind_interval = 15;
    s.run_ahead = clamp_value(s.run_ahead, 0, 4);
    model->restore_defaults_confirm_open = false;
}

void model_cancel_restore_defaults(LauncherModel* model) {
    if (model) model->restore_defaults_confirm_open = false;
}

const char* view_name(int view) {
    // The bound comes from the table itself, so adding a name extends the range without another
    // change.
    return view >= 0 && view < int(sizeof kViewNames / sizeof *kViewNames) ? kViewNames[view] : "?";
}

// ---- 2. Window, scaling and display -------------------------------------------------

void model_cycle_window_scale(LauncherModel* model) {
    if (!model) return;
    int32_t& scale = model->settings.window_scale;
    // A scale below 1 is no scale at all; it starts the cycle again like one above 5.
    scale = (scale >= 1 && scale <= 5) ? scale + 1 : 1;
}

void model_set_window_scale(LauncherModel* model, int scale) {
    // The range ends at 6 because that is also the highest step of model_cycle_window_scale, which
    // goes from 5 to 6 and then back to 1.
    if (model) model->settings.window_scale = clamp_value(scale, 1, 6);
}

const char* model_window_scale_label(const LauncherModel* model) {
    static char label[24];
    // Zero and negative scales read as 1x, the same value the cycle moves to from them.
    int scale = model && model->settings.window_scale > 0 ? model->settings.window_scale : 1;
    std::snprintf(label, sizeof label, "%dx", scale);
    return label;
}

void model_cycle_window_size(LauncherModel* model) {
    if (model) model->settings.window_width = next_in_table(kWindowWidths, model->settings.window_width, 1280);
}

const char* model_window_size_label(const LauncherModel* model) {
    static char label[32];
    // The 64-bit width keeps the multiplication by 9 from overflowing, whatever 32-bit width is
    // stored.
    int64_t width = model && model->settings.window_width > 0 ? model->settings.window_width : 960;
    int aspect = model ? model->settings.aspect_ratio : 0;
    // Integer division rounds down: a width of 1280 gives 960 at 4:3, 720 at 16:9 and 548 at 21:9.
    // A negative aspect takes the 4:3 branch.
    int64_t height = aspect == 1 ? width * 9 / 16 : aspect >= 2 ? width * 9 / 21 : width * 3 / 4;
    // The escaped bytes are the UTF-8 multiplication sign. The space after them matters, since a
    // hex digit placed there would be read as part of the escape.
    std::snprintf(label, sizeof label, "%lld \xC3\x97 %lld", (long long)width, (long long)height);
    return label;
}

void model_toggle_linear_filter(LauncherModel* model) {
    if (!model) return;
    flip(model->settings.linear_filter);
    // Linear and sharp fractional are two flags for one choice. Turning linear on clears the
    // other, or the label would go on showing "Sharp fractional".
    if (model->settings.linear_filter && model->scaling_filter_offered) model->settings.sharp_fractional = 0;
}

// Steps Nearest, Linear, Sharp fractional and back to Nearest. The choice lives in two flags, and
// each branch leaves at most one of them set.
void model_cycle_scaling_filter(LauncherModel* model) {
    if (!model || !model->scaling_filter_offered) return;
    LauncherUserSettings& s = model->settings;
    // Sharp is tested first, as in the label. If a stored block has both flags set, it counts as
    // sharp and the next step clears both.
    if (s.sharp_fractional) {
        s.sharp_fractional = 0;
        s.linear_filter = 0;
    } else if (s.linear_filter) {
        s.linear_filter = 0;
        s.sharp_fractional = 1;
    } else {
        s.linear_filter = 1;
    }
}

const char* model_scaling_filter_label(const LauncherModel* model) {
    if (model && model->settings.sharp_fractional) return "Sharp fractional";
    if (model && model->settings.linear_filter) return "Linear";
    return "Nearest";
}

void model_toggle_affine_smoothing(LauncherModel* model) {
    if (model && model->affine_smoothing_offered) flip(model->settings.affine_smoothing);
}

void model_toggle_frame_blending(LauncherModel* model) {
    if (model && model->frame_blending_offered) flip(model->settings.frame_blending);
}

void model_set_run_ahead(LauncherModel* model, int frames) {
    // The same 0 to 4 range is applied by model_restore_defaults, so a new limit has to be changed
    // in both places.
    if (model && model->run_ahead_offered) model->settings.run_ahead = clamp_value(frames, 0, 4);
}

void model_toggle_integer_scaling(LauncherModel* model) {
    if (model && model->integer_scaling_offered) flip(model->settings.integer_scaling);
}

void model_toggle_hd_texture_pack(LauncherModel* model) {
    if (model && model->hd_texture_pack_offered) flip(model->settings.hd_texture_pack);
}

void model_set_hd_texture_pack_path(LauncherModel* model, const char* path) {
    // sizeof gives the capacity only because the field is a char array. With a pointer member it
    // would give the pointer's size.
    if (model) copy_text_bounded(model->settings.hd_texture_pack_path, sizeof model->settings.hd_texture_pack_path, path);
}

void model_toggle_frame_interpolation(LauncherModel* model) {
    if (model) flip(model->settings.frame_interpolation);
}

void model_toggle_spu_enhancement(LauncherModel* model) {
    if (model) flip(model->settings.spu_enhancement);
}

void model_toggle_skip_fmv(LauncherModel* model) {
    if (model) flip(model->settings.skip_fmv);
}

void model_toggle_reserved_option(LauncherModel* model) {
    if (model) flip(model->settings.reserved_option);
}

void model_cycle_presentation_target(LauncherModel* model) {
    if (model)
        model->settings.presentation_target =
            next_in_table(kPresentationTargets, model->settings.presentation_target, 90);
}

const char* model_presentation_target_label(const LauncherModel* model) {
    static char label[24];
    int target = model ? model->settings.presentation_target : 0;
    // 0 has to be caught before the number is formatted, otherwise it would read "0 fps".
    if (target == 0) return "Display refresh";
    std::snprintf(label, sizeof label, "%d fps", target);
    return label;
}

void model_cycle_fullscreen_mode(LauncherModel* model) {
    if (!model) return;
    int32_t& mode = model->settings.fullscreen_mode;
    // A negative mode is treated as Off, which is also what the label shows for it, so the next
    // step is Borderless. Anything from 2 upwards wraps to Off.
    mode = mode < 0 ? 1 : mode >= 2 ? 0 : mode + 1;
}

void model_toggle_fullscreen(LauncherModel* model) {
    // Both fullscreen kinds switch to Off, and Off switches to Borderless. Exclusive is therefore
    // not remembered across two toggles.
    if (model) model->settings.fullscreen_mode = model->settings.fullscreen_mode == 0 ? 1 : 0;
}

void model_set_fullscreen_mode(LauncherModel* model, int mode) {
    if (model) model->settings.fullscreen_mode = clamp_value(mode, 0, 2);
}

const char* model_fullscreen_mode_label(const LauncherModel* model) {
    return kFullscreenNames[model ? clamp_value(model->settings.fullscreen_mode, 0, 2) : 0];
}

void model_cycle_screen_layout(LauncherModel* model) {
    if (!model || !has_layout_list(model)) return;
    model->settings.screen_layout = next_index(model->settings.screen_layout, model->screen_layout_count);
}

const char* model_screen_layout_label(const LauncherModel* model) {
    if (!model || !has_layout_list(model)) return "Default";
    // The stored layout may come from a longer host list, so the index is clamped for display
    // while the setting itself stays unchanged.
    const char* name = model->screen_layout_names[clamp_index(model->settings.screen_layout, model->screen_layout_count)];
    return name ? name : "Default";
}

void model_adjust_cell_count(LauncherModel* model, int step) {
    if (!model || !model->profile || !model->profile->has_cell_count) return;
    // A stored 0 stands for the default of 8, so a first step of +1 gives 9 and not 1. The sum is
    // made in 64 bits so that a large stored count or step cannot overflow before it is clamped.
    int64_t cells = model->settings.cell_count == 0 ? 8 : model->settings.cell_count;
    model->settings.cell_count = clamp_value(cells + step, 1, 16);
}

const char* model_cell_count_label(const LauncherModel* model) {
    static char label[16];
    int cells = model ? model->settings.cell_count : 0;
    // 0 reads as 8 here as well, and must agree with the starting point in
    // model_adjust_cell_count.
    std::snprintf(label, sizeof label, "%d cells", cells == 0 ? 8 : clamp_value(cells, 1, 16));
    return label;
}

// ---- 3. Aspect ----------------------------------------------------------------------

void model_toggle_widescreen(LauncherModel* model) {
    if (model && model->widescreen_offered) flip(model->settings.widescreen_fixed);
}

void model_toggle_adaptive_aspect(LauncherModel* model) {
    if (model && model->adaptive_aspect_offered) flip(model->settings.adaptive_aspect);
}

void model_cycle_aspect_ratio(LauncherModel* model) {
    if (!model) return;
    LauncherUserSettings& s = model->settings;
    // The adaptive picture follows the display while fullscreen; the ratio stays put.
    if (adaptive_on(model) && s.fullscreen_mode != 0) return;
    // A host list replaces the built-in ratios completely: aspect_ratio is then a position in
    // aspect_names, and aspect_flags is not consulted.
    if (has_aspect_list(model)) {
        s.aspect_ratio = next_index(s.aspect_ratio, model->aspect_count);
        return;
    }
    // With no host list and no aspect bits there is nothing to step to, and the stored ratio is
    // kept.
    if (model->aspect_flags == 0) return;
    int next = next_allowed_builtin_aspect(model, s.aspect_ratio);
    // Past the last allowed ratio the cycle returns to 4:3. With bits 1 and 2 set it runs 0, 1, 2,
    // 0; with only bit 2 set it runs 0, 2, 0.
    s.aspect_ratio = next < 0 ? 0 : next;
}

const char* model_aspect_ratio_label(const LauncherModel* model) {
    if (model && has_aspect_list(model))
        return text_or_empty(model->aspect_names[clamp_index(model->settings.aspect_ratio, model->aspect_count)]);
    return kBuiltinAspectNames[model ? clamp_value(model->settings.aspect_ratio, 0, 2) : 0];
}

bool model_builtin_aspect_allowed(const LauncherModel* model, int aspect) {
    if (aspect == 0) return true;
    if (!model || (aspect != 1 && aspect != 2)) return false;
    // The aspect number is the bit position: flags of 2 allow 16:9, 4 allow 21:9 and 6 allow both.
    return (model->aspect_flags >> aspect) & 1;
}

// Puts the ratios and the adaptive mode on one control. Adaptive comes after the last ratio, and
// the step after it returns to the first. The ratios come from the host list, else from the aspect
// bits, else from the single widescreen_fixed switch.
void model_cycle_aspect_mode(LauncherModel* model) {
    if (!model) return;
    LauncherUserSettings& s = model->settings;
    bool listed = has_aspect_list(model);
    bool builtin = !listed && model->aspect_flags != 0;
    if (adaptive_on(model)) {
        // Leaving adaptive resets the ratio too, so the cycle starts over at its first entry
        // instead of the ratio it had before.
        s.adaptive_aspect = 0;
        s.aspect_ratio = 0;
        if (!listed && !builtin) s.widescreen_fixed = 0;
        return;
    }
    if (listed || builtin) {
        // A negative stored index counts as 0. The addition is done in 64 bits, so even the
        // largest stored index can be stepped and then found to be past the end.
        int64_t next = listed ? int64_t(s.aspect_ratio < 0 ? 0 : s.aspect_ratio) + 1
                              : next_allowed_builtin_aspect(model, s.aspect_ratio);
        // Both sources now report the end as -1. With three listed names the steps are 0, 1, 2,
        // Adaptive, 0, or 0, 1, 2, 0 when adaptive is not offered.
        if (listed && next >= model->aspect_count) next = -1;
        if (next >= 0) s.aspect_ratio = int32_t(next);
        else if (model->adaptive_aspect_offered) s.adaptive_aspect = 1;
        else s.aspect_ratio = 0;
        return;
    }
    // Native -> 16:9 fixed -> Adaptive -> Native, skipping what the host does not offer.
    if (!s.widescreen_fixed && model->widescreen_offered) {
        s.widescreen_fixed = 1;
    } else if (model->adaptive_aspect_offered) {
        // The fixed switch is cleared on entering adaptive, so the two modes are not stored
        // together.
        s.widescreen_fixed = 0;
        s.adaptive_aspect = 1;
    } else {
        s.widescreen_fixed = 0;
    }
}

// The tests follow the same order as model_cycle_aspect_mode: adaptive, host list, aspect bits,
// then the widescreen switch. If the two orders differed, the label could name a mode other than
// the one being cycled.
const char* model_aspect_mode_label(const LauncherModel* model) {
    if (!model) return "Native";
    if (adaptive_on(model)) return "Adaptive";
    if (has_aspect_list(model)) return model_aspect_ratio_label(model);
    if (model->aspect_flags == 0) return model->settings.widescreen_fixed ? "16:9 fixed" : "Native";
    return kBuiltinAspectNames[clamp_value(model->settings.aspect_ratio, 0, 2)];
}

// ---- 4. Filters, shader, screen model, scanlines ------------------------------------

int model_texture_filter_value(const LauncherModel* model, int key) {
    // Without a host list the filter is a plain on/off value, and any non-zero key counts as 1.
    if (!model || !has_texture_filter_list(model)) return key ? 1 : 0;
    // A key the host does not list becomes its first value. With values {3, 7}, 7 stays 7 and 5
    // becomes 3.
    return texture_filter_position(model, key) >= 0 ? key : model->texture_filter_values[0];
}

void model_cycle_texture_filter(LauncherModel* model) {
    if (!model) return;
    int32_t& value = model->settings.texture_filter;
    if (!has_texture_filter_list(model)) {
        value = value == 0 ? 1 : 0;
        return;
    }
    int position = texture_filter_position(model, value);
    // The setting stores the host's value and not its position, so the value is looked up first.
    // An unlisted one restarts at the first entry, and the last entry wraps to it.
    value = model->texture_filter_values[position < 0 ? 0 : (position + 1) % model->texture_filter_count];
}

const char* model_texture_filter_label(const LauncherModel* model) {
    if (!model || !has_texture_filter_list(model))
        return model && model->settings.texture_filter ? "Bilinear" : "Nearest";
    int position = texture_filter_position(model, model->settings.texture_filter);
    return text_or_empty(model->texture_filter_names[position < 0 ? 0 : position]);
}

void model_cycle_fmv_filter(LauncherModel* model) {
    if (!model || !model->fmv_filtering_offered) return;
    int32_t& filter = model->settings.fmv_filter;
    // The filters are numbered 1 to 4. Both 4 and any number outside the range lead back to 1.
    filter = (filter >= 1 && filter <= 3) ? filter + 1 : 1;
}

const char* model_fmv_filter_label(const LauncherModel* model) {
    // A null model uses 4 to reach the default branch. Other unknown numbers, 0 included, land
    // there too and read as "Bicubic".
    switch (model ? model->settings.fmv_filter : 4) {
    case 1: return "Nearest";
    case 2: return "Bilinear";
    case 3: return "Sharp";
    default: return "Bicubic";
    }
}

void model_set_shader_path(LauncherModel* model, const char* path) {
    if (!model || !model->shader_offered) return;
    LauncherUserSettings& s = model->settings;
    copy_text_bounded(s.shader_path, sizeof s.shader_path, path);
    // An empty path is stored but leaves the video mode and renderer as they were. Only a real
    // path forces them.
    if (!s.shader_path[0]) return;
    // Shader presets run on the second renderer.
    s.video_mode = 2;
    s.renderer_index = 1;
    // When renderer names are ids, the name has to be written along with the index, because
    // model_validate_renderer finds the index again by name and an old name would undo the choice.
    bool second_id = model_renderer_ids_given(model) && model->renderer_count > 1;
    copy_text_bounded(s.renderer_name, sizeof s.renderer_name, second_id ? model->renderer_names[1] : nullptr);
}

void model_clear_shader_path(LauncherModel* model) {
    // Only the path is emptied; the renderer that model_set_shader_path selected stays selected.
    if (model && model->shader_offered) model->settings.shader_path[0] = '\0';
}

int model_screen_model_count(const LauncherModel* model) {
    // The 4 is the length of kBuiltinScreenModels and has to change with it, since
    // model_screen_model_name uses this count to bound its index.
    return model && profile_has_screen_models(model) ? model->profile->screen_model_count : 4;
}

const char* model_screen_model_name(const LauncherModel* model, int index) {
    int count = model_screen_model_count(model);
    int i = clamp_index(index, count);
    if (model && profile_has_screen_models(model)) return text_or_empty(model->profile->screen_models[i]);
    return kBuiltinScreenModels[i];
}

void model_cycle_screen_model(LauncherModel* model) {
    if (model) model->settings.screen_model = next_index(model->settings.screen_model, model_screen_model_count(model));
}

void model_set_screen_model(LauncherModel* model, int index) {
    if (model && model->screen_model_offered)
        model->settings.screen_model = clamp_index(index, model_screen_model_count(model));
}

const char* model_screen_model_label(const LauncherModel* model) {
    return model_screen_model_name(model, model ? model->settings.screen_model : 0);
}

void model_toggle_scanlines(LauncherModel* model) {
    if (!model || !model->scanlines_offered) return;
    flip(model->settings.scanlines);
    // Strength 0 means it was not set yet, so switching scanlines on gives it 50. A strength
    // chosen earlier survives turning them off and on again.
    if (model->settings.scanlines && model->settings.scanline_strength == 0) model->settings.scanline_strength = 50;
}

void model_set_scanline_strength(LauncherModel* model, int strength) {
    if (model && model->scanlines_offered) model->settings.scanline_strength = clamp_value(strength, 1, 100);
}

int model_scanline_strength(const LauncherModel* model) {
    int strength = model ? model->settings.scanline_strength : 0;
    // Out-of-range strengths read as 50 rather than the nearest limit: 0 and 130 both give 50. The
    // stored value is not repaired here.
    return strength >= 1 && strength <= 100 ? strength : 50;
}

// ---- 5. Rewind and VSync ------------------------------------------------------------

void model_toggle_rewind(LauncherModel* model) {
    if (model && model->rewind_offered) flip(model->settings.rewind);
}

void model_cycle_rewind_buffer(LauncherModel* model) {
    if (model && model->rewind_offered)
        model->settings.rewind_buffer = next_in_table(kRewindBuffers, model->settings.rewind_buffer, 100);
}

const char* model_rewind_buffer_label(const LauncherModel* model) {
    static char label[16];
    int buffer = model ? model->settings.rewind_buffer : 0;
    std::snprintf(label, sizeof label, "%d", in_table(kRewindBuffers, buffer) ? buffer : 50);
    return label;
}

void model_cycle_rewind_interval(LauncherModel* model) {
    if (model && model->rewind_offered)
        model->settings.rewind_interval = next_in_table(kRewindIntervals, model->settings.rewind_interval, 30);
}

const char* model_rewind_interval_label(const LauncherModel* model) {
    static char label[16];
    int interval = model ? model->settings.rewind_interval : 0;
    // 30 is shown as it is, because the label checks the full cycle table. A value such as 5 reads
    // as 15.
    std::snprintf(label, sizeof label, "%d", in_table(kRewindIntervals, interval) ? interval : 15);
    return label;
}

void model_set_vsync_mode(LauncherModel* model, int mode) {
    // A mode outside 1 to 3 is ignored rather than clamped, so a bad request keeps the current
    // choice.
    if (model && model->vsync_offered && mode >= 1 && mode <= 3) model->settings.vsync_mode = mode;
}

void model_cycle_vsync_mode(LauncherModel* model) {
    if (!model || !model->vsync_offered) return;
    int32_t& mode = model->settings.vsync_mode;
    // Mode 1 is On, 2 Off and 3 Adaptive. An unknown number is labelled "On", so its next step is
    // Off, just as from 1.
    mode = mode == 1 ? 2 : mode == 2 ? 3 : mode == 3 ? 1 : 2;
}

void model_toggle_vsync(LauncherModel* model) {
    // Adaptive counts as on, so it toggles to Off, and the toggle after that gives plain On.
    if (model && model->vsync_offered) model->settings.vsync_mode = model->settings.vsync_mode == 2 ? 1 : 2;
}

const char* model_vsync_mode_label(const LauncherModel* model) {
    int mode = model ? model->settings.vsync_mode : 1;
    return mode == 2 ? "Off" : mode == 3 ? "Adaptive" : "On";
}

const char* model_vsync_forcing_mod_name(const LauncherModel* model) {
    // The feature record is a local that ends with each pass of the loop, so the name is copied
    // here. The text is valid until the next call.
    static char name[128];
    const MeridoLauncherCModHost* host = model ? model->mod_host : nullptr;
    // Both slots are needed: the count to bound the loop and the getter to read each feature.
    if (!host || !host->feature_count || !host->get_feature) return nullptr;
    int count = host->feature_count(host->user);
    for (int i = 0; i < count; ++i) {
        MeridoLauncherCModFeature feature;
        std::memset(&feature, 0, sizeof feature);
        // A feature the host could not describe is passed over, not read half-filled.
        if (!host->get_feature(host->user, i, &feature, 0)) continue;
        if (!feature.enabled || !feature.forces_vsync_off) continue;
        const char* chosen = feature.name;
        // The length is bounded by the field's own size, so a name that fills its array without a
        // terminator is still read within it.
        size_t length = strnlen(feature.name, sizeof feature.name);
        if (length == 0) {
            // A feature without a name is still reported, by its id, so the caller can tell which
            // one is in force.
            chosen = feature.feature_id;
            length = strnlen(feature.feature_id, sizeof feature.feature_id);
        }
        // Leaves room for the terminator: at most 127 bytes are copied into the 128-byte buffer.
        if (length >= sizeof name) length = sizeof name - 1;
        std::memcpy(name, chosen, length);
        name[length] = '\0';
        return name;
    }
    return nullptr;
}
