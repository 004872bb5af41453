// run_window without a window: the netplay launch handoff and its ".status" reply (with
// and without a netplay table), launcher-window.ini, the theme of the host's console.
#include "lumora/app/run_window.h"
#include "support/fake_netplay_host.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using testing_support::FakeNetplayHost;
using testing_support::read_file;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::write_file;
using Host = MeridoLauncherCNetplayHost;

const char kNoTable[] =
    "this build of the game cannot start a match it did not negotiate itself; update the game";

class Handoff : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(&settings, 0, sizeof settings);
        std::memset(&host, 0, sizeof host);
        host.console_id = "nds";
        std::memset(out, 'x', sizeof out);
        out[sizeof out - 1] = '\0';
        record = tmp / "launch.json";
        write_file(record, "{\"match\":1}");
    }
    // run_window as the game program calls it, with the record named in the environment.
    int run(const fs::path& path, const MeridoLauncherCHostConfig* config) {
        env.set("MERIDO_NETPLAY_LAUNCH", path.string());
        testing::internal::CaptureStderr();
        int result = run_window("Zelvane - Launcher", &settings, config, "/unused", "/games/Zelvane.nds", out,
                                sizeof out);
        log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::getenv("MERIDO_NETPLAY_LAUNCH"), nullptr);
        return result;
    }
    std::string status(const fs::path& path) { return read_file(path.string() + ".status"); }
    static std::string failure(const std::string& why) { return "{\"ok\":false,\"why\":\"" + why + "\"}\n"; }

    // A table that accepts the record and settles a match for slot 1 of session 77.
    void settle(FakeNetplayHost& fake) {
        fake.answer<&Host::accept_launch_record>(0).on<&Host::take_match>([](MeridoLauncherCNetplayMatch* m) {
            m->kind = 1;
            m->local_slot = 1;
            m->session_id = 77;
            m->match_data_b[103] = 0x5A;
            return 1;
        });
        fake.fill<&Host::match_launch_done>();
        host.netplay_host = fake.table();
    }

    TempDir tmp;
    ScopedEnv env;
    LauncherUserSettings settings;
    MeridoLauncherCHostConfig host;
    char out[64];
    fs::path record;
    std::string log;
};

TEST_F(Handoff, WithoutANetplayTableEveryHandoffFails) {
    const MeridoLauncherCHostConfig* configs[] = {&host, nullptr};
    for (const MeridoLauncherCHostConfig* config : configs) {
        fs::remove(record.string() + ".status");
        EXPECT_EQ(run(record, config), int(RunWindowResult::NoLaunch));
        EXPECT_EQ(status(record), failure(kNoTable));
        EXPECT_EQ(log, std::string("netplay handoff: ") + kNoTable + "\n");
        EXPECT_EQ(out[0], 'x');   // nothing copied out
    }
    // A table without the two slots the handoff needs is no better.
    FakeNetplayHost fake;
    fake.answer<&Host::accept_launch_record>(0);
    host.netplay_host = fake.table();
    EXPECT_EQ(run(record, &host), int(RunWindowResult::NoLaunch));
    EXPECT_EQ(status(record), failure(kNoTable));
    EXPECT_TRUE(fake.calls().empty());
}

TEST_F(Handoff, ASettledMatchIsCopiedAndAnswered) {
    FakeNetplayHost fake;
    settle(fake);
    EXPECT_EQ(run(record, &host), int(RunWindowResult::Launch));
    EXPECT_EQ(status(record), "{\"ok\":true}\n");
    EXPECT_EQ(status(record).size(), 12u);
    EXPECT_EQ(log, "netplay handoff: " + record.string() + " -> session 77, slot 1\n");
    EXPECT_EQ(fake.calls(), (std::vector<std::string>{"accept_launch_record(\"{\"match\":1}\", buffer, 512)",
                                                      "take_match(ptr)", "match_launch_done()"}));
    EXPECT_EQ(settings.netplay_match.kind, 1);
    EXPECT_EQ(settings.netplay_match.session_id, 77u);
    EXPECT_EQ(settings.netplay_match.match_data_b[103], 0x5A);
    EXPECT_STREQ(out, "/games/Zelvane.nds");
}

TEST_F(Handoff, RefusalsAndTheirReasons) {
    struct Case {
        const char* name;
        std::function<void(FakeNetplayHost&)> script;
        std::string why;
    } cases[] = {
        {"refused with the host's words, escaped",
         [](FakeNetplayHost& f) {
             f.on<&Host::accept_launch_record>([](const char*, char* reason, int size) {
                 std::snprintf(reason, size_t(size), "bad \"seat\"\\\tline\nend \xC3\xA9");
                 return 1;
             });
         },
         "bad \\\"seat\\\"\\\\ line end \xC3\xA9"},
        {"refused without words", [](FakeNetplayHost& f) { f.answer<&Host::accept_launch_record>(1); },
         "the game refused the launch record"},
        {"no match, with the host's error",
         [](FakeNetplayHost& f) {
             f.answer<&Host::accept_launch_record>(0).answer<&Host::take_match>(1).answer_text<&Host::last_error>(
                 "peer timed out");
         },
         "the game could not settle the match: peer timed out"},
        {"a match of kind 0", [](FakeNetplayHost& f) { f.answer<&Host::accept_launch_record>(0).answer<&Host::take_match>(1); },
         "the game could not settle the match"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeNetplayHost fake;
        fake.fill<&Host::take_match>().fill<&Host::match_launch_done>();
        c.script(fake);
        host.netplay_host = fake.table();
        std::memset(&settings, 0, sizeof settings);
        settings.netplay_match.local_slot = 3;
        EXPECT_EQ(run(record, &host), int(RunWindowResult::NoLaunch));
        EXPECT_EQ(status(record), failure(c.why));
        // The settings block is left as it was.
        EXPECT_EQ(settings.netplay_match.local_slot, 3);
        EXPECT_FALSE(fake.called("match_launch_done"));
    }
}

TEST_F(Handoff, TheModsMustBeClearedForTheMatch) {
    FakeNetplayHost fake;
    settle(fake);
    MeridoLauncherCModHost mods;
    std::memset(&mods, 0, sizeof mods);
    static std::string lobby_path;
    mods.apply_lobby_mods = [](void*, const char* path) {
        lobby_path = path;
        return 0;
    };
    host.mod_host = &mods;
    EXPECT_EQ(run(record, &host), int(RunWindowResult::NoLaunch));
    EXPECT_EQ(lobby_path, "/games/Zelvane.nds");
    EXPECT_EQ(status(record), failure("the game's mods could not be cleared for the match"));
    mods.apply_lobby_mods = [](void*, const char*) { return 1; };
    EXPECT_EQ(run(record, &host), int(RunWindowResult::Launch));
}

TEST_F(Handoff, RecordSizesAndUnreadableRecords) {
    FakeNetplayHost fake;
    settle(fake);
    const std::string exact(kLaunchRecordMax, 'r');
    write_file(tmp / "exact.json", exact);
    EXPECT_EQ(run(tmp / "exact.json", &host), int(RunWindowResult::Launch));

    const fs::path empty = tmp / "empty.json", big = tmp / "big.json", missing = tmp / "missing.json",
                   folder = tmp / "folder.json";
    write_file(empty, "");
    write_file(big, exact + "r");
    fs::create_directories(folder);
    for (const fs::path& p : {empty, big}) {
        SCOPED_TRACE(p.string());
        EXPECT_EQ(run(p, &host), int(RunWindowResult::NoLaunch));
        EXPECT_EQ(status(p), failure("the launch record " + p.string() + " is empty or too large"));
    }
    for (const fs::path& p : {missing, folder}) {
        SCOPED_TRACE(p.string());
        EXPECT_EQ(run(p, &host), int(RunWindowResult::NoLaunch));
        EXPECT_EQ(status(p), failure("cannot read the launch record " + p.string()));
    }
    EXPECT_EQ(fake.count("accept_launch_record"), 1);
}

TEST_F(Handoff, APathThatDoesNotFitIsRefusedNotCut) {
    FakeNetplayHost fake;
    settle(fake);
    fs::path deep = tmp.path();
    while (deep.string().size() < 1100) deep /= std::string(200, 'd');
    fs::create_directories(deep);
    const fs::path long_record = deep / "launch.json";
    write_file(long_record, "{}");
    // What a cut path would name, had the handoff cut it.
    const std::string cut = long_record.string().substr(0, kLaunchRecordPathSize - 1);
    EXPECT_EQ(run(long_record, &host), int(RunWindowResult::NoLaunch));
    EXPECT_EQ(status(long_record), failure("the launch record path is too long"));
    EXPECT_FALSE(fs::exists(cut + ".status"));
    EXPECT_TRUE(fake.calls().empty());
}

TEST(HandoffStatus, TextsByteForByte) {
    EXPECT_EQ(netplay_status_text(true, "ignored"), "{\"ok\":true}\n");
    EXPECT_EQ(netplay_status_text(false, nullptr), "{\"ok\":false,\"why\":\"\"}\n");
    EXPECT_EQ(netplay_status_text(false, "\x01\x1f\x7f\xff"), "{\"ok\":false,\"why\":\"  \x7f\xff\"}\n");
    EXPECT_EQ(std::string("{\"ok\":false,\"why\":\"").size(), 19u);
}

TEST(LauncherWindowIni, WhereTheFileLives) {
    EXPECT_EQ(launcher_window_size_path(nullptr), "");
    EXPECT_EQ(launcher_window_size_path(""), "");
    EXPECT_EQ(launcher_window_size_path("/cfg/game/config.ini"), "/cfg/game/launcher-window.ini");
    EXPECT_EQ(launcher_window_size_path("C:\\cfg\\config.ini"), "C:\\cfg\\launcher-window.ini");
    EXPECT_EQ(launcher_window_size_path("a\\b/c\\config.ini"), "a\\b/c\\launcher-window.ini");
    EXPECT_EQ(launcher_window_size_path("a/b\\c/config.ini"), "a/b\\c/launcher-window.ini");
    EXPECT_EQ(launcher_window_size_path("config.ini"), "launcher-window.ini");
    // The folder part and the 21 bytes of the name must stay within 1,024.
    const std::string fits = std::string(1002, 'f') + "/", too_long = std::string(1003, 'f') + "/";
    EXPECT_EQ(launcher_window_size_path((fits + "c.ini").c_str()), fits + "launcher-window.ini");
    EXPECT_EQ(launcher_window_size_path((too_long + "c.ini").c_str()), "");
}

TEST(LauncherWindowIni, ReadingRules) {
    TempDir tmp;
    const std::string path = (tmp / "launcher-window.ini").string();
    struct Case {
        const char* text;
        int width, height;
    } cases[] = {
        {"logical_width=1280\nlogical_height=720 \n", 1280, 720},
        {"# Launcher dimensions in logical UI units.\r\nlogical_width=1280\t\r\nlogical_height=720\r\n", 1280, 720},
        {"logical_width =1280\nlogical_height=720\n", 1100, 880},
        {"logical_width=1280\nlogical_height=199\n", 1100, 880},
        {"logical_width=16384\nlogical_height=200\n", 16384, 200},
        {"logical_width=16385\nlogical_height=720\n", 1100, 880},
        {"logical_width=1280px\nlogical_height=720\n", 1100, 880},
        {"logical_width=\nlogical_height=720\n", 1100, 880},
        {"logical_width=99999999999999999999\nlogical_height=720\n", 1100, 880},
        {"logical_width=800\nlogical_height=600\nlogical_width=1024\n", 1024, 600},
        {"logical_width=800\nlogical_height=600\nlogical_width=9\n", 1100, 880},
        {"logical_width=800\n", 1100, 880},
        {"", 1100, 880},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write_file(path, c.text);
        LogicalSize size = read_launcher_window_size(path);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
    LogicalSize missing = read_launcher_window_size((tmp / "none.ini").string());
    EXPECT_EQ(missing.width, 1100);
    EXPECT_EQ(missing.height, 880);
    LogicalSize none = read_launcher_window_size("");
    EXPECT_EQ(none.width, 1100);
}

TEST(LauncherWindowIni, WritingRules) {
    TempDir tmp;
    const std::string path = (tmp / "launcher-window.ini").string();
    EXPECT_TRUE(write_launcher_window_size(path, 1280, 720));
    EXPECT_EQ(read_file(path), "# Launcher dimensions in logical UI units.\nlogical_width=1280\nlogical_height=720\n");
    EXPECT_FALSE(write_launcher_window_size(path, 199, 720));
    EXPECT_FALSE(write_launcher_window_size(path, 1280, 16385));
    EXPECT_EQ(read_launcher_window_size(path).width, 1280);
    EXPECT_FALSE(write_launcher_window_size((tmp / "no/such/folder.ini").string(), 1280, 720));
    EXPECT_FALSE(write_launcher_window_size("", 1280, 720));
}

TEST(RunWindowTheme, ByTheHostsConsoleId) {
    MeridoLauncherCHostConfig host;
    std::memset(&host, 0, sizeof host);
    const LauncherTheme fallback = select_launcher_theme(nullptr);
    EXPECT_EQ(run_window_theme(nullptr).accent.x, fallback.accent.x);
    EXPECT_EQ(run_window_theme(&host).accent.x, fallback.accent.x);
    host.console_id = "nds";
    const LauncherTheme nds = run_window_theme(&host);
    EXPECT_FLOAT_EQ(nds.accent.x, 0.078f);
    EXPECT_FLOAT_EQ(nds.accent.y, 0.788f);
    EXPECT_EQ(nds.scanlines, 0);
    EXPECT_EQ(fallback.scanlines, 1);
}

TEST(RunWindowMessage, EmptyUntilARelaunchFillsIt) {
    char buffer[16] = "keep";
    EXPECT_EQ(run_window_message(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(run_window_message(nullptr, 16), 0);
    EXPECT_EQ(run_window_message(buffer, 0), 0);
}

}  // namespace
