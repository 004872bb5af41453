// Every dispatch entry of the six banks, run from thousands of random states by the bank
// and by the reference interpreter: registers, CPSR, memory with its written maps and
// page counters, the counters and last addresses, and the ordered call log must agree.
// The runs go on through branches, calls and returns to wherever they end, and every
// routine a bank calls in tail position must return past the bank.
#include <gtest/gtest.h>

#include <map>

#include "banks/bank_test_support.h"
#include "tests/banks/differential/bank_runs.h"

using namespace bank_diff;
using arm_reference::Ending;
using bankhost::HostCall;

namespace {

struct Tally {
    std::map<Ending, unsigned> endings;
    std::map<HostCall, unsigned> calls;
    unsigned runs = 0, instructions = 0, two_page_writes = 0, wrapped_counters = 0, region_changes = 0;
};

void count(Tally& tally, const Scenario& scenario, const Outcome& outcome, Ending ending,
           const bankhost::GuestMemory& memory, const BankSubject& subject) {
    ++tally.runs;
    ++tally.endings[ending];
    tally.instructions += static_cast<unsigned>(outcome.variables.insn_count - scenario.variables.insn_count);
    for (const bankhost::HostCallRecord& call : outcome.calls) {
        ++tally.calls[call.call];
        if (call.call == HostCall::runtime_note_code_write_pages && call.args[0] == 2) ++tally.two_page_writes;
    }
    for (const MemoryPatch& patch : scenario.counters) {
        tally.wrapped_counters += memory.counts(patch.area)[patch.offset] == 1;
    }
    if (arm_reference::region_holding(subject.code(), outcome.variables.cpu.r[15]) !=
        arm_reference::region_holding(subject.code(), scenario.variables.cpu.r[15])) {
        ++tally.region_changes;
    }
}

TEST(BankDifferential, EveryEntryOfEveryBankAgreesWithTheReference) {
    const unsigned per_entry = states_per_entry(48, 8);
    const bankhost::AreaSizes sizes;
    bankhost::GuestMemory bank_memory(sizes), reference_memory(sizes);
    Tally tally;
    arm_reference::events() = {};
    unsigned failures = 0;
    for (const BankCatalogueEntry& bank : bank_catalogue()) {
        BankSubject subject(bank, bank_tests::bank_file(bank), bank_tests::fixture_image(bank), sizes, bank.base);
        ASSERT_TRUE(subject.ok()) << bank.deliverable() << ": " << subject.error();
        ScenarioMaker maker(sizes, 0x5EED0000ull ^ bank.base);
        for (uint32_t pc : subject.dispatch_pcs()) {
            for (unsigned i = 0; i < per_entry; ++i) {
                const Scenario scenario = maker.make(pc, {});
                const Outcome by_bank = subject.run_bank(scenario, bank_memory);
                Ending ending;
                const Outcome by_reference = subject.run_reference(scenario, reference_memory, &ending);
                std::string difference = compare_outcomes(by_bank, bank_memory, by_reference, reference_memory);
                if (difference.empty()) difference = misplaced_return(subject, by_bank, ending);
                if (!difference.empty()) {
                    ADD_FAILURE() << bank.deliverable() << " entered at 0x" << guest_address_text(pc) << " ("
                                  << arm_reference::describe_word(subject.code_word(pc)) << "), bank against reference: "
                                  << difference << "\n  " << scenario.describe();
                    if (++failures == 8) return;
                }
                count(tally, scenario, by_reference, ending, reference_memory, subject);
            }
        }
    }
    bankhost::install_guest_memory(nullptr);

    // The states reach every way a run ends, every host service and every way a native
    // call comes back.
    for (Ending ending : {Ending::Yield, Ending::Unwinding, Ending::Return, Ending::LinkBranch, Ending::Dispatch,
                          Ending::Exchange, Ending::CancelReturn}) {
        EXPECT_GT(tally.endings[ending], 0u) << arm_reference::ending_name(ending);
    }
    for (int call = 0; call <= static_cast<int>(HostCall::arm_set_nzc_logic); ++call) {
        if (static_cast<HostCall>(call) == HostCall::runtime_dispatch_bad_entry) continue;  // the entries are good
        EXPECT_GT(tally.calls[static_cast<HostCall>(call)], 0u)
            << bankhost::host_call_name(static_cast<HostCall>(call)) << " was never called";
    }
    const arm_reference::Events& events = arm_reference::events();
    EXPECT_GT(events.calls_resumed, 0u);
    EXPECT_GT(events.calls_cancelled, 0u);
    EXPECT_GT(events.calls_unwound, 0u);
    EXPECT_GT(events.ticks_after_call, 0u);
    EXPECT_GT(events.register_calls, 0u);
    EXPECT_GT(tally.region_changes, 0u) << "runs go on into other regions";
    EXPECT_GT(tally.instructions, 4 * tally.runs) << "runs go on past their first transfer";
    std::printf("[differential] %u runs, %u instructions, %u ended in another region; endings: %u yield, %u unwinding, "
                "%u native return, %u link branch, %u dispatch, %u exchange, %u cancelled return; native calls: %u "
                "resumed (%u after a tick), %u cancelled, %u unwound; %u writes straddled two pages, %u page counters "
                "wrapped\n",
                tally.runs, tally.instructions, tally.region_changes, tally.endings[Ending::Yield],
                tally.endings[Ending::Unwinding], tally.endings[Ending::Return], tally.endings[Ending::LinkBranch],
                tally.endings[Ending::Dispatch], tally.endings[Ending::Exchange], tally.endings[Ending::CancelReturn],
                events.calls_resumed, events.ticks_after_call, events.calls_cancelled, events.calls_unwound,
                tally.two_page_writes, tally.wrapped_counters);
}

}  // namespace
