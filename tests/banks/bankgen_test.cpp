// bankgen on the guest-code fixture and on guest code that differs from the catalogue.
#include "tools/bankgen/bank_plan.h"
#include "tools/bankgen/emit_units.h"

#include <gtest/gtest.h>

#include <set>

#include "banks/bank_test_support.h"
#include "support/test_helpers.h"

using testing_support::read_file;
using testing_support::run_process;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

// Drives the bank generator at two levels: the planning functions are called directly on images
// held in memory, and the bankgen program is run as a child process for its files, messages and
// exit codes. A direct test loads the fixture, may patch single instruction words in its copy,
// plans the bank and, where the plan succeeds, compares it with the catalogue. The fixture files
// stay unchanged, since each patch goes into an image in memory.
GuestImage fixture(const BankCatalogueEntry& bank) {
    GuestImage image;
    std::string error;
    EXPECT_TRUE(read_guest_image(bank_tests::fixture_image(bank), bank.base, image, &error)) << error;
    return image;
}

// Stores the word in little-endian order, as the guest reads it: 0xE0000291 at 0x0213CC44 becomes
// 91 02 00 E0 from offset 0xC44 of the bank at 0x0213C000. An offset past the end of the image
// makes at() throw.
void set_word(GuestImage& image, uint32_t address, uint32_t word) {
    for (int i = 0; i < 4; ++i) image.bytes.at(address - image.base + i) = static_cast<uint8_t>(word >> (8 * i));
}

// An ARM branch holds its distance in words, counted from the instruction's address plus 8. From
// 0x020293C0 to 0x0205EBE8 that is 0x35820 bytes, or 0xD608 words, so opcode 0xEB000000 gives
// 0xEB00D608. Going backwards, 0x02148CE8 to 0x02148CB0 is -0x40 bytes, and the mask keeps
// 0xFFFFF0 of the wrapped result.
uint32_t branch(uint32_t opcode, uint32_t at, uint32_t target) {
    return opcode | (((target - at - 8) >> 2) & 0x00FFFFFFu);
}

// An empty list gives an empty string, so comparing with "" both tests for no errors and prints
// those there are.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

const std::string zeros(40, '0');

TEST(Bankgen, TheFixtureMatchesTheCatalogueInEveryBank) {
    for (const BankCatalogueEntry& bank : bank_catalogue()) {
        SCOPED_TRACE(bank.deliverable());
        BankPlan plan;
        std::vector<std::string> errors;
        // The plan is used below, so a refusal ends the test here with its reasons.
        ASSERT_TRUE(plan_bank(bank, fixture(bank), zeros, plan, errors)) << joined(errors);
        EXPECT_EQ(joined(check_plan_against_catalogue(plan)), "");
        EXPECT_EQ(plan.imports.size(), bank.import_count);
    }
}

TEST(Bankgen, RefusesGuestCodeThatDiffersFromTheCatalogue) {
    struct Case {
        uint32_t base;
        uint32_t address;
        uint32_t word;
        const char* error;
    };
    // Each word changes one fact. The branch to 0x0205EBE8 misses the catalogued target by 4
    // bytes; 0xE5803005 stores a word where a byte store stood, so the count falls from 11 to 10;
    // 0xE1A0000C is a plain move in place of a BLX, which takes that count from 3 to 2.
    const Case cases[] = {
        // decoding and structure
        {0x0213C000, 0x0213CC44, 0xE0000291, "0x0213CC44: multiply or swap (word 0xE0000291)"},
        {0x0213C000, 0x0213CC50, 0x112FFF1E, "0x0213CC50: region 0x0213CC40 ends in \"bxne lr\""},
        {0x0202D000, 0x0202DD24, branch(0xEB000000, 0x0202DD24, 0x0202D1B0), "enters the bank itself"},
        // catalogue numbers
        {0x02029000, 0x020293C0, branch(0xEB000000, 0x020293C0, 0x0205EBE8),
         "link cell _lnk_020293C0_c to 0x0205EBE4 of the catalogue is not in the guest code"},
        {0x02029000, 0x02029380, 0xE5803005, "byte stores: 10 in the guest code, 11 in the catalogue"},
        {0x0213C000, 0x0213CC44, 0xE5910002, "import bus_read_u8_slow of the catalogue is not used by the code"},
        {0x02148000, 0x02148CE8, branch(0xEA000000, 0x02148CE8, 0x02148CB0),
         "ending of region 0x02148CB0 (B to 0x02148E8C) of the catalogue is not in the guest code"},
        {0x0201A000, 0x0201A1D0, branch(0x0A000000, 0x0201A1D0, 0x0201A404),
         "branch from region 0x0201A1C8 to 0x0201A400 (2 times) of the catalogue is not in the guest code"},
        {0x02090000, 0x020902DC, 0xE1A0000C, "BLX register: 2 in the guest code, 3 in the catalogue"},
    };
    for (const Case& c : cases) {
        const BankCatalogueEntry& bank = *find_bank(c.base);
        GuestImage image = fixture(bank);
        set_word(image, c.address, c.word);
        BankPlan plan;
        std::vector<std::string> errors;
        // A refused plan keeps the errors of plan_bank, and a plan that succeeds replaces them
        // with those of the comparison, so one search below serves both kinds of case.
        if (plan_bank(bank, image, zeros, plan, errors)) errors = check_plan_against_catalogue(plan);
        EXPECT_NE(joined(errors).find(c.error), std::string::npos) << c.error << "\n got:\n" << joined(errors);
    }

    const BankCatalogueEntry& bank = *find_bank(0x0213C000);
    GuestImage short_image = fixture(bank);
    // The region takes offsets 0xC40 to 0xC53, so an image cut at 0xC48 holds only its first 8
    // bytes.
    short_image.bytes.resize(0xC48);
    BankPlan plan;
    std::vector<std::string> errors;
    EXPECT_FALSE(plan_bank(bank, short_image, zeros, plan, errors));
    EXPECT_NE(joined(errors).find("region 0x0213CC40 (20 bytes) lies outside the overlay image"), std::string::npos)
        << joined(errors);
}

TEST(Bankgen, IdentifiersDifferFromBankToBankAndFollowTheRomDigest) {
    std::set<std::string> bank_ids, generation_ids;
    for (const BankCatalogueEntry& bank : bank_catalogue()) {
        BankPlan plan;
        std::vector<std::string> errors;
        ASSERT_TRUE(plan_bank(bank, fixture(bank), zeros, plan, errors));
        EXPECT_EQ(plan.bank_id.size(), 20u);
        EXPECT_EQ(plan.generation_id.size(), 40u);
        bank_ids.insert(plan.bank_id);
        generation_ids.insert(plan.generation_id);

        BankPlan other;
        // Only the digest differs between the two plans, so different identifiers show that it
        // goes into both of them.
        ASSERT_TRUE(plan_bank(bank, fixture(bank), std::string(40, 'a'), other, errors));
        EXPECT_NE(other.bank_id, plan.bank_id);
        EXPECT_NE(other.generation_id, plan.generation_id);
    }
    EXPECT_EQ(bank_ids.size(), 6u);
    EXPECT_EQ(generation_ids.size(), 6u);
}

TEST(Bankgen, WritesTheThreeUnitsTheBuildUses) {
    TempDir dir;
    for (const BankCatalogueEntry& bank : bank_catalogue()) {
        SCOPED_TRACE(bank.deliverable());
        // Each bank gets its own folder, so no output can be taken for that of another bank.
        const std::string out = (dir / bank.base_text()).string();
        const auto run = run_process({NDS_LIVE_BANKGEN, "--bank", bank.base_text(), "--overlay",
                                      bank_tests::fixture_image(bank), "--out", out});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        for (const char* suffix : {"", "_dispatch", "_live"}) {
            const std::string name = bank.module_name() + suffix + ".c";
            // The comparison is byte for byte, so the output must not depend on the folder or on
            // the time of the run.
            EXPECT_EQ(read_file(out + "/" + name),
                      read_file(std::string(NDS_LIVE_BANK_DIR) + "/" + bank.base_text() + "/" + name))
                << name << " differs from the one the build compiled";
        }
    }
}

TEST(Bankgen, TheRomDigestOptionReachesTheLiveUnit) {
    TempDir dir;
    const BankCatalogueEntry& bank = *find_bank(0x0202D000);
    // The capitals in the first half must come out in lower case, which the expected text below
    // checks.
    const std::string digest = "0123456789ABCDEF0123456789abcdef01234567";
    const auto run = run_process({NDS_LIVE_BANKGEN, "--bank", "0x0202D000", "--overlay",
                                  bank_tests::fixture_image(bank), "--out", dir.str(), "--rom-sha1", digest});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(read_file(dir / "nds_live_arm9_0202d000_live.c").find("rom_sha1[] = \"0123456789abcdef0123456789abcdef01234567\""),
              std::string::npos);
}

TEST(Bankgen, CommandLineFailures) {
    TempDir dir;
    const BankCatalogueEntry& bank = *find_bank(0x0213C000);
    GuestImage broken = fixture(bank);
    set_word(broken, 0x0213CC44, 0xE0000291);
    write_file(dir / "broken.bin", std::string(broken.bytes.begin(), broken.bytes.end()));
    // A folder exists at its path yet cannot serve as an image, which calls for another message
    // than a missing file.
    std::filesystem::create_directory(dir / "folder.bin");
    const std::string image = bank_tests::fixture_image(bank);

    struct Case {
        std::vector<std::string> args;
        int exit_code;
        const char* error;
    };
    // Exit code 2 goes with a command line that is malformed, such as a base with the letters zz
    // or a digest of three digits. Exit code 1 goes with a well-formed request that cannot be met,
    // such as base 02000000, which no bank has. In the last case the output path is an existing
    // file, so no folder can be made there.
    const Case cases[] = {
        {{"--bank", "0213c000", "--overlay", (dir / "broken.bin").string(), "--out", (dir / "out").string()}, 1,
         "bankgen: live_bank_0213c000: 0x0213CC44: multiply or swap"},
        {{"--bank", "02000000", "--overlay", image}, 1, "no bank of the catalogue has the overlay base 0x02000000"},
        {{"--bank", "0213c000", "--overlay", (dir / "missing.bin").string()}, 1, "missing.bin does not exist"},
        {{"--bank", "0213c000", "--overlay", (dir / "folder.bin").string()}, 1, "folder.bin is a folder"},
        {{"--bank", "0213c000", "--overlay", image, "--rom-sha1", "abc"}, 2, "--rom-sha1 needs 40 hexadecimal digits"},
        {{"--bank", "0213c0zz", "--overlay", image}, 2, "usage: bankgen"},
        {{"--overlay", image}, 2, "usage: bankgen"},
        {{"--bank", "0213c000", "--overlay", image, "--out", (dir / "broken.bin").string()}, 1, "cannot be created"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {NDS_LIVE_BANKGEN};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const auto run = run_process(argv);
        EXPECT_EQ(run.exit_code, c.exit_code) << c.error;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
    // Only the first case names this folder, and its image is the patched one.
    EXPECT_FALSE(std::filesystem::exists(dir / "out")) << "a refused bank writes no units";
}

}  // namespace
