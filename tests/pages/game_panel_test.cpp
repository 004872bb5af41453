// The game panel: its height budget, the picture, the verdict and details, the pickers
// with the built-in fallback, the notices, and the covers of a disc.
#include "lumora/model/console_profiles.h"
#include "lumora/model/file_helpers.h"
#include "lumora/pages/cover_cache.h"
#include "lumora/pages/game_panel.h"
#include "lumora/pages/page_layouts.h"
#include "lumora/window/builtin_browser.h"
#include "lumora/window/file_dialogs.h"
#include "lumora/window/launcher_images.h"
#include "pages_test_support.h"
#include "support/page_harness.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using testing_support::PageHarness;
using testing_support::ScopedEnv;
using testing_support::TempDir;

constexpr float kWidth = 352.0f;   // a 400 px column less the panel's padding

// The panel on its own, in a window, with the dashboard's body height.
void draw_panel(PageHarness& page, LauncherModel* m, float body_height, bool compact = false) {
    page.draw_in_window([&page, m, body_height, compact] {
        dashboard_body_height = body_height;
        ImGui::BeginChild("column", ImVec2(400.0f, 0.0f));
        draw_game_panel(m, page.theme, compact);
        ImGui::EndChild();
    });
}

const RecordedItem* panel_window(const PageHarness& page) {
    for (const RecordedItem& item : page.items())
        if (item.label.find("/game_") != std::string::npos && item.label == item.window) return &item;
    return nullptr;
}

// No desktop picker can be found and none is forced: the fallback shows.
struct NoDesktopPicker {
    TempDir empty;
    ScopedEnv env;
    NoDesktopPicker() {
        env.set("PATH", empty.str()).unset("LUMORA_BUILTIN_FILE_PICKER");
        desktop_picker_failed = false;
    }
    ~NoDesktopPicker() { desktop_picker_failed = false; }
};

}  // namespace

TEST(GamePanelRules, TheHeightBudget) {
    static const MeridoLauncherCDiscEntry kDiscs[] = {{0, nullptr, "a.cue"}, {0, nullptr, "b.cue"}, {0, nullptr, "c.cue"}};
    struct Case {
        const char* name;
        std::function<void(LauncherModel&)> setup;
        bool fallback;
        std::function<float()> extra;   // beyond the base reserve of the profile
    };
    const auto none = [] { return 0.0f; };
    const float spacing = 8.0f;
    const char* const note = "This file matches no known dump: it may be another revision or region, a hack, a "
                             "translation or a bad dump.";
    const Case cases[] = {
        {"a cartridge", [](LauncherModel&) {}, false, none},
        {"a disc", [](LauncherModel& m) { m.profile = console_profile_by_code("psx"); }, false,
         [] { return 372.0f - 198.0f; }},
        {"a disc set",
         [](LauncherModel& m) {
             m.profile = console_profile_by_code("psx");
             m.disc_set = kDiscs;
             m.disc_count = 3;
         },
         false, [] { return 372.0f - 198.0f + 62.0f; }},
        {"a battery save", [](LauncherModel& m) { m.has_save_path = true; }, false, [] { return 96.0f; }},
        {"a game password",
         [](LauncherModel& m) { m.password_text_path = m.password_save_path = "/saves/pw"; }, false,
         [] { return 96.0f; }},
        {"a BIOS to select",
         [](LauncherModel& m) {
             m.builtin_bios_name = "GBA BIOS";
             m.needs_bios = true;
         },
         false, [] { return 110.0f; }},
        {"the MSU-1 offer", [](LauncherModel& m) { m.msu1_prompt = true; }, false, [] { return 198.0f; }},
        {"the built-in fallback", [](LauncherModel&) {}, true, [] { return 84.0f; }},
        {"a setup notice",
         [](LauncherModel& m) { copy_text_bounded(m.setup_notice, sizeof m.setup_notice, "Failed to start prepare thread."); },
         false,
         [=] { return ImGui::CalcTextSize("Failed to start prepare thread.", nullptr, false, kWidth).y + spacing; }},
        {"an identification note",
         [=](LauncherModel& m) { copy_text_bounded(m.content_note, sizeof m.content_note, note); }, false,
         [=] { return ImGui::CalcTextSize(note, nullptr, false, kWidth).y + 40.0f; }},
        {"a disc's note is the verdict panel's",
         [=](LauncherModel& m) {
             m.profile = console_profile_by_code("psx");
             copy_text_bounded(m.content_note, sizeof m.content_note, note);
         },
         false, [] { return 372.0f - 198.0f; }},
    };
    PageHarness page;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = pages_test::make_ds_model();
        c.setup(*m);
        float reserved = 0.0f, expected = 0.0f, picture = 0.0f;
        page.draw_in_window([&] {
            reserved = game_panel_reserved_height(m.get(), kWidth, c.fallback);
            expected = 198.0f + c.extra();
            picture = game_panel_picture_height(m.get(), 600.0f, kWidth, c.fallback);
        });
        page.step();
        EXPECT_FLOAT_EQ(reserved, expected);
        EXPECT_FLOAT_EQ(picture, std::min(368.0f, 600.0f - 48.0f - expected));
    }
}

// The picture takes what the column leaves: at most 368 px, and none at all below 96, in
// which case the verdict line moves up to the top.
TEST(GamePanel, PictureHeights) {
    struct Case {
        float body;
        float drawn;   // 0: no picture
    };
    // A tall, narrow box art: its height is what limits it.
    const Case cases[] = {{900.0f, 368.0f}, {400.0f, 400.0f - 48.0f - 198.0f}, {330.0f, 0.0f}, {300.0f, 0.0f}};
    std::vector<float> button_tops;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        PageHarness page;
        launcher_images.boxart = {7, 100, 1000};
        auto m = pages_test::make_ds_model();
        ScopedEnv env;
        env.set("LUMORA_BUILTIN_FILE_PICKER", "1");
        draw_panel(page, m.get(), c.body);
        page.step(3);
        const RecordedItem* panel = panel_window(page);
        const RecordedItem* button = page.find("Browse For ROM###game_file");
        ASSERT_TRUE(panel && button);
        button_tops.push_back(button->rect.Min.y);
        const std::vector<ImRect> pictures = page.image_rects(ImTextureID(7));
        if (c.drawn == 0.0f) {
            EXPECT_TRUE(pictures.empty());
            continue;
        }
        ASSERT_EQ(pictures.size(), 1u);
        const ImRect& picture = pictures[0];
        EXPECT_FLOAT_EQ(picture.Min.y, panel->rect.Min.y + 24.0f);
        EXPECT_NEAR(picture.GetHeight(), c.drawn, 0.01f);
        EXPECT_NEAR(picture.GetWidth(), c.drawn * 0.1f, 0.01f);
        EXPECT_NEAR(picture.GetCenter().x, panel->rect.Min.x + 24.0f + kWidth * 0.5f, 0.01f);
    }
    // Without a picture the rows above the button start at the top; the 154 px picture
    // pushes them down by its height, a 10 px gap and two item spacings.
    ASSERT_EQ(button_tops.size(), 4u);
    EXPECT_FLOAT_EQ(button_tops[2], button_tops[3]);
    EXPECT_FLOAT_EQ(button_tops[1] - button_tops[2], 154.0f + 10.0f + 16.0f);
}

TEST(GamePanelRules, ThePickerFallback) {
    {
        NoDesktopPicker none;
        EXPECT_EQ(game_panel_picker_fallback(), PickerFallback::NoDesktopPicker);
        desktop_picker_failed = true;
        EXPECT_EQ(game_panel_picker_fallback(), PickerFallback::DesktopFailed);
        EXPECT_STREQ(picker_fallback_text(PickerFallback::DesktopFailed), "The desktop file picker could not run.");
        EXPECT_STREQ(picker_fallback_text(PickerFallback::NoDesktopPicker),
                     "No desktop file picker (zenity/kdialog) found.");
        EXPECT_EQ(picker_fallback_text(PickerFallback::None), nullptr);
        // Forced, the built-in browser is the picker: no fallback, whatever happened before.
        for (const char* value : {"1", "yes"}) {
            none.env.set("LUMORA_BUILTIN_FILE_PICKER", value);
            EXPECT_EQ(game_panel_picker_fallback(), PickerFallback::None) << value;
        }
        for (const char* value : {"", "0", "false", "FALSE"}) {
            none.env.set("LUMORA_BUILTIN_FILE_PICKER", value);
            EXPECT_EQ(game_panel_picker_fallback(), PickerFallback::DesktopFailed) << value;
        }
    }
    // A desktop picker on PATH that works: nothing more.
    NoDesktopPicker found;
    testing_support::write_file(found.empty / "zenity", "#!/bin/sh\n");
    fs::permissions(found.empty / "zenity", fs::perms::owner_all);
    EXPECT_EQ(game_panel_picker_fallback(), PickerFallback::None);
}

TEST(GamePanelRules, PickerLabelTitleAndPatterns) {
    static const MeridoLauncherCDiscEntry kDiscs[] = {{0, nullptr, "a.cue"}, {0, nullptr, "b.cue"}};
    static const char* const kHostPatterns[] = {"*.zvn"};
    auto m = pages_test::make_ds_model();
    char label[48], title[64];
    game_panel_picker_label(m.get(), label, sizeof label);
    game_panel_picker_title(m.get(), title, sizeof title);
    EXPECT_STREQ(label, "Browse For ROM");
    EXPECT_STREQ(title, "Select ROM");
    GameFilePatterns files = game_panel_file_patterns(m.get());
    EXPECT_EQ(files.patterns, m->profile->file_patterns);
    EXPECT_STREQ(files.description, "Nintendo DS ROM (.nds .srl)");
    m->rom_patterns = kHostPatterns;
    m->rom_pattern_count = 1;
    m->rom_pattern_description = "Zelvane ROM";
    files = game_panel_file_patterns(m.get());
    EXPECT_EQ(files.patterns, kHostPatterns);
    EXPECT_STREQ(files.description, "Zelvane ROM");
    m->profile = nullptr;
    m->rom_pattern_count = 0;
    EXPECT_EQ(game_panel_file_patterns(m.get()).count, 0);

    // A set of two discs whose second is current, and an SBI-taking host.
    m->profile = console_profile_by_code("psx");
    m->media_noun = "Disc";
    m->match_sbi = [](const char*, const char*, char*, int, char*, int) { return 0; };
    game_panel_picker_label(m.get(), label, sizeof label);
    game_panel_picker_title(m.get(), title, sizeof title);
    EXPECT_STREQ(label, "Browse For Disc / SBI");
    EXPECT_STREQ(title, "Select Disc / SBI");
    m->disc_set = kDiscs;
    m->disc_count = 2;
    m->current_disc = 1;
    game_panel_picker_label(m.get(), label, sizeof label);
    game_panel_picker_title(m.get(), title, sizeof title);
    EXPECT_STREQ(label, "Browse For Disc 2 / SBI");
    EXPECT_STREQ(title, "Select Disc 2");
    m->media_noun = "";
    EXPECT_STREQ(game_panel_noun(m.get()), "ROM");
}

// The file button opens the built-in browser when it is forced; the chosen file becomes the
// selection, and a cancel changes nothing.
TEST(GamePanel, TheFileButtonAndTheBuiltInFallback) {
    auto m = pages_test::make_ds_model();
    PageHarness page;
    {
        ScopedEnv env;
        env.set("LUMORA_BUILTIN_FILE_PICKER", "1");
        draw_panel(page, m.get(), 800.0f, true);
        page.step(2);
        EXPECT_FALSE(page.find("Browse For ROM (built-in)###game_file_builtin"));
        const RecordedItem* button = page.find("Browse For ROM###game_file");
        ASSERT_TRUE(button);
        EXPECT_FLOAT_EQ(button->rect.GetWidth(), kWidth);
        EXPECT_FLOAT_EQ(button->rect.GetHeight(), kGamePanelPickerHeight);
        ASSERT_TRUE(page.click("Browse For ROM###game_file"));
        BuiltinBrowserState& browser = builtin_browser_state();
        ASSERT_TRUE(browser.open);
        EXPECT_STREQ(browser.title, "Select ROM");
        EXPECT_EQ(browser.patterns, (std::vector<std::string>{"*.nds", "*.srl"}));
        finish_builtin_browser(nullptr);
        EXPECT_STREQ(m->content_path, "/games/Zelvane.nds");
    }

    NoDesktopPicker none;
    page.step(2);
    const RecordedItem* fallback = page.find("Browse For ROM (built-in)###game_file_builtin");
    ASSERT_TRUE(fallback);
    EXPECT_FLOAT_EQ(fallback->rect.GetWidth(), kWidth);
    EXPECT_FLOAT_EQ(fallback->rect.GetHeight(), kGamePanelFallbackHeight);
    ASSERT_TRUE(page.click("Browse For ROM (built-in)###game_file_builtin"));
    ASSERT_TRUE(builtin_browser_state().open);
    EXPECT_FALSE(builtin_browser_state().embed);
    finish_builtin_browser("/elsewhere/Zelvane.nds");
    EXPECT_STREQ(m->content_path, "/elsewhere/Zelvane.nds");
    EXPECT_EQ(m->content_verdict, kVerdictUnreadable);

    // A selection that cannot change offers no picker at all.
    m->content_locked = true;
    page.capture_text(true);
    page.step();
    EXPECT_FALSE(page.find("Browse For ROM###game_file"));
    EXPECT_FALSE(page.find("Browse For ROM (built-in)###game_file_builtin"));
    EXPECT_TRUE(page.drew_text("This disc was chosen before the game started."));
}

// Texts from the host and from files are shown as they are, never read as formats; a
// label that holds the host's noun keeps one id.
TEST(GamePanel, HostAndFileTextsAreDrawnAsText) {
    auto m = pages_test::make_ds_model();
    m->region = "EU%s%n";
    copy_text_bounded(m->content_display_name, sizeof m->content_display_name, "100%% %s%n.nds");
    copy_text_bounded(m->content_note, sizeof m->content_note, "Bad dump %s%s%n");
    copy_text_bounded(m->setup_notice, sizeof m->setup_notice, "Notice %n%n");
    m->builtin_bios_name = "BIOS %s";
    m->needs_bios = true;
    copy_text_bounded(m->bios_status_text, sizeof m->bios_status_text, "Status %d%n");
    m->msu1_prompt = true;
    m->msu1_note = "Patch %s?%n";
    ScopedEnv env;
    env.set("LUMORA_BUILTIN_FILE_PICKER", "1");
    PageHarness page(ImVec2(1100, 1600));
    page.capture_text(true);
    draw_panel(page, m.get(), 1500.0f);
    page.step(2);
    for (const char* text : {"EU%s%n", "100%% %s%n.nds", "Bad dump %s%s%n", "Notice %n%n", "BIOS %s required",
                             "Status %d%n", "Patch %s?%n", "Region", "File", "Select it in Settings > System."})
        EXPECT_TRUE(page.drew_text(text)) << text << "\n" << page.text();
    EXPECT_TRUE(page.find("Copy details"));
    EXPECT_TRUE(page.find("Patch ROM"));
    EXPECT_TRUE(page.find("Skip (Play Unpatched)"));
    const RecordedItem* button = page.find("Browse For ROM###game_file");
    ASSERT_TRUE(button);
    const ImGuiID id = button->id;
    m->media_noun = "Cart%s";
    page.step();
    const RecordedItem* renamed = page.find("Browse For Cart%s###game_file");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->id, id);

    // "Copy details" puts the report on the clipboard.
    ASSERT_TRUE(page.click("Copy details"));
    const std::string copied = ImGui::GetClipboardText();
    EXPECT_NE(copied.find("Zelvane: "), std::string::npos) << copied;
    EXPECT_NE(copied.find("File: /games/Zelvane.nds\n"), std::string::npos) << copied;

    // Without a region, the details hold the file alone.
    m->region = "";
    page.step();
    EXPECT_FALSE(page.drew_text("Region"));
    EXPECT_TRUE(page.drew_text("File"));
}

// A ROM name too long for its column gives way in its middle and keeps its extension; the
// whole name is in the tooltip. Bytes that are not UTF-8 show as one U+FFFD each.
TEST(GamePanel, ALongFileNameKeepsItsExtensionAndTellsAllInItsTooltip) {
    const std::string r = "\xEF\xBF\xBD", e = "\xE2\x80\xA6";
    // Longer than the 128-byte display field too: the path has all of it.
    const std::string name = "Zelvane - the very long file name a download site gave this copy of the game, "
                             "with a region, a revision and a caf\xE9 (USA) (Rev 0) (Decrypted) tail.nds";
    const std::string whole = "Zelvane - the very long file name a download site gave this copy of the game, "
                              "with a region, a revision and a caf" + r + " (USA) (Rev 0) (Decrypted) tail.nds";
    auto m = pages_test::make_ds_model();
    copy_text_bounded(m->content_path, sizeof m->content_path, ("/games/" + name).c_str());
    copy_text_bounded(m->content_display_name, sizeof m->content_display_name, name.c_str());
    ASSERT_LT(std::strlen(m->content_display_name), name.size());
    ScopedEnv env;
    env.set("LUMORA_BUILTIN_FILE_PICKER", "1");
    PageHarness page(ImVec2(1100, 1600));
    page.capture_text(true);
    draw_panel(page, m.get(), 1500.0f);
    page.step(2);
    const std::string head = "Zelvane - the ver";
    const size_t at = page.text().find(head);
    ASSERT_NE(at, std::string::npos) << page.text();
    const std::string shown = page.text().substr(at, page.text().find('\n', at) - at);
    // The table's cell ends after the extension.
    EXPECT_NE(shown.find(e + ".nds |"), std::string::npos) << shown;
    EXPECT_FALSE(page.drew_text(whole));

    // Somewhere over the File row, the tooltip holds the whole name.
    const RecordedItem* button = page.find("Browse For ROM###game_file");
    ASSERT_TRUE(button);
    bool told = false;
    for (float y = button->rect.Min.y - 4.0f; y > button->rect.Min.y - 80.0f && !told; y -= 3.0f) {
        page.move_mouse(ImVec2(button->rect.Min.x + 120.0f, y));
        page.step(2);
        told = page.drew_text(whole);
    }
    EXPECT_TRUE(told) << page.text();

    // A short name is shown whole and tells nothing more.
    copy_text_bounded(m->content_path, sizeof m->content_path, "/games/caf\xE9.nds");
    copy_text_bounded(m->content_display_name, sizeof m->content_display_name, "caf\xE9.nds");
    page.step(2);
    EXPECT_TRUE(page.drew_text("caf" + r + ".nds"));
    EXPECT_FALSE(page.drew_text(e));
}

// Covers of a disc: the arrows and the counter with several, the gallery, and the card with
// its message when there is nothing to show.
TEST(GamePanel, CoversOfADisc) {
    TempDir root;
    for (const char* name : {"back.png", "front.png", "disc.png"}) testing_support::write_file(root / ("SLUS-00001/" + std::string(name)), "x");
    testing_support::write_file(root / "SLUS-00002/front.png", "x");
    static unsigned next_id;
    next_id = 100;
    const CoverImageLoader fake = {
        [](const char*, int* w, int* h) {
            *w = 300;
            *h = 400;
            return true;
        },
        [](const char*) { return LauncherTexture{++next_id, 300, 400}; },
        [](LauncherTexture* t) { t->id = 0; },
    };
    PageHarness page;   // first: it starts the cover cache empty
    auto m = pages_test::make_ds_model();
    m->profile = console_profile_by_code("psx");
    m->media_noun = "Disc";
    copy_text_bounded(m->disc_serial, sizeof m->disc_serial, "SLUS-00001");
    refresh_cover_cache_from(m.get(), root.path(), fake);
    ASSERT_EQ(game_panel_cover_cache.textures.size(), 3u);
    page.capture_text(true);
    draw_panel(page, m.get(), 900.0f);
    page.step(2);
    ASSERT_TRUE(page.find("##enlarge_cover"));
    ASSERT_TRUE(page.find("##cover_next") && page.find("##cover_previous"));
    EXPECT_TRUE(page.drew_text("1 / 3"));
    EXPECT_TRUE(page.drew_text("Disc not recognized"));   // the verdict panel
    ASSERT_TRUE(page.click("##cover_previous"));
    EXPECT_EQ(game_panel_cover_cache.index, 2u);
    ASSERT_TRUE(page.click("##cover_next"));
    EXPECT_EQ(game_panel_cover_cache.index, 0u);
    page.step();
    EXPECT_TRUE(page.drew_text("1 / 3"));

    ASSERT_TRUE(page.click("##enlarge_cover"));
    EXPECT_TRUE(game_panel_cover_cache.gallery_open);
    page.step();
    ASSERT_TRUE(page.find("##large_cover"));
    ASSERT_TRUE(page.click("Close"));
    EXPECT_FALSE(game_panel_cover_cache.gallery_open);

    // One cover: no arrows, no counter.
    copy_text_bounded(m->disc_serial, sizeof m->disc_serial, "SLUS-00002");
    refresh_cover_cache_from(m.get(), root.path(), fake);
    page.step(2);
    EXPECT_TRUE(page.find("##enlarge_cover"));
    EXPECT_FALSE(page.find("##cover_next") || page.find("##cover_previous"));
    EXPECT_FALSE(page.drew_text("1 / 1"));

    // Nothing to show and no box art: the drawn card and its message.
    copy_text_bounded(m->disc_serial, sizeof m->disc_serial, "SLUS-00003");
    refresh_cover_cache_from(m.get(), root.path(), fake);
    page.step();
    EXPECT_FALSE(page.find("##enlarge_cover"));
    EXPECT_TRUE(page.drew_text("No readable cover images in this folder."));
    m->disc_serial[0] = '\0';
    refresh_cover_cache_from(m.get(), root.path(), fake);
}
