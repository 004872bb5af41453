// The Dashboard and Settings layouts, drawn headless in the page harness: where sections
// land at each width (recorded rectangles), which sections a console shows, and the
// identity section's name on its way to mods.ini.
#include "lumora/model/console_profiles.h"
#include "lumora/model/model_players.h"
#include "lumora/pages/page_layouts.h"
#include "lumora/pages/page_views.h"
#include "lumora/pages/section_registry.h"
#include "model/model_test_support.h"
#include "pages_test_support.h"
#include "support/page_harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::PageHarness;

constexpr const char* kGameFile = "Browse For ROM###game_file";
constexpr const char* kIdentityName = "##identity_name";

// A child window's name is its parent's, "/", its own id, "_" and eight hex digits.
bool inside_child(const std::string& window, const std::string& id) {
    size_t at = 0;
    while ((at = window.find("/" + id + "_", at)) != std::string::npos) {
        const size_t hash = at + id.size() + 2;
        const size_t end = window.find('/', hash);
        if ((end == std::string::npos ? window.size() : end) - hash == 8) return true;
        at = hash;
    }
    return false;
}

// The box around every item drawn inside the child with that id.
ImRect extent_of_window(const PageHarness& page, const std::string& id) {
    ImRect box(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const RecordedItem& item : page.items())
        if (inside_child(item.window, id)) box.Add(item.rect);
    return box;
}

// The size of the child window with that id in the last frame (zero when none).
ImVec2 child_size(const std::string& id) {
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
        const std::string name = window->Name;
        const size_t slash = name.rfind('/');
        if (window->WasActive && slash != std::string::npos && name.size() == slash + id.size() + 10 &&
            name.compare(slash + 1, id.size() + 1, id + "_") == 0)
            return window->Size;
    }
    return ImVec2(0.0f, 0.0f);
}

bool window_drawn(const PageHarness& page, const std::string& id) {
    for (const RecordedItem& item : page.items())
        if (inside_child(item.window, id)) return true;
    return false;
}

std::unique_ptr<LauncherModel> ds_model() {
    auto m = pages_test::make_ds_model();
    m->identity_page = true;
    m->region = "USA";
    copy_text_bounded(m->content_display_name, sizeof m->content_display_name, "Zelvane.nds");
    return m;
}

}  // namespace

TEST(DashboardLayout, TheDsDashboardShowsGameControllerAndIdentity) {
    auto m = ds_model();
    const DashboardSections s = find_dashboard_sections(m.get());
    ASSERT_TRUE(s.game && s.controller && s.identity);
    EXPECT_STREQ(s.game->id, "game");
    EXPECT_STREQ(s.controller->id, "controller");
    EXPECT_STREQ(s.identity->id, "identity");
    EXPECT_FALSE(s.save || s.tpak);

    PageHarness page;
    page.draw_launcher(m.get());
    page.step(3);
    const RecordedItem* file = page.find(kGameFile);
    const RecordedItem* name = page.find(kIdentityName);
    ASSERT_TRUE(file && name);
    EXPECT_TRUE(inside_child(file->window, "game"));
    EXPECT_TRUE(inside_child(name->window, "identity"));
    EXPECT_TRUE(window_drawn(page, "player0"));   // the controller section
    EXPECT_FALSE(file->disabled);
}

// 820 px and wider: the game column on the left, 400 px wide and as high as the body;
// controller and identity on the right. Narrower: everything stacked in one column.
TEST(DashboardLayout, StacksAt819AndSplitsAt820) {
    for (int width : {819, 820}) {
        SCOPED_TRACE(width);
        auto m = ds_model();
        // Tall enough for the stacked sections to show whole.
        PageHarness page(ImVec2(float(width), 1400.0f));
        page.draw_launcher(m.get());
        page.step(3);
        const RecordedItem* file = page.find(kGameFile);
        const RecordedItem* name = page.find(kIdentityName);
        ASSERT_TRUE(file && name);
        const ImRect game = extent_of_window(page, "game");
        const ImRect player = extent_of_window(page, "player0");
        const float left = ImGui::GetStyle().WindowPadding.x;
        if (width == 820) {
            EXPECT_TRUE(dashboard_compact_game);
            EXPECT_TRUE(window_drawn(page, "dash_l") && window_drawn(page, "dash_r"));
            EXPECT_LE(game.Max.x, left + kDashboardGameColumnWidth);
            EXPECT_GE(name->rect.Min.x, left + kDashboardGameColumnWidth + 16.0f);
            EXPECT_GE(player.Min.x, left + kDashboardGameColumnWidth + 16.0f);
            EXPECT_LT(name->rect.Min.y, file->rect.Min.y);      // side by side
            EXPECT_LT(player.Max.y, name->rect.Min.y);          // controller above identity
        } else {
            EXPECT_FALSE(dashboard_compact_game);
            EXPECT_FALSE(window_drawn(page, "dash_l") || window_drawn(page, "dash_r"));
            EXPECT_GT(player.Min.y, file->rect.Max.y);           // game, then controller,
            EXPECT_GT(name->rect.Min.y, player.Max.y);           // then identity
            EXPECT_LT(name->rect.Min.x, left + kDashboardGameColumnWidth);
            EXPECT_GT(name->rect.GetWidth(), kDashboardGameColumnWidth);
        }
    }
}

// A memory-card console with four players: the controller list scrolls in its own region
// and the save section stays in view under it.
TEST(DashboardLayout, ManyPlayersKeepTheSaveSectionInView) {
    auto m = ds_model();
    m->profile = console_profile_by_code("psx");
    m->identity_page = false;
    m->players = 4;
    m->settings.multitap = 1;
    PageHarness page;
    page.draw_launcher(m.get());
    page.step(3);
    ASSERT_GT(model_active_player_count(m.get()), 2);
    EXPECT_TRUE(window_drawn(page, "dash_ctrl"));
    const ImRect controllers = extent_of_window(page, "dash_ctrl");
    const ImRect save = extent_of_window(page, "mcc0");   // the first memory card tile
    ASSERT_TRUE(window_drawn(page, "mcc0"));
    EXPECT_GT(save.Min.y, controllers.Max.y);
    EXPECT_LT(save.Max.y, 880.0f - 92.0f);
    EXPECT_FALSE(dashboard_compact_game);
    EXPECT_FALSE(dashboard_save_in_column);   // set only while the save section draws
}

TEST(SettingsLayout, HotkeysStackUnderSystemOnPsxAndGoLastOnGba) {
    for (const char* code : {"psx", "gba"}) {
        SCOPED_TRACE(code);
        auto m = ds_model();
        m->profile = console_profile_by_code(code);
        m->needs_bios = true;   // the system section
        m->solar_offered = true;
        PageHarness page;
        page.draw_in_window([&] { draw_settings_view(m.get(), page.theme); });
        page.step(3);
        EXPECT_TRUE(settings_two_columns);
        const ImRect audio = extent_of_window(page, "set_r");
        const ImRect system = extent_of_window(page, "set_r_system");
        ASSERT_TRUE(window_drawn(page, "set_r_system"));
        EXPECT_FLOAT_EQ(system.Min.x, audio.Min.x);   // the right column
        if (std::string(code) == "psx") {
            const ImRect hotkeys = extent_of_window(page, "set_r_hotkeys");
            ASSERT_TRUE(window_drawn(page, "set_r_hotkeys"));
            EXPECT_FLOAT_EQ(hotkeys.Min.x, system.Min.x);
            EXPECT_GT(hotkeys.Min.y, system.Max.y);
        } else {
            EXPECT_FALSE(window_drawn(page, "set_r_hotkeys"));
            ASSERT_TRUE(window_drawn(page, "set_r_solar"));
            const ImRect hotkeys = extent_of_window(page, "hotkeys");
            const ImRect video = extent_of_window(page, "set_l");
            EXPECT_GT(hotkeys.Min.y, extent_of_window(page, "set_r_solar").Max.y);
            EXPECT_LT(hotkeys.Min.x, audio.Min.x);          // full width, from the left
            EXPECT_FLOAT_EQ(hotkeys.Min.x, video.Min.x);
        }
    }
}

TEST(SettingsLayout, NarrowViewsStackBothColumnsGrown) {
    auto m = ds_model();
    m->saves_runtime_config = true;
    PageHarness page(ImVec2(700.0f, 880.0f));
    page.capture_text(true);
    page.draw_in_window([&] { draw_settings_view(m.get(), page.theme); });
    page.step(3);
    EXPECT_FALSE(settings_two_columns);
    EXPECT_TRUE(page.drew_text("Changes are saved when you press Play or close the launcher."));
    const ImRect video = extent_of_window(page, "set_l");
    const ImRect audio = extent_of_window(page, "set_r");
    EXPECT_FLOAT_EQ(video.Min.x, audio.Min.x);
    EXPECT_GT(audio.Min.y, video.Max.y);
    // Grown to their content (the bordered section inside them), not the fixed 240 px of a
    // two-column view.
    EXPECT_NEAR(child_size("set_l").y, video.GetHeight(), 1.0f);
    EXPECT_NEAR(child_size("set_r").y, audio.GetHeight(), 1.0f);
    EXPECT_LT(child_size("set_l").y, kSettingsShortColumnHeight);
    EXPECT_LT(child_size("set_r").y, 150.0f);

    // The rules, without a window: two columns need (need + gap) twice; the DS offers
    // display rows (its renderer choice), so its display column always grows.
    EXPECT_TRUE(settings_fit_two_columns(2.0f * (100.0f + 150.0f + 48.0f) + 16.0f, 100.0f, 16.0f));
    EXPECT_FALSE(settings_fit_two_columns(2.0f * (100.0f + 150.0f + 48.0f) + 15.0f, 100.0f, 16.0f));
    EXPECT_TRUE(display_column_grows(m.get(), false));
    EXPECT_TRUE(audio_column_grows(m.get(), false));
    EXPECT_FALSE(audio_column_grows(m.get(), true));
    m->audio_device_count = 2;
    EXPECT_TRUE(audio_column_grows(m.get(), true));
    EXPECT_FALSE(display_column_grows(m.get(), true));
    m->renderer_offered = true;
    m->renderer_count = 0;   // the built-in two renderers
    EXPECT_TRUE(display_column_grows(m.get(), true));
}

// The identity section edits the settings block's player name; the DS shell saves it to
// mods.ini when the window closes.
class IdentityName : public model_test::WorkingFolderTest {};

TEST_F(IdentityName, ANameTypedThereReachesModsIni) {
    pages_test::DsShellModel ds(root_.path(), "");
    LauncherModel* m = ds.model.get();
    ASSERT_STREQ(m->settings.player_name, "corvale");

    PageHarness page;
    page.draw_launcher(m);
    page.step(3);   // the player panel's nested regions take two frames to find their height
    ASSERT_TRUE(page.click(kIdentityName));
    page.press(ImGuiMod_Ctrl | ImGuiKey_A);
    page.type("Mira");
    page.press(ImGuiKey_Enter);
    EXPECT_STREQ(m->settings.player_name, "Mira");

    ASSERT_TRUE(ds.save_after_window("")) << ds.settings.error_text;
    const std::string saved = testing_support::read_file(ds.settings.settings_path);
    EXPECT_NE(saved.find("\nplayer_name=Mira\n"), std::string::npos) << saved;
}

// The field takes what a name may hold and no more, and says what that is while its text
// is a name the game would drop.
TEST_F(IdentityName, TheFieldCutsAtTenCharactersAndSaysWhatANameMayHold) {
    pages_test::DsShellModel ds(root_.path(), "");
    LauncherModel* m = ds.model.get();
    PageHarness page;
    page.capture_text(true);
    page.draw_launcher(m);
    page.step(3);   // the player panel's nested regions settle in the second frame
    EXPECT_FALSE(page.drew_text(kIdentityNameHint));

    struct Case {
        const char* typed;
        const char* kept;
        bool hint;
    };
    const Case cases[] = {
        {"Samus Aran of Zebes", "Samus Aran", false},   // 19 characters: the first ten
        {"Mira-7", "Mira-7", false},
        {"Ridley ", "Ridley ", true},                     // a space at the end
        {"\xC3\x89lise", "\xC3\x89lise", true},           // another script
        {"\xE3\x83\x9F\xE3\x83\xA9\xE3\x83\xBC\xE3\x83\x8A", "\xE3\x83\x9F\xE3\x83\xA9\xE3\x83\xBC", true},
        {"a<b>", "a<b>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        ASSERT_TRUE(page.click("##identity_name"));
        page.press(ImGuiMod_Ctrl | ImGuiKey_A);
        page.press(ImGuiKey_Delete);
        page.type(c.typed);
        page.step(2);
        EXPECT_STREQ(m->settings.player_name, c.kept);
        EXPECT_EQ(page.drew_text(kIdentityNameHint), c.hint);
    }
    // An empty name is the console's default: no word.
    page.press(ImGuiMod_Ctrl | ImGuiKey_A);
    page.press(ImGuiKey_Delete);
    page.step(2);
    EXPECT_STREQ(m->settings.player_name, "");
    EXPECT_FALSE(page.drew_text(kIdentityNameHint));

    // A longer text from elsewhere is cut at a character's start.
    char name[64] = "abcdefghi\xC3\x89xyz";
    EXPECT_TRUE(cut_identity_name(name, sizeof name));
    EXPECT_STREQ(name, "abcdefghi");
    EXPECT_FALSE(cut_identity_name(name, sizeof name));
}
