// The AUDIO, INPUT, HOTKEYS and SOLAR SENSOR blocks drawn headless: which hotkeys show in
// how many columns and what a click starts, the volume's ends, the input switches, and the
// solar edits that stay open across frames.
#include "lumora/model/console_profiles.h"
#include "lumora/model/file_helpers.h"
#include "lumora/pages/audio_input_sections.h"
#include "lumora/pages/section_drawers.h"
#include "pages_test_support.h"
#include "support/page_harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::PageHarness;

constexpr uint32_t bit(int i) { return 1u << i; }

}  // namespace

TEST(HotkeysSection, MasksAndColumns) {
    auto m = pages_test::make_ds_model();
    m->profile = nullptr;
    EXPECT_EQ(shown_hotkey_mask(m.get()), 0x7ffu);   // actions 0-10
    m->solar_offered = true;
    EXPECT_EQ(shown_hotkey_mask(m.get()), 0x7ffu | bit(11) | bit(12) | bit(13));
    m->open_launcher_hotkey = true;
    EXPECT_EQ(shown_hotkey_mask(m.get()), 0x7ffu | bit(11) | bit(12) | bit(13) | bit(16));
    m->profile = console_profile_by_code("psx");
    m->solar_offered = m->open_launcher_hotkey = false;
    EXPECT_EQ(shown_hotkey_mask(m.get()), m->profile->hotkey_mask);

    for (auto [width, columns] : {std::pair{500.0f, 1}, {559.0f, 1}, {560.0f, 2}, {900.0f, 3}, {2000.0f, 3}, {0.0f, 1}})
        EXPECT_EQ(hotkey_columns(width), columns) << width;
}

TEST(HotkeysSection, OneCellPerShownActionAndAClickStartsItsCapture) {
    for (float width : {500.0f, 900.0f}) {
        SCOPED_TRACE(width);
        auto m = pages_test::make_ds_model();
        m->profile = nullptr;
        m->solar_offered = true;
        copy_text_bounded(m->hotkey_label[1], sizeof m->hotkey_label[1], "F5");
        PageHarness page(ImVec2(width + 2.0f * 24.0f + 2.0f * 24.0f, 880.0f));
        page.capture_text(true);
        page.draw_in_window([&] { draw_hotkeys_section(m.get(), page.theme); });
        page.step(2);
        // Actions 0-13: one button each, in index order, the bound key or "(unbound)".
        std::vector<const RecordedItem*> keys;
        for (const RecordedItem& item : page.items())
            if (item.label.find("###key") != std::string::npos) keys.push_back(&item);
        ASSERT_EQ(keys.size(), 14u);
        EXPECT_EQ(keys[1]->label, "F5###key");
        EXPECT_EQ(keys[0]->label, "(unbound)###key");
        EXPECT_TRUE(page.drew_text("Resume live solar"));
        EXPECT_FALSE(page.drew_text("Open launcher"));
        // Three columns side by side at 900 px; one under the other at 500 px.
        if (width >= 900.0f) {
            EXPECT_FLOAT_EQ(keys[0]->rect.Min.y, keys[2]->rect.Min.y);
            EXPECT_LT(keys[0]->rect.Min.x, keys[1]->rect.Min.x);
            EXPECT_GT(keys[3]->rect.Min.y, keys[0]->rect.Min.y);
        } else {
            EXPECT_FLOAT_EQ(keys[0]->rect.Min.x, keys[1]->rect.Min.x);
            EXPECT_GT(keys[1]->rect.Min.y, keys[0]->rect.Min.y);
        }

        // A click on "Pause (dimmed)" captures action 3; its button then asks for a key,
        // under the same id.
        const ImGuiID id = keys[3]->id;
        page.click_at(keys[3]->rect.GetCenter());
        EXPECT_TRUE(m->hotkey_capture);
        EXPECT_EQ(m->hotkey_action, 3);
        page.step();
        const RecordedItem* waiting = page.find("[ press... ]###key");
        ASSERT_TRUE(waiting);
        EXPECT_EQ(waiting->id, id);
    }
}

TEST(AudioSection, VolumeStopsAt0And100AndTheDsHidesTheSampleRate) {
    auto m = pages_test::make_ds_model();
    m->settings.volume = 95;
    PageHarness page;
    page.capture_text(true);
    page.draw_in_window([&] { draw_audio_section(m.get(), page.theme); });
    page.step(2);
    EXPECT_FALSE(page.drew_text("Sample rate"));   // the DS profile hides it
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(page.click("+"));
    EXPECT_EQ(m->settings.volume, 100);
    page.step();
    EXPECT_TRUE(page.drew_text("100%"));
    m->settings.volume = 5;
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(page.click("-"));
    EXPECT_EQ(m->settings.volume, 0);
    page.step();
    EXPECT_TRUE(page.drew_text("0%"));

    // Without a profile the sample rate shows and cycles.
    m->profile = nullptr;
    m->settings.sample_rate = 44100;
    page.step();
    ASSERT_TRUE(page.click("44100 Hz###cycle"));
    EXPECT_EQ(m->settings.sample_rate, 48000);
}

TEST(AudioSection, OutputDevicesSitUnderTheirIndex) {
    static const char* const kDevices[] = {"Speakers", "", "Speakers"};
    auto m = pages_test::make_ds_model();
    m->audio_device_names = kDevices;
    m->audio_device_count = 3;
    PageHarness page;
    page.draw_in_window([&] { draw_audio_controls(m.get(), page.theme); });
    page.step(2);
    ASSERT_TRUE(page.click_id(page.find_unlabelled("##audiodev")->id));
    page.step();
    const std::vector<RecordedItem> entries = page.find_all("Speakers");
    ASSERT_EQ(entries.size(), 2u);   // the empty name is skipped
    EXPECT_NE(entries[0].id, entries[1].id);
    page.click_at(entries[1].rect.GetCenter());
    EXPECT_STREQ(m->settings.audio_device, "Speakers");
    ASSERT_TRUE(page.click_id(page.find_unlabelled("##audiodev")->id));
    page.step();
    ASSERT_TRUE(page.click("(system default)"));
    EXPECT_STREQ(m->settings.audio_device, "");
}

TEST(InputSection, SwitchesThatApplyWithGapsBetween) {
    auto m = pages_test::make_ds_model();
    m->virtual_stylus_offered = true;
    PageHarness page;
    page.draw_in_window([&] { draw_input_section(m.get(), page.theme); });
    page.step(2);
    EXPECT_FALSE(page.find("Multitap"));
    ASSERT_TRUE(page.click("Virtual Stylus"));
    EXPECT_EQ(m->settings.virtual_stylus, -1);   // 0 read as on; the click turns it off
    ASSERT_TRUE(page.click("Virtual Stylus"));
    EXPECT_EQ(m->settings.virtual_stylus, 1);

    // Four PlayStation players: both multitap switches, 8 px (and the item spacing) apart.
    m->profile = console_profile_by_code("psx");
    m->players = 4;
    m->virtual_stylus_offered = false;
    page.step();
    const RecordedItem *tap = page.find("Multitap"), *analog = page.find("Multitap analog (hack)");
    ASSERT_TRUE(tap && analog);
    EXPECT_FLOAT_EQ(analog->rect.Min.y - tap->rect.Max.y, 8.0f + 2.0f * ImGui::GetStyle().ItemSpacing.y);
    ASSERT_TRUE(page.click("Multitap"));
    EXPECT_EQ(m->settings.multitap, 1);
}

// Live: the postal code and country edits stay open until Save, Enter or Cancel; Fixed:
// the level slider.
TEST(SolarSection, EditsStayOpenUntilSavedOrCancelled) {
    auto m = pages_test::make_ds_model();
    m->solar_offered = true;
    PageHarness page;
    page.capture_text(true);
    page.draw_in_window([&] { draw_solar_section(m.get(), page.theme); });
    page.step(2);
    EXPECT_TRUE(page.drew_text("(not set \xE2\x80\x94 sensor stays dark)"));
    EXPECT_TRUE(page.drew_text("us"));
    const RecordedItem* live = page.find("Live \xE2\x9C\x93###live");
    ASSERT_TRUE(live);
    const ImGuiID live_id = live->id;
    const std::vector<RecordedItem> edits = page.find_all("Edit###edit");
    ASSERT_EQ(edits.size(), 2u);

    // The postal code: typed, then Enter saves it like Save (trimmed by the model).
    page.click_at(edits[0].rect.GetCenter());
    ASSERT_TRUE(solar_edit_state.editing_postal_code);
    page.step();
    ASSERT_TRUE(page.click("##solarzip"));
    page.type(" 90210 ");
    page.step(3);   // still open across frames
    ASSERT_TRUE(solar_edit_state.editing_postal_code);
    page.press(ImGuiKey_Enter);
    EXPECT_FALSE(solar_edit_state.editing_postal_code);
    EXPECT_STREQ(m->settings.solar_postal_code, "90210");

    // The country: Cancel keeps what was stored.
    copy_text_bounded(m->settings.solar_country, sizeof m->settings.solar_country, "ca");
    page.step();
    page.click_at(page.find_all("Edit###edit").back().rect.GetCenter());
    ASSERT_TRUE(solar_edit_state.editing_country);
    EXPECT_STREQ(solar_edit_state.country, "ca");
    page.step();
    ASSERT_TRUE(page.click("##solarcc"));
    page.type("de");
    ASSERT_TRUE(page.click("Cancel###cancel"));
    EXPECT_FALSE(solar_edit_state.editing_country);
    EXPECT_STREQ(m->settings.solar_country, "ca");

    // Full sun reads 900 when unset; Fixed shows the level slider instead.
    EXPECT_TRUE(page.drew_text("900 W/m\xC2\xB2"));
    ASSERT_TRUE(page.click("Fixed###fixed"));
    EXPECT_EQ(m->settings.solar_fixed, 1);
    page.step();
    EXPECT_TRUE(page.find("Fixed \xE2\x9C\x93###fixed"));
    ASSERT_TRUE(page.find("Live###live"));
    EXPECT_EQ(page.find("Live###live")->id, live_id);   // the tick moved, the id did not
    EXPECT_TRUE(page.find("##solarlevel"));
    EXPECT_FALSE(page.find("##solarfullsun") || page.find("##solarzip"));
}
