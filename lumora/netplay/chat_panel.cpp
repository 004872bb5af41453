// The chat panel, the player menu and country flags.
//
//   1. Rules          trimming a message, country code letters
//   2. Chat field     the edit callback that turns emoji into glyph codes
//   3. Chat panel     the log and the input row
//   4. Player menu
//   5. Country flag
#include "lumora/netplay/chat_panel.h"

#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/netplay_host_calls.h"
#include "lumora/netplay/moderation.h"
#include "lumora/netplay/peer_text.h"
#include "lumora/window/emoji_glyphs.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"

#include "imgui.h"

#include <algorithm>
#include <cstring>
#include <string>

// ---- 1. Rules ------------------------------------------------------------------------------

const char* trim_chat_message(char* input) {
    if (!input) return nullptr;
    size_t length = std::strlen(input);
    while (length > 0 && input[length - 1] == ' ') input[--length] = '\0';
    const char* start = input;
    while (*start == ' ') ++start;
    return *start ? start : nullptr;
}

bool country_flag_letters(const char* code, char* first, char* second) {
    if (!code || !code[0] || !code[1]) return false;
    // By ASCII: a byte above 127 is no letter, whatever the locale says.
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    const char a = upper(code[0]), b = upper(code[1]);
    if (a < 'A' || a > 'Z' || b < 'A' || b > 'Z') return false;
    if (first) *first = a;
    if (second) *second = b;
    return true;
}

// ---- 2. Chat field ---------------------------------------------------------------------------

namespace {

// A text typed into the field as it will look once its emoji are glyph codes.
std::string round_trip(const std::string& text) {
    return text_to_glyph_codes(glyph_codes_to_text(text.c_str()).c_str());
}

}  // namespace

void refresh_chat_glyphs(ImGuiInputTextCallbackData* data) {
    if (!data || !data->Buf) return;
    const std::string field(data->Buf, size_t(data->BufTextLen));
    const std::string result = round_trip(field);
    if (result == field || result.size() >= size_t(data->BufSize)) return;
    const size_t before = std::min(size_t(std::max(data->CursorPos, 0)), field.size());
    const int cursor = int(round_trip(field.substr(0, before)).size());
    data->DeleteChars(0, data->BufTextLen);
    data->InsertChars(0, result.c_str());
    data->CursorPos = data->SelectionStart = data->SelectionEnd = cursor;
}

int chat_input_callback(ImGuiInputTextCallbackData* data) {
    if (data && data->EventFlag == ImGuiInputTextFlags_CallbackEdit) refresh_chat_glyphs(data);
    return 0;
}

// ---- 3. Chat panel -----------------------------------------------------------------------------

namespace {

constexpr size_t kNameBytes = 127;
constexpr size_t kLineBytes = 639;

// A peer text cleaned and made ready for the glyph font.
std::string shown(const char* text, size_t max_bytes) {
    return text_to_glyph_codes(clean_peer_text(text, max_bytes).c_str());
}

void draw_line(LauncherModel* model, const LauncherTheme& theme, const MeridoLauncherCNetplayChatMessage& line) {
    if (line.system) {
        ImGui::TextColored(theme_colour(theme, 12), "%s", shown(line.text, kLineBytes).c_str());
        return;
    }
    const std::string name = clean_peer_text(line.sender, kNameBytes);
    const std::string drawn_name = text_to_glyph_codes(name.empty() ? "?" : name.c_str());
    if (line.own) {
        ImGui::TextColored(theme_colour(theme, 13), "%s", drawn_name.c_str());
    } else {
        // The name is an item of its own, so the player menu opens on it alone.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::InvisibleButton("##sender", ImGui::CalcTextSize(drawn_name.c_str()));
        draw_player_menu(model, theme, line.sender_id, name.c_str(), line.message_id);
        ImGui::SetCursorScreenPos(at);
        ImGui::TextColored(theme_colour(theme, 7), "%s", drawn_name.c_str());
    }
    ImGui::SameLine(0.0f, 6.0f);
    ImGui::TextUnformatted(shown(line.text, kLineBytes).c_str());
}

void send_message(LauncherModel* model, const MeridoLauncherCNetplayChat& chat, const char* failure_text,
                  char* input) {
    const char* message = trim_chat_message(input);
    if (!message) return;
    if (netplay_chat_send(chat, glyph_codes_to_text(message).c_str()) != 0)
        copy_text_bounded(model->lobby_message, sizeof model->lobby_message, failure_text ? failure_text : "");
    else
        input[0] = '\0';
}

}  // namespace

void draw_chat_panel(LauncherModel* model, const LauncherTheme& theme, const MeridoLauncherCNetplayChat* chat,
                     const char* id, const char* title, const char* empty_text, const char* hint,
                     const char* failure_text, char* input, int* seen_serial, bool* refocus) {
    if (!model || !chat || !input || !seen_serial || !refocus) return;
    ImGui::PushID(id ? id : "chat");
    ImGui::TextColored(theme_colour(theme, 10), "%s", title ? title : "");
    ImGui::Spacing();

    const int count = netplay_chat_count(*chat);
    const float log_height = std::max(80.0f, ImGui::GetContentRegionAvail().y - ImGui::GetFrameHeight() - 10.0f);
    ImGui::BeginChild("##chat_log", ImVec2(0.0f, log_height), ImGuiChildFlags_Borders);
    ImGui::PushTextWrapPos(0.0f);
    int newest = *seen_serial;
    if (count < 1) ImGui::TextColored(theme_colour(theme, 12), "%s", empty_text ? empty_text : "");
    for (int i = 0; i < count; ++i) {
        MeridoLauncherCNetplayChatMessage line;
        if (!netplay_chat_get(*chat, i, &line)) continue;
        newest = line.serial;
        if (!line.system && !line.own && moderation_listed(line.sender_id)) continue;
        // Each line's ids are its own: a name's menu acts on that sender only.
        ImGui::PushID(i);
        draw_line(model, theme, line);
        ImGui::PopID();
    }
    ImGui::PopTextWrapPos();
    if (newest != *seen_serial) {
        ImGui::SetScrollHereY(1.0f);
        *seen_serial = newest;
    }
    ImGui::EndChild();

    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 72.0f - 8.0f);
    if (*refocus) {
        ImGui::SetKeyboardFocusHere();
        *refocus = false;
    }
    const bool entered = ImGui::InputTextWithHint(
        "##chat_edit", hint ? hint : "", input, kChatInputSize,
        ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackEdit, chat_input_callback);
    if (entered) *refocus = true;
    ImGui::SameLine(0.0f, 8.0f);
    const bool send = ImGui::Button(translate_text("Send"), ImVec2(72.0f, 0.0f));
    if (entered || send) send_message(model, *chat, failure_text, input);
    ImGui::PopID();
}

// ---- 4. Player menu ------------------------------------------------------------------------------

namespace {

void tooltip(const char* text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", translate_text(text));
}

}  // namespace

void draw_player_menu(LauncherModel* model, const LauncherTheme& theme, const char* account_id, const char* name,
                      const char* message_id) {
    if (!model || model->netplay_mode != 2 || !ImGui::BeginPopupContextItem("##player_menu")) return;
    const std::string label = clean_peer_text(name, 95);
    const char* player = label.empty() ? translate_text("Player") : label.c_str();
    ImGui::TextColored(theme_colour(theme, 12), "%s", text_to_glyph_codes(player).c_str());
    ImGui::Separator();
    if (account_id && *account_id) {
        const int state = moderation_state(account_id);
        const bool blocked = state == kModerationBlocked;
        if (ImGui::MenuItem(translate_text("Ignore Player"), nullptr, state != kModerationNone, !blocked))
            moderation_set(account_id, label.c_str(), state == kModerationNone ? kModerationIgnored : kModerationNone);
        tooltip(blocked ? "Already blocked, which includes this" : "Hide their chat. They can still be in your lobby.");
        if (ImGui::MenuItem(translate_text("Block Player"), nullptr, blocked))
            moderation_set(account_id, label.c_str(), blocked ? kModerationNone : kModerationBlocked);
        tooltip("Hide their chat, hide them from the lists, and ask the matchmaker not to pair you.");
        if (message_id && *message_id && netplay_offers<&MeridoLauncherCNetplayHost::report_message>(model)) {
            ImGui::Separator();
            if (ImGui::MenuItem(translate_text("Report Message..."))) {
                copy_text_bounded(model->report_message_id, sizeof model->report_message_id, message_id);
                copy_peer_text(model->report_sender, sizeof model->report_sender, player);
                model->report_note[0] = '\0';
                model->report_error[0] = '\0';
                model->report_reason = 0;
                model->report_open = true;
            }
            tooltip("Send this line to the server's moderation queue. The server records what IT relayed, not text "
                    "from here.");
        }
        ImGui::Separator();
        if (ImGui::MenuItem(translate_text("Moderation list..."))) model->moderation_list_open = true;
    } else {
        ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text("Signed-out players cannot be ignored:"));
        ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text("there is no account to remember."));
    }
    ImGui::EndPopup();
}

// ---- 5. Country flag ---------------------------------------------------------------------------------

void draw_country_flag(const LauncherTheme& theme, const char* code) {
    char a = 0, b = 0;
    if (!country_flag_letters(code, &a, &b)) return;
    const bool glyph = (emoji_provider_available() && std::strcmp(emoji_provider_name(), "directwrite") != 0) ||
                       flag_sheet_has_flag(a, b);
    if (glyph) {
        // The two regional indicator symbols, U+1F1E6 on from 'A'.
        const char pair[] = {'\xF0', '\x9F', '\x87', char(0xA6 + (a - 'A')),
                             '\xF0', '\x9F', '\x87', char(0xA6 + (b - 'A')), '\0'};
        ImGui::TextUnformatted(text_to_glyph_codes(pair).c_str());
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%c%c", a, b);
    } else {
        ImGui::TextColored(theme_colour(theme, 12), "[%c%c]", a, b);
    }
    ImGui::SameLine(0.0f, 6.0f);
}
