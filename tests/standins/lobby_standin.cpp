// The lobby stand-in.
//
//   1. Logging      one line per call, answers after " = "
//   2. The table    the slots the netplay screens call, in the table's order
#include "lobby_standin.h"

namespace {

// ---- 1. Logging ----------------------------------------------------------------------------

std::string quoted(const char* text) { return text ? "\"" + std::string(text) + "\"" : "null"; }

// Logs the call with its answer and passes the value through, so a slot can log and return in one
// statement. is_connected, for example, leaves the line "is_connected() = 1" once connect has run.
int answer(void* user, const std::string& call, int value) {
    LobbyStandin::of(user).log(call + " = " + std::to_string(value));
    return value;
}

// The pointer goes back to the caller unchanged, so the text must outlive the call. The slots here
// pass only string literals and the class's constants.
const char* answer(void* user, const std::string& call, const char* value) {
    LobbyStandin::of(user).log(call + " = " + quoted(value));
    return value;
}

void told(void* user, const std::string& call) { LobbyStandin::of(user).log(call); }

// ---- 2. The table ----------------------------------------------------------------------------

const char* server_name(void* u) { return answer(u, "server_name()", LobbyStandin::kServerName); }

// No pump is needed in between: the next is_connected already answers 1.
void connect(void* u) {
    told(u, "connect()");
    LobbyStandin::of(u).connected = true;
}

int is_connected(void* u) { return answer(u, "is_connected()", LobbyStandin::of(u).connected ? 1 : 0); }

void pump(void* u) {
    told(u, "pump()");
    LobbyStandin& s = LobbyStandin::of(u);
    if (s.auth_state == 1 && --s.pumps_to_sign_in <= 0) s.auth_state = 2;
    if (++s.pumps == LobbyStandin::kOfferPumps && s.offer_match) s.automatch_state = 2;
}

// Null is stored as an empty name, since a std::string can't be assigned from a null pointer.
// get_member later shows this name in seat 0.
void set_player_name(void* u, const char* name) {
    told(u, "set_player_name(" + quoted(name) + ")");
    LobbyStandin::of(u).player_name = name ? name : "";
}

const char* account_name(void* u) { return answer(u, "account_name()", ""); }

void request_lobby_list(void* u) { told(u, "request_lobby_list()"); }

int is_connecting(void* u) { return answer(u, "is_connecting()", 0); }

int is_name_refused(void* u, const char* name) { return answer(u, "is_name_refused(" + quoted(name) + ")", 0); }

int sign_in_available(void* u) { return answer(u, "sign_in_available()", 1); }

// Another call starts the countdown again from the full number of pumps, even when the player is
// already signed in.
int start_sign_in(void* u) {
    LobbyStandin& s = LobbyStandin::of(u);
    s.auth_state = 1;
    s.pumps_to_sign_in = LobbyStandin::kSignInPumps;
    return answer(u, "start_sign_in()", 0);
}

int auth_state(void* u) { return answer(u, "auth_state()", LobbyStandin::of(u).auth_state); }

const char* signed_in_name(void* u) {
    return answer(u, "signed_in_name()", LobbyStandin::of(u).auth_state == 2 ? LobbyStandin::kAccountName : "");
}

const char* signed_in_handle(void* u) {
    return answer(u, "signed_in_handle()", LobbyStandin::of(u).auth_state == 2 ? LobbyStandin::kAccountHandle : "");
}

const char* auth_error(void* u) { return answer(u, "auth_error()", ""); }

// This also cancels a sign-in under way, because pump counts down only in state 1.
void sign_out(void* u) {
    told(u, "sign_out()");
    LobbyStandin::of(u).auth_state = 0;
}

int set_account_display_name(void* u, const char* name) {
    return answer(u, "set_account_display_name(" + quoted(name) + ")", 0);
}

int match_player_limit(void* u, int lan) { return answer(u, "match_player_limit(" + std::to_string(lan) + ")", 2); }

// The answer is -1 whatever the number, and nothing is stored.
int set_max_players(void* u, int players) {
    return answer(u, "set_max_players(" + std::to_string(players) + ")", -1);
}

int automatch_state(void* u) { return answer(u, "automatch_state()", LobbyStandin::of(u).automatch_state); }

// The offer can be read both while it waits (2) and after it was accepted (3). In other states, or
// with a null buffer, the answer is 0 and nothing is written. The log has the word "buffer" in
// place of the pointer, so its lines don't vary from run to run.
int get_match_offer(void* u, MeridoLauncherCNetplayMatchOffer* out) {
    const int state = LobbyStandin::of(u).automatch_state;
    if (!out || (state != 2 && state != 3)) return answer(u, "get_match_offer(buffer)", 0);
    std::snprintf(out->opponent, sizeof out->opponent, "%s", LobbyStandin::kOpponent);
    std::snprintf(out->handle, sizeof out->handle, "%s", LobbyStandin::kOpponentHandle);
    std::snprintf(out->country, sizeof out->country, "%s", LobbyStandin::kOpponentCountry);
    std::snprintf(out->queue, sizeof out->queue, "%s", LobbyStandin::kOfferQueue);
    out->latency_ms = LobbyStandin::kOfferLatency;
    // The time left is a constant and doesn't run down with the pumps, so the offer never expires
    // by itself.
    out->seconds_left = LobbyStandin::kOfferSeconds;
    return answer(u, "get_match_offer(buffer)", 1);
}

// Rooms exist only in browse mode 1. get_lobby tests the same mode and the same limit, so every
// index below this count can be read.
int lobby_count(void* u) {
    return answer(u, "lobby_count()", LobbyStandin::of(u).browse_mode == 1 ? LobbyStandin::kLanRoomCount : 0);
}

int get_lobby(void* u, int index, MeridoLauncherCNetplayLobby* out) {
    const std::string call = "get_lobby(" + std::to_string(index) + ", buffer)";
    const bool listed = LobbyStandin::of(u).browse_mode == 1 && index >= 0 && index < LobbyStandin::kLanRoomCount;
    if (!out || !listed) return answer(u, call, 0);
    std::snprintf(out->address, sizeof out->address, "lan:192.168.1.%d:7777", 20 + index);
    // The name is passed as an argument and not as the format, so the "%n%s" in the second room's
    // name is copied as plain text.
    std::snprintf(out->name, sizeof out->name, "%s", LobbyStandin::kLanRoomNames[index]);
    std::snprintf(out->country, sizeof out->country, "%s", index == 0 ? "SE" : "");
    out->players = 1;
    // The two rooms differ on purpose-relevant fields: index 0 is open, has 2 places and a
    // measured 12 ms, while index 1 needs a password, has 4 places and an estimated 40 ms.
    out->max_players = index == 0 ? 2 : 4;
    out->password_required = index == 1;
    out->latency_ms = index == 0 ? 12 : 40;
    out->latency_estimated = index == 1;
    return answer(u, call, 1);
}

// Index 0 answers 1 and the rest answer 0, so a caller that counts up until it gets 0 finds a
// single address.
int enumerate_addresses(void* u, int index, MeridoLauncherCNetplayAddress* out) {
    const std::string call = "enumerate_addresses(" + std::to_string(index) + ", buffer)";
    if (!out || index != 0) return answer(u, call, 0);
    std::snprintf(out->ip, sizeof out->ip, "%s", LobbyStandin::kLocalAddress);
    std::snprintf(out->label, sizeof out->label, "eth0");
    return answer(u, call, 1);
}

// The arguments reach only the log; the room keeps none of them. In the log a null text appears as
// null and an empty one as a pair of quotes, so the two can be told apart. The settings are logged
// only as present or null.
int create_lobby(void* u, const char* name, const char* address, const char* password,
                 const LauncherUserSettings* settings, int lan, int max_players) {
    LobbyStandin::of(u).in_room = true;
    return answer(u,
                  "create_lobby(" + quoted(name) + ", " + quoted(address) + ", " + quoted(password) + ", " +
                      (settings ? "settings" : "null") + ", " + std::to_string(lan) + ", " +
                      std::to_string(max_players) + ")",
                  0);
}

int in_lobby(void* u) { return answer(u, "in_lobby()", LobbyStandin::of(u).in_room ? 1 : 0); }

void leave_lobby(void* u) {
    told(u, "leave_lobby()");
    LobbyStandin::of(u).in_room = false;
}

// create_lobby is the only way into a room here, so being in one and being its host are the same
// thing.
int is_host(void* u) { return answer(u, "is_host()", LobbyStandin::of(u).in_room ? 1 : 0); }

int member_count(void* u) { return answer(u, "member_count()", LobbyStandin::of(u).in_room ? 2 : 0); }

// Valid indexes are 0 for the player and 1 for the guest, matching the 2 that member_count
// answers. Fields not assigned keep what the caller's buffer held: country for the player, is_host
// and is_self for the guest.
int get_member(void* u, int index, MeridoLauncherCNetplayMember* out) {
    const std::string call = "get_member(" + std::to_string(index) + ", buffer)";
    LobbyStandin& s = LobbyStandin::of(u);
    if (!out || !s.in_room || index < 0 || index > 1) return answer(u, call, 0);
    out->seat = index;
    out->ready = 1;
    if (index == 0) {
        std::snprintf(out->name, sizeof out->name, "%s", s.player_name.c_str());
        out->is_host = 1;
        out->is_self = 1;
        out->latency_ms = -1;
    } else {
        std::snprintf(out->name, sizeof out->name, "%s", LobbyStandin::kGuest);
        std::snprintf(out->country, sizeof out->country, "%s", LobbyStandin::kGuestCountry);
        out->latency_ms = LobbyStandin::kGuestLatency;
    }
    return answer(u, call, 1);
}

// The text is logged and not added to the chat, so lobby_chat_count stays at 1 after sending.
int lobby_chat_send(void* u, const char* text) { return answer(u, "lobby_chat_send(" + quoted(text) + ")", 0); }

int lobby_chat_count(void* u) { return answer(u, "lobby_chat_count()", LobbyStandin::of(u).in_room ? 1 : 0); }

// The guest's line can be read as soon as the room exists. Its id and serial are fixed, so
// repeated reads return the same message.
int lobby_chat_get(void* u, int index, MeridoLauncherCNetplayChatMessage* out) {
    const std::string call = "lobby_chat_get(" + std::to_string(index) + ", buffer)";
    if (!out || !LobbyStandin::of(u).in_room || index != 0) return answer(u, call, 0);
    std::snprintf(out->sender, sizeof out->sender, "%s", LobbyStandin::kGuest);
    std::snprintf(out->message_id, sizeof out->message_id, "m1");
    std::snprintf(out->text, sizeof out->text, "%s", LobbyStandin::kGuestChatLine);
    out->serial = 1;
    return answer(u, call, 1);
}

int rollback_enabled(void* u) { return answer(u, "rollback_enabled()", LobbyStandin::of(u).rollback); }

void set_rollback_enabled(void* u, int on) {
    told(u, "set_rollback_enabled(" + std::to_string(on) + ")");
    LobbyStandin::of(u).rollback = on;
}

int input_delay(void* u) { return answer(u, "input_delay()", LobbyStandin::of(u).input_delay); }

// The number is kept as given, without a range check, and input_delay answers it from then on.
// Rollback and input prediction work the same way.
void set_input_delay(void* u, int frames) {
    told(u, "set_input_delay(" + std::to_string(frames) + ")");
    LobbyStandin::of(u).input_delay = frames;
}

int input_prediction(void* u) { return answer(u, "input_prediction()", LobbyStandin::of(u).input_prediction); }

void set_input_prediction(void* u, int frames) {
    told(u, "set_input_prediction(" + std::to_string(frames) + ")");
    LobbyStandin::of(u).input_prediction = frames;
}

void set_mods_ready(void* u, int ready) { told(u, "set_mods_ready(" + std::to_string(ready) + ")"); }

// Needs a room and non-null settings; it then answers 0, otherwise 1. A refused call also clears a
// launch that was still pending, because the flag is assigned in both cases.
int start_match(void* u, const LauncherUserSettings* settings) {
    LobbyStandin& s = LobbyStandin::of(u);
    s.launch_pending = s.in_room && settings;
    return answer(u, std::string("start_match(") + (settings ? "settings" : "null") + ")", s.launch_pending ? 0 : 1);
}

int launch_pending(void* u) { return answer(u, "launch_pending()", LobbyStandin::of(u).launch_pending ? 1 : 0); }

// Taking the match doesn't clear the pending flag, so further calls give the same match until
// match_launch_done.
int take_match(void* u, MeridoLauncherCNetplayMatch* out) {
    if (!out || !LobbyStandin::of(u).launch_pending) return answer(u, "take_match(buffer)", 0);
    out->kind = 1;
    out->local_slot = 0;
    out->session_id = LobbyStandin::kMatchSession;
    return answer(u, "take_match(buffer)", 1);
}

void match_launch_done(void* u) {
    told(u, "match_launch_done()");
    LobbyStandin::of(u).launch_pending = false;
}

// The mode takes effect with the next lobby_count or get_lobby; changing from 1 to another value
// empties the list.
void set_browse_mode(void* u, int mode) {
    told(u, "set_browse_mode(" + std::to_string(mode) + ")");
    LobbyStandin::of(u).browse_mode = mode;
}

// Any non-zero answer leads to state 3, where get_match_offer still works; zero leads to state 0,
// where it no longer does.
void answer_match_offer(void* u, int accept) {
    told(u, "answer_match_offer(" + std::to_string(accept) + ")");
    LobbyStandin::of(u).automatch_state = accept ? 3 : 0;
}

}  // namespace

LobbyStandin::LobbyStandin(const char* log_path) {
    if (log_path && *log_path) log_ = std::fopen(log_path, "w");
    fill_table();
}

LobbyStandin::~LobbyStandin() {
    if (log_) std::fclose(log_);
}

// Flushing after each line lets another process read the log while the launcher runs, and keeps
// the lines written so far if the launcher ends abnormally.
void LobbyStandin::log(const std::string& line) {
    if (!log_) return;
    std::fprintf(log_, "%s\n", line.c_str());
    std::fflush(log_);
}

// The table carries a pointer to this object, which LobbyStandin::of casts back in each slot. The
// object must therefore outlive every use of the table, and a copied table would still point to
// the first object. Slots not assigned here stay null, because table_ is value-initialised.
void LobbyStandin::fill_table() {
    MeridoLauncherCNetplayHost& t = table_;
    t.user = this;
    t.server_name = server_name;
    t.connect = connect;
    t.is_connected = is_connected;
    t.pump = pump;
    t.set_player_name = set_player_name;
    t.account_name = account_name;
    t.request_lobby_list = request_lobby_list;
    t.lobby_count = lobby_count;
    t.get_lobby = get_lobby;
    t.create_lobby = create_lobby;
    t.in_lobby = in_lobby;
    t.leave_lobby = leave_lobby;
    t.is_host = is_host;
    t.member_count = member_count;
    t.get_member = get_member;
    t.set_mods_ready = set_mods_ready;
    t.start_match = start_match;
    // Inside a member function the plain name finds the data member first. The leading :: starts
    // the lookup at global scope, which also sees the functions in this file's unnamed namespace.
    t.launch_pending = ::launch_pending;   // the function, not the member
    t.match_launch_done = match_launch_done;
    t.take_match = take_match;
    t.input_delay = ::input_delay;   // the function, not the member
    t.set_input_delay = set_input_delay;
    t.rollback_enabled = rollback_enabled;
    t.set_rollback_enabled = set_rollback_enabled;
    t.input_prediction = ::input_prediction;   // the function, not the member
    t.set_input_prediction = set_input_prediction;
    t.lobby_chat_send = lobby_chat_send;
    t.lobby_chat_count = lobby_chat_count;
    t.lobby_chat_get = lobby_chat_get;
    t.enumerate_addresses = enumerate_addresses;
    t.is_connecting = is_connecting;
    t.is_name_refused = is_name_refused;
    t.sign_in_available = sign_in_available;
    t.start_sign_in = start_sign_in;
    t.auth_state = ::auth_state;   // the function, not the member
    t.signed_in_name = signed_in_name;
    t.signed_in_handle = signed_in_handle;
    t.auth_error = auth_error;
    t.sign_out = sign_out;
    t.set_account_display_name = set_account_display_name;
    t.set_browse_mode = ::set_browse_mode;   // the function, not the member
    t.match_player_limit = match_player_limit;
    t.set_max_players = set_max_players;
    t.automatch_state = ::automatch_state;   // the function, not the member
    t.get_match_offer = get_match_offer;
    t.answer_match_offer = answer_match_offer;
}
