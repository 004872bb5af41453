// The setup wizard and its progress modal: the text rules as tables, and whole launcher
// frames drawn headless over models that model_init built from the DS shell's host
// configuration with the fake setup host's block, its jobs run on the real worker.
#include "lumora/model/content_identification.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/remembered_selection.h"
#include "lumora/model/setup_jobs.h"
#include "lumora/pages/footer_bar.h"
#include "lumora/pages/setting_rows.h"
#include "lumora/pages/setup_wizard_modal.h"
#include "lumora/window/builtin_browser.h"
#include "lumora/window/url_opener.h"
#include "model/model_test_support.h"
#include "pages_test_support.h"
#include "support/fake_setup_host.h"
#include "support/page_harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::FakeSetupHost;
using testing_support::PageHarness;
using testing_support::ScopedEnv;

// The ROM that the frame tests select, type into the browser and pass to jobs. Its path is also
// what they expect to find in the model and in the settings file.
std::string fixture_rom() { return model_test::fixture_path("rom/Zelvane.nds"); }

// Pass sizeof the array member as the size. Text that does not fit is cut by the bounded copy.
void set_text(char* field, size_t size, const char* text) { copy_text_bounded(field, size, text); }

// ---- Text rules ------------------------------------------------------------------------

TEST(SetupWizardRules, ContainsIgnoreCase) {
    struct Case {
        const char* haystack;
        const char* needle;
        bool found;
    };
    // An empty haystack matches nothing, not even an empty needle. "[" and "{", like "@" and "`",
    // differ only in the bit that separates ASCII upper and lower case, so folding by that bit
    // alone would match them wrongly. The pair with C3 84 and C3 A4 shows that letters outside
    // ASCII are not folded.
    const Case cases[] = {
        {"", "", false},          {"", "a", false},         {"abc", "", true},
        {"Sony PlayStation", "PLAYSTATION", true},          {"PlayStation", "PLAYSTATION 2", false},
        {"a_b", "A_B", true},     {"x[y", "X{Y", false},    {"@home", "`HOME", false},
        {"\xC3\x84rger", "\xC3\xA4RGER", false},            {"gba", "GBA", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.haystack) + " / " + c.needle);
        EXPECT_EQ(contains_ignore_case(c.haystack, c.needle), c.found);
    }
}

TEST(SetupWizardRules, ConsoleFamilies) {
    struct Case {
        const char* name;
        SetupFamily family;
    };
    // A family is recognised by a long name or a short code, in either case. Consoles without
    // special texts, and a null name, get Generic.
    const Case cases[] = {
        {"Sony PlayStation", SetupFamily::PlayStation}, {"psx", SetupFamily::PlayStation},
        {"gba", SetupFamily::GameBoyAdvance},           {"Game Boy Advance", SetupFamily::GameBoyAdvance},
        {"SUPER NINTENDO", SetupFamily::SuperNintendo}, {"snes", SetupFamily::SuperNintendo},
        {"NINTENDO DS", SetupFamily::Generic},          {nullptr, SetupFamily::Generic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(setup_console_family(c.name), c.family);
    }
}

TEST(SetupWizardRules, StepNumbersAndTheBiosStepPerFamily) {
    // Without a BIOS step its number is 0, meaning not shown, and the other two steps move up by
    // one.
    const SetupStepNumbers with = setup_step_numbers(true), without = setup_step_numbers(false);
    EXPECT_EQ(with.bios, 1);
    EXPECT_EQ(with.image, 2);
    EXPECT_EQ(with.disc, 3);
    EXPECT_EQ(without.bios, 0);
    EXPECT_EQ(without.image, 1);
    EXPECT_EQ(without.disc, 2);

    struct Case {
        SetupFamily family;
        const char* label;
        const char* title;
        const char* empty;
    };
    const Case cases[] = {
        {SetupFamily::GameBoyAdvance, "1. GBA BIOS (required)", "Select GBA BIOS (gba_bios.bin)", "(none selected)"},
        {SetupFamily::PlayStation, "1. PlayStation BIOS (optional)", "Select PlayStation BIOS (SCPH1001.BIN)",
         "OpenBIOS"},
        {SetupFamily::SuperNintendo, "1. BIOS", "Select BIOS file", "(none selected)"},
        {SetupFamily::Generic, "1. BIOS", "Select BIOS file", "(none selected)"},
    };
    // The family decides the label, the dialog title and the text for an empty path. PlayStation
    // alone shows "OpenBIOS" there, because its BIOS is optional; the others show "(none
    // selected)".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const SetupBiosStepTexts t = setup_bios_step_texts(c.family);
        EXPECT_STREQ(t.label, c.label);
        EXPECT_STREQ(t.dialog_title, c.title);
        EXPECT_STREQ(t.empty_path, c.empty);
    }
    EXPECT_NE(std::string(setup_bios_step_texts(SetupFamily::GameBoyAdvance).hint).find("gba_bios.bin"),
              std::string::npos);
}

// A model with what the heading reads: a setup-job block with a prepare callback.
std::unique_ptr<LauncherModel> block_model(const char* console, bool bios_step, bool required) {
    // Starts with nothing selected and an empty path. Tests then change the one or two fields they
    // are about, so a different default here would shift what several of them see.
    auto m = pages_test::make_ds_model();
    m->console_name = console;
    m->needs_bios = bios_step;
    m->setup_jobs_on = true;
    m->setup_required = required;
    m->prepare_content_with_progress = FakeSetupHost::job;
    m->content_selected = false;
    m->content_path[0] = '\0';
    return m;
}

TEST(SetupWizardRules, HeadingAndIntroPerFamilyAndMode) {
    struct Case {
        const char* name;
        const char* console;
        const char* noun;
        bool bios_step, required;
        const char* title;
        const char* intro;
    };
    // The BIOS step does not always change the intro: the Super Nintendo text is the same with and
    // without it, and the PlayStation text asks for the disc alone because the BIOS is optional.
    // When setup is not required, the title names what has to be confirmed.
    const Case cases[] = {
        {"generic with a BIOS", "NINTENDO DS", "ROM", true, true, "Setup required",
         "Zelvane needs a BIOS image and a playable ROM before you can launch. Pick both below (you must legally own "
         "these dumps)."},
        {"generic without", "NINTENDO DS", "ROM", false, true, "Setup required",
         "Zelvane needs a playable ROM before you can launch. Pick your file below (you must legally own this dump)."},
        {"PlayStation with a BIOS", "Sony PlayStation", "Disc", true, true, "Setup required",
         "Zelvane needs a Disc to launch. You must legally own the dumps."},
        {"PlayStation without", "Sony PlayStation", "Disc", false, true, "Setup required",
         "Zelvane needs a playable Disc before you can launch. Pick your file below (you must legally own this dump)."},
        {"Game Boy Advance", "gba", "ROM", true, true, "Setup required",
         "Zelvane needs a Game Boy Advance BIOS dump and a playable ROM before you can launch. Pick both below (you "
         "must legally own these dumps)."},
        {"Super Nintendo with a BIOS", "SUPER NINTENDO", "ROM", true, true, "Setup required",
         "Zelvane needs a playable Super Nintendo ROM before you can launch. Pick your file below (you must legally "
         "own this dump)."},
        {"Super Nintendo without", "SUPER NINTENDO", "ROM", false, true, "Setup required",
         "Zelvane needs a playable Super Nintendo ROM before you can launch. Pick your file below (you must legally "
         "own this dump)."},
        {"generated, PlayStation", "Sony PlayStation", "Disc", true, false, "Confirm BIOS and Disc",
         "This build is already generated. Select a PlayStation BIOS (or keep OpenBIOS) and a Redump-style .cue with "
         "sibling .bin tracks so Zelvane can launch. Your previous disc/BIOS picks were cleared from settings."},
        {"generated with a BIOS", "gba", "ROM", true, false, "Confirm BIOS and ROM",
         "This build is already ready. Confirm a BIOS image and a playable ROM below — previous picks were cleared "
         "from settings."},
        {"generated without", "Sony PlayStation", "Disc", false, false, "Confirm Disc",
         "This build is already ready. Confirm a playable Disc below — the previous pick was cleared from settings."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = block_model(c.console, c.bios_step, c.required);
        m->media_noun = c.noun;
        const SetupHeading h = setup_main_heading(m.get());
        EXPECT_EQ(h.title, c.title);
        EXPECT_EQ(h.intro, c.intro);
        // No BIOS is waiting to be prepared in these cases, so the heading must not ask for it.
        EXPECT_FALSE(h.prepare);
        // With a prepare callback present, as here, the disc step is shown exactly when setup is
        // required.
        EXPECT_EQ(setup_disc_step_shown(m.get()), c.required);
    }
    // The host's missing title and noun.
    auto m = block_model("NINTENDO DS", false, true);
    // A null title is replaced by "this game" and an empty noun by "ROM", so the sentence still
    // reads properly.
    m->title = nullptr;
    m->media_noun = "";
    EXPECT_EQ(setup_main_heading(m.get()).intro,
              "this game needs a playable ROM before you can launch. Pick your file below (you must legally own this "
              "dump).");
}

TEST(SetupWizardRules, AHeadingForABiosThatMustBePrepared) {
    struct Case {
        const char* name;
        bool prepare_hook, required, hooked;
        const char* title;
        bool prepare;
    };
    // A host that can prepare BIOS images decides the title. Otherwise it is a rebuild, and the
    // prepare flag is off in just one row: setup is required and the disc hook exists, so the disc
    // step does that work.
    const Case cases[] = {
        {"the host prepares BIOS images", true, false, true, "Prepare this BIOS", true},
        {"a rebuild, generated", false, false, true, "Rebuild required for this BIOS", true},
        {"a rebuild the disc step does", false, true, true, "Rebuild required for this BIOS", false},
        {"a rebuild without a disc hook", false, true, false, "Rebuild required for this BIOS", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = block_model("Sony PlayStation", true, c.required);
        // block_model installs the disc hook, so it has to be taken away again for the last row,
        // which differs from the third only in this.
        if (!c.hooked) m->prepare_content_with_progress = nullptr;
        if (c.prepare_hook) m->prepare_bios = FakeSetupHost::prepare_bios;
        set_text(m->settings.bios_path, sizeof m->settings.bios_path, "/bios/scph1001.bin");
        m->bios_needs_prepare = true;
        const SetupHeading h = setup_main_heading(m.get());
        EXPECT_EQ(h.title, c.title);
        EXPECT_EQ(h.prepare, c.prepare);
        if (!c.prepare_hook) {
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the intro begins with the sentence.
            EXPECT_EQ(h.intro.rfind("Zelvane was built against a different BIOS.", 0), 0u) << h.intro;
        }
    }
}

TEST(SetupWizardRules, ImageStepTexts) {
    // The links are shared by the whole process. They are saved here and put back below, so that
    // tests running later do not see the address set in this one.
    const SetupLinks saved = setup_links();
    set_setup_links({});
    EXPECT_NE(setup_image_hint(SetupFamily::PlayStation)
                  .find("original disc with redumper. You cannot convert a single-track .bin or .iso to multitrack."),
              std::string::npos);
    // Without an address the tool is named with no brackets after it. With one, the address
    // follows in brackets and the rest of the sentence stays as it was.
    EXPECT_NE(setup_disc_set_help().find("with redumper.\n\nAlways point Generate at the .cue when one exists."),
              std::string::npos);
    set_setup_links({"", "", "", "https://example.org/redumper"});
    EXPECT_NE(setup_image_hint(SetupFamily::PlayStation).find("with redumper (https://example.org/redumper). You cannot"),
              std::string::npos);
    EXPECT_NE(setup_disc_set_help().find("with redumper (https://example.org/redumper).\n\nAlways"), std::string::npos);
    set_setup_links(saved);
    EXPECT_EQ(setup_image_hint(SetupFamily::GameBoyAdvance), "Select your verified Game Boy Advance ROM (.gba).");
    EXPECT_EQ(setup_image_hint(SetupFamily::SuperNintendo), "Select your Super Nintendo ROM (.sfc / .smc).");
    EXPECT_EQ(setup_image_hint(SetupFamily::Generic), "Select your game ROM file.");

    // The track-image warning: PlayStation only, the extension as written.
    auto m = block_model("Sony PlayStation", true, true);
    m->content_selected = true;
    struct Case {
        const char* path;
        const char* extension;
    };
    // The extension is returned as written, so ".BIN" stays in capitals. A .cue gives nothing
    // because it is not a single track, and in "/games.bin/disc" the dot belongs to the folder,
    // not to the file name.
    for (const Case& c : {Case{"/games/Disc.BIN", ".BIN"}, Case{"/games/disc.img", ".img"}, Case{"/games/disc.cue", ""},
                          Case{"/games/disc", ""}, Case{"/games.bin/disc", ""}}) {
        SCOPED_TRACE(c.path);
        set_text(m->content_path, sizeof m->content_path, c.path);
        EXPECT_EQ(setup_track_image_extension(m.get()), c.extension);
    }
    m->console_name = "NINTENDO DS";
    // The same kind of file gives no warning on another console, so the extension alone does not
    // decide.
    set_text(m->content_path, sizeof m->content_path, "/games/disc.bin");
    EXPECT_EQ(setup_track_image_extension(m.get()), "");
}

TEST(SetupWizardRules, DiscStepTexts) {
    auto m = block_model("NINTENDO DS", true, true);
    // The step is number 3 because the BIOS step is shown. Once that is switched off below, it
    // becomes 2.
    EXPECT_EQ(setup_disc_step_title(m.get()), "3. Convert raw dump (optional)");
    EXPECT_STREQ(setup_disc_step_button(m.get()), "Convert raw dump…");
    m->console_name = "PLAYSTATION";
    m->needs_bios = false;
    EXPECT_EQ(setup_disc_step_title(m.get()), "2. Generate from disc");
    EXPECT_STREQ(setup_disc_step_button(m.get()), "Prepare disc…");
    m->build_after_prepare = true;
    EXPECT_STREQ(setup_disc_step_button(m.get()), "Prepare disc…");  // no rebuild hook
    m->rebuild = FakeSetupHost::job;
    // The button promises a rebuild only when both are there: the wish to build after preparing
    // and the callback that can do it.
    EXPECT_STREQ(setup_disc_step_button(m.get()), "Generate & rebuild…");
    EXPECT_EQ(std::string(setup_disc_step_help(m.get())).rfind("Uses the selected disc image", 0), 0u);
    // The host's words; the button's is also the progress modal's fallback title.
    m->setup_texts[0] = "Rip your disc";
    m->setup_texts[1] = "Your words.";
    m->setup_page_hook = "Rip…";
    // The host's text replaces the words of the title but not the step number in front of them.
    EXPECT_EQ(setup_disc_step_title(m.get()), "2. Rip your disc");
    EXPECT_STREQ(setup_disc_step_help(m.get()), "Your words.");
    EXPECT_STREQ(setup_disc_step_button(m.get()), "Rip…");
    EXPECT_STREQ(setup_progress_title(m.get()), "Rip…");
    // The progress title takes the job's own title first, then the host's button text, and "Setup"
    // when both are empty.
    set_text(m->job_title, sizeof m->job_title, "Installing build tools…");
    EXPECT_STREQ(setup_progress_title(m.get()), "Installing build tools…");
    m->job_title[0] = '\0';
    m->setup_page_hook = "";
    EXPECT_STREQ(setup_progress_title(m.get()), "Setup");
}

TEST(SetupWizardRules, ConfirmTooltipsInOrder) {
    // Several obstacles are set up at once and then removed one by one. Each check shows which
    // reason comes next, so the order of these steps is the order of priority being tested.
    auto m = block_model("Sony PlayStation", true, false);
    m->profile = console_profile_by_code("psx");
    m->media_noun = "Disc";
    m->netplay_on = true;
    m->bios_needs_prepare = true;
    m->job_running = true;
    EXPECT_EQ(setup_confirm_tooltip(m.get()), "Select a Disc first");
    m->content_selected = true;
    // The selected flag is not enough; a path has to be there too.
    EXPECT_EQ(setup_confirm_tooltip(m.get()), "Select a Disc first");  // an empty path
    set_text(m->content_path, sizeof m->content_path, "/games/disc.cue");
    EXPECT_EQ(setup_confirm_tooltip(m.get()), "Wait for the current job to finish");
    m->job_running = false;
    EXPECT_EQ(setup_confirm_tooltip(m.get()), "Generate & rebuild with this BIOS first, or switch to OpenBIOS");
    m->prepare_bios = FakeSetupHost::prepare_bios;
    // The same obstacle gets a different text once the host can prepare a BIOS itself, since no
    // rebuild is needed then.
    EXPECT_EQ(setup_confirm_tooltip(m.get()), "Prepare this BIOS first, or switch to OpenBIOS");
    m->bios_needs_prepare = false;
    EXPECT_EQ(setup_confirm_tooltip(m.get()), "BIOS check required");
    m->bios_ok = true;
    EXPECT_EQ(setup_confirm_tooltip(m.get()), "Disc mount / track layout not accepted");
    m->disc_tracks_ok = 1;
    // An empty tooltip means that nothing stands in the way of confirming.
    EXPECT_EQ(setup_confirm_tooltip(m.get()), "");
    // The labels: generated builds confirm, the others continue.
    EXPECT_EQ(setup_confirm_label(m.get()), "Confirm BIOS and Disc");
    m->needs_bios = false;
    EXPECT_EQ(setup_confirm_label(m.get()), "Confirm Disc");
    m->setup_required = true;
    EXPECT_EQ(setup_confirm_label(m.get()), "Continue to launcher");
}

TEST(SetupWizardRules, ProgressStatus) {
    struct Case {
        const char* text;
        bool warning;
    };
    // Matching depends on case: "WARNING:" and "DO NOT" count, while "warning:" and a sentence
    // with "do not" in small letters are ordinary messages. The request not to close the video
    // window is recognised as well.
    const Case cases[] = {
        {"WARNING: the disc is scratched", true}, {"Building — DO NOT unplug", true},
        {"Do not close the video window", true},  {"please do not close this window", false},
        {"warning: lower case", false},           {"Building game…", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(setup_status_is_warning(c.text), c.warning);
    }
    auto m = block_model("NINTENDO DS", true, true);
    EXPECT_STREQ(setup_progress_status(m.get()), "Working…");
    m->job_pulse = 0.3f;
    // A negative value means that the progress is unknown, which is different from 0.
    m->job_progress = -1.0f;
    EXPECT_FLOAT_EQ(setup_progress_value(m.get()), 0.3f);   // the pulse stands in
    m->job_progress = 0.0f;
    EXPECT_FLOAT_EQ(setup_progress_value(m.get()), 0.0f);   // an empty bar, not the pulse
}

// Lines of ten characters, 16 px each: a box of 33 px holds two.
float lines_of_ten(const char* begin, const char* end) {
    // Counts characters, not bytes: UTF-8 continuation bytes, which have the form 10xxxxxx, are
    // left out, so an "é" of two bytes counts once.
    int characters = 0;
    for (const char* p = begin; p < end; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++characters;
    // Adding 9 before the division rounds up to whole lines: 20 characters make 2 lines or 32 px,
    // 21 make 3 lines or 48 px, and an empty text has no height.
    return float((characters + 9) / 10) * 16.0f;
}

TEST(SetupWizardRules, AStatusTooLongIsCutToTwoLinesBetweenCharacters) {
    std::string three_lines;
    for (int i = 0; i < 25; ++i) three_lines += "é";
    // Nineteen characters and the ellipsis make 20, which fill two lines of 32 px and fit into 33.
    // One more "é" would make 21 and need a third line.
    std::string nineteen;
    for (int i = 0; i < 19; ++i) nineteen += "é";
    EXPECT_EQ(fit_status_to_box(three_lines.c_str(), 33.0f, lines_of_ten), nineteen + "…");
    EXPECT_EQ(fit_status_to_box("short", 33.0f, lines_of_ten), "short");
    EXPECT_EQ(fit_status_to_box("", 33.0f, lines_of_ten), "");

    // A box that holds seven bytes: "aé" and the ellipsis. Moving a cut point back only
    // while it stays below the upper bound would end on the first byte of the next "é".
    const TextHeightFunction seven_bytes = [](const char* begin, const char* end) {
        return end - begin <= 7 ? 10.0f : 30.0f;
    };
    // The text is 9 bytes long and has to be cut. "aé…" takes 6 bytes and "aéé…" would take 8. A
    // cut after 4 bytes would fill the 7 exactly, but it would split the second "é".
    const std::string cut = fit_status_to_box("aéééé", 10.0f, seven_bytes);
    EXPECT_EQ(cut, "aé…");
    // Nothing fits: the ellipsis alone.
    EXPECT_EQ(fit_status_to_box("abcdef", 1.0f, [](const char* b, const char* e) { return e - b <= 3 ? 1.0f : 9.0f; }),
              "…");
}

TEST(SetupWizardRules, ToolchainVariantAndVersions) {
    auto m = block_model("NINTENDO DS", true, true);
    EXPECT_FALSE(toolchain_update_variant(m.get()));
    m->toolchain_ready = true;
    // The update page needs an installed toolchain and a newer one on offer. The choice to keep
    // the current one, set below, outweighs both.
    m->toolchain_update_available = true;
    EXPECT_TRUE(toolchain_update_variant(m.get()));
    m->toolchain_keep_current = true;
    EXPECT_FALSE(toolchain_update_variant(m.get()));
    // A version that is not known is shown as a dash, so the line keeps its form when one or both
    // are missing.
    EXPECT_EQ(toolchain_version_line(m.get()), "Installed: —   Latest: —");
    set_text(m->toolchain_latest_version, sizeof m->toolchain_latest_version, "v1.4");
    EXPECT_EQ(toolchain_version_line(m.get()), "Installed: —   Latest: v1.4");

    const SetupLinks saved = setup_links();
    set_setup_links({});
    // Without an owner the path is the bare repository name, with no slash in front.
    EXPECT_EQ(toolchain_repository_path(), "Kilnmark-toolchains");
    set_setup_links({"mira", "", "", ""});
    EXPECT_EQ(toolchain_repository_path(), "mira/Kilnmark-toolchains");
    set_setup_links(saved);
}

// ---- Whole frames ----------------------------------------------------------------------

class SetupWizardFrames : public model_test::WorkingFolderTest {
protected:
    // The links are emptied so that the texts do not depend on what ran before. Text capture has
    // to be on before the first frame, because the tests look for drawn words.
    void SetUp() override {
        WorkingFolderTest::SetUp();
        saved_links_ = setup_links();
        set_setup_links({});
        page.capture_text(true);
    }
    // The gate is opened first, because a job still waiting there would never end and the
    // collecting loop would run into its time limit. The job must be over before the fixture's
    // members go away, since the worker uses them.
    void TearDown() override {
        setup.open_gate();
        // A test may stop before it has built a model, and then there is nothing to collect.
        if (m) {
            EXPECT_TRUE(step_until_collected()) << "a job outlived its test";
        }
        set_setup_links(saved_links_);
        // The opener may hold references to a test's local variables, so it must not stay
        // installed for the tests that follow.
        set_url_opener({});
        WorkingFolderTest::TearDown();
    }

    // model_init over the DS shell's configuration with the fake block (setup required, a
    // prepare callback), then whatever the test changes; no ROM unless given.
    LauncherModel* build(const std::function<void(MeridoLauncherCHostConfig&)>& change = {},
                         const std::string& rom = "") {
        // The test's change runs last, after the fake block and the required flag are in place, so
        // it can override either. A test for a generated build, for example, sets setup_required
        // back to 0.
        shell = std::make_unique<pages_test::DsShellModel>(root_.path(), rom, [&](MeridoLauncherCHostConfig& host) {
            setup.fill(host);
            host.setup_required = 1;
            if (change) change(host);
        });
        m = shell->model.get();
        page.draw_launcher(m);
        // Two frames are drawn before returning, so a test can look at the recorded items and
        // texts straight away.
        page.step(2);
        return m;
    }
    // Frames until the poll has collected the job; the last one is the collecting frame.
    bool step_until_collected() {
        // A job that has finished on the worker still counts as running until a frame polls it, so
        // the loop has to draw and cannot just wait. After 10 seconds it gives up and returns
        // false, which keeps a stuck job from hanging the run.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m->job_running) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            page.step();
            // Gives the worker time to run between two frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Moves the mouse to the item's centre and draws two frames, so that a tooltip is on screen
    // when the caller looks for it. A missing item fails the test, but the assertion leaves only
    // this helper and the caller goes on.
    void hover(const char* label) {
        const RecordedItem* item = page.find(label);
        ASSERT_TRUE(item) << label;
        page.move_mouse(item->rect.GetCenter());
        page.step(2);
    }
    // A missing item is reported as a failure here and then counted as not disabled. A caller that
    // expects false therefore cannot pass unnoticed with a wrong label.
    bool disabled(const char* label) {
        const RecordedItem* item = page.find(label);
        EXPECT_TRUE(item) << label;
        return item && item->disabled;
    }
    // The modal's window, as the recorder saw it in the last frame.
    const RecordedItem* window(const char* name) {
        // An item recorded in an earlier frame can still be found by name, so its frame number is
        // compared with the current one. Without that, a window that has just closed would look
        // open.
        const RecordedItem* item = page.find(name);
        return item && item->frame == ImGui::GetFrameCount() ? item : nullptr;
    }

    // The order of these members matters because they are destroyed in reverse: the page goes
    // before the shell whose model it draws, and the shell before the fake host whose callbacks
    // the model holds.
    FakeSetupHost setup;
    std::unique_ptr<pages_test::DsShellModel> shell;
    // Borrowed from shell, which owns the model; null until a test has built one.
    LauncherModel* m = nullptr;
    PageHarness page;
    SetupLinks saved_links_;
};

TEST_F(SetupWizardFrames, TheDsBuildShowsNeitherModal) {
    // Built directly and not with build(), which would fill in the setup block that this test
    // needs to be absent.
    shell = std::make_unique<pages_test::DsShellModel>(root_.path(), "");
    m = shell->model.get();
    page.draw_launcher(m);
    page.step(2);
    EXPECT_FALSE(m->setup_jobs_on);
    EXPECT_FALSE(window("First-run setup") || window("Setup progress"));
    // The wizard's pages need the block.
    m->setup_wizard_open = true;
    page.step(2);
    EXPECT_FALSE(window("First-run setup"));
}

TEST_F(SetupWizardFrames, TheWizardOpensAtStartWithoutAGame) {
    build();
    ASSERT_TRUE(m->setup_wizard_open);
    const RecordedItem* wizard = window("First-run setup");
    ASSERT_TRUE(wizard);
    EXPECT_FLOAT_EQ(wizard->rect.GetWidth(), 640.0f);
    // 550 is the middle of a window 1,100 wide.
    EXPECT_NEAR(wizard->rect.GetCenter().x, 550.0f, 0.5f);
    EXPECT_TRUE(pages_test::in_order(page.text(), {"Setup required",
                                                   "Zelvane needs a BIOS image and a playable ROM before you can launch.",
                                                   "1. BIOS", "Browse for a BIOS image required by this console.",
                                                   "2. ROM image", "Select your game ROM file.", "Needed",
                                                   "(none selected)", "3. Convert raw dump (optional)",
                                                   "If your disc image is a raw dump"}));
    EXPECT_TRUE(page.find("Browse BIOS##setup") && page.find("Browse ROM##setup"));
    EXPECT_FALSE(page.find("Use OpenBIOS##setup"));   // PlayStation only
    EXPECT_TRUE(page.find("Convert raw dump…###setup_disc_step"));
    // Setup required: the selection is confirmed by itself, no confirm button.
    EXPECT_FALSE(page.find("Continue to launcher###setup_confirm"));
    ASSERT_TRUE(page.click("Quit"));
    EXPECT_EQ(m->action, kActionQuit);
}

TEST_F(SetupWizardFrames, TheWizardsDialogsUseTheBrowserInsideIt) {
    ScopedEnv env;
    // Makes the pickers use the built-in browser, which a test can draw and type into, unlike a
    // system dialog.
    env.set("LUMORA_BUILTIN_FILE_PICKER", "1");
    build();
    ASSERT_TRUE(page.click("Browse ROM##setup"));
    EXPECT_TRUE(builtin_browser_state().open && builtin_browser_state().embed);
    EXPECT_STREQ(builtin_browser_state().title, "Select ROM");
    page.step(2);
    const RecordedItem* wizard = window("First-run setup");
    ASSERT_TRUE(wizard);
    // The wizard grows from 640 to 720 while it holds the browser.
    EXPECT_FLOAT_EQ(wizard->rect.GetWidth(), 720.0f);
    const RecordedItem* accept = page.find("Use selected file");
    ASSERT_TRUE(accept);
    // The button belongs to the wizard's own window, so the browser is drawn inside it and not as
    // a second window.
    EXPECT_EQ(accept->window, "First-run setup");
    EXPECT_FALSE(page.drew_text("2. ROM image"));   // the browser alone
    // The text goes to the browser's name field without a click on it first.
    page.type(fixture_rom());
    ASSERT_TRUE(page.click("Use selected file"));
    page.step(2);
    EXPECT_FALSE(builtin_browser_state().open);
    EXPECT_STREQ(m->content_path, fixture_rom().c_str());
    // A selected ROM alone does not close a wizard that is required; the content must have been
    // prepared as well.
    EXPECT_TRUE(m->setup_wizard_open);   // no preparation yet
    EXPECT_TRUE(page.drew_text("2. ROM image"));
    EXPECT_FALSE(page.drew_text("Needed\n(none selected)"));
}

TEST_F(SetupWizardFrames, TheProgressBarStaysPutWhateverTheStatus) {
    build();
    // Holds the job at the gate so that the modal stays open while its size is measured. TearDown
    // opens the gate again.
    setup.script.wait_for_gate = true;
    setup.script.out_is_argument = true;
    start_disc_prepare_job(m, fixture_rom().c_str());
    ASSERT_TRUE(m->job_running);
    page.step(2);
    EXPECT_FALSE(window("First-run setup"));
    EXPECT_TRUE(page.drew_text("Please wait — Zelvane is working. Do not close this window."));
    EXPECT_TRUE(page.drew_text("Preparing disc image…"));
    const RecordedItem* progress = window("Setup progress");
    ASSERT_TRUE(progress);
    // Copied by value, because the pointer is looked up again after more frames and the old place
    // is needed for the comparison.
    const ImRect short_status = progress->rect;
    EXPECT_FLOAT_EQ(short_status.GetWidth(), 480.0f);

    const std::string long_status =
        "Generating sources from the disc image, then verifying every track against the game identity, then "
        "compiling the generated code with the portable toolchain for this machine";
    // Written straight into the model while the job waits, so the only difference between the two
    // measurements is the length of the status.
    set_text(m->job_message, sizeof m->job_message, long_status.c_str());
    page.step(2);
    progress = window("Setup progress");
    ASSERT_TRUE(progress);
    // Top and bottom are both compared exactly. A box that grew with its text, or was centred
    // again, would move at least one of them.
    EXPECT_EQ(progress->rect.Min.y, short_status.Min.y);
    EXPECT_EQ(progress->rect.Max.y, short_status.Max.y);
    // The whole text must not appear, but its beginning and an ellipsis must, which shows that it
    // was shortened and not dropped.
    EXPECT_FALSE(page.drew_text(long_status));
    EXPECT_TRUE(page.drew_text("Generating sources from the disc image"));
    EXPECT_TRUE(page.drew_text("…"));
}

TEST_F(SetupWizardFrames, ADiscSetOfThree) {
    ScopedEnv env;
    env.set("LUMORA_BUILTIN_FILE_PICKER", "1");
    // Static because the host configuration takes a pointer to the entries, and because the lambda
    // below can then use the array without capturing it.
    static const MeridoLauncherCDiscEntry discs[] = {
        {0, nullptr, "Game (Disc 1).cue"}, {0, nullptr, "Game (Disc 2).cue"}, {0, nullptr, "Game (Disc 3).cue"}};
    build([](MeridoLauncherCHostConfig& host) {
        host.console_name = "PLAYSTATION";
        host.console_id = "psx";
        host.media_noun = "Disc";
        host.disc_set = discs;
        host.disc_count = 3;
    });
    ASSERT_EQ(model_disc_count(m), 3);
    EXPECT_TRUE(pages_test::in_order(page.text(), {"1. PlayStation BIOS (optional)", "OpenBIOS", "2. Disc images (3)",
                                                   "0 of 3 located", "- all discs are required.", "(?)", "Disc 1",
                                                   "Game (Disc 1).cue", "Disc 3", "Game (Disc 3).cue"}));
    EXPECT_FALSE(page.find("Browse Disc##setup"));   // the set replaces the single image
    // With no disc located there is no folder to start searching from, so the button is off and
    // its tooltip explains what to do first.
    EXPECT_TRUE(disabled("Find other discs"));
    hover("Find other discs");
    EXPECT_TRUE(page.drew_text("Pick one disc first, then this looks for the rest."));

    // One disc picked through its row: the others can be looked for.
    const std::string first = make_file("discs/Game (Disc 1).cue", "cue");
    // The other two discs lie in the same folder as the first, which is where the search is
    // expected to find them.
    make_file("discs/Game (Disc 2).cue", "cue");
    make_file("discs/Game (Disc 3).cue", "cue");
    // The rows' buttons all read "Browse", so they are told apart by their order; index 0 belongs
    // to Disc 1.
    const std::vector<RecordedItem> browse = page.find_all("Browse");
    ASSERT_EQ(browse.size(), 3u);
    page.click_at(browse[0].rect.GetCenter());
    EXPECT_STREQ(builtin_browser_state().title, "Select Disc 1 (.cue/.bin/.car/.chd)");
    EXPECT_EQ(builtin_browser_state().patterns,
              (std::vector<std::string>{"*.cue", "*.bin", "*.img", "*.iso", "*.car", "*.chd"}));
    // Answers the open dialog directly with a path, as if the file had been chosen in it.
    finish_builtin_browser(first.c_str());
    page.step(2);
    EXPECT_EQ(model_present_disc_count(m), 1);
    EXPECT_TRUE(page.drew_text("1 of 3 located"));
    EXPECT_FALSE(disabled("Find other discs"));
    ASSERT_TRUE(page.click("Find other discs"));
    page.step();
    // Counts the discs the search added: one was picked by hand, so the other two make three.
    EXPECT_TRUE(page.drew_text("Located 2 more disc image(s)."));
    EXPECT_TRUE(page.drew_text("3 of 3 located"));
    // The button is disabled again, this time because nothing is left to find, so the hint about
    // picking a disc first must stay away.
    EXPECT_TRUE(disabled("Find other discs"));
    hover("Find other discs");
    EXPECT_FALSE(page.drew_text("Pick one disc first"));   // only while nothing is located
}

TEST_F(SetupWizardFrames, TheToolchainPageFirstInstall) {
    build([](MeridoLauncherCHostConfig& host) {
        host.toolchain_offered = 1;
        host.ensure_toolchain = FakeSetupHost::ensure_toolchain;
        host.toolchain_present = FakeSetupHost::toolchain_present;
    });
    // Step 0 is the toolchain page, shown first because the host offers a toolchain and none is
    // installed yet.
    ASSERT_EQ(m->setup_wizard_step, 0);
    EXPECT_TRUE(pages_test::in_order(page.text(), {"Build tools", "Zelvane builds game sources on your machine.",
                                                   "1. Portable toolchain", "Source / manual download:",
                                                   "Kilnmark-toolchains"}));
    // The name is drawn as text, which the check above has seen, but no clickable item carries it.
    EXPECT_FALSE(page.find("Kilnmark-toolchains"));   // no address: plain text, no link
    EXPECT_FALSE(page.drew_text("Installed:"));
    // Automatic download is on at first, so nothing has to be picked before going on.
    EXPECT_FALSE(disabled("Next##tc_next"));

    // Offline: a zip is needed before Next.
    ASSERT_TRUE(page.click("Download latest portable toolchain##tc"));
    page.step();
    // The click switched the download off, and from then on Next depends on a zip being chosen.
    EXPECT_FALSE(m->toolchain_auto_download);
    EXPECT_TRUE(pages_test::in_order(page.text(), {"Toolchain zip", "Select a cmake-clang-v1-*.zip from "
                                                   "Kilnmark-toolchains releases.", "Open Kilnmark-toolchains releases",
                                                   "Needed", "(none selected)"}));
    EXPECT_TRUE(disabled("Next##tc_next"));
    hover("Next##tc_next");
    EXPECT_TRUE(page.drew_text("Enable automatic download or select a toolchain zip"));
    // Calls the picker's result function directly, so no dialog has to be opened for the zip.
    on_toolchain_zip_picked(m, "/downloads/cmake-clang-v1-linux.zip");
    page.step();
    EXPECT_TRUE(page.drew_text("/downloads/cmake-clang-v1-linux.zip"));
    EXPECT_FALSE(disabled("Next##tc_next"));

    // Next starts the job: "Setup progress" in the same frame.
    setup.script.wait_for_gate = true;
    ASSERT_TRUE(page.click("Next##tc_next"));
    ASSERT_TRUE(m->job_running);
    EXPECT_TRUE(window("Setup progress"));   // in the frame of the click
    EXPECT_TRUE(page.drew_text("Installing build tools…"));
    EXPECT_TRUE(page.drew_text("Installing toolchain from zip…"));
    // One more frame, because the wizard may still be among the items of the frame in which Next
    // was clicked.
    page.step();
    EXPECT_FALSE(window("First-run setup"));
    setup.open_gate();
    ASSERT_TRUE(step_until_collected());
    // The fake host noted the zip it was given, which shows that the picked path travelled from
    // the model to the job.
    EXPECT_EQ(setup.script.zip, "/downloads/cmake-clang-v1-linux.zip");
    page.step();
    // A successful installation moves the wizard on to the BIOS and ROM page without another
    // click.
    EXPECT_EQ(m->setup_wizard_step, 1);
    EXPECT_TRUE(page.drew_text("Build tools ready — continue with BIOS and disc."));

    // Back: the toolchain page again, both texts gone.
    set_text(m->setup_notice, sizeof m->setup_notice, "An old notice");
    page.step(2);   // the reopened modal settles its size and place
    ASSERT_TRUE(page.click("Back"));
    page.step();
    EXPECT_EQ(m->setup_wizard_step, 0);
    EXPECT_STREQ(m->job_message, "");
    EXPECT_STREQ(m->setup_notice, "");
    EXPECT_TRUE(page.drew_text("Build tools"));
}

TEST_F(SetupWizardFrames, TheToolchainPageUpdateAndItsLinks) {
    std::vector<std::string> opened;
    // Records the address and reports success, so that clicking a link opens nothing outside the
    // test.
    set_url_opener([&](const char* url, std::string&) {
        opened.push_back(url);
        return true;
    });
    // With addresses set, the repository name becomes a clickable link and the releases button has
    // somewhere to go.
    set_setup_links({"mira", "https://example.org/mira/Kilnmark-toolchains",
                     "https://example.org/mira/Kilnmark-toolchains/releases", ""});
    // Set before the model is built, because the toolchain is expected to be ready as soon as
    // build returns.
    setup.present = 1;
    build([](MeridoLauncherCHostConfig& host) {
        host.toolchain_offered = 1;
        host.ensure_toolchain = FakeSetupHost::ensure_toolchain;
        host.toolchain_present = FakeSetupHost::toolchain_present;
    });
    ASSERT_TRUE(m->toolchain_ready);
    // The update state is put together by hand, so no version check has to run. The step is set
    // back to 0 to show the toolchain page again.
    m->toolchain_update_available = true;
    set_text(m->toolchain_installed_version, sizeof m->toolchain_installed_version, "v1.3");
    set_text(m->toolchain_latest_version, sizeof m->toolchain_latest_version, "v1.4");
    m->setup_wizard_step = 0;
    page.step(2);
    EXPECT_TRUE(pages_test::in_order(page.text(), {"Toolchain update", "Zelvane found a newer portable cmake/clang pack.",
                                                   "Installed: v1.3   Latest: v1.4"}));
    EXPECT_TRUE(page.find("Download toolchain update##tc") && page.find("Update##tc_next"));
    ASSERT_TRUE(page.click("mira/Kilnmark-toolchains"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/mira/Kilnmark-toolchains"}));
    // Switches the automatic download off, which brings up the button that leads to the releases
    // page.
    ASSERT_TRUE(page.click("Download toolchain update##tc"));
    page.step();
    ASSERT_TRUE(page.click("Open Kilnmark-toolchains releases"));
    EXPECT_EQ(opened.back(), "https://example.org/mira/Kilnmark-toolchains/releases");

    ASSERT_TRUE(page.click("Skip for now##tc_skip"));
    page.step();
    // Skipping records the choice to keep the current toolchain and moves on to the main page.
    EXPECT_TRUE(m->toolchain_keep_current);
    EXPECT_EQ(m->setup_wizard_step, 1);
    EXPECT_TRUE(page.drew_text("Keeping current toolchain — continue with BIOS and disc."));
    page.step(2);   // the main page's size and place
    ASSERT_TRUE(page.click("Back"));
    page.step();
    // Going back takes that choice away again. If it stayed set, the page would no longer offer
    // the update.
    EXPECT_FALSE(m->toolchain_keep_current);
    EXPECT_STREQ(m->job_message, "");
    EXPECT_TRUE(page.drew_text("Toolchain update"));
}

TEST_F(SetupWizardFrames, AutoConfirmWaitsForTheSelectionAndNotWhileRelaunching) {
    build();
    model_select_content(m, fixture_rom().c_str());
    page.step();
    EXPECT_TRUE(m->setup_wizard_open);   // no preparation has succeeded yet
    // Stands for a successful preparation. The selection is now complete, and only the pending
    // relaunch set below holds the wizard open.
    m->content_generated = true;
    m->action = kActionRelaunch;
    page.step();
    EXPECT_TRUE(m->setup_wizard_open);
    EXPECT_TRUE(window("First-run setup"));
    m->action = kActionNone;
    // With the relaunch gone, one frame is enough for the wizard to confirm the selection and
    // close itself.
    page.step();
    EXPECT_FALSE(m->setup_wizard_open);   // in the frame the selection is ready
    page.step();
    EXPECT_FALSE(window("First-run setup"));
}

TEST_F(SetupWizardFrames, AGeneratedBuildConfirmsWithItsButton) {
    // Overrides the required flag that build sets, which gives a build whose content is already
    // generated.
    build([](MeridoLauncherCHostConfig& host) { host.setup_required = 0; });
    ASSERT_TRUE(m->setup_wizard_open);
    EXPECT_TRUE(page.drew_text("Confirm BIOS and ROM"));
    EXPECT_FALSE(page.find("Convert raw dump…###setup_disc_step"));   // nothing to generate
    EXPECT_TRUE(disabled("Confirm BIOS and ROM###setup_confirm"));
    hover("Confirm BIOS and ROM###setup_confirm");
    EXPECT_TRUE(page.drew_text("Select a ROM first"));
    model_select_content(m, fixture_rom().c_str());
    page.step();
    // The choice makes the button usable but does not close the wizard. Unlike a required setup,
    // this one waits for the click.
    ASSERT_FALSE(disabled("Confirm BIOS and ROM###setup_confirm"));
    ASSERT_TRUE(page.click("Confirm BIOS and ROM###setup_confirm"));
    EXPECT_FALSE(m->setup_wizard_open);
    page.step();
    EXPECT_FALSE(window("First-run setup"));
}

TEST_F(SetupWizardFrames, TheDiscStepPreparesTheSelectionAndTheWizardConfirmsItself) {
    // Ties the disc step to a selection, so its button stays disabled until a ROM is chosen.
    build([](MeridoLauncherCHostConfig& host) { host.generate_needs_content = 1; });
    const char* button = "Convert raw dump…###setup_disc_step";
    EXPECT_TRUE(disabled(button));
    hover(button);
    EXPECT_TRUE(page.drew_text("Select a verified ROM first"));
    model_select_content(m, fixture_rom().c_str());
    page.step();
    ASSERT_FALSE(disabled(button));

    setup.script.wait_for_gate = true;
    // The job hands back the path it was given, so the ROM that was selected is also the one that
    // ends up in the settings file.
    setup.script.out_is_argument = true;
    setup.script.progress_message = "Halfway there";
    setup.script.progress = 0.5f;
    ASSERT_TRUE(page.click(button));
    ASSERT_TRUE(m->job_running);
    EXPECT_TRUE(window("Setup progress"));   // in the frame of the click
    EXPECT_TRUE(pages_test::in_order(page.text(), {"Setup", "Please wait", "Preparing disc image…"}));
    // The worker has to have passed its progress report before the next frame is drawn, or the
    // frame might still show the starting message.
    ASSERT_TRUE(setup.wait_until_reached_gate());
    page.step();
    EXPECT_FALSE(window("First-run setup"));
    EXPECT_TRUE(page.drew_text("Halfway there"));
    EXPECT_FLOAT_EQ(setup_progress_value(m), 0.5f);
    // The selected ROM was passed to the job as its argument.
    EXPECT_EQ(setup.script.argument, fixture_rom());

    setup.open_gate();
    ASSERT_TRUE(step_until_collected());
    // The collecting frame shows the result, and the wizard confirms the selection.
    EXPECT_TRUE(page.drew_text("Disc ready."));
    EXPECT_FALSE(m->setup_wizard_open);
    EXPECT_TRUE(m->content_generated);
    page.step();
    EXPECT_FALSE(window("First-run setup") || window("Setup progress"));
    // The newlines on both sides make sure that this is a whole line of the settings file and not
    // part of a longer one.
    EXPECT_NE(testing_support::read_file(shell->settings.settings_path).find("\nrom_path=" + fixture_rom() + "\n"), std::string::npos);
}

TEST_F(SetupWizardFrames, AnFmvJobWithoutTheBlockIsShownAndCollected) {
    // Starts with a ROM so that Play would be enabled, and offers just the video job. The progress
    // modal therefore has to work without the setup block.
    shell = std::make_unique<pages_test::DsShellModel>(root_.path(), fixture_rom(), [](MeridoLauncherCHostConfig& host) {
        host.optimize_fmv = FakeSetupHost::job;
    });
    m = shell->model.get();
    ASSERT_FALSE(m->setup_jobs_on);
    page.draw_launcher(m);
    model_open_fmv_optimize_dialog(m);
    page.step(2);
    setup.script.wait_for_gate = true;
    setup.script.out_path = "/build/zelvane-fmv";
    ASSERT_TRUE(page.click("Start training"));
    ASSERT_TRUE(m->job_running);
    page.step();
    EXPECT_TRUE(window("Setup progress"));
    EXPECT_TRUE(page.drew_text("Optimize FMV Playback"));
    EXPECT_TRUE(page.drew_text("Optimizing FMV (instrument → train → rebuild)…"));
    // Play is off while the job runs and available again once it has been collected.
    EXPECT_FALSE(play_button_enabled(m));

    setup.open_gate();
    ASSERT_TRUE(step_until_collected());
    // The output path of the job ends up in the relaunch message.
    EXPECT_STREQ(m->relaunch_message, "/build/zelvane-fmv");
    EXPECT_TRUE(play_button_enabled(m));
    page.step();
    EXPECT_FALSE(window("Setup progress") || window("First-run setup"));
}

TEST_F(SetupWizardFrames, OnlyAClickOnTheDisabledPlayOpensTheWizard) {
    build();
    // Closed by hand, because the wizard opens by itself at the start when there is no game.
    m->setup_wizard_open = false;
    page.step(2);
    const RecordedItem* play = page.find("##play");
    ASSERT_TRUE(play);
    ASSERT_TRUE(play->disabled);
    // Copied, as both clicks need the place of the button and frames are drawn in between.
    const ImRect rect = play->rect;
    // A point 40 px to the left of the button at the same height: a click beside it must leave the
    // wizard closed.
    page.click_at(ImVec2(rect.Min.x - 40.0f, rect.GetCenter().y));
    page.step();
    EXPECT_FALSE(m->setup_wizard_open);
    page.click_at(rect.GetCenter());
    EXPECT_TRUE(m->setup_wizard_open);
    // Opens on the main page, since this host offers no toolchain and there is no page before it.
    EXPECT_EQ(m->setup_wizard_step, 1);
    page.step();
    EXPECT_TRUE(window("First-run setup"));
}

}  // namespace
