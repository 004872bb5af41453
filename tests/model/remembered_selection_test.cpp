/*
 * Checks how the launcher saves the chosen content and BIOS between runs and finds them again.
 * remember_selection writes rom.cfg, disc.cfg and bios.cfg into several folders and reports to the
 * host through callbacks; resolve_remembered_path reads such a file back and accepts it only if it
 * names an existing file. remember_verified_rom is the stricter writer, which saves the resolved
 * path of a ROM that passed the host's checks. The files are line-based, which is why paths with
 * line breaks are kept out of them. The callbacks record what they get in one HostCalls object
 * reached through the host's user pointer.
 */
#include "lumora/model/remembered_selection.h"

#include "lumora/model/content_identification.h"
#include "lumora/model/file_helpers.h"
#include "model_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace model_test;
using testing_support::read_file;
namespace fs = std::filesystem;

namespace {

// Holds the arguments of the latest call and running counts. The counts show when a callback was
// not called, which the texts alone could not, as they keep their old values.
struct HostCalls {
    int selection_calls = 0;
    std::string rom;
    std::string bios;
    int disc_calls = 0;
    std::vector<std::string> discs;
    std::string disc_bios;
};

// Copies the texts so they can be checked after the call returns. Building a std::string from null
// is undefined, so this relies on getting empty texts for absent paths.
int record_selection(void* user, const char* rom, const char* bios) {
    auto* calls = static_cast<HostCalls*>(user);
    ++calls->selection_calls;
    calls->rom = rom;
    calls->bios = bios;
    return 0;
}

// The count arrives twice and both must agree. The path array is copied into strings, so the test
// does not depend on how long the caller keeps it.
int record_disc_set(void* user, const char* const* paths, int count, const char* bios, int count_again) {
    auto* calls = static_cast<HostCalls*>(user);
    EXPECT_EQ(count, count_again);
    ++calls->disc_calls;
    calls->discs.assign(paths, paths + count);
    calls->disc_bios = bios;
    return 0;
}

class RememberedSelectionTest : public WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        host_.needs_bios = 1;
        host_.console_name = "NINTENDO DS";
        host_.remember_selection = record_selection;
        host_.remember_disc_set = record_disc_set;
        host_.user = &calls_;
    }

    // The three folders remember_selection writes into, the build's folder last.
    std::vector<fs::path> folders() const { return {work_, exe_, root_.path() / "build"}; }

    HostCalls calls_;
    MeridoLauncherCHostConfig host_{};
};

}  // namespace

TEST_F(RememberedSelectionTest, WritesEveryFolderAndTellsTheHost) {
    fs::create_directories(root_.path() / "build");
    const std::string rom = make_file("roms/game.nds", "rom");
    auto m = make_model(host_);
    model_select_content(m.get(), rom.c_str());
    copy_text_bounded(m->settings.bios_path, sizeof m->settings.bios_path, "/bios/folder");
    // The third folder comes from this text: the files are expected in the folder that holds
    // game.elf. The executable itself is never created.
    copy_text_bounded(m->relaunch_message, sizeof m->relaunch_message, path_of("build/game.elf").c_str());

    remember_selection(m.get());
    for (const fs::path& folder : folders()) {
        SCOPED_TRACE(folder.string());
        EXPECT_EQ(read_file(folder / "rom.cfg"), rom + "\n");
        // Without a disc set, disc.cfg holds the same single path as rom.cfg.
        EXPECT_EQ(read_file(folder / "disc.cfg"), rom + "\n");
        EXPECT_EQ(read_file(folder / "bios.cfg"), "/bios/folder\n");
    }
    EXPECT_EQ(calls_.selection_calls, 1);
    EXPECT_EQ(calls_.rom, rom);
    EXPECT_EQ(calls_.bios, "/bios/folder");

    // Choosing the built-in BIOS removes bios.cfg everywhere; a game without a BIOS never has one.
    m->settings.bios_path[0] = '\0';
    remember_selection(m.get());
    for (const fs::path& folder : folders()) EXPECT_FALSE(fs::exists(folder / "bios.cfg")) << folder;
    EXPECT_EQ(calls_.bios, "");
    copy_text_bounded(m->settings.bios_path, sizeof m->settings.bios_path, "/bios/folder");
    // The path was filled in again just above, so the file stays away because of this flag and not
    // because the text is empty.
    m->needs_bios = false;
    remember_selection(m.get());
    EXPECT_FALSE(fs::exists(work_ / "bios.cfg"));

    // No content: the content files go as well, the host gets empty texts.
    model_select_content(m.get(), nullptr);
    remember_selection(m.get());
    EXPECT_FALSE(fs::exists(work_ / "rom.cfg"));
    EXPECT_FALSE(fs::exists(exe_ / "disc.cfg"));
    EXPECT_EQ(calls_.rom, "");
}

// A path with a break would read back cut short: "roms/two\nlines.nds" would become "roms/two".
// Such a path is skipped and the last good file stays.
TEST_F(RememberedSelectionTest, PathsWithLineBreaksAreNotRemembered) {
    const std::string rom = make_file("roms/game.nds", "rom");
    auto m = make_model(host_);
    model_select_content(m.get(), rom.c_str());
    remember_selection(m.get());
    ASSERT_EQ(calls_.selection_calls, 1);

    const std::string odd = make_file("roms/two\nlines.nds", "rom");
    model_select_content(m.get(), odd.c_str());
    copy_text_bounded(m->settings.bios_path, sizeof m->settings.bios_path, "/bios/new");
    remember_selection(m.get());
    for (const fs::path& folder : {work_, exe_}) {
        EXPECT_EQ(read_file(folder / "rom.cfg"), rom + "\n");   // the old file stays
        EXPECT_EQ(read_file(folder / "disc.cfg"), rom + "\n");
        // The files are judged one by one: the BIOS path has no break, so bios.cfg is updated
        // although the ROM path was refused.
        EXPECT_EQ(read_file(folder / "bios.cfg"), "/bios/new\n");
    }
    EXPECT_EQ(calls_.selection_calls, 1);  // nor handed to the host's line-based file

    char carriage[] = "/bios/a\rb";
    copy_text_bounded(m->settings.bios_path, sizeof m->settings.bios_path, carriage);
    remember_selection(m.get());
    EXPECT_EQ(read_file(work_ / "bios.cfg"), "/bios/new\n");
}

// The flag turns off the launcher's own files while the callback still runs. The ROM lies outside
// both folders, so empty folders mean that no cfg file was written.
TEST_F(RememberedSelectionTest, HostThatRemembersItselfGetsOnlyTheCallback) {
    host_.host_remembers_selection = 1;
    auto m = make_model(host_);
    model_select_content(m.get(), make_file("game.nds", "rom").c_str());
    remember_selection(m.get());
    EXPECT_EQ(calls_.selection_calls, 1);
    EXPECT_TRUE(fs::is_empty(work_));
    EXPECT_TRUE(fs::is_empty(exe_));
}

// With a disc set, rom.cfg takes the selected disc, disc.cfg takes one line per disc, and the host
// hears through remember_disc_set instead of remember_selection.
TEST_F(RememberedSelectionTest, DiscSets) {
    const MeridoLauncherCDiscEntry discs[] = {
        {1, nullptr, "Game (Disc 1).cue"},
        {2, nullptr, "Game (Disc 2).cue"},
        {3, nullptr, "Game (Disc 3).cue"},
    };
    host_.disc_set = discs;
    host_.disc_count = 3;
    host_.needs_bios = 0;
    auto m = make_model(host_, "psx");
    ASSERT_EQ(m->disc_count, 3);
    const std::string first = make_file("discs/Game (Disc 1).cue", "cue");
    // Disc positions count from 0 while the entries are numbered from 1. The other two discs get
    // no path, so their file names stand in for them in disc.cfg and in the callback.
    model_set_disc_path(m.get(), 0, first.c_str());
    model_select_disc(m.get(), 0);
    ASSERT_STREQ(model_selected_path(m.get()), first.c_str());

    remember_selection(m.get());
    EXPECT_EQ(read_file(work_ / "rom.cfg"), first + "\n");
    EXPECT_EQ(read_file(work_ / "disc.cfg"), first + "\nGame (Disc 2).cue\nGame (Disc 3).cue\n");
    EXPECT_EQ(calls_.selection_calls, 0);
    ASSERT_EQ(calls_.disc_calls, 1);
    EXPECT_EQ(calls_.discs, (std::vector<std::string>{first, "Game (Disc 2).cue", "Game (Disc 3).cue"}));
    EXPECT_EQ(calls_.disc_bios, "");

    // Joined paths that do not fit: disc.cfg takes the single content path; the host still
    // hears of every disc.
    std::vector<std::string> names;
    std::vector<MeridoLauncherCDiscEntry> many;
    // Seven of these 600-character names remain once the first disc has a real path, so the joined
    // text passes 4200 characters. Each name repeats its own letter, so a mix-up of discs would
    // show.
    for (int i = 0; i < 8; ++i) names.push_back(std::string(600, char('a' + i)));
    // The entries point into names, so names is complete before the first pointer is taken and has
    // to outlive the model.
    for (int i = 0; i < 8; ++i) many.push_back({i + 1, nullptr, names[size_t(i)].c_str()});
    host_.disc_set = many.data();
    host_.disc_count = 8;
    m = make_model(host_, "psx");
    // Selecting a path in a disc-set model also fills the current disc, here position 0, which is
    // why the host later receives this path first.
    model_select_content(m.get(), first.c_str());
    ASSERT_EQ(m->current_disc, 0);
    remember_selection(m.get());
    EXPECT_EQ(read_file(work_ / "disc.cfg"), first + "\n");
    ASSERT_EQ(calls_.discs.size(), 8u);
    EXPECT_EQ(calls_.discs[0], first);
    EXPECT_EQ(calls_.discs[7], names[7]);

    // A set none of whose discs opens remembers the single content path too.
    host_.disc_set = discs;
    host_.disc_count = 3;
    m = make_model(host_, "psx");
    model_select_content(m.get(), path_of("gone/Game (Disc 1).cue").c_str());
    remember_selection(m.get());
    EXPECT_EQ(read_file(work_ / "disc.cfg"), path_of("gone/Game (Disc 1).cue") + "\n");
}

TEST_F(RememberedSelectionTest, ResolveRememberedPath) {
    const std::string rom = make_file("roms/game.nds", "rom");
    char out[1024];
    EXPECT_EQ(resolve_remembered_path("rom.cfg", out), 0);
    EXPECT_EQ(resolve_remembered_path("", out), 0);

    // Only the first line counts, and the carriage return of a Windows line ending must not become
    // part of the path.
    testing_support::write_file(work_ / "rom.cfg", rom + "\r\nsecond line\n");
    ASSERT_EQ(resolve_remembered_path("rom.cfg", out), 1);
    EXPECT_EQ(std::string(out), rom);

    // A remembered file that names a deleted ROM falls back to the executable's copy.
    testing_support::write_file(work_ / "rom.cfg", path_of("deleted.nds") + "\n");
    EXPECT_EQ(resolve_remembered_path("rom.cfg", out), 0);
    testing_support::write_file(exe_ / "rom.cfg", rom + "\n");
    ASSERT_EQ(resolve_remembered_path("rom.cfg", out), 1);
    EXPECT_EQ(std::string(out), rom);

    // A folder is not a ROM.
    testing_support::write_file(exe_ / "rom.cfg", root_.str() + "\n");
    EXPECT_EQ(resolve_remembered_path("rom.cfg", out), 0);
}

TEST_F(RememberedSelectionTest, RememberVerifiedRom) {
    const std::string rom = make_file("roms/game.nds", "the supported rom");
    const std::string other = make_file("roms/other.nds", "another rom");
    const std::string link = path_of("roms/link.nds");
    fs::create_symlink(rom, link);
    // A first model, made while host_ has no accepted digests, is used just to learn the ROM's
    // SHA-1. The string lives outside the block because the accepted list points into it.
    std::string rom_sha1;
    {
        auto probe = make_model(host_);
        model_select_content(probe.get(), rom.c_str());
        rom_sha1 = probe->content_sha1;
    }
    const char* accepted[] = {rom_sha1.c_str()};
    host_.accepted_sha1 = accepted;
    host_.accepted_sha1_count = 1;
    host_.remembered_name = "zelvane-rom.cfg";

    auto m = make_model(host_);
    model_select_content(m.get(), other.c_str());
    remember_verified_rom(m.get());
    EXPECT_FALSE(fs::exists(work_ / "zelvane-rom.cfg"));

    // Selecting through a link verifies by content, but the file must record the link's target, so
    // it keeps working if the link goes away.
    model_select_content(m.get(), link.c_str());
    ASSERT_TRUE(model_rom_verified(m.get()));
    remember_verified_rom(m.get());
    EXPECT_EQ(read_file(work_ / "zelvane-rom.cfg"), real_path(rom) + "\n");
    EXPECT_EQ(read_file(exe_ / "zelvane-rom.cfg"), real_path(rom) + "\n");
    EXPECT_FALSE(fs::exists(work_ / "rom.cfg"));

    // Not for setup-job hosts, disc profiles, or a ROM that is gone.
    fs::remove(work_ / "zelvane-rom.cfg");
    m->setup_jobs_on = true;
    remember_verified_rom(m.get());
    m->setup_jobs_on = false;
    m->profile = console_profile_by_code("psx");
    remember_verified_rom(m.get());
    m->profile = console_profile_by_code("nds");
    // Only the link goes; the ROM behind it still exists. The selected path no longer opens, and
    // that is enough to refuse.
    fs::remove(link);
    remember_verified_rom(m.get());
    EXPECT_FALSE(fs::exists(work_ / "zelvane-rom.cfg"));

    // With nothing to check against, any ROM that opens is remembered, as rom.cfg.
    MeridoLauncherCHostConfig plain{};
    m = make_model(plain, "nds");
    model_select_content(m.get(), other.c_str());
    ASSERT_EQ(m->content_verdict, kVerdictNotVerified);
    remember_verified_rom(m.get());
    EXPECT_EQ(read_file(work_ / "rom.cfg"), real_path(other) + "\n");
}

TEST_F(RememberedSelectionTest, ContentGetters) {
    EXPECT_STREQ(model_selected_path(nullptr), "");
    EXPECT_STREQ(model_launch_path(nullptr), "");
    EXPECT_FALSE(model_rom_verified(nullptr));
    auto m = make_model(host_);
    const std::string rom = make_file("game.nds", "rom");
    model_select_content(m.get(), rom.c_str());
    EXPECT_EQ(std::string(model_selected_path(m.get())), rom);
    EXPECT_EQ(std::string(model_launch_path(m.get())), rom);
    // A published patched ROM takes over the launch path, while the selected path goes on naming
    // the user's own file.
    copy_text_bounded(m->patched_rom_path, sizeof m->patched_rom_path, "/cache/patched.nds");
    EXPECT_STREQ(model_launch_path(m.get()), "/cache/patched.nds");
    EXPECT_EQ(std::string(model_selected_path(m.get())), rom);
}
