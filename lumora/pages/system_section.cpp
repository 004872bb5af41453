// The SYSTEM block and the disc verdict panel.
//
//   1. Rules              verdict look, checklist, FMV gate, BIOS status
//   2. BIOS named by the host
//   3. Generic BIOS row   with the Game Boy Advance and PlayStation rules
//   4. Section frame
//   5. Disc verdict panel
#include "lumora/pages/system_section.h"

#include "lumora/model/bios_status.h"
#include "lumora/model/console_profiles.h"
#include "lumora/model/content_identification.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/remembered_selection.h"
#include "lumora/model/setup_jobs.h"
#include "lumora/pages/section_drawers.h"
#include "lumora/pages/setting_rows.h"
#include "lumora/window/game_file_pickers.h"
#include "lumora/window/launcher_images.h"
#include "lumora/window/screen_widgets.h"
#include "lumora/window/translate.h"
#include "lumora/window/widgets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kDash = "\xE2\x80\x94";   // U+2014

// Null and empty count as the same, so callers can pass host strings straight through.
bool non_empty(const char* text) { return text && *text; }

// False as soon as the model, its profile or the code is null, so callers need no checks of their
// own. The comparison is exact, case included.
bool profile_is(const LauncherModel* model, const char* code) {
    return model && model->profile && model->profile->code && std::strcmp(model->profile->code, code) == 0;
}

const char* or_dash(const char* text) { return non_empty(text) ? text : kDash; }

}  // namespace

// ---- 1. Rules --------------------------------------------------------------------------

DiscVerdictLook disc_verdict_look(const LauncherModel* model) {
    // The selection is tested before the verdict, so a verdict value still in the model is not
    // shown once no disc is selected.
    if (!model || !model->content_selected) return {"No disc selected", 12, VerdictBadge::None};
    switch (model->disc_verdict) {
    case 1: return {"Disc verified", 13, VerdictBadge::Ok};
    case 2: return {"Disc verified (warnings)", 14, VerdictBadge::Warn};
    // -1 is no theme index: verdict_line turns it into kDiscFailedColour, and it must not reach
    // theme_colour.
    case 3: return {"Disc verification failed", -1, VerdictBadge::Bad};
    // Any other verdict value lands here. It shares colour 14 with the warning case but has no
    // warning badge.
    default: return {"Disc not recognized", 14, VerdictBadge::None};
    }
}

// Labels point at string literals, while values are owned strings, so a row stays valid after the
// local count buffer is gone.
std::vector<DiscChecklistRow> disc_checklist_rows(const LauncherModel* model) {
    std::vector<DiscChecklistRow> rows;
    const bool selected = model && model->content_selected;
    // Also catches a null model, so everything after this return may dereference it. These
    // placeholder rows carry no mark, and Tracks is left out even with netplay on.
    if (!selected) {
        for (const char* label : {"Serial", "Region", "ISO header", "SBI File"}) rows.push_back({label, kDash, false, false});
        return rows;
    }
    // An empty serial still gets a mark: it reads as a dash with ok false. Region follows the same
    // rule.
    rows.push_back({"Serial", or_dash(model->disc_serial), true, model->disc_serial[0] != '\0'});
    rows.push_back({"Region", or_dash(model->disc_region), true, model->disc_region[0] != '\0'});
    rows.push_back({"ISO header", model->disc_header_ok ? "OK" : "Mismatch", true, model->disc_header_ok});
    // State 2 reads "OK" with a good mark, 1 reads "Missing" with a bad one, and 0 reads "N/A"
    // with no mark.
    const int sbi = model->disc_sbi_state;
    rows.push_back({"SBI File", sbi == 2 ? "OK" : sbi == 1 ? "Missing" : "N/A", sbi != 0, sbi == 2});
    if (model->netplay_on) {
        char count[32];
        std::snprintf(count, sizeof count, "%d", model->disc_track_count);
        // A count of 24 shows "24". A count of 0 shows a dash if there is a note, and adds no row
        // at all if there is none.
        if (model->disc_track_count > 0) rows.push_back({"Tracks", count, true, model->disc_tracks_ok != 0});
        else if (model->disc_track_note[0]) rows.push_back({"Tracks", kDash, true, model->disc_tracks_ok != 0});
    }
    return rows;
}

// Tests the same disc_tracks_ok as the Tracks row, so the note appears only when that row, if
// present, is marked bad. The result is the model's own text, not a copy.
const char* disc_track_warning(const LauncherModel* model) {
    if (!model || !model->netplay_on || !model->content_selected || !model->disc_track_note[0] ||
        model->disc_tracks_ok)
        return nullptr;
    return model->disc_track_note;
}

// The order decides which reason is shown when several apply: a running job is named before a
// missing disc.
const char* fmv_optimize_blocker(const LauncherModel* model) {
    if (!model) return "Select a disc image first.";
    if (model->job_running) return "A build job is already running.";
    // A path alone is not enough: a size text of "--" is treated as no usable image.
    if (!model->content_selected || !model->content_path[0] || std::strcmp(model->content_size_text, "--") == 0)
        return "Select a disc image first.";
    return nullptr;
}

// With a non-zero size the buffer is always terminated, even for a null model, and text too long
// for it is cut. With no status text, a noun of "Disk BIOS" and bios_ok set give "Disk BIOS OK"
// and colour 13.
int named_bios_line(const LauncherModel* model, char* out, size_t size) {
    if (!out || size == 0) return 14;
    out[0] = '\0';
    if (!model) return 14;
    const char* noun = model->builtin_bios_name ? model->builtin_bios_name : "";
    // The status text replaces the whole line and is shown untranslated. In the fallback only the
    // second word is translated, not the noun.
    if (model->bios_status_text[0]) std::snprintf(out, size, "%s", model->bios_status_text);
    else std::snprintf(out, size, "%s %s", noun, translate_text(model->bios_ok ? "OK" : "required"));
    // A rejected file keeps the warning colour even while bios_ok is set.
    return model->bios_ok && !model->bios_rejected ? 13 : 14;
}

// A chosen path is returned as a pointer into the settings. Without one, every profile but "gba"
// falls back to OpenBIOS, as does a null model.
const char* generic_bios_status(const LauncherModel* model) {
    if (model && model->settings.bios_path[0]) return model->settings.bios_path;
    return profile_is(model, "gba") ? translate_text("Retail GBA BIOS required") : "OpenBIOS";
}

// ---- 2. BIOS named by the host ---------------------------------------------------------

namespace {

constexpr float kButtonHeight = 34.0f;

// The button's own width for its translated label.
float own_width(const char* text) {
    // Reads the padding in force at the call, so it has to run inside the style push of
    // draw_system_controls. With that padding of 14, a label 100 wide gives a button of 128.
    return ImGui::CalcTextSize(translate_text(text)).x + 2.0f * ImGui::GetStyle().FramePadding.x;
}

// Shortened from the left to the room, aligned to the frame baseline.
void status_text(const char* text, float room, const ImVec4& colour) {
    char shown[192];
    // The room can come out tiny or negative in a narrow window; the floor of 50 keeps some text
    // visible. Cutting on the left keeps the file name at the end of a path.
    fit_text_ellipsis_left(text, shown, sizeof shown, std::max(50.0f, room));
    ImGui::AlignTextToFramePadding();
    // The text goes through "%s" because a path may contain percent signs.
    ImGui::TextColored(colour, "%s", shown);
}

void wrapped_in(const LauncherTheme& theme, int colour, const char* text) {
    // A wrap position of 0 means the right edge of the content region. Both pushes must be popped
    // before returning, or later widgets inherit them.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, theme_colour(theme, colour));
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
}

// Needs a non-null builtin_bios_name; draw_system_controls calls it only in that case.
void named_bios_rows(LauncherModel* model, const LauncherTheme& theme) {
    const char* noun = model->builtin_bios_name;
    const char* path = model->settings.bios_path;
    setting_row_label("BIOS", theme);
    // 120 is the width of the select button. The same figure is used for the flush-right placement
    // and the button itself, so the three must change together.
    const float room = ImGui::GetContentRegionAvail().x - 120.0f - theme.spacing_s;
    if (path[0]) status_text(path, room, theme_colour(theme, 11));
    else status_text(translate_text(model->bios_ok ? "Found automatically" : "Not selected"), room,
                     theme_colour(theme, 12));
    same_line_flush_right(120.0f, theme.spacing_s);
    if (translated_button("Select BIOS...", "bios_select", ImVec2(120.0f, kButtonHeight))) {
        char title[160];
        std::snprintf(title, sizeof title, "Select %s", noun);
        request_bios_picker(model, title, false);
    }
    char line[320];
    // Kept as a statement of its own: the call fills the line and returns its colour, and both
    // must be ready before wrapped_in is called.
    const int colour = named_bios_line(model, line, sizeof line);
    wrapped_in(theme, colour, line);
    // Without a chosen file there is nothing to forget, so the Clear button and its tooltip are
    // left out.
    if (!path[0]) return;
    if (translated_button("Clear", "bios_clear", ImVec2(own_width("Clear"), kButtonHeight))) model_select_bios(model, "");
    char tip[320];
    std::snprintf(tip, sizeof tip, "Forget this file and look for %s automatically (beside the game, then in bios/).",
                  noun);
    hover_tooltip(tip);
}

// ---- 3. Generic BIOS row ---------------------------------------------------------------

void fmv_block(LauncherModel* model, const LauncherTheme& theme) {
    ImGui::Dummy(ImVec2(0.0f, 14.0f));
    wrapped_in(theme, 12,
               "Train this PC on the intro FMV, then rebuild with profile-guided optimization. Safe for rollback "
               "netplay \xE2\x80\x94 each peer may optimize independently.");
    ImGui::Dummy(ImVec2(0.0f, 8.0f));
    // Read once, so the disabled state and the tooltip agree within a frame, even if the click
    // changes the model in between.
    const char* blocker = fmv_optimize_blocker(model);
    // Called even when nothing blocks, because EndDisabled below runs unconditionally and the two
    // must pair up.
    ImGui::BeginDisabled(blocker != nullptr);
    if (translated_button("Optimize FMV Playback", "fmv_optimize",
                          ImVec2(own_width("Optimize FMV Playback"), kButtonHeight)))
        model_open_fmv_optimize_dialog(model);
    ImGui::EndDisabled();
    hover_tooltip(blocker ? blocker
                          : "Instrument \xE2\x86\x92 play intro (~3 min) \xE2\x86\x92 rebuild with PGO. Uses existing "
                            "generated C (no setup wizard).",
                  true);
}

// The first row is the same for all consoles. The second depends on the profile: PlayStation
// always has its OpenBIOS switch, others get Clear only while a path is chosen.
void generic_bios_rows(LauncherModel* model, const LauncherTheme& theme) {
    const bool gba = profile_is(model, "gba"), psx = profile_is(model, "psx");
    const char* path = model->settings.bios_path;
    // Taken before the label is drawn, since the second row's indent is measured from the row's
    // start.
    const float row_x = ImGui::GetCursorPosX();
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text("BIOS"));
    ImGui::SameLine(0.0f, theme.spacing_m);
    status_text(generic_bios_status(model), ImGui::GetContentRegionAvail().x - 96.0f - theme.spacing_s,
                theme_colour(theme, path[0] ? 11 : 12));
    same_line_flush_right(96.0f, theme.spacing_s);
    if (translated_button("Browse", "bios_browse", ImVec2(96.0f, kButtonHeight)))
        request_bios_picker(model, gba ? "Select Game Boy Advance BIOS (gba_bios.bin)" : "Select BIOS file", false);
    // PlayStation goes on without a path, so that its switch stays visible, though disabled, and
    // the FMV offer can still be drawn.
    if (!psx && !path[0]) return;

    // Start of the row plus label width plus gap: 8 + 30 + 12 puts the second row's button at 50.
    const float indent = row_x + ImGui::CalcTextSize("BIOS").x + theme.spacing_m;
    ImGui::SetCursorPosX(indent);
    if (psx) {
        ImGui::BeginDisabled(!path[0]);
        if (translated_button("Use OpenBIOS", "use_openbios", ImVec2(own_width("Use OpenBIOS"), kButtonHeight)))
            model_select_bios(model, "");
        ImGui::EndDisabled();
        hover_tooltip(path[0] ? "Switch to bundled OpenBIOS (no rebuild)." : "OpenBIOS is already selected.", true);
        if (model->optimize_fmv) fmv_block(model, theme);
        // Leaves before Clear, which makes the same model call as "Use OpenBIOS" and would only
        // duplicate it.
        return;
    }
    if (translated_button("Clear", "bios_clear", ImVec2(own_width("Clear"), kButtonHeight))) model_select_bios(model, "");
    // The Game Boy Advance has no fallback BIOS, so its tooltip warns about launching, in line
    // with generic_bios_status.
    hover_tooltip(gba ? "Remove this selection. A retail GBA BIOS is required before the game can launch."
                      : "Stop using this BIOS and go back to the one included with this build.");
}

}  // namespace

void draw_system_controls(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    draw_section_header(translate_text("SYSTEM"));
    // Pushed after the header, so only the rows get this padding. The button widths from own_width
    // depend on it.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(14.0f, 8.0f));
    if (model->builtin_bios_name) named_bios_rows(model, theme);
    else generic_bios_rows(model, theme);
    ImGui::PopStyleVar();
}

// ---- 4. Section frame ------------------------------------------------------------------

void draw_system_section(LauncherModel* model, const LauncherTheme& theme) {
    // Zero height with AutoResizeY lets the frame grow to its rows. BeginChild returns false when
    // the child is clipped away, and the rows are then skipped.
    if (ImGui::BeginChild("system", ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY))
        draw_system_controls(model, theme);
    // Dear ImGui requires EndChild whatever BeginChild returned, so it stays outside the
    // condition.
    ImGui::EndChild();
}

// ---- 5. Disc verdict panel -------------------------------------------------------------

namespace {

const LauncherTexture& badge_texture(VerdictBadge badge) {
    switch (badge) {
    case VerdictBadge::Ok: return launcher_images.verdict_ok;
    case VerdictBadge::Warn: return launcher_images.verdict_warn;
    case VerdictBadge::Bad: return launcher_images.verdict_bad;
    default: return launcher_images.verdict_none;
    }
}

// Centres badge and text as one unit. In a width of 300, a badge of 20, the gap of 6 and a text of
// 100 make 126, so the line starts 87 in.
void verdict_line(LauncherModel* model, const LauncherTheme& theme, float width) {
    const DiscVerdictLook look = disc_verdict_look(model);
    const LauncherTexture& badge = badge_texture(look.badge);
    // The height test also guards the division below.
    const bool loaded = badge.id != 0 && badge.width > 0 && badge.height > 0;
    const float bh = 1.35f * ImGui::GetTextLineHeight();
    // Keeps the image's proportions: at a height of 27, a 64 by 32 badge is drawn 54 wide. Without
    // an image the space is square.
    const float bw = loaded ? bh * float(badge.width) / float(badge.height) : bh;
    const char* text = translate_text(look.text);
    const float line = bw + 6.0f + ImGui::CalcTextSize(text).x;
    // A line wider than the panel starts at the left edge instead of shifting out of it.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (width - line) * 0.5f));
    // Without a texture, a selected disc gets a drawn mark that is good for verdict 1 only. With
    // no selection, an empty box holds the place.
    if (loaded) ImGui::Image(ImTextureID(badge.id), ImVec2(bw, bh));
    else if (model->content_selected) draw_verdict_mark(model->disc_verdict == 1, theme);
    else ImGui::Dummy(ImVec2(bh, bh));
    ImGui::SameLine(0.0f, 6.0f);
    ImGui::TextColored(look.colour < 0 ? kDiscFailedColour : theme_colour(theme, look.colour), "%s", text);
    ImGui::Dummy(ImVec2(0.0f, 8.0f));
}

void disc_selection(LauncherModel* model, const LauncherTheme& theme, float width) {
    // A locked selection or a single disc leaves nothing to choose, so neither heading nor combo
    // takes up space.
    if (model->content_locked || model_disc_count(model) <= 1) return;
    ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text("Disc Selection"));
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    // A negative index means no disc of the set is current: the preview stays blank and no entry
    // is highlighted.
    const int current = model_current_disc_index(model);
    ImGui::SetNextItemWidth(width);
    if (ImGui::BeginCombo("##disc_selection", current >= 0 ? model_disc_label(model, current) : "")) {
        for (int i = 0; i < model_disc_count(model); ++i) {
            // Two discs may share a label; the index keeps their widget ids apart.
            ImGui::PushID(i);
            // The current index was read before the loop, so a pick moves the highlight on the
            // next frame.
            if (ImGui::Selectable(model_disc_label(model, i), i == current)) model_select_disc(model, i);
            if (i == current) ImGui::SetItemDefaultFocus();
            ImGui::PopID();
        }
        // Unlike EndChild, EndCombo may be called only when BeginCombo returned true.
        ImGui::EndCombo();
    }
    ImGui::Dummy(ImVec2(0.0f, 10.0f));
}

}  // namespace

// The combo runs between verdict line and checklist, so the checklist is built after any pick made
// this frame, while the verdict line was drawn before it.
void draw_disc_verdict_panel(LauncherModel* model, const LauncherTheme& theme, float width) {
    if (!model) return;
    verdict_line(model, theme, width);
    disc_selection(model, theme, width);
    // Saved before the table moves the cursor; the note below wraps at this position plus the
    // width, in window coordinates.
    const float x = ImGui::GetCursorPosX();
    if (ImGui::BeginTable("verdict_checklist", 3, ImGuiTableFlags_SizingStretchProp, ImVec2(width, 0.0f))) {
        // Sized from the translated "ISO header" plus 18, with a minimum of 96: a text of 90 gives
        // a column of 108.
        const float key_width = std::max(96.0f, ImGui::CalcTextSize(translate_text("ISO header")).x + 18.0f);
        ImGui::TableSetupColumn("k", ImGuiTableColumnFlags_WidthFixed, key_width);
        ImGui::TableSetupColumn("v", ImGuiTableColumnFlags_WidthStretch);
        // A fixed width keeps the values aligned whether or not a row has a mark.
        ImGui::TableSetupColumn("m", ImGuiTableColumnFlags_WidthFixed, 28.0f);
        for (const DiscChecklistRow& row : disc_checklist_rows(model))
            draw_name_value_row(row.label, row.value.c_str(), theme, row.mark, row.ok);
        ImGui::EndTable();
    }
    if (const char* note = disc_track_warning(model)) {
        ImGui::Dummy(ImVec2(0.0f, 4.0f));
        ImGui::PushTextWrapPos(x + width);
        ImGui::PushStyleColor(ImGuiCol_Text, theme_colour(theme, 14));
        ImGui::TextUnformatted(note);
        ImGui::PopStyleColor();
        ImGui::PopTextWrapPos();
    }
}
