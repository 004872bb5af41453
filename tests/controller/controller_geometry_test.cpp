// Where the DS launcher of a new user with the fixture ROM puts what the controller
// end-to-end script clicks, in the program's 1,100 x 880 window: the same fonts, pictures
// and model as the program, drawn headless, and clicked through in the script's order.
#include "lumora/window/launcher_images.h"
#include "lumora/window/textures.h"
#include "controller_test_support.h"
#include "pages/pages_test_support.h"
#include "support/controller_geometry.h"
#include "support/headless_textures.h"
#include "support/page_harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::headless_asset_texture;
using testing_support::PageHarness;

class ControllerGeometry : public controller_test::ControllerTest {};

}  // namespace

TEST_F(ControllerGeometry, TheControlsTheControllerScriptClicks) {
    using namespace controller_geometry;
    pages_test::DsShellModel ds(root_.path(), model_test::fixture_path("rom/Zelvane.nds"));
    LauncherModel* m = ds.model.get();
    load_key_bindings(m, nullptr, nullptr);

    PageHarness page{ImVec2(float(kWindowWidth), float(kWindowHeight))};
    launcher_images.brand = headless_asset_texture("brand_nds.tga", 9001);
    launcher_images.boxart = headless_asset_texture("boxart.tga", 9002);
    launcher_images.pad = headless_asset_texture("pad_nds.tga", 9003);
    page.draw_launcher(m);
    page.step(3);
    auto centre_of = [&](const RecordedItem* item, const char* what, Point at) {
        ASSERT_TRUE(item) << what;
        EXPECT_NEAR(item->rect.GetCenter().x, float(at.x), 0.5f) << what;
        EXPECT_NEAR(item->rect.GetCenter().y, float(at.y), 0.5f) << what;
    };
    centre_of(page.find("Configure"), "Configure", kConfigure);

    page.click_at(ImVec2(float(kConfigure.x), float(kConfigure.y)));
    page.step(3);
    ASSERT_EQ(m->view, kViewController);
    centre_of(page.find("##csrc"), "##csrc", kSourceCombo);
    page.click_at(ImVec2(float(kSourceCombo.x), float(kSourceCombo.y)));
    page.step(2);
    centre_of(page.find("Keyboard"), "Keyboard", kKeyboardItem);
    page.click_at(ImVec2(float(kKeyboardItem.x), float(kKeyboardItem.y)));
    page.step(3);
    ASSERT_EQ(m->settings.player_input_source[0], 1);
    // The Virtual Stylus shortcut: Tab, and no pad button until one is bound.
    centre_of(page.find("Tab"), "Tab", kStylusKeyCell);
    centre_of(page.find("(unbound)"), "(unbound)", kStylusPadCell);
    // A's key, "Z" until it is rebound.
    centre_of(page.find("Z"), "Z", kACell);
    page.click_at(ImVec2(float(kACell.x), float(kACell.y)));
    EXPECT_TRUE(m->capture_active);
    EXPECT_EQ(m->capture_button, 4);
    EXPECT_FALSE(m->capture_pad);
}
