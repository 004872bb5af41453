// Calls into the host's netplay table
//   calling helpers ...... the slot or its default, host texts, filled records
//   one helper per slot .. in the order of the header's sections
#include "lumora/model/netplay_host_calls.h"

#include "lumora/model/launcher_model.h"

#include <cstring>

namespace {

// A host text is read no further than this, so an unterminated one cannot run away.
constexpr size_t kHostTextReadMax = 4096;

using Table = MeridoLauncherCNetplayHost;

// The slot's answer, or `fallback` when the model may not call it.
template <auto Slot, typename R, typename... A>
R ask(const LauncherModel* model, R fallback, A... args) {
    // Slot is a pointer to a member of the table, fixed at compile time, so one body serves every
    // query. The table and its slot are both tested, because a host may fill only part of its
    // table.
    const Table* table = netplay_table(model);
    if (!table || !(table->*Slot)) return fallback;
    // The host's user pointer goes in front of the arguments. The result is converted to the
    // fallback's type, so the type of the fallback decides what the caller gets.
    return (table->*Slot)(table->user, args...);
}

template <auto Slot, typename... A>
void tell(const LauncherModel* model, A... args) {
    // The counterpart of ask for slots without an answer. When the slot is absent nothing happens
    // and the caller is not told.
    const Table* table = netplay_table(model);
    if (table && table->*Slot) (table->*Slot)(table->user, args...);
}

// Copies a text the host returned into out; true when the host gave a non-empty one.
bool copy_host_text(const char* text, char* out, size_t size) {
    // Without a buffer the call still answers whether the host has a text, and nothing is copied.
    if (!out || !size) return text && *text;
    size_t length = text ? strnlen(text, kHostTextReadMax) : 0;
    // One byte is kept for the terminator: ten characters going into a buffer of 8 are cut to
    // seven.
    if (length >= size) length = size - 1;
    // memcpy must not be given a null source even for zero bytes, so a missing text is replaced by
    // an empty one.
    std::memcpy(out, text ? text : "", length);
    out[length] = '\0';
    return length > 0;
}

template <auto Slot>
bool host_text(const LauncherModel* model, char* out, size_t size) {
    // The cast is needed because ask takes its return type from the fallback, and a bare nullptr
    // would make that std::nullptr_t. An absent slot gives a null text, which empties out and
    // returns false.
    return copy_host_text(ask<Slot>(model, static_cast<const char*>(nullptr)), out, size);
}

// ---- Terminating what the host filled

template <size_t N>
void end_text(char (&field)[N]) {
    // Only the last byte is overwritten. A shorter text is unaffected, and one that fills the
    // array loses its last character. Taking the array by reference provides N and refuses a plain
    // pointer.
    field[N - 1] = '\0';
}

// fill_record picks one of these overloads by record type. A char array added to a record needs
// its own line in the matching overload, or it stays unterminated when the host fills it
// completely.
void end_texts(MeridoLauncherCNetplayLobby& r) {
    end_text(r.address);
    end_text(r.name);
    end_text(r.country);
}
void end_texts(MeridoLauncherCNetplayMember& r) {
    end_text(r.name);
    end_text(r.account_id);
    end_text(r.country);
    end_text(r.needed_files);
}
// Used by netplay_chat_get, which calls it directly because a chat is read without the model.
void end_texts(MeridoLauncherCNetplayChatMessage& r) {
    end_text(r.sender);
    end_text(r.message_id);
    end_text(r.sender_id);
    end_text(r.text);
}
void end_texts(MeridoLauncherCNetplayLobbyMod& r) {
    end_text(r.feature_id);
    end_text(r.version);
    end_text(r.title);
    end_text(r.local_status);
    end_text(r.host_runs);
    end_text(r.resources);
}
void end_texts(MeridoLauncherCNetplayOnlinePlayer& r) {
    end_text(r.name);
    end_text(r.account_id);
    end_text(r.country);
    end_text(r.lobby);
}
void end_texts(MeridoLauncherCNetplayQueue& r) {
    end_text(r.id);
    end_text(r.label);
    end_text(r.description);
    end_text(r.release);
}
void end_texts(MeridoLauncherCNetplayMatchOffer& r) {
    end_text(r.opponent);
    end_text(r.handle);
    end_text(r.country);
    end_text(r.queue);
}
void end_texts(MeridoLauncherCNetplayAddress& r) {
    end_text(r.ip);
    end_text(r.label);
}
// Nothing is terminated for this record, but the overload has to exist for fill_record to compile
// for netplay_take_match.
void end_texts(MeridoLauncherCNetplayMatch&) {}

// A record the host fills: zeroed first, its texts terminated after.
template <auto Slot, typename Record, typename... A>
int fill_record(const LauncherModel* model, Record* out, A... args) {
    // A null record returns 0 before the host is called, so the slot is not asked to write through
    // a null pointer.
    if (!out) return 0;
    // Zeroing comes first so that an absent slot, or a host that fills only some fields, leaves
    // zeros and not the caller's old data.
    std::memset(out, 0, sizeof *out);
    // The record goes last, after the user pointer and any index. Wrappers pass it before the
    // index, so (m, out, index) reaches the slot as (user, index, out).
    int answer = ask<Slot>(model, 0, args..., out);
    // Termination does not depend on the answer, so the texts can be read even after the host
    // returned 0.
    end_texts(*out);
    return answer;
}

// A text buffer the host fills: emptied first, terminated after.
template <auto Slot>
int fill_buffer(const LauncherModel* model, char* out, int size) {
    // A positive size is required before the memset, where a negative one would turn into a huge
    // size_t, and before size - 1 is used as an index.
    if (!out || size <= 0) return 0;
    std::memset(out, 0, size_t(size));
    int answer = ask<Slot>(model, 0, out, size);
    // Ends the text even if the host used the full size. The host's answer is passed on unchanged
    // and is not adjusted for a character lost here.
    out[size - 1] = '\0';
    return answer;
}

}  // namespace

// ---- 1. The table and slot presence -------------------------------------------------

const MeridoLauncherCNetplayHost* netplay_table(const LauncherModel* model) {
    // The single gate for the calls below: while netplay_on is false they behave as if there were
    // no table, even when the host supplied one. Switching it off therefore silences the host
    // without clearing netplay_host.
    return model && model->netplay_on ? model->netplay_host : nullptr;
}

// ---- 2. Lobby server, lobby list and addresses --------------------------------------

bool netplay_server_name(const LauncherModel* m, char* out, size_t size) {
    // The text is copied into the caller's buffer, so the caller does not hold on to the host's
    // pointer.
    return host_text<&Table::server_name>(m, out, size);
}
void netplay_set_lobby_url(const LauncherModel* m, const char* url) { tell<&Table::set_lobby_url>(m, url); }
void netplay_connect(const LauncherModel* m) { tell<&Table::connect>(m); }
// Without the slot the answer is 0, the same as a host that reports no connection. The yes/no
// queries below follow this pattern.
int netplay_is_connected(const LauncherModel* m) { return ask<&Table::is_connected>(m, 0); }
int netplay_is_connecting(const LauncherModel* m) { return ask<&Table::is_connecting>(m, 0); }
void netplay_pump(const LauncherModel* m) { tell<&Table::pump>(m); }
void netplay_set_player_name(const LauncherModel* m, const char* name) { tell<&Table::set_player_name>(m, name); }
bool netplay_account_name(const LauncherModel* m, char* out, size_t size) {
    return host_text<&Table::account_name>(m, out, size);
}
void netplay_request_lobby_list(const LauncherModel* m) { tell<&Table::request_lobby_list>(m); }
// A missing slot counts as an empty list, so a loop over the lobbies runs zero times and needs no
// separate check.
int netplay_lobby_count(const LauncherModel* m) { return ask<&Table::lobby_count>(m, 0); }
int netplay_get_lobby(const LauncherModel* m, int index, MeridoLauncherCNetplayLobby* out) {
    // The index is handed to the host unchecked against netplay_lobby_count; the return value is
    // the host's own answer for it.
    return fill_record<&Table::get_lobby>(m, out, index);
}
int netplay_primary_address(const LauncherModel* m, char* out, int size) {
    return fill_buffer<&Table::primary_address>(m, out, size);
}
int netplay_public_address(const LauncherModel* m, char* out, int size) {
    return fill_buffer<&Table::public_address>(m, out, size);
}
int netplay_enumerate_addresses(const LauncherModel* m, int index, MeridoLauncherCNetplayAddress* out) {
    return fill_record<&Table::enumerate_addresses>(m, out, index);
}
void netplay_set_browse_mode(const LauncherModel* m, int mode) { tell<&Table::set_browse_mode>(m, mode); }
// The slot takes an argument that callers of this wrapper do not choose; it is fixed at 1.
// netplay_prepare_browsing does the same.
void netplay_start_browsing(const LauncherModel* m) { tell<&Table::start_browsing>(m, 1); }
void netplay_prepare_browsing(const LauncherModel* m) { tell<&Table::prepare_browsing>(m, 1); }

// ---- 3. Rooms, members and matches --------------------------------------------------

int netplay_create_lobby(const LauncherModel* m, const char* name, const char* address, const char* password,
                         const LauncherUserSettings* settings, int lan, int max_players) {
    // Actions fall back to kNetplayNoSlot instead of the 0 used by queries, which gives the caller
    // a value of its own for a call the host does not provide. Name, address, password and
    // settings are passed on as pointers, without a copy made here.
    return ask<&Table::create_lobby>(m, kNetplayNoSlot, name, address, password, settings, lan, max_players);
}
int netplay_join_lobby(const LauncherModel* m, const MeridoLauncherCNetplayLobby* lobby, const char* password,
                       const char* local_address) {
    return ask<&Table::join_lobby>(m, kNetplayNoSlot, lobby, password, local_address);
}
void netplay_leave_lobby(const LauncherModel* m) { tell<&Table::leave_lobby>(m); }
int netplay_in_lobby(const LauncherModel* m) { return ask<&Table::in_lobby>(m, 0); }
int netplay_is_host(const LauncherModel* m) { return ask<&Table::is_host>(m, 0); }
int netplay_member_count(const LauncherModel* m) { return ask<&Table::member_count>(m, 0); }
int netplay_get_member(const LauncherModel* m, int index, MeridoLauncherCNetplayMember* out) {
    return fill_record<&Table::get_member>(m, out, index);
}
int netplay_move_member_seat(const LauncherModel* m, int from_slot, int to_slot) {
    // The first argument after the model is the fallback and is not sent to the host; the slot
    // receives from_slot and to_slot.
    return ask<&Table::move_member_seat>(m, kNetplayNoSlot, from_slot, to_slot);
}
void netplay_kick_member(const LauncherModel* m, int slot) { tell<&Table::kick_member>(m, slot); }
void netplay_set_mods_ready(const LauncherModel* m, int ready) { tell<&Table::set_mods_ready>(m, ready); }
int netplay_start_match(const LauncherModel* m, const LauncherUserSettings* settings) {
    // The host gets the caller's settings pointer itself, so the settings have to stay valid at
    // least for the length of the call.
    return ask<&Table::start_match>(m, kNetplayNoSlot, settings);
}
int netplay_launch_pending(const LauncherModel* m) { return ask<&Table::launch_pending>(m, 0); }
void netplay_match_launch_done(const LauncherModel* m) { tell<&Table::match_launch_done>(m); }
int netplay_take_match(const LauncherModel* m, MeridoLauncherCNetplayMatch* out) {
    // There is no index for this record, so the slot gets just the user pointer and the record.
    // With no slot the record comes back zeroed and the answer is 0.
    return fill_record<&Table::take_match>(m, out);
}
void netplay_set_game_ready(const LauncherModel* m, int ready) { tell<&Table::set_game_ready>(m, ready); }
int netplay_relay_text(const LauncherModel* m, char* out, int size) {
    // The buffer is emptied before the host is asked, so without the slot the caller finds an
    // empty text and an answer of 0.
    return fill_buffer<&Table::relay_text>(m, out, size);
}
int netplay_relay_hint(const LauncherModel* m) { return ask<&Table::relay_hint>(m, 0); }

// ---- 4. Errors and match settings ---------------------------------------------------

bool netplay_last_error(const LauncherModel* m, char* out, size_t size) {
    // Returns false with an empty out when the host has no error text, so the result can decide
    // whether an error is shown.
    return host_text<&Table::last_error>(m, out, size);
}
void netplay_clear_error(const LauncherModel* m) { tell<&Table::clear_error>(m); }
// 0 is also the answer when the slot is missing, so the number alone does not tell whether the
// host supports an input delay.
int netplay_input_delay(const LauncherModel* m) { return ask<&Table::input_delay>(m, 0); }
void netplay_set_input_delay(const LauncherModel* m, int frames) { tell<&Table::set_input_delay>(m, frames); }
int netplay_input_prediction(const LauncherModel* m) { return ask<&Table::input_prediction>(m, 0); }
void netplay_set_input_prediction(const LauncherModel* m, int frames) {
    tell<&Table::set_input_prediction>(m, frames);
}
int netplay_rollback_enabled(const LauncherModel* m) { return ask<&Table::rollback_enabled>(m, 0); }
void netplay_set_rollback_enabled(const LauncherModel* m, int on) { tell<&Table::set_rollback_enabled>(m, on); }
int netplay_multitap_analog(const LauncherModel* m) { return ask<&Table::multitap_analog>(m, 0); }
void netplay_set_multitap_analog(const LauncherModel* m, int on) { tell<&Table::set_multitap_analog>(m, on); }
int netplay_online_room_query_a(const LauncherModel* m) { return ask<&Table::online_room_query_a>(m, 0); }
int netplay_online_room_query_b(const LauncherModel* m) { return ask<&Table::online_room_query_b>(m, 0); }
int netplay_room_seat_count(const LauncherModel* m) { return ask<&Table::room_seat_count>(m, 0); }
int netplay_lobby_kinds_available(const LauncherModel* m) { return ask<&Table::lobby_kinds_available>(m, 0); }
int netplay_lobby_kind(const LauncherModel* m) { return ask<&Table::lobby_kind>(m, 0); }
void netplay_set_lobby_kind(const LauncherModel* m, int kind) { tell<&Table::set_lobby_kind>(m, kind); }
int netplay_spectators_allowed(const LauncherModel* m) { return ask<&Table::spectators_allowed>(m, 0); }
void netplay_set_spectators_allowed(const LauncherModel* m, int on) { tell<&Table::set_spectators_allowed>(m, on); }
int netplay_room_spectators_allowed(const LauncherModel* m) { return ask<&Table::room_spectators_allowed>(m, 0); }
int netplay_room_spectator_limit(const LauncherModel* m) { return ask<&Table::room_spectator_limit>(m, 0); }
// The two zeros differ: the first is the fallback, the second is an argument sent to the slot.
int netplay_first_spectator_seat(const LauncherModel* m) { return ask<&Table::first_spectator_seat>(m, 0, 0); }
int netplay_host_can_spectate(const LauncherModel* m) { return ask<&Table::host_can_spectate>(m, 0); }
void netplay_report_local_memcard(const LauncherModel* m, int has_card, int offer) {
    // Both values travel in one call, so the host receives the card state and the offer together.
    tell<&Table::report_local_memcard>(m, has_card, offer);
}
int netplay_guest_memcards_allowed(const LauncherModel* m) { return ask<&Table::guest_memcards_allowed>(m, 0); }
void netplay_set_guest_memcards_allowed(const LauncherModel* m, int allowed) {
    tell<&Table::set_guest_memcards_allowed>(m, allowed);
}

// ---- 5. Lobby mods and seats --------------------------------------------------------

void netplay_cancel_mod_downloads(const LauncherModel* m) { tell<&Table::cancel_mod_downloads>(m); }
// The fallback is -1 so that a missing slot is not mistaken for a download standing at 0.
int netplay_mod_download_progress(const LauncherModel* m) { return ask<&Table::mod_download_progress>(m, -1); }
int netplay_transfer_error(const LauncherModel* m, char* out, int size) {
    return fill_buffer<&Table::transfer_error>(m, out, size);
}
void netplay_lobby_mods_changed(const LauncherModel* m) { tell<&Table::lobby_mods_changed>(m); }
int netplay_lobby_mod_count(const LauncherModel* m) { return ask<&Table::lobby_mod_count>(m, 0); }
int netplay_get_lobby_mod(const LauncherModel* m, int index, MeridoLauncherCNetplayLobbyMod* out) {
    return fill_record<&Table::get_lobby_mod>(m, out, index);
}
int netplay_missing_lobby_mod_count(const LauncherModel* m) { return ask<&Table::missing_lobby_mod_count>(m, 0); }
int netplay_download_all_lobby_mods(const LauncherModel* m) {
    // This starts an action, so a missing slot gives kNetplayNoSlot, while
    // netplay_mod_downloads_supported answers 0 in that case.
    return ask<&Table::download_all_lobby_mods>(m, kNetplayNoSlot);
}
int netplay_mod_downloads_supported(const LauncherModel* m) { return ask<&Table::mod_downloads_supported>(m, 0); }
int netplay_download_lobby_mod(const LauncherModel* m, int index) {
    return ask<&Table::download_lobby_mod>(m, kNetplayNoSlot, index);
}
int netplay_lobby_mod_download_progress(const LauncherModel* m, int index) {
    // -1 is the fallback and index the slot's argument. As with the overall progress, 0 stays free
    // to be a real reading.
    return ask<&Table::lobby_mod_download_progress>(m, -1, index);
}
int netplay_take_seat(const LauncherModel* m, int slot) { return ask<&Table::take_seat>(m, kNetplayNoSlot, slot); }
int netplay_request_seat_swap(const LauncherModel* m, int slot) {
    return ask<&Table::request_seat_swap>(m, kNetplayNoSlot, slot);
}
int netplay_incoming_seat_swap(const LauncherModel* m, char* name, int size, int* from_slot) {
    // Set before the buffer check, so the caller reads -1 and not an old seat on every path where
    // the host does not write one, including the early return for a missing name buffer.
    if (from_slot) *from_slot = -1;
    if (!name || size <= 0) return 0;
    std::memset(name, 0, size_t(size));
    // The slot fills a seat number as well as the name, which fill_buffer has no room for, so its
    // steps are repeated here. A null from_slot is passed on as null.
    int answer = ask<&Table::incoming_seat_swap>(m, 0, name, size, from_slot);
    name[size - 1] = '\0';
    return answer;
}
void netplay_answer_seat_swap(const LauncherModel* m, int accept) { tell<&Table::answer_seat_swap>(m, accept); }
int netplay_seat_swap_result(const LauncherModel* m) { return ask<&Table::seat_swap_result>(m, 0); }
void netplay_clear_seat_swap_result(const LauncherModel* m) { tell<&Table::clear_seat_swap_result>(m); }

// ---- 6. Chats, online players and accounts ------------------------------------------

MeridoLauncherCNetplayChat netplay_lobby_chat(const LauncherModel* m) {
    // Bundles the user pointer and three slots into one value, so the netplay_chat_ functions work
    // the same for the lobby and the server chat. The pointers are taken at this moment; a value
    // kept longer does not notice netplay_on being switched off.
    const Table* table = netplay_table(m);
    // The empty value has null slots, which the chat functions test, so callers can use it without
    // a check of their own.
    if (!table) return {};
    return {table->user, table->lobby_chat_send, table->lobby_chat_count, table->lobby_chat_get};
}
MeridoLauncherCNetplayChat netplay_server_chat(const LauncherModel* m) {
    const Table* table = netplay_table(m);
    if (!table) return {};
    // The values are matched to the fields by position: user, send, count, get. The order has to
    // follow the struct's declaration.
    return {table->user, table->server_chat_send, table->server_chat_count, table->server_chat_get};
}
int netplay_chat_send(const MeridoLauncherCNetplayChat& chat, const char* text) {
    // The chat value is the only thing tested here, since the model's gate was applied when the
    // value was made.
    return chat.send ? chat.send(chat.user, text) : kNetplayNoSlot;
}
int netplay_chat_count(const MeridoLauncherCNetplayChat& chat) { return chat.count ? chat.count(chat.user) : 0; }
int netplay_chat_get(const MeridoLauncherCNetplayChat& chat, int index, MeridoLauncherCNetplayChatMessage* out) {
    if (!out) return 0;
    // The same order as fill_record: zero the record, ask the host, then terminate the texts.
    // Without a get slot the message comes back empty with an answer of 0.
    std::memset(out, 0, sizeof *out);
    int answer = chat.get ? chat.get(chat.user, index, out) : 0;
    end_texts(*out);
    return answer;
}

int netplay_online_player_count(const LauncherModel* m) { return ask<&Table::online_player_count>(m, 0); }
int netplay_get_online_player(const LauncherModel* m, int index, MeridoLauncherCNetplayOnlinePlayer* out) {
    return fill_record<&Table::get_online_player>(m, out, index);
}
int netplay_is_name_refused(const LauncherModel* m, const char* name) {
    // Without the slot the answer is 0, so a host that does not check names refuses none.
    return ask<&Table::is_name_refused>(m, 0, name);
}
int netplay_sign_in_available(const LauncherModel* m) { return ask<&Table::sign_in_available>(m, 0); }
int netplay_start_sign_in(const LauncherModel* m) { return ask<&Table::start_sign_in>(m, kNetplayNoSlot); }
int netplay_auth_state(const LauncherModel* m) { return ask<&Table::auth_state>(m, 0); }
bool netplay_signed_in_name(const LauncherModel* m, char* out, size_t size) {
    return host_text<&Table::signed_in_name>(m, out, size);
}
bool netplay_signed_in_handle(const LauncherModel* m, char* out, size_t size) {
    return host_text<&Table::signed_in_handle>(m, out, size);
}
bool netplay_auth_error(const LauncherModel* m, char* out, size_t size) {
    return host_text<&Table::auth_error>(m, out, size);
}
void netplay_sign_out(const LauncherModel* m) { tell<&Table::sign_out>(m); }
int netplay_set_account_display_name(const LauncherModel* m, const char* name) {
    // The answer for a missing slot is the literal 1 here, not the kNetplayNoSlot used by most of
    // the other actions, so a caller has to treat this result separately.
    return ask<&Table::set_account_display_name>(m, 1, name);
}
int netplay_report_message(const LauncherModel* m, const char* const* message_ids, int count, const char* reason_id,
                           const char* note) {
    // message_ids and count are passed on as they are, so count must not exceed the number of ids
    // in the array.
    return ask<&Table::report_message>(m, kNetplayNoSlot, message_ids, count, reason_id, note);
}
void netplay_set_blocked_players(const LauncherModel* m, const char* ids) { tell<&Table::set_blocked_players>(m, ids); }

// ---- 7. Automatch, connection types, limits and launch records ----------------------

int netplay_automatch_available(const LauncherModel* m) { return ask<&Table::automatch_available>(m, 0); }
int netplay_queue_count(const LauncherModel* m) { return ask<&Table::queue_count>(m, 0); }
int netplay_get_queue(const LauncherModel* m, int index, MeridoLauncherCNetplayQueue* out) {
    return fill_record<&Table::get_queue>(m, out, index);
}
int netplay_join_queue(const LauncherModel* m, const void* queue) {
    // The queue pointer is untyped and is not looked into here; it goes to the host as it came.
    return ask<&Table::join_queue>(m, kNetplayNoSlot, queue);
}
void netplay_leave_queue(const LauncherModel* m) { tell<&Table::leave_queue>(m); }
int netplay_automatch_state(const LauncherModel* m) { return ask<&Table::automatch_state>(m, 0); }
int netplay_queued_seconds(const LauncherModel* m) { return ask<&Table::queued_seconds>(m, 0); }
int netplay_queue_waiting_count(const LauncherModel* m) { return ask<&Table::queue_waiting_count>(m, 0); }
int netplay_get_match_offer(const LauncherModel* m, MeridoLauncherCNetplayMatchOffer* out) {
    // Like netplay_take_match, this reads one current record without an index. The opponent,
    // handle, country and queue texts are terminated even when the answer is 0.
    return fill_record<&Table::get_match_offer>(m, out);
}
void netplay_answer_match_offer(const LauncherModel* m, int accept) { tell<&Table::answer_match_offer>(m, accept); }
bool netplay_matchmaking_message(const LauncherModel* m, char* out, size_t size) {
    return host_text<&Table::matchmaking_message>(m, out, size);
}
int netplay_connection_type_count(const LauncherModel* m) { return ask<&Table::connection_type_count>(m, 0); }
bool netplay_connection_type_name(const LauncherModel* m, int index, int* type_id, char* out, size_t size) {
    // A local id gives the slot a valid place to write even when the caller passed no type_id. It
    // starts at 0, which is what the caller receives if the host sets nothing.
    int id = 0;
    const char* name = ask<&Table::connection_type_name>(m, static_cast<const char*>(nullptr), index, &id);
    if (type_id) *type_id = id;
    copy_host_text(name, out, size);
    // The result tells whether the host returned a name at all. Unlike the host_text wrappers, an
    // empty but non-null name counts as true here.
    return name != nullptr;
}
int netplay_connection_type(const LauncherModel* m) { return ask<&Table::connection_type>(m, 0); }
void netplay_set_connection_type(const LauncherModel* m, int type_id) {
    tell<&Table::set_connection_type>(m, type_id);
}
// 0 is the answer without the slot, and lan is what the host receives.
int netplay_match_player_limit(const LauncherModel* m, int lan) { return ask<&Table::match_player_limit>(m, 0, lan); }
int netplay_set_max_players(const LauncherModel* m, int players) {
    // The fallback is -1, so a missing slot can be told from an answer of 0.
    return ask<&Table::set_max_players>(m, -1, players);
}
int netplay_accept_launch_record(const LauncherModel* m, const char* record, char* reason, int size) {
    // The reason buffer is optional. Without one the record is still handed to the host, whereas
    // fill_buffer would return before calling it.
    if (reason && size > 0) std::memset(reason, 0, size_t(size));
    int answer = ask<&Table::accept_launch_record>(m, kNetplayNoSlot, record, reason, size);
    // The same condition guards both ends: size has to be positive for size - 1 to be a valid
    // index. If the slot is missing, the reason stays the empty text set above.
    if (reason && size > 0) reason[size - 1] = '\0';
    return answer;
}
