// The window shell and its footer: the layout rules as plain functions, and whole frames
// drawn headless with the item recorder to see where things land and what they do.
#include "lumora/model/model_views_display.h"
#include "lumora/netplay/netplay_views.h"
#include "lumora/pages/footer_bar.h"
#include "lumora/pages/launcher_window.h"
#include "lumora/pages/mod_commit_job.h"
#include "lumora/window/theme.h"
#include "pages_test_support.h"
#include "support/fake_mod_host.h"
#include "support/imgui_recorder.h"
#include "window_headless/headless_gui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testing_support::FakeModHost;

// A button with a null label is written as "(player name)", so a whole header row can be compared
// as one list of strings. The netplay mode view gives such an entry in front of "< Back" once
// netplay is on.
std::vector<std::string> labels(const std::vector<HeaderButton>& buttons) {
    std::vector<std::string> out;
    for (const HeaderButton& b : buttons) out.push_back(b.label ? b.label : "(player name)");
    return out;
}

// Feature slots a mod host needs for the Features tab and the lobby label.
struct FeatureHost {
    // The table inside fake is what the model is given. Its user pointer leads back to this
    // struct, so the struct has to stay at one address while a model uses the table.
    FakeModHost fake;
    std::vector<std::pair<std::string, bool>> features;   // name, enabled
    FeatureHost() {
        // The slots get user as their void pointer, and the two lambdas below cast it back to
        // FeatureHost, so it must point here. They capture nothing, which lets them convert to
        // plain function pointers.
        fake.table.user = this;
        fake.table.commit = nullptr;
        fake.table.feature_count = [](void* u) { return int(static_cast<FeatureHost*>(u)->features.size()); };
        fake.table.get_feature = [](void* u, int i, MeridoLauncherCModFeature* out, int) {
            // at() throws on an index outside the list, so a caller that asks past feature_count
            // ends the test instead of reading stray memory. Name and enabled are the two fields
            // filled in; the others keep what the caller put there.
            auto& f = static_cast<FeatureHost*>(u)->features.at(size_t(i));
            copy_text_bounded(out->name, sizeof out->name, f.first.c_str());
            out->enabled = f.second;
            return 1;
        };
    }
};

TEST(WindowShellRules, HeaderButtonsPerView) {
    FakeModHost host;
    auto m = pages_test::make_ds_model();
    EXPECT_EQ(labels(launcher_header_buttons(m.get())), (std::vector<std::string>{"Settings"}));

    // Three fields are set at once and three buttons join Settings: the host table brings Mods,
    // the assist flag Assist Tools, the credits text Credits. The comparison also fixes their
    // order from left to right.
    m->mod_host = &host.table;
    m->assist_mode = true;
    m->credits_text = "Made by people";
    std::vector<HeaderButton> row = launcher_header_buttons(m.get());
    EXPECT_EQ(labels(row), (std::vector<std::string>{"Settings", "Mods", "Assist Tools", "Credits"}));
    EXPECT_EQ(row[1].target_view, kViewMods);
    EXPECT_TRUE(row[1].enabled);
    // Mods needs content the model accepts: not while a job runs.
    m->job_running = true;
    // The row is a vector built from the model at the time of the call, so it is asked for again
    // after each change to the model.
    row = launcher_header_buttons(m.get());
    EXPECT_FALSE(row[1].enabled);
    EXPECT_STREQ(row[1].disabled_tip, "Please select a valid game disc first.");

    m->view = kViewSettings;
    row = launcher_header_buttons(m.get());
    EXPECT_EQ(labels(row), (std::vector<std::string>{"< Back"}));
    EXPECT_EQ(row[0].target_view, kViewDashboard);
    // Back goes one level up and not straight home: from sign-in to the netplay mode view, and
    // from there to the dashboard.
    m->view = kViewSignIn;
    EXPECT_EQ(launcher_header_buttons(m.get())[0].target_view, kViewNetplayMode);
    m->view = kViewNetplayMode;
    EXPECT_EQ(launcher_header_buttons(m.get())[0].target_view, kViewDashboard);
    m->netplay_on = true;
    EXPECT_EQ(labels(launcher_header_buttons(m.get())), (std::vector<std::string>{"(player name)", "< Back"}));
    // The lobby room gets no header buttons at all, not even Back, although netplay is still on.
    m->view = kViewLobbyRoom;
    EXPECT_TRUE(launcher_header_buttons(m.get()).empty());

    // 500 gives 408, which is 92 less. The same 92 taken from 150 would leave 58, but the result
    // is 80, so a short window still gets a body of that height.
    EXPECT_EQ(launcher_body_height(500.0f), 408.0f);
    EXPECT_EQ(launcher_body_height(150.0f), 80.0f);
}

TEST(WindowShellRules, LobbyHeaderLabel) {
    auto m = pages_test::make_ds_model();
    char text[192];
    lobby_header_label(m.get(), text, sizeof text);
    EXPECT_STREQ(text, "LOBBY");
    // Without a host table the label was plain LOBBY. With one, and no feature switched on, it
    // speaks of a vanilla match, so an empty feature list is a different case from a missing host.
    FeatureHost host;
    m->mod_host = &host.fake.table;
    lobby_header_label(m.get(), text, sizeof text);
    EXPECT_STREQ(text, "Mods: vanilla match");
    host.features = {{"Off one", false}, {"Aim assist", true}};
    lobby_header_label(m.get(), text, sizeof text);
    EXPECT_STREQ(text, "Mods: Aim assist");
    // Three of the four are on. The first in host order is named and the other two are counted,
    // giving "+2 more"; the one that is off is neither named nor counted.
    host.features = {{"Hi-res HUD", true}, {"Off", false}, {"Aim assist", true}, {"Widescreen", true}};
    lobby_header_label(m.get(), text, sizeof text);
    EXPECT_STREQ(text, "Mods: Hi-res HUD +2 more");
}

TEST(FooterRules, ButtonsAndPlayState) {
    auto m = pages_test::make_ds_model();
    EXPECT_EQ(footer_side_button(m.get()), kFooterNoSideButton);
    m->netplay_on = true;
    EXPECT_EQ(footer_side_button(m.get()), kFooterNetplay);
    // Netplay stays on here, yet the Mods view has no Netplay button. Resume mode, set next in the
    // same view, does bring a side button there, and it is Quit Game.
    m->view = kViewMods;
    EXPECT_EQ(footer_side_button(m.get()), kFooterNoSideButton);
    m->resume_mode = true;
    EXPECT_EQ(footer_side_button(m.get()), kFooterQuitGame);
    EXPECT_STREQ(play_button_label(m.get()), "RESUME");
    m->resume_mode = false;
    EXPECT_STREQ(play_button_label(m.get()), "PLAY");
    // These three views leave PLAY out of the footer. The view number is streamed into the message
    // so that a failure tells which one broke.
    for (int view : {kViewLobbyBrowser, kViewLobbyRoom, kViewNetplayMode}) {
        m->view = view;
        EXPECT_FALSE(footer_shows_play(m.get())) << view;
    }
    m->view = kViewDashboard;
    EXPECT_TRUE(footer_shows_play(m.get()));
    EXPECT_TRUE(play_button_enabled(m.get()));
    EXPECT_FALSE(footer_shows_skip_launcher(m.get()));
    m->saves_runtime_config = true;
    EXPECT_TRUE(footer_shows_skip_launcher(m.get()));
    // A null model is accepted and answers no, so this call needs no check before it.
    EXPECT_FALSE(footer_shows_skip_launcher(nullptr));
}

TEST(FooterRules, TheFirstReasonThatApplies) {
    auto m = pages_test::make_ds_model();
    char reason[512];
    // Each call writes into the same buffer and hands back a copy, so the texts can be compared
    // one after another while the model changes in between.
    auto why = [&] {
        play_disabled_reason(m.get(), reason, sizeof reason);
        return std::string(reason);
    };
    // The blocking states are piled up from the weakest to the strongest: the running job stays
    // set while the missing content and then the missing BIOS are added. Each new text therefore
    // shows that its reason is tested before the earlier ones.
    m->job_running = true;
    EXPECT_EQ(why(), "Wait for the current setup job to finish");
    copy_text_bounded(m->content_size_text, sizeof m->content_size_text, "--");
    EXPECT_EQ(why(), "Select a valid ROM first");
    m->needs_bios = true;
    EXPECT_EQ(why(), "Select a valid BIOS first (or Use OpenBIOS when this build allows it).");
    m->needs_bios = false;
    // With the job, the BIOS and the "--" size out of the way, the note about the content is what
    // remains. It is shown on a second line under "ROM verified".
    m->job_running = false;
    copy_text_bounded(m->content_size_text, sizeof m->content_size_text, "16 KiB");
    copy_text_bounded(m->content_note, sizeof m->content_note, "This dump has a bad header.");
    EXPECT_EQ(why(), "ROM verified\nThis dump has a bad header.");
    // With an empty note and no other reason left, the text falls back to the request for a ROM.
    m->content_note[0] = '\0';
    EXPECT_EQ(why(), "Select a valid ROM first");
}

TEST(WindowShellRules, LeavingALobbyReturnsToTheBrowser) {
    auto m = pages_test::make_ds_model();
    // The braces set all slots to null, so the first sync has no host function to ask.
    MeridoLauncherCNetplayHost table{};
    m->netplay_on = true;
    m->netplay_host = &table;
    m->view = kViewLobbyRoom;
    m->lan_room = true;
    sync_netplay_view(m.get());   // no in_lobby slot: the LAN-room flag decides
    EXPECT_EQ(m->view, kViewLobbyRoom);
    // lan_room is still true at this point, but once the slot exists its answer of 0 counts and
    // the room is left.
    table.in_lobby = [](void*) { return 0; };
    // These are raised beforehand so that the checks after the sync can tell a real reset from
    // flags that were down anyway. match_settings_loaded is a global and not a model field, and
    // leaving the room resets it as well.
    m->room_info_open = m->room_mods_open = m->lobby_list_requested = true;
    match_settings_loaded = true;
    sync_netplay_view(m.get());
    EXPECT_EQ(m->view, kViewLobbyBrowser);
    EXPECT_FALSE(m->lan_room || m->room_info_open || m->room_mods_open || m->lobby_list_requested);
    EXPECT_FALSE(match_settings_loaded);
    // The sync works in both directions: a host that reports a lobby moves the view from the
    // browser into the room.
    table.in_lobby = [](void*) { return 1; };
    sync_netplay_view(m.get());
    EXPECT_EQ(m->view, kViewLobbyRoom);
}

// Whole frames of the launcher window, headless, 1100 x 880.
class WindowFrames : public ::testing::Test {
protected:
    void SetUp() override {
        // ImGui lays out against DisplaySize, so it has to be set before the first NewFrame. The
        // pixel checks in the tests build on this width of 1100.
        ImGui::GetIO().DisplaySize = ImVec2(1100, 880);
        imgui_recorder_start(ImGui::GetCurrentContext());
        // Both globals point at members of this fixture. TearDown sets them back to null, which
        // happens before the members are destroyed.
        current_theme = &theme;
        current_commit_job = &job;
        model = pages_test::make_ds_model(&host.table);
    }
    void TearDown() override {
        current_theme = nullptr;
        current_commit_job = nullptr;
    }
    // The recorder is emptied first, so afterwards it holds the items of this one frame. Look
    // items up again after each call instead of keeping a pointer from an earlier frame.
    void frame(const std::function<void()>& before = {}) {
        imgui_recorder_clear();
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = 1.0f / 60.0f;
        // Input has to be queued before NewFrame, because that is where ImGui takes events from
        // its queue.
        if (before) before();
        ImGui::NewFrame();
        draw_launcher_window(model.get(), theme, 1100);
        ImGui::Render();
        HeadlessGui::update_textures();
    }
    // Moves the mouse onto an item and clicks it over the next frames.
    void click(const char* label) {
        const RecordedItem* item = imgui_recorder_find(label);
        ASSERT_TRUE(item) << label;
        // The centre is copied out now, since the next frame clears the record that item points
        // to. The label must have been drawn in the frame before the click. A failed assertion
        // above leaves click alone, and the calling test runs on.
        const ImVec2 at = item->rect.GetCenter();
        frame([&] { ImGui::GetIO().AddMousePosEvent(at.x, at.y); });
        // Press and release get a frame each after the move: the item is hovered before the button
        // goes down, and an ImGui button reports its click on release.
        frame([&] { ImGui::GetIO().AddMouseButtonEvent(0, true); });
        frame([&] { ImGui::GetIO().AddMouseButtonEvent(0, false); });
    }
    bool popup_open(const char* name) {
        // An entry on the popup stack has a null Window until the popup has been begun, so one
        // that was opened but not yet drawn does not count as open.
        for (const ImGuiPopupData& popup : ImGui::GetCurrentContext()->OpenPopupStack)
            if (popup.Window && std::string(popup.Window->Name).find(name) != std::string::npos) return true;
        return false;
    }

    // Members are built in this order and destroyed in reverse, so gui outlives the theme, host,
    // job and model below it.
    HeadlessGui gui;
    LauncherTheme theme = select_launcher_theme("nds");
    FakeModHost host;
    LauncherModCommitJob job;
    std::unique_ptr<LauncherModel> model;
};

TEST_F(WindowFrames, DashboardLayoutAndPlay) {
    frame();
    frame();
    const RecordedItem* play = imgui_recorder_find("##play");
    const RecordedItem* settings = imgui_recorder_find("Settings");
    const RecordedItem* mods = imgui_recorder_find("Mods");
    // The DS keeps no skip-launcher value: no checkbox that would store nothing.
    EXPECT_FALSE(imgui_recorder_find("Skip launcher on boot"));
    ASSERT_TRUE(play && settings && mods);
    const float right = 1100.0f - ImGui::GetStyle().WindowPadding.x;
    // PLAY is 210 x 46, flush with the right edge; the header row ends there too.
    EXPECT_FLOAT_EQ(play->rect.GetWidth(), 210.0f);
    EXPECT_FLOAT_EQ(play->rect.GetHeight(), 46.0f);
    EXPECT_FLOAT_EQ(play->rect.Max.x, right);
    EXPECT_FLOAT_EQ(mods->rect.Max.x, right);
    // Mods is 110 wide and the gap is 6, so Settings must end 116 pixels left of the edge.
    EXPECT_FLOAT_EQ(settings->rect.Max.x, right - 110.0f - 6.0f);
    EXPECT_FLOAT_EQ(mods->rect.Min.y, ImGui::GetStyle().WindowPadding.y + 6.0f);
    // The footer row: PLAY's top lies 23.75 px under the footer, inside the window.
    EXPECT_LT(play->rect.Max.y, 880.0f);
    // A host that keeps it in its runtime config shows it, level with PLAY.
    model->saves_runtime_config = true;
    // This frame clears the recorder, so the play pointer from above is out of date; PLAY is
    // looked up afresh in the comparison below.
    frame();
    const RecordedItem* skip = imgui_recorder_find("Skip launcher on boot");
    ASSERT_TRUE(skip);
    EXPECT_FLOAT_EQ(skip->rect.GetCenter().y, imgui_recorder_find("##play")->rect.GetCenter().y);

    click("##play");
    EXPECT_EQ(model->action, kActionPlay);
    // One click on PLAY must commit the mods exactly once; the release frame and those before it
    // may not repeat it.
    EXPECT_EQ(host.commits.load(), 1);
}

TEST_F(WindowFrames, APlayThatFailsOpensTheModsView) {
    // A commit result of 0 counts as failure. The play action is then not set, and the host's
    // error text ends up in the status line of the Mods view.
    host.commit_result = 0;
    host.last_error = "mods.ini could not be saved";
    frame();
    click("##play");
    EXPECT_EQ(model->action, kActionNone);
    EXPECT_EQ(model->view, kViewMods);
    EXPECT_STREQ(model->status_line, "mods.ini could not be saved");
}

TEST_F(WindowFrames, HeaderButtonsSwitchViews) {
    frame();
    click("Settings");
    EXPECT_EQ(model->view, kViewSettings);
    // click searches the records of the last frame, so the settings view has to be drawn once
    // before its Back button can be found.
    frame();
    click("< Back");
    EXPECT_EQ(model->view, kViewDashboard);
}

TEST_F(WindowFrames, ModalsFollowTheirFlags) {
    model->saves_runtime_config = true;
    frame();
    click("Skip launcher on boot");
    // The checkbox only raises the flag that asks for confirmation. The setting itself is stored
    // by the button inside the modal.
    EXPECT_TRUE(model->skip_launcher_confirm_open);
    frame();
    frame();
    EXPECT_TRUE(popup_open("Skip the launcher on boot?"));
    click("Skip on Boot");
    EXPECT_FALSE(model->skip_launcher_confirm_open);
    EXPECT_EQ(model->settings.skip_launcher, 1);
    frame();
    EXPECT_FALSE(popup_open("Skip the launcher on boot?"));

    // A flag cleared from elsewhere closes its modal in that frame.
    model->restore_defaults_confirm_open = true;
    frame();
    frame();
    EXPECT_TRUE(popup_open("Restore default settings?"));
    model->restore_defaults_confirm_open = false;
    frame();
    EXPECT_FALSE(popup_open("Restore default settings?"));
}

TEST_F(WindowFrames, NoModalWhileTheCommitJobRuns) {
    model->restore_defaults_confirm_open = true;
    job.running = true;
    frame();
    frame();
    EXPECT_FALSE(popup_open("Restore default settings?"));
    // The flag was not dropped while the job held the modal back, so the modal opens once the job
    // has ended.
    job.running = false;
    frame();
    frame();
    EXPECT_TRUE(popup_open("Restore default settings?"));
}

TEST_F(WindowFrames, CreditsAndModsViews) {
    // The view is set directly, so the page is drawn without going through the header buttons and
    // their enabled state.
    model->view = kViewCredits;
    frame();
    EXPECT_TRUE(imgui_recorder_find("< Back"));
    model->view = kViewMods;
    frame();
    // The fake host has no feature slots: the packages tab alone, no radio buttons.
    EXPECT_EQ(model->mods_tab, 1);
    EXPECT_FALSE(imgui_recorder_find("Features"));
}

}  // namespace
