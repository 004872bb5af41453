// The game-file and BIOS dialogs: titles, filters and start paths from the model, the host
// and the console profile, and the picked path reaching the model's selection.
#include "dialog_test_support.h"

#include "lumora/model/console_profiles.h"
#include "lumora/window/game_file_pickers.h"

using namespace dialog_test;
using testing_support::write_file;

namespace {

using Strings = std::vector<std::string>;

// Adds a real ROM file to the picker fixture. The start path rules ask whether the selected game
// still exists, so a made-up path would not do.
class GameFilePickerTest : public PickerTest {
protected:
    void SetUp() override {
        // The base set-up goes first so that the picker fixture is ready before the ROM is written
        // into its folder.
        PickerTest::SetUp();
        rom_ = (dir_.path() / "roms" / "game.nds").string();
        write_file(rom_, "rom");
    }
    std::string rom_;
};

}  // namespace

TEST_F(GameFilePickerTest, GameFileRequest) {
    DsModel ds(dir_.path());
    LauncherModel* m = ds.model.get();
    const std::string hint = (dir_.path() / "hint.cue").string();
    write_file(hint, "cue");

    const char* const listed[] = {"*.nds", nullptr, "*.srl"};
    LauncherPickerRequest request;
    // A null entry is skipped and does not end the list: with a count of 3, "*.srl" after the gap
    // is still taken. The empty title becomes the default, and the null description becomes an
    // empty text.
    make_game_file_request(request, m, "", listed, 3, nullptr, true);
    EXPECT_EQ(request.kind, kPickerKindOpen);
    EXPECT_EQ(request.title, "Select game file");
    EXPECT_EQ(request.patterns, (Strings{"*.nds", "*.srl"}));
    EXPECT_EQ(request.description, "");
    EXPECT_EQ(request.default_path, "");
    EXPECT_TRUE(request.embed);
    // The request is built without a callback; connecting the answer is left to the caller.
    EXPECT_FALSE(request.on_result);

    // The same request is filled again, so old values must be replaced and not added to. A count
    // of 1 stops after "*.nds".
    make_game_file_request(request, m, "Select ROM", listed, 1, "DS", false);
    EXPECT_EQ(request.title, "Select ROM");
    EXPECT_EQ(request.patterns, Strings{"*.nds"});
    EXPECT_EQ(request.description, "DS");
    // A null list wins over its count of 3 and gives no patterns.
    make_game_file_request(request, m, "Select ROM", nullptr, 3, nullptr, false);
    EXPECT_TRUE(request.patterns.empty());

    // Start path: the selected game while it exists, else the disc hint when it is a file.
    struct Case {
        const char* what;
        std::string content;
        std::optional<std::string> hint;
        bool with_model;
        std::string start;
    } cases[] = {
        {"selected game", rom_, hint, true, rom_},
        {"selected game deleted", (dir_.path() / "gone.nds").string(), hint, true, hint},
        {"hint without a model", rom_, hint, false, hint},
        {"hint names a folder", "", dir_.path().string(), true, ""},
        {"nothing", "", std::nullopt, true, ""},
        {"selected game is a folder", dir_.path().string(), std::nullopt, true, ""},
    };
    for (const Case& c : cases) {
        // The path is written straight into the model, past the selection code, so that a missing
        // file or a folder can stand there. In the second row gone.nds does not exist, so the
        // start falls through to the hint.
        std::snprintf(m->content_path, sizeof m->content_path, "%s", c.content.c_str());
        if (c.hint) env_.set("MERIDO_DISC_HINT", *c.hint);
        else env_.unset("MERIDO_DISC_HINT");
        // Without a model the selected game cannot be consulted, so the hint is used even though
        // rom_ exists.
        make_game_file_request(request, c.with_model ? m : nullptr, "", nullptr, 0, nullptr, false);
        EXPECT_EQ(request.default_path, c.start) << c.what;
    }
}

TEST_F(GameFilePickerTest, ProfileRequestThroughTheDesktopPicker) {
    DsModel ds(dir_.path());
    ASSERT_EQ(ds.host.accepted_sha1_count, 1u) << "the test build accepts the fixture's digest";
    LauncherModel* m = ds.model.get();
    install("zenity");
    answer(0, fixture_rom() + "\n");

    // Runs the whole way in one call: the profile supplies the title and filter, zenity's answer
    // goes to the callback, and the callback selects and checks the ROM.
    request_rom_picker_for_profile(m);
    const auto r = runs();
    ASSERT_EQ(r.size(), 1u);
    // The profile's patterns share one filter, and no "All files" entry follows it, unlike in a
    // request without patterns.
    EXPECT_EQ(r[0].argv, (Strings{"zenity", "--file-selection", "--title=Select ROM",
                                  "--file-filter=Nintendo DS ROM (.nds .srl) | *.nds *.srl"}));
    EXPECT_STREQ(m->content_path, fixture_rom().c_str());
    EXPECT_EQ(m->content_verdict, kVerdictVerified);

    // A file of another type is refused after the warning box; the selection stays.
    answer(0, (dir_.path() / "notes.txt").string() + "\n");
    // The picker itself succeeds here with status 0. The refusal comes afterwards, when the path
    // reaches the model.
    request_rom_picker_for_profile(m);
    EXPECT_EQ(warnings().size(), 1u);
    EXPECT_STREQ(m->content_path, fixture_rom().c_str());
}

TEST_F(GameFilePickerTest, ProfileTitlesAndFilters) {
    env_.set("LUMORA_BUILTIN_FILE_PICKER", "1");
    auto m = std::make_unique<LauncherModel>();
    // A zeroed model stands for a host that supplies nothing, so each row's result comes from the
    // fields set in the loop.
    std::memset(m.get(), 0, sizeof *m);
    const BuiltinBrowserState& s = builtin_browser_state();
    const char* const host_patterns[] = {"*.cue", "*.chd"};
    const ConsoleProfile* nds = console_profile_by_code("nds");
    ASSERT_NE(nds, nullptr);

    // The first five columns are the input and the last three what the browser must show. A host
    // list with a count of 0 is dropped together with its description, and the profile's pair is
    // used. With neither list nor profile, both stay empty.
    struct Case {
        const char* noun;
        const char* const* patterns;
        int count;
        const char* description;
        const ConsoleProfile* profile;
        const char* title;
        Strings shown_patterns;
        const char* shown_description;
    } cases[] = {
        {"ROM", nullptr, 0, nullptr, nds, "Select ROM", {"*.nds", "*.srl"}, "Nintendo DS ROM (.nds .srl)"},
        {"Disc", host_patterns, 2, "Disc images", nds, "Select Disc", {"*.cue", "*.chd"}, "Disc images"},
        {"", host_patterns, 0, "ignored", nds, "Select ROM", {"*.nds", "*.srl"}, "Nintendo DS ROM (.nds .srl)"},
        {nullptr, nullptr, 0, nullptr, nullptr, "Select ROM", {}, ""},
        {"Cartridge with a much longer name than the title has room for, really", nullptr, 0, nullptr, nullptr,
         "Select Cartridge with a much longer name than the title has roo", {}, ""},
    };
    for (const Case& c : cases) {
        m->media_noun = c.noun;
        m->rom_patterns = c.patterns;
        m->rom_pattern_count = c.count;
        m->rom_pattern_description = c.description;
        m->profile = c.profile;
        request_rom_picker_for_profile(m.get());
        // The title is cut to 63 characters: "Select " takes 7, which leaves 56 for the long noun
        // and ends it at "roo". A null or empty noun becomes "ROM".
        EXPECT_STREQ(s.title, c.title);
        EXPECT_EQ(s.patterns, c.shown_patterns) << c.title;
        EXPECT_EQ(s.description, c.shown_description) << c.title;
        EXPECT_FALSE(s.embed);
    }
}

TEST_F(GameFilePickerTest, BiosRequest) {
    // HOME is pointed at the test folder because the browser falls back to it when there is no
    // start path, which makes the expected folder known.
    env_.set("LUMORA_BUILTIN_FILE_PICKER", "1").set("HOME", dir_.path().string());
    DsModel ds(dir_.path());
    LauncherModel* m = ds.model.get();
    const BuiltinBrowserState& s = builtin_browser_state();

    // A null model is allowed and gives the built-in title, patterns and description.
    request_bios_picker(nullptr, nullptr, false);
    EXPECT_STREQ(s.title, "Select BIOS file");
    EXPECT_EQ(s.patterns, (Strings{"*.bin", "*.rom"}));
    EXPECT_EQ(s.description, "BIOS image (.bin .rom)");
    EXPECT_EQ(std::string(s.folder), dir_.path().string());   // no start path
    EXPECT_STREQ(s.selected, "");

    const char* const host_patterns[] = {"*.bin", nullptr, "*.img", "*.unused"};
    m->bios_patterns = host_patterns;
    // The count covers the null gap but not the fourth entry, so "*.unused" must not appear.
    m->bios_pattern_count = 3;
    request_bios_picker(m, "", true);
    EXPECT_STREQ(s.title, "Select BIOS file");
    EXPECT_EQ(s.patterns, (Strings{"*.bin", "*.img"}));
    // Host patterns without a description get the bare "BIOS image", since the default text names
    // .bin and .rom, which need not match the host's list.
    EXPECT_EQ(s.description, "BIOS image");
    EXPECT_TRUE(s.embed);
    m->bios_pattern_description = "DS BIOS dumps";
    request_bios_picker(m, "Pick BIOS", false);
    EXPECT_STREQ(s.title, "Pick BIOS");
    EXPECT_EQ(s.description, "DS BIOS dumps");
    m->bios_patterns = nullptr;

    // The chosen BIOS is where the dialog starts; one that is gone leaves the fallbacks.
    const std::string bios9 = model_test::fixture_path("bios/biosnds9.rom");
    std::snprintf(m->settings.bios_path, sizeof m->settings.bios_path, "%s", bios9.c_str());
    request_bios_picker(m, nullptr, false);
    EXPECT_EQ(std::string(s.folder), fs::path(bios9).parent_path().string());
    EXPECT_EQ(std::string(s.selected), bios9);
    std::snprintf(m->settings.bios_path, sizeof m->settings.bios_path, "%s", "/gone/bios.bin");
    request_bios_picker(m, nullptr, false);
    EXPECT_EQ(std::string(s.folder), dir_.path().string());

    // Finishing hands the path to the BIOS selection; a cancel keeps the old one.
    const std::string folder = model_test::real_path(model_test::fixture_path("bios"));
    finish_builtin_browser(nullptr);
    EXPECT_STREQ(m->settings.bios_path, "/gone/bios.bin");
    // The cancel ended the previous request, so a new one is needed before a path can be
    // delivered.
    request_bios_picker(m, nullptr, false);
    finish_builtin_browser(folder.c_str());
    EXPECT_STREQ(m->settings.bios_path, folder.c_str());
}
