// The lobby's mod plan over the fake netplay table and the rich fake mod host: the files
// this machine still lacks, the file names behind plan texts, and the "Mod files needed"
// popup - raised again only when its list grows, held back while the file browser is open,
// and dismissed by "Later" or its close button.
#include "lumora/netplay/lobby_mod_plan.h"
#include "lumora/pages/page_views.h"
#include "lumora/window/builtin_browser.h"
#include "netplay_test_support.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using netplay_test::Host;
using netplay_test::NetplayModel;
using testing_support::FakeModHost;
using testing_support::set_text;

// Builds one mod as the lobby announces it. The package id goes into the record's feature_id
// field, and resources holds the chosen features of that package as a comma-separated list.
MeridoLauncherCNetplayLobbyMod lobby_mod(const char* package_id, const char* title, const char* resources,
                                         bool installed = true) {
    MeridoLauncherCNetplayLobbyMod mod{};
    set_text(mod.feature_id, package_id);
    set_text(mod.title, title);
    set_text(mod.resources, resources);
    mod.installed = installed;
    return mod;
}

// A netplay player in a room whose host picked mods, with the fake mod host of this machine.
class LobbyModPlan : public NetplayModel {
protected:
    void SetUp() override {
        NetplayModel::SetUp();
        build();
        m->mod_host = &mods().table;
        mods().offer_resources();
        fake().on<&Host::lobby_mod_count>([this] { return int(lobby_mods.size()); })
            .on<&Host::get_lobby_mod>([this](int i, MeridoLauncherCNetplayLobbyMod* out) {
                // Returns 0 for an index out of range and for those in failing, so that a test can
                // make a single fetch fail in the middle of the list.
                if (i < 0 || size_t(i) >= lobby_mods.size() || failing.count(i)) return 0;
                *out = lobby_mods[size_t(i)];
                return 1;
            });
        // The popup remembers its list and its dismissal outside the model, so it is reset before
        // and after each test to keep one from deciding what the next one sees.
        reset_mod_files_needed_popup();
    }
    void TearDown() override {
        // A test that stops early may leave the file browser open. Ending it with null closes it
        // without a pick, before the page goes away.
        if (builtin_browser_state().open) finish_builtin_browser(nullptr);
        reset_mod_files_needed_popup();
        NetplayModel::TearDown();
    }
    FakeModHost& mods() { return page.mod_host; }
    std::vector<LobbyModRequirement> collect() { return collect_lobby_mod_requirements(m, fake().table()); }
    // Flattens each requirement to "package/feature label (mod title)", so that the content and
    // the order of the list can be compared at once.
    std::vector<std::string> collected() {
        std::vector<std::string> rows;
        for (const LobbyModRequirement& r : collect())
            rows.push_back(r.package_id + "/" + r.feature_id + " " + r.resource.label + " (" + r.mod_title + ")");
        return rows;
    }

    std::vector<MeridoLauncherCNetplayLobbyMod> lobby_mods;
    std::set<int> failing;
};

// ---- Requirements ------------------------------------------------------------------------

TEST_F(LobbyModPlan, RequirementsListEachMissingRequiredFileOnce) {
    auto& textures = mods().add_feature("hd", "textures", "Textures");
    textures.add_resource("rom_a", "Other ROM", true);
    textures.add_resource("extra", "Optional pack", false);
    textures.add_resource("done", "Accepted ROM", true, "/roms/done.nds").ok = 1;
    // This file has a different id and feature but the label of the first one. The player would
    // read the same name twice, so only the first is listed.
    mods().add_feature("hd", "audio", "Audio").add_resource("rom_b", "Other ROM", true);   // the same label
    mods().add_feature("fx", "shaders", "Shaders").add_resource("pack", "Shader pack", true, "/refused.zip");
    mods().add_feature("gone", "textures", "Gone").add_resource("rom", "Never asked", true);

    lobby_mods = {
        lobby_mod("hd", "HD\nPack", ",textures,,audio,"),   // empty pieces are skipped
        lobby_mod("gone", "Gone", "textures", false),       // not installed here
        lobby_mod("broken", "Broken", "textures"),          // its fetch fails
        lobby_mod("hd", "Empty", ""),
        lobby_mod("fx", "FX", "shaders"),                   // chosen but not accepted
    };
    // Index 2 is the "Broken" mod. Its failed fetch must skip that mod alone; the shader pack
    // behind it is still expected.
    failing = {2};
    // Of the files offered, the optional pack, the accepted ROM and the repeated label drop out,
    // as does the mod that is not installed here. Two remain, in the order of the lobby's mods,
    // and the newline in "HD\nPack" is gone from the title.
    EXPECT_EQ(collected(), (std::vector<std::string>{"hd/textures Other ROM (HDPack)", "fx/shaders Shader pack (FX)"}));
    const std::vector<LobbyModRequirement> entries = collect();
    ASSERT_EQ(entries.size(), 2u);
    // A file that was chosen but not accepted keeps its path, and so is still listed as missing.
    EXPECT_STREQ(entries[1].resource.path, "/refused.zip");
    EXPECT_STREQ(entries[0].resource.resource_id, "rom_a");
}

TEST_F(LobbyModPlan, RequirementsNeedBothTablesAndTheirSlots) {
    mods().add_feature("hd", "textures", "Textures").add_resource("rom_a", "Other ROM", true);
    lobby_mods = {lobby_mod("hd", "HD", "textures")};
    // Shows that the setup does yield a requirement, so the empty list for another host's table or
    // a null model comes from that argument.
    ASSERT_EQ(collect().size(), 1u);

    testing_support::FakeNetplayHost other;
    EXPECT_TRUE(collect_lobby_mod_requirements(m, other.table()).empty());
    EXPECT_TRUE(collect_lobby_mod_requirements(nullptr, fake().table()).empty());
    mods().table.get_resource = nullptr;
    EXPECT_TRUE(collect().empty());
    mods().offer_resources();
    fake().clear<&Host::lobby_mod_count>();
    EXPECT_TRUE(collect().empty());
    m->netplay_on = false;
    EXPECT_TRUE(collect().empty());
    m->netplay_on = true;
    m->mod_host = nullptr;
    EXPECT_TRUE(collect().empty());
}

// A title and a file label that fill their fields keep their ends when a broken byte there
// becomes U+FFFD.
TEST_F(LobbyModPlan, RequirementTextsAreCleanedWhole) {
    // 126 letters, the bad byte and the closing zero fill the 128 bytes exactly. Cleaning turns
    // the one bad byte into three, giving 129 bytes of text, so the result no longer fits a field
    // of the same size and must be kept in a longer string.
    const std::string label = std::string(126, 'l') + "\xff";   // a full 128-byte field
    const std::string title = std::string(62, 't') + "\xff";   // a full 64-byte field
    mods().add_feature("hd", "textures", "Textures").add_resource("rom_a", label.c_str(), true);
    lobby_mods = {lobby_mod("hd", title.c_str(), "textures")};
    const std::vector<LobbyModRequirement> entries = collect();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].mod_title, std::string(62, 't') + "\xEF\xBF\xBD");
    EXPECT_EQ(lobby_mod_plan_file_names(m, "hd/textures"), std::string(126, 'l') + "\xEF\xBF\xBD");
}

// ---- Plan file names -----------------------------------------------------------------------

TEST_F(LobbyModPlan, PlanFileNames) {
    auto& textures = mods().add_feature("hd", "textures", "Textures");
    textures.add_resource("rom_a", "Other ROM", true, "/chosen.nds").ok = 1;   // chosen or not, it is named
    textures.add_resource("extra", "Optional pack", false);
    textures.add_resource("rom_b", "Second ROM", true);
    mods().add_feature("hd", "audio", "Audio").add_resource("rom", "Other ROM", true);
    mods().add_feature("hd", "nofiles", "No files").add_resource("extra", "Optional pack", false);
    mods().add_feature("pkg", "feat/x", "Slashed").add_resource("r", "Slashed file", true);

    // A plan is a list of "package/feature" pieces separated by semicolons. A piece gives the
    // labels of its required files, each label once over the whole plan. A feature that is unknown
    // or has only optional files is named by its own id, and a piece without a slash or with
    // nothing behind it gives nothing. The split is at the first slash, so "pkg/feat/x" is feature
    // "feat/x" of package "pkg".
    const struct {
        const char* plan;
        const char* names;
    } cases[] = {
        {"", ""},
        {";;", ""},
        {"hd", ""},
        {"hd/textures", "Other ROM, Second ROM"},
        {"hd/nofiles", "nofiles"},
        {";hd/textures;;hd/textures;hd/audio", "Other ROM, Second ROM"},
        {"hd/unknown;nothing;hd/textures", "unknown, Other ROM, Second ROM"},
        {"hd/nofiles;hd/nofiles", "nofiles"},
        {"pkg/feat/x", "Slashed file"},
        {"pkg/bad\x1b\nid", "badid"},
        {"hd/", ""},
        // A broken byte becomes U+FFFD, three bytes: the rest of the id stays.
        {"p/\xff" "abc", "\xEF\xBF\xBD" "abc"},
        {"p/a\xff" "bc", "a\xEF\xBF\xBD" "bc"},
        {"p/ab\xff" "c", "ab\xEF\xBF\xBD" "c"},
        {"p/abc\xff", "abc\xEF\xBF\xBD"},
        {"p/\xff\xfe", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(lobby_mod_plan_file_names(m, c.plan), c.names) << c.plan;
    EXPECT_EQ(lobby_mod_plan_file_names(m, nullptr), "");

    // Without the resource slots every feature stands for its own files.
    mods().table.resource_count = nullptr;
    // The repeated feature is named once here too, because the collector drops duplicates of ids
    // just as it does of labels.
    EXPECT_EQ(lobby_mod_plan_file_names(m, "hd/textures;hd/audio;hd/textures"), "textures, audio");
    // The collector gathers names over several calls. The piece without a slash adds nothing, so
    // only "textures" is left.
    LobbyFileNameCollector collector;
    add_feature_resource_names(collector, "hd/textures");
    add_feature_resource_names(collector, "no slash");
    EXPECT_EQ(collector.names, std::vector<std::string>{"textures"});
}

// ---- "Mod files needed" ----------------------------------------------------------------------

TEST_F(LobbyModPlan, ThePopupRisesAgainOnlyWhenItsListGrows) {
    EXPECT_FALSE(note_mod_files_needed(""));
    // The list is passed as text, one "package/feature/file;" entry per missing file. The return
    // value says whether the popup should be up for it.
    EXPECT_TRUE(note_mod_files_needed("hd/t/a;"));
    dismiss_mod_files_needed();
    EXPECT_FALSE(note_mod_files_needed("hd/t/a;"));
    EXPECT_TRUE(note_mod_files_needed("hd/t/a;hd/t/b;")) << "one more file";
    dismiss_mod_files_needed();
    // The shorter list replaces the remembered one even though the popup stays down. The next call
    // is therefore measured against one file, and another single file does not count as growth.
    EXPECT_FALSE(note_mod_files_needed("hd/t/b;")) << "shrank";
    EXPECT_FALSE(note_mod_files_needed("hd/t/c;")) << "changed without growing";
    // An empty list also forgets the dismissal, which is why the same "c" entry that was held back
    // above raises the popup on the next call.
    EXPECT_FALSE(note_mod_files_needed("")) << "nothing needed";
    EXPECT_TRUE(note_mod_files_needed("hd/t/c;")) << "needed again after nothing was";
    dismiss_mod_files_needed();
    init_launcher_page_globals();
    EXPECT_TRUE(note_mod_files_needed("hd/t/c;")) << "a new window starts afresh";
}

class ModFilesNeededPopup : public LobbyModPlan {
protected:
    // Sets up two missing files of one mod: the first has no path, the second has a path that was
    // refused with a status text. The shader feature exists on this machine but is not in the
    // lobby's list until a test adds it.
    void SetUp() override {
        LobbyModPlan::SetUp();
        auto& textures = mods().add_feature("hd", "textures", "Textures");
        textures.add_resource("rom_a", "Other ROM", true);
        set_text(textures.resources[0].description, "The game the textures come from.");
        textures.add_resource("rom_b", "Second ROM", true, "/roms/wrong.nds");
        set_text(textures.resources[1].status, "This is not the right dump.");
        mods().add_feature("fx", "shaders", "Shaders").add_resource("pack", "Shader pack", true);
        lobby_mods = {lobby_mod("hd", "HD Pack", "textures")};
        // Selects the built-in file browser, which is drawn inside the page, so a click on a file
        // button can be followed through builtin_browser_state().
        env.set("LUMORA_BUILTIN_FILE_PICKER", "1");
        page.capture_text(true);
        page.draw_in_window([this] {
            // host_view is read anew in every frame, so a test can change it between steps and see
            // the other wording.
            draw_mod_files_needed_popup(m, page.theme, fake().table(), host_view);
            draw_builtin_browser_popup(page.theme);
        });
    }
    // The popup counts as shown when its "Later" button can be found on the page.
    bool shown() const { return page.find("Later") != nullptr; }

    bool host_view = false;
    testing_support::ScopedEnv env;
};

TEST_F(ModFilesNeededPopup, ListsTheFilesWithTheirStateAndButton) {
    page.step(2);
    ASSERT_TRUE(shown());
    for (const char* text : {"The host enabled mods that use files from your own copy of other games.", "Other ROM",
                             "(HD Pack)", "The game the textures come from.", "Not selected",
                             "This is not the right dump."})
        EXPECT_TRUE(page.drew_text(text)) << text;
    // The file without a path offers "Select file", and the refused one, which has a path already,
    // offers "Change file".
    EXPECT_EQ(page.find_all("Select file").size(), 1u);
    EXPECT_EQ(page.find_all("Change file").size(), 1u);

    host_view = true;
    page.step(1);
    EXPECT_TRUE(page.drew_text("Mods enabled for this lobby use files from your own copy of other games."));
}

TEST_F(ModFilesNeededPopup, APickedFileLeavesTheRestAskedForAfterTheBrowser) {
    page.step(2);
    ASSERT_TRUE(page.click("Select file"));
    ASSERT_TRUE(builtin_browser_state().open);
    EXPECT_STREQ(builtin_browser_state().title, "Other ROM");
    page.step(2);
    // The two files are still missing at this point; the open browser alone keeps the popup away.
    EXPECT_FALSE(shown()) << "held back while the file browser is open";
    finish_builtin_browser("/roms/other.nds");
    // The pick goes to the mod host once, under the ids of the file whose button was clicked, not
    // those of the second entry.
    EXPECT_EQ(mods().calls, std::vector<std::string>{"set_resource hd/textures rom_a=/roms/other.nds"});
    page.step(2);
    // Hiding behind the browser is not a dismissal. The list went from two files to one, which
    // would not raise a dismissed popup, but this one simply comes back.
    ASSERT_TRUE(shown()) << "the list shrank but was never dismissed";
    EXPECT_FALSE(page.drew_text("Not selected"));
    EXPECT_TRUE(page.find("Change file"));
}

TEST_F(ModFilesNeededPopup, LaterHoldsUntilAnotherFileIsNeeded) {
    page.step(2);
    ASSERT_TRUE(page.click("Later"));
    page.step(3);
    EXPECT_FALSE(shown());

    // The list goes from the two dismissed files to three, and that growth overrides the earlier
    // "Later".
    lobby_mods.push_back(lobby_mod("fx", "FX", "shaders"));   // one more file
    page.step(2);
    ASSERT_TRUE(shown());
    EXPECT_TRUE(page.drew_text("Shader pack"));

    // The close button dismisses it too; a mod taken away does not raise it.
    ASSERT_TRUE(page.click_id(page.id_in_window("Mod files needed", "#CLOSE")));
    page.step(2);
    EXPECT_FALSE(shown());
    // Taking the mod away brings the list back to two files, and this shorter list becomes the new
    // measure.
    lobby_mods.pop_back();
    page.step(3);
    EXPECT_FALSE(shown());

    // Nothing needed any more: an open popup goes.
    lobby_mods.push_back(lobby_mod("fx", "FX", "shaders"));
    // Adding the same mod again is growth once more, from two files to three, so the popup returns
    // although its third file was dismissed before.
    page.step(2);
    ASSERT_TRUE(shown());
    // With no mods in the lobby nothing is missing, and the popup closes by itself, without
    // "Later" or the close button.
    lobby_mods.clear();
    page.step(2);
    EXPECT_FALSE(shown());
}

}  // namespace
