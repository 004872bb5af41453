/*
 * Drives the launcher model's BIOS logic through a scripted host. Callbacks in the host
 * configuration copy the reply held in g_host into the model, and the tests compare the model's
 * flags, stored paths and status text with what that reply should lead to. A test must set g_host
 * before the call that consults it, and must set host_ before make_model. The last test leaves the
 * fake aside and runs the DS configuration on fixture dumps and a ROM.
 */
#include "lumora/model/bios_status.h"

#include "lumora/model/content_identification.h"
#include "lumora/model/file_helpers.h"
#include "model_test_support.h"
#include "shell/host_config.h"
#include "shell/launch.h"
#include "shell/mod_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace model_test;
namespace fs = std::filesystem;

namespace {

// The answer the fake host gives, and what it was asked.
struct FakeBiosHost {
    // Tells whether the check itself worked, apart from the verdict in answer. With 0 here the
    // model reports a failed verification even if answer.ok is 1, as the first row of HostAnswers
    // shows.
    int result = 1;
    MeridoLauncherCBiosStatus answer{};
    // Counts both callbacks, because the content-aware one forwards to the plain one.
    int calls = 0;
    std::string asked_path;
    std::string asked_content;
};
FakeBiosHost g_host;

// Stands in for the host's check. It fills the reply even when the result is 0, so a test can show
// that the model ignores a filled reply after a failure. The path goes into a std::string and so
// must not be null; the built-in BIOS is asked about as "".
int fake_bios_status(const char* path, MeridoLauncherCBiosStatus* out) {
    ++g_host.calls;
    g_host.asked_path = path;
    // This has to come before the copy, since afterwards ok holds the scripted value.
    EXPECT_EQ(out->ok, 0);  // zeroed by the caller
    *out = g_host.answer;
    return g_host.result;
}

// The user pointer must be the one from bios_status_user. The fixture points the general
// host_.user at a counter instead, so a mix-up of the two fails here.
int fake_bios_status_for_content(void* user, const char* path, const char* content, MeridoLauncherCBiosStatus* out) {
    EXPECT_EQ(user, &g_host);
    g_host.asked_content = content;
    return fake_bios_status(path, out);
}

// The four numbers go in the order ok, refuse, needs_prepare, embedded, so answer(0, 1, 0, 0, "Bad
// dumps.") is a refusal.
MeridoLauncherCBiosStatus answer(int ok, int refuse, int needs_prepare, int embedded, const char* text) {
    MeridoLauncherCBiosStatus status{};
    status.ok = ok;
    status.refuse = refuse;
    status.needs_prepare = needs_prepare;
    status.embedded = embedded;
    copy_text_bounded(status.text, sizeof status.text, text);
    return status;
}

// The counter comes in through user, so host_.user must point at a live int while this callback is
// installed.
int count_remembered(void* user, const char*, const char*) {
    ++*static_cast<int*>(user);
    return 0;
}

// Starts each test with a host that needs a BIOS and has the plain check but no content-aware one.
// The model is left to the test, which can first change host_.
class BiosStatusTest : public WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        // g_host is a global and outlives the fixture object, so without this reset one test's
        // call count and reply would carry into the next.
        g_host = FakeBiosHost{};
        host_.console_name = "NINTENDO DS";
        host_.needs_bios = 1;
        host_.bios_status = fake_bios_status;
        host_.remember_selection = count_remembered;
        // GoogleTest builds a new fixture object for each test, so the counter behind this pointer
        // starts at 0 every time.
        host_.user = &remembered_;
    }
    // Writes the setting directly and so bypasses the selection logic: no check runs and nothing
    // is remembered. The status fields keep their old values until a refresh.
    void set_bios_path(LauncherModel* m, const std::string& path) {
        copy_text_bounded(m->settings.bios_path, sizeof m->settings.bios_path, path.c_str());
    }
    MeridoLauncherCHostConfig host_{};
    int remembered_ = 0;
};

}  // namespace

// With no host check the model judges by itself: an empty path means the built-in BIOS and passes,
// and a named file passes if it exists.
TEST_F(BiosStatusTest, WithoutHostCallbacks) {
    host_.bios_status = nullptr;
    auto m = make_model(host_);
    model_refresh_bios_status(m.get());
    EXPECT_TRUE(m->bios_ok);
    EXPECT_STREQ(m->bios_status_text, "Using OpenBIOS.");

    set_bios_path(m.get(), path_of("missing.bin"));
    model_refresh_bios_status(m.get());
    EXPECT_FALSE(m->bios_ok);
    EXPECT_STREQ(m->bios_status_text, "BIOS file not found.");

    // Four bytes of text are enough here, so existence decides and not size or content.
    set_bios_path(m.get(), make_file("bios.bin", "bios"));
    model_refresh_bios_status(m.get());
    EXPECT_TRUE(m->bios_ok);
    EXPECT_STREQ(m->bios_status_text, "");

    // The same kind of missing path failed above; with needs_bios off it passes and the text is
    // empty.
    m->needs_bios = false;  // a game without a BIOS is always fine
    set_bios_path(m.get(), path_of("missing.bin"));
    model_refresh_bios_status(m.get());
    EXPECT_TRUE(m->bios_ok);
    EXPECT_STREQ(m->bios_status_text, "");
}

// Each row feeds one host reply to a new model. A zero result overrides the reply, and embedded
// counts as ok even when the host's ok is 0. For the empty path needs_prepare is dropped. "Using
// OpenBIOS." appears for an empty path only if the reply is ok, its text is empty and the host
// names no built-in BIOS.
TEST_F(BiosStatusTest, HostAnswers) {
    MeridoLauncherCBiosStatus unterminated = answer(1, 0, 0, 0, "");
    // Fills the text to its last byte with no terminator. The model has to end the string itself,
    // which leaves the 159 characters expected below.
    std::memset(unterminated.text, 'y', sizeof unterminated.text);
    struct Case {
        const char* path;
        int result;
        MeridoLauncherCBiosStatus answer;
        const char* builtin_name;
        bool ok, refused, needs_prepare, embedded;
        std::string text;
    };
    const Case cases[] = {
        {"/bios", 0, answer(1, 0, 0, 0, "ignored"), nullptr, false, false, false, false, "BIOS verification failed."},
        {"/bios", 1, answer(1, 0, 0, 0, "Fine."), nullptr, true, false, false, false, "Fine."},
        {"/bios", 1, answer(0, 1, 0, 0, "Bad dumps."), nullptr, false, true, false, false, "Bad dumps."},
        {"/bios", 1, answer(0, 0, 1, 0, "Prepare it."), nullptr, false, false, true, false, "Prepare it."},
        {"/bios", 1, answer(0, 0, 0, 1, ""), nullptr, true, false, false, true, ""},
        {"/bios", 1, unterminated, nullptr, true, false, false, false, std::string(159, 'y')},
        {"", 1, answer(1, 0, 1, 0, ""), nullptr, true, false, false, false, "Using OpenBIOS."},
        {"", 1, answer(1, 0, 0, 0, ""), "Built-in BIOS", true, false, false, false, ""},
        {"", 1, answer(0, 0, 0, 0, ""), nullptr, false, false, false, false, ""},
        {"", 1, answer(0, 1, 0, 0, "Broken."), nullptr, false, true, false, false, "Broken."},
        {"", 0, answer(1, 0, 0, 0, ""), nullptr, false, false, false, false, "BIOS verification failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " / " + c.answer.text);
        g_host.result = c.result;
        g_host.answer = c.answer;
        // This belongs to host_, so it must be set before the model is made. The new model also
        // keeps flags from an earlier row out of this one.
        host_.builtin_bios_name = c.builtin_name;
        auto m = make_model(host_);
        set_bios_path(m.get(), c.path);
        // Raised by hand so that the check below proves the refresh clears it, not merely that it
        // began as false.
        m->bios_rejected = true;
        model_refresh_bios_status(m.get());
        EXPECT_EQ(g_host.asked_path, c.path);
        EXPECT_EQ(m->bios_ok, c.ok);
        EXPECT_EQ(m->bios_refused, c.refused);
        EXPECT_EQ(m->bios_needs_prepare, c.needs_prepare);
        EXPECT_EQ(m->bios_embedded, c.embedded);
        EXPECT_FALSE(m->bios_rejected);
        EXPECT_EQ(std::string(m->bios_status_text), c.text);
        // An embedded BIOS hides the section, so no selection is asked for either. The "Prepare
        // it." row has embedded 0 and ok 0: the section shows and a selection is needed.
        EXPECT_EQ(model_bios_section_visible(m.get()), !c.embedded);
        EXPECT_EQ(model_bios_selection_needed(m.get()), !c.embedded && !c.ok);
    }
}

TEST_F(BiosStatusTest, ContentAwareCheckIsPreferredAndFollowsTheSelection) {
    host_.bios_status_for_content = fake_bios_status_for_content;
    host_.bios_status_user = &g_host;
    g_host.answer = answer(1, 0, 0, 0, "Checked with the game.");
    auto m = make_model(host_);
    const std::string rom = make_file("game.nds", "rom");
    model_select_content(m.get(), rom.c_str());
    // One call means the plain check was not asked as well: the content-aware fake adds one by
    // forwarding, so a second question would make it 2.
    EXPECT_EQ(g_host.calls, 1);
    EXPECT_EQ(g_host.asked_content, rom);
    EXPECT_STREQ(m->bios_status_text, "Checked with the game.");

    // Only the content-aware check runs again on a selection.
    host_.bios_status_for_content = nullptr;
    m = make_model(host_);
    model_select_content(m.get(), rom.c_str());
    // g_host was not reset in between, so an unchanged 1 means this second selection asked the
    // host nothing.
    EXPECT_EQ(g_host.calls, 1);
}

// One model goes through reject, accept, repeat and clear. The steps build on each other, and
// remembered_ runs 0, 1, 1, 2, 2, so they can't be reordered freely.
TEST_F(BiosStatusTest, SelectingABios) {
    const std::string dump = make_file("bios/dump.bin", "dump");
    // Picking through a link shows that the path is resolved before the host is asked and before
    // it is stored.
    const std::string link = path_of("bios/link.bin");
    fs::create_symlink(dump, link);
    auto m = make_model(host_);

    // A file the host rejects leaves the choice as it was.
    g_host.answer = answer(0, 0, 0, 0, "");
    model_select_bios(m.get(), link.c_str());
    EXPECT_EQ(g_host.asked_path, real_path(dump));
    EXPECT_STREQ(m->settings.bios_path, "");
    EXPECT_TRUE(m->bios_rejected);
    // The model's own wording, used because the host sent an empty text. The next pick brings a
    // host text, and that one is shown.
    EXPECT_STREQ(m->bios_status_text, "That file is not a usable BIOS.");
    g_host.answer = answer(0, 1, 0, 0, "Not a DS BIOS.");
    model_select_bios(m.get(), link.c_str());
    EXPECT_STREQ(m->bios_status_text, "Not a DS BIOS.");
    EXPECT_EQ(remembered_, 0);

    // An accepted one is stored by its real path and remembered.
    g_host.answer = answer(1, 0, 0, 0, "Verified.");
    model_select_bios(m.get(), link.c_str());
    EXPECT_EQ(std::string(m->settings.bios_path), real_path(dump));
    EXPECT_TRUE(m->bios_ok);
    EXPECT_FALSE(m->bios_rejected);
    EXPECT_STREQ(m->bios_status_text, "Verified.");
    EXPECT_EQ(remembered_, 1);
    // Apart from the callback, the choice is kept in bios.cfg as one line: the real path and a
    // newline.
    EXPECT_EQ(testing_support::read_file(work_ / "bios.cfg"), real_path(dump) + "\n");

    // The same file again changes nothing and asks nobody.
    int calls = g_host.calls;
    // Names the file directly, while the stored choice came through the link. Both resolve to the
    // same file, so this is no change.
    model_select_bios(m.get(), dump.c_str());
    EXPECT_EQ(g_host.calls, calls);
    EXPECT_EQ(remembered_, 1);

    // The built-in BIOS is stored whatever the host says.
    g_host.answer = answer(0, 0, 0, 0, "");
    // Going back to the built-in BIOS is a change like any other, so the callback runs; bios.cfg
    // is removed, not left empty.
    model_select_bios(m.get(), "");
    EXPECT_STREQ(m->settings.bios_path, "");
    EXPECT_EQ(remembered_, 2);
    EXPECT_FALSE(fs::exists(work_ / "bios.cfg"));
    // Null is taken as the empty path, which is already the choice, so the count stays at 2.
    model_select_bios(m.get(), nullptr);
    EXPECT_EQ(remembered_, 2);

    // Without host checks the pick is stored as it is.
    host_.bios_status = nullptr;
    m = make_model(host_);
    // This file was never created. The path is stored anyway, and only the status tells of it.
    model_select_bios(m.get(), path_of("bios/none.bin").c_str());
    EXPECT_EQ(std::string(m->settings.bios_path), path_of("bios/none.bin"));
    EXPECT_STREQ(m->bios_status_text, "BIOS file not found.");
}

// Covers the two routes for such a pick. Outside the wizard the settings keep the old path and the
// pick goes to pending_bios_path; inside it the settings take the pick and the old path goes to
// previous_bios_path.
TEST_F(BiosStatusTest, BiosThatMustBePrepared) {
    const std::string old_bios = make_file("bios/old.bin", "old");
    const std::string retail = make_file("bios/retail.bin", "retail");
    auto m = make_model(host_);
    set_bios_path(m.get(), old_bios);

    // Outside the wizard the pick waits in the prompt.
    g_host.answer = answer(0, 0, 1, 0, "");
    model_select_bios(m.get(), retail.c_str());
    EXPECT_EQ(std::string(m->settings.bios_path), old_bios);
    EXPECT_TRUE(m->bios_prompt_pending);
    EXPECT_EQ(std::string(m->pending_bios_path), retail);
    EXPECT_STREQ(m->bios_status_text,
                 "This retail BIOS is not compiled into the current build. Generate & rebuild to add it (or Use "
                 "OpenBIOS).");

    g_host.answer = answer(1, 0, 0, 0, "Old one is fine.");
    // Drops the pending pick and asks about the path still in the settings. The wizard stays
    // closed because the prompt did not come from it.
    model_recheck_bios_status(m.get());
    EXPECT_FALSE(m->bios_prompt_pending);
    EXPECT_STREQ(m->pending_bios_path, "");
    EXPECT_FALSE(m->setup_wizard_open);
    EXPECT_STREQ(m->bios_status_text, "Old one is fine.");

    // A failed host check of a file counts as a BIOS to prepare.
    g_host.result = 0;
    // The scripted reply still says ok from the step above, so the zero result alone raises the
    // prompt.
    model_select_bios(m.get(), retail.c_str());
    EXPECT_TRUE(m->bios_prompt_pending);
    EXPECT_STREQ(m->bios_status_text, "BIOS verification failed.");
    g_host.result = 1;

    // Inside the wizard it is adopted at once, keeping the previous BIOS for a way back.
    m = make_model(host_);
    set_bios_path(m.get(), old_bios);
    m->setup_wizard_open = true;
    // For a named file needs_prepare holds even beside ok 1, unlike the empty path in HostAnswers.
    g_host.answer = answer(1, 0, 1, 0, "Needs compiling.");
    model_select_bios(m.get(), retail.c_str());
    EXPECT_EQ(std::string(m->settings.bios_path), retail);
    EXPECT_TRUE(m->previous_bios_saved);
    EXPECT_EQ(std::string(m->previous_bios_path), old_bios);
    EXPECT_TRUE(m->bios_needs_prepare);
    EXPECT_FALSE(m->bios_prompt_pending);
    EXPECT_STREQ(m->bios_status_text, "Needs compiling.");

    // A second adopted pick keeps the first previous BIOS; an empty status text keeps the
    // prompt's text.
    const std::string other = make_file("bios/other.bin", "other");
    g_host.answer = answer(0, 0, 1, 0, "");
    model_select_bios(m.get(), other.c_str());
    EXPECT_EQ(std::string(m->settings.bios_path), other);
    // The settings went from old.bin to retail.bin to other.bin, yet the way back still leads to
    // old.bin.
    EXPECT_EQ(std::string(m->previous_bios_path), old_bios);
    EXPECT_STREQ(m->bios_status_text,
                 "This retail BIOS is not compiled into the current build. Generate & rebuild to add it (or Use "
                 "OpenBIOS).");

    // Abandoning a prompt raised from the wizard opens the wizard again.
    m->setup_wizard_open = false;
    // This flag makes the difference from the earlier recheck, which left the wizard closed. It is
    // used up by the recheck, so the wizard is reopened once.
    m->prompt_from_wizard = true;
    m->bios_prompt_pending = true;
    model_recheck_bios_status(m.get());
    EXPECT_TRUE(m->setup_wizard_open);
    EXPECT_FALSE(m->prompt_from_wizard);
    EXPECT_FALSE(m->bios_prompt_pending);
}

// Storing settles the choice: the pending and previous paths are dropped, the status is refreshed
// from the host and the choice is remembered.
TEST_F(BiosStatusTest, StoringABiosPath) {
    auto m = make_model(host_);
    copy_text_bounded(m->pending_bios_path, sizeof m->pending_bios_path, "/pending");
    copy_text_bounded(m->previous_bios_path, sizeof m->previous_bios_path, "/previous");
    m->previous_bios_saved = true;
    g_host.answer = answer(1, 0, 0, 0, "Stored.");
    // The slash and 600 letters make 601 characters, of which the setting keeps 511 and a
    // terminator.
    const std::string long_path = "/" + std::string(600, 'b');
    model_store_bios_path(m.get(), long_path.c_str());
    EXPECT_EQ(std::strlen(m->settings.bios_path), 511u);
    EXPECT_STREQ(m->pending_bios_path, "");
    EXPECT_STREQ(m->previous_bios_path, "");
    EXPECT_FALSE(m->previous_bios_saved);
    EXPECT_STREQ(m->bios_status_text, "Stored.");
    EXPECT_EQ(remembered_, 1);
}

// The launcher library with the DS game's own host configuration and BIOS check.
TEST_F(BiosStatusTest, DsHost) {
    // The host configuration gets the address of this object and a later pick writes to its
    // bios_path, so it is declared before the model and outlives it.
    LauncherModSettings settings;
    settings.settings_path = work_ / "mods.ini";
    // The test never creates this folder, and the first refresh reports the built-in FreeBIOS.
    settings.default_bios_folder = root_.path() / "default-bios";
    MeridoLauncherCHostConfig ds{};
    fill_ds_host_config(&ds, &settings, nullptr, nullptr, "");
    auto m = make_model(ds);
    ASSERT_STREQ(m->profile->code, "nds");

    model_refresh_bios_status(m.get());
    EXPECT_TRUE(m->bios_ok);
    EXPECT_FALSE(m->bios_refused);
    EXPECT_STREQ(m->bios_status_text, "Using built-in FreeBIOS + generated firmware (no dumps required).");

    // A folder with one of the three dumps is not taken.
    fs::create_directories(root_.path() / "partial");
    // Only firmware.bin is copied, so two of the three names in the message are missing.
    fs::copy_file(fixture_path("bios/firmware.bin"), root_.path() / "partial/firmware.bin");
    model_select_bios(m.get(), path_of("partial").c_str());
    EXPECT_STREQ(m->settings.bios_path, "");
    EXPECT_TRUE(m->bios_rejected);
    EXPECT_STREQ(m->bios_status_text,
                 "Folder must contain biosnds9.rom, biosnds7.rom and firmware.bin (2 missing). Clear the selection "
                 "to use FreeBIOS.");

    // The fixture dumps are the ones a test build accepts.
    fs::copy(fixture_path("bios"), root_.path() / "retail");
    // The pick names one dump inside a complete folder. The file's own path is stored, not the
    // folder's, though the verdict speaks of the firmware too.
    model_select_bios(m.get(), path_of("retail/biosnds7.rom").c_str());
    EXPECT_EQ(std::string(m->settings.bios_path), real_path(path_of("retail/biosnds7.rom")));
    EXPECT_TRUE(m->bios_ok);
    // The digest is an empty string in a build without one, so testing its first character tells
    // whether this exact wording can be expected.
    if (*supported_rom_sha1()) {
        EXPECT_STREQ(m->bios_status_text, "Retail BIOS + firmware dumps verified (SHA-1 ok).");
    }
    EXPECT_EQ(settings.bios_path, m->settings.bios_path);  // remembered in mods.ini
    EXPECT_TRUE(fs::exists(work_ / "mods.ini"));

    // And the DS ROM check: the window calls verified exactly what the launch accepts.
    if (!*supported_rom_sha1()) GTEST_SKIP() << "built without the ROM digest";
    const std::string rom = fixture_path("rom/Zelvane.nds");
    // The same ROM behind 512 zero bytes. Neither check skips such a header, so both must turn the
    // file down.
    const std::string headed =
        make_file("headed.nds", std::string(512, '\0') + testing_support::read_file(rom));
    model_select_content(m.get(), rom.c_str());
    EXPECT_EQ(m->content_verdict, kVerdictVerified);
    EXPECT_EQ(check_rom(rom.c_str(), supported_rom_sha1()), RomCheck::Match);
    model_select_content(m.get(), headed.c_str());
    EXPECT_EQ(m->content_verdict, kVerdictNotRecognized);
    EXPECT_EQ(check_rom(headed.c_str(), supported_rom_sha1()), RomCheck::Mismatch);
}
