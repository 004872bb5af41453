// The DISPLAY block and the shader presets.
//
//   1. Rules               the form, preset scan and names, preview, stored path
//   2. Shader row
//   3. Shared rows         screen layout, filters, HD textures, thread switches
//   4. Short form
//   5. Full form
//   6. Section frame
#include "lumora/pages/display_section.h"

#include "lumora/model/launcher_model.h"
#include "lumora/model/model_renderer.h"
#include "lumora/model/model_views_display.h"
#include "lumora/pages/page_layouts.h"
#include "lumora/pages/section_drawers.h"
#include "lumora/pages/setting_rows.h"
#include "lumora/window/file_dialogs.h"
#include "lumora/window/paths.h"
#include "lumora/window/screen_widgets.h"
#include "lumora/window/translate.h"
#include "lumora/window/url_opener.h"
#include "lumora/window/widgets.h"

#include "imgui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

// Draws the display settings block anew in each GUI frame from the LauncherModel and passes clicks
// back to it, mostly through model_ functions. draw_video_section opens the block, then
// draw_display_controls picks the short or the full form, and both build on the shared row
// helpers. The shader row rescans the preset folder into shader_presets as it is drawn, so an
// index into that list holds only until the next scan. Rows are handled from top to bottom, and a
// later row can already see what an earlier click changed.
std::vector<ShaderPreset> shader_presets;
// Empty means not resolved yet: shader_folder_path fills it on first use and keeps a value that is
// already there.
std::string shader_folder;

namespace {

// Null and "" count as the same thing, so callers need no separate null check.
bool non_empty(const char* text) { return text && *text; }

// Plain ASCII arithmetic, independent of the locale; the bytes of a multi-byte UTF-8 character lie
// outside the range and pass unchanged.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The case is ignored, so "CRT.GLSLP" counts. A file named just ".glsl" does not: std::filesystem
// sees a leading dot as part of the name and reports no extension.
bool is_preset_extension(const fs::path& path) {
    std::string ext = path.extension().string();
    for (char& c : ext) c = ascii_lower(c);
    return ext == ".glsl" || ext == ".glslp";
}

// A part of the path starting with "." or "_" hides the file (".." among them).
bool hidden_part(const fs::path& relative) {
    // The path must be relative to the scanned folder; with an absolute one, a dot folder above
    // the shader folder would hide all presets. "crt/_include/blur.glsl" is hidden by its middle
    // part.
    for (const fs::path& part : relative) {
        const std::string text = part.string();
        if (!text.empty() && (text[0] == '.' || text[0] == '_')) return true;
    }
    return false;
}

// Returns a reference to the global itself, so the base folder lookup runs once and later calls
// cost nothing.
const std::string& shader_folder_path() {
    if (shader_folder.empty()) shader_folder = absolute_from_base_dir("assets/shaders");
    return shader_folder;
}

}  // namespace

// ---- 1. Rules --------------------------------------------------------------------------

bool display_uses_full_form(const LauncherModel* m) {
    // One true entry is enough, since each of these has its row in draw_full_form and none in
    // draw_short_form. A new offer drawn only by the full form belongs in this list too, or a game
    // that offers nothing else would never show its row. A null model gives false.
    return m && (m->window_size_offered || model_has_renderer_choice(m) || m->supersampling_offered ||
                 m->automatic_quality_offered || m->antialiasing_offered || m->texture_filtering_offered ||
                 m->screen_model_offered || m->scanlines_offered || m->fmv_filtering_offered ||
                 m->frame_interpolation_offered || m->rewind_offered || m->skip_fmv_offered);
}

// Works in place, one character for one: separators become spaces and the first character after a
// space is raised. "crt/crt-royale_v2" becomes "Crt Crt Royale V2", while "2xbr" stays as it is
// because the digit already uses up the word start. Two separators in a row leave two spaces.
std::string shader_preset_display_name(const std::string& relative_without_extension) {
    std::string name = relative_without_extension;
    bool word_start = true;
    for (char& c : name) {
        if (c == '-' || c == '/' || c == '_') c = ' ';
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            word_start = true;
        } else if (word_start) {
            c = ascii_upper(c);
            word_start = false;
        }
    }
    return name;
}

// Walks the folder and its subfolders without throwing on file system errors. A missing folder
// gives an empty list; an error during the walk ends it, and the presets found so far are still
// sorted and returned.
std::vector<ShaderPreset> scan_shader_presets(const fs::path& folder) {
    std::vector<ShaderPreset> found;
    std::error_code ec;
    if (!fs::exists(folder, ec) || ec) return found;
    // Links to folders are listed but not entered: a link loop cannot trap the walk.
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec);
    // ec is tested before the iterator, so a failed open or a failed step leaves the loop instead
    // of reading an entry that is not there.
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        // An error code of its own for each entry: one unreadable file is skipped, where sharing
        // ec would end the whole walk.
        std::error_code type_error;
        if (!entry.is_regular_file(type_error) || type_error || !is_preset_extension(entry.path())) continue;
        const fs::path relative = entry.path().lexically_relative(folder);
        if (relative.empty() || hidden_part(relative)) continue;
        fs::path stem = relative;
        // Without an argument this removes the last extension only, so "crt.v1.glsl" is named
        // "Crt.v1". The folder stays in the name: "ntsc/basic.glsl" becomes "Ntsc Basic".
        stem.replace_extension();
        found.push_back({shader_preset_display_name(stem.generic_string()), entry.path().generic_string()});
    }
    // Presets of one name (a.glsl and a.glslp) keep a fixed order.
    std::sort(found.begin(), found.end(), [](const ShaderPreset& a, const ShaderPreset& b) {
        // The order of a directory walk is unspecified and std::sort is not stable. Settling ties
        // by path keeps row indexes, which serve as ImGui ids, from moving between two scans of
        // the same files.
        return a.name != b.name ? a.name < b.name : a.path < b.path;
    });
    return found;
}

// Gives the first match, or -1 both when nothing is stored and when the stored file is not in the
// list; draw_shader_row tells these apart by testing the stored path itself. The comparison goes
// through same_file because the stored path is usually relative while the presets carry the
// scanned folder in front.
int matching_shader_preset(const std::vector<ShaderPreset>& presets, const char* stored_path) {
    if (!non_empty(stored_path)) return -1;
    for (size_t i = 0; i < presets.size(); ++i)
        if (same_file(presets[i].path, stored_path)) return int(i);
    return -1;
}

// Turns the path of a chosen preset into the one kept in the settings. With folder
// "/opt/game/assets/shaders", the preset "crt/a.glsl" in it is stored as
// "assets/shaders/crt/a.glsl" for the console named below, wherever the program runs. For others
// the path is relative to the working folder: from "/opt/game" the result is the same, from "/opt"
// it is "game/assets/shaders/crt/a.glsl".
std::string shader_path_to_store(const std::string& preset_path, const std::string& folder, const char* console_name,
                                 const fs::path& working_folder) {
    // A missing console name is tested first, as strcmp must not get null; it then takes the
    // working folder branch.
    const bool under_assets = console_name && std::strcmp(console_name, "SUPER NINTENDO") == 0;
    std::error_code ec;
    const fs::path relative = fs::relative(preset_path, under_assets ? fs::path(folder) : working_folder, ec);
    // Two paths without a common root, such as two drives on Windows, have no relative form; the
    // preset's path is then stored unchanged.
    if (ec || relative.empty()) return preset_path;
    return under_assets ? (fs::path("assets/shaders") / relative).generic_string() : relative.generic_string();
}

// Returns a pointer into the argument, so the result lives no longer than the path it was given;
// null gives "". Both slash kinds separate. A slash at the very end does not start a component:
// "/packs/hires/" gives "hires/", not an empty text.
const char* last_path_component(const char* path) {
    if (!path) return "";
    const char* start = path;
    for (const char* p = path; *p; ++p)
        if ((*p == '/' || *p == '\\') && p[1]) start = p + 1;
    return start;
}

// Replaces the whole vector, which invalidates references into it and makes older indexes
// meaningless.
void list_shader_presets() { shader_presets = scan_shader_presets(shader_folder_path()); }

// ---- 2. Shader row ---------------------------------------------------------------------

namespace {

void open_shader_folder() {
    std::error_code ec;
    // Creating the folder first lets the button work before any preset was added. An existing
    // folder is no error, and the ec form keeps a failure from throwing out of the GUI frame.
    fs::create_directories(shader_folder_path(), ec);
    std::string url, error;
    if (folder_to_file_url(shader_folder_path().c_str(), url, error)) open_url(url.c_str(), error);
}

void choose_shader_preset(LauncherModel* model, const ShaderPreset& preset) {
    std::error_code ec;
    // The ec form does not throw when the working folder cannot be read, for example because it
    // was deleted; an empty path is passed on in that case.
    fs::path working_folder = fs::current_path(ec);
    const std::string stored = shader_path_to_store(preset.path, shader_folder_path(), model->console_name,
                                                    ec ? fs::path() : working_folder);
    model_set_shader_path(model, stored.c_str());
}

}  // namespace

void draw_shader_row(LauncherModel* model, const LauncherTheme& theme) {
    if (!model || !model->shader_offered) return;
    const float gap = theme.spacing_s;
    setting_row_label("Shader", theme);
    // The combo gets what the three buttons and the gaps before them leave: with 600 px free and a
    // gap of 8, 600 - 214 - 24 = 362. The numbers 78, 72 and 64 must match the button widths
    // below, or the row no longer fits its line. Below 120 px the combo stops shrinking.
    const float combo_width = std::max(120.0f, ImGui::GetContentRegionAvail().x - 78.0f - 72.0f - 64.0f - 3.0f * gap);
    // Scanned on each draw, so a file dropped into the folder shows up without a restart, at the
    // price of a directory walk per frame.
    list_shader_presets();

    const char* stored = model->settings.shader_path;
    // Taken once, before any click is handled: a choice made in this frame changes the preview and
    // the Clear button in the next one.
    const bool path_set = stored[0] != '\0';
    int matched = matching_shader_preset(shader_presets, stored);
    // Three cases: no path shows "None", a path outside the preset list shows "Custom", and a
    // matched one shows the preset's name.
    std::string preview = translate_text(path_set ? "Custom" : "None");
    if (matched >= 0) preview = shader_presets[size_t(matched)].name;

    ImGui::SetNextItemWidth(combo_width);
    if (ImGui::BeginCombo("##shader_preset", preview.c_str())) {
        list_shader_presets();
        // The index found above belongs to the list that was just replaced, so it has to be looked
        // up again before it marks a row.
        matched = matching_shader_preset(shader_presets, stored);
        if (ImGui::Selectable(translate_text("None"), !path_set)) model_clear_shader_path(model);
        // Presets sit under their index: two files of one display name stay apart.
        for (size_t i = 0; i < shader_presets.size(); ++i) {
            // A reference into shader_presets: nothing inside this loop may rescan the folder, or
            // it would dangle.
            const ShaderPreset& preset = shader_presets[i];
            ImGui::PushID(int(i));
            if (ImGui::Selectable(preset.name.c_str(), int(i) == matched)) choose_shader_preset(model, preset);
            delayed_tooltip(preset.path.c_str());
            ImGui::PopID();
        }
        // A stored file that is no preset gets a selected row of its own, so the open list still
        // shows what is active. It is disabled because there is nothing to pick here; such a path
        // comes from outside the list, for example through Browse.
        if (path_set && matched < 0) {
            ImGui::BeginDisabled();
            ImGui::Selectable(translate_text("Custom"), true);
            ImGui::EndDisabled();
        }
        ImGui::EndCombo();
    }
    // Refers to the item drawn last, the combo, so it has to stay ahead of the next button.
    if (path_set) delayed_tooltip(stored);

    ImGui::SameLine(0.0f, gap);
    // The callback keeps the bare model pointer, so the model must still exist whenever the
    // callback runs.
    if (translated_button("Browse", "shader_browse", ImVec2(78.0f, 30.0f)))
        request_open_file(model, "Select GLSL shader", {"*.glsl", "*.glslp"}, "GLSL shader (.glsl .glslp)",
                          [model](const char* path) { on_shader_picked(model, path); });
    ImGui::SameLine(0.0f, gap);
    if (translated_button("Folder", "shader_folder", ImVec2(72.0f, 30.0f))) open_shader_folder();
    delayed_tooltip("Open assets/shaders to add presets.");
    ImGui::SameLine(0.0f, gap);
    // Disabled rather than left out, which keeps the row's layout the same with and without a
    // stored path.
    ImGui::BeginDisabled(!path_set);
    if (translated_button("Clear", "shader_clear", ImVec2(64.0f, 30.0f))) model_clear_shader_path(model);
    ImGui::EndDisabled();
}

// ---- 3. Shared rows --------------------------------------------------------------------

namespace {

constexpr const char* kFrameBlendTooltip =
    "Average each frame with the previous one.\nSteadies alternate-frame flicker transparency\n(thrusters, "
    "explosions) as a CRT would; costs a\nlittle motion ghosting.";
constexpr const char* kVsyncOnOffTooltip =
    "On: the swap waits for the panel \xE2\x80\x94 no tearing.\nOff: swap immediately \xE2\x80\x94 lowest display "
    "latency, may tear.\n\nThe runtime still paces frames to the console's own rate either way, so Off does not run "
    "the game fast.";
constexpr const char* kVsyncModeTooltip =
    "On: the swap waits for the panel \xE2\x80\x94 no tearing.\nOff: swap immediately \xE2\x80\x94 lowest display "
    "latency, may tear.\nAdaptive: vsync while the game keeps up, immediate when it drops below the refresh "
    "rate.\n\nThe runtime still paces frames to the console's own rate either way, so Off does not run the game "
    "fast.";

void screen_layout_row(LauncherModel* model, const LauncherTheme& theme) {
    if (model->screen_layout_count > 0)
        draw_cycling_row(model, "Screen layout", "screen_layout", model_cycle_screen_layout, model_screen_layout_label,
                         theme);
}

void integer_scaling_row(LauncherModel* model, const LauncherTheme& theme) {
    // The order of the operands matters: the offer is tested first so the checkbox is not drawn
    // without it, and the toggle runs only in a frame where the checkbox reports a click.
    if (model->integer_scaling_offered &&
        draw_checkbox_row("Integer scaling", "##intscale", model->settings.integer_scaling != 0, theme))
        model_toggle_integer_scaling(model);
}

void linear_filter_row(LauncherModel* model, const LauncherTheme& theme) {
    // This flag is the reverse of the others: the row shows unless the game hides it.
    if (!model->linear_filter_hidden &&
        draw_checkbox_row("Linear filtering", "##filter", model->settings.linear_filter != 0, theme))
        model_toggle_linear_filter(model);
}

void scaling_filter_row(LauncherModel* model, const LauncherTheme& theme) {
    // Does not test scaling_filter_offered itself; both callers do so and draw another filter row
    // in its place when it is not set.
    draw_cycling_row(model, "Scaling filter", nullptr, model_cycle_scaling_filter, model_scaling_filter_label, theme);
}

void affine_row(LauncherModel* model, const LauncherTheme& theme) {
    if (model->affine_smoothing_offered &&
        draw_checkbox_row("Affine background smoothing", "##affine_filter", model->settings.affine_smoothing != 0,
                          theme))
        model_toggle_affine_smoothing(model);
}

void frame_blend_row(LauncherModel* model, const LauncherTheme& theme) {
    // An early return instead of the && used by its neighbours, because the tooltip has to follow
    // the row in frames without a click as well.
    if (!model->frame_blending_offered) return;
    if (draw_checkbox_row("Frame blending", "##frame_blend", model->settings.frame_blending != 0, theme))
        model_toggle_frame_blending(model);
    delayed_tooltip(kFrameBlendTooltip);
}

// The three thread switches write the settings directly; the last two need the first.
void thread_rows(LauncherModel* model, const LauncherTheme& theme) {
    if (!model_render_thread_available(model)) return;
    LauncherUserSettings& s = model->settings;
    if (draw_checkbox_row("Render thread", "##render_thread", s.render_thread != 0, theme, kMinimumControlWidth))
        s.render_thread = s.render_thread ? 0 : 1;
    delayed_tooltip("Draws on a separate thread so the game keeps running while a frame renders.\nTurn off if you see "
                    "stutter or glitches. Applies at next launch.");
    // Asked after the first checkbox was handled, so a click there can already count for the two
    // rows below. They are greyed out, not reset: their stored values survive while the render
    // thread is off.
    ImGui::BeginDisabled(!model_render_thread_enabled(model));
    if (draw_checkbox_row("Present thread", "##present_thread", s.present_thread != 0, theme, kMinimumControlWidth))
        s.present_thread = s.present_thread ? 0 : 1;
    // The final true goes with rows that can be disabled, since ImGui by default does not report a
    // disabled item as hovered.
    delayed_tooltip("Shows finished frames from another thread so waiting for the display never stalls drawing.\n"
                    "Needs Render thread. Applies at next launch.",
                    true);
    if (draw_checkbox_row("Smooth motion", "##frame_generation", s.smooth_motion != 0, theme, kMinimumControlWidth))
        s.smooth_motion = s.smooth_motion ? 0 : 1;
    delayed_tooltip("Adds extra in-between frames up to your display's refresh rate, made from the camera.\nAdds up "
                    "to one frame of delay. Needs Render thread. Applies at next launch.",
                    true);
    ImGui::EndDisabled();
}

// The HD texture pack's checkbox and folder text; the short form adds a Browse button.
void hd_texture_row(LauncherModel* model, const LauncherTheme& theme, bool full_form) {
    if (!model->hd_texture_pack_offered) return;
    const char* label = full_form ? "HD textures" : "HD texture pack";
    char checkbox[96];
    // ImGui takes the id from "###" onwards, so the checkbox keeps its identity across both labels
    // and all translations. The buffer leaves 81 bytes for the label; a longer one would cut into
    // the id.
    std::snprintf(checkbox, sizeof checkbox, "%s###hd_textures", translate_text(label));
    // ImGui flips this local copy only; the setting itself changes through the toggle call.
    bool on = model->settings.hd_texture_pack != 0;
    if (ImGui::Checkbox(checkbox, &on)) model_toggle_hd_texture_pack(model);
    ImGui::SameLine(0.0f, 14.0f);
    const char* path = model->settings.hd_texture_pack_path;
    char shown[192];
    if (full_form) {
        fit_text_ellipsis_left(path[0] ? last_path_component(path) : "(none selected)", shown, sizeof shown,
                               ImGui::GetContentRegionAvail().x);
    } else {
        // Keeps room for the Browse button and its gap: with 400 px left and a spacing of 8 the
        // text gets 314. The floor of 50 keeps the width positive in a narrow column.
        const float room = std::max(50.0f, ImGui::GetContentRegionAvail().x - 78.0f - theme.spacing_s);
        fit_text_ellipsis_left(path[0] ? path : "(not set)", shown, sizeof shown, room);
    }
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(theme_colour(theme, 12), "%s", shown);
    if (full_form) {
        // The text shows just the last folder of the path, so the whole path is offered on hover.
        if (path[0]) hover_tooltip(path);
        return;
    }
    same_line_flush_right(78.0f, theme.spacing_s);
    if (translated_button("Browse", "hd_pack_browse", ImVec2(78.0f, 30.0f)))
        request_folder(model, "Select HD pack folder (contains hires.txt)",
                       [model](const char* picked) { on_hd_pack_folder_picked(model, picked); });
}

}  // namespace

// ---- 4. Short form ---------------------------------------------------------------------

namespace {

// The calls stand in the order of the rows on screen. Most helpers test their own offer and draw
// nothing without it; those that do not are guarded here.
void draw_short_form(LauncherModel* model, const LauncherTheme& theme) {
    draw_window_scale_row(model, theme);
    thread_rows(model, theme);
    draw_fullscreen_row(model, theme);
    screen_layout_row(model, theme);
    draw_aspect_ratio_row(model, theme);
    integer_scaling_row(model, theme);
    if (model->scaling_filter_offered) scaling_filter_row(model, theme);
    else linear_filter_row(model, theme);
    affine_row(model, theme);
    frame_blend_row(model, theme);
    if (model->run_ahead_offered) draw_run_ahead_row(model, theme);
    // draw_vsync_row is called for its effect as well as its result: the plain checkbox is the
    // fallback for when it returns false. Testing the offer first keeps it from drawing at all for
    // a game without VSync.
    if (model->vsync_offered && !draw_vsync_row(model, theme)) {
        // Mode 2 is "Off" in kVsyncChoices, so the box is ticked for "On" (1) and "Adaptive" (3)
        // alike.
        if (draw_checkbox_row("VSync", "##vsync", model->settings.vsync_mode != 2, theme)) model_toggle_vsync(model);
        delayed_tooltip(kVsyncOnOffTooltip);
    }
    draw_shader_row(model, theme);
    hd_texture_row(model, theme, false);
}

// ---- 5. Full form ----------------------------------------------------------------------

const SettingChoice kVsyncChoices[3] = {{2, "Off"}, {1, "On"}, {3, "Adaptive"}};

// Null or empty notes take no space. A wrap position of 0 breaks lines at the right edge of the
// content area, and the unformatted call prints a percent sign in a note as it is.
void note_below(const char* note, const LauncherTheme& theme) {
    if (!non_empty(note)) return;
    ImGui::PushTextWrapPos(0.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, theme_colour(theme, 12));
    ImGui::TextUnformatted(translate_text(note));
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
}

void renderer_row(LauncherModel* model, const LauncherTheme& theme) {
    const int chosen = draw_combo_row(
        "Renderer", "##renderer", model_current_renderer_name(model), model_renderer_count(model),
        [model](int i) { return model_renderer_name(model, i); }, model->settings.renderer_index, theme);
    delayed_tooltip(translate_text(model_current_renderer_name(model)));
    // A negative result means nothing was picked in this frame. The selection comes before the
    // note below, so the note is asked for with the new renderer already set.
    if (chosen >= 0) model_select_renderer(model, chosen);
    note_below(model_renderer_note(model), theme);
}

void quality_rows(LauncherModel* model, const LauncherTheme& theme) {
    if (model->automatic_quality_offered) {
        if (draw_checkbox_row("Automatic quality", "##automatic_quality", model->settings.automatic_quality != 0, theme))
            model_toggle_automatic_quality(model);
        note_below("When enabled, resolution and SSAA are targets. The game may lower them to keep up. Gameplay "
                   "Graphics settings show the current quality.",
                   theme);
    }
    // The resolution list takes precedence: a game that offers supersampling as well gets no row
    // for it.
    if (model_has_resolution_choice(model)) {
        const int chosen = draw_combo_row(
            "Internal resolution", "##internal_resolution", model_resolution_label(model),
            model_resolution_count(model), [model](int i) { return model_resolution_name(model, i); },
            model_resolution_index(model), theme);
        delayed_tooltip(translate_text(
            "Renders the game at this height, not an upscale.\nCost grows with the square of the scale.\nMatch "
            "display uses your monitor's full resolution.\nApplies when the game starts.\nAuto renders at your "
            "monitor's resolution and steps down\nwhen the game would miss frames, then back up.\nNetplay: your view "
            "only; other players are unaffected."));
        if (chosen >= 0) model_select_resolution(model, chosen);
        note_below(model_resolution_note(model), theme);
    } else if (model->supersampling_offered) {
        draw_cycling_row(model, "Supersampling", "supersampling", model_cycle_supersampling, model_supersampling_label,
                         theme);
        delayed_tooltip("Internal-resolution SSAA.\nOffline: full software/GL supersampling.\nNetplay (OpenGL): present "
                        "quality via GPU FBO;\nCPU VRAM authority stays at 1x for snaps/digests.");
    }
}

void filter_rows(LauncherModel* model, const LauncherTheme& theme) {
    // One filter row at most, the first that applies: scaling filter, then texture filtering, then
    // the linear filter checkbox.
    if (model->scaling_filter_offered) scaling_filter_row(model, theme);
    else if (model->texture_filtering_offered)
        draw_cycling_row(model, "Texture filtering", nullptr, model_cycle_texture_filter, model_texture_filter_label,
                         theme);
    else linear_filter_row(model, theme);
    frame_blend_row(model, theme);
    if (model->antialiasing_offered)
        draw_cycling_row(model, "Antialiasing", "antialiasing", model_cycle_antialiasing, model_antialiasing_label,
                         theme);
    if (model->fmv_filtering_offered) {
        // Built by hand rather than with draw_cycling_row because the button can be locked. The
        // one width serves the label and both versions of the button, so switching antialiasing
        // does not shift the row.
        const float width = cycle_button_width(model, "FMV filtering", theme, model_cycle_fmv_filter,
                                               model_fmv_filter_label);
        draw_setting_label("FMV filtering", theme, width);
        // Without antialiasing video is shown with hard pixels, whatever the filter says.
        if (model->antialiasing_offered && model->settings.antialiasing == 0) {
            ImGui::BeginDisabled();
            // The click result is dropped and "Nearest" is display only: the stored filter stays
            // untouched and shows again once antialiasing is on.
            draw_cycle_button("fmv_filter", translate_text("Nearest"), width);
            ImGui::EndDisabled();
            hover_tooltip("Antialiasing is off, so video is presented with hard pixels.", true);
        } else if (draw_cycle_button("fmv_filter", translate_text(model_fmv_filter_label(model)), width)) {
            model_cycle_fmv_filter(model);
        }
    }
    affine_row(model, theme);
}

void scanline_rows(LauncherModel* model, const LauncherTheme& theme) {
    if (!model->scanlines_offered) return;
    setting_row_label("Scanlines", theme);
    bool on = model->settings.scanlines != 0;
    if (ImGui::Checkbox("##scanlines", &on)) model_toggle_scanlines(model);
    delayed_tooltip("Darkens the gaps between display lines for a CRT look.\nApplied at the console's own scanline "
                    "pitch; cleanest when the\nwindow is at least twice the console's line count tall.");
    // Reads the setting again instead of the local copy, so the strength row follows what the
    // model holds after the toggle.
    if (!model->settings.scanlines) return;
    setting_row_label("Scanline strength", theme);
    ImGui::PushID("scanline_strength");
    // The slider edits a local value, and the model is told only in frames where it changed.
    int strength = model_scanline_strength(model);
    ImGui::SetNextItemWidth(150.0f);
    if (ImGui::SliderInt("##scanline_strength", &strength, 1, 100, "%d%%")) model_set_scanline_strength(model, strength);
    ImGui::PopID();
}

void motion_rows(LauncherModel* model, const LauncherTheme& theme) {
    // Renderer index 0 gets neither of these rows, even when the game offers interpolation; the
    // stored setting is not changed by that.
    if (model->frame_interpolation_offered && model->settings.renderer_index != 0) {
        if (draw_checkbox_row("Frame interpolation", "##fi", model->settings.frame_interpolation != 0, theme))
            model_toggle_frame_interpolation(model);
        if (model->settings.frame_interpolation)
            draw_cycling_row(model, "Presentation target", nullptr, model_cycle_presentation_target,
                             model_presentation_target_label, theme);
    }
    if (model->vsync_offered && !draw_vsync_row(model, theme)) {
        // Translates the stored mode into a row index, as the two differ: mode 3 is row 2 and mode
        // 2 is row 0. A mode that is not in the table leaves -1, so no row is marked.
        int current = -1;
        for (int i = 0; i < 3; ++i)
            if (kVsyncChoices[i].value == model->settings.vsync_mode) current = i;
        const int chosen = draw_combo_row("VSync", "##vsync_mode", model_vsync_mode_label(model), 3,
                                          [](int i) { return kVsyncChoices[i].label; }, current, theme);
        delayed_tooltip(kVsyncModeTooltip);
        // The way back from row to mode: picking row 0 stores 2.
        if (chosen >= 0) model_set_vsync_mode(model, kVsyncChoices[chosen].value);
    }
    if (model->skip_fmv_offered && draw_checkbox_row("Skip FMVs", "##skipfmv", model->settings.skip_fmv != 0, theme))
        model_toggle_skip_fmv(model);
}

void rewind_rows(LauncherModel* model, const LauncherTheme& theme) {
    if (!model->rewind_offered) return;
    if (draw_checkbox_row("Rewind", "##rewind_enabled", model->settings.rewind != 0, theme)) model_toggle_rewind(model);
    delayed_tooltip("Preview earlier moments and continue from one (F8, or Select+R3).\nTurning rewind off clears the "
                    "stored history.");
    // Evaluated after the checkbox above was handled. The buffer and interval rows stay visible
    // but locked while rewind is off, so their values can still be read.
    ImGui::BeginDisabled(model->settings.rewind == 0);
    draw_cycling_row(model, "Rewind buffer", nullptr, model_cycle_rewind_buffer, model_rewind_buffer_label, theme);
    delayed_tooltip("How many local rewind snapshots to keep (50 / 100 / 150 / 200).\nKeeping more history uses more "
                    "memory.\nTakes effect on the next launch.",
                    true);
    draw_cycling_row(model, "Rewind interval", nullptr, model_cycle_rewind_interval, model_rewind_interval_label,
                     theme);
    delayed_tooltip("Frames between rewind snapshots (1 / 4 / 8 / 12 / 15).\nSmaller intervals give finer control "
                    "when choosing a moment.\nTakes effect on the next launch.",
                    true);
    ImGui::EndDisabled();
}

// Row order is screen order here too. The window size row replaces the window scale row, so one of
// the two calls is made, never both.
void draw_full_form(LauncherModel* model, const LauncherTheme& theme) {
    if (model->window_size_offered)
        draw_cycling_row(model, "Window size", nullptr, model_cycle_window_size, model_window_size_label, theme);
    else draw_window_scale_row(model, theme);
    integer_scaling_row(model, theme);
    if (model_has_renderer_choice(model)) renderer_row(model, theme);
    quality_rows(model, theme);
    draw_fullscreen_row(model, theme);
    screen_layout_row(model, theme);
    draw_aspect_ratio_row(model, theme);
    filter_rows(model, theme);
    draw_shader_row(model, theme);
    if (model->screen_model_offered)
        draw_cycling_row(model, "Screen model", nullptr, model_cycle_screen_model, model_screen_model_label, theme);
    scanline_rows(model, theme);
    motion_rows(model, theme);
    rewind_rows(model, theme);
    if (model->run_ahead_offered) draw_run_ahead_row(model, theme);
    hd_texture_row(model, theme, true);
}

}  // namespace

void draw_display_controls(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    draw_section_header(translate_text("DISPLAY"));
    if (display_uses_full_form(model)) draw_full_form(model, theme);
    else draw_short_form(model, theme);
}

// ---- 6. Section frame ------------------------------------------------------------------

void draw_video_section(LauncherModel* model, const LauncherTheme& theme) {
    // Only the basic rows in a two-column view: the block fills its fixed-height column.
    if (begin_settings_block("disp", !display_column_grows(model, settings_two_columns)))
        draw_display_controls(model, theme);
    // Called whether or not the block reported itself visible: ImGui wants each BeginChild closed
    // by EndChild even when it returned false, so this must not move inside the if.
    ImGui::EndChild();
}
