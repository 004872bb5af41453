// The fake netplay host's slot table, the registry of live fakes and the call counts.
#include "support/fake_netplay_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

namespace testing_support {

namespace {

// Every position the launcher calls, in table order.
#define FAKE_NETPLAY_SLOTS(X) \
    X(server_name) X(set_lobby_url) X(connect) X(is_connected) X(pump) X(set_player_name) X(account_name) \
    X(request_lobby_list) X(lobby_count) X(get_lobby) X(primary_address) X(public_address) X(create_lobby) \
    X(join_lobby) X(leave_lobby) X(in_lobby) X(is_host) X(member_count) X(get_member) X(move_member_seat) \
    X(set_mods_ready) X(start_match) X(launch_pending) X(match_launch_done) X(take_match) \
    X(enumerate_addresses) X(kick_member) X(last_error) X(clear_error) X(input_delay) X(set_input_delay) \
    X(online_room_query_a) X(room_seat_count) X(online_room_query_b) X(rollback_enabled) \
    X(set_rollback_enabled) X(input_prediction) X(set_input_prediction) X(multitap_analog) \
    X(set_multitap_analog) X(is_connecting) X(cancel_mod_downloads) X(mod_download_progress) \
    X(transfer_error) X(lobby_kinds_available) X(lobby_kind) X(set_lobby_kind) X(lobby_mods_changed) \
    X(lobby_mod_count) X(get_lobby_mod) X(missing_lobby_mod_count) X(download_all_lobby_mods) \
    X(mod_downloads_supported) X(download_lobby_mod) X(lobby_mod_download_progress) X(take_seat) \
    X(request_seat_swap) X(incoming_seat_swap) X(answer_seat_swap) X(seat_swap_result) \
    X(clear_seat_swap_result) X(spectators_allowed) X(set_spectators_allowed) X(room_spectators_allowed) \
    X(room_spectator_limit) X(first_spectator_seat) X(report_local_memcard) X(guest_memcards_allowed) \
    X(set_guest_memcards_allowed) X(lobby_chat_send) X(lobby_chat_count) X(lobby_chat_get) \
    X(host_can_spectate) X(online_player_count) X(get_online_player) X(server_chat_send) \
    X(server_chat_count) X(server_chat_get) X(is_name_refused) X(sign_in_available) X(start_sign_in) \
    X(auth_state) X(signed_in_name) X(signed_in_handle) X(auth_error) X(sign_out) \
    X(set_account_display_name) X(report_message) X(set_blocked_players) X(set_browse_mode) \
    X(automatch_available) X(queue_count) X(get_queue) X(join_queue) X(leave_queue) X(automatch_state) \
    X(queued_seconds) X(queue_waiting_count) X(get_match_offer) X(answer_match_offer) X(matchmaking_message) \
    X(connection_type_count) X(connection_type_name) X(connection_type) X(set_connection_type) \
    X(match_player_limit) X(set_max_players) X(accept_launch_record) X(start_browsing) X(relay_text) \
    X(set_game_ready) X(relay_hint) X(prepare_browsing)

// A row ties a slot's position and log name to plain function pointers. The slots are template
// arguments known at compile time, so these pointers are what lets a loop at run time test or fill
// a slot picked by number.
struct SlotEntry {
    int position;
    const char* name;
    bool (*filled)(const MeridoLauncherCNetplayHost& table);
    void (*fill)(FakeNetplayHost& fake);
};

// The position is the member's byte offset in units of a pointer, so offset 24 gives 3 where
// pointers take 8 bytes. It has to agree with SlotTraits::position(), because slot_name() looks up
// numbers computed there. The lambdas capture nothing, which lets them convert to the function
// pointers of SlotEntry.
#define FAKE_NETPLAY_ENTRY(name)                                                     \
    {int(offsetof(MeridoLauncherCNetplayHost, name) / sizeof(void*)), #name,           \
     [](const MeridoLauncherCNetplayHost& table) { return table.name != nullptr; },    \
     [](FakeNetplayHost& fake) { fake.fill<&MeridoLauncherCNetplayHost::name>(); }},
const SlotEntry kSlots[] = {FAKE_NETPLAY_SLOTS(FAKE_NETPLAY_ENTRY)};
#undef FAKE_NETPLAY_ENTRY

// The list is built on first use, so a fake constructed during static initialisation still finds
// it ready.
std::vector<FakeNetplayHost*>& live_fakes() {
    static std::vector<FakeNetplayHost*> fakes;
    return fakes;
}

}  // namespace

namespace fake_netplay_detail {

// A position without a row yields "?" rather than null, so the result can go straight into a
// std::string or a stream.
const char* slot_name(int position) {
    for (const SlotEntry& slot : kSlots)
        if (slot.position == position) return slot.name;
    return "?";
}

// The cast pointer is only compared with the listed addresses. It is dereferenced after a match,
// so stale or foreign user data is never read through.
FakeNetplayHost* fake_for_user(void* user, int position) {
    std::vector<FakeNetplayHost*>& fakes = live_fakes();
    auto it = std::find(fakes.begin(), fakes.end(), static_cast<FakeNetplayHost*>(user));
    // Being listed is not enough: the fake's table must still carry the same user data, so a call
    // with the old value fails once a test has replaced it.
    if (it != fakes.end() && (*it)->table()->user == user) return *it;
    // ADD_FAILURE marks the test failed but does not stop it. SlotTraits::call sees the null and
    // answers zero without logging.
    ADD_FAILURE() << "netplay slot " << slot_name(position) << " called with user data " << user
                  << " that is no fake's";
    return nullptr;
}

}  // namespace fake_netplay_detail

FakeNetplayHost::FakeNetplayHost() {
    // The object's address serves as both user data and registry key.
    table_.user = this;
    live_fakes().push_back(this);
}

FakeNetplayHost::~FakeNetplayHost() {
    std::vector<FakeNetplayHost*>& fakes = live_fakes();
    // Once the address is gone from the list, a late call carrying it is reported instead of
    // reaching the destroyed object.
    fakes.erase(std::remove(fakes.begin(), fakes.end(), this), fakes.end());
}

// Both ends are inclusive, and positions without a row are passed over.
FakeNetplayHost& FakeNetplayHost::fill_positions(int first, int last) {
    for (const SlotEntry& slot : kSlots) {
        if (slot.position < first || slot.position > last) continue;
        // Slots already filled are skipped, so scripts set with on() or answer() before fill_all()
        // stay in force.
        if (!slot.filled(table_)) slot.fill(*this);
    }
    return *this;
}

int FakeNetplayHost::count(const std::string& name) const {
    if (name.find('(') != std::string::npos) return int(std::count(calls_.begin(), calls_.end(), name));
    // The added parenthesis keeps longer names out: "connect" searches for "connect(" and so does
    // not count "connection_type()".
    const std::string prefix = name + "(";
    return int(std::count_if(calls_.begin(), calls_.end(),
                             [&](const std::string& call) { return call.compare(0, prefix.size(), prefix) == 0; }));
}

}  // namespace testing_support
