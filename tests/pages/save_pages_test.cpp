// The save pages drawn headless: the memory card tiles and their layout, a slot's blocks,
// the battery save row over real files and the password edit.
#include "lumora/model/console_profiles.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/model_players.h"
#include "lumora/pages/page_layouts.h"
#include "lumora/pages/save_pages.h"
#include "lumora/pages/section_drawers.h"
#include "lumora/window/widgets.h"
#include "model/model_test_support.h"
#include "pages_test_support.h"
#include "support/page_harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using testing_support::PageHarness;

// The rectangle of the child region with that id, as its parent recorded it.
const RecordedItem* child_region(const PageHarness& page, const std::string& id) {
    for (const RecordedItem& item : page.items()) {
        // Dear ImGui names a child window after its parent, a slash, the id, an underscore and
        // eight hex digits. For "mcc0" the tail is 6 + 8 = 14 characters, which is id.size() + 10.
        // The length test drops regions nested deeper, whose labels go on after that tail.
        const size_t at = item.label.rfind("/" + id + "_");
        if (at != std::string::npos && item.label.size() == at + id.size() + 10) return &item;
    }
    // Null means that the region was not drawn, so callers must check before they read the
    // rectangle.
    return nullptr;
}

// Only the profile is exchanged. The title, the ROM path and the other fields stay those of the DS
// model.
std::unique_ptr<LauncherModel> psx_model() {
    auto m = pages_test::make_ds_model();
    m->profile = console_profile_by_code("psx");
    return m;
}

}  // namespace

TEST(SavePages, MemoryCardTileLayout) {
    auto m = psx_model();
    // The slot count is changed below, so the test works on its own copy and leaves the profile
    // that other tests look up untouched.
    ConsoleProfile profile = *m->profile;
    m->profile = &profile;
    // Counts of 0 and 3 fall back to two cards, just like a plain 2. Only a count of 1 gives a
    // single card.
    for (int slots : {0, 3, 2}) {
        profile.memcard_slot_count = slots;
        EXPECT_EQ(memcard_tile_layout(m.get(), 900.0f, 8.0f).cards, 2) << slots;
    }
    profile.memcard_slot_count = 1;
    EXPECT_EQ(memcard_tile_layout(m.get(), 900.0f, 8.0f).tiles, 1);
    profile.memcard_slot_count = 2;

    m->quick_mods_offered = true;
    MemcardTileLayout layout = memcard_tile_layout(m.get(), 620.0f, 8.0f);
    EXPECT_EQ(layout.tiles, 3);
    EXPECT_EQ(layout.columns, 2);   // floor(628 / 308)
    // Two columns could be (620 - 8) / 2 = 306 wide, but a tile stops at 300.
    EXPECT_FLOAT_EQ(layout.tile_width, 300.0f);
    layout = memcard_tile_layout(m.get(), 250.0f, 8.0f);
    // floor(258 / 308) is 0, which is raised to one column, and the tile then shrinks to the 250
    // available.
    EXPECT_EQ(layout.columns, 1);
    EXPECT_FLOAT_EQ(layout.tile_width, 250.0f);
    // The width alone would allow floor(2008 / 308) = 6 columns, but there are only two cards and
    // the quick mods tile.
    EXPECT_EQ(memcard_tile_layout(m.get(), 2000.0f, 8.0f).columns, 3);   // at most one per tile
}

TEST(SavePages, TwoCardsAndQuickModsAt620AndOneColumnAt250) {
    for (float width : {620.0f, 250.0f}) {
        SCOPED_TRACE(width);
        auto m = psx_model();
        m->quick_mods_offered = true;
        // The window is wider by 24 on each side, so that the section inside gets exactly the
        // width under test.
        PageHarness page(ImVec2(width + 2.0f * 24.0f, 1400.0f));
        page.draw_in_window([&] { draw_save_section(m.get(), page.theme); });
        page.step(3);
        const RecordedItem *a = child_region(page, "mcc0"), *b = child_region(page, "mcc1"),
                           *quick = child_region(page, "mcc2");
        // The test has to stop here if a tile is missing, since the checks below read through all
        // three pointers.
        ASSERT_TRUE(a && b && quick);
        EXPECT_FLOAT_EQ(quick->rect.GetHeight(), 250.0f);
        if (width == 620.0f) {
            EXPECT_FLOAT_EQ(a->rect.GetWidth(), 300.0f);
            EXPECT_FLOAT_EQ(a->rect.Min.y, b->rect.Min.y);          // side by side, 8 px apart
            EXPECT_FLOAT_EQ(b->rect.Min.x - a->rect.Max.x, 8.0f);
            EXPECT_FLOAT_EQ(quick->rect.Min.x, a->rect.Min.x);      // the second row
            EXPECT_GT(quick->rect.Min.y, a->rect.Max.y);
        } else {
            for (const RecordedItem* tile : {a, b, quick}) EXPECT_FLOAT_EQ(tile->rect.GetWidth(), 250.0f);
            EXPECT_GT(b->rect.Min.y, a->rect.Max.y);
            EXPECT_GT(quick->rect.Min.y, b->rect.Max.y);
        }
    }
}

TEST(SavePages, ASlotShowsItsBlocksAndName) {
    // Bits 0, 2 and 5 are set, one bit for each used block.
    EXPECT_EQ(memcard_blocks_used(0b100101), 3);
    EXPECT_EQ(memcard_blocks_used(0xffff), 15);   // bit 15 is no block
    auto m = psx_model();
    m->memcard_answered[0] = true;
    m->memcard_state[0] = 0b100101;
    m->settings.memcard_enabled[0] = 1;
    PageHarness page;
    page.capture_text(true);
    page.draw_in_window([&] { draw_memcard_slot(m.get(), page.theme, 0); });
    page.step(2);
    EXPECT_TRUE(page.drew_text("3 / 15"));
    EXPECT_TRUE(page.drew_text("Memory Card 1"));
    ASSERT_TRUE(page.click("Enabled###enabled"));
    EXPECT_EQ(m->settings.memcard_enabled[0], 0);
    // A switched-off card keeps working buttons.
    page.step();
    EXPECT_FALSE(page.find("Browse###memcard_browse")->disabled);

    // The card's name is its file name, at most 39 bytes and never half a character.
    const std::string name = std::string(38, 'c') + "\xC3\xA9.mcd";
    copy_text_bounded(m->settings.memcard_path[0], sizeof m->settings.memcard_path[0], ("/cards/" + name).c_str());
    char shown[48];
    memcard_display_name(m.get(), 0, shown, sizeof shown);
    EXPECT_EQ(std::string(shown), std::string(38, 'c'));
    // A backslash must end the folder part as well as a slash does.
    copy_text_bounded(m->settings.memcard_path[0], sizeof m->settings.memcard_path[0], "C:\\cards\\mine.mcd");
    memcard_display_name(m.get(), 0, shown, sizeof shown);
    EXPECT_STREQ(shown, "mine.mcd");
}

class SaveRow : public model_test::WorkingFolderTest {};

TEST_F(SaveRow, TheBatterySaveOverRealFiles) {
    auto m = pages_test::make_ds_model();
    m->has_save_path = true;
    const std::string save = path_of("saves/Zelvane.sav");
    // The model holds only a pointer into this string, so the string has to stay alive and
    // unchanged while the page is drawn.
    m->save_path = save.c_str();
    PageHarness page;
    page.capture_text(true);
    page.draw_in_window([&] { draw_save_section(m.get(), page.theme); });
    page.step(2);
    EXPECT_TRUE(page.drew_text("no save yet"));
    EXPECT_TRUE(page.find("Clear###save_clear")->disabled);
    EXPECT_FALSE(page.drew_text("Password"));   // no password paths: no password row

    // The file appears between two frames. One more step must show it, so the row may not keep its
    // first answer.
    make_file("saves/Zelvane.sav", std::string(8192, '\xff'));
    page.step();
    EXPECT_TRUE(page.drew_text("Zelvane.sav"));
    ASSERT_FALSE(page.find("Clear###save_clear")->disabled);
    ASSERT_TRUE(page.click("Clear###save_clear"));
    // Clearing takes the save away from its path but leaves a .bak file beside it.
    EXPECT_FALSE(fs::exists(save));
    EXPECT_TRUE(fs::exists(save + ".bak"));

    // A folder in the save's place is no save.
    fs::create_directories(save);
    page.step();
    EXPECT_TRUE(page.drew_text("no save yet"));
}

TEST_F(SaveRow, AFailedPasswordSaveKeepsTheEditOpen) {
    auto m = pages_test::make_ds_model();
    // The folder "not yet" is left uncreated on purpose, which makes the first save fail.
    const std::string file = path_of("not yet/password.txt");
    m->password_text_path = file.c_str();
    m->password_title = "Game password";
    PageHarness page;
    page.capture_text(true);
    page.draw_in_window([&] { draw_save_row(m.get(), page.theme); });
    page.step(2);
    EXPECT_TRUE(page.drew_text("Game password"));
    EXPECT_TRUE(page.drew_text("(Not set)"));
    EXPECT_FALSE(page.drew_text("no save yet"));   // no host save: no battery row
    ASSERT_TRUE(page.click("Edit###pw_edit"));
    // The click only switches to editing. The text field exists from the next frame on, and only
    // then can it be clicked.
    page.step();
    ASSERT_TRUE(page.click("##pwedit"));
    page.type("1234-5678-1234");
    ASSERT_TRUE(page.click("Save###pw_save"));
    // The folder is missing: nothing was written, the edit stays with what was typed.
    EXPECT_TRUE(password_edit_state.editing);
    EXPECT_STREQ(password_edit_state.buffer, "1234-5678-1234");
    page.step();
    EXPECT_TRUE(page.find("##pwedit"));

    // With the folder in place, the second press must succeed with the kept buffer, without typing
    // again.
    fs::create_directories(fs::path(file).parent_path());
    ASSERT_TRUE(page.click("Save###pw_save"));
    // password_edit_state is shared beyond this test, so closing the edit also keeps it from
    // leaking into a later one.
    EXPECT_FALSE(password_edit_state.editing);
    EXPECT_STREQ(m->game_password, "1234-5678-1234");
    page.step();
    EXPECT_TRUE(page.drew_text("1234-5678-1234"));
}

// A name cut from the right ends where a character ends.
TEST(TextCutting, LongFileNamesAreCutOnCharacterBoundaries) {
    PageHarness page;
    page.draw_in_window([&] {
        // The name mixes characters of one, two, three and four bytes, so the widths tried below
        // can fall on each kind of boundary.
        const std::string name = "Sp\xC3\xA4ter \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xAE save file.sav";
        const float full = ImGui::CalcTextSize(name.c_str()).x;
        for (float width = 0.0f; width <= full + 1.0f; width += 1.0f) {
            // The buffer is much longer than the name, so only the width can force a cut.
            char out[192];
            fit_text_ellipsis_right(name.c_str(), out, sizeof out, width);
            const std::string text = out;
            if (width >= full) {
                EXPECT_EQ(text, name);
                continue;
            }
            // The ellipsis alone takes three bytes. A shorter text would make size() - 3 wrap
            // around in the next lines.
            ASSERT_GE(text.size(), 3u);
            EXPECT_EQ(text.substr(text.size() - 3), "\xE2\x80\xA6") << width;
            const std::string head = text.substr(0, text.size() - 3);
            EXPECT_EQ(name.compare(0, head.size(), head), 0);
            // utf8_prefix_length rounds down to the start of a split character, so an unchanged
            // length proves that the head ends on a boundary.
            EXPECT_EQ(utf8_prefix_length(name.c_str(), head.size()), head.size()) << head;
            // A bare ellipsis may be wider than a very small width, so the limit is checked only
            // when part of the name is left.
            if (!head.empty()) {
                EXPECT_LE(ImGui::CalcTextSize(out).x, width);
            }
        }
    });
    page.step();
    // A text that fits the width but not the buffer loses whole characters at its end.
    page.draw_in_window([&] {
        // Four bytes hold three and the closing zero. The text needs five, and cutting at three
        // would split its last character, which leaves "ab".
        char small[4];
        fit_text_ellipsis_left("ab\xC3\xA9", small, sizeof small, 1000.0f);
        EXPECT_STREQ(small, "ab");
        fit_text_ellipsis_right("ab\xC3\xA9", small, sizeof small, 1000.0f);
        EXPECT_STREQ(small, "\xE2\x80\xA6");   // "…" and one character do not fit
    });
    page.step();
    // Byte 3 lies inside the two-byte character, so the length drops to 2, while 4 takes in the
    // whole character.
    EXPECT_EQ(utf8_prefix_length("ab\xC3\xA9", 3), 2u);
    EXPECT_EQ(utf8_prefix_length("ab\xC3\xA9", 4), 4u);
    // Three bytes of a four-byte character are none of it, and with nothing before it the result
    // is 0.
    EXPECT_EQ(utf8_prefix_length("\xF0\x9F\x8E\xAE!", 3), 0u);
    EXPECT_EQ(utf8_prefix_length(nullptr, 3), 0u);
}
