// The network settings file in the working folder and the local address candidates: a
// round trip, the reader's line rules, values that cannot add a line, a special or
// unreadable file kept (and never waited on), a failed save told only on standard error,
// and the candidates the host offers.
#include "lumora/model/file_helpers.h"
#include "lumora/netplay/network_settings.h"
#include "netplay_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using netplay_test::Host;
using netplay_test::NetplayModel;
using testing_support::read_file;
using testing_support::set_text;
using testing_support::write_file;

// Checks how the network settings go to disk and back, and how the address shown to other players
// is chosen from those the host offers. The loader keeps state between calls, so load() writes a
// file, resets that state and reads the file into the model; saving depends on the file on disk
// too, and refuses to replace one that cannot be read. The address tests put a list of their own
// behind enumerate_addresses and compare the indexes asked for with the candidates kept. The path
// is relative, so the tests rely on the working folder set up by the base fixture.
const fs::path kFile = "saves/netplay/network settings";

class NetworkSettings : public NetplayModel {
protected:
    void SetUp() override {
        NetplayModel::SetUp();
        // The model now holds lobby.test as its URL, the server name scripted by build(); later
        // tests expect that value when a file gives none.
        build();
    }
    // Loads a file of these bytes into the model. Netplay is off, so the address
    // candidates (netplay only) leave the file's values alone.
    void load(const std::string& bytes) {
        write_file(kFile, bytes);
        // Makes the read that follows count as the first one, whatever the test loaded before.
        reset_network_settings_state();
        // The switch is put back afterwards, so a test carries on with the setting it had.
        const bool on = m->netplay_on;
        m->netplay_on = false;
        load_network_settings(m);
        m->netplay_on = on;
    }
};

TEST_F(NetworkSettings, WhatIsSavedLoadsBack) {
    set_text(m->lobby_url, "wss://lobby.example/zelvane");
    set_text(m->preferred_ip, "192.168.1.5");
    // Differs from the preferred address, so the saved file shows which of the two is written.
    set_text(m->advertised_ip, "10.0.0.1");
    set_text(m->lobby_port, "7800");
    ASSERT_TRUE(save_network_settings(m));
    EXPECT_EQ(read_file(kFile),
              "lobby_url=wss://lobby.example/zelvane\npreferred_ip=192.168.1.5\npreferred_port=7800\n");
    // The mask keeps just the permission bits: the owner may do everything, others may read and
    // enter the folder (0755).
    EXPECT_EQ(fs::status(kFile.parent_path()).permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                  fs::perms::others_exec);

    // Without a preferred address the advertised one is remembered.
    m->preferred_ip[0] = '\0';
    ASSERT_TRUE(save_network_settings(m));
    EXPECT_NE(read_file(kFile).find("preferred_ip=10.0.0.1\n"), std::string::npos);

    // The fields are overwritten first, so the values below can only have come from the file. The
    // one saved address comes back as both the advertised and the preferred one.
    set_text(m->lobby_url, "other");
    set_text(m->advertised_ip, "Detecting...");
    set_text(m->lobby_port, "7777");
    load(read_file(kFile));
    EXPECT_STREQ(m->lobby_url, "wss://lobby.example/zelvane");
    EXPECT_STREQ(m->advertised_ip, "10.0.0.1");
    EXPECT_STREQ(m->preferred_ip, "10.0.0.1");
    EXPECT_STREQ(m->lobby_port, "7800");
}

TEST_F(NetworkSettings, TheReaderTakesOnlyWholeKeysAndNonEmptyValues) {
    // With the 10 bytes of the key, the first piece of 319 bytes holds 309 of these letters, and
    // the value is then cut to 255.
    const std::string long_url = "lobby_url=" + std::string(400, 'u') + "\n";
    // 319 bytes make the first piece; the rest of the line is dropped, not read as a line.
    const std::string long_line = "x=" + std::string(317, 'a') + "preferred_port=9999\n";
    struct Case {
        const char* name;
        std::string file;
        // What the model should hold after the load. It starts each case with lobby.test,
        // Detecting... and 7777, so those values mean that the line was not taken.
        std::string url, ip, port;
    };
    // A value is split off at the first equals sign and keeps its spaces, but loses control
    // characters; one with nothing left counts as empty. The s suffix keeps bytes after a NUL,
    // which a plain literal would lose. In the case of the dropped rest, 19 bytes of key and port
    // plus 310 spaces make 329, so the NUL lies beyond the first 319 bytes and still voids the
    // line.
    const std::vector<Case> cases = {
        {"empty value", "lobby_url=\npreferred_port=\n", "lobby.test", "Detecting...", "7777"},
        {"control characters only", "lobby_url=\x01\x1b\npreferred_ip=\t\npreferred_port=\x7f\n", "lobby.test",
         "Detecting...", "7777"},
        {"space before equals", "lobby_url =x\n", "lobby.test", "Detecting...", "7777"},
        {"key case", "Lobby_URL=x\nPREFERRED_PORT=1\n", "lobby.test", "Detecting...", "7777"},
        {"no equals", "lobby_url\n", "lobby.test", "Detecting...", "7777"},
        {"untrimmed value", "lobby_url= a=b \n", " a=b ", "Detecting...", "7777"},
        {"carriage returns", "lobby_url=wss://x\r\npreferred_ip=10.1.1.1\r\npreferred_port=7790\r", "wss://x",
         "10.1.1.1", "7790"},
        {"later line wins", "preferred_port=1\nunknown=2\npreferred_port=7801\n", "lobby.test", "Detecting...",
         "7801"},
        {"unavailable", "preferred_ip=Unavailable\n", "lobby.test", "Unavailable", "7777"},
        {"long value cut", long_url, std::string(255, 'u'), "Detecting...", "7777"},
        {"rest of a long line", long_line, "lobby.test", "Detecting...", "7777"},
        {"no line feed at the end", "preferred_port=7802", "lobby.test", "Detecting...", "7802"},
        // A line ends at its line feed whatever it holds; one holding a NUL is skipped whole.
        {"a NUL line before a good one", "x\0y\nlobby_url=http://a\n"s, "http://a", "Detecting...", "7777"},
        {"a NUL inside a value", "lobby_url=http://b\0c\npreferred_port=7803\n"s, "lobby.test", "Detecting...",
         "7803"},
        {"a NUL after the carriage return", "preferred_port=7804\r\0\n"s, "lobby.test", "Detecting...", "7777"},
        {"a NUL in the dropped rest of a long line", "preferred_port=7805" + std::string(310, ' ') + "\0\n"s,
         "lobby.test", "Detecting...", "7777"},
        {"a NUL on the last line", "preferred_port=7806\npreferred_port=1\0"s, "lobby.test", "Detecting...", "7806"},
        {"NUL lines only", "\0\n\0\0\n"s, "lobby.test", "Detecting...", "7777"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same fields, or a value from the case before could pass for an
        // untouched one.
        set_text(m->lobby_url, "lobby.test");
        set_text(m->advertised_ip, "Detecting...");
        m->preferred_ip[0] = '\0';
        set_text(m->lobby_port, "7777");
        load(c.file);
        EXPECT_EQ(m->lobby_url, c.url);
        EXPECT_EQ(m->advertised_ip, c.ip);
        // A loaded address also becomes the preferred one, even the word Unavailable; without one
        // the preferred address stays empty.
        EXPECT_EQ(m->preferred_ip, c.ip == "Detecting..." ? "" : c.ip);
        EXPECT_EQ(m->lobby_port, c.port);
    }
}

TEST_F(NetworkSettings, AValueCannotAddALine) {
    // Line feeds, carriage returns and escapes are dropped on saving, so the text after the line
    // feed joins the URL and makes no second port line. The port's 7 and 800 close up to 7800 in
    // the same way.
    set_text(m->lobby_url, "wss://x\npreferred_port=1\r\x1b");
    set_text(m->preferred_ip, "10.0.0.1\n");
    set_text(m->lobby_port, "7\n800");
    ASSERT_TRUE(save_network_settings(m));
    EXPECT_EQ(read_file(kFile), "lobby_url=wss://xpreferred_port=1\npreferred_ip=10.0.0.1\npreferred_port=7800\n");
}

TEST_F(NetworkSettings, LoadingTellsTheHostInOrder) {
    fake().fill_all();
    // No file: the URL is not handed over, browsing still begins.
    load_network_settings(m);
    EXPECT_TRUE(network_settings_loaded());
    std::vector<std::string> calls = fake().calls();
    EXPECT_FALSE(fake().called("set_lobby_url"));
    // Guards the indexing; further calls may follow the ones checked.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "prepare_browsing(1)");
    EXPECT_EQ(calls[1], "start_browsing(1)");

    fake().clear_calls();
    write_file(kFile, "lobby_url=wss://saved\n");
    reset_network_settings_state();
    load_network_settings(m);
    calls = fake().calls();
    ASSERT_GE(calls.size(), 3u);
    // The saved URL is handed over before browsing is prepared and started.
    EXPECT_EQ(calls[0], "set_lobby_url(\"wss://saved\")");
    EXPECT_EQ(calls[1], "prepare_browsing(1)");
    EXPECT_EQ(calls[2], "start_browsing(1)");
    EXPECT_TRUE(fake().called("enumerate_addresses"));

    // With netplay off nothing is called.
    fake().clear_calls();
    // load() turns netplay off while it reads, yet the URL still reaches the model.
    load("lobby_url=wss://saved\n");
    EXPECT_TRUE(fake().calls().empty());
    EXPECT_STREQ(m->lobby_url, "wss://saved");
}

// A named pipe, a folder or a device where the file should be is a file that cannot be
// read: nothing waits on it (each case runs in a child under a time limit), and it is never
// replaced. A link to nothing is a missing file: the save goes where it points.
TEST_F(NetworkSettings, ASpecialFileIsNeitherWaitedOnNorOverwritten) {
    using testing_support::SpecialFile;
    for (SpecialFile kind : testing_support::kSpecialFiles) {
        SCOPED_TRACE(testing_support::special_file_name(kind));
        // Each kind starts without the folder, so nothing is left over from the kind before.
        fs::remove_all("saves");
        testing_support::make_special_file(fs::absolute(kFile), kind);
        // A dangling link is the one kind where saving must succeed; for the others it must be
        // refused.
        const bool missing = kind == SpecialFile::DanglingLink;
        // Started before the child runs, so that what the child writes to standard error is caught
        // here.
        testing::internal::CaptureStderr();
        const testing_support::ChildRun run = testing_support::run_in_child(
            [&] {
                // Failures go back as text because a failed expectation inside the child process
                // would not reach this test's result.
                std::string failures;
                reset_network_settings_state();
                load_network_settings(m);
                if (std::string(m->lobby_url) != "lobby.test") failures += "the URL changed; ";
                if (save_network_settings(m) != missing) failures += "the save did not do as expected; ";
                // Before any load the file on disk is checked the same way.
                reset_network_settings_state();
                if (save_network_settings(m) != missing) failures += "the save before a load did not do as expected; ";
                return failures;
            },
            20);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(run.finished) << "the reader waited on the file";
        // A child stopped by the limit has no results worth comparing, so the next kind is tried.
        if (!run.finished) continue;
        EXPECT_EQ(run.failures, "");
        EXPECT_TRUE(testing_support::is_special_file(kFile, kind));
        if (missing) {
            EXPECT_EQ(err, "");
            // Reading goes through the link, so the saved text is found at its target, while the
            // check above shows that the link itself was kept.
            EXPECT_EQ(read_file(kFile).rfind("lobby_url=lobby.test\n", 0), 0u);
            continue;
        }
        // A folder has its own wording; the other refused kinds share one.
        const char* reason = kind == SpecialFile::Folder ? "(is a folder)" : "(is not a regular file)";
        EXPECT_NE(err.find("[lum] saves/netplay/network settings cannot be read "s + reason +
                           "; it will not be overwritten"),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find("[lum] saves/netplay/network settings was not saved"), std::string::npos) << err;
    }
}

TEST_F(NetworkSettings, AFailedSaveIsToldOnlyOnStandardError) {
    // A plain file with the folder's name keeps the folder from being made, so the save has to
    // fail. The last check shows that this file was left as it was.
    write_file("saves", "a file where the folder would go");
    set_text(m->lobby_message, "before");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(save_network_settings(m));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[lum] network settings were not saved: "), std::string::npos) << err;
    EXPECT_STREQ(m->lobby_message, "before");
    EXPECT_EQ(read_file("saves"), "a file where the folder would go");
}

// ---- Address candidates -------------------------------------------------------------------

MeridoLauncherCNetplayAddress address(const char* ip, const char* label) {
    MeridoLauncherCNetplayAddress a{};
    set_text(a.ip, ip);
    set_text(a.label, label);
    return a;
}

// asked records each index the model tries, including the one past the end of the list. It is not
// emptied between refreshes, so it is compared after a test's first one.
class AddressCandidates : public NetworkSettings {
protected:
    void offer(std::vector<MeridoLauncherCNetplayAddress> list) {
        // Kept in the fixture because the handler is called after offer() has returned.
        offered = std::move(list);
        fake().on<&Host::enumerate_addresses>([this](int i, MeridoLauncherCNetplayAddress* out) {
            asked.push_back(i);
            // The sign is checked before the cast, as a negative index would turn into a huge one.
            // Answering 0 marks the end of the list.
            if (i < 0 || size_t(i) >= offered.size()) return 0;
            *out = offered[size_t(i)];
            return 1;
        });
    }
    std::vector<std::string> ips() const {
        std::vector<std::string> list;
        for (int i = 0; i < m->address_count; ++i) list.push_back(m->address_candidates[i].ip);
        return list;
    }
    std::vector<MeridoLauncherCNetplayAddress> offered;
    std::vector<int> asked;
};

TEST_F(AddressCandidates, EachAddressOnceAndTheWantedOneChosen) {
    offer({address("192.168.1.5", "eth0"), address("10.0.0.7", "wlan0"), address("192.168.1.5", "eth0 again"),
           address("", "empty"), address("172.16.0.2\n", "vpn\x1b[31m")});
    refresh_lan_addresses(m);
    EXPECT_EQ(ips(), (std::vector<std::string>{"192.168.1.5", "10.0.0.7", "172.16.0.2"}));
    EXPECT_STREQ(m->address_candidates[2].label, "vpn[31m") << "labels are peer texts";
    // Five entries take six asks; index 5 is the one answered with 0.
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_STREQ(m->advertised_ip, "192.168.1.5") << "nothing wanted: the first";
    EXPECT_STREQ(m->preferred_ip, "192.168.1.5");

    // The preferred address wins if it is among the candidates, then the advertised one if there
    // is no preferred one, and otherwise the first candidate is taken.
    set_text(m->preferred_ip, "10.0.0.7");
    refresh_lan_addresses(m);
    EXPECT_STREQ(m->advertised_ip, "10.0.0.7");
    m->preferred_ip[0] = '\0';
    set_text(m->advertised_ip, "172.16.0.2");
    refresh_lan_addresses(m);
    EXPECT_STREQ(m->preferred_ip, "172.16.0.2") << "without a preferred one the advertised one is wanted";
    set_text(m->preferred_ip, "10.9.9.9");
    refresh_lan_addresses(m);
    EXPECT_STREQ(m->advertised_ip, "192.168.1.5") << "a wanted address that is gone: the first";
}

TEST_F(AddressCandidates, EightAreTheMostAsked) {
    std::vector<MeridoLauncherCNetplayAddress> many;
    // Twelve different addresses, so duplicates cannot be what limits the count: the asking stops
    // at index 7 with the list full.
    for (int i = 0; i < 12; ++i) many.push_back(address(("10.0.0." + std::to_string(i)).c_str(), "nic"));
    offer(many);
    refresh_lan_addresses(m);
    EXPECT_EQ(m->address_count, 8);
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7})) << "no ninth ask";
}

TEST_F(AddressCandidates, ThePrimaryAddressStandsInForAnEmptyList) {
    // The handler reads this by reference, so emptying it later turns the same slot into one that
    // fails.
    std::string primary = "192.168.7.7";
    fake().on<&Host::primary_address>([&](char* out, int size) {
        EXPECT_EQ(size, 64);
        snprintf(out, size_t(size), "%s", primary.c_str());
        return primary.empty() ? 0 : 1;
    });
    // An empty list answers 0 at the first ask, which leaves the primary address as the one
    // candidate.
    offer({});
    refresh_lan_addresses(m);
    ASSERT_EQ(m->address_count, 1);
    EXPECT_STREQ(m->address_candidates[0].ip, "192.168.7.7");
    EXPECT_STREQ(m->address_candidates[0].label, "Local network");
    EXPECT_STREQ(m->advertised_ip, "192.168.7.7");

    // A host without the slot at all is treated like one with an empty list.
    fake().clear<&Host::enumerate_addresses>();
    refresh_lan_addresses(m);
    EXPECT_EQ(m->address_count, 1) << "without the slot too";

    // Nothing at all: "Unavailable", and the preferred address stays for next time.
    primary.clear();
    set_text(m->preferred_ip, "10.0.0.3");
    refresh_lan_addresses(m);
    EXPECT_EQ(m->address_count, 0);
    EXPECT_STREQ(m->advertised_ip, "Unavailable");
    EXPECT_STREQ(m->preferred_ip, "10.0.0.3");
}

}  // namespace
