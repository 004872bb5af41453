// What the netplay screen tests share: the DS shell's model with netplay on over the page
// harness's fake netplay table, and the moderation list in a folder of the test's own.
//
//   class MyTest : public netplay_test::NetplayModel {};
//   TEST_F(MyTest, ...) {
//       build();                                   // model_init has asked its four slots
//       fake().fill_all().answer<&Host::auth_state>(2);
//       show(kViewNetplayMode);                    // frames of the whole launcher window
//       page.click(...);
//   }
//
// Answers that change between frames come from a handler reading a test variable:
//   int state = 0;
//   fake().on<&Host::auth_state>([&] { return state; });
#pragma once
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_views_display.h"
#include "lumora/netplay/moderation.h"
#include "model/model_test_support.h"
#include "pages/pages_test_support.h"
#include "support/page_harness.h"

#include <filesystem>
#include <memory>
#include <string>

namespace netplay_test {

using Host = MeridoLauncherCNetplayHost;
using testing_support::FakeNetplayHost;
using testing_support::PageHarness;

inline const char* const kNetplayDisplays[] = {"Native", "Large"};

class NetplayModel : public model_test::WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        std::filesystem::create_directories(moderation_folder());
        moderation_load(moderation_folder().c_str());
    }

    // The DS shell's road with netplay on and the fake table in the host configuration
    // (and two netplay displays when asked). model_init asks the account name, the server
    // name, the match player limit and sets the player count: those four are scripted
    // first, and the log is empty afterwards.
    LauncherModel* build(bool with_displays = false) {
        fake().answer_text<&Host::account_name>(account_name)
            .answer_text<&Host::server_name>("lobby.test")
            .answer<&Host::match_player_limit>(2)
            .answer<&Host::set_max_players>(-1);
        ds = std::make_unique<pages_test::DsShellModel>(root_.path(), "", [&](MeridoLauncherCHostConfig& host) {
            host.netplay_enabled = netplay_enabled;
            host.netplay_host = fake().table();
            if (with_displays) {
                host.netplay_displays = kNetplayDisplays;
                host.netplay_display_count = 2;
            }
        });
        fake().clear_calls();
        m = ds->model.get();
        return m;
    }

    FakeNetplayHost& fake() { return page.netplay_host; }

    // Frames of the whole launcher window on the view.
    void show(int view, int frames = 2) {
        model_set_view(m, view);
        page.draw_launcher(m);
        page.step(frames);
    }

    std::filesystem::path moderation_folder() const { return root_.path() / "exe"; }

    std::string account_name;   // what model_init finds in the table
    int netplay_enabled = 1;
    PageHarness page;
    std::unique_ptr<pages_test::DsShellModel> ds;
    LauncherModel* m = nullptr;
};

}  // namespace netplay_test
