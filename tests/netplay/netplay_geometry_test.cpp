// Where the DS launcher with netplay on over the lobby stand-in puts the controls that the
// netplay test launcher's end-to-end scripts click, in its 1,100 x 880 window: the same
// fonts, pictures, model and stand-in as the program, drawn headless.
#include "lumora/model/file_helpers.h"
#include "lumora/model/model_views_display.h"
#include "lumora/window/launcher_images.h"
#include "model/model_test_support.h"
#include "pages/pages_test_support.h"
#include "netplay/udp_test_support.h"
#include "standins/lobby_standin.h"
#include "support/headless_textures.h"
#include "support/netplay_geometry.h"
#include "support/page_harness.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using testing_support::PageHarness;

using namespace netplay_geometry;

// The netplay launcher's model over the stand-in, its whole window on the mode chooser.
class NetplayGeometry : public model_test::WorkingFolderTest {
protected:
    LauncherModel* open_mode_chooser() {
        std::filesystem::create_directories(root_.path() / "data");
        ds = std::make_unique<pages_test::DsShellModel>(root_.path(), "", [&](MeridoLauncherCHostConfig& host) {
            host.netplay_enabled = 1;
            host.netplay_host = lobby.table();
        });
        // A picture that did not load shows up here as width 0, and not as controls that are off
        // their places further down.
        launcher_images.brand = testing_support::headless_asset_texture("brand_nds.tga", 9001);
        EXPECT_GT(launcher_images.brand.width, 0);
        page.draw_launcher(ds->model.get());
        model_set_view(ds->model.get(), kViewNetplayMode);
        return ds->model.get();
    }

    LobbyStandin lobby{nullptr};
    std::unique_ptr<pages_test::DsShellModel> ds;
    PageHarness page{ImVec2(float(kWindowWidth), float(kWindowHeight))};
};

}  // namespace

TEST_F(NetplayGeometry, TheControlsTheNetplayLauncherScriptClicks) {
    LauncherModel* m = open_mode_chooser();
    page.step(3);
    // The points are whole pixels while a drawn centre may fall between two, hence the half pixel:
    // a centre at 100.5 matches 100 or 101. A failed ASSERT in here leaves the lambda only, so the
    // test itself goes on.
    auto expect_centre = [&](const RecordedItem* item, Point at, const char* what) {
        ASSERT_TRUE(item) << what;
        EXPECT_NEAR(item->rect.GetCenter().x, float(at.x), 0.5f) << what;
        EXPECT_NEAR(item->rect.GetCenter().y, float(at.y), 0.5f) << what;
    };
    // Both cards share one label, so they are told apart by their order: index 0 is the LAN card
    // and index 1 the online one.
    const std::vector<RecordedItem> cards = page.find_all("##card");
    ASSERT_EQ(cards.size(), 2u);
    expect_centre(&cards[1], kOnlineCard, "online card");

    // Clicks the constant and not the item's own centre, so the view change below proves that the
    // point the scripts use really hits the card.
    page.click_at(ImVec2(float(kOnlineCard.x), float(kOnlineCard.y)));
    page.step(2);
    ASSERT_EQ(m->view, kViewSignIn);
    expect_centre(page.find("Sign in with Discord"), kSignInButton, "sign-in button");

    page.click_at(ImVec2(float(kSignInButton.x), float(kSignInButton.y)));
    // Checked before any further step: the press alone has started the sign-in.
    ASSERT_EQ(lobby.auth_state, 1);
    page.step(LobbyStandin::kSignInPumps + 2);
    ASSERT_EQ(m->view, kViewLobbyBrowser);
    // In ImGui the text before ### is shown and the rest makes the identifier, so this finds the
    // button by the signed-in name as well. All four edges are compared because the constant is a
    // rectangle, not a click point.
    const RecordedItem* name = page.find("Mira###player_name");
    ASSERT_TRUE(name);
    EXPECT_FLOAT_EQ(name->rect.Min.x, float(kNameButton.left));
    EXPECT_FLOAT_EQ(name->rect.Min.y, float(kNameButton.top));
    EXPECT_FLOAT_EQ(name->rect.Max.x, float(kNameButton.right));
    EXPECT_FLOAT_EQ(name->rect.Max.y, float(kNameButton.bottom));
}

TEST_F(NetplayGeometry, MatchFoundOnTheModeChooser) {
    lobby.offer_match = true;
    open_mode_chooser();
    // Stops two frames short of the offer; the six frames that follow end four past it, which
    // gives the dialog time to open and settle.
    page.step(LobbyStandin::kOfferPumps - 2);
    EXPECT_FALSE(page.find("Accept")) << "no offer yet";
    page.step(6);
    const RecordedItem* accept = page.find("Accept");
    ASSERT_TRUE(accept);
    // The button must belong to the match dialog, not merely share its label with one in another
    // window.
    EXPECT_EQ(accept->window, "Match found");
    EXPECT_NEAR(accept->rect.GetCenter().x, float(kMatchAccept.x), 0.5f);
    EXPECT_NEAR(accept->rect.GetCenter().y, float(kMatchAccept.y), 0.5f);

    page.click_at(ImVec2(float(kMatchAccept.x), float(kMatchAccept.y)));
    // State 3 is an accepted offer, after which the dialog goes away within two frames.
    EXPECT_EQ(lobby.automatch_state, 3);
    page.step(2);
    EXPECT_FALSE(page.find("Accept"));
}

TEST_F(NetplayGeometry, TheLanHostingRoad) {
    LauncherModel* m = open_mode_chooser();
    page.step(3);
    // Finds the item by its label and allows a whole pixel vertically, where the cards below are
    // held to half a pixel.
    auto expect_centre = [&](const char* label, Point at) {
        const RecordedItem* item = page.find(label);
        ASSERT_TRUE(item) << label;
        EXPECT_NEAR(item->rect.GetCenter().x, float(at.x), 0.5f) << label;
        EXPECT_NEAR(item->rect.GetCenter().y, float(at.y), 1.0f) << label;
    };
    const std::vector<RecordedItem> cards = page.find_all("##card");
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_NEAR(cards[0].rect.GetCenter().x, float(kLanCard.x), 0.5f);
    EXPECT_NEAR(cards[0].rect.GetCenter().y, float(kLanCard.y), 0.5f);

    // The LAN browser asks for a name first.
    page.click_at(ImVec2(float(kLanCard.x), float(kLanCard.y)));
    page.step(4);
    ASSERT_EQ(m->view, kViewLobbyBrowser);
    ASSERT_TRUE(m->name_prompt_open);
    expect_centre("##player_name", kNameField);
    // The field is clicked first so that the typed text goes to it. Enter then accepts the prompt
    // without any button being pressed.
    page.click_at(ImVec2(float(kNameField.x), float(kNameField.y)));
    page.type("Kit");
    page.press(ImGuiKey_Enter);
    page.step(4);
    ASSERT_STREQ(m->settings.netplay_name, "Kit");
    const std::vector<RecordedItem> rows = page.find_all("##lobby_row");
    ASSERT_EQ(rows.size(), size_t(LobbyStandin::kLanRoomCount));
    // Rows are 32 px apart, so row i is centred on the middle of the names band plus 32 * i: the
    // third row lies 64 px below the first.
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_NEAR(rows[i].rect.GetCenter().y, float(kLobbyNames.top + kLobbyNames.bottom) * 0.5f + 32.0f * float(i),
                    0.5f);
        // The names band has to begin less than 10 px inside the row's left edge.
        EXPECT_LT(float(kLobbyNames.left), rows[i].rect.Min.x + 10.0f);
    }

    expect_centre("##np_host", kHostLobby);
    page.click_at(ImVec2(float(kHostLobby.x), float(kHostLobby.y)));
    page.step(4);
    ASSERT_TRUE(m->host_form_open);
    expect_centre("Create Lobby", kCreateLobby);
    EXPECT_FALSE(page.find("Create Lobby")->disabled);
    EXPECT_STREQ(m->advertised_ip, LobbyStandin::kLocalAddress);
}

// Creating the LAN room checks that the default game port 7777 is free: the lock.
class NetplayGeometryOnFixedPorts : public NetplayGeometry {};

TEST_F(NetplayGeometryOnFixedPorts, TheLanRoomFromCreateToPlay) {
    // The temporary is gone at the end of the condition. A named variable would still hold the
    // port when the room is created below.
    if (!netplay_test::HeldUdpPort(7777).held()) GTEST_SKIP() << "port 7777 is held by another program";
    LauncherModel* m = open_mode_chooser();
    // The program finds the fixture ROM in its data folder.
    m->content_selected = true;
    // The content is put straight into the model before the first step, selected and with a
    // verified verdict, without going through a file picker.
    copy_text_bounded(m->content_path, sizeof m->content_path, "/games/Zelvane.nds");
    copy_text_bounded(m->content_size_text, sizeof m->content_size_text, "16 KiB");
    m->content_verdict = kVerdictVerified;
    page.step(3);
    // The same road as in the LAN test above, by the constants alone; a control that has moved
    // shows up as the wrong view at the end of it.
    page.click_at(ImVec2(float(kLanCard.x), float(kLanCard.y)));
    page.step(4);
    page.click_at(ImVec2(float(kNameField.x), float(kNameField.y)));
    page.type("Kit");
    page.press(ImGuiKey_Enter);
    page.step(4);
    page.click_at(ImVec2(float(kHostLobby.x), float(kHostLobby.y)));
    page.step(4);
    page.click_at(ImVec2(float(kCreateLobby.x), float(kCreateLobby.y)));
    page.step(4);
    ASSERT_EQ(m->view, kViewLobbyRoom);
    auto expect_centre = [&](const char* label, Point at) {
        const RecordedItem* item = page.find(label);
        ASSERT_TRUE(item) << label;
        EXPECT_NEAR(item->rect.GetCenter().x, float(at.x), 1.0f) << label;
        EXPECT_NEAR(item->rect.GetCenter().y, float(at.y), 1.0f) << label;
    };
    // The whole rectangle has to lie in the band, not just its centre; touching an edge still
    // passes.
    auto expect_inside = [&](const char* label, Band band) {
        const RecordedItem* item = page.find(label);
        ASSERT_TRUE(item) << label;
        EXPECT_GE(item->rect.Min.x, float(band.left)) << label;
        EXPECT_GE(item->rect.Min.y, float(band.top)) << label;
        EXPECT_LE(item->rect.Max.x, float(band.right)) << label;
        EXPECT_LE(item->rect.Max.y, float(band.bottom)) << label;
    };
    const std::vector<RecordedItem> rows = page.find_all("##member_row_drop");
    ASSERT_EQ(rows.size(), 2u);
    // Each seat's top is the first one's plus a fixed step per seat, so the second sits exactly
    // one step lower. The guest's band below is shifted down by that same step.
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_FLOAT_EQ(rows[i].rect.Min.y, float(kRoomSeatNames.top + kRoomSeatStep * int(i))) << "seat " << i;
    // The guest's name in the second seat, the guest's line in the chat.
    expect_inside("##member_name", {kRoomSeatNames.left, kRoomSeatNames.top + kRoomSeatStep, kRoomSeatNames.right,
                                    kRoomSeatNames.bottom + kRoomSeatStep});
    expect_inside("##sender", kRoomChatFirstLine);
    expect_centre("Settings", kRoomSettings);
    expect_centre("##lobby_play", kLobbyPlay);
    EXPECT_FALSE(page.find("##lobby_play")->disabled);

    page.click_at(ImVec2(float(kRoomSettings.x), float(kRoomSettings.y)));
    page.step(4);
    ASSERT_TRUE(m->room_info_open);
    expect_centre("Close", kLobbySettingsClose);
    EXPECT_EQ(page.find("Close")->window, "Lobby Settings");
    page.click_at(ImVec2(float(kLobbySettingsClose.x), float(kLobbySettingsClose.y)));
    page.step(2);
    EXPECT_FALSE(m->room_info_open);

    page.click_at(ImVec2(float(kLobbyPlay.x), float(kLobbyPlay.y)));
    EXPECT_EQ(m->action, kActionPlay);
    EXPECT_EQ(m->settings.netplay_match.session_id, LobbyStandin::kMatchSession);
    EXPECT_FALSE(lobby.launch_pending) << "taken";
    EXPECT_EQ(lobby.input_delay, 4) << LobbyStandin::kGuestLatency << " ms with rollback";
    EXPECT_EQ(lobby.input_prediction, 8);
}
