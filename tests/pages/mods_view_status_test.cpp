// The Mods view says why PLAY stopped there: the status line above the tab content.
#include "lumora/model/launcher_model.h"
#include "pages_test_support.h"
#include "support/page_harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::PageHarness;

TEST(ModsViewStatus, AFailedCommitIsShownAboveTheTabs) {
    PageHarness page;
    auto m = pages_test::make_ds_model(&page.mod_host.table);
    const std::string why = "Could not write launcher mod settings: /home/mira/.config/ZelvaneMerido/mods.ini is read-only";
    page.mod_host.commit_result = 0;
    page.mod_host.last_error = why;
    page.capture_text(true);
    page.draw_launcher(m.get());
    page.step(2);
    EXPECT_FALSE(page.drew_text(why));
    ASSERT_TRUE(page.click("##play"));
    page.step(2);
    EXPECT_EQ(m->view, kViewMods);
    EXPECT_EQ(m->action, kActionNone);
    ASSERT_TRUE(page.drew_text(why));
    EXPECT_LT(page.text().find(why), page.text().find("INSTALLED PACKAGES"));

    // Nothing to say, nothing drawn.
    m->status_line[0] = '\0';
    page.step(1);
    EXPECT_FALSE(page.drew_text("Could not write"));
}

}  // namespace
