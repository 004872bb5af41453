// Where the DS dashboard of a new user (no ROM, the built-in browser forced) puts the
// controls that the launcher program's end-to-end script clicks, in its 1,100 x 880
// window: the same fonts, pictures and model as the program, drawn headless.
#include "lumora/window/launcher_images.h"
#include "lumora/window/textures.h"
#include "model/model_test_support.h"
#include "pages_test_support.h"
#include "support/dashboard_geometry.h"
#include "support/geometry_checks.h"
#include "support/headless_textures.h"
#include "support/page_harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::PageHarness;
using testing_support::ScopedEnv;

class DashboardGeometry : public model_test::WorkingFolderTest {};

}  // namespace

TEST_F(DashboardGeometry, TheControlsTheLauncherScriptClicks) {
    using namespace dashboard_geometry;
    ScopedEnv env;
    env.set("LUMORA_BUILTIN_FILE_PICKER", "1");
    std::filesystem::create_directories(root_.path() / "data");
    pages_test::DsShellModel ds(root_.path(), find_default_rom(root_.path() / "data", "").string());
    LauncherModel* m = ds.model.get();

    PageHarness page{ImVec2(float(kWindowWidth), float(kWindowHeight))};
    launcher_images.brand = testing_support::headless_asset_texture("brand_nds.tga", 9001);
    launcher_images.boxart = testing_support::headless_asset_texture("boxart.tga", 9002);
    ASSERT_GT(launcher_images.brand.width, 0);
    ASSERT_GT(launcher_images.boxart.width, 0);
    page.draw_launcher(m);
    page.step(3);
    auto expect_centre = [&](const char* label, Point at) {
        testing_support::expect_centre(page.find(label), at, label);
    };
    expect_centre("Browse For ROM###game_file", kGameFileButton);
    expect_centre("##identity_name", kIdentityField);
    expect_centre("##play", kPlay);
    // The verdict line follows the picture: an item spacing, 10 px, an item spacing.
    const std::vector<ImRect> pictures = page.image_rects(ImTextureID(9002));
    ASSERT_EQ(pictures.size(), 1u);
    const float verdict_top = pictures[0].Max.y + 2.0f * ImGui::GetStyle().ItemSpacing.y + 10.0f;
    EXPECT_FLOAT_EQ(verdict_top, float(kVerdictLine.top));
    EXPECT_FLOAT_EQ(verdict_top + ImGui::GetTextLineHeight(), float(kVerdictLine.bottom));
    const RecordedItem* file = page.find("Browse For ROM###game_file");
    ASSERT_TRUE(file);
    EXPECT_FLOAT_EQ(file->rect.Min.x, float(kVerdictLine.left));
    EXPECT_FLOAT_EQ(file->rect.Max.x, float(kVerdictLine.right));

    ASSERT_TRUE(page.click("Browse For ROM###game_file"));
    page.step(3);
    expect_centre("Use selected file", kBrowserAccept);
}
