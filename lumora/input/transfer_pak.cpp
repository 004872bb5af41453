// The Transfer Pak's body.
#include "lumora/input/transfer_pak.h"

#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_players.h"
#include "lumora/window/file_dialogs.h"
#include "lumora/window/launcher_images.h"
#include "lumora/window/screen_widgets.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"
#include "lumora/window/widgets.h"

#include "imgui.h"

#include <algorithm>
#include <cstdio>

// Draws the Transfer Pak panel for one controller port and passes its clicks and picked files to
// the model. The panel is rebuilt from the model's settings on each call, so a change shows at the
// next draw. Cartridge title, colour and save text come from the host's answer, stored as raw
// bytes in the model and viewed here as a record. That view is null for a bad port or an answer
// not marked valid, and the panel then falls back to the file name and "No save data".
const PakInfoAnswer* pak_info_of(const LauncherModel* model, int port) {
    if (!model || port < 0 || port >= kPakSlots || !model->pak_info_valid[port]) return nullptr;
    return reinterpret_cast<const PakInfoAnswer*>(model->pak_info_answer[port]);
}

void on_transfer_pak_save_picked(LauncherModel* model, int player, const char* path) {
    // A cancelled picker keeps the current save file, unlike the "Use default" button, which
    // stores an empty path.
    if (path) model_set_pak_save_file(model, player, path);
}

void on_transfer_pak_cart_picked(LauncherModel* model, int player, const char* path) {
    if (path) model_set_pak_file(model, player, path);
}

void pak_body_transfer(LauncherModel* model, const LauncherTheme& theme, int port) {
    if (!model || port < 0 || port >= kPakSlots) return;
    // The two pushes keep button ids such as "cart" distinct when several ports are drawn. The
    // early return stands before them, so pushes and pops stay balanced.
    ImGui::PushID("transfer_pak");
    ImGui::PushID(port);
    const float width = ImGui::GetContentRegionAvail().x;
    const float panel = width > 420.0f ? 420.0f : width;
    // The column is what remains right of the 100-pixel picture area: 320 of a full 420 panel, 200
    // at a width of 300, and never under 80.
    const float column = width > 420.0f ? 320.0f : std::max(80.0f, width - 100.0f);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float tx = origin.x + 100.0f;
    const char* cart = model->settings.pak_file[port];
    // Taken once per draw, so after a click on Remove the cartridge rows are still drawn until the
    // next call.
    const bool inserted = cart[0] != '\0';
    // Without a cartridge the answer is ignored, even if the model still marks one as valid.
    const PakInfoAnswer* info = inserted ? pak_info_of(model, port) : nullptr;

    draw_image_fitted(launcher_images.tpak_empty, 88.0f, 112.0f);
    // Colours 1 to 4 pick their own cartridge image; a missing answer or another number falls back
    // to image 0.
    const int colour = info && info->colour >= 1 && info->colour <= 4 ? info->colour : 0;
    ImGui::SetCursorScreenPos(ImVec2(tx, origin.y));
    draw_image_fitted(launcher_images.carts[colour], 28.0f, 28.0f);

    char line[192];
    const float text_room = column - 32.0f;
    if (inserted) {
        // sizeof doesn't evaluate its operand, so this is fine with a null info.
        char title[sizeof info->title];
        // The precision stops the read inside the field even if the host left the title
        // unterminated.
        std::snprintf(title, sizeof title, "%.*s", int(sizeof title - 1), info ? info->title : "");
        fit_text_ellipsis_left(title[0] ? title : path_file_name(cart), line, sizeof line, text_room);
        text_at(ImVec2(tx + 32.0f, origin.y + 2.0f), theme_colour(theme, 11), line);
    } else {
        text_at(ImVec2(tx + 32.0f, origin.y + 2.0f), theme_colour(theme, 12), translate_text("Empty"));
    }
    char save_line[160];
    if (info && info->save_description[0]) {
        // The precisions bound both fields: at most 47 + 9 + 31 = 87 bytes, well within save_line.
        // The escaped bytes are a middle dot in UTF-8.
        if (info->save_id[0])
            std::snprintf(save_line, sizeof save_line, "%.47s  \xC2\xB7  ID %.31s", info->save_description, info->save_id);
        else std::snprintf(save_line, sizeof save_line, "%.47s", info->save_description);
    } else {
        std::snprintf(save_line, sizeof save_line, "%s", translate_text(inserted ? "No save data" : "No cartridge"));
    }
    fit_text_ellipsis_left(save_line, line, sizeof line, text_room);
    text_at(ImVec2(tx + 32.0f, origin.y + 2.0f + ImGui::GetFontSize() + 4.0f), theme_colour(theme, 12), line);

    ImGui::SetCursorScreenPos(ImVec2(tx, origin.y + 48.0f));
    // The callback captures the model pointer and port by value, so it doesn't depend on this
    // call's locals. The model must outlive the open picker.
    if (translated_button(inserted ? "Change cartridge..." : "Insert cartridge...", "cart", ImVec2(column, 28.0f)))
        request_open_file(model, "Select Game Boy cartridge", {"*.gb", "*.gbc"}, "Game Boy cartridge (.gb .gbc)",
                          [model, port](const char* path) { on_transfer_pak_cart_picked(model, port, path); });
    if (inserted) {
        ImGui::SetCursorScreenPos(ImVec2(tx, origin.y + 80.0f));
        // The enabled test has to follow the clear: a pak_enabled of 0 follows the file, so only
        // after the file is gone can the pak read as off and need switching on.
        if (translated_button("Remove", "remove", ImVec2(column, 26.0f))) {
            model_clear_pak(model, port);
            // The pak was on because of the cartridge: it stays plugged in, empty.
            if (!model_pak_enabled(model, port)) model_toggle_pak(model, port);
        }
        // 122 lies below both the 112-pixel picture and the Remove button, which ends at 106.
        ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + 122.0f));
        ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text("Battery save"));
        const char* save = model->settings.pak_save_file[port];
        fit_text_ellipsis_left(save[0] ? path_file_name(save) : translate_text("Default (runtime chooses)"), line,
                               sizeof line, panel);
        ImGui::TextUnformatted(line);
        const float button_width = (panel - theme.spacing_s) * 0.5f;
        if (translated_button("Browse save...", "save_browse", ImVec2(button_width, 26.0f)))
            request_open_file(model, "Select battery save", {"*.srm"}, "Game Boy battery save (.srm)",
                              [model, port](const char* path) { on_transfer_pak_save_picked(model, port, path); });
        ImGui::SameLine(0.0f, theme.spacing_s);
        if (translated_button("Use default", "save_default", ImVec2(button_width, 26.0f)))
            model_set_pak_save_file(model, port, "");
    } else {
        // The body is as tall as the pak's picture.
        ImGui::SetCursorScreenPos(origin);
        // The insert button ends at 76, so this empty item reserves the full height and keeps
        // later widgets off the picture.
        ImGui::Dummy(ImVec2(panel, 112.0f));
    }
    ImGui::PopID();
    ImGui::PopID();
}
