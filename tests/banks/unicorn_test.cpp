// The banks' guest code against Unicorn's ARM946: for every dispatch entry, the registers,
// the flags and guest memory after running on through the branches inside the bank (loops
// and conditions included) up to the first transfer that leaves its straight code (a
// call, a return, a computed jump, a branch out of the bank) or a number of instructions.
// Costs, the call log and misaligned word and halfword accesses (ARMv5 rules here, ARMv6
// ones in Unicorn's model) are not Unicorn's to judge.
#include <gtest/gtest.h>

#include "banks/bank_test_support.h"
#include "tests/banks/differential/bank_runs.h"
#include "tests/banks/unicorn/unicorn_runner.h"

using namespace bank_diff;

namespace {

TEST(BankUnicorn, GuestCodeResultsAgreeWithUnicorn) {
    const unsigned per_entry = states_per_entry(24, 6);
    const bankhost::AreaSizes sizes;
    bankhost::GuestMemory bank_memory(sizes), unicorn_memory(sizes);
    ScenarioOptions options;
    options.host_side_effects = false;
    options.fixed_windows = true;
    options.aligned_percent = 95;
    unsigned compared = 0, misaligned = 0, wrote_code = 0, failures = 0, entries = 0, taken_branches = 0;
    for (const BankCatalogueEntry& bank : bank_catalogue()) {
        BankSubject subject(bank, bank_tests::bank_file(bank), bank_tests::fixture_image(bank), sizes, bank.base, options);
        ASSERT_TRUE(subject.ok()) << subject.error();
        const bank_unicorn::GuestSites sites = bank_unicorn::guest_sites(subject);
        bank_unicorn::UnicornArm unicorn(unicorn_memory, sites);
        ASSERT_TRUE(unicorn.ok()) << unicorn.error();
        ScenarioMaker maker(sizes, 0xC0DE0000ull ^ bank.base);
        const std::vector<uint8_t>& image = subject.code().image;
        const uint32_t mask = sizes.size[static_cast<int>(bankhost::AreaId::Main)] - 1;
        auto overlaps_code = [&](uint32_t offset) {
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
            if (std::binary_search(sites.stops.begin(), sites.stops.end(), pc)) continue;  // nothing to run
            ++entries;
            for (unsigned i = 0; i < per_entry; ++i) {
                Scenario scenario = maker.make(pc, options);
                // Unicorn runs the code in guest memory: keep it as the bank has it.
                std::erase_if(scenario.words, [&](const MemoryPatch& patch) {
                    return patch.area == bankhost::AreaId::Main && overlaps_code(patch.offset);
                });
                // The bank stops where Unicorn does: its instruction start yields at a stop
                // site, or once the most instructions have run.
                const uint32_t most = 8 + maker.random()() % 200;
                scenario.variables.fast_limit = scenario.variables.cycles;
                scenario.answers.yield_from = most + 1;
                scenario.answers.yield_at = &sites.stops;
                scenario.answers.unwind_at_call = 0;
                const Outcome by_bank = subject.run_bank(scenario, bank_memory);
                subject.prepare(scenario, unicorn_memory);
                ArmCpuState cpu = scenario.variables.cpu;
                const bank_unicorn::RunResult result = unicorn.run(cpu, most);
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
                if (result == bank_unicorn::RunResult::Failed) difference = unicorn.last_error();
                if (difference.empty() && by_bank.variables.insn_count - scenario.variables.insn_count !=
                                              unicorn.instructions_run()) {
                    difference = std::to_string(by_bank.variables.insn_count - scenario.variables.insn_count) +
                                 " instructions against " + std::to_string(unicorn.instructions_run());
                }
                for (int r = 0; r < 16 && difference.empty(); ++r) {
                    if (by_bank.variables.cpu.r[r] != cpu.r[r]) {
                        difference = "r" + std::to_string(r) + " " + std::to_string(by_bank.variables.cpu.r[r]) +
                                     " against " + std::to_string(cpu.r[r]);
                    }
                }
                if (difference.empty() && (by_bank.variables.cpu.cpsr ^ cpu.cpsr) >> 28 != 0) {
                    difference = "flags " + std::to_string(by_bank.variables.cpu.cpsr >> 28) + " against " +
                                 std::to_string(cpu.cpsr >> 28);
                }
                if (difference.empty()) difference = bank_memory.first_difference(unicorn_memory, true);
                if (!difference.empty()) {
                    ADD_FAILURE() << bank.deliverable() << " from 0x" << guest_address_text(pc)
                                  << ", bank against Unicorn: " << difference << "\n  " << scenario.describe();
                    if (++failures == 8) return;
                }
                ++compared;
                for (const bankhost::HostCallRecord& call : by_bank.calls) {
                    taken_branches += call.call == bankhost::HostCall::arm9_refill_cycles;
                }
            }
        }
    }
    bankhost::install_guest_memory(nullptr);
    EXPECT_GT(compared, entries * per_entry / 2) << misaligned << " runs met a misaligned access";
    EXPECT_GT(taken_branches, compared) << "runs go on through the branches inside the bank";
    std::printf("[unicorn] %u runs compared (%u branches taken inside the banks), %u stopped at a misaligned access, "
                "%u stored into the code\n",
                compared, taken_branches, misaligned, wrote_code);
}

}  // namespace
