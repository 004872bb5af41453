// Every dispatch entry of the six banks, run from thousands of random states by the bank
// and by the reference interpreter: registers, CPSR, memory with its written maps and
// page counters, the counters and last addresses, and the ordered call log must agree.
#include <gtest/gtest.h>

#include <map>

#include "banks/bank_test_support.h"
#include "tests/banks/differential/bank_runs.h"

using namespace bank_diff;
using bankhost::HostCall;

namespace {

// Totals over all banks, taken after the loop as proof that the random states reached what they
// should. Looking up a key that was never counted yields zero, so a missing ending or call fails
// its check.
struct Tally {
    std::map<arm_reference::Ending, unsigned> endings;
    std::map<HostCall, unsigned> calls;
    unsigned runs = 0, instructions = 0, two_page_writes = 0, wrapped_counters = 0;
};

// Takes the reference's outcome and memory, and is also called for runs that differed, as long as
// the failure limit is not reached.
void count(Tally& tally, const Scenario& scenario, const Outcome& outcome, arm_reference::Ending ending,
           const bankhost::GuestMemory& memory) {
    ++tally.runs;
    ++tally.endings[ending];
    // The instruction counter starts from the scenario's value, not from zero, so only the growth
    // counts: a start of 1000 and an end of 1007 adds 7.
    tally.instructions += static_cast<unsigned>(outcome.variables.insn_count - scenario.variables.insn_count);
    for (const bankhost::HostCallRecord& call : outcome.calls) {
        ++tally.calls[call.call];
        if (call.call == HostCall::runtime_note_code_write_pages && call.args[0] == 2) ++tally.two_page_writes;
    }
    for (const MemoryPatch& patch : scenario.counters) {
        // Looks only at the page counters the scenario patched; one that reads 1 after the run is
        // taken as wrapped.
        tally.wrapped_counters += memory.counts(patch.area)[patch.offset] == 1;
    }
}

TEST(BankDifferential, EveryEntryOfEveryBankAgreesWithTheReference) {
    const unsigned per_entry = states_per_entry(48, 8);
    const bankhost::AreaSizes sizes;
    // Two memories, because the comparison needs what both runs left. Reusing them is fine, as
    // each run begins by copying the subject's snapshot over its memory.
    bankhost::GuestMemory bank_memory(sizes), reference_memory(sizes);
    Tally tally;
    unsigned failures = 0;
    for (const BankCatalogueEntry& bank : bank_catalogue()) {
        BankSubject subject(bank, bank_tests::bank_file(bank), bank_tests::fixture_image(bank), sizes, bank.base);
        // A bank that can't be loaded ends the whole test here, before any of its region functions
        // is asked for.
        ASSERT_TRUE(subject.ok()) << bank.deliverable() << ": " << subject.error();
        // The seed depends only on the bank's base, so a failure comes back on the next run. A
        // base of 0x02000000 would give 0x5CED0000.
        ScenarioMaker maker(sizes, 0x5EED0000ull ^ bank.base);
        for (uint32_t pc : subject.dispatch_pcs()) {
            for (unsigned i = 0; i < per_entry; ++i) {
                const Scenario scenario = maker.make(pc, {});
                // Both runs set up the same stagehost variables, so each outcome is captured by
                // value before the next run overwrites them.
                const Outcome by_bank = subject.run_bank(scenario, bank_memory);
                arm_reference::Ending ending;
                const Outcome by_reference = subject.run_reference(scenario, reference_memory, &ending);
                const std::string difference =
                    compare_outcomes(by_bank, bank_memory, by_reference, reference_memory);
                if (!difference.empty()) {
                    ADD_FAILURE() << bank.deliverable() << " entered at 0x" << guest_address_text(pc) << " ("
                                  << arm_reference::describe_word(subject.code_word(pc)) << "), bank against reference: "
                                  << difference << "\n  " << scenario.describe();
                    // Differences accumulate over all banks, and the eighth ends the test.
                    if (++failures == 8) return;
                }
                count(tally, scenario, by_reference, ending, reference_memory);
            }
        }
    }
    // Detaches stagehost from the two local memories before they are destroyed.
    bankhost::install_guest_memory(nullptr);

    // The states reach every way a run ends and every host service of the memory paths.
    using arm_reference::Ending;
    for (Ending ending : {Ending::Transfer, Ending::Yield, Ending::Unwinding}) {
        EXPECT_GT(tally.endings[ending], 0u) << arm_reference::ending_name(ending);
    }
    for (HostCall call : {HostCall::bus_read_u8_slow, HostCall::bus_read_u16_slow, HostCall::bus_read_u32_slow,
                          HostCall::bus_write_u8_slow, HostCall::bus_write_u16_slow, HostCall::bus_write_u32_slow,
                          HostCall::runtime_note_live_write, HostCall::runtime_note_code_write_pages,
                          HostCall::runtime_trace_event_slow, HostCall::runtime_should_yield_slow,
                          HostCall::runtime_tick_slow, HostCall::runtime_insn_slow, HostCall::runtime_code_cycles,
                          HostCall::runtime_mem_cycles_slow, HostCall::arm_set_nzcv_sub, HostCall::arm_set_nzc_logic}) {
        EXPECT_GT(tally.calls[call], 0u) << bankhost::host_call_name(call) << " was never called";
    }
    // Guards against states that all stop at their first instruction, which would leave later
    // instructions of a region uncompared.
    EXPECT_GT(tally.instructions, tally.runs) << "runs average more than one instruction";
    // Rarer events, which the worked numbers cover one by one.
    std::printf("[differential] %u runs, %u instructions; %u ended at a transfer, %u yielded, %u unwound; "
                "%u writes straddled two pages, %u page counters wrapped\n",
                tally.runs, tally.instructions, tally.endings[Ending::Transfer], tally.endings[Ending::Yield],
                tally.endings[Ending::Unwinding], tally.two_page_writes, tally.wrapped_counters);
}

}  // namespace
