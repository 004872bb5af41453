// Widgets the netplay screens share: the chat panel (the lobby room's CHAT and the lobby
// browser's SERVER CHAT), the player menu on a name (ignore, block, report, the moderation
// list) and the small country flag before names. Lines, names and codes come from the
// host and are peer texts (peer_text.h). Colour emoji travel as plain UTF-8 and are drawn
// as the glyph atlas's code points.
#pragma once
#include "lumora/launcher_c_api.h"

struct ImGuiInputTextCallbackData;
struct LauncherModel;
struct LauncherTheme;

constexpr int kChatInputSize = 256;

// A chat: its heading, a bordered log of its lines (ignored senders hidden, the log
// following new lines only) and an input row with "Send". The lines are read every frame;
// what is drawn of them is made when their bytes first come, and only the lines in view
// are drawn. The caller keeps the input text (kChatInputSize bytes), the serial of the
// newest line scrolled to and the flag that gives the field the keyboard focus on the next
// frame. A failed send puts failure_text into the lobby message and keeps the text.
void draw_chat_panel(LauncherModel* model, const LauncherTheme& theme, const MeridoLauncherCNetplayChat* chat,
                     const char* id, const char* title, const char* empty_text, const char* hint,
                     const char* failure_text, char* input, int* seen_serial, bool* refocus);
// How often lines were cleaned (once when a line arrives) and converted to glyph codes
// (then, and again when the glyphs change), since the start: for tests.
struct ChatPanelCounts {
    int cleaned = 0;
    int converted = 0;
};
ChatPanelCounts chat_panel_counts();
// The chat field's input callback: on an edit, refresh_chat_glyphs; returns 0.
int chat_input_callback(ImGuiInputTextCallbackData* data);
// A colour emoji typed or pasted into the field becomes its atlas code point at once; the
// cursor stays after it. A text that would not fit the field is left as typed.
void refresh_chat_glyphs(ImGuiInputTextCallbackData* data);

// The right-click menu on the item drawn just before, in online play only: ignore or block
// the account, report the message (when the host takes reports), open the moderation list.
// A player without an account id cannot be remembered and gets two lines saying so.
void draw_player_menu(LauncherModel* model, const LauncherTheme& theme, const char* account_id, const char* name,
                      const char* message_id);
// A flag for a two-letter country code (either case) - the colour glyph when one can be
// drawn, else "[XX]" - and the next item on the same line. Nothing for other codes.
void draw_country_flag(const LauncherTheme& theme, const char* code);

// ---- Rules the widgets follow

// The message to send: trailing spaces cut in place, then leading ones skipped. Null when
// nothing is left (a text of spaces only leaves an empty field).
const char* trim_chat_message(char* input);
// The two letters of a country code, upper-cased by ASCII; false unless both of its first
// two bytes are ASCII letters.
bool country_flag_letters(const char* code, char* first, char* second);
