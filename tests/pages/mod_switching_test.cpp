// Switching a feature, picking its files and the missing-file walk, with the built-in file
// browser forced so each dialog can be answered in turn; the file row's Clear selection
// and Open folder, the links a host gives, and the Quick Mods panel.
#include "lumora/model/launcher_model.h"
#include "lumora/model/mod_records.h"
#include "lumora/pages/mod_features.h"
#include "lumora/pages/mod_switching.h"
#include "lumora/pages/page_views.h"
#include "lumora/window/builtin_browser.h"
#include "lumora/window/mod_resource_picks.h"
#include "lumora/window/paths.h"
#include "lumora/window/url_opener.h"
#include "mods_test_support.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using testing_support::FakeModFeature;
using testing_support::FakeModHost;
using testing_support::PageHarness;
using testing_support::ScopedEnv;
using testing_support::set_text;
using mods_test::bios_checks;
using mods_test::count_bios_check;

// A model over the fake host with one feature "p/f"; the built-in browser answers every
// dialog, and the URL opener records what it is asked to open.
class ModSwitching : public ::testing::Test {
protected:
    // Order matters here: the environment switch comes before any dialog can open, and the host
    // offers its slots and owns feature 0 before the model is built over its table. The browser
    // state and the BIOS counter outlive a single test, so both are reset to keep one test's
    // leftovers from the next.
    void SetUp() override {
        env.set("LUMORA_BUILTIN_FILE_PICKER", "1");
        builtin_browser_state() = BuiltinBrowserState{};
        host.offer_features();
        host.offer_resources();
        host.add_feature("p", "f", "Voices");
        model = pages_test::make_ds_model(&host.table);
        bios_checks() = 0;
        // The opener holds this fixture's address and stays installed until replaced, which is why
        // TearDown puts an empty one in its place. It hands back opener_error whatever the result,
        // so a test steers the outcome through the two fields alone.
        set_url_opener([this](const char* url, std::string& error) {
            opened.push_back(url);
            error = opener_error;
            return opener_result;
        });
    }
    void TearDown() override {
        set_url_opener({});
        builtin_browser_state() = BuiltinBrowserState{};
    }

    FakeModFeature& feature() { return host.features[0]; }
    // Reads the record back through the host's table, so the copy has whatever the test last wrote
    // to feature(). The check is EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    MeridoLauncherCModFeature fetched() {
        MeridoLauncherCModFeature f;
        EXPECT_TRUE(fetch_mod_feature(&host.table, 0, &f));
        return f;
    }
    void switch_on() {
        const MeridoLauncherCModFeature f = fetched();
        set_mod_feature_enabled(model.get(), &f, true);
    }
    // A reference to the shared state, not a snapshot: each call shows the dialog as it is after
    // the latest finish_builtin_browser.
    const BuiltinBrowserState& browser() { return builtin_browser_state(); }

    ScopedEnv env;
    // Declared before model, so it is destroyed after it: the model was given the address of this
    // host's table.
    FakeModHost host;
    std::unique_ptr<LauncherModel> model;
    std::vector<std::string> opened;
    bool opener_result = true;
    std::string opener_error;
};

}  // namespace

// Each case gets its own host and model, since arranging one damages the table, the record or the
// model for good. The host must see no call, yet the user still gets a failure text.
TEST_F(ModSwitching, ASwitchThatMayNotHappenCallsNothing) {
    struct Case {
        const char* what;
        void (*arrange)(FakeModHost&, LauncherModel*);
    };
    const Case cases[] = {
        {"mods locked while a job runs", [](FakeModHost&, LauncherModel* m) { m->job_running = true; }},
        {"the feature hidden",
         [](FakeModHost& h, LauncherModel*) {
             h.table.restrict_flagged = 1;
             h.features[0].record.restricted = 1;
         }},
        {"no switch slot", [](FakeModHost& h, LauncherModel*) { h.table.set_feature_enabled = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeModHost h;
        h.offer_features();
        h.add_feature("p", "f", "Voices");
        auto m = pages_test::make_ds_model(&h.table);
        m->needs_bios = true;
        m->bios_status = count_bios_check;
        bios_checks() = 0;
        c.arrange(h, m.get());
        MeridoLauncherCModFeature f;
        // The fetch succeeds in all three cases, so the refusal checked below comes from
        // set_mod_feature_enabled and not from a record that could not be read.
        ASSERT_TRUE(fetch_mod_feature(&h.table, 0, &f));
        set_mod_feature_enabled(m.get(), &f, true);
        EXPECT_TRUE(h.calls.empty());
        EXPECT_STREQ(m->status_line, "The mod operation failed.");
        // The BIOS is checked again once even though nothing was switched; the counter was zeroed
        // after the model was built, so this one check belongs to the switch.
        EXPECT_EQ(bios_checks(), 1);
    }
    // A refusal tells the host's reason; a null feature is no switch.
    host.refuse("set_feature_enabled p/f 1", "Needs the voice pack");
    switch_on();
    EXPECT_STREQ(model->status_line, "Needs the voice pack");
    EXPECT_FALSE(browser().open);
    set_mod_feature_enabled(model.get(), nullptr, true);
    // The refused call was recorded too, which makes one; the null feature adds none.
    EXPECT_EQ(host.calls.size(), 1u);
}

TEST_F(ModSwitching, TheWalkAsksForEachMissingFileInTurn) {
    feature().add_resource("extra", "Extra sounds", false);                  // optional: never asked
    feature().add_resource("base", "Base voices", true, "/games/base.a");    // has its file
    MeridoLauncherCModResource& voice = feature().add_resource("voice", "Voice pack", true);
    // Empty parts of the list are dropped: ",*.a,,*.b," splits into five parts, three of them
    // empty, and the dialog gets the two patterns "*.a" and "*.b".
    set_text(voice.patterns, ",*.a,,*.b,");
    set_text(voice.filter_description, "Voice files");
    set_text(feature().add_resource("music", "Music folder", true).kind, "folder");

    switch_on();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"set_feature_enabled p/f 1"}));
    ASSERT_TRUE(browser().open);
    EXPECT_STREQ(browser().title, "Voice pack");
    EXPECT_EQ(browser().mode, kPickerKindOpen);
    EXPECT_EQ(browser().patterns, (std::vector<std::string>{"*.a", "*.b"}));
    EXPECT_EQ(browser().description, "Voice files");

    // Accepted: the next dialog opens at once, a folder dialog without patterns.
    finish_builtin_browser("/games/voice.a");
    // finish_builtin_browser runs the whole answer before it returns: the host call, the status
    // line and the next dialog are all in place here. The status still speaks of the voice pack
    // while the music dialog is already open.
    EXPECT_EQ(host.calls.back(), "set_resource p/f voice=/games/voice.a");
    EXPECT_STREQ(model->status_line, "Voice pack verified. Changes apply on PLAY.");
    ASSERT_TRUE(browser().open);
    EXPECT_STREQ(browser().title, "Music folder");
    EXPECT_EQ(browser().mode, kPickerKindFolder);
    EXPECT_TRUE(browser().patterns.empty());

    // Cancelled: the status line names the file; the walk ends.
    finish_builtin_browser(nullptr);
    EXPECT_FALSE(browser().open);
    EXPECT_STREQ(model->status_line, "Music folder not selected. Select it under Files before PLAY.");
    // The two calls are the switch and the voice file. A cancel sends the host nothing, so the
    // feature is not switched back off.
    EXPECT_EQ(host.calls.size(), 2u);

    // With every required file chosen no dialog opens.
    host.calls.clear();
    // Index 3 is the music folder, the fourth resource added. The voice file needs no path here
    // because the accepted pick above already gave the host one.
    set_text(feature().resources[3].path, "/games/music");
    switch_on();
    EXPECT_FALSE(browser().open);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"set_feature_enabled p/f 1"}));
}

// The second required file is there to show the walk stopping: had it gone on after the refusal, a
// dialog for the music pack would be open.
TEST_F(ModSwitching, ARefusedFileEndsTheWalkWithTheHostsReason) {
    feature().add_resource("voice", "Voice pack", true);
    feature().add_resource("music", "Music pack", true);
    host.refuse("set_resource p/f voice=/games/readme.txt", "That is not a voice pack.");
    switch_on();
    finish_builtin_browser("/games/readme.txt");
    EXPECT_FALSE(browser().open);
    EXPECT_STREQ(model->status_line, "That is not a voice pack.");
    // Without a reason: the failure text.
    host.refusals.clear();
    host.refuse("set_resource p/f voice=/games/readme.txt", "");
    // The refused file was not stored, so switching on again asks for the voice pack a second
    // time.
    switch_on();
    finish_builtin_browser("/games/readme.txt");
    EXPECT_STREQ(model->status_line, "The mod operation failed.");
}

TEST_F(ModSwitching, APickFromTheFilesButtonReportsToItsCaller) {
    MeridoLauncherCModResource& voice = feature().add_resource("voice", "Voice pack", true);
    std::vector<std::string> done;
    // A cancel passes a null path, which must not reach std::string, so it is spelled out as
    // "(null)".
    auto record = [&](const char* path, bool ok) { done.push_back(std::string(path ? path : "(null)") + (ok ? " ok" : " no")); };
    // A text set beforehand shows that a cancel leaves the status line alone here, whereas the
    // walk writes "not selected" for the same answer.
    copy_text_bounded(model->status_line, sizeof model->status_line, "earlier");
    pick_mod_feature_resource(model.get(), "p", "f", voice, record);
    finish_builtin_browser(nullptr);   // a cancel here reports nothing
    EXPECT_STREQ(model->status_line, "earlier");
    pick_mod_feature_resource(model.get(), "p", "f", voice, record);
    finish_builtin_browser("/games/v.a");
    EXPECT_EQ(done, (std::vector<std::string>{"(null) no", "/games/v.a ok"}));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"set_resource p/f voice=/games/v.a"}));

    // The pick kept its own copies of the texts the host gave.
    done.clear();
    pick_mod_feature_resource(model.get(), "p", "f", voice, record);
    // Changed while the dialog is open: a pick that still referred to the host's record would send
    // "changed=" instead of "voice=".
    set_text(voice.resource_id, "changed");
    finish_builtin_browser("/games/w.a");
    EXPECT_EQ(host.calls.back(), "set_resource p/f voice=/games/w.a");

    // Without a set_resource slot nothing opens and nothing is reported.
    done.clear();
    host.table.set_resource = nullptr;
    pick_mod_feature_resource(model.get(), "p", "f", voice, record);
    EXPECT_FALSE(browser().open);
    EXPECT_TRUE(done.empty());
}

// ---- The file row and the links, drawn

namespace {

class ModDetailRows : public ModSwitching {
protected:
    // The base SetUp must run first, as it creates the feature and the model used here. The
    // drawing lambda runs again for each frame, so a later change to the record shows after the
    // next step.
    void SetUp() override {
        ModSwitching::SetUp();
        feature().record.enabled = 1;
        page.capture_text(true);
        page.draw_in_window([this] { draw_mod_features(model.get(), page.theme); });
    }
    // A click, then a frame drawn with what it changed (the status line moves the rows).
    bool click(const char* label) {
        const bool found = page.click(label);
        page.step(1);
        return found;
    }
    // Being a member of the derived class, the page is destroyed before the model its drawing
    // lambda reads. The model is over the fixture's host, not the harness's own mod_host.
    PageHarness page;
    testing_support::TempDir folders;
};

}  // namespace

TEST_F(ModDetailRows, OpenFolderAndClearSelection) {
    const std::filesystem::path pack = folders.path() / "texture pack";
    std::filesystem::create_directories(pack);
    MeridoLauncherCModResource& r = feature().add_resource("tex", "Texture pack", false, pack.string());
    set_text(r.kind, "folder");
    page.step(2);
    EXPECT_TRUE(page.drew_text("texture pack"));   // the last part of the path

    ASSERT_TRUE(click("Open folder"));
    // The opener takes URLs, so the folder's path is turned into a file URI first.
    EXPECT_EQ(opened, (std::vector<std::string>{path_to_file_uri(pack)}));
    EXPECT_STREQ(model->status_line, "Texture pack opened.");
    opener_result = false;
    ASSERT_TRUE(click("Open folder"));
    // The opener failed with an empty error, so a general reason fills the gap; the next click
    // supplies a reason and that one is shown instead.
    EXPECT_STREQ(model->status_line, "Could not open folder: The system folder opener failed.");
    opener_error = "No handler for file URLs";
    ASSERT_TRUE(click("Open folder"));
    EXPECT_STREQ(model->status_line, "Could not open folder: No handler for file URLs");

    // A folder that went away is never handed to the opener.
    opened.clear();
    std::filesystem::remove(pack);
    // The button is still offered for a missing folder; existence is checked at the click, before
    // the opener is asked.
    ASSERT_TRUE(click("Open folder"));
    EXPECT_TRUE(opened.empty());
    EXPECT_STREQ(model->status_line, "Could not open folder: The selected folder does not exist.");

    ASSERT_TRUE(click("Clear selection"));
    // Clearing is a set_resource with an empty path. It is the sole host call of the test, so
    // opening the folder told the host nothing.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"set_resource p/f tex="}));
    EXPECT_STREQ(model->status_line, "Texture pack selection cleared. Changes apply on PLAY.");
    page.step(2);
    EXPECT_FALSE(page.find("Clear selection"));
    EXPECT_FALSE(page.find("Open folder"));
    EXPECT_TRUE(page.find("Select folder###pick"));
}

TEST_F(ModDetailRows, OnlyWebAddressesOpenAsLinks) {
    set_text(feature().record.author, "Ann and Cy");
    set_text(feature().record.links[0].name, "Ann");
    set_text(feature().record.links[0].url, "https://ann.example/");
    set_text(feature().record.links[1].name, "Cy");
    set_text(feature().record.links[1].url, "file:///home/cy/.ssh");
    feature().record.link_count = 2;
    // The scheme is matched without regard to case, and the address reaches the opener exactly as
    // the host wrote it.
    set_text(feature().record.credit_url, "HTTP://project.example/voices");
    page.step(2);
    EXPECT_TRUE(page.find("Ann###mod_link"));
    // A link whose address is refused loses its button but keeps its name as plain text, so the
    // credit is still readable.
    EXPECT_FALSE(page.find("Cy###mod_link"));
    EXPECT_TRUE(page.drew_text("Cy"));
    ASSERT_TRUE(page.click("Ann###mod_link"));
    ASSERT_TRUE(page.click("Project page###mod_link"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://ann.example/", "HTTP://project.example/voices"}));

    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "https://", "ftp://x.example", "//x.example"}) {
        set_text(feature().record.credit_url, url);
        page.step(2);
        EXPECT_FALSE(page.find("Project page###mod_link")) << url;
        EXPECT_TRUE(page.drew_text("Project page")) << url;
        EXPECT_FALSE(is_web_address(url)) << url;
    }
    EXPECT_EQ(opened.size(), 2u);
}

// ---- Quick Mods

namespace {

class QuickMods : public mods_test::ModPage {
protected:
    // The base constructor has already built the model, so the panel must read these features from
    // the host when it draws. Zoom is added before Aim assist, the reverse of the order expected
    // on screen.
    void SetUp() override {
        host.add_feature("p", "zoom", "Zoom", "Z").record.quick_mod = 1;
        host.add_feature("p", "aim", "Aim assist", "A", true).record.quick_mod = 1;
        host.add_feature("p", "plain", "Plain");                        // not flagged
        host.add_feature("p", "secret", "Secret", "A").record.quick_mod = 1;
        host.features[3].record.restricted = 1;                          // hidden: off
        host.features[0].record.show_status = 1;
        set_text(host.features[0].record.status, "Zoom needs widescreen");
        page.draw_in_window([this] { draw_quick_mods_panel(model.get()); });
    }
};

}  // namespace

TEST_F(QuickMods, FlaggedVisibleFeaturesSortedAndANameClickSwitches) {
    page.step(2);
    const std::string& text = page.text();
    ASSERT_NE(text.find("Aim assist"), std::string::npos) << text;
    EXPECT_LT(text.find("Aim assist"), text.find("Zoom"));
    EXPECT_EQ(text.find("Plain"), std::string::npos);
    EXPECT_EQ(text.find("Secret"), std::string::npos);
    const std::vector<RecordedItem> names = page.find_all("##name");
    ASSERT_EQ(names.size(), 2u);
    // A click asks for the opposite of the feature's present state: Aim assist is on, so 0 is
    // sent; Zoom is off, so 1.
    page.click_at(names[0].rect.GetCenter());   // Aim assist, on
    page.click_at(names[1].rect.GetCenter());   // Zoom, off
    EXPECT_EQ(host.calls, (std::vector<std::string>{"set_feature_enabled p/aim 0", "set_feature_enabled p/zoom 1"}));
    const std::vector<RecordedItem> boxes = page.find_all("##enabled");
    ASSERT_EQ(boxes.size(), 2u);
    // The name click above turned Zoom on in the host, so its checkbox now sends 0: name and
    // checkbox work on the same state.
    page.click_at(boxes[1].rect.GetCenter());
    EXPECT_EQ(host.calls.back(), "set_feature_enabled p/zoom 0");
}

TEST_F(QuickMods, LockedMeansDisabledAndNoCall) {
    model->job_running = true;
    page.step(2);
    for (const RecordedItem& item : page.find_all("##enabled")) EXPECT_TRUE(item.disabled);
    for (const RecordedItem& item : page.find_all("##name")) {
        EXPECT_TRUE(item.disabled);
        // The click lands in the middle of the disabled name, so the empty call list below shows
        // that disabling blocks the switch as well as greying it.
        page.click_at(item.rect.GetCenter());
    }
    EXPECT_TRUE(host.calls.empty());
    // Without a switch slot only the heading is drawn.
    host.table.set_feature_enabled = nullptr;
    page.step(2);
    EXPECT_TRUE(page.find_all("##enabled").empty());
}
