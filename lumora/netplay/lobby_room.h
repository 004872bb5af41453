// The lobby room (draw_lobby_room_view, netplay_views.h): the seats with their players and
// the spectator places, moves between them by drag and drop, seat swap requests, the room
// chat and the room's dialogs ("Lobby Settings", "Lobby Mods", "Game ROM needed", "Mod
// files needed"). Everything is asked of the netplay host each frame; the decisions are
// plain functions over the lobby summary. Member names come from the host and are peer
// texts (peer_text.h).
#pragma once
#include "lumora/launcher_c_api.h"

#include <string>

struct LauncherModel;
struct LauncherTheme;
struct LobbySummary;

// The drag payload of a member row: its slot number (int).
constexpr char kMemberSlotPayload[] = "NETPLAY_MEMBER_SLOT";

// One table of member rows as the page hands it to each row. Row r holds slot
// first_slot + r and shows label and first_number + r ("P1", "S2").
struct LobbyMemberTable {
    const MeridoLauncherCNetplayMember* members = nullptr;
    const bool* taken = nullptr;
    int rows = 0;
    int first_slot = 0;
    bool spectators = false;
    const char* label = "P";
    int first_number = 1;
};
constexpr int kLobbyMemberTableMax = 3;
// The page's tables: the players (console A and console B in a link room), then the
// spectators when the room has spectator places; the count. No row's slot passes INT_MAX.
int lobby_member_tables(const LobbySummary& summary, LobbyMemberTable* out);

// Where the seats and the side column (the chat) go in an available width: side by side
// from 920 px, else the chat 320 high under the seats.
struct LobbyRoomLayout {
    bool side_by_side;
    float seats_width;    // 0: the whole width
    float side_width;     // 0: the whole width
    float side_height;    // 0: down to the page's end
};
LobbyRoomLayout lobby_room_layout(float width);

// Whether this machine may drag the row (hosts: this machine hosts the room).
bool member_row_draggable(const LauncherModel* model, const LobbyMemberTable& table, int row, bool hosts);
// The dragged slot dropped onto a row: the host's move of another member, or this
// machine's own move, seat taking or swap request; a refusal is told in the lobby
// message. A drag this machine may not make does nothing.
void drop_member_row(LauncherModel* model, const LobbyMemberTable* tables, int table_count,
                     const LobbyMemberTable& target, int row, int dragged_slot, bool hosts);

// The status cell of a row: its text (untranslated), theme colour and hover text.
struct MemberStatus {
    const char* text;
    int colour;
    std::string hover;
};
MemberStatus member_status(LauncherModel* model, const LobbyMemberTable& table, int row);
// Why a row has no kick button (untranslated); null when it has one.
const char* kick_cell_hint(const LauncherModel* model, const LobbyMemberTable& table, int row, bool hosts);

// The sentence under "Swap seats?" for the asking player's slot; "" when the slot is not
// given or lies outside the room's seats and spectator places.
std::string seat_swap_slot_sentence(int from_slot, const LobbySummary& summary);

// The BIOS note of a PlayStation room: its text (untranslated) and colour; a null text
// when no note shows.
struct LobbyBiosNote {
    const char* text;
    int colour;
};
LobbyBiosNote lobby_bios_note(const LobbySummary& summary);

// This machine's slot-1 memory card as the room is told: 0 with the slot off, 1 when it
// is on, unless it names a file the host's check refused.
int local_memcard_has_card(const LauncherModel* model);

// P2's memory card button.
struct MemcardButton {
    bool in;          // P2's card is used in the match
    bool clickable;
    bool own;         // this machine sits in P2
    std::string hover;
};
MemcardButton p2_memcard_button(const LauncherModel* model, const MeridoLauncherCNetplayMember& p2, bool occupied,
                                bool hosts);
// A click: P2 turns its offer around, the room's host allows or stops guest cards.
void click_p2_memcard(LauncherModel* model, const MeridoLauncherCNetplayMember& p2, const MemcardButton& button);

// Declining a swap ("Keep my seat") declines further requests silently for 30 s.
void decline_seat_swaps_from(double now);
// Whole seconds left plus one while declining, else 0.
int seat_swap_decline_seconds(double now);

// One member row (row of table), the drop target, the drag handle and the cells.
void draw_member_row(LauncherModel* model, const LauncherTheme& theme, MeridoLauncherCNetplayHost* host,
                     const LobbyMemberTable& table, int row, const LobbyMemberTable* tables, int table_count,
                     float font_size, bool hosts);

// "Later" in "Game ROM needed" is forgotten (Leave Lobby).
void forget_rom_prompt_dismissal();
// The file-scope values of the room back at their start.
void reset_lobby_room_state();
