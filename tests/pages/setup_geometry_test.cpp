// Where the setup launcher's first-run wizard (no game, the built-in browser forced) puts
// the controls its end-to-end script clicks, in the program's 1,100 x 880 window: the same
// fonts, host configuration and model as the program, drawn headless.
#include "lumora/window/builtin_browser.h"
#include "model/model_test_support.h"
#include "pages_test_support.h"
#include "support/geometry_checks.h"
#include "support/page_harness.h"
#include "support/setup_geometry.h"

#include <gtest/gtest.h>

namespace {

using testing_support::PageHarness;
using testing_support::ScopedEnv;

class SetupGeometry : public model_test::WorkingFolderTest {};

}  // namespace

TEST_F(SetupGeometry, TheControlsTheSetupScriptClicks) {
    using namespace setup_geometry;
    ScopedEnv env;
    env.set("LUMORA_BUILTIN_FILE_PICKER", "1");
    testing_support::FakeSetupHost setup;
    pages_test::DsShellModel ds(root_.path(), "", [&](MeridoLauncherCHostConfig& host) {
        configure_setup_host(setup, host, nullptr);
    });
    LauncherModel* m = ds.model.get();
    ASSERT_TRUE(m->setup_wizard_open);

    PageHarness page{ImVec2(float(kWindowWidth), float(kWindowHeight))};
    page.draw_launcher(m);
    page.step(3);
    auto expect_centre = [&](const char* label, Point at) {
        testing_support::expect_centre(page.find(label), at, label);
    };
    const std::string button = std::string(kDiscStepButton) + "###setup_disc_step";
    expect_centre(button.c_str(), kDiscStepButtonCentre);

    ASSERT_TRUE(page.click(button));
    ASSERT_TRUE(builtin_browser_state().open && builtin_browser_state().embed);
    page.step(3);
    expect_centre("Use selected file", kBrowserAccept);
    // The browser's name field has the keyboard focus, so the script's text goes there.
    page.type("/games/Zelvane.nds");
    EXPECT_STREQ(builtin_browser_state().selected, "/games/Zelvane.nds");
    finish_builtin_browser(nullptr);
}
