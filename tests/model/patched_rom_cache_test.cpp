/*
 * Checks how a launcher model applies a patch to a selected ROM and which file it then hands to
 * launch. The first group drives model_prepare_patched_rom, which writes the patched image into a
 * cache folder, publishes its path in the model and records digests in the settings; a failure
 * leaves the earlier values in place. The second group drives the MSU-1 offer, where the patched
 * copy is written beside the ROM and becomes the selected content. Both groups share a fixture
 * that builds a ROM, an IPS patch and the expected result, and whose strings must outlive the
 * models because the host config and the model point into them.
 */
#include "lumora/model/patched_rom_cache.h"

#include "lumora/model/content_identification.h"
#include "model_test_support.h"
#include "rom_patch_builders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>

using namespace model_test;
using namespace patch_test;
using testing_support::read_file;

namespace {

// Sorting matters because directory_iterator gives entries in no fixed order, and the callers
// compare the whole list. Only the last path component is kept, and a missing folder throws
// instead of giving an empty list.
std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Supplies the source image, the patch and the result worked out by hand, so that the tests
// compare the model's output with bytes the patching code did not produce. Tests change host_
// before they make a model, or the model's fields afterwards.
class PatchedRomTest : public WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        rom_ = read_file(fixture_path("rom/Zelvane.nds"));
        rom_sha1_ = sha1_of(rom_);
        // Only the pointer is stored, so rom_sha1_ must not be reassigned after this line; host_
        // in turn points to the accepted_sha1_ array.
        accepted_sha1_[0] = rom_sha1_.c_str();
        host_.title = "Zelvane";
        host_.console_name = "NINTENDO DS";
        host_.accepted_sha1 = accepted_sha1_;
        host_.accepted_sha1_count = 1;
        cache_ = path_of("cache");
        std::filesystem::create_directories(cache_);

        // One record overwrites 7 bytes inside the ROM and the other starts exactly at its end.
        // The expected image is therefore 5 bytes longer than the source, which covers both
        // replacing and growing.
        patch_ = ips_patch({ips_record(0x20, "PATCHED"), ips_record(uint32_t(rom_.size()), "grown")});
        patched_ = rom_;
        patched_.replace(0x20, 7, "PATCHED");
        patched_ += "grown";
        patch_path_ = make_file("patches/translation.ips", patch_);
    }

    // A model with patching offered and the ROM, stored under the given name, selected.
    std::unique_ptr<LauncherModel> model_with_rom(const std::string& rom_name = "rom/Zelvane.nds") {
        auto m = make_model(host_, "nds");
        // Patching has to be offered before model_set_patch_path is called below, since without
        // the offer that call changes nothing and the patch would stay unset.
        m->patching_offered = true;
        m->patch_cache_folder = cache_.c_str();
        rom_path_ = make_file(rom_name, rom_);
        // The ROM is selected and verified before any test goes on, because preparing a patched
        // ROM is refused for a source that has not verified.
        model_select_content(m.get(), rom_path_.c_str());
        EXPECT_EQ(m->content_verdict, kVerdictVerified);
        model_set_patch_path(m.get(), patch_path_.c_str());
        return m;
    }

    // Rebuilds the expected cache name from the source digest, a dash, the patch digest and the
    // extension. The ROM's own name plays no part, so equal ROM bytes with an equal patch and
    // extension share one cache file.
    std::string cache_name(const std::string& extension) const {
        return rom_sha1_ + "-" + sha1_of(patch_) + extension;
    }

    std::string rom_, rom_sha1_, cache_, patch_, patched_, patch_path_, rom_path_;
    const char* accepted_sha1_[1] = {};
    MeridoLauncherCHostConfig host_{};
};

}  // namespace

// Walks one model through the edits of the patch row in sequence. Each step starts from the state
// the previous one left, so the order of the blocks matters. Stale values are written straight
// into the fields first, which shows that the call under test is what clears them.
TEST_F(PatchedRomTest, PatchRowEdits) {
    auto m = model_with_rom();
    LauncherUserSettings& s = m->settings;
    EXPECT_STREQ(s.patch_path, patch_path_.c_str());
    EXPECT_EQ(s.patch_enabled, 1);

    // Toggling off and on drops a published ROM each time.
    std::strcpy(m->patched_rom_path, "/cache/old.nds");
    model_toggle_rom_patch(m.get());
    EXPECT_EQ(s.patch_enabled, 0);
    EXPECT_STREQ(m->patched_rom_path, "");
    model_toggle_rom_patch(m.get());
    EXPECT_EQ(s.patch_enabled, 1);

    // A new path clears the published ROM and the status; null reads as no path.
    std::strcpy(m->patched_rom_path, "/cache/old.nds");
    std::strcpy(m->patched_rom_sha1, "abc");
    std::strcpy(m->patch_status, "old status");
    model_set_patch_path(m.get(), nullptr);
    EXPECT_STREQ(s.patch_path, "");
    EXPECT_EQ(s.patch_enabled, 0);
    EXPECT_STREQ(m->patched_rom_path, "");
    EXPECT_STREQ(m->patched_rom_sha1, "");
    EXPECT_STREQ(m->patch_status, "");
    // With no path set, a toggle cannot switch patching on; it leaves the flag at 0 and explains
    // why in the status.
    model_toggle_rom_patch(m.get());
    EXPECT_EQ(s.patch_enabled, 0);
    EXPECT_STREQ(m->patch_status, "Select a patch file first.");

    // The 700-character path is cut, not refused: 511 characters remain, followed by the
    // terminating null.
    const std::string long_path(700, 'p');
    model_set_patch_path(m.get(), long_path.c_str());
    EXPECT_EQ(std::strlen(s.patch_path), 511u);

    // Clearing empties every patch field, offered or not.
    std::strcpy(s.patch_source_path, "/roms/a.nds");
    std::strcpy(s.patch_result_sha1, "abc");
    std::strcpy(s.patch_result_crc32, "0badf00d");
    std::strcpy(m->patched_rom_path, "/cache/old.nds");
    m->patching_offered = false;
    model_clear_patch(m.get());
    EXPECT_EQ(s.patch_enabled, 0);
    for (const char* field : {s.patch_path, s.patch_source_path, s.patch_result_sha1, s.patch_result_crc32,
                              m->patched_rom_path, m->patched_rom_sha1, m->patch_status})
        EXPECT_STREQ(field, "");

    // Without patching offered, set and toggle change nothing.
    model_set_patch_path(m.get(), patch_path_.c_str());
    model_toggle_rom_patch(m.get());
    EXPECT_STREQ(s.patch_path, "");
    EXPECT_EQ(s.patch_enabled, 0);
    EXPECT_STREQ(m->patch_status, "");

    // All three edits must accept a null model. Preparing returns 1 for it, the same result as
    // when there is no patch to apply, so the caller does not take it for a failure.
    model_set_patch_path(nullptr, "x");
    model_clear_patch(nullptr);
    model_toggle_rom_patch(nullptr);
    EXPECT_EQ(model_prepare_patched_rom(nullptr), 1);
}

// With the patch switched off, preparing still succeeds and has work to do: it records the
// selected ROM as the source and empties the result digests and the published path, so launch
// falls back to the original file.
TEST_F(PatchedRomTest, WithoutThePatchPlayRecordsTheSource) {
    auto m = model_with_rom();
    LauncherUserSettings& s = m->settings;
    for (bool offered : {true, false}) {
        SCOPED_TRACE(offered);
        m->patching_offered = offered;
        s.patch_enabled = 0;
        // The stale results are planted anew in each pass; otherwise the second pass would find
        // the fields already emptied by the first.
        std::strcpy(s.patch_result_sha1, "abc");
        std::strcpy(s.patch_result_crc32, "0badf00d");
        std::strcpy(m->patched_rom_path, "/cache/old.nds");
        EXPECT_EQ(model_prepare_patched_rom(m.get()), 1);
        EXPECT_STREQ(s.patch_source_path, rom_path_.c_str());
        EXPECT_STREQ(s.patch_result_sha1, "");
        EXPECT_STREQ(s.patch_result_crc32, "");
        EXPECT_STREQ(m->patched_rom_path, "");
        EXPECT_STREQ(model_launch_path(m.get()), rom_path_.c_str());
    }
    EXPECT_TRUE(names_in(cache_).empty());
}

TEST_F(PatchedRomTest, PreparesAndPublishesTheCache) {
    auto m = model_with_rom();
    ASSERT_EQ(model_prepare_patched_rom(m.get()), 1) << m->patch_status;
    const std::string expected_path = cache_ + "/" + cache_name(".nds");
    EXPECT_STREQ(m->patch_status, "Patch prepared and checksum-verified.");
    EXPECT_STREQ(m->patched_rom_path, expected_path.c_str());
    EXPECT_EQ(read_file(expected_path), patched_);
    EXPECT_EQ(read_file(rom_path_), rom_);  // the user's ROM is never touched
    // The listing holds exactly one name, so no temporary or partial file may be left next to the
    // finished one.
    EXPECT_EQ(names_in(cache_), std::vector<std::string>{cache_name(".nds")});
    EXPECT_STREQ(model_launch_path(m.get()), expected_path.c_str());

    const LauncherUserSettings& s = m->settings;
    EXPECT_STREQ(m->patched_rom_sha1, sha1_of(patched_).c_str());
    EXPECT_STREQ(s.patch_result_sha1, sha1_of(patched_).c_str());
    char crc[11];
    // The checksum is stored as eight lower-case hex digits with leading zeros kept: 0xbadf00d
    // becomes "0badf00d". A plain %x would drop the zero and the texts would differ.
    std::snprintf(crc, sizeof crc, "%08x", crc_of(patched_));
    EXPECT_STREQ(s.patch_result_crc32, crc);
    EXPECT_STREQ(s.patch_source_path, rom_path_.c_str());

    // A second PLAY rewrites the same file, replacing whatever was there.
    testing_support::write_file(expected_path, "stale");
    ASSERT_EQ(model_prepare_patched_rom(m.get()), 1);
    EXPECT_EQ(read_file(expected_path), patched_);
    EXPECT_EQ(names_in(cache_), std::vector<std::string>{cache_name(".nds")});

    // The expected digest is compared exactly.
    const std::string digest = sha1_of(patched_);
    m->expected_patched_sha1 = digest.c_str();
    EXPECT_EQ(model_prepare_patched_rom(m.get()), 1);

    // A new selection drops the published ROM.
    model_select_content(m.get(), rom_path_.c_str());
    EXPECT_STREQ(model_launch_path(m.get()), rom_path_.c_str());
}

// The cache file takes over the ROM's extension with its case unchanged, as long as it has at most
// 12 characters including the dot. A longer or absent extension becomes ".rom".
TEST_F(PatchedRomTest, CacheFileNames) {
    struct Case {
        const char* rom_name;
        const char* extension;
    } cases[] = {
        {"roms/Zelvane.nds", ".nds"},
        {"roms/no_extension", ".rom"},
        {"roms/dotted.name/game", ".rom"},            // a dot in a folder name is no extension
        {"roms/.nds", ".nds"},                        // a leading dot still starts the extension
        {"roms/game.abcdefghijk", ".abcdefghijk"},    // 12 characters with the dot
        {"roms/game.abcdefghijkl", ".rom"},           // 13
        {"roms/game.tar.NDS", ".NDS"},
    };
    // The cache folder is not emptied between cases. "roms/Zelvane.nds" and "roms/.nds" lead to
    // the same cache file, so the later case replaces the earlier one's output.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rom_name);
        auto m = model_with_rom(c.rom_name);
        ASSERT_EQ(model_prepare_patched_rom(m.get()), 1) << m->patch_status;
        EXPECT_EQ(std::string(m->patched_rom_path), cache_ + "/" + cache_name(c.extension));
    }

    // A folder that already ends in a separator gets no second one.
    const std::string with_slash = cache_ + "/";
    auto m = model_with_rom();
    m->patch_cache_folder = with_slash.c_str();
    ASSERT_EQ(model_prepare_patched_rom(m.get()), 1);
    EXPECT_EQ(std::string(m->patched_rom_path), cache_ + "/" + cache_name(".nds"));
}

// Breaks one condition at a time and expects a return of 0, the exact status text, and the
// previously published path and digests unchanged.
TEST_F(PatchedRomTest, FailuresKeepThePublishedRom) {
    // Same length as the real ROM with only the last byte exchanged, so a check of the size alone
    // could not tell the two apart. The BPS patch built from it carries that other source's
    // checksum.
    const std::string other_revision = rom_.substr(0, rom_.size() - 1) + "!";
    const std::string bps_for_other = bps_patch(other_revision, "target", bps_target_read("target"));
    // The same digest with its letters in upper case. It is refused, so a host must supply the
    // expected digest in lower case.
    const std::string upper_digest = [&] {
        std::string d = sha1_of(patched_);
        std::transform(d.begin(), d.end(), d.begin(), ::toupper);
        return d;
    }();
    // The cache file name adds a separator, two 40-digit digests, a dash and ".nds", 86 characters
    // in all. With the 420 here that makes 506 before the working folder's own path is counted.
    // The folder is never created, yet the length is what gets reported, so that check comes
    // before the write.
    const std::string long_folder = path_of(std::string(420, 'c'));
    const std::string missing_folder = path_of("no/such/folder");

    struct Case {
        const char* name;
        // Changes the model or the disk just before the call. The patch cases write
        // settings.patch_path directly, because model_set_patch_path would also clear the
        // published path that the test wants to see kept.
        std::function<void(LauncherModel*)> arrange;
        const char* status;
    } cases[] = {
        {"source not verified", [](LauncherModel* m) { m->content_verdict = kVerdictNotVerified; },
         "The source ROM must verify before applying a patch."},
        {"nothing selected", [](LauncherModel* m) { m->content_selected = false; },
         "The source ROM must verify before applying a patch."},
        {"no cache folder", [](LauncherModel* m) { m->patch_cache_folder = nullptr; },
         "Patch file or cache directory is unavailable."},
        {"patch file missing", [&](LauncherModel* m) { std::strcpy(m->settings.patch_path, path_of("gone.ips").c_str()); },
         "Could not read the source ROM or patch file."},
        {"patch path is a folder", [&](LauncherModel* m) { std::strcpy(m->settings.patch_path, cache_.c_str()); },
         "Could not read the source ROM or patch file."},
        {"patch for another revision",
         [&](LauncherModel* m) { std::strcpy(m->settings.patch_path, make_file("other.bps", bps_for_other).c_str()); },
         "Patch rejected: wrong source, invalid data, or checksum failure."},
        {"not a patch", [&](LauncherModel* m) { std::strcpy(m->settings.patch_path, make_file("junk.ips", "junk data").c_str()); },
         "Patch rejected: wrong source, invalid data, or checksum failure."},
        {"expected digest in upper case", [&](LauncherModel* m) { m->expected_patched_sha1 = upper_digest.c_str(); },
         "This executable was built for a different patch release."},
        {"cache path too long", [&](LauncherModel* m) { m->patch_cache_folder = long_folder.c_str(); },
         "The patched-ROM cache path is too long."},
        {"cache folder missing", [&](LauncherModel* m) { m->patch_cache_folder = missing_folder.c_str(); },
         "Could not write the patched-ROM cache."},
        {"cache file is a folder",
         [&](LauncherModel*) { std::filesystem::create_directories(cache_ + "/" + cache_name(".nds")); },
         "Could not write the patched-ROM cache."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = model_with_rom();
        std::strcpy(m->patched_rom_path, "/cache/published.nds");
        std::strcpy(m->settings.patch_result_sha1, "previous");
        std::strcpy(m->settings.patch_result_crc32, "previous");
        c.arrange(m.get());
        EXPECT_EQ(model_prepare_patched_rom(m.get()), 0);
        EXPECT_STREQ(m->patch_status, c.status);
        EXPECT_STREQ(m->patched_rom_path, "/cache/published.nds");
        EXPECT_STREQ(m->settings.patch_result_sha1, "previous");
        EXPECT_STREQ(m->settings.patch_result_crc32, "previous");
        // Whatever is still in the cache must be the folder a case put there itself. A regular
        // file would mean that a failed run had left output behind.
        for (const std::string& name : names_in(cache_))
            EXPECT_TRUE(std::filesystem::is_directory(cache_ + "/" + name)) << name;
        std::filesystem::remove_all(cache_ + "/" + cache_name(".nds"));
    }
}

// ---------------------------------------------------------------------------- MSU-1 copies

class Msu1CopyTest : public PatchedRomTest {
protected:
    // The base set-up has to run first, since rom_ and patch_path_ come from it. Acceptance then
    // moves from the SHA-1 list to a single CRC32, and the host is given the MSU-1 choice with the
    // same IPS patch.
    void SetUp() override {
        PatchedRomTest::SetUp();
        host_.accepted_sha1 = nullptr;
        host_.accepted_sha1_count = 0;
        host_.accepted_crc32 = crc_of(rom_);
        host_.accepted_crc32_set = 1;
        host_.msu1_choice = 1;
        host_.msu1_patch_path = patch_path_.c_str();
        rom_path_ = make_file("roms/game.sfc", rom_);
        copy_path_ = path_of("roms/game.msu1.sfc");
    }

    // Makes a new model from the current host_ and rom_path_ and checks that it shows the offer.
    // Change either of them before the call, not after.
    std::unique_ptr<LauncherModel> offered() {
        auto m = make_model(host_, "snes");
        model_select_content(m.get(), rom_path_.c_str());
        EXPECT_TRUE(m->msu1_prompt);
        return m;
    }

    std::string copy_path_;
};

TEST_F(Msu1CopyTest, CopyIsWrittenBesideTheRomAndSelected) {
    auto m = offered();
    testing::internal::CaptureStderr();
    model_write_msu1_patched_rom(m.get());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "launcher: wrote MSU-1 patched ROM: " + copy_path_ + "\n");
    EXPECT_EQ(read_file(copy_path_), patched_);
    EXPECT_EQ(read_file(rom_path_), rom_);
    // The expected names follow the sorted order of names_in: "game.msu1.sfc" comes before
    // "game.sfc" because 'm' sorts before 's'.
    EXPECT_EQ(names_in(path_of("roms")), (std::vector<std::string>{"game.msu1.sfc", "game.sfc"}));
    EXPECT_STREQ(m->content_path, copy_path_.c_str());
    EXPECT_FALSE(m->msu1_prompt);
    EXPECT_TRUE(m->msu1_prompt_answered);

    // Answered once: going back to the original ROM does not offer the copy again.
    model_select_content(m.get(), rom_path_.c_str());
    EXPECT_FALSE(m->msu1_prompt);

    // A ROM without an extension gets ".msu1" at the end.
    rom_path_ = make_file("roms/plain", rom_);
    // The answer is kept in the model, so a newly made one shows the offer again.
    m = offered();
    testing::internal::CaptureStderr();
    model_write_msu1_patched_rom(m.get());
    // The text is not checked here, but the call is still needed: it ends the capture, and
    // GoogleTest allows one stderr capture at a time.
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(m->content_path, path_of("roms/plain.msu1").c_str());
}

// After a failure the original ROM stays selected and the offer stays open and unanswered, so the
// player can still choose.
TEST_F(Msu1CopyTest, FailuresWriteAndSelectNothing) {
    // This BPS patch is built for the right ROM, so its format is the reason for the refusal: the
    // MSU-1 copy takes IPS patches.
    const std::string bps = make_file("patches/msu1.bps", bps_patch(rom_, "x", bps_target_read("x")));
    const std::string missing = path_of("patches/missing.ips");
    struct Case {
        const char* name;
        std::string patch_path;
        // A folder standing at the copy's path keeps a file from being written there. In that case
        // the path exists afterwards because the test made it, which is why the check below
        // compares existence with this flag.
        bool copy_is_folder;
        // The whole expected stderr text. It is empty for a missing patch file, which fails
        // without a message.
        std::string message;
    } cases[] = {
        {"BPS is not an IPS patch", bps, false, "launcher: IPS patch failed (" + bps + ")\n"},
        {"truncated IPS patch", make_file("patches/cut.ips", patch_.substr(0, 12)), false,
         "launcher: IPS patch failed (" + path_of("patches/cut.ips") + ")\n"},
        {"patch file missing", missing, false, ""},
        {"copy cannot be written", patch_path_, true, "launcher: cannot write " + copy_path_ + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // host_ keeps only the pointer, so the path has to live in cases, which outlasts every
        // model made here. After the loop it still names the good IPS patch of the last case.
        host_.msu1_patch_path = c.patch_path.c_str();
        if (c.copy_is_folder) std::filesystem::create_directories(copy_path_);
        auto m = offered();
        testing::internal::CaptureStderr();
        model_write_msu1_patched_rom(m.get());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(std::filesystem::exists(copy_path_), c.copy_is_folder);
        EXPECT_STREQ(m->content_path, rom_path_.c_str());
        EXPECT_TRUE(m->msu1_prompt);
        EXPECT_FALSE(m->msu1_prompt_answered);
        std::filesystem::remove_all(copy_path_);
    }
    EXPECT_EQ(names_in(path_of("roms")), std::vector<std::string>{"game.sfc"});

    // Without the offer shown nothing happens.
    auto m = offered();
    m->msu1_prompt = false;
    model_write_msu1_patched_rom(m.get());
    model_write_msu1_patched_rom(nullptr);
    EXPECT_FALSE(std::filesystem::exists(copy_path_));
}

TEST_F(Msu1CopyTest, PlayUnpatchedAnswersTheOffer) {
    auto m = offered();
    m->msu1_prompt = false;
    model_play_unpatched(m.get());
    EXPECT_FALSE(m->msu1_prompt_answered);  // no offer shown: nothing changes

    m->msu1_prompt = true;
    model_play_unpatched(m.get());
    EXPECT_FALSE(m->msu1_prompt);
    EXPECT_TRUE(m->msu1_prompt_answered);
    // Declining lasts like accepting does: selecting the ROM again does not bring the offer back.
    model_select_content(m.get(), rom_path_.c_str());
    EXPECT_FALSE(m->msu1_prompt);
    EXPECT_STREQ(m->content_path, rom_path_.c_str());
    model_play_unpatched(nullptr);
}
