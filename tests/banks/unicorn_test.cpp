// The banks' guest code against Unicorn's ARM946: for every dispatch entry, the registers,
// the flags and guest memory after running up to the entry's first transfer. Costs, the
// call log and misaligned word and halfword accesses (ARMv5 rules here, ARMv6 ones in
// Unicorn's model) are not Unicorn's to judge.
#include <gtest/gtest.h>

#include "banks/bank_test_support.h"
#include "tests/banks/differential/bank_runs.h"
#include "tests/banks/unicorn/unicorn_runner.h"

using namespace bank_diff;

namespace {

// The first transfer at or after pc.
uint32_t first_transfer(const BankSubject& subject, uint32_t pc) {
    while (!arm_reference::is_control_transfer(subject.code_word(pc))) pc += 4;
    // This is pc itself when it already holds a transfer, and the test skips such entries. The
    // walk has no bound, so a transfer must follow each entry.
    return pc;
}

// Loads and stores: word and byte transfers, halfword and signed ones, PUSH and POP.
std::vector<uint32_t> memory_sites(const BankSubject& subject) {
    std::vector<uint32_t> sites;
    for (uint32_t pc : subject.dispatch_pcs()) {
        const uint32_t word = subject.code_word(pc);
        const uint32_t kind = (word >> 25) & 7;
        // Halfword and signed transfers share kind 0 with data processing and multiplies. Bits 7
        // and 4 set, with bits 5 and 6 not both zero, pick them out: STRH has 0xB in bits 4 to 7,
        // while MUL has 0x9 and is left out.
        const bool extra = kind == 0 && (word & 0x90u) == 0x90u && (word & 0x60u) != 0;
        if (kind == 2 || kind == 4 || extra) sites.push_back(pc);
    }
    return sites;
}

TEST(BankUnicorn, GuestCodeResultsAgreeWithUnicorn) {
    const unsigned per_entry = states_per_entry(24, 6);
    const bankhost::AreaSizes sizes;
    bankhost::GuestMemory bank_memory(sizes), unicorn_memory(sizes);
    ScenarioOptions options;
    options.host_side_effects = false;
    options.fixed_windows = true;
    options.aligned_percent = 85;
    unsigned compared = 0, misaligned = 0, wrote_code = 0, failures = 0, with_instructions = 0;
    for (const BankCatalogueEntry& bank : bank_catalogue()) {
        BankSubject subject(bank, bank_tests::bank_file(bank), bank_tests::fixture_image(bank), sizes, bank.base, options);
        ASSERT_TRUE(subject.ok()) << subject.error();
        bank_unicorn::UnicornArm unicorn(unicorn_memory, memory_sites(subject));
        ASSERT_TRUE(unicorn.ok()) << unicorn.error();
        ScenarioMaker maker(sizes, 0xC0DE0000ull ^ bank.base);
        const std::vector<uint8_t>& image = subject.code().image;
        const uint32_t mask = sizes.size[static_cast<int>(bankhost::AreaId::Main)] - 1;
        auto overlaps_code = [&](uint32_t offset) {
            // Subtracts within main RAM's mirror, so an offset from the area's start can be set
            // against bank.base, a full address: an offset of bank.base & mask gives 0. The mask
            // needs a power-of-two size. An offset a word below the base wraps to a large value
            // and falls outside.
            return ((offset - bank.base) & mask) < image.size() + 4;
        };
        auto code_intact = [&](const bankhost::GuestMemory& memory) {
            const uint8_t* main = memory.data(bankhost::AreaId::Main);
            for (size_t k = 0; k < image.size(); ++k) {
                if (main[(bank.base + k) & mask] != image[k]) return false;
            }
            return true;
        };
        for (uint32_t pc : subject.dispatch_pcs()) {
            const uint32_t stop = first_transfer(subject, pc);
            if (stop == pc) continue;
            ++with_instructions;
            for (unsigned i = 0; i < per_entry; ++i) {
                Scenario scenario = maker.make(pc, options);
                // Unicorn runs the code in guest memory: keep it as the bank has it.
                std::erase_if(scenario.words, [&](const MemoryPatch& patch) {
                    return patch.area == bankhost::AreaId::Main && overlaps_code(patch.offset);
                });
                const Outcome by_bank = subject.run_bank(scenario, bank_memory);
                subject.prepare(scenario, unicorn_memory);
                // Works on a copy, as describe() still has to print the starting state when a
                // comparison fails.
                ArmCpuState cpu = scenario.variables.cpu;
                const bank_unicorn::RunResult result = unicorn.run(cpu, stop);
                // Comes before the result is looked at: Unicorn runs what is in guest memory, so
                // after such a store the two sides may have run different code. Translations made
                // from the altered bytes must go before the next run.
                if (!code_intact(unicorn_memory)) {  // a guest store reached the code
                    unicorn.forget_code();
                    ++wrote_code;
                    continue;
                }
                if (result == bank_unicorn::RunResult::Misaligned) {
                    ++misaligned;
                    continue;
                }
                std::string difference;
                // A failure becomes the difference text, which makes the checks below step aside,
                // so the first finding is the one reported.
                if (result == bank_unicorn::RunResult::Failed) difference = unicorn.last_error();
                // r15 is compared as well, so the bank must have stopped at the same transfer as
                // Unicorn.
                for (int r = 0; r < 16 && difference.empty(); ++r) {
                    if (by_bank.variables.cpu.r[r] != cpu.r[r]) {
                        difference = "r" + std::to_string(r) + " " + std::to_string(by_bank.variables.cpu.r[r]) +
                                     " against " + std::to_string(cpu.r[r]);
                    }
                }
                // The XOR leaves bits set where the two words differ, and the shift keeps only N,
                // Z, C and V.
                if (difference.empty() && (by_bank.variables.cpu.cpsr ^ cpu.cpsr) >> 28 != 0) {
                    difference = "flags " + std::to_string(by_bank.variables.cpu.cpsr >> 28) + " against " +
                                 std::to_string(cpu.cpsr >> 28);
                }
                if (difference.empty()) difference = bank_memory.first_difference(unicorn_memory, true);
                if (!difference.empty()) {
                    ADD_FAILURE() << bank.deliverable() << " from 0x" << guest_address_text(pc) << " to 0x"
                                  << guest_address_text(stop) << ", bank against Unicorn: " << difference << "\n  "
                                  << scenario.describe();
                    if (++failures == 8) return;
                }
                ++compared;
            }
        }
    }
    bankhost::install_guest_memory(nullptr);
    // Runs that stored into the code or met a misaligned access are skipped, so without this check
    // a pass could rest on very few. With 100 entries and 24 states each, more than 1200 of the
    // 2400 runs must have been compared.
    EXPECT_GT(compared, with_instructions * per_entry / 2) << misaligned << " runs met a misaligned access";
    std::printf("[unicorn] %u runs compared, %u stopped at a misaligned access, %u stored into the code\n", compared,
                misaligned, wrote_code);
}

}  // namespace
