// "Lobby Mods" over the fake netplay table and the rich fake mod host, drawn by the lobby
// room: the host's features with their options, a refused switch, the host told of a
// change; a guest's plan (empty, one and two missing, a download running, a failed row
// download, the host's run lines, another dump, no download support, a transfer error,
// every mod present); and the confirmation every download asks first.
#include "lumora/netplay/lobby_mods.h"
#include "lobby_room_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using netplay_test::Host;
using netplay_test::kHost;
using netplay_test::kSelf;
using netplay_test::RoomModel;
using netplay_test::seat;
using testing_support::FakeModHost;
using testing_support::set_text;

// The braces zero the whole record first, so built_in is 0 and host_runs is empty until a test
// sets them. The version is fixed at "1.0", which is why the expected row texts below start with
// it.
MeridoLauncherCNetplayLobbyMod lobby_mod(const char* id, const char* title, bool installed,
                                         const char* local_status = "") {
    MeridoLauncherCNetplayLobbyMod mod{};
    set_text(mod.feature_id, id);
    set_text(mod.title, title);
    set_text(mod.version, "1.0");
    set_text(mod.local_status, local_status);
    mod.installed = installed;
    return mod;
}

// How often the part occurs in the text.
int occurrences(const std::string& text, const std::string& part) {
    // The search goes on behind each hit, so overlapping hits count once. The part must not be
    // empty, because the position would then never advance and the loop would not end.
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

class LobbyMods : public RoomModel {
protected:
    // The base SetUp runs first because it prepares the model that m points to. The mods state is
    // reset as well, since the pending download is kept outside the model and would otherwise
    // carry over from one test to the next.
    void SetUp() override {
        RoomModel::SetUp();
        members = {seat(0, "Kit", kHost | kSelf), seat(1, "Rook")};
        // The model holds a pointer to the page's own table, so a slot a test changes later is
        // seen from the next frame on.
        m->mod_host = &mods().table;
        mods().offer_features();
        m->room_mods_open = true;
        reset_lobby_mods_state();
    }
    FakeModHost& mods() { return page.mod_host; }

    // A guest whose plan comes from `plan`, with `missing` of them missing.
    void be_guest() {
        // Turns the base fixture's host into a guest: the flag the is_host slot answers with is
        // cleared, and this machine moves from seat 0 to seat 1.
        hosting = 0;
        members = {seat(0, "Rook", kHost), seat(1, "Kit", kSelf)};
        // The lambdas read plan and missing when they are called, so a test can change either
        // between two frames and see the room follow without filling the slots again.
        fake().on<&Host::lobby_mod_count>([this] { return int(plan.size()); })
            .on<&Host::get_lobby_mod>([this](int i, MeridoLauncherCNetplayLobbyMod* out) {
                // The sign is tested before the cast; a negative index turned into size_t would be
                // huge. An index outside the plan answers 0 and leaves the record untouched.
                if (i < 0 || size_t(i) >= plan.size()) return 0;
                *out = plan[size_t(i)];
                return 1;
            })
            .on<&Host::missing_lobby_mod_count>([this] { return missing; });
    }

    std::vector<MeridoLauncherCNetplayLobbyMod> plan;
    // Not worked out from plan: a test that changes the plan has to keep this count in step by
    // hand.
    int missing = 0;
};

// ---- Host --------------------------------------------------------------------------------------

TEST_F(LobbyMods, TheHostSwitchesFeaturesForTheRoom) {
    // This feature starts switched on while "aim" below starts off, so the first frames show the
    // options of one and hide those of the other.
    auto& hud = mods().add_feature("pack", "hud", "Big HUD", "", true);
    set_text(hud.record.title, "HUD Pack");
    set_text(hud.record.version, "1.2");
    hud.add_option("scale", 0, "true", "Scale");
    hud.record.show_status = 1;
    set_text(hud.record.status, "Needs its font");
    auto& aim = mods().add_feature("pack", "aim", "Aim assist");
    set_text(aim.record.version, "2.0");
    aim.add_option("strength", 0, "false", "Strength");
    // The slot is filled so that its calls are logged and can be counted: one after the accepted
    // switch, still one after the refused one.
    fake().fill<&Host::lobby_mods_changed>();
    open_room();

    ASSERT_TRUE(page.find("Close"));
    EXPECT_EQ(page.find("Close")->window, "Lobby Mods");
    EXPECT_TRUE(page.drew_text("Everyone in this lobby runs the mods you pick here."));
    EXPECT_TRUE(page.drew_text("Big HUD"));
    EXPECT_TRUE(page.drew_text("(HUD Pack 1.2)"));
    EXPECT_TRUE(page.drew_text("(pack 2.0)")) << "the package id stands for a missing title";
    EXPECT_TRUE(page.drew_text("!"));
    EXPECT_TRUE(page.find("Scale###switch")) << "the options of a feature that is on";
    EXPECT_FALSE(page.find("Strength###switch"));

    // Both switches carry the same label, so they are told apart by position, in the order the
    // features were added: 0 is "hud", 1 is "aim".
    const std::vector<RecordedItem> switches = page.find_all("##en");
    ASSERT_EQ(switches.size(), 2u);
    page.click_at(switches[1].rect.GetCenter());
    // The package and feature ids are joined by a slash, and the final 1 asks for on, because
    // "aim" was off before the click.
    EXPECT_EQ(mods().calls, std::vector<std::string>{"set_feature_enabled pack/aim 1"});
    EXPECT_EQ(fake().count("lobby_mods_changed"), 1);
    page.step(2);
    EXPECT_TRUE(page.find("Strength###switch"));

    // A refusal is told in the status line and the room is not told of a change.
    mods().refuse("set_feature_enabled pack/hud 0", "The HUD pack is locked.");
    // "hud" is on, so this click asks for 0, which is exactly the call the refusal above is set
    // for.
    page.click_at(page.find_all("##en")[0].rect.GetCenter());
    page.step();
    EXPECT_STREQ(m->status_line, "The HUD pack is locked.");
    EXPECT_TRUE(page.drew_text("The HUD pack is locked."));
    // Still the one call from switching "aim"; a second would mean the room was told of a switch
    // that never happened.
    EXPECT_EQ(fake().count("lobby_mods_changed"), 1);
}

TEST_F(LobbyMods, AHostWithoutFeatures) {
    open_room();
    EXPECT_TRUE(page.drew_text("No mod features installed."));
    // A table that cannot count its features at all gets the same sentence as one that counts
    // none, and the missing slot must not be called.
    mods().table.feature_count = nullptr;
    page.step(2);
    EXPECT_TRUE(page.drew_text("No mod features installed."));
    page.click("Close");
    // Close works by clearing the flag that SetUp raised; the window is gone in the frames after
    // it.
    EXPECT_FALSE(m->room_mods_open);
    page.step(2);
    EXPECT_FALSE(page.find("Close"));
}

// ---- Guest -------------------------------------------------------------------------------------

TEST_F(LobbyMods, AnEmptyPlanIsAVanillaMatch) {
    be_guest();
    open_room();
    EXPECT_TRUE(page.drew_text("The host picks this lobby's mods. You will run this set when the match starts."));
    EXPECT_TRUE(page.drew_text("The host has not enabled any mods — vanilla match."));
    EXPECT_FALSE(page.drew_text("unavailable"));
    // Nothing is missing here either, but an empty plan has its own sentence and must not also
    // claim that every needed mod is present.
    EXPECT_FALSE(page.drew_text("You have every mod this lobby needs."));
}

TEST_F(LobbyMods, TheMissingModsAndTheirButton) {
    be_guest();
    plan = {lobby_mod("alpha", "Alpha", true), lobby_mod("beta", "Beta", false)};
    missing = 1;
    open_room();
    // One installed and one missing row put both marks on screen at once.
    EXPECT_TRUE(page.drew_text("OK"));
    EXPECT_TRUE(page.drew_text("--"));
    EXPECT_TRUE(page.drew_text("1.0  — not installed"));
    EXPECT_TRUE(page.drew_text("1 mod(s) unavailable. The match cannot start until they are."));
    // Labels are matched whole, so "Download" and "Download All" are two different buttons. One
    // missing mod gives the first, two give the second, and the checks make sure that they never
    // stand side by side.
    EXPECT_TRUE(page.find("Download"));
    EXPECT_FALSE(page.find("Download All"));
    EXPECT_EQ(page.find_all("##get").size(), 2u) << "a download arrow on every row";

    plan.push_back(lobby_mod("gamma", "Gamma", false));
    // Raised together with the new row, since the sentence and the button follow this count.
    missing = 2;
    page.step(2);
    EXPECT_TRUE(page.find("Download All"));
    EXPECT_FALSE(page.find("Download"));

    // A download running: its bar and Cancel in place of the button.
    int progress = 40;
    fake().on<&Host::mod_download_progress>([&] { return progress; }).fill<&Host::cancel_mod_downloads>();
    page.step(2);
    EXPECT_FALSE(page.find("Download All"));
    EXPECT_TRUE(page.drew_text("40%"));
    page.click("Cancel");
    EXPECT_EQ(fake().count("cancel_mod_downloads"), 1);
    // The fake only logs the cancel and keeps reporting 40, so the test moves the progress itself.
    // At 100 the download no longer counts as running and the button returns.
    progress = 100;
    page.step(2);
    EXPECT_TRUE(page.find("Download All"));

    // Every mod present.
    plan = {lobby_mod("alpha", "Alpha", true)};
    missing = 0;
    page.step(2);
    EXPECT_TRUE(page.drew_text("You have every mod this lobby needs."));
    EXPECT_FALSE(page.drew_text("unavailable"));
}

TEST_F(LobbyMods, ARowsTextsAndTheHostsRunLines) {
    auto mod = lobby_mod("beta", "Beta", false, "stale copy");
    mod.built_in = 1;
    // The second argument is the row's download state: -1 leaves the local status in place, while
    // -2 puts "download failed" where that status stood. The built-in mark follows either text.
    EXPECT_EQ(lobby_mod_row_detail(mod, -1), "1.0  — stale copy  [built-in]");
    EXPECT_EQ(lobby_mod_row_detail(mod, -2), "1.0  — download failed  [built-in]") << "over the local status";
    mod.built_in = 0;
    mod.local_status[0] = '\0';
    // A running download at 40 percent adds nothing to the text. With the local status empty, a
    // mod that is not installed falls back to "not installed".
    EXPECT_EQ(lobby_mod_row_detail(mod, 40), "1.0  — not installed");
    mod.installed = 1;
    EXPECT_EQ(lobby_mod_row_detail(mod, -1), "1.0");
    set_text(mod.local_status, "patched\nlocally");
    // The line break is dropped, not turned into a space, so the two words run together and the
    // row stays on one line.
    EXPECT_EQ(lobby_mod_row_detail(mod, -1), "1.0  — patchedlocally");

    set_text(mod.host_runs, "Beta core 1.0\nBeta assets\n");
    // The text is split at line breaks, and the break at its end does not produce an empty third
    // entry.
    EXPECT_EQ(lobby_mod_host_runs(mod), (std::vector<std::string>{"Beta core 1.0", "Beta assets"}));
    set_text(mod.host_runs, "one\r\n\x1b[1mtwo");
    // The carriage return and the escape character are dropped. The "[1m" behind the escape is
    // ordinary printable text and stays, now without any effect.
    EXPECT_EQ(lobby_mod_host_runs(mod), (std::vector<std::string>{"one", "[1mtwo"}));
    mod.host_runs[0] = '\0';
    EXPECT_TRUE(lobby_mod_host_runs(mod).empty());

    // Drawn: two lines, no empty third one.
    be_guest();
    plan = {lobby_mod("beta", "Beta", true)};
    set_text(plan[0].host_runs, "Beta core 1.0\nBeta assets\n");
    open_room();
    // Counting the prefix in all the drawn text would expose an empty extra line as a third hit,
    // which the two checks below could not notice.
    EXPECT_EQ(occurrences(page.text(), "host runs: "), 2);
    EXPECT_TRUE(page.drew_text("host runs: Beta core 1.0"));
    EXPECT_TRUE(page.drew_text("host runs: Beta assets"));
}

TEST_F(LobbyMods, ModsForAnotherDumpNoDownloadsAndTransferErrors) {
    be_guest();
    // The warning about a different dump comes from this local status on a mod that is not
    // installed; the same words on an installed copy do not raise it.
    plan = {lobby_mod("beta", "Beta", false, "made for another disc image")};
    missing = 1;
    open_room();
    EXPECT_TRUE(page.drew_text("One or more mods target a different dump of this game than yours."));
    EXPECT_TRUE(page.drew_text("Downloading runs the host's code on your machine"));

    plan[0].installed = 1;   // an installed copy's status does not count
    page.step(2);
    EXPECT_FALSE(page.drew_text("different dump"));

    // missing is still 1 here, so the arrows and the button disappear because of this answer and
    // not because there is nothing left to fetch.
    fake().answer<&Host::mod_downloads_supported>(0);
    page.step(2);
    EXPECT_TRUE(page.drew_text("This build cannot download mods from the host yet."));
    EXPECT_FALSE(page.find("##get"));
    EXPECT_FALSE(page.find("Download"));

    // The text goes into the caller's buffer, cut to its size, and 1 says there is an error to
    // show. Its line break is dropped when drawn, hence "wentaway" below.
    fake().on<&Host::transfer_error>([](char* out, int size) {
        std::snprintf(out, size_t(size), "%s", "host went\naway");
        return 1;
    });
    page.step(2);
    EXPECT_TRUE(page.drew_text("Transfer failed: host wentaway"));
}

// ---- Downloads ---------------------------------------------------------------------------------

TEST_F(LobbyMods, EveryDownloadIsConfirmedFirst) {
    be_guest();
    plan = {lobby_mod("alpha", "Alpha", true), lobby_mod("beta", "Beta", false)};
    missing = 1;
    int answer = 0;
    // The row argument is ignored because the fake logs it with the call; answer is read afresh
    // each time, so the loop below can change it.
    fake().on<&Host::download_lobby_mod>([&](int) { return answer; });
    open_room();
    ASSERT_EQ(page.find_all("##get").size(), 2u);
    // The confirmation's button has an id of its own behind the ###, so it cannot be mistaken for
    // the panel's plain "Download", which is on screen at the same time.
    EXPECT_FALSE(page.find("Download###lobby_mod_confirm"));

    // Cancel starts nothing.
    page.click_at(page.find_all("##get")[1].rect.GetCenter());
    page.step(2);
    ASSERT_TRUE(page.find("Download###lobby_mod_confirm"));
    // A find result of 0 means the window's name begins with the title; whatever may follow it
    // does not matter.
    EXPECT_EQ(page.find("Download###lobby_mod_confirm")->window.find("Download from the host?"), 0u);
    EXPECT_TRUE(page.drew_text(
        "Downloading runs the host's code on your machine — only accept mods from a host you trust."));
    // Asking alone must not reach the host; the call may come only after the confirming click.
    EXPECT_EQ(fake().count("download_lobby_mod"), 0);
    page.click("Cancel###lobby_mod_cancel");
    page.step(2);
    EXPECT_FALSE(page.find("Download###lobby_mod_confirm"));
    EXPECT_EQ(fake().count("download_lobby_mod"), 0);
    // -1 means that no download is waiting for an answer, so a later confirmation has nothing left
    // to start.
    EXPECT_EQ(pending_lobby_mod_download(), -1);

    // Download starts the row's download; each answer has its words.
    const struct {
        int answer;
        const char* status;
    } answers[] = {
        {0, ""},
        {-2, "Already downloading — let it finish, then get Beta."},
        {5, "Could not start the download for Beta."},
    };
    for (const auto& a : answers) {
        answer = a.answer;
        // Old text is planted in each round so that the empty status expected for answer 0 proves
        // the line was cleared, not merely never written.
        set_text(m->status_line, "old");
        page.click_at(page.find_all("##get")[1].rect.GetCenter());
        page.step(2);
        page.click("Download###lobby_mod_confirm");
        page.step(2);
        EXPECT_STREQ(m->status_line, a.status) << a.answer;
    }
    // One call for each of the three answers, always with 1, the index of Beta's row; the refused
    // starts reached the host too.
    EXPECT_EQ(calls_of("download_lobby_mod(1)"), 3);

    // "Download" asks too, then fetches every missing mod.
    fake().answer<&Host::download_all_lobby_mods>(0);
    // Only one mod is missing, so the button for all of them reads "Download" here and not
    // "Download All".
    page.click("Download");
    page.step(2);
    EXPECT_EQ(fake().count("download_all_lobby_mods"), 0);
    page.click("Download###lobby_mod_confirm");
    EXPECT_EQ(fake().count("download_all_lobby_mods"), 1);

    // Without the slots a confirmed download fails in words.
    fake().clear<&Host::download_all_lobby_mods>().clear<&Host::download_lobby_mod>();
    // Asked and confirmed by direct calls, because the buttons are not what is tested here. The
    // title is left empty as the failure sentence for all mods names none.
    ask_lobby_mod_download(kDownloadAllLobbyMods, "");
    confirm_lobby_mod_download(m);
    EXPECT_STREQ(m->status_line,
                 "The download did not start. Leave and re-join to be offered these mods, or install them yourself.");
    // A missing slot ends in the same words as a refusal such as answer 5 above, and it must not
    // be called.
    ask_lobby_mod_download(1, "Beta");
    confirm_lobby_mod_download(m);
    EXPECT_STREQ(m->status_line, "Could not start the download for Beta.");
}

TEST_F(LobbyMods, ANetplayHostThatDoesNotSayOffersDownloads) {
    be_guest();
    plan = {lobby_mod("beta", "Beta", false)};
    missing = 1;
    open_room();
    // The slot is empty in the fake by default, so the arrow and the button show that only an
    // explicit answer of 0 takes downloads away.
    EXPECT_FALSE(fake().table()->mod_downloads_supported);
    EXPECT_EQ(page.find_all("##get").size(), 1u);
    EXPECT_TRUE(page.find("Download"));
}

}  // namespace
