// The dashboard's pak section: its grid of pak panels by width and ports, ports leaving it
// as their pak is switched off, when the registry row is available, the panel titles, an
// N64 dashboard that draws the section with the Transfer Pak's body, and that body's
// Remove.
#include "lumora/input/pak_panel.h"
#include "lumora/input/transfer_pak.h"
#include "lumora/model/console_profiles.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/model_players.h"
#include "lumora/pages/page_layouts.h"
#include "lumora/pages/page_views.h"
#include "lumora/pages/section_registry.h"
#include "controller_test_support.h"
#include "pages/pages_test_support.h"
#include "support/page_harness.h"

#include "imgui_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using controller_test::model_on;
using testing_support::PageHarness;

// The child window that holds a port's pak panel ("pak<port>"), drawn in the last frame.
ImGuiWindow* pak_window(int port) {
    const std::string part = "/pak" + std::to_string(port) + "_";
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
        const std::string name = w->Name;
        const size_t at = name.rfind('/');
        if (at != std::string::npos && name.compare(at, part.size(), part) == 0 && name.size() == at + part.size() + 8 &&
            w->LastFrameActive == ImGui::GetFrameCount())
            return w;
    }
    return nullptr;
}

// An N64 model with four ports, the pak section of its own and a Transfer Pak in the
// ports listed (the others switched off).
std::unique_ptr<LauncherModel> n64_with_paks(const std::vector<int>& ports) {
    auto m = model_on("n64", 4);
    m->pak_slot_count = 4;
    m->separate_pak_section = true;
    for (int port = 0; port < 4; ++port) m->settings.pak_enabled[port] = -1;
    for (int port : ports) m->settings.pak_enabled[port] = 1;
    return m;
}

class PakSection : public controller_test::ControllerTest {
protected:
    // The section in an unpadded area of the given width.
    void show(LauncherModel* m, float width, const std::function<void()>& before = {}) {
        page.draw_in_window([this, m, width, before] {
            if (before) before();
            ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
            ImGui::BeginChild("area", ImVec2(width, 800.0f));
            ImGui::PopStyleVar();
            draw_tpak_section(m, page.theme);
            ImGui::EndChild();
        });
        page.step(2);
    }

    PageHarness page;
};

TEST_F(PakSection, ColumnsPanelWidthAndRowsFollowTheWidthAndThePortsShown) {
    const float gap = page.theme.spacing_m;
    ASSERT_FLOAT_EQ(gap, 16.0f);
    struct Case {
        float width;
        std::vector<int> ports;
        int columns;
        float panel_width;
        int rows;
    } cases[] = {
        {700.0f, {0, 1, 2, 3}, 2, 342.0f, 2},
        {616.0f, {0, 1}, 2, 300.0f, 1},
        {1200.0f, {2}, 1, 1200.0f, 1},   // never more columns than ports shown
        {1300.0f, {0, 1, 2, 3}, 4, 313.0f, 1},
        {615.0f, {1, 3}, 1, 615.0f, 2},   // one pixel short of two columns
        {250.0f, {0, 3}, 1, 250.0f, 2},   // narrower than a column still shows one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " px, " + std::to_string(c.ports.size()) + " ports");
        auto m = n64_with_paks(c.ports);
        const PakSectionLayout layout = pak_section_layout(m.get(), c.width, gap);
        ASSERT_EQ(layout.count, int(c.ports.size()));
        EXPECT_EQ(std::vector<int>(layout.ports, layout.ports + layout.count), c.ports);
        EXPECT_EQ(layout.columns, c.columns);
        EXPECT_EQ(layout.rows, c.rows);
        EXPECT_FLOAT_EQ(layout.panel_width, c.panel_width);

        show(m.get(), c.width);
        std::set<float> xs, ys;
        for (int port = 0; port < 4; ++port) {
            ImGuiWindow* w = pak_window(port);
            const bool shown = std::find(c.ports.begin(), c.ports.end(), port) != c.ports.end();
            ASSERT_EQ(w != nullptr, shown) << "port " << port;
            if (!w) continue;
            EXPECT_FLOAT_EQ(w->Size.x, c.panel_width);
            xs.insert(w->Pos.x);
            ys.insert(w->Pos.y);
        }
        EXPECT_EQ(int(xs.size()), c.columns);
        EXPECT_EQ(int(ys.size()), c.rows);
        if (xs.size() > 1) {
            EXPECT_FLOAT_EQ(*std::next(xs.begin()) - *xs.begin(), c.panel_width + gap);
        }
    }
}

TEST_F(PakSection, APortSwitchedToNoneLeavesTheSectionAndTheRowGoesWithTheLast) {
    auto m = n64_with_paks({1, 3});
    LauncherModel* model = m.get();
    EXPECT_TRUE(tpak_section_available(model));
    // Port 2's pak kind combo beside the section, as the controller screen shows it.
    show(model, 700.0f, [model] { pak_kind_combo(model, 1, 200.0f); });
    ASSERT_NE(pak_window(1), nullptr);
    ImGuiWindow* window = ImGui::FindWindowByName("page");
    ASSERT_NE(window, nullptr);
    const ImGuiID combo = ImHashStr("##pakkind", 0, ImHashStr("pak", 0, window->ID));
    ASSERT_TRUE(page.click_id(combo));
    page.step();   // the list takes its place
    ASSERT_TRUE(page.click("None"));
    EXPECT_FALSE(model_pak_enabled(model, 1));
    page.step();
    EXPECT_EQ(pak_window(1), nullptr);
    ASSERT_NE(pak_window(3), nullptr);
    EXPECT_FLOAT_EQ(pak_window(3)->Size.x, 700.0f);   // alone, it takes the whole width
    EXPECT_TRUE(tpak_section_available(model));

    model_toggle_pak(model, 3);
    EXPECT_FALSE(tpak_section_available(model));
    page.step();
    EXPECT_EQ(pak_window(3), nullptr);

    // Without a section of its own the row is never offered, whatever the paks.
    auto shared = n64_with_paks({0, 1, 2, 3});
    shared->separate_pak_section = false;
    EXPECT_FALSE(tpak_section_available(shared.get()));
}

TEST_F(PakSection, PanelTitlesUpperCaseOnlyLettersAToZ) {
    auto m = n64_with_paks({0, 1});
    page.capture_text(true);
    show(m.get(), 700.0f);
    EXPECT_TRUE(page.drew_text("PLAYER 1 - TRANSFER PAK"));
    EXPECT_TRUE(page.drew_text("PLAYER 2 - TRANSFER PAK"));
    char title[64];
    pak_panel_title(1, "Pak \xC3\xA9t\xC3\xA9 x", title, sizeof title);   // "Pak été x"
    EXPECT_STREQ(title, "PLAYER 2 - PAK \xC3\xA9T\xC3\xA9 X");
    pak_panel_title(0, std::string(80, 'a').c_str(), title, sizeof title);
    EXPECT_EQ(std::string(title), "PLAYER 1 - " + std::string(52, 'A'));   // at most 63
}

// The N64 dashboard with its own pak section and Transfer Paks on two ports: each pak
// panel holds the Transfer Pak's body (in the sanitizer build with Dear ImGui's asserts
// live).
TEST_F(PakSection, AnN64DashboardDrawsTheSectionWithTheTransferPakBody) {
    auto m = pages_test::make_ds_model();
    m->profile = console_profile_by_code("n64");
    m->console_name = "NINTENDO 64";
    m->players = 2;
    m->pak_slot_count = 4;
    m->separate_pak_section = true;
    m->settings.pak_enabled[0] = m->settings.pak_enabled[1] = 1;
    for (int p = 0; p < 2; ++p) m->settings.player_input_source[p] = 1;
    ASSERT_NE(find_dashboard_sections(m.get()).tpak, nullptr);
    page.capture_text(true);
    page.draw_in_window([&] { draw_dashboard_view(m.get(), page.theme, 1100); });
    page.step(3);
    ASSERT_NE(pak_window(0), nullptr);
    ASSERT_NE(pak_window(1), nullptr);
    EXPECT_EQ(pak_window(2), nullptr);
    EXPECT_TRUE(pages_test::in_order(page.text(), {"PLAYER 1 - TRANSFER PAK", "Empty", "No cartridge",
                                                   "PLAYER 2 - TRANSFER PAK", "Empty", "No cartridge"}));
    EXPECT_EQ(page.find_all("Insert cartridge...###cart").size(), 2u);
}

}  // namespace

// Remove on a port whose pak was on only because a cartridge was set: the pak stays
// plugged in, empty.
TEST(TransferPak, RemoveLeavesThePakOnAndEmpty) {
    auto m = pages_test::make_ds_model();
    m->profile = console_profile_by_code("n64");
    m->pak_slot_count = 4;
    m->pak_info = [](const char*, const char*, void* answer, int) {
        PakInfoAnswer* info = static_cast<PakInfoAnswer*>(answer);
        copy_text_bounded(info->title, sizeof info->title, "POCKET MONSTERS");
        copy_text_bounded(info->save_description, sizeof info->save_description, "Hall of Fame");
        copy_text_bounded(info->save_id, sizeof info->save_id, "A1");
        info->colour = 2;
        return 1;
    };
    model_set_pak_file(m.get(), 0, "/carts/red.gb");
    m->settings.pak_enabled[0] = 0;   // on because of the cartridge
    ASSERT_TRUE(model_pak_enabled(m.get(), 0));
    ASSERT_EQ(pak_info_of(m.get(), 0)->colour, 2);

    PageHarness page;
    page.capture_text(true);
    page.draw_in_window([&] { pak_body_transfer(m.get(), page.theme, 0); });
    page.step(2);
    EXPECT_TRUE(page.drew_text("POCKET MONSTERS"));
    EXPECT_TRUE(page.drew_text("Hall of Fame  \xC2\xB7  ID A1"));
    EXPECT_TRUE(page.drew_text("Default (runtime chooses)"));
    ASSERT_TRUE(page.find("Change cartridge...###cart"));
    ASSERT_TRUE(page.click("Remove###remove"));
    EXPECT_STREQ(m->settings.pak_file[0], "");
    EXPECT_TRUE(model_pak_enabled(m.get(), 0));
    page.step();
    EXPECT_TRUE(page.drew_text("Empty"));
    EXPECT_TRUE(page.drew_text("No cartridge"));
    EXPECT_TRUE(page.find("Insert cartridge...###cart"));
    EXPECT_FALSE(page.find("Remove###remove") || page.find("Use default###save_default"));
}
