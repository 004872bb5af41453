// The game panel.
//
//   1. Rules              fallback, height budget, picker label, title and patterns
//   2. Pictures           draw_media_icon, the covers of a disc with their gallery
//   3. Verdict and details
//   4. Pickers and notices
//   5. draw_game_panel
#include "lumora/pages/game_panel.h"

#include "lumora/model/bios_status.h"
#include "lumora/model/console_profiles.h"
#include "lumora/model/content_identification.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/patched_rom_cache.h"
#include "lumora/model/remembered_selection.h"
#include "lumora/pages/cover_cache.h"
#include "lumora/pages/page_layouts.h"
#include "lumora/pages/section_drawers.h"
#include "lumora/pages/setting_rows.h"
#include "lumora/window/builtin_browser.h"
#include "lumora/window/desktop_pickers.h"
#include "lumora/window/file_dialogs.h"
#include "lumora/window/game_file_pickers.h"
#include "lumora/window/launcher_images.h"
#include "lumora/window/screen_widgets.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"
#include "lumora/window/widgets.h"

#include "imgui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

// ---- 1. Rules --------------------------------------------------------------------------

namespace {

// Draws the dashboard's game panel: the cover or cartridge picture, the verdict on the selected
// file, its details, the file pickers, and the notices and save row that apply. draw_game_panel
// works from the top down, but first estimates the height of what goes below the picture and gives
// the picture the rest. The rule functions serve both that estimate and the drawing, so a block
// added or resized in one has to be changed in the other. Disc profiles show a cover carousel with
// an enlarging popup, whose index and open flag live in the shared cover cache; other profiles
// show one box image. File choices made in the built-in browser come back through
// on_game_panel_file_picked.
bool non_empty(const char* text) { return text && *text; }

bool disc_profile(const LauncherModel* model) { return model && model->profile && model->profile->disc_based == 1; }

// Used by both the height estimate and draw_notices, so space is reserved exactly when the notice
// is drawn.
bool bios_notice_shown(const LauncherModel* model) {
    return non_empty(model->builtin_bios_name) && model_bios_selection_needed(model);
}

// Any one of the three paths brings up the save row, while the height estimate counts the save
// path and the password paths apart: with both kinds it reserves 96 + 96 = 192 px.
bool save_row_shown(const LauncherModel* model) {
    return model->has_save_path || model->password_text_path || model->password_save_path;
}

// The current disc's number when a set of several discs is loaded, else 0.
int shown_disc_number(const LauncherModel* model) {
    // Zero tells the label and title builders to leave the number out. A lone disc gives zero, and
    // so does a number below 1.
    if (model_disc_count(model) <= 1) return 0;
    const int number = model_disc_number(model, model_current_disc_index(model));
    return number > 0 ? number : 0;
}

float wrapped_height(const char* text, float width) { return ImGui::CalcTextSize(text, nullptr, false, width).y; }

}  // namespace

// The order matters: a forced built-in picker hides the fallback line altogether, and a desktop
// picker that has already failed is reported as failed before its presence is checked.
PickerFallback game_panel_picker_fallback() {
    if (builtin_file_picker_forced()) return PickerFallback::None;
    if (desktop_picker_failed) return PickerFallback::DesktopFailed;
    if (!native_picker_available()) return PickerFallback::NoDesktopPicker;
    return PickerFallback::None;
}

// The null returned for None is what draw_pickers tests to leave out both the explanation and the
// second browse button.
const char* picker_fallback_text(PickerFallback fallback) {
    switch (fallback) {
    case PickerFallback::DesktopFailed: return "The desktop file picker could not run.";
    case PickerFallback::NoDesktopPicker: return "No desktop file picker (zenity/kdialog) found.";
    default: return nullptr;
    }
}

// Estimates the height of everything except the picture. A cartridge game with a save path and the
// fallback line reserves 198 + 96 + 84 = 378 px. The fixed amounts stand for blocks drawn further
// down, so a change in their layout has to be matched here, or the picture pushes the lower rows
// out of view.
float game_panel_reserved_height(const LauncherModel* model, float width, bool fallback_shown) {
    if (!model) return 0.0f;
    float reserved = disc_profile(model) ? 372.0f : 198.0f;
    if (model_disc_count(model) > 1) reserved += 62.0f;
    if (model->has_save_path) reserved += 96.0f;
    if (model->password_text_path || model->password_save_path) reserved += 96.0f;
    if (bios_notice_shown(model)) reserved += 110.0f;
    if (model->msu1_prompt) reserved += 198.0f;
    if (fallback_shown) reserved += 84.0f;
    // Notices vary in length, so their height is measured at the panel's real width instead of
    // being a fixed amount.
    if (model->setup_notice[0]) reserved += wrapped_height(model->setup_notice, width) + ImGui::GetStyle().ItemSpacing.y;
    if (!disc_profile(model) && model->content_note[0]) reserved += wrapped_height(model->content_note, width) + 40.0f;
    return reserved;
}

// The result can be negative when the body is short; the caller compares it with the minimum
// before drawing. With a body of 700, a vertical padding of 8 and 378 reserved, 700 - 16 - 378
// leaves 306 px, subject to the maximum.
float game_panel_picture_height(const LauncherModel* model, float body_height, float width, bool fallback_shown) {
    const float h = body_height - 2.0f * ImGui::GetStyle().WindowPadding.y -
                    game_panel_reserved_height(model, width, fallback_shown);
    return std::min(h, kGamePanelPictureMax);
}

const char* game_panel_noun(const LauncherModel* model) {
    return model && non_empty(model->media_noun) ? model->media_noun : "ROM";
}

// Builds the button text from translated parts. With the noun "Disc", the second disc of a set and
// SBI matching on, the English text is "Browse For Disc 2 / SBI".
void game_panel_picker_label(const LauncherModel* model, char* out, size_t size) {
    if (!out || !size) return;
    char label[48];
    const int disc = shown_disc_number(model);
    if (disc > 0)
        std::snprintf(label, sizeof label, "%s %s %d", translate_text("Browse For"),
                      translate_text(game_panel_noun(model)), disc);
    else
        std::snprintf(label, sizeof label, "%s %s", translate_text("Browse For"), translate_text(game_panel_noun(model)));
    std::snprintf(out, size, "%s%s", label, model && model->match_sbi ? " / SBI" : "");
}

// Unlike the button label, the title shows either the disc number or the SBI suffix: "Select Disc
// 2" for a set, "Select Disc / SBI" for a single disc with matching on. The text is not
// translated.
void game_panel_picker_title(const LauncherModel* model, char* out, size_t size) {
    if (!out || !size) return;
    char title[64];
    const int disc = shown_disc_number(model);
    if (disc > 0) std::snprintf(title, sizeof title, "Select %s %d", game_panel_noun(model), disc);
    else std::snprintf(title, sizeof title, "Select %s%s", game_panel_noun(model), model && model->match_sbi ? " / SBI" : "");
    std::snprintf(out, size, "%s", title);
}

// The host's own patterns win over the console profile's. When neither has any, the result is null
// with a count of zero. The arrays stay with the model or the profile; the caller only borrows
// them.
GameFilePatterns game_panel_file_patterns(const LauncherModel* model) {
    if (!model) return {nullptr, 0, nullptr};
    if (model->rom_patterns && model->rom_pattern_count > 0)
        return {model->rom_patterns, model->rom_pattern_count, model->rom_pattern_description};
    const ConsoleProfile* profile = model->profile;
    if (profile && profile->file_patterns && profile->file_pattern_count > 0)
        return {profile->file_patterns, profile->file_pattern_count, profile->file_filter_text};
    return {nullptr, 0, nullptr};
}

void open_game_file_in_builtin_browser(LauncherModel* model) {
    char title[64];
    std::snprintf(title, sizeof title, "Select %s", game_panel_noun(model));
    const GameFilePatterns files = game_panel_file_patterns(model);
    LauncherPickerRequest request;
    make_game_file_request(request, model, title, files.patterns, files.count, files.description, false);
    // The callback keeps the bare model pointer, so the model has to outlive the open browser.
    request.on_result = [model](const char* path) { on_game_panel_file_picked(model, path); };
    open_builtin_browser(model, request);
}

// ---- 2. Pictures -----------------------------------------------------------------------

void draw_media_icon(const LauncherTexture& texture, float bh, float bw) {
    const LauncherTheme& theme = page_theme();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (texture.id != 0 && texture.width > 0 && texture.height > 0) {
        // The image first takes the full height and is then refitted if that makes it too wide. A
        // 400 x 200 texture in a box 300 high and 400 wide would be 600 wide, so it becomes 400 x
        // 200.
        float dw = bh * float(texture.width) / float(texture.height), dh = bh;
        if (dw > bw) {
            dw = bw;
            dh = bw * float(texture.height) / float(texture.width);
        }
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (bw - dw) * 0.5f);
        const ImVec2 p = ImGui::GetCursorScreenPos();
        const ImVec2 end(p.x + dw, p.y + dh);
        dl->AddImageRounded(ImTextureID(texture.id), p, end, ImVec2(0, 0), ImVec2(1, 1), IM_COL32_WHITE, 4.0f);
        dl->AddRect(p, end, ImGui::GetColorU32(theme_colour(theme, 6)), 4.0f, 0, 1.0f);
        // Draw list calls take no room in the layout; this reserves the picture's area so that the
        // next widget lands below it.
        ImGui::Dummy(ImVec2(dw, dh));
        return;
    }
    // A stylised cartridge: body, label with three tabs, and a window in the label.
    const float cw = std::min(bw, 0.72f * bh);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (bw - cw) * 0.5f);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const ImVec2 body_end(p.x + cw, p.y + bh);
    dl->AddRectFilled(p, body_end, ImGui::GetColorU32(theme_colour(theme, 3)), 6.0f);
    dl->AddRect(p, body_end, ImGui::GetColorU32(theme_colour(theme, 6)), 6.0f, 0, 1.0f);
    // The label is sized from the cartridge's width alone and centred on the body: a body 200 wide
    // gets a label 104 wide and about 108 high.
    const float lw = 0.52f * cw, lh = 0.5408f * cw;
    const ImVec2 label_min(p.x + (cw - lw) * 0.5f, p.y + (bh - lh) * 0.5f);
    const ImVec2 label_max(label_min.x + lw, label_min.y + lh);
    dl->AddRectFilled(label_min, label_max, ImGui::GetColorU32(theme_colour(theme, 8)), 0.1f * lw);
    // The tabs start at 0.20, 0.44 and 0.68 of the label's width and are 0.12 wide, so the last
    // ends at 0.80 and the row is symmetric. They stick out a little above the label's top edge.
    for (int i = 0; i < 3; ++i) {
        const float x = label_min.x + (0.2f + 0.24f * float(i)) * lw;
        dl->AddRectFilled(ImVec2(x, label_min.y - 0.05f * lh), ImVec2(x + 0.12f * lw, label_min.y + 0.1f * lh),
                          ImGui::GetColorU32(theme_colour(theme, 7)), 0.03f * lw);
    }
    dl->AddRectFilled(ImVec2(label_min.x + 0.16f * lw, label_min.y + 0.3f * lh),
                      ImVec2(label_max.x - 0.16f * lw, label_max.y - 0.16f * lh),
                      ImGui::GetColorU32(theme_colour(theme, 2)), 0.04f * lw);
    ImGui::Dummy(ImVec2(cw, bh));
}

namespace {

// OpenPopup and BeginPopupModal find each other by this text, so both have to use it at the same
// level of the ID stack.
constexpr const char* kGalleryPopup = "Cover gallery";

// The texture scaled to fit the box, centred in its width, under an invisible button;
// returns whether the button was clicked.
bool draw_fitted_image_button(const char* id, const LauncherTexture& texture, ImVec2 box_min, float box_width,
                              float box_height) {
    ImVec2 size(0.0f, 0.0f);
    if (texture.width > 0 && texture.height > 0) {
        // The smaller ratio makes both sides fit. A 300 x 400 image in a box 600 wide and 400 high
        // gets min(2, 1) = 1 and starts 150 px in from the left.
        const float scale = std::min(box_width / float(texture.width), box_height / float(texture.height));
        size = ImVec2(float(texture.width) * scale, float(texture.height) * scale);
    }
    const ImVec2 at(box_min.x + (box_width - size.x) * 0.5f, box_min.y);
    ImGui::GetWindowDrawList()->AddImage(ImTextureID(texture.id), at, ImVec2(at.x + size.x, at.y + size.y));
    ImGui::SetCursorScreenPos(at);
    // ImGui does not accept an invisible button of zero size, so a texture without dimensions
    // still gets a 1 x 1 one.
    return ImGui::InvisibleButton(id, ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)));
}

void draw_cover_gallery(const LauncherTexture& shown) {
    CoverCache& cache = game_panel_cover_cache;
    // Sized each time it opens; the user may resize it afterwards.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowSize(ImVec2(display.x * 0.8f, display.y * 0.85f), ImGuiCond_Appearing);
    // The popup's own close button clears gallery_open through this pointer. When the call returns
    // false there is no popup to end, hence the return without EndPopup.
    if (!ImGui::BeginPopupModal(kGalleryPopup, &cache.gallery_open, ImGuiWindowFlags_NoSavedSettings)) return;
    const ImVec2 available = ImGui::GetContentRegionAvail();
    // Keeps two rows free under the image so that the Close button fits without scrolling.
    const float height = std::max(1.0f, available.y - 2.0f * ImGui::GetFrameHeightWithSpacing());
    draw_fitted_image_button("##large_cover", shown, ImGui::GetCursorScreenPos(), available.x, height);
    if (ImGui::Button(translate_text("Close"))) {
        cache.gallery_open = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void draw_covers(LauncherModel* model, float width, float height) {
    // The refresh comes first because the texture count, the index check and the picture below
    // rely on the list it leaves behind.
    refresh_cover_cache(model);
    CoverCache& cache = game_panel_cover_cache;
    const size_t count = cache.textures.size();
    // The index may come from a longer list, so it is put back to the first cover before it is
    // used.
    if (cache.index >= count) cache.index = 0;
    // An empty list falls back to the launcher's box art; if that has no texture either, the drawn
    // cartridge and a short message take its place.
    LauncherTexture shown = count ? cache.textures[cache.index] : launcher_images.boxart;
    if (shown.id == 0) {
        draw_media_icon(LauncherTexture{}, height, width);
        ImGui::TextDisabled("%s", translate_text("No readable cover images in this folder."));
        ImGui::Dummy(ImVec2(0.0f, 10.0f));
        return;
    }
    // With two or more covers a strip is kept on both sides for the arrows: a 22 px frame gives 26
    // px per side, so a width of 400 leaves 348 for the image.
    const float margin = count >= 2 ? ImGui::GetFrameHeight() + 4.0f : 0.0f;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float box_width = std::max(1.0f, width - 2.0f * margin);
    if (draw_fitted_image_button("##enlarge_cover", shown, ImVec2(origin.x + margin, origin.y), box_width, height)) {
        cache.gallery_open = true;
        ImGui::OpenPopup(kGalleryPopup);
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", translate_text("Click to enlarge"));
    // The position under the image is saved now because the arrows move the cursor back up beside
    // it; both branches below return to it.
    const float below = ImGui::GetCursorScreenPos().y;
    if (count >= 2) {
        ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + height * 0.5f));
        // The picture was copied into `shown` before the arrows are handled, so a click changes
        // the image on the next frame.
        if (ImGui::ArrowButton("##cover_previous", ImGuiDir_Left)) show_previous_cover();
        ImGui::SetCursorScreenPos(ImVec2(origin.x + width - ImGui::GetFrameHeight(), origin.y + height * 0.5f));
        if (ImGui::ArrowButton("##cover_next", ImGuiDir_Right)) show_next_cover();
        ImGui::SetCursorScreenPos(ImVec2(origin.x, below));
        ImGui::TextDisabled("%u / %u", unsigned(cache.index + 1), unsigned(count));
    } else {
        ImGui::SetCursorScreenPos(ImVec2(origin.x, below));
    }
    // Called whether or not the cover was just clicked: an open popup has to be submitted again
    // every frame to stay on screen.
    draw_cover_gallery(shown);
    ImGui::Dummy(ImVec2(0.0f, 10.0f));
}

// ---- 3. Verdict and details ------------------------------------------------------------

void draw_verdict_line(LauncherModel* model, const LauncherTheme& theme, float width) {
    const bool ok = model_rom_verified(model);
    char text[64];
    model_rom_status_text(model, text, sizeof text);
    const float h = ImGui::GetTextLineHeight();
    // The mark is counted as one text line wide. With a line height of 16 and a text of 100 the
    // row is 122 wide, and a panel of 300 indents it by 89. The clamp keeps a long status from
    // starting left of the margin.
    const float line = h + 6.0f + ImGui::CalcTextSize(text).x;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (width - line) * 0.5f));
    draw_verdict_mark(ok, theme);
    ImGui::SameLine(0.0f, 6.0f);
    ImGui::TextColored(theme_colour(theme, ok ? 13 : 14), "%s", text);
}

void draw_identification_note(LauncherModel* model, const LauncherTheme& theme, float width) {
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    // The wrap position is a window coordinate, not a width, so the cursor's offset is added.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    ImGui::PushStyleColor(ImGuiCol_Text, theme_colour(theme, 12));
    ImGui::TextUnformatted(model->content_note);
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
    if (ImGui::SmallButton(translate_text("Copy details"))) {
        char report[2048];
        // The digests are completed on the click, before the report is written, so that the copied
        // text can include them.
        model_complete_content_digests(model);
        model_rom_report(model, report, sizeof report);
        ImGui::SetClipboardText(report);
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", translate_text("Copy this file's checksums and the required ROM"));
}

// The selected file's name as it can be shown, whole: the display field holds a copy cut
// to its size, the path all of it.
std::string shown_file_name(const LauncherModel* model) {
    // strnlen stops at the field's size, so a buffer filled to its last byte without a terminator
    // is not read past its end.
    const std::string name(model->content_display_name, strnlen(model->content_display_name,
                                                                sizeof model->content_display_name));
    const std::string path(model->content_path, strnlen(model->content_path, sizeof model->content_path));
    const size_t slash = path.find_last_of('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    // The display name counts as cut when the path's last part is longer and starts with it: "Long
    // Ga" with "/roms/Long Game.sfc" shows "Long Game.sfc". A display name that is not such a
    // prefix is kept as it is. An empty one matches trivially, so a selected file then shows the
    // name from its path.
    const bool cut = model->content_selected && last.size() > name.size() && last.compare(0, name.size(), name) == 0;
    return displayable_text(cut ? last : name);
}

// A long name gives way in its middle, keeping its extension; the tooltip holds all of it.
void draw_file_name_row(const LauncherModel* model, const LauncherTheme& theme) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text("File"));
    ImGui::TableSetColumnIndex(1);
    const std::string name = shown_file_name(model);
    // The available width is that of the second column, so the column has to be selected before
    // this is measured.
    const std::string shown = fit_file_name_ellipsis(name, ImGui::GetContentRegionAvail().x);
    ImGui::TextUnformatted(shown.c_str());
    if (shown != name && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", name.c_str());
}

// The disc branch leaves the region row out. A table that did not begin must not be ended, which
// is why the function returns straight away.
void draw_meta_table(LauncherModel* model, const LauncherTheme& theme, bool with_region) {
    if (!ImGui::BeginTable("meta", 2, ImGuiTableFlags_SizingStretchProp)) return;
    ImGui::TableSetupColumn("k", ImGuiTableColumnFlags_WidthFixed, 76.0f);
    ImGui::TableSetupColumn("v", ImGuiTableColumnFlags_WidthStretch);
    if (with_region && non_empty(model->region)) draw_name_value_row("Region", model->region, theme, false, false);
    draw_file_name_row(model, theme);
    ImGui::EndTable();
}

// ---- 4. Pickers and notices ------------------------------------------------------------

void draw_pickers(LauncherModel* model, const LauncherTheme& theme, float width, PickerFallback fallback) {
    // A locked disc gets the explanation in place of both browse buttons, so no new file can be
    // picked from this panel.
    if (model->content_locked) {
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
        ImGui::TextDisabled("%s", translate_text("This disc was chosen before the game started. To change it, quit "
                                                 "and start again."));
        ImGui::PopTextWrapPos();
        return;
    }
    // The label holds the host's noun; the id stays the same whatever it reads.
    char text[48], label[64];
    game_panel_picker_label(model, text, sizeof text);
    std::snprintf(label, sizeof label, "%s###game_file", text);
    if (ImGui::Button(label, ImVec2(width, kGamePanelPickerHeight))) {
        char title[64];
        game_panel_picker_title(model, title, sizeof title);
        const GameFilePatterns files = game_panel_file_patterns(model);
        request_rom_picker(model, title, files.patterns, files.count, files.description, false);
    }
    // A non-null text means the desktop picker failed or is absent, and the second button then
    // leads straight to the built-in browser. The button above stays in place either way.
    if (const char* why = picker_fallback_text(fallback)) {
        ImGui::TextColored(theme_colour(theme, 12), "%s", why);
        char builtin[64], builtin_label[96];
        std::snprintf(builtin, sizeof builtin, "%s %s (built-in)", translate_text("Browse For"),
                      translate_text(game_panel_noun(model)));
        std::snprintf(builtin_label, sizeof builtin_label, "%s###game_file_builtin", builtin);
        if (ImGui::Button(builtin_label, ImVec2(width, kGamePanelFallbackHeight))) open_game_file_in_builtin_browser(model);
    }
}

void draw_notices(LauncherModel* model, const LauncherTheme& theme, float width) {
    // The same test adds 110 px to the height estimate, so the two must stay in step.
    if (bios_notice_shown(model)) {
        ImGui::Dummy(ImVec2(0.0f, 10.0f));
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
        char required[192];
        std::snprintf(required, sizeof required, "%s %s", model->builtin_bios_name, translate_text("required"));
        ImGui::PushStyleColor(ImGuiCol_Text, theme_colour(theme, 14));
        ImGui::TextUnformatted(required);
        ImGui::PopStyleColor();
        ImGui::PushStyleColor(ImGuiCol_Text, theme_colour(theme, 12));
        // An empty status is skipped, since drawing it would leave a blank line in the notice.
        if (model->bios_status_text[0]) ImGui::TextUnformatted(model->bios_status_text);
        ImGui::TextUnformatted(translate_text("Select it in Settings > System."));
        ImGui::PopStyleColor();
        ImGui::PopTextWrapPos();
    }
    if (model->setup_notice[0]) {
        // A wrap position of zero means the right edge of the content area, so no width has to be
        // worked out here.
        ImGui::PushTextWrapPos(0.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, theme_colour(theme, 14));
        ImGui::TextUnformatted(model->setup_notice);
        ImGui::PopStyleColor();
        ImGui::PopTextWrapPos();
    }
}

void draw_msu1_offer(LauncherModel* model, const LauncherTheme& theme, float width) {
    ImGui::Dummy(ImVec2(0.0f, 10.0f));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, theme_colour(theme, 3));
    ImGui::PushStyleColor(ImGuiCol_Border, theme_colour(theme, 14));
    // The block grows with its text, and scrolling is turned off so that the mouse wheel is not
    // caught by it. EndChild and the two colour pops below run whatever BeginChild returns, which
    // keeps ImGui's stacks balanced.
    if (ImGui::BeginChild("msu1_patch_block", ImVec2(width, 0.0f), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY,
                          ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) {
        ImGui::TextColored(theme_colour(theme, 14), "%s", "MSU-1 patch available");
        ImGui::PushTextWrapPos(0.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, theme_colour(theme, 12));
        ImGui::TextUnformatted(non_empty(model->msu1_note) ? model->msu1_note
                                                           : "An MSU-1 patch exists for this game. Patch a copy beside "
                                                             "your ROM (the original is never modified)?");
        ImGui::PopStyleColor();
        ImGui::PopTextWrapPos();
        ImGui::Dummy(ImVec2(0.0f, 8.0f));
        // A width of -FLT_MIN stretches the button to the right edge of the block.
        if (ImGui::Button(translate_text("Patch ROM"), ImVec2(-FLT_MIN, 32.0f))) model_write_msu1_patched_rom(model);
        ImGui::Dummy(ImVec2(0.0f, theme.spacing_xs));
        if (ImGui::Button(translate_text("Skip (Play Unpatched)"), ImVec2(-FLT_MIN, 32.0f))) model_play_unpatched(model);
    }
    ImGui::EndChild();
    ImGui::PopStyleColor(2);
}

void draw_save_row_block(LauncherModel* model, const LauncherTheme& theme) {
    ImGui::Dummy(ImVec2(0.0f, 8.0f));
    ImGui::PushStyleColor(ImGuiCol_Separator, theme_colour(theme, 6));
    ImGui::Separator();
    ImGui::PopStyleColor();
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    draw_save_row(model, theme);
}

}  // namespace

// ---- 5. draw_game_panel ----------------------------------------------------------------

void draw_game_section(LauncherModel* model, const LauncherTheme& theme) {
    // The dashboard layout's shared flag decides the compact form, and it is read anew at each
    // draw.
    draw_game_panel(model, theme, dashboard_compact_game);
}

// Measures first and draws second: the width and the picker fallback feed the height estimate, and
// its result decides whether a picture is drawn. Both kinds of profile then share the pickers, the
// notices, the patch offer and the save row.
void draw_game_panel(LauncherModel* model, const LauncherTheme& theme, bool compact) {
    if (!model) return;
    // In compact form the child has a zero size and no auto-resize, so it fills the space that is
    // left and scrolls within it; otherwise it grows to the height of its contents.
    const ImGuiChildFlags flags = ImGuiChildFlags_Borders | (compact ? 0 : ImGuiChildFlags_AutoResizeY);
    if (ImGui::BeginChild("game", ImVec2(0.0f, 0.0f), flags)) {
        const float width = ImGui::GetContentRegionAvail().x;
        // Locked content draws no pickers, so None also keeps the estimate from reserving 84 px
        // for a fallback row that will not appear.
        const PickerFallback fallback = model->content_locked ? PickerFallback::None : game_panel_picker_fallback();
        const float picture = game_panel_picture_height(model, dashboard_body_height, width,
                                                        fallback != PickerFallback::None);
        // Below the minimum the picture is dropped instead of squeezed, and its space goes to the
        // rows beneath.
        const bool shows_picture = picture >= kGamePanelPictureMin;
        if (disc_profile(model)) {
            if (shows_picture) draw_covers(model, width, picture);
            draw_disc_verdict_panel(model, theme, width);
            ImGui::Dummy(ImVec2(0.0f, 10.0f));
            draw_meta_table(model, theme, false);
        } else {
            if (shows_picture) {
                draw_media_icon(launcher_images.boxart, picture, width);
                ImGui::Dummy(ImVec2(0.0f, 10.0f));
            }
            draw_verdict_line(model, theme, width);
            // Only this branch draws the note here, which is why the height estimate counts it for
            // non-disc profiles alone.
            if (model->content_note[0]) draw_identification_note(model, theme, width);
            ImGui::Dummy(ImVec2(0.0f, 10.0f));
            draw_meta_table(model, theme, true);
        }
        ImGui::Dummy(ImVec2(0.0f, 12.0f));
        draw_pickers(model, theme, width, fallback);
        draw_notices(model, theme, width);
        if (model->msu1_prompt) draw_msu1_offer(model, theme, width);
        if (save_row_shown(model)) draw_save_row_block(model, theme);
    }
    // ImGui wants EndChild after every BeginChild, even one that returned false, so it stands
    // outside the if.
    ImGui::EndChild();
}
