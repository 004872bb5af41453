// Where the DS Mods view puts the controls that the launcher program's end-to-end script
// clicks, in its 1,100 x 880 window: the same fonts, pictures and model as the program,
// drawn headless. The clicks are then made here too, and the shell's settings change as
// the script expects.
#include "lumora/window/launcher_images.h"
#include "lumora/window/textures.h"
#include "model/model_test_support.h"
#include "pages_test_support.h"
#include "support/headless_textures.h"
#include "support/mods_geometry.h"
#include "support/page_harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::PageHarness;

class ModsGeometry : public model_test::WorkingFolderTest {};

}  // namespace

TEST_F(ModsGeometry, TheControlsTheLauncherScriptClicks) {
    using namespace mods_geometry;
    std::filesystem::create_directories(root_.path() / "data");
    pages_test::DsShellModel ds(root_.path(), "");
    LauncherModel* m = ds.model.get();
    ASSERT_FALSE(ds.settings.frame_interpolation);
    ASSERT_EQ(ds.settings.widescreen_mode, "adaptive");

    PageHarness page{ImVec2(float(kWindowWidth), float(kWindowHeight))};
    launcher_images.brand = testing_support::headless_asset_texture("brand_nds.tga", 9001);
    launcher_images.boxart = testing_support::headless_asset_texture("boxart.tga", 9002);
    ASSERT_GT(launcher_images.brand.width, 0);
    ASSERT_GT(launcher_images.boxart.width, 0);
    page.draw_launcher(m);
    page.step(3);
    auto expect_at = [&](const RecordedItem* item, Point at, const char* what) {
        ASSERT_TRUE(item) << what;
        EXPECT_NEAR(item->rect.GetCenter().x, float(at.x), 0.5f) << what;
        EXPECT_NEAR(item->rect.GetCenter().y, float(at.y), 0.5f) << what;
    };
    expect_at(page.find("Mods"), kModsButton, "Mods");
    page.click_at(ImVec2(float(kModsButton.x), float(kModsButton.y)));
    page.step(3);
    ASSERT_EQ(m->view, kViewMods);

    // The second checkbox of the list is Frame Interpolation's: its row follows it.
    const std::vector<RecordedItem> boxes = page.find_all("##enabled");
    ASSERT_EQ(boxes.size(), 5u);
    expect_at(&boxes[1], kFrameInterpolationBox, "Frame Interpolation");
    EXPECT_EQ(boxes[1].rect.Min.x, float(kFrameInterpolationTick.left));
    EXPECT_EQ(boxes[1].rect.Min.y, float(kFrameInterpolationTick.top));
    EXPECT_EQ(boxes[1].rect.Max.x, float(kFrameInterpolationTick.right));
    EXPECT_EQ(boxes[1].rect.Max.y, float(kFrameInterpolationTick.bottom));
    const RecordedItem* row = page.find("Frame Interpolation (experimental)\nZVN Frame Interpolation  0.1.0###row");
    ASSERT_TRUE(row);
    EXPECT_NEAR(row->rect.GetCenter().y, boxes[1].rect.GetCenter().y + 12.0f, 1.0f);
    page.click_at(ImVec2(float(kFrameInterpolationBox.x), float(kFrameInterpolationBox.y)));
    page.step(2);
    EXPECT_TRUE(ds.settings.frame_interpolation);

    page.click_at(ImVec2(float(kWidescreenModeCombo.x), float(kWidescreenModeCombo.y)));
    page.step(2);
    expect_at(page.find("16:9###choice_item"), kSixteenNineEntry, "16:9");
    page.click_at(ImVec2(float(kSixteenNineEntry.x), float(kSixteenNineEntry.y)));
    page.step(2);
    EXPECT_EQ(ds.settings.widescreen_mode, "fixed-16-9");
    EXPECT_FALSE(page.find("16:9###choice_item"));   // the combo closed again
    expect_at(page.find("##play"), kPlay, "PLAY");
}
