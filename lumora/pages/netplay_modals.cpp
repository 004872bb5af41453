// The launcher window's netplay modals: "Network Settings", "Join Lobby", "Join Direct"
// and "Ignored & Blocked". Each exists while its model flag is set.
#include "lumora/model/launcher_model.h"
#include "lumora/model/netplay_host_calls.h"
#include "lumora/netplay/lobby_join.h"
#include "lumora/netplay/moderation.h"
#include "lumora/netplay/netplay_entry.h"
#include "lumora/netplay/network_settings.h"
#include "lumora/netplay/peer_text.h"
#include "lumora/pages/launcher_window.h"
#include "lumora/pages/page_views.h"
#include "lumora/window/emoji_glyphs.h"
#include "lumora/window/screen_widgets.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"
#include "lumora/window/widgets.h"

#include "imgui.h"

#include <string>

namespace {

void muted(const LauncherTheme& theme, const char* text) { ImGui::TextColored(theme_colour(theme, 12), "%s", text); }

void lobby_message_line(const LauncherModel* model, const LauncherTheme& theme) {
    // The text goes through "%s", so a percent sign in a message is printed and not read as a
    // format.
    if (model->lobby_message[0]) ImGui::TextColored(theme_colour(theme, 14), "%s", model->lobby_message);
}

// Sized to 520 px when it opens (only for a modal that is about to begin).
void open_wide(bool flag) {
    // The size applies to whichever window begins next, so setting it for a closed modal would
    // resize an unrelated one. The zero height lets ImGui fit the content, and the Appearing
    // condition leaves later frames alone.
    if (flag) ImGui::SetNextWindowSize(ImVec2(520.0f, 0.0f), ImGuiCond_Appearing);
}

}  // namespace

void draw_network_settings_modal(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    // Has to come before begin_flag_modal, which begins the window that takes the size.
    open_wide(model->network_settings_open);
    if (!begin_flag_modal("Network Settings", model->network_settings_open)) return;
    muted(theme, translate_text("Lobby server URL"));
    ImGui::SetNextItemWidth(440.0f);
    // With this flag the result is true only on Enter, but typing still goes straight into
    // lobby_url.
    const bool entered = ImGui::InputText("##lobby_server_url", model->lobby_url, sizeof model->lobby_url,
                                          ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::Spacing();
    if (ImGui::Button(translate_text("Cancel"), ImVec2(120.0f, 0.0f))) {
        // The field has edited the model's own text, so Cancel reads the host's name back over it.
        netplay_server_name(model, model->lobby_url, sizeof model->lobby_url);
        model->network_settings_open = false;
    }
    ImGui::SameLine();
    // The state follows this frame's typing, since the field above was drawn first.
    ImGui::BeginDisabled(!model->lobby_url[0]);
    const bool save = ImGui::Button(translate_text("Save"), ImVec2(120.0f, 0.0f));
    ImGui::EndDisabled();
    // Enter in the field does not pass through the disabled button, so the empty text is tested
    // again. The open flag is tested because Cancel may have cleared it earlier in this frame, and
    // Cancel wins.
    if ((save || entered) && model->lobby_url[0] && model->network_settings_open) {
        // The host gets the new address first; saving and connecting follow once it is in place.
        netplay_set_lobby_url(model, model->lobby_url);
        save_network_settings(model);
        connect_lobby_server(model);
        model->network_settings_open = false;
    }
    // Comes after the buttons, so it gets the flag as they left it. Each path past a successful
    // begin has to reach it.
    end_flag_modal(model->network_settings_open);
}

void draw_join_lobby_modal(LauncherModel* model, const LauncherTheme& theme) {
    // The null test stands first because the second operand already reads the model.
    if (!model || !begin_flag_modal("Join Lobby", model->join_password_open)) return;
    ImGui::SetNextItemWidth(320.0f);
    // The same buffer serves as the password in Join Direct, so text typed in one modal is there
    // in the other unless something clears it.
    ImGui::InputText(translate_text("Password"), model->join_password, sizeof model->join_password,
                     ImGuiInputTextFlags_Password);
    lobby_message_line(model, theme);
    ImGui::Spacing();
    if (ImGui::Button(translate_text("Cancel"), ImVec2(120.0f, 0.0f))) model->join_password_open = false;
    ImGui::SameLine();
    // The flag is not cleared here. While it stays set the modal remains up, with the message line
    // above to show what lobby_message holds.
    if (ImGui::Button(translate_text("Join"), ImVec2(120.0f, 0.0f))) join_locked_lobby(model);
    end_flag_modal(model->join_password_open);
}

void draw_join_direct_modal(LauncherModel* model, const LauncherTheme& theme) {
    if (!model || !begin_flag_modal("Join Direct", model->join_direct_open)) return;
    draw_wrapped_text(theme, 460.0f, -1,
                      translate_text("Join a LAN/Direct IP lobby by IP (or pick a LAN row from the lobby list after "
                                     "Refresh — hosts announce via UDP broadcast). The host must create with "
                                     "LAN/Direct IP Only checked and keep the waiting room open. Use their LAN IP on "
                                     "the same network, or their Public IP with UDP port-forwarded to the host PC. "
                                     "Online lobbies are joined from the server list instead."));
    ImGui::Spacing();
    ImGui::SetNextItemWidth(280.0f);
    ImGui::InputText(translate_text("Host IP"), model->direct_host_ip, sizeof model->direct_host_ip);
    ImGui::SetNextItemWidth(160.0f);
    // The port is held as text in the model, like the address.
    input_digits(translate_text("Port"), model->direct_port, sizeof model->direct_port);
    ImGui::SetNextItemWidth(280.0f);
    ImGui::InputText(translate_text("Password (optional)"), model->join_password, sizeof model->join_password,
                     ImGuiInputTextFlags_Password);
    ImGui::Spacing();
    lobby_message_line(model, theme);
    if (ImGui::Button(translate_text("Cancel"), ImVec2(120.0f, 0.0f))) model->join_direct_open = false;
    ImGui::SameLine();
    // Asked after the fields are drawn, so the button follows what was typed in this frame.
    ImGui::BeginDisabled(!direct_join_enabled(model));
    if (ImGui::Button(translate_text("Join"), ImVec2(140.0f, 0.0f))) join_direct_address(model);
    ImGui::EndDisabled();
    end_flag_modal(model->join_direct_open);
}

void draw_moderation_list_modal(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    open_wide(model->moderation_list_open);
    if (!begin_flag_modal("Ignored & Blocked", model->moderation_list_open)) return;
    const int count = moderation_count();
    if (count > 0) {
        muted(theme, translate_text("Names are only labels -- the list follows the account, so renaming does not "
                                    "escape it."));
        ImGui::Spacing();
        const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp;
        // EndTable belongs inside this test: ImGui forbids it when BeginTable returned false.
        if (ImGui::BeginTable("##mod_list", 3, flags)) {
            ImGui::TableSetupColumn(translate_text("Player"), ImGuiTableColumnFlags_WidthStretch, 1.0f);
            ImGui::TableSetupColumn(translate_text("State"), ImGuiTableColumnFlags_WidthFixed, 90.0f);
            ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed, 90.0f);
            for (int i = 0; i < count; ++i) {
                char id[kModerationIdSize], name[kModerationNameSize];
                int state = kModerationNone;
                // An entry that cannot be read gets no row. The skip comes before PushID, so the
                // id stack stays balanced.
                if (!moderation_entry(i, id, sizeof id, name, sizeof name, &state)) continue;
                ImGui::TableNextRow();
                // The Remove buttons share one label; the index tells them apart.
                ImGui::PushID(i);
                ImGui::TableSetColumnIndex(0);
                // Cleaned for display only; the removal below passes the name as it was read. A
                // name with nothing left after cleaning shows as "(unknown)".
                const std::string label = clean_peer_field(name);
                char shown[96];
                text_to_glyph_codes(label.empty() ? translate_text("(unknown)") : label.c_str(), shown, sizeof shown);
                ImGui::TextUnformatted(shown);
                ImGui::TableSetColumnIndex(1);
                // Any state other than blocked is shown as ignored.
                if (state == kModerationBlocked) ImGui::TextColored(theme_colour(theme, 14), "%s", translate_text("Blocked"));
                else muted(theme, translate_text("Ignored"));
                ImGui::TableSetColumnIndex(2);
                // The press is kept in a variable so that PopID runs before the loop can be left.
                const bool removed = ImGui::Button(translate_text("Remove"), ImVec2(84.0f, 0.0f));
                ImGui::PopID();
                // The list changed under the walk: the rest shows again next frame.
                if (removed) {
                    // The id and name are local copies, so they do not depend on the list that
                    // this call changes. Setting the none state is what takes the entry out.
                    moderation_set(id, name, kModerationNone);
                    // Leaves only the loop; EndTable and the Close button still follow in this
                    // frame.
                    break;
                }
            }
            ImGui::EndTable();
        }
    } else {
        muted(theme, translate_text("Nobody is ignored or blocked."));
        muted(theme, translate_text("Right-click a player's name to add one."));
    }
    ImGui::Spacing();
    if (ImGui::Button(translate_text("Close"), ImVec2(120.0f, 0.0f))) model->moderation_list_open = false;
    end_flag_modal(model->moderation_list_open);
}
