// The Dashboard and Settings layouts, and the identity section.
//
//   1. Layout rules
//   2. Dashboard         wide (two columns, with or without a save section) and stacked
//   3. Settings          display and audio columns, the right-column stack, hotkeys last
//   4. Identity section
#include "lumora/pages/page_layouts.h"

#include "lumora/model/console_profiles.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_players.h"
#include "lumora/model/model_renderer.h"
#include "lumora/model/player_name.h"
#include "lumora/pages/page_views.h"
#include "lumora/pages/section_drawers.h"
#include "lumora/pages/section_registry.h"
#include "lumora/window/screen_widgets.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"
#include "lumora/window/widgets.h"

#include "imgui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// True only for the wide layout without a save section. Each layout sets it just before it draws
// the game section, and the value then stays until the next draw.
bool dashboard_compact_game = false;
// True only while the save section is being drawn below the scrolling controller list, for more
// than two players.
bool dashboard_save_in_column = false;
// The window's height less what the problem box takes, worked out again each time the dashboard is
// drawn and before any section is.
float dashboard_body_height = 0.0f;
// The column choice of the last Settings draw, written before the sections are drawn; true until
// the first one.
bool settings_two_columns = true;

// ---- 1. Layout rules -------------------------------------------------------------------

bool dashboard_uses_two_columns(int width) { return width >= kDashboardTwoColumnWidth; }

DashboardSections find_dashboard_sections(LauncherModel* model) {
    DashboardSections found{};
    const char* const* list = model && model->profile ? model->profile->dashboard_sections : nullptr;
    // Without a model, a profile or a section list every member stays null, and the layouts skip
    // null sections.
    if (!list) return found;
    found.game = find_section(list, "game", model);
    found.controller = find_section(list, "controller", model);
    found.save = find_section(list, "save", model);
    found.tpak = find_section(list, "tpak", model);
    found.identity = find_section(list, "identity", model);
    return found;
}

const char* dashboard_problem_text(LauncherModel* model) {
    // The flag gates the whole question: once it is false the host is no longer asked, whatever
    // error it may hold later.
    if (!model || !model->mod_host_problem_at_start) return nullptr;
    const MeridoLauncherCModHost* host = model->mod_host;
    const char* text = host && host->last_error ? host->last_error(host->user) : nullptr;
    if (text && *text) return text;
    // Asking has a lasting effect: the first time the host has no text, or there is no host, the
    // flag is cleared and this function does not raise the box again by itself.
    model->mod_host_problem_at_start = false;
    return nullptr;
}

bool settings_fit_two_columns(float available_width, float widest_label_width, float gap) {
    // With a label of 200 and a gap of 16 a column needs 200 + 150 + 48 = 398. A width of 812
    // gives (812 - 16) / 2 = 398 and just fits; 811 gives 397.5 and falls back to one column.
    const float need = widest_label_width + 150.0f + 3.0f * gap;
    return (available_width - gap) * 0.5f >= need;
}

bool display_column_grows(const LauncherModel* m, bool two_columns) {
    // A single column takes the height of its content, even without a model.
    if (!two_columns) return true;
    if (!m) return false;
    // One offered setting is enough to make the column grow; with none it keeps the fixed short
    // height. A new optional display setting has to be added to this list, or a console that
    // offers only that one gets the short column.
    return m->window_size_offered || model_has_renderer_choice(m) || m->supersampling_offered ||
           m->automatic_quality_offered || m->antialiasing_offered || m->texture_filtering_offered ||
           m->screen_model_offered || m->scanlines_offered || m->fmv_filtering_offered ||
           m->frame_interpolation_offered || m->rewind_offered || m->skip_fmv_offered ||
           (m->aspect_names && m->aspect_count >= 1) || m->aspect_flags != 0 || m->shader_offered ||
           m->scaling_filter_offered || m->affine_smoothing_offered || m->frame_blending_offered ||
           m->vsync_offered || m->run_ahead_offered || m->screen_layout_count > 0 || m->integer_scaling_offered ||
           m->hd_texture_pack_offered;
}

bool audio_column_grows(const LauncherModel* m, bool two_columns) {
    if (!two_columns) return true;
    // The same rule for the audio side: one offered extra is enough, and a null model gives the
    // short column.
    return m && (m->spu_enhancement_offered || m->language_count > 0 || m->audio_device_count > 0);
}

bool settings_section_in_right_column(const LauncherModel* model, const LauncherSection* section) {
    if (!section) return false;
    // The hotkeys section is placed by the console's code and its own column value is ignored;
    // without a profile or a code it does not go to the right.
    if (std::strcmp(section->id, "hotkeys") == 0)
        return model && model->profile && model->profile->code && std::strcmp(model->profile->code, "psx") == 0;
    return section->column == 1;
}

// ---- 2. Dashboard ----------------------------------------------------------------------

namespace {

void draw_row(const LauncherSection* section, LauncherModel* model, const LauncherTheme& theme) {
    // A missing section or one without a drawer draws nothing, so callers may pass on what
    // find_section gave them.
    if (section && section->draw) section->draw(model, theme);
}

void gap_space(float gap) { ImGui::Dummy(ImVec2(0.0f, gap)); }

// The controller section, then each of pak and identity that exists after a gap.
void draw_right_column_sections(const DashboardSections& s, LauncherModel* model, const LauncherTheme& theme,
                                float gap) {
    // Each caller has drawn the controller section already, so the gap goes above each section and
    // none is left at the end.
    for (const LauncherSection* section : {s.tpak, s.identity}) {
        if (!section) continue;
        gap_space(gap);
        draw_row(section, model, theme);
    }
}

void end_transparent_child() {
    // Closes what begin_child_transparent opened: the child first, then the one colour pushed for
    // it. Each begin needs exactly one call of this.
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

void draw_wide_dashboard(const DashboardSections& s, LauncherModel* model, const LauncherTheme& theme, float gap) {
    if (s.save) {
        // Measured before the game column is drawn and moves the cursor.
        const float available_height = ImGui::GetContentRegionAvail().y;
        const int players = model_active_player_count(model);
        if (s.game) {
            dashboard_compact_game = false;
            begin_child_transparent("dash_l", ImVec2(kDashboardGameColumnWidth, 0.0f), ImGuiChildFlags_AutoResizeY, 0);
            draw_row(s.game, model, theme);
            end_transparent_child();
        }
        // The right column starts with the controller section; without that section nothing is
        // placed beside the game.
        if (!s.controller) return;
        if (s.game) ImGui::SameLine(0.0f, gap);
        // For up to two players both columns grow with their content, and the save section follows
        // the others in the right one.
        if (players <= 2) {
            begin_child_transparent("dash_r", ImVec2(0.0f, 0.0f), ImGuiChildFlags_AutoResizeY, 0);
            draw_row(s.controller, model, theme);
            draw_right_column_sections(s, model, theme, gap);
            gap_space(gap);
            draw_row(s.save, model, theme);
            end_transparent_child();
            return;
        }
        // Many players: the controller list scrolls so that the save section stays in view.
        begin_child_transparent("dash_r", ImVec2(0.0f, std::max(available_height, 80.0f)), 0,
                                ImGuiWindowFlags_NoScrollbar);
        // Keeps 300 px and a gap below the list for the sections that follow. In a column 700 px
        // high with a gap of 16 the list gets 384; at 400 px the sum gives 84 and the floor raises
        // it to 100.
        const float list_height = std::max(100.0f, ImGui::GetContentRegionAvail().y - 300.0f - gap);
        begin_child_transparent("dash_ctrl", ImVec2(0.0f, list_height), 0, 0);
        draw_row(s.controller, model, theme);
        end_transparent_child();
        draw_right_column_sections(s, model, theme, gap);
        gap_space(gap);
        // Raised around this one draw and lowered straight after, so the save section in the other
        // layouts finds it false.
        dashboard_save_in_column = true;
        draw_row(s.save, model, theme);
        dashboard_save_in_column = false;
        end_transparent_child();
        return;
    }

    if (s.game) {
        dashboard_compact_game = true;
        begin_child_transparent("dash_l", ImVec2(kDashboardGameColumnWidth, 0.0f), 0, 0);
        draw_row(s.game, model, theme);
        end_transparent_child();
    }
    if (!s.controller) return;
    if (s.game) ImGui::SameLine(0.0f, gap);
    // With no height and no auto-resize flag the child fills the rest of the window and scrolls by
    // itself when its sections are longer.
    begin_child_transparent("dash_r", ImVec2(0.0f, 0.0f), 0, 0);
    draw_row(s.controller, model, theme);
    draw_right_column_sections(s, model, theme, gap);
    end_transparent_child();
}

void draw_stacked_dashboard(const DashboardSections& s, LauncherModel* model, const LauncherTheme& theme) {
    dashboard_compact_game = false;
    draw_row(s.game, model, theme);
    // Spacing goes between sections only: when there is no game section, the first one that exists
    // starts at the top without any.
    bool first = !s.game;
    for (const LauncherSection* section : {s.controller, s.tpak, s.identity, s.save}) {
        if (!section) continue;
        if (!first) ImGui::Spacing();
        first = false;
        draw_row(section, model, theme);
    }
}

// Said where the user starts, above everything: the settings shown may not be the user's,
// or may not be kept.
float draw_dashboard_problem(LauncherModel* model, const LauncherTheme& theme) {
    const char* text = dashboard_problem_text(model);
    // Zero means the box took no height, so the caller's subtraction changes nothing.
    if (!text) return 0.0f;
    // The result is the distance the cursor moved, which covers the box, the space after it and
    // ImGui's own item spacing.
    const float top = ImGui::GetCursorPosY();
    ImGui::PushStyleColor(ImGuiCol_ChildBg, theme_colour(theme, 3));
    ImGui::PushStyleColor(ImGuiCol_Border, theme_colour(theme, 14));
    if (ImGui::BeginChild("##dashboard_problem", ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY,
                          ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) {
        // Zero wraps at the edge of the box, so a long message grows downward and the auto-resized
        // box follows it.
        ImGui::PushTextWrapPos(0.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, theme_colour(theme, 14));
        // Drawn unformatted, as the host's text may contain percent signs.
        ImGui::TextUnformatted(text);
        ImGui::PopStyleColor();
        ImGui::PopTextWrapPos();
    }
    // Called whatever BeginChild returned, as ImGui requires; the two colours pushed before the
    // child come off after it.
    ImGui::EndChild();
    ImGui::PopStyleColor(2);
    ImGui::Dummy(ImVec2(0.0f, theme.spacing_s));
    return ImGui::GetCursorPosY() - top;
}

}  // namespace

void draw_dashboard_view(LauncherModel* model, const LauncherTheme& theme, int width) {
    // Set before the early return, so the value belongs to this window even when there is nothing
    // to lay out.
    dashboard_body_height = ImGui::GetWindowHeight();
    if (!model || !model->profile || !model->profile->dashboard_sections) return;
    // The box is drawn here, above the sections, and its height comes off before any section is
    // drawn.
    dashboard_body_height -= draw_dashboard_problem(model, theme);
    const DashboardSections sections = find_dashboard_sections(model);
    if (dashboard_uses_two_columns(width)) draw_wide_dashboard(sections, model, theme, theme.spacing_m);
    else draw_stacked_dashboard(sections, model, theme);
}

// ---- 3. Settings -----------------------------------------------------------------------

namespace {

struct ColumnEdges {
    float left = 0.0f;
    float bottom = 0.0f;
};

ColumnEdges draw_settings_column(const char* id, const LauncherSection* section, LauncherModel* model,
                                 const LauncherTheme& theme, float width, bool grows) {
    // A growing column passes height 0 with the auto-resize flag; the other kind gets the fixed
    // height and scrolls inside it.
    begin_child_transparent(id, ImVec2(width, grows ? 0.0f : kSettingsShortColumnHeight),
                            grows ? ImGuiChildFlags_AutoResizeY : 0, 0);
    draw_row(section, model, theme);
    end_transparent_child();
    // After the child ends it is ImGui's last item, so this is its outer box in screen
    // coordinates. An item drawn in between would give the wrong box.
    return {ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y};
}

}  // namespace

void draw_settings_view(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    const char* const* list = model->profile ? model->profile->settings_sections : nullptr;
    if (model->saves_runtime_config)
        ImGui::TextColored(theme_colour(theme, 12), "%s",
                           translate_text("Changes are saved when you press Play or close the launcher."));
    // Comes after the saving note, which shows even for a profile without sections.
    if (!list) return;

    const float gap = theme.spacing_m;
    const float available = ImGui::GetContentRegionAvail().x;
    // This text is measured as the widest label, so the choice follows the current font size.
    const bool two = settings_fit_two_columns(available, ImGui::CalcTextSize("Affine background smoothing").x, gap);
    settings_two_columns = two;
    // A width of 812 with a gap of 16 gives two columns of 398; in one column the sections take
    // the full width.
    const float column_width = two ? (available - gap) * 0.5f : available;

    const LauncherSection* video = find_section(list, "video", model);
    const LauncherSection* audio = find_section(list, "audio", model);
    const LauncherSection* hotkeys = find_section(list, "hotkeys", model);
    // The left edge is kept because later steps move the cursor and have to come back to it.
    const float x0 = ImGui::GetCursorScreenPos().x;

    // Starts at the current height, so the comparison further down has a usable value when there
    // is no video section.
    float video_bottom = ImGui::GetCursorScreenPos().y;
    if (video) video_bottom = draw_settings_column("set_l", video, model, theme, column_width,
                                                   display_column_grows(model, two)).bottom;
    // Stays zero without an audio section; the loop below then draws in place and never reads it.
    ColumnEdges right{};
    if (audio) {
        if (video) {
            // Beside the video column when two fit, otherwise below its bottom edge. Without a
            // video section audio starts at the cursor.
            if (two) ImGui::SameLine(0.0f, gap);
            else ImGui::SetCursorScreenPos(ImVec2(x0, video_bottom + gap));
        }
        right = draw_settings_column("set_r", audio, model, theme, column_width, audio_column_grows(model, two));
    }

    bool stacked = false, hotkeys_drawn = false;
    // The list ends with a null pointer. Video and audio are skipped because they are drawn
    // already, and an id that finds no section is turned away by the column test.
    for (const char* const* entry = list; *entry; ++entry) {
        const char* id = *entry;
        if (!*id || std::strcmp(id, "video") == 0 || std::strcmp(id, "audio") == 0) continue;
        const LauncherSection* section = find_section(list, id, model);
        if (!settings_section_in_right_column(model, section)) continue;
        // Remembered so that the last line of this function does not draw the hotkeys a second
        // time.
        if (section == hotkeys) hotkeys_drawn = true;
        if (!audio) {
            draw_row(section, model, theme);
            continue;
        }
        char child[48];
        // The id goes into the child's name so that each stacked box is a separate ImGui window
        // with its own state.
        std::snprintf(child, sizeof child, "set_r_%s", id);
        // Placed by hand under the last box, because after a child ImGui's cursor returns to the
        // left edge of the window and not to the right column.
        ImGui::SetCursorScreenPos(ImVec2(right.left, right.bottom + gap));
        // Only the bottom moves on; the left edge stays that of the audio column. A box ending at
        // 500 puts the next one at 516 with a gap of 16.
        right.bottom = draw_settings_column(child, section, model, theme, column_width, true).bottom;
        stacked = true;
    }
    if (stacked) {
        // Continues below the longer column: with video ending at 640, the right side at 700 and a
        // gap of 16, the next item starts at 716.
        ImGui::SetCursorScreenPos(ImVec2(x0, std::max(video_bottom, right.bottom) + gap));
        // ImGui counts a moved cursor into the content size only once an item follows, so this
        // empty one keeps the scroll range right when no hotkeys come after.
        ImGui::Dummy(ImVec2(0.0f, 0.0f));
    }
    // Hotkeys that did not go into the right column come last, below everything else.
    if (hotkeys && !hotkeys_drawn) draw_row(hotkeys, model, theme);
}

// ---- 4. Identity section ---------------------------------------------------------------

const char* const kIdentityNameHint =
    "A name has 1-10 characters: letters, digits, spaces (not at either end) and - _ . , ! ? ' ( ) [ ] { } + = @ # "
    "& * : ; /";

bool cut_identity_name(char* name, size_t size) {
    if (!name || size == 0) return false;
    // The search stops at size, so a buffer without a terminator is not read past its end.
    size_t length = strnlen(name, size);
    if (length <= kPlayerNameMaxLength) return false;
    // The limit counts bytes. If the byte at the limit is a UTF-8 continuation byte (10xxxxxx),
    // cutting there would split a character, so the cut moves back to that character's first byte.
    // With a two-byte letter across the limit the name ends one byte shorter, without the letter.
    length = kPlayerNameMaxLength;
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
    name[length] = '\0';
    return true;
}

bool identity_name_needs_hint(const char* name) {
    // An empty name gets no hint, since it stands for the console default.
    return name && *name && !is_valid_player_name(name, std::strlen(name));
}

void draw_identity_section(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    if (ImGui::BeginChild("identity", ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY)) {
        draw_section_header(translate_text("ONLINE"));
        ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text("Player name"));
        // The smallest negative width is ImGui's way to stretch an item to the right edge.
        ImGui::SetNextItemWidth(-FLT_MIN);
        // The field takes no more than a name may hold.
        char* name = model->settings.player_name;
        // Has to run before the field, which is given less room than the buffer may hold; a longer
        // stored name is shortened in the settings themselves.
        cut_identity_name(name, sizeof model->settings.player_name);
        ImGui::InputTextWithHint("##identity_name", translate_text("console default"), name,
                                 kPlayerNameMaxLength + 1);
        // Refers to the last item, so nothing may be drawn between the field and this test.
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("%s", translate_text("The name other players see online (the console nickname). "
                                                   "Leave empty for the default."));
        // Judges the name after this frame's typing. It only shows the hint; the invalid text
        // stays in the settings.
        if (identity_name_needs_hint(name)) {
            ImGui::PushTextWrapPos(0.0f);
            ImGui::PushStyleColor(ImGuiCol_Text, theme_colour(theme, 12));
            ImGui::TextUnformatted(translate_text(kIdentityNameHint));
            ImGui::PopStyleColor();
            ImGui::PopTextWrapPos();
        }
        // Independent of the hint above, so both can show at once.
        if (model->identity_note && *model->identity_note) {
            ImGui::Dummy(ImVec2(0.0f, 4.0f));
            ImGui::PushTextWrapPos(0.0f);
            ImGui::PushStyleColor(ImGuiCol_Text, theme_colour(theme, 12));
            ImGui::TextUnformatted(translate_text(model->identity_note));
            ImGui::PopStyleColor();
            ImGui::PopTextWrapPos();
        }
    }
    ImGui::EndChild();
}
