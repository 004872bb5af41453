/*
 * Judges folders of three BIOS and firmware dumps, from the verdict on one file up to the ok,
 * refuse and text values reported for a whole selection. Most cases build a real folder from the
 * fixtures, damage it in a known way and pass its path to describe_bios_folder. An empty path
 * makes the default folder count instead; that folder is shared shell state, so it is cleared
 * before and after each test. The last test hands its own dump tables to
 * describe_bios_folder_with, which lets it check tables without digests in a build that has them.
 */
#include "shell/bios_check.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(LUMORA_SOURCE_DIR) / "tests/fixtures/bios";

// Statuses are compared as whole strings, so a change to the wording in the shell has to be
// repeated here.
const char kVerified[] = "Retail BIOS + firmware dumps verified (SHA-1 ok).";
const char kFreeBios[] = "Using built-in FreeBIOS + generated firmware (no dumps required).";

// n counts absent dumps: a folder holding just firmware.bin gives "(2 missing)". The cases that
// expect this text also expect ok 0 and refuse 0.
std::string missing_text(int n) {
    return "Folder must contain biosnds9.rom, biosnds7.rom and firmware.bin (" + std::to_string(n) +
           " missing). Clear the selection to use FreeBIOS.";
}
// n counts dumps that are present but fail. For a selected folder a wrong length is reported in
// these words too, so a 4095-byte biosnds9.rom counts as one SHA-1 failure.
std::string wrong_text(int n) {
    return std::to_string(n) +
           " dump(s) fail SHA-1 verification; the game will refuse to start. Clear the selection to use FreeBIOS.";
}

// The folder is created first because copy_file does not make parent directories. Overwriting lets
// a later case put a good dump back over a damaged one; without it copy_file would throw.
void copy_fixture(const fs::path& folder, const char* name) {
    fs::create_directories(folder);
    fs::copy_file(kFixtures / name, folder / name, fs::copy_options::overwrite_existing);
}

// Has the same signature as Case::make below, so the table can name it directly.
void copy_all(const fs::path& folder) {
    for (const BiosDump& dump : kBiosDumps) copy_fixture(folder, dump.file_name);
}

MeridoLauncherCBiosStatus describe(const std::string& text) {
    MeridoLauncherCBiosStatus status;
    // With nonzero filler, a field the call forgot to write would fail the checks against 0, such
    // as those on needs_prepare and embedded.
    std::memset(&status, 0x5A, sizeof status);  // the callback zero-fills it itself
    EXPECT_EQ(describe_bios_folder(text.c_str(), &status), 1);
    return status;
}

// Looks at the first character of each digest. All three are needed, because the expected texts
// speak of SHA-1 results for the whole set.
bool digests_configured() { return *kBiosDumps[0].sha1 && *kBiosDumps[1].sha1 && *kBiosDumps[2].sha1; }

// Folder-wide state: the default folder is shell state, so reset it around each test.
class BiosCheck : public testing::Test {
protected:
    // The reset comes before the skip so that it happens either way. A skip in SetUp keeps the
    // test body from running, but TearDown still runs.
    void SetUp() override {
        set_default_bios_folder({});
        if (!digests_configured()) GTEST_SKIP() << "built without the fixture digests";
    }
    void TearDown() override { set_default_bios_folder({}); }
    TempDir dir;
};

}  // namespace

TEST_F(BiosCheck, TableHoldsTheRetailSizes) {
    EXPECT_STREQ(kBiosDumps[0].file_name, "biosnds9.rom");
    EXPECT_EQ(kBiosDumps[0].size, 4096u);
    EXPECT_STREQ(kBiosDumps[1].file_name, "biosnds7.rom");
    EXPECT_EQ(kBiosDumps[1].size, 16384u);
    EXPECT_STREQ(kBiosDumps[2].file_name, "firmware.bin");
    EXPECT_EQ(kBiosDumps[2].size, 262144u);
    for (const BiosDump& dump : kBiosDumps) {
        // The later tests rely on this: they copy the fixtures and expect them to pass as they
        // are.
        EXPECT_EQ(fs::file_size(kFixtures / dump.file_name), dump.size) << dump.file_name;
        // A SHA-1 digest is 20 bytes, written as two hex digits each, hence 40 characters.
        EXPECT_EQ(std::strlen(dump.sha1), 40u);
    }
}

// Takes one dump through its three verdicts. The other two dumps are absent from the folder
// throughout, and that must not affect the result.
TEST_F(BiosCheck, VerifiesOneDump) {
    const BiosDump& nine = kBiosDumps[0];
    EXPECT_EQ(verify_bios_dumps(dir.path(), nine), kBiosDumpMissing);
    copy_fixture(dir.path(), nine.file_name);
    EXPECT_EQ(verify_bios_dumps(dir.path(), nine), kBiosDumpVerified);

    std::string bytes = read_file(kFixtures / nine.file_name);
    bytes[100] ^= 1;
    write_file(dir / nine.file_name, bytes);
    EXPECT_EQ(verify_bios_dumps(dir.path(), nine), kBiosDumpWrong);  // right size, wrong digest

    // bytes still holds the flipped bit, so this file is wrong in both length (4097 instead of
    // 4096) and digest.
    write_file(dir / nine.file_name, bytes + "x");
    EXPECT_EQ(verify_bios_dumps(dir.path(), nine), kBiosDumpWrong);

    // The file has to go first, since a directory cannot be created where a regular file has the
    // same name.
    fs::remove(dir / nine.file_name);
    fs::create_directories(dir / nine.file_name);
    EXPECT_EQ(verify_bios_dumps(dir.path(), nine), kBiosDumpWrong);  // there, but not readable as a file
}

TEST_F(BiosCheck, DescribesFixtureFolders) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture and reach the folder only
        // through their argument.
        void (*make)(const fs::path& folder);
        // Joined to the path as plain text, so it brings its own slash. Selecting "/biosnds7.rom"
        // must give the same answer as selecting the folder that holds it.
        std::string selected;  // appended to the folder
        // Three pairs occur: 1 and 0 for a usable set, 0 and 1 when all dumps are there but some
        // are bad, 0 and 0 when dumps are missing or the folder cannot be read.
        int ok, refuse;
        std::string text;
    };
    const Case cases[] = {
        {"complete", copy_all, "", 1, 0, kVerified},
        {"file inside a complete folder", copy_all, "/biosnds7.rom", 1, 0, kVerified},
        {"short ARM9 BIOS",
         [](const fs::path& f) {
             copy_all(f);
             write_file(f / "biosnds9.rom", read_file(kFixtures / "biosnds9.rom").substr(0, 4095));
         },
         "", 0, 1, wrong_text(1)},
        {"one changed byte",
         [](const fs::path& f) {
             copy_all(f);
             std::string b = read_file(kFixtures / "firmware.bin");
             // Index 262143 is the last byte of the 262144, so a digest that stopped short of the
             // end of the file would miss this change.
             b[262143] ^= 0x80;
             write_file(f / "firmware.bin", b);
         },
         "", 0, 1, wrong_text(1)},
        {"folder in place of a dump",
         [](const fs::path& f) {
             copy_fixture(f, "biosnds9.rom");
             copy_fixture(f, "firmware.bin");
             // A directory with a dump's name counts as present but wrong, not as missing.
             fs::create_directories(f / "biosnds7.rom");
         },
         "", 0, 1, wrong_text(1)},
        {"two wrong",
         [](const fs::path& f) {
             copy_all(f);
             // One file has the right size with wrong bytes and the other has 5 bytes; both kinds
             // add to the same count of 2.
             write_file(f / "biosnds9.rom", std::string(4096, '\0'));
             write_file(f / "biosnds7.rom", "short");
         },
         "", 0, 1, wrong_text(2)},
        {"only firmware", [](const fs::path& f) { copy_fixture(f, "firmware.bin"); }, "", 0, 0, missing_text(2)},
        {"missing wins over wrong",
         [](const fs::path& f) {
             // biosnds7.rom is absent and firmware.bin is bad. Just the absent one is counted, and
             // refuse stays 0.
             copy_fixture(f, "biosnds9.rom");
             write_file(f / "firmware.bin", "bad");
         },
         "", 0, 0, missing_text(1)},
        {"empty folder", [](const fs::path& f) { fs::create_directories(f); }, "", 0, 0, missing_text(3)},
        {"folder that does not exist", [](const fs::path&) {}, "/nowhere/biosnds9.rom", 0, 0, missing_text(3)},
        {"name too long for the system", [](const fs::path& f) { fs::create_directories(f); },
         "/" + std::string(300, 'a'), 0, 0, "Could not read the selected BIOS folder."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so files left by one case cannot complete or spoil the
        // next.
        TempDir case_dir;
        fs::path folder = case_dir / "bios";
        c.make(folder);
        // The last case appends a 300-letter name, longer than the 255 bytes common file systems
        // allow. The lookup then fails with an error other than "not found", which has its own
        // text.
        MeridoLauncherCBiosStatus status = describe(folder.string() + c.selected);
        EXPECT_EQ(status.ok, c.ok);
        EXPECT_EQ(status.refuse, c.refuse);
        EXPECT_EQ(status.text, c.text);
        EXPECT_EQ(status.needs_prepare, 0);
        EXPECT_EQ(status.embedded, 0);
    }
}

// No BIOS chosen: the default folder's dumps are judged as a chosen folder's are. Only
// dumps that pass are used; otherwise FreeBIOS, and the status says why.
TEST_F(BiosCheck, EmptySelectionSaysWhetherTheDefaultFolderIsUsedAndWhy) {
    MeridoLauncherCBiosStatus status = describe("");
    EXPECT_EQ(status.ok, 1);
    EXPECT_EQ(status.refuse, 0);
    EXPECT_STREQ(status.text, kFreeBios);

    const fs::path folder = dir / "bios";
    // Set once, before the folder exists. The expected texts then follow the files as they change,
    // so describe("") has to look at the disk on each call.
    set_default_bios_folder(folder);
    EXPECT_STREQ(describe("").text, kFreeBios);  // no folder yet
    const std::string free_bios = "Using built-in FreeBIOS + generated firmware: ";
    struct Case {
        const char* name;
        // std::function rather than a function pointer, because these lambdas capture folder.
        std::function<void()> make;
        std::string text;
        bool usable;
    };
    const Case cases[] = {
        {"two of three", [&] { copy_fixture(folder, "biosnds9.rom"); copy_fixture(folder, "biosnds7.rom"); },
         free_bios + "the default BIOS folder lacks 1 of the three dumps.", false},
        {"100, 100 and 1,000 bytes",
         [&] {
             write_file(folder / "biosnds9.rom", std::string(100, 'a'));
             write_file(folder / "biosnds7.rom", std::string(100, 'b'));
             write_file(folder / "firmware.bin", std::string(1000, 'c'));
         },
         free_bios + "3 dump(s) in the default BIOS folder have the wrong size.", false},
        {"right sizes, wrong bytes",
         [&] {
             // All three lengths match the table, so just the digests fail. The default folder has
             // separate texts for size and digest failures, unlike a selected folder.
             write_file(folder / "biosnds9.rom", std::string(4096, 'a'));
             write_file(folder / "biosnds7.rom", std::string(16384, 'b'));
             write_file(folder / "firmware.bin", std::string(262144, 'c'));
         },
         free_bios + "3 dump(s) in the default BIOS folder fail SHA-1 verification.", false},
        {"one named pipe", [&] { copy_all(folder); fs::remove(folder / "firmware.bin");
                                  // Opening a pipe that has no writer blocks the reader, so a
                                  // check that tried to hash it would hang here. It must be
                                  // counted by size instead.
                                  make_special_file(folder / "firmware.bin", SpecialFile::Fifo); },
         free_bios + "1 dump(s) in the default BIOS folder have the wrong size.", false},
        {"the retail dumps", [&] { fs::remove(folder / "firmware.bin"); copy_all(folder); },
         "Using the retail BIOS + firmware dumps in the default BIOS folder (SHA-1 ok).", true},
    };
    // The cases share one folder and run in order, each starting from the files the one before
    // left. That is why the last case removes the pipe before copying the good dumps.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        status = describe("");
        // The default folder never stops a game: bad or missing dumps fall back to FreeBIOS with
        // ok 1. Only the text and bios_folder_dumps_usable tell the two outcomes apart.
        EXPECT_EQ(status.ok, 1);
        EXPECT_EQ(status.refuse, 0);
        EXPECT_EQ(status.text, c.text);
        EXPECT_EQ(bios_folder_dumps_usable(folder), c.usable);
    }
    EXPECT_EQ(describe_bios_folder(nullptr, nullptr), 0);
    // A null path is accepted like an empty one; what the call cannot do without is a status to
    // write to.
    EXPECT_EQ(describe_bios_folder(nullptr, &status), 1);
    EXPECT_EQ(status.ok, 1);
}

TEST_F(BiosCheck, WithoutDigestsTheSizeDecides) {
    const BiosDump none[kBiosDumpCount] = {{"biosnds9.rom", 4096, ""}, {"biosnds7.rom", 16384, ""},
                                           {"firmware.bin", 262144, ""}};
    fs::path folder = dir / "bios";
    copy_all(folder);
    write_file(folder / "biosnds7.rom", std::string(16384, 'z'));  // any bytes of the right size
    MeridoLauncherCBiosStatus status;
    // ASSERT rather than EXPECT, because status is uninitialised and must not be read if the call
    // fails.
    ASSERT_EQ(describe_bios_folder_with(none, folder.c_str(), &status), 1);
    EXPECT_EQ(status.ok, 1);
    EXPECT_STREQ(status.text,
                 "Retail BIOS + firmware dumps have the right sizes (SHA-1 not checked: no digests are configured in "
                 "this build).");

    // Mixes one real entry with two that have no digest. biosnds7.rom still holds the 'z' bytes
    // and passes by size, and the text counts the 2 files checked that way.
    const BiosDump some[kBiosDumpCount] = {kBiosDumps[0], {"biosnds7.rom", 16384, ""}, {"firmware.bin", 262144, ""}};
    ASSERT_EQ(describe_bios_folder_with(some, folder.c_str(), &status), 1);
    EXPECT_EQ(status.ok, 1);
    EXPECT_STREQ(status.text,
                 "Retail BIOS + firmware dumps verified; 2 checked by size only (no SHA-1 digest is configured in "
                 "this build).");

    // 5 bytes instead of 16384: the size alone is enough to refuse, and the text speaks of size
    // rather than SHA-1.
    write_file(folder / "biosnds7.rom", "short");
    ASSERT_EQ(describe_bios_folder_with(none, folder.c_str(), &status), 1);
    EXPECT_EQ(status.ok, 0);
    EXPECT_EQ(status.refuse, 1);
    EXPECT_STREQ(status.text,
                 "1 dump(s) have the wrong size; the game will refuse to start. Clear the selection to use FreeBIOS.");
}
