// Calls into the host's netplay table, one helper per slot, in the table's order.
//
// Calling rules every helper keeps:
//   - Nothing is called unless netplay is on in the model, the table is given and the slot
//     is filled. Otherwise a query answers its default (0, "", "not ready", the failure
//     code of its slot) and an action does nothing.
//   - A record or buffer the host fills is zeroed before the call, and every text field in
//     it is terminated after the call, whatever the host wrote.
//   - A text the host returns is copied at once into the caller's buffer, cut to its size
//     (null reads as ""); the helper answers whether the text is non-empty.
//
// Sections:
//   1. The table and slot presence
//   2. Lobby server, lobby list and addresses
//   3. Rooms, members and matches
//   4. Errors and match settings
//   5. Lobby mods and seats
//   6. Chats, online players and accounts
//   7. Automatch, connection types, limits and launch records
#pragma once
#include "lumora/launcher_c_api.h"

#include <cstddef>

struct LauncherModel;

// ---- 1. The table and slot presence

// The table the model may call: null unless netplay is on and the host gave one.
const MeridoLauncherCNetplayHost* netplay_table(const LauncherModel* model);

// Whether a slot can be called, e.g. netplay_offers<&MeridoLauncherCNetplayHost::pump>(m).
template <auto Slot>
bool netplay_offers(const LauncherModel* model) {
    const MeridoLauncherCNetplayHost* table = netplay_table(model);
    return table && table->*Slot;
}

// The answer of the failed-call slots (create, join, start, send, ...) without a slot.
constexpr int kNetplayNoSlot = -1;

// ---- 2. Lobby server, lobby list and addresses
bool netplay_server_name(const LauncherModel* model, char* out, size_t size);
void netplay_set_lobby_url(const LauncherModel* model, const char* url);
void netplay_connect(const LauncherModel* model);
int netplay_is_connected(const LauncherModel* model);
int netplay_is_connecting(const LauncherModel* model);
void netplay_pump(const LauncherModel* model);
void netplay_set_player_name(const LauncherModel* model, const char* name);
bool netplay_account_name(const LauncherModel* model, char* out, size_t size);
void netplay_request_lobby_list(const LauncherModel* model);
int netplay_lobby_count(const LauncherModel* model);
int netplay_get_lobby(const LauncherModel* model, int index, MeridoLauncherCNetplayLobby* out);
int netplay_primary_address(const LauncherModel* model, char* out, int size);
int netplay_public_address(const LauncherModel* model, char* out, int size);
int netplay_enumerate_addresses(const LauncherModel* model, int index, MeridoLauncherCNetplayAddress* out);
void netplay_set_browse_mode(const LauncherModel* model, int mode);
void netplay_start_browsing(const LauncherModel* model);
void netplay_prepare_browsing(const LauncherModel* model);

// ---- 3. Rooms, members and matches
int netplay_create_lobby(const LauncherModel* model, const char* name, const char* address, const char* password,
                         const LauncherUserSettings* settings, int lan, int max_players);
// lobby may also be a direct join's "lan:ip:port" text buffer, read up to its terminator.
int netplay_join_lobby(const LauncherModel* model, const MeridoLauncherCNetplayLobby* lobby, const char* password,
                       const char* local_address);
void netplay_leave_lobby(const LauncherModel* model);
int netplay_in_lobby(const LauncherModel* model);
int netplay_is_host(const LauncherModel* model);
int netplay_member_count(const LauncherModel* model);
int netplay_get_member(const LauncherModel* model, int index, MeridoLauncherCNetplayMember* out);
int netplay_move_member_seat(const LauncherModel* model, int from_slot, int to_slot);
void netplay_kick_member(const LauncherModel* model, int slot);
void netplay_set_mods_ready(const LauncherModel* model, int ready);
int netplay_start_match(const LauncherModel* model, const LauncherUserSettings* settings);
int netplay_launch_pending(const LauncherModel* model);
void netplay_match_launch_done(const LauncherModel* model);
int netplay_take_match(const LauncherModel* model, MeridoLauncherCNetplayMatch* out);
void netplay_set_game_ready(const LauncherModel* model, int ready);
int netplay_relay_text(const LauncherModel* model, char* out, int size);
int netplay_relay_hint(const LauncherModel* model);

// ---- 4. Errors and match settings
bool netplay_last_error(const LauncherModel* model, char* out, size_t size);
void netplay_clear_error(const LauncherModel* model);
int netplay_input_delay(const LauncherModel* model);
void netplay_set_input_delay(const LauncherModel* model, int frames);
int netplay_input_prediction(const LauncherModel* model);
void netplay_set_input_prediction(const LauncherModel* model, int frames);
int netplay_rollback_enabled(const LauncherModel* model);
void netplay_set_rollback_enabled(const LauncherModel* model, int on);
int netplay_multitap_analog(const LauncherModel* model);
void netplay_set_multitap_analog(const LauncherModel* model, int on);
int netplay_online_room_query_a(const LauncherModel* model);
int netplay_online_room_query_b(const LauncherModel* model);
int netplay_room_seat_count(const LauncherModel* model);
int netplay_lobby_kinds_available(const LauncherModel* model);
int netplay_lobby_kind(const LauncherModel* model);
void netplay_set_lobby_kind(const LauncherModel* model, int kind);
int netplay_spectators_allowed(const LauncherModel* model);
void netplay_set_spectators_allowed(const LauncherModel* model, int on);
int netplay_room_spectators_allowed(const LauncherModel* model);
int netplay_room_spectator_limit(const LauncherModel* model);
int netplay_first_spectator_seat(const LauncherModel* model);
int netplay_host_can_spectate(const LauncherModel* model);
void netplay_report_local_memcard(const LauncherModel* model, int has_card, int offer);
int netplay_guest_memcards_allowed(const LauncherModel* model);
void netplay_set_guest_memcards_allowed(const LauncherModel* model, int allowed);

// ---- 5. Lobby mods and seats
void netplay_cancel_mod_downloads(const LauncherModel* model);
int netplay_mod_download_progress(const LauncherModel* model);  // -1: no download runs
int netplay_transfer_error(const LauncherModel* model, char* out, int size);
void netplay_lobby_mods_changed(const LauncherModel* model);
int netplay_lobby_mod_count(const LauncherModel* model);
int netplay_get_lobby_mod(const LauncherModel* model, int index, MeridoLauncherCNetplayLobbyMod* out);
int netplay_missing_lobby_mod_count(const LauncherModel* model);
int netplay_download_all_lobby_mods(const LauncherModel* model);
int netplay_mod_downloads_supported(const LauncherModel* model);
int netplay_download_lobby_mod(const LauncherModel* model, int index);
int netplay_lobby_mod_download_progress(const LauncherModel* model, int index);  // -1: none
int netplay_take_seat(const LauncherModel* model, int slot);
int netplay_request_seat_swap(const LauncherModel* model, int slot);
// from_slot is -1 unless the host names the asking player's slot.
int netplay_incoming_seat_swap(const LauncherModel* model, char* name, int size, int* from_slot);
void netplay_answer_seat_swap(const LauncherModel* model, int accept);
int netplay_seat_swap_result(const LauncherModel* model);
void netplay_clear_seat_swap_result(const LauncherModel* model);

// ---- 6. Chats, online players and accounts

// The room's chat (positions 80-82) and the server's chat (86-88) as the chat panel takes
// them; all members null when the model may not call the table.
MeridoLauncherCNetplayChat netplay_lobby_chat(const LauncherModel* model);
MeridoLauncherCNetplayChat netplay_server_chat(const LauncherModel* model);
int netplay_chat_send(const MeridoLauncherCNetplayChat& chat, const char* text);
int netplay_chat_count(const MeridoLauncherCNetplayChat& chat);
int netplay_chat_get(const MeridoLauncherCNetplayChat& chat, int index, MeridoLauncherCNetplayChatMessage* out);

int netplay_online_player_count(const LauncherModel* model);
int netplay_get_online_player(const LauncherModel* model, int index, MeridoLauncherCNetplayOnlinePlayer* out);
int netplay_is_name_refused(const LauncherModel* model, const char* name);
int netplay_sign_in_available(const LauncherModel* model);
int netplay_start_sign_in(const LauncherModel* model);
int netplay_auth_state(const LauncherModel* model);
bool netplay_signed_in_name(const LauncherModel* model, char* out, size_t size);
bool netplay_signed_in_handle(const LauncherModel* model, char* out, size_t size);
bool netplay_auth_error(const LauncherModel* model, char* out, size_t size);
void netplay_sign_out(const LauncherModel* model);
// Non-zero: refused (also when the host cannot take a display name).
int netplay_set_account_display_name(const LauncherModel* model, const char* name);
int netplay_report_message(const LauncherModel* model, const char* const* message_ids, int count,
                           const char* reason_id, const char* note);
void netplay_set_blocked_players(const LauncherModel* model, const char* ids);

// ---- 7. Automatch, connection types, limits and launch records
int netplay_automatch_available(const LauncherModel* model);
int netplay_queue_count(const LauncherModel* model);
int netplay_get_queue(const LauncherModel* model, int index, MeridoLauncherCNetplayQueue* out);
// queue: a record from netplay_get_queue, or "" for the server's default queue.
int netplay_join_queue(const LauncherModel* model, const void* queue);
void netplay_leave_queue(const LauncherModel* model);
int netplay_automatch_state(const LauncherModel* model);
int netplay_queued_seconds(const LauncherModel* model);
int netplay_queue_waiting_count(const LauncherModel* model);
int netplay_get_match_offer(const LauncherModel* model, MeridoLauncherCNetplayMatchOffer* out);
void netplay_answer_match_offer(const LauncherModel* model, int accept);
bool netplay_matchmaking_message(const LauncherModel* model, char* out, size_t size);
int netplay_connection_type_count(const LauncherModel* model);
// False when the type at this index is to be skipped; type_id is 0 unless the host names it.
bool netplay_connection_type_name(const LauncherModel* model, int index, int* type_id, char* out, size_t size);
int netplay_connection_type(const LauncherModel* model);
void netplay_set_connection_type(const LauncherModel* model, int type_id);
int netplay_match_player_limit(const LauncherModel* model, int lan);
// Negative: no statement; else whether rollback is on for that player count.
int netplay_set_max_players(const LauncherModel* model, int players);
int netplay_accept_launch_record(const LauncherModel* model, const char* record, char* reason, int size);
