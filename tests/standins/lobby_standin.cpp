// The lobby stand-in.
//
//   1. Logging      one line per call, answers after " = "
//   2. The table    the slots the netplay screens call, in the table's order
#include "lobby_standin.h"

namespace {

// ---- 1. Logging ----------------------------------------------------------------------------

std::string quoted(const char* text) { return text ? "\"" + std::string(text) + "\"" : "null"; }

int answer(void* user, const std::string& call, int value) {
    LobbyStandin::of(user).log(call + " = " + std::to_string(value));
    return value;
}

const char* answer(void* user, const std::string& call, const char* value) {
    LobbyStandin::of(user).log(call + " = " + quoted(value));
    return value;
}

void told(void* user, const std::string& call) { LobbyStandin::of(user).log(call); }

// ---- 2. The table ----------------------------------------------------------------------------

const char* server_name(void* u) { return answer(u, "server_name()", LobbyStandin::kServerName); }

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

void set_player_name(void* u, const char* name) {
    told(u, "set_player_name(" + quoted(name) + ")");
    LobbyStandin::of(u).player_name = name ? name : "";
}

const char* account_name(void* u) { return answer(u, "account_name()", ""); }

void request_lobby_list(void* u) { told(u, "request_lobby_list()"); }

int is_connecting(void* u) { return answer(u, "is_connecting()", 0); }

int is_name_refused(void* u, const char* name) { return answer(u, "is_name_refused(" + quoted(name) + ")", 0); }

int sign_in_available(void* u) { return answer(u, "sign_in_available()", 1); }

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

void sign_out(void* u) {
    told(u, "sign_out()");
    LobbyStandin::of(u).auth_state = 0;
}

int set_account_display_name(void* u, const char* name) {
    return answer(u, "set_account_display_name(" + quoted(name) + ")", 0);
}

int match_player_limit(void* u, int lan) { return answer(u, "match_player_limit(" + std::to_string(lan) + ")", 2); }

int set_max_players(void* u, int players) {
    return answer(u, "set_max_players(" + std::to_string(players) + ")", -1);
}

int automatch_state(void* u) { return answer(u, "automatch_state()", LobbyStandin::of(u).automatch_state); }

int get_match_offer(void* u, MeridoLauncherCNetplayMatchOffer* out) {
    const int state = LobbyStandin::of(u).automatch_state;
    if (!out || (state != 2 && state != 3)) return answer(u, "get_match_offer(buffer)", 0);
    std::snprintf(out->opponent, sizeof out->opponent, "%s", LobbyStandin::kOpponent);
    std::snprintf(out->handle, sizeof out->handle, "%s", LobbyStandin::kOpponentHandle);
    std::snprintf(out->country, sizeof out->country, "%s", LobbyStandin::kOpponentCountry);
    std::snprintf(out->queue, sizeof out->queue, "%s", LobbyStandin::kOfferQueue);
    out->latency_ms = LobbyStandin::kOfferLatency;
    out->seconds_left = LobbyStandin::kOfferSeconds;
    return answer(u, "get_match_offer(buffer)", 1);
}

int lobby_count(void* u) {
    return answer(u, "lobby_count()", LobbyStandin::of(u).browse_mode == 1 ? LobbyStandin::kLanRoomCount : 0);
}

int get_lobby(void* u, int index, MeridoLauncherCNetplayLobby* out) {
    const std::string call = "get_lobby(" + std::to_string(index) + ", buffer)";
    const bool listed = LobbyStandin::of(u).browse_mode == 1 && index >= 0 && index < LobbyStandin::kLanRoomCount;
    if (!out || !listed) return answer(u, call, 0);
    std::snprintf(out->address, sizeof out->address, "lan:192.168.1.%d:7777", 20 + index);
    std::snprintf(out->name, sizeof out->name, "%s", LobbyStandin::kLanRoomNames[index]);
    std::snprintf(out->country, sizeof out->country, "%s", index == 0 ? "SE" : "");
    out->players = 1;
    out->max_players = index == 0 ? 2 : 4;
    out->password_required = index == 1;
    out->latency_ms = index == 0 ? 12 : 40;
    out->latency_estimated = index == 1;
    return answer(u, call, 1);
}

int enumerate_addresses(void* u, int index, MeridoLauncherCNetplayAddress* out) {
    const std::string call = "enumerate_addresses(" + std::to_string(index) + ", buffer)";
    if (!out || index != 0) return answer(u, call, 0);
    std::snprintf(out->ip, sizeof out->ip, "%s", LobbyStandin::kLocalAddress);
    std::snprintf(out->label, sizeof out->label, "eth0");
    return answer(u, call, 1);
}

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

void set_browse_mode(void* u, int mode) {
    told(u, "set_browse_mode(" + std::to_string(mode) + ")");
    LobbyStandin::of(u).browse_mode = mode;
}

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

void LobbyStandin::log(const std::string& line) {
    if (!log_) return;
    std::fprintf(log_, "%s\n", line.c_str());
    std::fflush(log_);
}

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
