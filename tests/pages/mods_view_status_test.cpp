// The Mods view's frame: what it offers follows the mod host's slots (a tab only for what
// the host fills, "Install" only for a host that installs), and why PLAY stopped there is
// said once.
#include "lumora/model/launcher_model.h"
#include "lumora/pages/launcher_window.h"
#include "model/model_test_support.h"
#include "pages_test_support.h"
#include "support/page_harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::FakeModHost;
using testing_support::PageHarness;

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

TEST(ModsViewOffer, TabsAndInstallFollowTheHostsSlots) {
    struct Case {
        const char* host;
        bool features, packages, install;
        bool switch_shown;
        const char* content;   // what the tab shown draws (the Installed packages tab is asked for)
    } cases[] = {
        {"features only (the DS table)", true, false, false, false, "Disable all"},
        {"features and an install slot", true, false, true, false, "Disable all"},
        {"packages only", false, true, false, false, "Package\n1.0  [enabled]###row"},
        {"packages and an install slot", false, true, true, false, "Package\n1.0  [enabled]###row"},
        {"features and packages", true, true, true, true, "Package\n1.0###row"},
        {"neither", false, false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        PageHarness page;
        FakeModHost& host = page.mod_host;
        if (c.features) {
            host.offer_features();
            host.add_feature("pkg", "f", "Feature");
        }
        if (c.packages) {
            host.offer_packages();
            host.add_package("pkg", "Package", "1.0");
        }
        if (c.install) host.offer_install();
        auto m = pages_test::make_ds_model(&host.table);
        m->view = kViewMods;
        m->mods_tab = 1;
        page.draw_launcher(m.get());
        page.step(2);
        EXPECT_EQ(page.find("Features") != nullptr, c.switch_shown);
        EXPECT_EQ(page.find("Installed packages") != nullptr, c.switch_shown);
        EXPECT_EQ(page.find("Install .brindlepak###install_package") != nullptr, c.install);
        if (c.content) {
            EXPECT_TRUE(page.find(c.content)) << c.content;
        }
        EXPECT_EQ(m->mods_tab, c.features && !c.packages ? 0 : 1);
        EXPECT_EQ(mods_view_tabs(&host.table).features, c.features);
        EXPECT_EQ(mods_view_tabs(&host.table).packages, c.packages);
    }
}

class ModsViewStatus : public model_test::WorkingFolderTest {};

// The DS table: PLAY fails to save mods.ini, the Mods view opens and says why, once.
TEST_F(ModsViewStatus, AFailedCommitIsSaidOnceWithItsReason) {
    pages_test::DsShellModel ds(root_.path(), "");
    LauncherModel* m = ds.model.get();
    // A ROM to play, as the game panel would have it.
    m->content_selected = true;
    copy_text_bounded(m->content_path, sizeof m->content_path, "/games/Zelvane.nds");
    copy_text_bounded(m->content_size_text, sizeof m->content_size_text, "16 KiB");
    m->content_verdict = kVerdictVerified;
    ds.settings.settings_path = root_.path() / "home/.config/ZelvaneMerido/mods.ini";
    std::filesystem::create_directories(ds.settings.settings_path);   // a folder where the file goes
    PageHarness page;
    page.capture_text(true);
    page.draw_launcher(m);
    page.step(2);
    ASSERT_TRUE(page.click("##play"));
    page.step(2);
    EXPECT_EQ(m->view, kViewMods);
    EXPECT_EQ(m->action, kActionNone);
    const std::string why = "The launcher settings cannot be saved: " + ds.settings.settings_path.string() +
                            " is a folder.";
    EXPECT_STREQ(m->status_line, why.c_str());
    EXPECT_EQ(occurrences(page.text(), why), 1u) << page.text();
    EXPECT_FALSE(page.drew_text("The mod operation failed."));
}

// A host whose tabs draw nothing still says why PLAY stopped, once.
TEST(ModsViewStatusWithoutTabs, TheFrameSaysItOnce) {
    PageHarness page;
    const std::string why = "Could not write the selected mods: disk full";
    page.mod_host.commit_result = 0;
    page.mod_host.last_error = why;
    auto m = pages_test::make_ds_model(&page.mod_host.table);
    page.capture_text(true);
    page.draw_launcher(m.get());
    page.step(2);
    EXPECT_FALSE(page.drew_text(why));
    ASSERT_TRUE(page.click("##play"));
    page.step(2);
    EXPECT_EQ(m->view, kViewMods);
    EXPECT_EQ(occurrences(page.text(), why), 1u) << page.text();

    // Nothing to say, nothing drawn.
    m->status_line[0] = '\0';
    page.step(1);
    EXPECT_FALSE(page.drew_text("Could not write"));
}

}  // namespace
