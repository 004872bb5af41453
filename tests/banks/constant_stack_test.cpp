// Chains of branches run in constant host stack: every routine a region function hands
// control to in tail position returns past the bank, the native calls of BL and BLX
// return into it, and a guest loop that crosses between two regions thousands of times
// keeps the host stack where it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "banks/bank_test_support.h"
#include "tests/banks/differential/bank_runs.h"

using namespace bank_diff;
using bankhost::AreaId;
using bankhost::HostCall;

namespace {

const bankhost::AreaSizes sizes;

// The counter far below the limit; a run ends by its 5000th host call at the latest.
Scenario plain_state(uint32_t pc) {
    Scenario s = plain_scenario(pc);
    s.variables.fast_limit = 1u << 30;
    s.answers.unwind_at_call = 5000;
    return s;
}

void put_main(Scenario& s, uint32_t address, uint32_t value) { put_main_word(s, sizes, address, value); }

TEST(BankStack, TailRoutinesReturnPastTheBankAndNativeCallsIntoIt) {
    struct Case {
        const char* what;
        uint32_t base, pc;
        HostCall routine;
        bool tail;
        void (*setup)(Scenario&);
    };
    const Case cases[] = {
        {"B out of the bank", 0x0201A000, 0x0201A42C, HostCall::runtime_link_branch, true, nullptr},
        {"the jump-table ADD", 0x02029000, 0x020295AC, HostCall::runtime_dispatch, true, nullptr},
        {"BX that stagehost dispatches", 0x0213C000, 0x0213CC50, HostCall::runtime_dispatch_with_exchange, true, nullptr},
        {"BL that comes back elsewhere", 0x0202D000, 0x0202DD24, HostCall::runtime_call_cancel_return, true,
         [](Scenario& s) { s.answers.call_lands_elsewhere = true; }},
        {"a bad entry", 0x02148000, 0x02148CB2, HostCall::runtime_dispatch_bad_entry, true, nullptr},
        {"BL's call", 0x0202D000, 0x0202DD24, HostCall::runtime_link_call, false, nullptr},
        {"BLX's call", 0x02090000, 0x020902DC, HostCall::runtime_dispatch_with_exchange, false,
         [](Scenario& s) { s.answers.unwind_at_call = 3; }},  // push, refill, then the call
    };
    bankhost::GuestMemory memory(sizes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BankCatalogueEntry& bank = *find_bank(c.base);
        BankSubject subject(bank, bank_tests::bank_file(bank), bank_tests::fixture_image(bank), sizes, 1);
        ASSERT_TRUE(subject.ok()) << subject.error();
        Scenario scenario = plain_state(c.pc);
        scenario.variables.cpu.r[14] = 0x02001000u;
        if (c.setup) c.setup(scenario);
        subject.prepare(scenario, memory);
        // A bad entry is made to the region function that holds the address next to it.
        reinterpret_cast<void (*)()>(subject.region_function(c.pc & ~3u))();
        const auto& calls = bankhost::stagehost_calls();
        const auto found = std::find_if(calls.begin(), calls.end(),
                                        [&](const bankhost::HostCallRecord& call) { return call.call == c.routine; });
        ASSERT_NE(found, calls.end()) << bankhost::host_call_name(c.routine) << " was not called";
        EXPECT_EQ(subject.bank().holds(found->return_address), !c.tail)
            << bankhost::host_call_name(c.routine) << (c.tail ? " returns into the bank" : " returns past the bank");
        if (c.tail) {
            EXPECT_EQ(&*found, &calls.back()) << "nothing follows a tail call";
        }
    }
    bankhost::install_guest_memory(nullptr);
}

// live_bank_02029000: from 0x02029368 a zero byte sends the loop to count_step in region
// 0x0202954C, whose "blt" goes back to the first region while r4 < r5. Each iteration is
// two tail calls between the two region functions.
TEST(BankStack, ALoopAcrossTwoRegionsKeepsTheHostStackFlat) {
    constexpr uint32_t iterations = 3000, instructions_per_iteration = 7;
    const BankCatalogueEntry& bank = *find_bank(0x02029000);
    BankSubject subject(bank, bank_tests::bank_file(bank), bank_tests::fixture_image(bank), sizes, 2);
    ASSERT_TRUE(subject.ok()) << subject.error();
    Scenario scenario = plain_state(0x02029368);
    HostVariables& v = scenario.variables;
    v.hook_armed = 1;
    v.cpu.r[4] = 0;
    v.cpu.r[5] = iterations;
    v.cpu.r[6] = 0x02001000u;                      // the object table
    put_main(scenario, 0x02001000u, 0x02001100u);  // [r6]: the object; [r6, #3] = 2 for the jump table after
    put_main(scenario, 0x02001104u, 0);            // the object's byte 4: zero, so straight to count_step
    scenario.answers.unwind_at_call = 0;

    bankhost::GuestMemory bank_memory(sizes), reference_memory(sizes);
    bankhost::set_stack_probe(true);
    const Outcome by_bank = subject.run_bank(scenario, bank_memory);
    const std::vector<uintptr_t> frames = bankhost::stack_probe_frames();
    bankhost::set_stack_probe(false);
    arm_reference::Ending ending;
    const Outcome by_reference = subject.run_reference(scenario, reference_memory, &ending);
    bankhost::install_guest_memory(nullptr);

    EXPECT_EQ(compare_outcomes(by_bank, bank_memory, by_reference, reference_memory), "");
    EXPECT_EQ(ending, arm_reference::Ending::Dispatch);
    EXPECT_EQ(by_bank.variables.cpu.r[4], iterations);
    EXPECT_EQ(by_bank.calls.back().call, HostCall::runtime_dispatch);
    EXPECT_FALSE(subject.bank().holds(by_bank.calls.back().return_address));

    ASSERT_GE(frames.size(), iterations * instructions_per_iteration);
    const auto [low, high] = std::minmax_element(frames.begin(), frames.end());
    EXPECT_LE(*high - *low, 256u) << "the host stack moved by " << *high - *low << " bytes over " << frames.size()
                                  << " instructions";
    const size_t window = 10 * instructions_per_iteration;
    EXPECT_EQ(*std::min_element(frames.begin(), frames.begin() + window),
              *std::min_element(frames.end() - window, frames.end()))
        << "the deepest frame of the last iterations is that of the first";
}

}  // namespace
