/*
 * Exercises the helper functions that stand between a LauncherModel and a table of host function
 * pointers, with FakeNetplayHost supplying the table and logging what reaches it. A test scripts
 * slots on the fake, attaches its table to a zeroed model, calls helpers through the model, then
 * checks both the answers and the log. One group covers calls that must stop before the table,
 * another the values and arguments that pass through, and two more what helpers do to records and
 * text buffers around a call. The last test checks the fake itself, since the others rely on its
 * filling and counting. A fake has to outlive the model built on it, because the model holds only
 * a pointer to its table.
 */
#include "lumora/model/netplay_host_calls.h"

#include "lumora/model/launcher_model.h"
#include "support/fake_netplay_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

using testing_support::FakeNetplayHost;
using Table = MeridoLauncherCNetplayHost;

namespace {

// Builds the smallest model the helpers need. A null host gives a model with netplay on but no
// table, which is a different case from a table whose slots are empty.
std::unique_ptr<LauncherModel> model_with(FakeNetplayHost* host, bool netplay_on = true) {
    auto m = std::make_unique<LauncherModel>();
    // Clearing comes before the two assignments because it would wipe them out; everything else in
    // the model stays zero bytes.
    std::memset(m.get(), 0, sizeof *m);
    m->netplay_host = host ? host->table() : nullptr;
    m->netplay_on = netplay_on;
    return m;
}

// Every helper with the answer it gives when it may not call its slot.
struct DefaultCase {
    // Names the failing row through SCOPED_TRACE, since all rows share one EXPECT_EQ.
    const char* name;
    std::function<int(const LauncherModel*)> call;
    int expected;
};

// A fetch into a record full of junk: the answer, times 10, plus 1 unless the record ends zeroed.
template <typename Record, typename F>
std::function<int(const LauncherModel*)> fetch(F get) {
    // get is captured by value because the returned function is called long after fetch has
    // returned. Record may also be an array: with char[64], get receives a pointer to the array
    // and dereferences it to pass a plain char pointer.
    return [get](const LauncherModel* m) {
        Record record;
        // A non-zero pattern in every byte makes any part the helper fails to clear show up below.
        std::memset(&record, 0x5a, sizeof record);
        int answer = get(m, &record);
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&record);
        bool zero = true;
        for (size_t i = 0; i < sizeof record; ++i) zero = zero && bytes[i] == 0;
        // An answer of 0 with a cleared record gives 0, while 0 with junk left over gives 1. An
        // answer of 1 with a cleared record gives 10, so a wrong answer and a dirty record can be
        // told apart in the failure output.
        return answer * 10 + (zero ? 0 : 1);
    };
}

// Each row folds all of a helper's outputs into one int, so that a single comparison covers the
// return value and whatever was written through pointers. The decimal weights keep the parts
// readable when a row fails.
std::vector<DefaultCase> default_cases() {
    auto text = [](bool (*f)(const LauncherModel*, char*, size_t)) {
        return [f](const LauncherModel* m) {
            char out[16] = "junk";
            int given = f(m, out, sizeof out);
            // Expecting 0 therefore demands both a false return and an emptied buffer: false with
            // "junk" still in place would give 1, and true with an empty buffer 10.
            return given * 10 + (out[0] != '\0');
        };
    };
    // Defaults differ between helpers, so a new row needs its own value: lobby_count answers 0,
    // create_lobby and mod_download_progress answer -1, and set_account_display_name answers 1.
    return {
        {"server_name", text(netplay_server_name), 0},
        {"account_name", text(netplay_account_name), 0},
        {"last_error", text(netplay_last_error), 0},
        {"signed_in_name", text(netplay_signed_in_name), 0},
        {"matchmaking_message", text(netplay_matchmaking_message), 0},
        {"is_connected", netplay_is_connected, 0},
        {"lobby_count", netplay_lobby_count, 0},
        {"get_lobby", fetch<MeridoLauncherCNetplayLobby>([](auto m, auto r) { return netplay_get_lobby(m, 0, r); }), 0},
        {"primary_address", fetch<char[64]>([](auto m, auto r) { return netplay_primary_address(m, *r, 64); }), 0},
        {"create_lobby", [](const LauncherModel* m) { return netplay_create_lobby(m, "n", "a", "", nullptr, 1, 2); }, -1},
        {"join_lobby", [](const LauncherModel* m) { return netplay_join_lobby(m, nullptr, "", "0.0.0.0:1"); }, -1},
        {"in_lobby", netplay_in_lobby, 0},
        {"get_member", fetch<MeridoLauncherCNetplayMember>([](auto m, auto r) { return netplay_get_member(m, 0, r); }), 0},
        {"move_member_seat", [](const LauncherModel* m) { return netplay_move_member_seat(m, 0, 1); }, -1},
        {"start_match", [](const LauncherModel* m) { return netplay_start_match(m, nullptr); }, -1},
        {"take_match", fetch<MeridoLauncherCNetplayMatch>([](auto m, auto r) { return netplay_take_match(m, r); }), 0},
        {"enumerate_addresses",
         fetch<MeridoLauncherCNetplayAddress>([](auto m, auto r) { return netplay_enumerate_addresses(m, 0, r); }), 0},
        {"input_delay", netplay_input_delay, 0},
        {"mod_download_progress", netplay_mod_download_progress, -1},
        {"lobby_mod_download_progress", [](const LauncherModel* m) { return netplay_lobby_mod_download_progress(m, 0); },
         -1},
        {"get_lobby_mod", fetch<MeridoLauncherCNetplayLobbyMod>([](auto m, auto r) { return netplay_get_lobby_mod(m, 0, r); }), 0},
        {"download_all_lobby_mods", netplay_download_all_lobby_mods, -1},
        {"download_lobby_mod", [](const LauncherModel* m) { return netplay_download_lobby_mod(m, 0); }, -1},
        {"take_seat", [](const LauncherModel* m) { return netplay_take_seat(m, 1); }, -1},
        {"incoming_seat_swap",
         [](const LauncherModel* m) {
             char name[64] = "junk";
             // 7 is a marker that the helper has to overwrite. The expected -10 comes from answer
             // 0, from -1 and an empty name: 0 * 100 - 1 * 10 + 0. Leaving from alone would give
             // 70 instead.
             int from = 7;
             int answer = netplay_incoming_seat_swap(m, name, 64, &from);
             return answer * 100 + from * 10 + (name[0] != '\0');
         },
         -10},
        {"seat_swap_result", netplay_seat_swap_result, 0},
        {"first_spectator_seat", netplay_first_spectator_seat, 0},
        {"lobby_chat_send", [](const LauncherModel* m) { return netplay_chat_send(netplay_lobby_chat(m), "hi"); }, -1},
        {"lobby_chat_get", fetch<MeridoLauncherCNetplayChatMessage>(
                               [](auto m, auto r) { return netplay_chat_get(netplay_lobby_chat(m), 0, r); }),
         0},
        {"server_chat_count", [](const LauncherModel* m) { return netplay_chat_count(netplay_server_chat(m)); }, 0},
        {"get_online_player",
         fetch<MeridoLauncherCNetplayOnlinePlayer>([](auto m, auto r) { return netplay_get_online_player(m, 0, r); }),
         0},
        {"start_sign_in", netplay_start_sign_in, -1},
        {"auth_state", netplay_auth_state, 0},
        {"set_account_display_name", [](const LauncherModel* m) { return netplay_set_account_display_name(m, "x"); }, 1},
        {"report_message", [](const LauncherModel* m) { return netplay_report_message(m, nullptr, 1, "spam", ""); }, -1},
        {"get_queue", fetch<MeridoLauncherCNetplayQueue>([](auto m, auto r) { return netplay_get_queue(m, 0, r); }), 0},
        {"join_queue", [](const LauncherModel* m) { return netplay_join_queue(m, ""); }, -1},
        {"automatch_state", netplay_automatch_state, 0},
        {"get_match_offer", fetch<MeridoLauncherCNetplayMatchOffer>([](auto m, auto r) { return netplay_get_match_offer(m, r); }), 0},
        {"connection_type_name",
         [](const LauncherModel* m) {
             // The marker 9 must be reset to 0 even though no type is reported. A helper that
             // returned false and touched nothing would score 0 + 90 + 1 = 91 rather than 0.
             int id = 9;
             char out[16] = "junk";
             return int(netplay_connection_type_name(m, 0, &id, out, sizeof out)) * 100 + id * 10 + (out[0] != '\0');
         },
         0},
        {"match_player_limit", [](const LauncherModel* m) { return netplay_match_player_limit(m, 0); }, 0},
        {"set_max_players", [](const LauncherModel* m) { return netplay_set_max_players(m, 2); }, -1},
        {"accept_launch_record",
         [](const LauncherModel* m) {
             char reason[512];
             // No terminator is present beforehand, so an empty reason can only come from the
             // helper. Answer -1 with an empty reason gives -10; with the reason untouched it
             // would be -9.
             std::memset(reason, 'r', sizeof reason);
             return netplay_accept_launch_record(m, "{}", reason, 512) * 10 + (reason[0] != '\0');
         },
         -10},
    };
}

}  // namespace

// Netplay off, no table, or an empty slot: nothing is called and every helper answers its
// default.
TEST(NetplayHostCalls, WithoutTheSlotEveryHelperAnswersItsDefault) {
    FakeNetplayHost full;
    // Every callable slot is filled here so that netplay being off is the only thing that can hold
    // the calls back.
    full.fill_all();
    FakeNetplayHost empty;
    // Four ways to have no usable slot: netplay off with a full table, no table, a table with
    // empty slots, and no model at all. The null model means every helper in the list has to check
    // its model pointer before reading from it.
    const std::unique_ptr<LauncherModel> models[] = {model_with(&full, false), model_with(nullptr, true),
                                                     model_with(&empty, true), nullptr};
    for (const DefaultCase& c : default_cases()) {
        SCOPED_TRACE(c.name);
        for (const auto& m : models) EXPECT_EQ(c.call(m.get()), c.expected);
        // These return nothing to compare, so the empty call logs after the loop, and not crashing
        // on an empty slot, are what they are judged by.
        netplay_pump(models[0].get());
        netplay_set_player_name(models[0].get(), "x");
        netplay_start_browsing(models[2].get());
    }
    EXPECT_EQ(full.calls().size(), 0u);
    EXPECT_EQ(empty.calls().size(), 0u);
    // The model does hold a table pointer here; the lookup hides it because netplay is off.
    EXPECT_EQ(netplay_table(models[0].get()), nullptr);
    EXPECT_FALSE(netplay_offers<&Table::pump>(models[2].get()));
}

// With the slot filled the answer is the host's and the user data comes first.
TEST(NetplayHostCalls, FilledSlotsAreCalledWithTheirArguments) {
    // The scripted answers 4, -4 and 0 differ from the defaults 0, -1 and -1 of the same helpers,
    // so a helper that skipped its slot could not pass by luck.
    FakeNetplayHost host;
    host.answer<&Table::match_player_limit>(4)
        .answer<&Table::create_lobby>(-4)
        .answer<&Table::set_max_players>(0)
        .fill<&Table::set_browse_mode>()
        .fill<&Table::start_browsing>()
        .fill<&Table::prepare_browsing>()
        .fill<&Table::first_spectator_seat>();
    auto m = model_with(&host);
    // Asking whether a slot is offered must not call it: the log expected below starts with
    // match_player_limit.
    EXPECT_TRUE(netplay_offers<&Table::set_browse_mode>(m.get()));
    EXPECT_EQ(netplay_match_player_limit(m.get(), 1), 4);
    EXPECT_EQ(netplay_create_lobby(m.get(), "Ada's Lobby", "1.2.3.4:7777", "", &m->settings, 1, 2), -4);
    EXPECT_EQ(netplay_set_max_players(m.get(), 3), 0);
    netplay_set_browse_mode(m.get(), 2);
    netplay_prepare_browsing(m.get());
    netplay_start_browsing(m.get());
    // This answer equals the default, so only the last log entry proves that the slot was reached.
    EXPECT_EQ(netplay_first_spectator_seat(m.get()), 0);
    // The whole log is compared, so order and count matter as well as arguments. Pointers are
    // logged as ptr, which means the settings contents are not checked. The last three calls above
    // pass nothing but the model, yet their entries carry 1, 1 and 0.
    const std::vector<std::string> expected = {
        "match_player_limit(1)",
        "create_lobby(\"Ada's Lobby\", \"1.2.3.4:7777\", \"\", ptr, 1, 2)",
        "set_max_players(3)",
        "set_browse_mode(2)",
        "prepare_browsing(1)",
        "start_browsing(1)",
        "first_spectator_seat(0)",
    };
    EXPECT_EQ(host.calls(), expected);
}

// Whatever the host leaves in a record's text fields, they end terminated; a record is
// zeroed before the host sees it.
TEST(NetplayHostCalls, RecordsAreZeroedBeforeAndTerminatedAfter) {
    FakeNetplayHost host;
    // One flag is shared by all the scripted slots and can only go from true to false, so a single
    // uncleared record in any call fails the check at the end. The slots reach it by reference, so
    // it has to live as long as they are called.
    bool zeroed = true;
    auto scribble = [&zeroed](auto* out) {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(out);
        for (size_t i = 0; i < sizeof *out; ++i) zeroed = zeroed && bytes[i] == 0;
        // Overwriting every byte leaves no terminator anywhere, the worst a host can do to the
        // text fields.
        std::memset(out, 'A', sizeof *out);
        return 1;
    };
    host.on<&Table::get_lobby>([&](int, MeridoLauncherCNetplayLobby* out) { return scribble(out); })
        .on<&Table::get_member>([&](int, MeridoLauncherCNetplayMember* out) { return scribble(out); })
        .on<&Table::get_lobby_mod>([&](int, MeridoLauncherCNetplayLobbyMod* out) { return scribble(out); })
        .on<&Table::get_online_player>([&](int, MeridoLauncherCNetplayOnlinePlayer* out) { return scribble(out); })
        .on<&Table::get_queue>([&](int, MeridoLauncherCNetplayQueue* out) { return scribble(out); })
        .on<&Table::get_match_offer>([&](MeridoLauncherCNetplayMatchOffer* out) { return scribble(out); })
        .on<&Table::enumerate_addresses>([&](int, MeridoLauncherCNetplayAddress* out) { return scribble(out); })
        .on<&Table::lobby_chat_get>([&](int, MeridoLauncherCNetplayChatMessage* out) { return scribble(out); })
        .on<&Table::server_chat_get>([&](int, MeridoLauncherCNetplayChatMessage* out) { return scribble(out); });
    auto m = model_with(&host);

    // True only when the terminator sits in the last byte: a 40-byte field must hold 39
    // characters. A missing terminator makes strnlen return the full size, and an early cut gives
    // less, so both fail. The sizes given below must match the declared fields exactly.
    auto ends = [](const char* field, size_t size) { return strnlen(field, size) == size - 1; };
    MeridoLauncherCNetplayLobby lobby;
    // Starting from a non-zero pattern ensures that a helper passing the record on uncleared is
    // noticed by scribble.
    std::memset(&lobby, 0x55, sizeof lobby);
    // ASSERT rather than EXPECT, because the fields are not worth reading if the fetch did not
    // succeed.
    ASSERT_EQ(netplay_get_lobby(m.get(), 3, &lobby), 1);
    EXPECT_TRUE(ends(lobby.address, 40) && ends(lobby.name, 160) && ends(lobby.country, 4));
    // 'A' is 0x41, so four such bytes read the same in either byte order.
    EXPECT_EQ(lobby.players, 0x41414141);  // numbers stay as the host wrote them

    MeridoLauncherCNetplayMember member;
    std::memset(&member, 0x55, sizeof member);
    ASSERT_EQ(netplay_get_member(m.get(), 0, &member), 1);
    EXPECT_TRUE(ends(member.name, 64) && ends(member.account_id, 40) && ends(member.country, 4) &&
                ends(member.needed_files, 256));

    MeridoLauncherCNetplayLobbyMod mod;
    ASSERT_EQ(netplay_get_lobby_mod(m.get(), 0, &mod), 1);
    EXPECT_TRUE(ends(mod.feature_id, 96) && ends(mod.version, 32) && ends(mod.title, 64) &&
                ends(mod.local_status, 96) && ends(mod.host_runs, 192) && ends(mod.resources, 188));

    MeridoLauncherCNetplayOnlinePlayer player;
    ASSERT_EQ(netplay_get_online_player(m.get(), 0, &player), 1);
    EXPECT_TRUE(ends(player.name, 64) && ends(player.account_id, 40) && ends(player.country, 4) &&
                ends(player.lobby, 64));

    MeridoLauncherCNetplayQueue queue;
    ASSERT_EQ(netplay_get_queue(m.get(), 0, &queue), 1);
    EXPECT_TRUE(ends(queue.id, 48) && ends(queue.label, 64) && ends(queue.description, 128) &&
                ends(queue.release, 48));

    MeridoLauncherCNetplayMatchOffer offer;
    ASSERT_EQ(netplay_get_match_offer(m.get(), &offer), 1);
    EXPECT_TRUE(ends(offer.opponent, 64) && ends(offer.handle, 64) && ends(offer.country, 4) &&
                ends(offer.queue, 64));

    MeridoLauncherCNetplayAddress address;
    ASSERT_EQ(netplay_enumerate_addresses(m.get(), 0, &address), 1);
    EXPECT_TRUE(ends(address.ip, 64) && ends(address.label, 64));

    // Both chats go through the same netplay_chat_get, and the chat value passed in decides which
    // slot is called. The two counts after the loop confirm that each reached its own slot once.
    for (MeridoLauncherCNetplayChat chat : {netplay_lobby_chat(m.get()), netplay_server_chat(m.get())}) {
        MeridoLauncherCNetplayChatMessage line;
        ASSERT_EQ(netplay_chat_get(chat, 0, &line), 1);
        EXPECT_TRUE(ends(line.sender, 64) && ends(line.message_id, 40) && ends(line.sender_id, 40) &&
                    ends(line.text, 256));
    }
    EXPECT_TRUE(zeroed);
    EXPECT_EQ(host.count("lobby_chat_get"), 1);
    EXPECT_EQ(host.count("server_chat_get"), 1);
}

TEST(NetplayHostCalls, BuffersAndReturnedTextsEndInsideTheCallersSize) {
    FakeNetplayHost host;
    // Uses every byte of the size it is given and adds no terminator, so the end of the text has
    // to come from the helper.
    auto fill_all_of = [](char* out, int size) {
        std::memset(out, 'x', size_t(size));
        return 1;
    };
    const std::string long_name(300, 'n');
    host.on<&Table::primary_address>(fill_all_of)
        .on<&Table::relay_text>(fill_all_of)
        .on<&Table::transfer_error>(fill_all_of)
        .on<&Table::incoming_seat_swap>([](char* name, int size, int* from) {
            std::memset(name, 'p', size_t(size));
            *from = 3;
            return 1;
        })
        .on<&Table::accept_launch_record>([](const char*, char* reason, int size) {
            // The answer 5 is neither the default nor a plain yes, which shows that the host's
            // code is passed on unchanged.
            std::memset(reason, 'r', size_t(size));
            return 5;
        })
        .answer_text<&Table::server_name>(long_name)
        .answer<&Table::account_name>(nullptr)
        .answer_text<&Table::last_error>("")
        .on<&Table::connection_type_name>([](int index, int* id) -> const char* {
            *id = 40 + index;
            // The id is written before a null name is returned, so the test can see what happens
            // to it when there is no text.
            return index == 0 ? "Relay" : nullptr;
        });
    auto m = model_with(&host);

    char address[64];
    EXPECT_EQ(netplay_primary_address(m.get(), address, 64), 1);
    // 64 bytes leave room for 63 characters and the terminator; the other buffers follow the same
    // size minus one rule.
    EXPECT_EQ(std::strlen(address), 63u);
    char relay[200];
    EXPECT_EQ(netplay_relay_text(m.get(), relay, 200), 1);
    EXPECT_EQ(std::strlen(relay), 199u);
    char error[256];
    EXPECT_EQ(netplay_transfer_error(m.get(), error, 256), 1);
    EXPECT_EQ(std::strlen(error), 255u);
    char name[64];
    int from = 0;
    EXPECT_EQ(netplay_incoming_seat_swap(m.get(), name, 64, &from), 1);
    EXPECT_EQ(std::strlen(name), 63u);
    EXPECT_EQ(from, 3);
    char reason[512];
    EXPECT_EQ(netplay_accept_launch_record(m.get(), "{\"match\":1}", reason, 512), 5);
    EXPECT_EQ(std::strlen(reason), 511u);

    char url[256];
    EXPECT_TRUE(netplay_server_name(m.get(), url, sizeof url));
    // The 300-character name is cut to the first 255 to fit 256 bytes, and the shortened text
    // still counts as given.
    EXPECT_EQ(std::string(url), long_name.substr(0, 255));
    char account[64] = "junk";
    // A null text from the host yields false and clears the old contents, so the caller never sees
    // "junk".
    EXPECT_FALSE(netplay_account_name(m.get(), account, sizeof account));
    EXPECT_STREQ(account, "");
    // An empty text is answered like a null one. The buffer still holds 255 characters from the
    // transfer error, so finding it empty proves the helper cleared it.
    EXPECT_FALSE(netplay_last_error(m.get(), error, sizeof error));
    EXPECT_STREQ(error, "");

    int id = -5;
    char type[8];
    EXPECT_TRUE(netplay_connection_type_name(m.get(), 0, &id, type, sizeof type));
    EXPECT_STREQ(type, "Relay");
    EXPECT_EQ(id, 40);
    EXPECT_FALSE(netplay_connection_type_name(m.get(), 1, &id, type, sizeof type));  // null: skip this index
    // The host's id comes through even though the return is false, so callers must go by the
    // return value and not by a changed id.
    EXPECT_EQ(id, 41);
    // The slot gets only the index and the id pointer; the caller's buffer stays with the helper,
    // which copies the returned text into it.
    EXPECT_EQ(host.calls().back(), "connection_type_name(1, ptr)");
}

TEST(FakeNetplayHost, FillsOnlyTheCallablePositionsAsked) {
    FakeNetplayHost host;
    // The script is set before the range fill, which also covers is_connected, to show that
    // filling skips slots already scripted.
    host.answer<&Table::is_connected>(1).fill_positions(0, 5);
    // A reference to the live table, so the later fill_all and clear are visible through it
    // without fetching it again.
    const Table& t = *host.table();
    // Slots receive this pointer as their first argument, which is how a plain function pointer
    // finds its way back to this fake.
    EXPECT_EQ(t.user, &host);
    EXPECT_TRUE(t.server_name && t.set_lobby_url && t.connect && t.is_connected && t.pump);
    EXPECT_FALSE(t.set_player_name || t.get_lobby || t.reserved_21);
    EXPECT_EQ(t.is_connected(t.user), 1);  // a scripted slot keeps its script
    // A slot that was filled but not scripted returns null when its result is text.
    EXPECT_EQ(t.server_name(t.user), nullptr);

    host.fill_all();
    EXPECT_TRUE(t.prepare_browsing && t.take_match && t.set_max_players);
    // Reserved entries stay null even after filling everything, as they are not callable
    // positions.
    EXPECT_FALSE(t.reserved_21 || t.reserved_35 || t.reserved_46 || t.reserved_119);
    host.clear<&Table::pump>();
    EXPECT_FALSE(t.pump);
    // Calls made straight through the table are logged too, and the log survives both the later
    // fill and the clearing of another slot.
    EXPECT_EQ(host.count("is_connected"), 1);
    EXPECT_TRUE(host.called("server_name"));
}
