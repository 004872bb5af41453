// The DS Settings view as the DS shell builds it, drawn headless at the launcher program's
// 1,100 x 880: exactly the display, audio and input sections with their rows, the click
// points of the program's end-to-end script, and the script's choices reaching mods.ini.
#include "lumora/window/launcher_images.h"
#include "lumora/window/textures.h"
#include "model/model_test_support.h"
#include "pages_test_support.h"
#include "support/headless_textures.h"
#include "support/page_harness.h"
#include "support/settings_geometry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using pages_test::in_order;
using testing_support::headless_asset_texture;
using testing_support::PageHarness;
using namespace settings_geometry;

// The ids of the child regions drawn straight into the body ("set_l", "set_r_input", ...).
std::set<std::string> body_columns(const PageHarness& page) {
    std::set<std::string> ids;
    for (const RecordedItem& item : page.items()) {
        const size_t body = item.label.find("/body_");
        if (body == std::string::npos) continue;
        const size_t start = item.label.find('/', body + 1);
        if (start == std::string::npos || item.label.find('/', start + 1) != std::string::npos) continue;
        const size_t hash = item.label.rfind('_');
        ids.insert(item.label.substr(start + 1, hash - start - 1));
    }
    return ids;
}

void expect_centre(const RecordedItem* item, Point at, const char* what) {
    ASSERT_TRUE(item) << what;
    EXPECT_NEAR(item->rect.GetCenter().x, float(at.x), 0.5f) << what;
    EXPECT_NEAR(item->rect.GetCenter().y, float(at.y), 0.5f) << what;
}

class DsSettings : public model_test::WorkingFolderTest {};

}  // namespace

TEST_F(DsSettings, DisplayAndAudioWithTheirRowsAndTheScriptsChoicesInModsIni) {
    std::filesystem::create_directories(root_.path() / "data");
    pages_test::DsShellModel ds(root_.path(), "");
    LauncherModel* m = ds.model.get();
    ASSERT_EQ(m->settings.volume, 100);
    PageHarness page{ImVec2(float(kWindowWidth), float(kWindowHeight))};
    launcher_images.brand = headless_asset_texture("brand_nds.tga", 9001);
    page.capture_text(true);
    page.draw_launcher(m);
    page.step(3);

    expect_centre(page.find("Settings"), kSettingsButton, "Settings");
    page.click_at(ImVec2(float(kSettingsButton.x), float(kSettingsButton.y)));
    page.step(2);
    ASSERT_EQ(m->view, kViewSettings);
    // No INPUT block: its one switch, "Virtual Stylus", has no place in mods.ini.
    EXPECT_EQ(body_columns(page), (std::set<std::string>{"set_l", "set_r"}));
    EXPECT_TRUE(in_order(page.text(), {"Window scale", "Renderer", "Automatic quality", "Supersampling", "Fullscreen",
                                       "Screen layout", "Linear filtering", "Antialiasing"}));
    EXPECT_TRUE(in_order(page.text(), {"Volume", "100%"}));
    EXPECT_FALSE(page.drew_text("INPUT"));
    EXPECT_FALSE(page.drew_text("Virtual Stylus"));
    EXPECT_FALSE(page.drew_text("Sample rate"));

    // The script's clicks: the Renderer combo, its "Software" entry, Volume "-" twice.
    const RecordedItem* renderer = page.find_unlabelled("##renderer");
    expect_centre(renderer, kRendererCombo, "Renderer");
    expect_centre(page.find("-"), kVolumeDown, "Volume -");
    expect_centre(page.find("1x###cycle"), kSupersamplingButton, "Supersampling");
    page.click_at(ImVec2(float(kRendererCombo.x), float(kRendererCombo.y)));
    page.step();
    expect_centre(page.find("Software"), kSoftwareEntry, "Software");
    page.click_at(ImVec2(float(kSoftwareEntry.x), float(kSoftwareEntry.y)));
    for (int i = 0; i < 2; ++i) page.click_at(ImVec2(float(kVolumeDown.x), float(kVolumeDown.y)));
    page.step();
    EXPECT_EQ(m->settings.renderer_index, 2);
    EXPECT_EQ(m->settings.volume, 90);
    EXPECT_TRUE(page.drew_text("Software"));
    EXPECT_TRUE(page.drew_text("90%"));

    ASSERT_TRUE(ds.save_after_window("")) << ds.settings.error_text;
    const std::string saved = testing_support::read_file(ds.settings.settings_path);
    EXPECT_NE(saved.find("\nrenderer_type=soft\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nvolume=90\n"), std::string::npos) << saved;
}
