// The banks loaded the way stagehost loads them: bankhost's checks, the published figures
// of each bank, and region functions entered at good and bad addresses.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "banks/bank_test_support.h"
#include "support/test_helpers.h"
#include "tests/banks/host/bank_checks.h"
#include "tests/banks/host/stagehost_standin.h"

using namespace bankhost;
using testing_support::run_process;

namespace {

// Exercises the built banks from outside, first by running the bankhost program on a bank file and
// judging its exit code and printed text, then by loading a bank into this process and reaching it
// through its exported symbols. The records inside a bank are read at byte offsets, so these tests
// depend on their binary layout. Region functions work on the shared stagehost globals, which is
// why each direct entry here follows a reset.
TEST(Bankhost, EveryBankPassesItsChecks) {
    for (const BankCatalogueEntry& bank : bank_catalogue()) {
        const auto run = run_process({bank_tests::bankhost_program(), "--overlay", bank_tests::fixture_image(bank),
                                      bank_tests::bank_file(bank)});
        EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("bankhost: " + bank.deliverable() + ": all "), std::string::npos) << run.out;
    }
}

TEST(Bankhost, FindsABankThatDiffersFromWhatItExpects) {
    testing_support::TempDir dir;
    const BankCatalogueEntry& bank = *find_bank(0x02148000);
    std::string image = testing_support::read_file(bank_tests::fixture_image(bank));
    // The image starts at the bank's base, so the file offset is 0x02148CB0 - 0x02148000 = 0xCB0.
    // XOR changes the byte whatever it held, where storing a constant could leave it as it was.
    image[0xCB0] ^= 0x01;  // the first byte of region 0x02148CB0
    testing_support::write_file(dir / "changed.bin", image);
    struct Case {
        std::vector<std::string> options;
        const char* failure;
    };
    const Case cases[] = {
        {{"--overlay", (dir / "changed.bin").string()}, "the validation bytes of region 0x02148CB0 are the guest code"},
        {{"--rom-sha1", std::string(40, 'e')}, "info rom_sha1 is eeee"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {bank_tests::bankhost_program()};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back(bank_tests::bank_file(bank));
        const auto run = run_process(argv);
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_NE(run.err.find(c.failure), std::string::npos) << run.err;
    }
    // Nothing was written under this name in the fresh folder, so the load itself fails before
    // there is a bank to check.
    const auto missing = run_process({bank_tests::bankhost_program(), (dir / "live_bank_02148000").string()});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("cannot be loaded"), std::string::npos) << missing.err;
}

struct Figures {
    uint32_t base;
    uint32_t dispatch_count;
    uint32_t closure_count;
};
// The figures are written out here and not taken from the catalogue, so a change to the catalogue
// alone cannot make a wrong bank pass.
const Figures figures[] = {{0x02029000, 142, 3}, {0x02090000, 88, 3}, {0x0201A000, 25, 2},
                           {0x02148000, 22, 3},  {0x0202D000, 5, 2},  {0x0213C000, 5, 1}};

// Copying the bytes avoids alignment and aliasing trouble with a record known only by address. The
// caller must pass a non-null record that holds sizeof(T) bytes at the offset.
template <typename T>
T read_at(const void* record, size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
    return value;
}

TEST(BankRecords, EachBankReportsItsFiguresAndItsOwnIdentity) {
    std::set<std::string> bank_ids, generation_ids, digests;
    for (const Figures& want : figures) {
        const BankCatalogueEntry& bank = *find_bank(want.base);
        SCOPED_TRACE(bank.deliverable());
        LoadedBank loaded(bank_tests::bank_file(bank));
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        auto info_of = reinterpret_cast<const void* (*)()>(loaded.symbol("nds_live_bank_info"));
        auto generation_of = reinterpret_cast<const char* (*)()>(loaded.symbol("nds_live_generation_id"));
        // Both pointers are called next, so a missing export has to end the test here.
        ASSERT_TRUE(info_of && generation_of);
        const void* info = info_of();
        // A second call must give the same address: the record is not built anew for each caller.
        EXPECT_EQ(info_of(), info);
        EXPECT_EQ(read_at<uint32_t>(info, 56), want.dispatch_count);
        EXPECT_EQ(read_at<uint32_t>(loaded.symbol("g_dispatch_" + bank.module_name() + "_len"), 0), want.dispatch_count);
        // The closure count lies two pointers away: the info record at 48 leads to the first
        // dispatch entry, whose field at 16 leads to the validation record. The neighbouring
        // pointers at 16 and 24 of the info record show the 8-byte pointers this layout needs.
        const void* first_entry = read_at<const void*>(info, 48);
        const void* validation = read_at<const void*>(first_entry, 16);
        EXPECT_EQ(read_at<uint32_t>(validation, 24), want.closure_count);
        // The sets hold std::string copies, which outlive the bank when it goes out of scope at
        // the end of the pass.
        bank_ids.insert(read_at<const char*>(info, 16));
        digests.insert(read_at<const char*>(info, 24));
        generation_ids.insert(generation_of());
    }
    EXPECT_EQ(bank_ids.size(), 6u);
    EXPECT_EQ(generation_ids.size(), 6u);
    EXPECT_EQ(digests, std::set<std::string>{default_bank_rom_sha1()}) << "one ROM digest in all six";
}

TEST(BankRecords, RegionFunctionsSelectTheirInstructionFromR15) {
    for (const BankCatalogueEntry& bank : bank_catalogue()) {
        SCOPED_TRACE(bank.deliverable());
        LoadedBank loaded(bank_tests::bank_file(bank));
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        BankExpectations expect{&bank, default_bank_rom_sha1(), {}};
        CheckReport report;
        check_bank_entries(loaded, expect, report);
        EXPECT_TRUE(report.failures.empty()) << report.failures.front();
        // A run that checked nothing would also report no failure, so the number of checks must
        // exceed the number of entries.
        EXPECT_GT(report.checks, bank.dispatch_entries);

        // Every region ends in a transfer, where a region function stops: entered there,
        // it returns with nothing done.
        for (const CatalogueRegion& region : bank.regions) {
            auto function = reinterpret_cast<void (*)()>(
                loaded.symbol(bank.module_name() + "_afunc_" + guest_address_text(region.start)));
            // The address of the last 4-byte instruction: a region at 0x0213CC40 of 20 bytes gives
            // 0x0213CC50.
            const uint32_t last = region.start + region.length - 4;
            reset_stagehost();
            g_cpu.r[15] = last;
            function();
            EXPECT_TRUE(stagehost_calls().empty()) << describe_call(stagehost_calls().front());
            EXPECT_EQ(g_cpu.r[15], last);
            EXPECT_EQ(g_insn_count, 0u);
        }
        reset_stagehost();
    }
}

}  // namespace
