// The SYSTEM block and the disc verdict panel drawn headless: the BIOS rows of a BIOS the
// host names and of the generic row (Game Boy Advance, PlayStation), the FMV offer's gate
// and its tooltips, the verdict and its checklist, and the disc selection of a set.
#include "lumora/model/console_profiles.h"
#include "lumora/model/file_helpers.h"
#include "lumora/pages/section_drawers.h"
#include "lumora/pages/system_section.h"
#include "lumora/window/launcher_images.h"
#include "model/model_test_support.h"
#include "pages_test_support.h"
#include "support/page_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::PageHarness;

// Fixture for the BIOS row and FMV button tests. A test changes the model, steps the page so that
// a frame is drawn from the new state, then asks the page which text and items that frame held.
class SystemSection : public model_test::WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        m = pages_test::make_ds_model();
        m->needs_bios = true;
        page.capture_text(true);
        // The lambda reads the model through this on each frame, so a change to m shows only once
        // another frame is drawn. SetUp therefore has to fill m before a test first steps the
        // page.
        page.draw_in_window([this] { draw_system_section(m.get(), page.theme); });
    }
    // sizeof gives the full capacity only because bios_path is an array inside settings; with a
    // pointer it would give the pointer's size and cut the path short.
    void set_bios_path(const char* path) { copy_text_bounded(m->settings.bios_path, sizeof m->settings.bios_path, path); }
    // Hovers the item and lets the tooltip appear.
    void hover(const char* label) {
        const RecordedItem* item = page.find(label);
        // A failed ASSERT returns from hover alone, not from the test that called it, so the
        // caller's next check still runs and may fail as well.
        ASSERT_TRUE(item) << label;
        page.move_mouse(item->rect.GetCenter());
        page.step(2);
    }

    // Declared before page so that it is destroyed after it: the drawing lambda held by the page
    // uses this model.
    std::unique_ptr<LauncherModel> m;
    PageHarness page;
};

}  // namespace

TEST_F(SystemSection, ABiosTheHostNames) {
    m->builtin_bios_name = "DS firmware";
    struct Case {
        bool ok, rejected;
        const char* status;
        const char* line;
        int colour;
    };
    // The first two cases leave the status empty, so the line is built from the BIOS name and
    // bios_ok. In the third the file was rejected, and the status text replaces "DS firmware OK"
    // even though bios_ok is true, with colour 14 in place of 13.
    for (const Case& c : {Case{true, false, "", "DS firmware OK", 13}, Case{false, false, "", "DS firmware required", 14},
                          Case{true, true, "Picked file is not a BIOS", "Picked file is not a BIOS", 14}}) {
        SCOPED_TRACE(c.line);
        m->bios_ok = c.ok;
        m->bios_rejected = c.rejected;
        copy_text_bounded(m->bios_status_text, sizeof m->bios_status_text, c.status);
        char line[320];
        // The colour is the return value while the text goes into the caller's buffer, so one call
        // checks both.
        EXPECT_EQ(named_bios_line(m.get(), line, sizeof line), c.colour);
        EXPECT_STREQ(line, c.line);
        page.step();
        EXPECT_TRUE(page.drew_text(c.line));
        // This text follows bios_ok alone: the rejected case still reads "Found automatically",
        // since no path is set.
        EXPECT_TRUE(page.drew_text(c.ok ? "Found automatically" : "Not selected"));
        EXPECT_FALSE(page.find("Clear###bios_clear"));
    }
    // A chosen file shows its path and can be cleared.
    set_bios_path("/bios/firmware.bin");
    page.step();
    EXPECT_TRUE(page.drew_text("/bios/firmware.bin"));
    ASSERT_TRUE(page.find("Select BIOS...###bios_select"));
    hover("Clear###bios_clear");
    EXPECT_TRUE(page.drew_text("Forget this file and look for DS firmware automatically (beside the game, then in bios/)."));
    ASSERT_TRUE(page.click("Clear###bios_clear"));
    // No step is needed after the click: the path is already empty when click returns.
    EXPECT_STREQ(m->settings.bios_path, "");
}

TEST_F(SystemSection, TheGenericRowOnGameBoyAdvanceAndPlayStation) {
    m->profile = console_profile_by_code("gba");
    page.step(2);
    EXPECT_TRUE(page.drew_text("Retail GBA BIOS required"));
    // The two lookups are joined with ||, so the check passes only if both buttons are absent.
    EXPECT_FALSE(page.find("Clear###bios_clear") || page.find("Use OpenBIOS###use_openbios"));
    set_bios_path("/bios/gba_bios.bin");
    page.step();
    hover("Clear###bios_clear");
    EXPECT_TRUE(page.drew_text("Remove this selection. A retail GBA BIOS is required before the game can launch."));

    m->profile = console_profile_by_code("psx");
    // An empty path means different things per console: on Game Boy Advance a required BIOS is
    // missing, while on PlayStation the bundled OpenBIOS is in use.
    set_bios_path("");
    page.step();
    EXPECT_TRUE(page.drew_text("OpenBIOS"));
    const RecordedItem* use = page.find("Use OpenBIOS###use_openbios");
    ASSERT_TRUE(use);
    // With no path set there is nothing to switch away from, so the button is drawn but disabled
    // rather than left out.
    EXPECT_TRUE(use->disabled);
    EXPECT_FALSE(page.find("Clear###bios_clear"));
    hover("Use OpenBIOS###use_openbios");   // the tooltip shows while disabled
    EXPECT_TRUE(page.drew_text("OpenBIOS is already selected."));

    set_bios_path("/bios/scph1001.bin");
    page.step();
    EXPECT_FALSE(page.find("Use OpenBIOS###use_openbios")->disabled);
    hover("Use OpenBIOS###use_openbios");
    EXPECT_TRUE(page.drew_text("Switch to bundled OpenBIOS (no rebuild)."));
    ASSERT_TRUE(page.click("Use OpenBIOS###use_openbios"));
    // Switching to OpenBIOS is stored as nothing more than an empty path, the same state the test
    // began the PlayStation part with.
    EXPECT_STREQ(m->settings.bios_path, "");
}

TEST_F(SystemSection, TheFmvOfferIsGatedOnADiscAndNoRunningJob) {
    m->profile = console_profile_by_code("psx");
    page.step(2);
    EXPECT_FALSE(page.find("Optimize FMV Playback###fmv_optimize"));   // the host has no hook
    // The stub ignores its arguments and the button is never clicked here; what matters is that
    // the hook is set, which makes the button appear.
    m->optimize_fmv = [](const char*, char*, int, char*, int, MeridoLauncherCSetupProgress, void*) { return 1; };

    struct Case {
        bool selected;
        const char* size;
        bool job;
        const char* blocker;
    };
    // A size of "--" blocks the offer just as an unselected disc does, even with content_selected
    // true. No case combines a missing disc with a running job, so the order of those two messages
    // is not covered.
    for (const Case& c : {Case{true, "16 KiB", false, nullptr}, Case{false, "16 KiB", false, "Select a disc image first."},
                          Case{true, "--", false, "Select a disc image first."},
                          Case{true, "16 KiB", true, "A build job is already running."}}) {
        SCOPED_TRACE(c.blocker ? c.blocker : "enabled");
        m->content_selected = c.selected;
        copy_text_bounded(m->content_size_text, sizeof m->content_size_text, c.size);
        m->job_running = c.job;
        const char* blocker = fmv_optimize_blocker(m.get());
        // A null blocker means the offer is open. Both sides turn null into an empty string so
        // that they compare as text.
        EXPECT_STREQ(blocker ? blocker : "", c.blocker ? c.blocker : "");
        page.step();
        const RecordedItem* button = page.find("Optimize FMV Playback###fmv_optimize");
        ASSERT_TRUE(button);
        EXPECT_EQ(button->disabled, c.blocker != nullptr);
        hover("Optimize FMV Playback###fmv_optimize");
        EXPECT_TRUE(page.drew_text(c.blocker ? c.blocker : "rebuild with PGO. Uses existing generated C"));
    }
}

// ---- Disc verdict panel

namespace {

// Flattens each row to "label=value", adding " ok" or " bad" only if the row carries a mark. A
// marked, good serial gives "Serial=SLUS-00001 ok", while an unmarked row gives "SBI File=N/A".
// Row order is kept, so comparing the lists checks the order too.
std::vector<std::string> checklist_text(const LauncherModel* m) {
    std::vector<std::string> rows;
    for (const DiscChecklistRow& row : disc_checklist_rows(m))
        rows.push_back(std::string(row.label) + "=" + row.value + (row.mark ? (row.ok ? " ok" : " bad") : ""));
    return rows;
}

}  // namespace

TEST(DiscVerdict, TheVerdictAndItsChecklist) {
    auto m = pages_test::make_ds_model();
    m->profile = console_profile_by_code("psx");
    m->content_selected = false;
    // Netplay is what allows a Tracks row, yet without a disc the list still has just four rows,
    // each an unmarked dash.
    m->netplay_on = true;
    EXPECT_STREQ(disc_verdict_look(m.get()).text, "No disc selected");
    const std::string dash = "\xE2\x80\x94";
    EXPECT_EQ(checklist_text(m.get()),
              (std::vector<std::string>{"Serial=" + dash, "Region=" + dash, "ISO header=" + dash, "SBI File=" + dash}));

    struct Look {
        int verdict;
        const char* text;
        int colour;
        VerdictBadge badge;
    };
    m->content_selected = true;
    // Verdicts 1 to 3 have their own look. Both 0 and the out-of-range 7 fall back to "Disc not
    // recognized" without a badge.
    for (const Look& l : {Look{1, "Disc verified", 13, VerdictBadge::Ok}, Look{2, "Disc verified (warnings)", 14, VerdictBadge::Warn},
                          Look{3, "Disc verification failed", -1, VerdictBadge::Bad},
                          Look{0, "Disc not recognized", 14, VerdictBadge::None}, Look{7, "Disc not recognized", 14, VerdictBadge::None}}) {
        m->disc_verdict = l.verdict;
        const DiscVerdictLook look = disc_verdict_look(m.get());
        EXPECT_STREQ(look.text, l.text);
        EXPECT_EQ(look.colour, l.colour);
        EXPECT_EQ(look.badge, l.badge);
    }

    copy_text_bounded(m->disc_serial, sizeof m->disc_serial, "SLUS-00001");
    m->disc_header_ok = true;
    m->disc_sbi_state = 0;
    m->disc_track_count = 12;
    m->disc_tracks_ok = 1;
    // The region was never filled in. Now that a disc is selected its dash is marked bad, whereas
    // before selection the same dash had no mark. SBI state 0 reads "N/A" and stays unmarked.
    EXPECT_EQ(checklist_text(m.get()), (std::vector<std::string>{"Serial=SLUS-00001 ok", "Region=" + dash + " bad",
                                                                 "ISO header=OK ok", "SBI File=N/A", "Tracks=12 ok"}));
    EXPECT_EQ(disc_track_warning(m.get()), nullptr);
    // No track count: a dash while the track note says something, else no row.
    m->disc_track_count = 0;
    m->disc_tracks_ok = 0;
    m->disc_sbi_state = 1;
    copy_text_bounded(m->disc_track_note, sizeof m->disc_track_note, "Track 2 is missing.");
    std::vector<std::string> rows = checklist_text(m.get());
    EXPECT_EQ(rows.at(3), "SBI File=Missing bad");
    EXPECT_EQ(rows.at(4), "Tracks=" + dash + " bad");
    EXPECT_STREQ(disc_track_warning(m.get()), "Track 2 is missing.");
    m->disc_track_note[0] = '\0';
    EXPECT_EQ(checklist_text(m.get()).size(), 4u);
    // Without netplay there is never a Tracks row.
    m->netplay_on = false;
    m->disc_track_count = 12;
    copy_text_bounded(m->disc_track_note, sizeof m->disc_track_note, "Track 2 is missing.");
    // The count of 12 and the note would each bring up a Tracks row with netplay on; with it off,
    // both the row and the warning are gone.
    EXPECT_EQ(checklist_text(m.get()).size(), 4u);
    EXPECT_EQ(disc_track_warning(m.get()), nullptr);
}

TEST(DiscVerdict, ThePanelDrawsTheBadgeAndTheDiscSelection) {
    // The model is handed a pointer to this array, so it must outlive the frames drawn from it.
    // Entries with a null label are listed by number, as "Disc 1" and "Disc 2"; the third is
    // listed by its label, "Bonus".
    static const MeridoLauncherCDiscEntry kDiscs[] = {{1, nullptr, "a.cue"}, {2, nullptr, "b.cue"}, {3, "Bonus", "c.cue"}};
    auto m = pages_test::make_ds_model();
    m->profile = console_profile_by_code("psx");
    m->content_selected = false;
    PageHarness page;
    // Distinct texture ids let image_rects tell which badge was drawn. They sit in the global
    // launcher_images and are set before the first frame.
    launcher_images.verdict_ok = {9101, 64, 64};
    launcher_images.verdict_none = {9104, 64, 64};
    page.capture_text(true);
    page.draw_in_window([&] { draw_disc_verdict_panel(m.get(), page.theme, 400.0f); });
    page.step(2);
    EXPECT_TRUE(page.drew_text("No disc selected"));
    EXPECT_EQ(page.image_rects(ImTextureID(9104)).size(), 1u);
    EXPECT_FALSE(page.find_unlabelled("##disc_selection"));

    m->content_selected = true;
    m->disc_verdict = 1;
    m->disc_set = kDiscs;
    m->disc_count = 3;
    m->current_disc = 1;
    page.step();
    EXPECT_TRUE(page.drew_text("Disc verified"));
    ASSERT_EQ(page.image_rects(ImTextureID(9101)).size(), 1u);
    // The badge is scaled to 1.35 text lines, not drawn at the 64 pixels of its image.
    const float bh = 1.35f * ImGui::GetTextLineHeight();
    EXPECT_FLOAT_EQ(page.image_rects(ImTextureID(9101))[0].GetHeight(), bh);
    const RecordedItem* combo = page.find_unlabelled("##disc_selection");
    ASSERT_TRUE(combo);
    EXPECT_FLOAT_EQ(combo->rect.GetWidth(), 400.0f);
    // current_disc is a zero-based index: 1 picks the second entry, whose number is 2.
    EXPECT_TRUE(page.drew_text("Disc 2"));
    // The combo has no visible label, so it is clicked by id. The step after it draws the opened
    // list, where the entries can be found.
    ASSERT_TRUE(page.click_id(combo->id));
    page.step();
    ASSERT_TRUE(page.find("Bonus"));
    EXPECT_TRUE(page.find("Disc 1") && page.find("Disc 2"));

    // Locking the content removes the combo even though the set still holds three discs.
    m->content_locked = true;
    page.step(2);
    EXPECT_FALSE(page.find_unlabelled("##disc_selection"));
}
