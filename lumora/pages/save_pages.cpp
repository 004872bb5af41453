// The save section, the save row and the memory card tiles.
//
//   1. Rules
//   2. Save row          game password, battery save
//   3. Memory card slot
//   4. Save section      the save row, or memory card tiles and Quick Mods
#include "lumora/pages/save_pages.h"

#include "lumora/model/console_profiles.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/game_password.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_audio_saves.h"
#include "lumora/model/model_players.h"
#include "lumora/pages/mod_switching.h"
#include "lumora/pages/page_layouts.h"
#include "lumora/pages/page_views.h"
#include "lumora/pages/section_drawers.h"
#include "lumora/pages/setting_rows.h"
#include "lumora/window/file_dialogs.h"
#include "lumora/window/launcher_images.h"
#include "lumora/window/screen_widgets.h"
#include "lumora/window/translate.h"
#include "lumora/window/widgets.h"

#include "imgui.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

// Draws a game's saves as a row (password, battery save) or as wrapping memory card tiles, which
// draw_save_section picks by the profile's save_kind. Buttons change the model at once or open a
// file dialog whose callback completes the work. Two flags carry layout down in place of
// arguments: dashboard_save_in_column comes from the page, is narrowed by memcard_tiles and
// cleared after drawing, while memcard_slot_fills is up just while a filling tile draws its slot.
// password_edit_state keeps the typed text between frames.
PasswordEditState password_edit_state{};

namespace {

bool non_empty(const char* text) { return text && *text; }

// Set by the save section while its memory card tiles fill the column's height.
bool memcard_slot_fills = false;

}  // namespace

// ---- 1. Rules --------------------------------------------------------------------------

MemcardTileLayout memcard_tile_layout(const LauncherModel* model, float available_width, float gap) {
    MemcardTileLayout layout{};
    const int slots = model && model->profile ? model->profile->memcard_slot_count : 0;
    // A slot count other than 1 or 2, including the 0 used for a null model or profile, gives two
    // cards.
    layout.cards = slots == 1 || slots == 2 ? slots : 2;
    layout.tiles = layout.cards + (model && model->quick_mods_offered ? 1 : 0);
    // n tiles need n * 300 plus n - 1 gaps, so one gap is added to the width before dividing. With
    // a gap of 8, a width of 620 gives 628 / 308, two columns, while 600 gives 608 / 308, one. The
    // clamp keeps one column in a narrow space and makes no more columns than tiles.
    layout.columns = std::clamp(int(std::floor((available_width + gap) / (300.0f + gap))), 1, layout.tiles);
    // Tiles shrink below 300 just when a single column does not fit; they never stretch.
    layout.tile_width = layout.columns == 1 && available_width < 300.0f ? available_width : 300.0f;
    return layout;
}

// Bits 0 to 14 stand for the 15 blocks; bit 15 is masked off, so 0x8003 counts as 2.
int memcard_blocks_used(uint16_t state) { return std::popcount(unsigned(state & 0x7fffu)); }

void memcard_display_name(const LauncherModel* model, int slot, char* out, size_t size) {
    if (!out || size == 0) return;
    // An out-of-range slot is treated like one without a path and gets the numbered name.
    const char* path = model && slot >= 0 && slot < 2 ? model->settings.memcard_path[slot] : "";
    if (path[0]) {
        const char* name = path_file_name(path);
        // At most 39 bytes of the file name are kept, fewer in a small buffer, with one byte left
        // for the terminator.
        const size_t length = utf8_prefix_length(name, std::min<size_t>(39, size - 1));
        std::memcpy(out, name, length);
        out[length] = '\0';
        return;
    }
    std::snprintf(out, size, "%s %d", translate_text("Memory Card"), slot + 1);
}

// ---- 2. Save row -----------------------------------------------------------------------

namespace {

// Shows the stored password with Edit, or the edit field with Save and Cancel;
// password_edit_state.editing chooses between them. The label is the first non-empty of the
// model's label, its title and the translated word.
void password_row(LauncherModel* model, const LauncherTheme& theme) {
    const float sp2 = theme.spacing_s;
    PasswordEditState& edit = password_edit_state;
    const char* label = non_empty(model->password_label)   ? model->password_label
                        : non_empty(model->password_title) ? model->password_title
                                                           : translate_text("Password");
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(theme_colour(theme, 12), "%s", label);
    ImGui::SameLine(0.0f, theme.spacing_l);
    if (edit.editing) {
        // Leaves room for two 84 px buttons and the two gaps before them: with a gap of 8 and 400
        // px free, the field is 216 wide. It does not go below 80.
        ImGui::SetNextItemWidth(std::max(80.0f, ImGui::GetContentRegionAvail().x - 168.0f - 2.0f * sp2));
        ImGui::InputText("##pwedit", edit.buffer, sizeof edit.buffer);
        ImGui::SameLine(0.0f, sp2);
        // A password that was not written keeps the edit open with what was typed.
        if (translated_button("Save", "pw_save", ImVec2(84.0f, 30.0f)) &&
            model_save_game_password(model, edit.buffer))
            edit.editing = false;
        ImGui::SameLine(0.0f, sp2);
        if (translated_button("Cancel", "pw_cancel", ImVec2(84.0f, 30.0f))) edit.editing = false;
        return;
    }
    if (model->game_password[0]) ImGui::TextUnformatted(model->game_password);
    else ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text("(Not set)"));
    same_line_flush_right(84.0f, sp2);
    if (translated_button("Edit", "pw_edit", ImVec2(84.0f, 30.0f))) {
        // Editing works on a copy of the stored password, so Cancel has nothing to restore.
        copy_text_bounded(edit.buffer, sizeof edit.buffer, model->game_password);
        edit.editing = true;
    }
}

void battery_save_row(LauncherModel* model, const LauncherTheme& theme) {
    const float sp2 = theme.spacing_s;
    const float row_x = ImGui::GetCursorPosX();
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text("Save"));
    ImGui::SameLine(0.0f, 0.0f);
    // The file name starts 76 px from the row's left edge, or further right when a long translated
    // label needs the space.
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX() + sp2, row_x + 76.0f));
    // Asked again on each draw, so an imported or cleared save shows up without any stored flag.
    const bool present = model->save_path && file_opens_for_reading(model->save_path);
    if (!present) {
        ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text("no save yet"));
    } else {
        char shown[192];
        // The name is shortened to what is left beside both buttons, their gap and the margin
        // before them.
        fit_text_ellipsis_right(path_file_name(model->save_path), shown, sizeof shown,
                                ImGui::GetContentRegionAvail().x - (168.0f + sp2) - theme.spacing_m);
        ImGui::TextUnformatted(shown);
    }
    same_line_flush_right(168.0f + sp2, theme.spacing_m);
    // The callback holds the bare model pointer, so the model must outlive the dialog.
    if (translated_button("Import", "save_import", ImVec2(84.0f, 30.0f)))
        request_open_file(model, "Import SRAM save", {"*.srm", "*.sav"}, "Battery save (.srm .sav)",
                          [model](const char* path) { on_save_import_picked(model, path); });
    ImGui::SameLine(0.0f, sp2);
    ImGui::BeginDisabled(!present);
    if (translated_button("Clear", "save_clear", ImVec2(84.0f, 30.0f))) model_delete_save(model);
    ImGui::EndDisabled();
}

}  // namespace

// Either password path brings up the password row, and the battery row then follows if the model
// has a save path. Without a password path the battery row is drawn regardless.
void draw_save_row(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    if (model->password_text_path || model->password_save_path) {
        password_row(model, theme);
        if (!model->has_save_path) return;
        ImGui::Dummy(ImVec2(0.0f, 4.0f));
    }
    battery_save_row(model, theme);
}

// ---- 3. Memory card slot ---------------------------------------------------------------

namespace {

constexpr const char* kMemcardPatterns[] = {"*.mcd", "*.mcr", "*.mc"};

struct PictureSize {
    float width, height;
};

// Gives the card picture's size: 108 px high normally, or fitted to the remaining space within 92
// to 200 px when the tile fills its column.
PictureSize memcard_picture_size(bool fill) {
    PictureSize size{97.4634f, 108.0f};
    if (fill) {
        const ImVec2 room = ImGui::GetContentRegionAvail();
        // The factor turns half the width into a height at the default proportions, and 110 px are
        // kept free below. A room of 276 by 300 allows 152.9 by width and 190 by height, so the
        // picture is about 138 by 152.9.
        const float ph = std::min(room.x * 0.5f * 1.10811f, room.y - 110.0f);
        if (ph < 92.0f) size = {83.0244f, 92.0f};
        else if (ph > 200.0f) size = {180.488f, 200.0f};
        else size = {ph * 0.902439f, ph};
    }
    const LauncherTexture& picture = launcher_images.memcard;
    // A loaded picture keeps the chosen height and takes its width from its own proportions; the
    // zero checks guard the division.
    if (picture.id != 0 && picture.width > 0 && picture.height > 0)
        size.width = size.height * float(picture.width) / float(picture.height);
    return size;
}

void block_bar(uint16_t state, const LauncherTheme& theme) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    // Fifteen squares have 14 gaps of 4 px, hence the 56. A width of 276 gives squares of about
    // 14.7 px; wide tiles stop at 18.
    const float cw = std::min(18.0f, (ImGui::GetContentRegionAvail().x - 56.0f) / 15.0f);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    for (int i = 0; i < 15; ++i) {
        const ImVec2 a(start.x + float(i) * (cw + 4.0f), start.y);
        const ImVec2 b(a.x + cw, a.y + cw);
        // Block 0 is leftmost, and a set bit gets the used colour.
        dl->AddRectFilled(a, b, ImGui::GetColorU32(theme_colour(theme, (state >> i) & 1 ? 7 : 4)), 3.0f);
        dl->AddRect(a, b, ImGui::GetColorU32(theme_colour(theme, 6)), 3.0f, 0, 1.0f);
    }
    // Draw list shapes take no layout space, so this reserves the bar's area and moves the cursor
    // below it.
    ImGui::Dummy(ImVec2(15.0f * cw + 56.0f, std::max(cw, 1.0f)));
}

}  // namespace

void draw_memcard_slot(LauncherModel* model, const LauncherTheme& theme, int slot) {
    if (!model || slot < 0 || slot > 1) return;
    // Both slots use the same widget names; the slot number keeps their ImGui IDs apart.
    ImGui::PushID(slot);
    // Read before the checkbox, so a click changes the name colour and dimming from the next
    // frame.
    const bool enabled = model->settings.memcard_enabled[slot] != 0;
    const uint16_t state = model_memcard_slot_state(model, slot);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const PictureSize picture = memcard_picture_size(memcard_slot_fills);
    const LauncherTexture& texture = launcher_images.memcard;
    // Without a texture an empty item of equal size holds the place, and the text beside it does
    // not move.
    if (texture.id != 0) ImGui::Image(ImTextureID(texture.id), ImVec2(picture.width, picture.height));
    else ImGui::Dummy(ImVec2(picture.width, picture.height));

    const float tx = origin.x + picture.width + 14.0f;
    ImGui::SetCursorScreenPos(ImVec2(tx, origin.y));
    char checkbox[64];
    // ImGui takes the ID from the part after ###, so it stays the same in every language.
    std::snprintf(checkbox, sizeof checkbox, "%s###enabled", translate_text("Enabled"));
    bool on = enabled;
    if (ImGui::Checkbox(checkbox, &on)) model_toggle_memcard_slot(model, slot);
    char name[48];
    memcard_display_name(model, slot, name, sizeof name);
    const float name_y = origin.y + ImGui::GetFrameHeight() + 10.0f;
    text_at(ImVec2(tx, name_y), theme_colour(theme, enabled ? 7 : 12), name);
    char blocks[32];
    std::snprintf(blocks, sizeof blocks, "%d / 15", memcard_blocks_used(state));
    text_at(ImVec2(tx, name_y + ImGui::GetFontSize() + 6.0f), theme_colour(theme, 12), blocks);

    // From the block bar down a switched-off card is dimmed; its buttons still work.
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + picture.height + 14.0f));
    // Multiplied into the current alpha, so dimming set by an outer caller still counts.
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetStyle().Alpha * (enabled ? 1.0f : 0.4f));
    block_bar(state, theme);
    float gap = 16.0f;
    // In a filling tile the spare height goes between the bar and the 32 px buttons, pushing them
    // towards the bottom: 100 px left gives a gap of 68.
    if (memcard_slot_fills) gap = std::max(16.0f, ImGui::GetContentRegionAvail().y - 32.0f);
    // ImGui has already added its item spacing after the bar, so it is taken off the gap.
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + gap - ImGui::GetStyle().ItemSpacing.y);
    const float button_width = (ImGui::GetContentRegionAvail().x - theme.spacing_s) * 0.5f;
    if (translated_button("Browse", "memcard_browse", ImVec2(button_width, 32.0f)))
        request_open_file(model, "Select memory card image", {kMemcardPatterns[0], kMemcardPatterns[1], kMemcardPatterns[2]},
                          "PS1 memory card (.mcd .mcr .mc)",
                          [model, slot](const char* path) { on_memcard_picked(model, slot, path); });
    ImGui::SameLine(0.0f, theme.spacing_s);
    if (translated_button("New", "memcard_new", ImVec2(button_width, 32.0f))) {
        LauncherPickerRequest request;
        request.kind = kPickerKindSave;
        request.title = "Create new memory card";
        request.patterns = {kMemcardPatterns[0], kMemcardPatterns[1], kMemcardPatterns[2]};
        request.description = "PS1 memory card (.mcd)";
        request.on_result = [model, slot](const char* path) { on_memcard_created(model, slot, path); };
        open_file_dialog(model, request);
    }
    ImGui::PopStyleVar();
    ImGui::PopID();
}

// ---- 4. Save section -------------------------------------------------------------------

namespace {

// Closes a begin_child_transparent: the child ends first, then its style colour is popped. Every
// tile must reach this to keep ImGui's stacks balanced.
void end_transparent_child() {
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

void memcard_tiles(LauncherModel* model, const LauncherTheme& theme) {
    const float sp2 = theme.spacing_s;
    const MemcardTileLayout layout = memcard_tile_layout(model, ImGui::GetContentRegionAvail().x, sp2);
    // Filling needs both the page's request and more than 180 px of height; otherwise tiles size
    // to their content. The result goes back into the shared flag.
    const bool fill = dashboard_save_in_column && ImGui::GetContentRegionAvail().y > 180.0f;
    dashboard_save_in_column = fill;
    for (int i = 0; i < layout.tiles; ++i) {
        // With three tiles in two columns, tile 1 joins tile 0's line and tile 2 starts a new row
        // after a spacer.
        if (i % layout.columns != 0) ImGui::SameLine(0.0f, sp2);
        else if (i > 0) ImGui::Dummy(ImVec2(0.0f, sp2));
        char outer[16], inner[16];
        std::snprintf(outer, sizeof outer, "mcc%d", i);
        std::snprintf(inner, sizeof inner, "mcp%d", i);
        // Card tiles come first and their index is the slot number; the index after them is the
        // Quick Mods tile.
        const bool quick_mods = i >= layout.cards;
        if (quick_mods) {
            begin_child_transparent(outer, ImVec2(layout.tile_width, 250.0f), 0, 0);
            if (ImGui::BeginChild(inner, ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders)) draw_quick_mods_panel(model);
            ImGui::EndChild();
        } else if (fill) {
            begin_child_transparent(outer, ImVec2(layout.tile_width, 0.0f), 0, 0);
            // Lowered again right after this child, so slots drawn elsewhere keep the fixed
            // picture and gap.
            memcard_slot_fills = true;
            if (ImGui::BeginChild(inner, ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders,
                                  ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse))
                draw_memcard_slot(model, theme, i);
            ImGui::EndChild();
            memcard_slot_fills = false;
        } else {
            begin_child_transparent(outer, ImVec2(layout.tile_width, 0.0f), ImGuiChildFlags_AutoResizeY, 0);
            if (ImGui::BeginChild(inner, ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY))
                draw_memcard_slot(model, theme, i);
            ImGui::EndChild();
        }
        end_transparent_child();
    }
}

}  // namespace

void draw_save_section(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    // A missing profile gets the save row too.
    if (!model->profile || model->profile->save_kind != 2) {
        if (ImGui::BeginChild("save", ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY)) {
            draw_section_header(translate_text("SAVES"));
            draw_save_row(model, theme);
        }
        ImGui::EndChild();
    } else {
        memcard_tiles(model, theme);
    }
    // The request lasts for one draw; a page that wants filling tiles must set it again
    // beforehand.
    dashboard_save_in_column = false;
}
