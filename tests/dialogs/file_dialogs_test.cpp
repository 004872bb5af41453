// The dispatch: when the desktop picker runs, what its answers do, the fallback to the
// built-in browser with the same request, and the result callbacks into the model.
#include "dialog_test_support.h"

#include "lumora/model/content_identification.h"
#include "lumora/model/setup_jobs.h"

using namespace dialog_test;
using testing_support::write_file;

namespace {

using Strings = std::vector<std::string>;

// Fills in only the kind and the callback, leaving the other fields at their defaults. Callers
// keep the result in a named variable because open_file_dialog takes the request by reference and
// may empty it.
LauncherPickerRequest open_request(PickerCallback callback, int kind = kPickerKindOpen) {
    LauncherPickerRequest request;
    request.kind = kind;
    request.on_result = std::move(callback);
    return request;
}

}  // namespace

TEST(PickerRequest, DefaultsAndMoves) {
    LauncherPickerRequest fresh;
    EXPECT_EQ(fresh.kind, kPickerKindOpen);
    EXPECT_FALSE(fresh.embed);
    EXPECT_FALSE(fresh.on_result);

    // These fields get values that differ from their defaults, so one that the move forgets shows
    // up as a default in the moved request.
    LauncherPickerRequest source;
    source.kind = kPickerKindSave;
    source.title = "Export";
    source.patterns = {"*.sav"};
    source.description = "Saves";
    source.default_path = "/saves/a.sav";
    source.embed = true;
    source.on_result = [](const char*) {};
    LauncherPickerRequest moved(std::move(source));
    EXPECT_EQ(moved.kind, kPickerKindSave);
    EXPECT_TRUE(moved.embed);
    EXPECT_EQ(moved.title, "Export");
    EXPECT_EQ(moved.patterns, Strings{"*.sav"});
    EXPECT_EQ(moved.default_path, "/saves/a.sav");
    EXPECT_TRUE(moved.on_result);
    EXPECT_EQ(source.kind, kPickerKindSave);   // kind and embed are copied
    EXPECT_TRUE(source.embed);
    // The standard leaves a moved-from std::string valid but with unspecified content. These
    // checks therefore make emptiness a promise of the request type itself, and the fallback test
    // below relies on it when it looks at the request it handed over.
    EXPECT_TRUE(source.title.empty() && source.patterns.empty() && source.description.empty() &&
                source.default_path.empty());
    EXPECT_FALSE(source.on_result);

    // Assignment is checked apart from construction. The description has by now been through two
    // moves, from source to moved to assigned, and each giver must end up empty.
    LauncherPickerRequest assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.description, "Saves");
    EXPECT_TRUE(moved.description.empty());
    EXPECT_FALSE(moved.on_result);
}

TEST_F(PickerTest, BuiltinBrowserForcedByTheEnvironment) {
    install("zenity");
    // One successful answer serves each row. A desktop row must therefore report one pick at once,
    // while a forced row must leave zenity unrun and the callback waiting.
    answer(0, "/desk/pick.nds\n");
    // The rows pin an exact, case-sensitive match. Unset, empty, "0", "false" and "FALSE" keep the
    // desktop picker, while "False", "no" and "FALSE " with its trailing space force the built-in
    // browser.
    struct Case {
        const char* value;   // null: unset
        bool desktop;
    } cases[] = {
        {nullptr, true}, {"", true}, {"0", true}, {"false", true}, {"FALSE", true},
        {"1", false}, {"true", false}, {"no", false}, {"FALSE ", false}, {"False", false},
    };
    for (const Case& c : cases) {
        if (c.value) env_.set("LUMORA_BUILTIN_FILE_PICKER", c.value);
        else env_.unset("LUMORA_BUILTIN_FILE_PICKER");
        // The counts below are per row. With the old log kept, the second desktop row would see
        // two runs instead of one, and a browser left open by one forced row would hide a failure
        // to open in the next.
        fs::remove(log_);
        builtin_browser_state() = BuiltinBrowserState{};
        CallbackLog log;
        LauncherPickerRequest request = open_request(log.callback());
        open_file_dialog(nullptr, request);
        const char* shown = c.value ? c.value : "(unset)";
        EXPECT_EQ(builtin_file_picker_forced(), !c.desktop) << shown;
        EXPECT_EQ(runs().size(), c.desktop ? 1u : 0u) << shown;
        EXPECT_EQ(builtin_browser_state().open, !c.desktop) << shown;
        EXPECT_EQ(log.calls, c.desktop ? 1 : 0) << shown;
        // Forcing the browser is a choice and not a failure, so the flag stays false in both kinds
        // of row.
        EXPECT_FALSE(desktop_picker_failed) << shown;
    }
}

// No picker is installed here. That case must be told apart from a picker that breaks: nothing
// goes to stderr and the failure flag stays false, yet the request still reaches the browser with
// its kind and title.
TEST_F(PickerTest, NoDesktopPickerOpensTheBrowserSilently) {
    CallbackLog log;
    LauncherPickerRequest request = open_request(log.callback(), kPickerKindSave);
    request.title = "Export save";
    testing::internal::CaptureStderr();
    open_file_dialog(nullptr, request);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(desktop_picker_failed);
    const BuiltinBrowserState& s = builtin_browser_state();
    EXPECT_TRUE(s.open);
    EXPECT_EQ(s.mode, kPickerKindSave);
    EXPECT_STREQ(s.title, "Export save");
    EXPECT_EQ(log.calls, 0);   // the answer comes when the browser finishes
    // The callback travelled into the browser state with the request, so finishing the browser is
    // what finally calls it.
    finish_builtin_browser("/saves/x.sav");
    ASSERT_EQ(log.calls, 1);
    EXPECT_EQ(log.paths[0], "/saves/x.sav");
}

TEST_F(PickerTest, DesktopAnswersReachTheCallbackAtOnce) {
    install("zenity");
    CallbackLog log;

    // The picker prints the path with a line feed, which must be gone by the time the callback
    // sees it.
    answer(0, "/roms/Zelvane.nds\n");
    LauncherPickerRequest chosen = open_request(log.callback());
    open_file_dialog(nullptr, chosen);
    ASSERT_EQ(log.calls, 1);
    EXPECT_EQ(log.paths[0], "/roms/Zelvane.nds");

    // Exit status 1 means the user cancelled. The callback still runs once, with a null path that
    // the log records as nullopt, and the browser does not open.
    answer(1);
    LauncherPickerRequest cancelled = open_request(log.callback());
    open_file_dialog(nullptr, cancelled);
    ASSERT_EQ(log.calls, 2);
    EXPECT_EQ(log.paths[1], std::nullopt);

    // A path longer than the dispatch's buffer arrives cut to 511 characters.
    const std::string long_path = "/" + std::string(700, 'r') + ".nds";
    // The path has 1 + 700 + 4 = 705 characters. The callback gets the first 511, the slash and
    // 510 letters, so the extension is lost.
    answer(0, long_path + "\n");
    LauncherPickerRequest cut = open_request(log.callback());
    open_file_dialog(nullptr, cut);
    ASSERT_EQ(log.calls, 3);
    EXPECT_EQ(log.paths[2], long_path.substr(0, 511));

    // Without a callback nothing happens either way.
    for (int status : {0, 1}) {
        answer(status, "/roms/a.nds\n");
        // A default request has an empty callback. Both a pick and a cancel must cope with that,
        // without falling back to the browser.
        LauncherPickerRequest silent;
        open_file_dialog(nullptr, silent);
    }
    EXPECT_EQ(log.calls, 3);
    EXPECT_FALSE(builtin_browser_state().open);
    EXPECT_FALSE(desktop_picker_failed);
}

TEST_F(PickerTest, OnlyTheFolderDialogStartsAtTheDefaultPath) {
    install("zenity");
    answer(0, "/picked\n");
    CallbackLog log;
    // The three kinds get the same default path, so differences between the recorded command lines
    // come from the kind alone.
    for (int kind : {kPickerKindOpen, kPickerKindSave, kPickerKindFolder}) {
        LauncherPickerRequest request = open_request(log.callback(), kind);
        request.default_path = "/music";
        open_file_dialog(nullptr, request);
    }
    const auto r = runs();
    ASSERT_EQ(r.size(), 3u);
    // With no patterns set, the open dialog still passes a "*" filter as well as the "All files"
    // one. The empty title becomes a default that depends on the kind, and /music appears nowhere
    // in the arguments.
    EXPECT_EQ(r[0].argv, (Strings{"zenity", "--file-selection", "--title=Select file", "--file-filter=*",
                                  "--file-filter=All files | *"}));
    EXPECT_EQ(r[1].argv, (Strings{"zenity", "--file-selection", "--save", "--confirm-overwrite", "--title=Save file",
                                  "--file-filter=*", "--file-filter=All files | *"}));
    // The folder dialog takes no filters. Its start path gains a trailing slash, which makes
    // zenity open inside /music rather than select it in its parent.
    EXPECT_EQ(r[2].argv,
              (Strings{"zenity", "--file-selection", "--directory", "--title=Select folder", "--filename=/music/"}));
    EXPECT_EQ(log.calls, 3);
}

TEST_F(PickerTest, FailingPickerFallsBackWithTheSameRequest) {
    install("zenity");
    // The start file really exists, so the browser can split it into the folder to show and the
    // entry to select.
    write_file(dir_.path() / "roms" / "Zelvane.nds", "rom");
    const std::string start = (dir_.path() / "roms" / "Zelvane.nds").string();
    // Status 5 is neither a pick (0) nor a cancel (1), so it counts as a broken picker and leads
    // to the fallback.
    answer(5);
    CallbackLog log;
    LauncherPickerRequest request = open_request(log.callback());
    request.title = "Select ROM";
    request.patterns = {"*.nds", "*.srl"};
    request.description = "Nintendo DS ROM (.nds .srl)";
    request.default_path = start;
    testing::internal::CaptureStderr();
    open_file_dialog(nullptr, request);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[launcher] file picker: zenity exited 5; falling back to the built-in browser\n");
    EXPECT_TRUE(desktop_picker_failed);
    // The failure itself is not reported to the callback. The user still gets to answer, in the
    // browser.
    EXPECT_EQ(log.calls, 0);

    const BuiltinBrowserState& s = builtin_browser_state();
    ASSERT_TRUE(s.open);
    EXPECT_STREQ(s.title, "Select ROM");
    EXPECT_EQ(s.patterns, (Strings{"*.nds", "*.srl"}));
    EXPECT_EQ(s.description, "Nintendo DS ROM (.nds .srl)");
    EXPECT_EQ(s.folder, (dir_.path() / "roms").string());
    EXPECT_EQ(s.selected, start);
    // The request was moved into the browser rather than copied, so the caller's object is spent
    // and must be filled again before another use.
    EXPECT_TRUE(request.patterns.empty() && request.description.empty() && !request.on_result);

    finish_builtin_browser(start.c_str());
    ASSERT_EQ(log.calls, 1);
    EXPECT_EQ(log.paths[0], start);

    // Once set it stays set, even after a desktop pick that works.
    answer(0, "/roms/b.nds\n");
    // The call count goes from 1 to 2 at once, which shows that the flag only records the failure:
    // the desktop picker is still tried for later requests.
    LauncherPickerRequest later = open_request(log.callback());
    open_file_dialog(nullptr, later);
    EXPECT_EQ(log.calls, 2);
    EXPECT_TRUE(desktop_picker_failed);
}

TEST_F(PickerTest, UnknownKindGoesToTheBrowserAsOpen) {
    install("zenity");
    answer(0, "/never\n");
    CallbackLog log;
    // Kind 7 is none of the three picker kinds. No command is run, so the queued "/never" must not
    // turn up, but the failure flag is set as for a broken picker.
    LauncherPickerRequest request = open_request(log.callback(), 7);
    open_file_dialog(nullptr, request);
    EXPECT_TRUE(runs().empty());
    EXPECT_TRUE(desktop_picker_failed);
    const BuiltinBrowserState& s = builtin_browser_state();
    ASSERT_TRUE(s.open);
    EXPECT_STREQ(s.title, "Select file");
    EXPECT_STREQ(builtin_browser_primary_label(), "Use selected file");
}

TEST_F(PickerTest, ReadyMadeRequests) {
    env_.set("LUMORA_BUILTIN_FILE_PICKER", "1");
    CallbackLog log;
    request_open_file(nullptr, "Select ROM patch", {"*.ips", "*.ips32", "*.bps"}, "ROM patches", log.callback());
    // The reference stays bound to the one browser state, so each request below is seen through it
    // as it replaces the one before.
    BuiltinBrowserState& s = builtin_browser_state();
    EXPECT_EQ(s.mode, kPickerKindOpen);
    EXPECT_STREQ(s.title, "Select ROM patch");
    EXPECT_EQ(s.patterns, (Strings{"*.ips", "*.ips32", "*.bps"}));
    EXPECT_EQ(s.description, "ROM patches");
    EXPECT_FALSE(s.embed);

    // A null title gives the default one, and a null description gives an empty text. The patterns
    // of the previous request must not linger.
    request_open_file(nullptr, nullptr, {}, nullptr, log.callback());
    EXPECT_STREQ(s.title, "Select file");
    EXPECT_TRUE(s.patterns.empty() && s.description.empty());

    request_folder(nullptr, "Select MSU-1 folder", log.callback());
    EXPECT_EQ(s.mode, kPickerKindFolder);
    EXPECT_STREQ(s.title, "Select MSU-1 folder");
    // Three requests share this log but only the folder request is still pending, so the count is
    // 1 and not 3.
    finish_builtin_browser("/music");
    // Replaced requests never answer; the last one does.
    ASSERT_EQ(log.calls, 1);
    EXPECT_EQ(log.paths[0], "/music");
}

// These tests call the result callbacks directly with a path or null, so no dialog is involved.
class ResultCallbackTest : public model_test::WorkingFolderTest {};

TEST_F(ResultCallbackTest, PickedPathsReachTheModel) {
    DsModel ds(root_.path());
    LauncherModel* m = ds.model.get();

    // Null is how a cancelled dialog arrives, and it must not mark anything as selected.
    on_game_file_picked(m, nullptr);
    EXPECT_FALSE(m->content_selected);
    on_game_file_picked(m, fixture_rom().c_str());
    EXPECT_TRUE(m->content_selected);
    EXPECT_STREQ(m->content_path, fixture_rom().c_str());
    // The verified verdict below depends on the host listing this digest, so a build without it
    // stops here with a clear message.
    ASSERT_EQ(ds.host.accepted_sha1_count, 1u) << "the test build accepts the fixture's digest";
    EXPECT_EQ(m->content_verdict, kVerdictVerified);

    const std::string bios = model_test::real_path(model_test::fixture_path("bios"));
    on_bios_picked(m, nullptr);
    EXPECT_STREQ(m->settings.bios_path, "");
    // The BIOS path may be a folder, as it is here, and not just a single file.
    on_bios_picked(m, bios.c_str());
    EXPECT_STREQ(m->settings.bios_path, bios.c_str());

    m->patching_offered = true;
    on_rom_patch_picked(m, nullptr);
    EXPECT_STREQ(m->settings.patch_path, "");
    on_rom_patch_picked(m, "/patches/fix.ips");
    EXPECT_STREQ(m->settings.patch_path, "/patches/fix.ips");

    // A two-disc set: the slot's path is stored for that disc.
    const MeridoLauncherCDiscEntry discs[2] = {{0, nullptr, "disc1.bin"}, {0, nullptr, "disc2.bin"}};
    // The model is given the array and its length separately, so both must be set. Slots count
    // from zero: slot 1 is disc2.bin.
    m->disc_set = discs;
    m->disc_count = 2;
    const std::string disc2 = make_file("discs/disc2.bin", "disc");
    on_disc_slot_picked(m, 1, nullptr);
    EXPECT_STREQ(m->disc_paths[1], "");
    on_disc_slot_picked(m, 1, disc2.c_str());
    EXPECT_STREQ(m->disc_paths[1], disc2.c_str());

}

// A picked disc image starts the disc preparation job with that image.
TEST_F(ResultCallbackTest, PickedDiscImageStartsThePreparation) {
    DsModel ds(root_.path());
    LauncherModel* m = ds.model.get();
    m->prepare_content = [](const char*, char*, int, char*, int) { return 1; };
    // The thread start hook below is a plain function pointer, so its lambda cannot capture. A
    // static list is reachable without capturing, but it outlives the test and has to be cleared
    // first.
    static std::vector<std::string> started;
    started.clear();
    // The job's thread is not started: the recorded job is what it would have run.
    set_setup_job_thread_start([](void (*)(SetupJob*), SetupJob* job) {
        started.push_back(std::to_string(job->kind) + " " + job->argument_path);
        // False reports that no thread was started, so the test stays on one thread.
        return false;
    });
    on_disc_image_picked(m, nullptr);
    EXPECT_TRUE(started.empty());
    const std::string image = make_file("discs/game.cue", "FILE \"game.bin\" BINARY\n");
    on_disc_image_picked(m, image.c_str());
    // The hook is global, so it is taken out before the checks and cannot affect later tests.
    set_setup_job_thread_start(nullptr);
    EXPECT_EQ(started, Strings{std::to_string(kJobPrepareDisc) + " " + image});
    // The job's body never ran, so the image became the selection without waiting for the
    // preparation to finish.
    EXPECT_STREQ(m->content_path, image.c_str());
}
