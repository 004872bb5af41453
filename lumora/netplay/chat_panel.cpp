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
#include "lumora/window/list_rows.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"

#include "imgui.h"
#include "imgui_internal.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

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

// A line as the log draws it, made once from the bytes the host gave.
struct ChatLine {
    MeridoLauncherCNetplayChatMessage raw;
    int index = 0;              // the host's index: the line's id scope
    std::string name;           // the sender, cleaned (for the player menu)
    std::string text;           // the line, cleaned
    std::string drawn_name;     // both as the glyph font draws them
    std::string drawn_text;
    bool hidden = false;        // an ignored sender's line
    RowSize size;               // as last drawn under the log's key
};

// One chat's lines from the last frame and what their sizes were measured under.
struct ChatLog {
    std::vector<ChatLine> lines;
    bool whole = false;         // the last full read got every line the host counted
    double read_at = 0.0;       // when it was (GUI time)
    unsigned glyphs = 0;
    unsigned moderation = 0;
    RowMeasureKey key;
};

std::map<std::string, ChatLog> chat_logs;   // by the panel's id
ChatPanelCounts counts;

// Lines out of view are read again at least this often; the lines drawn, every frame.
constexpr double kChatFullReadSeconds = 1.0;

bool hidden_line(const MeridoLauncherCNetplayChatMessage& raw) {
    return !raw.system && !raw.own && moderation_listed(raw.sender_id);
}

void convert_line(ChatLine& line) {
    line.drawn_text = text_to_glyph_codes(line.text.c_str());
    if (!line.raw.system) line.drawn_name = text_to_glyph_codes(line.name.empty() ? "?" : line.name.c_str());
    line.size = RowSize{};
    ++counts.converted;
}

ChatLine make_line(const MeridoLauncherCNetplayChatMessage& raw, int index) {
    ChatLine line;
    line.raw = raw;
    line.index = index;
    line.text = clean_peer_text(raw.text, kLineBytes);
    if (!raw.system) line.name = clean_peer_text(raw.sender, kNameBytes);
    line.hidden = hidden_line(raw);
    ++counts.cleaned;
    convert_line(line);
    return line;
}

bool same_bytes(const ChatLine& line, const MeridoLauncherCNetplayChatMessage& raw) {
    return std::memcmp(&line.raw, &raw, sizeof raw) == 0;
}

// This frame's lines into the log, in the host's order: a line whose bytes the log already
// holds keeps what was made of it; others are made anew and lines no longer read are
// dropped. The host tells of no change, so its bytes are compared: lines are added at the
// end and dropped from the front most often, which keeps that to one pass. Returns the
// serial of the last line read, or `newest` when none is.
int read_chat_lines(const MeridoLauncherCNetplayChat& chat, int count, ChatLog& log, int newest) {
    std::vector<ChatLine>& lines = log.lines;
    size_t kept = 0;                 // lines[0, kept) are this frame's so far
    std::vector<ChatLine> rest;      // after the first difference: the old lines not yet met
    size_t next_rest = 0;
    bool differs = false;
    MeridoLauncherCNetplayChatMessage raw;
    for (int i = 0; i < count; ++i) {
        if (!netplay_chat_get(chat, i, &raw)) continue;
        newest = raw.serial;
        if (!differs) {
            if (kept < lines.size() && same_bytes(lines[kept], raw)) {
                lines[kept++].index = i;
                continue;
            }
            differs = true;
            rest.assign(std::make_move_iterator(lines.begin() + std::ptrdiff_t(kept)),
                        std::make_move_iterator(lines.end()));
            lines.resize(kept);
        }
        // Old lines are in serial order as a host keeps them: the line with this serial
        // is the one to compare with, and those before it are gone. (Out of order, lines
        // are only made again.)
        while (next_rest < rest.size() && rest[next_rest].raw.serial < raw.serial) ++next_rest;
        if (next_rest < rest.size() && same_bytes(rest[next_rest], raw)) {
            lines.push_back(std::move(rest[next_rest++]));
            lines.back().index = i;
        } else {
            lines.push_back(make_line(raw, i));
        }
    }
    if (!differs) lines.resize(kept);
    return newest;
}

// Whether this frame may keep the lines of the last full read and read only those it draws:
// within a second of that read, while the count and the first and last lines are as they
// were (a line arriving or dropping changes one of them). Sets the newest serial then.
bool chat_lines_hold(const MeridoLauncherCNetplayChat& chat, int count, const ChatLog& log, double now,
                     int* newest) {
    if (!log.whole || count < 1 || size_t(count) != log.lines.size() || now < log.read_at ||
        now - log.read_at >= kChatFullReadSeconds)
        return false;
    MeridoLauncherCNetplayChatMessage raw;
    for (const int i : {0, count - 1})
        if (!netplay_chat_get(chat, i, &raw) || !same_bytes(log.lines[size_t(i)], raw)) return false;
    *newest = log.lines.back().raw.serial;
    return true;
}

// A kept line about to be drawn, read afresh: made again when its bytes changed. A line
// that no longer reads stays as it was this frame and the next frame reads every line.
void reread_chat_line(const MeridoLauncherCNetplayChat& chat, ChatLog& log, ChatLine& line) {
    MeridoLauncherCNetplayChatMessage raw;
    if (!netplay_chat_get(chat, line.index, &raw)) {
        log.whole = false;
        return;
    }
    if (!same_bytes(line, raw)) line = make_line(raw, line.index);
}

// What was made of the lines that the glyphs, the moderation list or the layout outdated.
void refresh_chat_log(ChatLog& log, const RowMeasureKey& key) {
    if (log.glyphs != key.glyphs) {
        for (ChatLine& line : log.lines) convert_line(line);
        log.glyphs = key.glyphs;
    }
    if (log.moderation != moderation_revision()) {
        for (ChatLine& line : log.lines) line.hidden = hidden_line(line.raw);
        log.moderation = moderation_revision();
    }
    if (!(log.key == key)) {
        for (ChatLine& line : log.lines) line.size = RowSize{};
        log.key = key;
    }
}

void draw_line(LauncherModel* model, const LauncherTheme& theme, const ChatLine& line) {
    if (line.raw.system) {
        ImGui::TextColored(theme_colour(theme, 12), "%s", line.drawn_text.c_str());
        return;
    }
    if (line.raw.own) {
        ImGui::TextColored(theme_colour(theme, 13), "%s", line.drawn_name.c_str());
    } else {
        // The name is an item of its own, so the player menu opens on it alone.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::InvisibleButton("##sender", ImGui::CalcTextSize(line.drawn_name.c_str()));
        draw_player_menu(model, theme, line.raw.sender_id, line.name.c_str(), line.raw.message_id);
        ImGui::SetCursorScreenPos(at);
        ImGui::TextColored(theme_colour(theme, 7), "%s", line.drawn_name.c_str());
    }
    ImGui::SameLine(0.0f, 6.0f);
    ImGui::TextUnformatted(line.drawn_text.c_str());
}

// The lines in view, the others stepped over by their sizes. The last line shown is always
// drawn: scrolling to the newest line goes by it.
void draw_chat_lines(LauncherModel* model, const LauncherTheme& theme, const MeridoLauncherCNetplayChat* reread,
                     ChatLog& log) {
    size_t last = log.lines.size();
    for (size_t k = log.lines.size(); k-- > 0;)
        if (!log.lines[k].hidden) {
            last = k;
            break;
        }
    const bool popups = !ImGui::GetCurrentContext()->OpenPopupStack.empty();
    RowSpan span;
    for (size_t k = 0; k < log.lines.size(); ++k) {
        ChatLine& line = log.lines[k];
        if (line.hidden) continue;
        const bool must_draw = k == last || (popups && popup_opened_in_scope(ImGui::GetID(line.index)));
        if (!span.next(line.size, must_draw)) continue;
        if (reread) reread_chat_line(*reread, log, line);
        // Each line's ids are its own: a name's menu acts on that sender only.
        ImGui::PushID(line.index);
        draw_line(model, theme, line);
        ImGui::PopID();
        line.size = span.drawn();
    }
}

}  // namespace

ChatPanelCounts chat_panel_counts() { return counts; }

namespace {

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
    ChatLog& log = chat_logs[id ? id : "chat"];
    // Text wraps at the log's right edge.
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    refresh_chat_log(log, row_measure_key(window->WorkRect.Max.x - window->DC.CursorPos.x));
    const double now = ImGui::GetTime();
    int newest = *seen_serial;
    const bool held = chat_lines_hold(*chat, count, log, now, &newest);
    if (!held) {
        newest = read_chat_lines(*chat, count, log, *seen_serial);
        log.whole = count >= 0 && size_t(count) == log.lines.size();
        log.read_at = now;
    }
    if (count < 1) ImGui::TextColored(theme_colour(theme, 12), "%s", empty_text ? empty_text : "");
    draw_chat_lines(model, theme, held ? chat : nullptr, log);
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
