// Worked cost numbers and memory boundaries, instruction by instruction of the fixture's
// guest code. Each row sets up one state, runs one instruction (a fast limit one cycle
// above the counter hands its charge to runtime_tick_slow, and the next instruction start
// yields) in the bank and in the reference interpreter, and checks both against the
// number the row states.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

#include "banks/bank_test_support.h"
#include "tests/banks/differential/bank_runs.h"

using namespace bank_diff;
using bankhost::AreaId;
using bankhost::HostCall;
using bankhost::HostCallRecord;

namespace {

// No row uses this value as an address, so a check can tell that the run left the variable alone.
constexpr uint32_t untouched = 0xDEAD0000u;  // g_last_data_addr and g_last_code_pc before a run
// What total() returns when no charge reached stagehost. No row expects such a cost, so a missing
// charge fails the comparison.
constexpr uint32_t no_charge = 0xFFFFFFFFu;
constexpr uint32_t Z = 0x40000000u, C = 0x20000000u, V = 0x10000000u;

const bankhost::AreaSizes sizes;
// Turns a guest address into an offset within main RAM, mirrors included; this needs a
// power-of-two size.
const uint32_t main_mask = sizes.size[static_cast<int>(AreaId::Main)] - 1;

// Bundles one run's results for the checks. memory points to the one buffer run_probes uses for
// each run, so it must be read before the next run starts; snapshot gives the contents from before
// the run, which the store checks use as old values.
struct ProbeRun {
    Outcome outcome;
    const bankhost::GuestMemory* memory;
    const bankhost::GuestMemory* snapshot;

    const HostVariables& after() const { return outcome.variables; }
    uint32_t reg(int r) const { return outcome.variables.cpu.r[r]; }
    // T of the first instruction: the first charge handed to stagehost.
    uint32_t total() const {
        // Takes the first charge in call order. With the default state that is the probed
        // instruction's; when a row raises the fast limit, it belongs to the first instruction
        // whose charge reaches it.
        for (const HostCallRecord& call : outcome.calls) {
            if (call.call == HostCall::runtime_tick_slow) return call.args[0];
        }
        return no_charge;
    }
    std::vector<HostCallRecord> calls_of(HostCall kind) const {
        std::vector<HostCallRecord> found;
        for (const HostCallRecord& call : outcome.calls) {
            if (call.call == kind) found.push_back(call);
        }
        return found;
    }
    uint32_t main_byte(uint32_t address) const { return memory->data(AreaId::Main)[address & main_mask]; }
    uint32_t main_word(uint32_t address) const {
        uint32_t w;
        std::memcpy(&w, memory->data(AreaId::Main) + (address & main_mask), 4);
        return w;
    }
};

// setup changes the state from one_instruction before both runs. check is called twice, for the
// bank and for the reference interpreter, and has to hold for each.
struct Probe {
    const char* what;
    uint32_t base;
    uint32_t pc;
    std::function<void(Scenario&)> setup;
    std::function<void(const ProbeRun&)> check;
};

void put(Scenario& s, AreaId area, uint32_t offset, uint32_t value) { s.words.push_back({area, offset, value}); }
// Reduces the address to an aligned offset in main RAM, so two addresses that mirror each other
// patch the same word.
void put_main(Scenario& s, uint32_t address, uint32_t value) { put(s, AreaId::Main, address & main_mask & ~3u, value); }
void set_page_bit(Scenario& s, uint32_t address) {
    // One bit per 4 KB page, eight pages to a byte: 0x02001000 is page 0x2001, which gives byte
    // 0x400, bit 1, value 2.
    s.page_bits.push_back({address >> 15, static_cast<uint8_t>(1u << ((address >> 12) & 7))});
}

// One instruction, every fast area open with no tightly coupled window, equal
// generations, class ready, class shift 8, flags clear.
Scenario one_instruction(uint32_t pc) {
    Scenario s;
    HostVariables& v = s.variables;
    v.cpu.r[15] = pc;
    v.cpu.cpsr = 0x1Fu;
    v.class_ready = 1;
    v.class_shift = 8;
    // The counter starts one below the fast limit. The first instruction start asks no yield
    // question, and a charge of even 1 reaches the limit and so goes to runtime_tick_slow, where
    // total() finds it.
    v.cycles = 1000;
    v.fast_limit = 1001;
    v.last_data_addr = untouched;
    v.last_code_pc = untouched;
    // Answers yes from the first yield question on, which ends the run after one instruction. A
    // row that sets 0 never gets a yes.
    s.answers.yield_from = 1;
    return s;
}

const BankSubject& subject(uint32_t base) {
    static std::map<uint32_t, std::unique_ptr<BankSubject>> subjects;
    // Creates an empty slot on the first request for a base and loads it once; later probes and
    // tests share that subject. The returned reference stays good because the map is static and a
    // filled slot is not replaced.
    std::unique_ptr<BankSubject>& loaded = subjects[base];
    if (!loaded) {
        const BankCatalogueEntry& bank = *find_bank(base);
        loaded = std::make_unique<BankSubject>(bank, bank_tests::bank_file(bank), bank_tests::fixture_image(bank),
                                               sizes, 7);
    }
    return *loaded;
}

void run_probes(const std::vector<Probe>& probes) {
    bankhost::GuestMemory memory(sizes);
    for (const Probe& probe : probes) {
        const BankSubject& bank = subject(probe.base);
        ASSERT_TRUE(bank.ok()) << bank.error();
        Scenario scenario = one_instruction(probe.pc);
        probe.setup(scenario);
        // Both runs start from the same scenario and use the same memory object, one after the
        // other. The trace text names the side, so a row that fails only once shows which of the
        // two departs from the stated number.
        for (bool reference : {false, true}) {
            SCOPED_TRACE(std::string(probe.what) + (reference ? " (reference interpreter)" : " (bank)"));
            ProbeRun run{reference ? bank.run_reference(scenario, memory) : bank.run_bank(scenario, memory), &memory,
                    &bank.snapshot()};
            probe.check(run);
        }
    }
    bankhost::install_guest_memory(nullptr);
}

// --------------------------------------------------------------------- fixture sites
// live_bank_02029000
constexpr uint32_t b029 = 0x02029000;
// The notes on pc mod 32 matter for the fetch cost F at class shift 8: the rows expect F = 3 at
// 24, as for bic_r1_3 and ldrbne_r2_r1, and F = 1 at 8, 16 and 20.
constexpr uint32_t ldr_r0_r6 = 0x02029368;       // ldr r0, [r6]            (pc mod 32 = 8)
constexpr uint32_t ldrb_r1_r0_4 = 0x0202936C;    // ldrb r1, [r0, #4]
constexpr uint32_t cmp_r1_0 = 0x02029370;        // cmp r1, #0
constexpr uint32_t ldrsb_r2_r0 = 0x02029378;     // ldrsb r2, [r0]
constexpr uint32_t strb_r3_r0_5 = 0x02029380;    // strb r3, [r0, #5]       (pc mod 32 = 0)
constexpr uint32_t lsrs_r3_1 = 0x02029388;       // lsrs r3, r3, #1
constexpr uint32_t strne_r3_r0_8 = 0x0202938C;   // strne r3, [r0, #8]
constexpr uint32_t strb_r1_r7 = 0x020293AC;      // strb r1, [r7]
constexpr uint32_t mov_r1_16 = 0x020293B4;       // mov r1, #16             (pc mod 32 = 20)
constexpr uint32_t bic_r1_3 = 0x020293B8;        // bic r1, r1, #3          (pc mod 32 = 24)
constexpr uint32_t lsl_r2_r1_r5 = 0x020293D0;    // lsl r2, r1, r5          (pc mod 32 = 16)
constexpr uint32_t str_r2_r0 = 0x020293D4;       // str r2, [r0]
constexpr uint32_t ands_r2_r1_r3 = 0x02029578;   // ands r2, r1, r3
constexpr uint32_t strh_r5_sp_6 = 0x02029590;    // strh r5, [sp, #6]
constexpr uint32_t movs_r3_r3 = 0x020295F8;      // movs r3, r3
constexpr uint32_t movne_r0_r3 = 0x020295FC;     // movne r0, r3
constexpr uint32_t ldrbne_r2_r1 = 0x02029678;    // ldrbne r2, [r1]         (pc mod 32 = 24)
constexpr uint32_t popeq_nine = 0x020296B0;      // popeq {r4-r11, lr}
constexpr uint32_t region_02029368_b = 0x0202942C;  // b, the region's last instruction
// live_bank_02090000
constexpr uint32_t b090 = 0x02090000;
constexpr uint32_t push_three = 0x020902B8;      // push {r4, r5, lr}
constexpr uint32_t pop_three = 0x02090820;       // pop {r4, r5, lr}        (pc mod 32 = 0)
// live_bank_0201a000
constexpr uint32_t b01a = 0x0201A000;
constexpr uint32_t ldrsh_r2_r1 = 0x0201A1D4;     // ldrsh r2, [r1]
constexpr uint32_t ldrb_r3_r0_3 = 0x0201A41C;    // ldrb r3, [r0, #3]

// ---------------------------------------------------------------------- the tables

TEST(WorkedNumbers, FetchCosts) {
    // Builds a row whose total is the fetch cost alone, as the instructions used with it touch no
    // memory. The inner lambdas capture by value because they run after fetch has returned.
    auto fetch = [](const char* what, uint32_t pc, uint32_t shift, uint32_t itcm_code_limit, uint32_t want) {
        return Probe{what, b029, pc,
                     [=](Scenario& s) {
                         s.variables.class_shift = shift;
                         s.variables.itcm_code_limit = itcm_code_limit;
                     },
                     [=](const ProbeRun& r) {
                         EXPECT_EQ(r.total(), want);
                         EXPECT_EQ(r.after().last_code_pc, pc);
                         EXPECT_TRUE(r.calls_of(HostCall::runtime_code_cycles).empty());
                     }};
    };
    // The code limit is exclusive: a pc equal to it pays the class cost, 18 at shift 16, while a
    // pc below it pays 1. A shift of 40 acts as 40 mod 32 = 8.
    run_probes({
        fetch("below the ITCM code limit, shift 8", bic_r1_3, 8, 0x03000000, 1),
        fetch("below the ITCM code limit, shift 16", bic_r1_3, 16, 0x03000000, 1),
        fetch("shift 0", bic_r1_3, 0, 0, 1),
        fetch("shift 8, pc mod 32 = 24", bic_r1_3, 8, 0, 3),
        fetch("shift 8, pc mod 32 = 20", mov_r1_16, 8, 0, 1),
        fetch("shift 16", bic_r1_3, 16, 0, 18),
        fetch("shift 24", mov_r1_16, 24, 0, 8),
        fetch("at the ITCM code limit", bic_r1_3, 16, bic_r1_3, 18),
        fetch("shift 40 counts as 8", bic_r1_3, 40, 0, 3),
        {"generations differ: stagehost's cost, g_last_code_pc left alone", b029, bic_r1_3,
         [](Scenario& s) { s.variables.code_pub_gen = 1; },
         [](const ProbeRun& r) {
             // Stagehost's answer depends on the pc: 0x020293B8 >> 2 ends in binary 10, so the
             // cost is 2 + 2 = 4, which differs from the 3 that the fast path gives at this pc.
             EXPECT_EQ(r.total(), 2u + ((bic_r1_3 >> 2) & 3u));
             EXPECT_EQ(r.after().last_code_pc, untouched);
             ASSERT_EQ(r.calls_of(HostCall::runtime_code_cycles).size(), 1u);
             EXPECT_EQ(r.calls_of(HostCall::runtime_code_cycles)[0].args[0], bic_r1_3);
         }},
        {"register-shifted operand: F + 1", b029, lsl_r2_r1_r5, [](Scenario& s) { s.variables.cpu.r[5] = 3; },
         [](const ProbeRun& r) { EXPECT_EQ(r.total(), 2u); }},
    });
}

TEST(WorkedNumbers, DataCostsAndTotals) {
    // Builds a word load whose total is the largest of the fetch cost F, the data cost D and F + D
    // - 6. The row names show the three values: F = 1 and D = 18 give 13 as the third, and F = 8
    // gives 20.
    auto load = [](const char* what, uint32_t shift, uint32_t address, std::function<void(Scenario&)> more,
                   uint32_t want) {
        return Probe{what, b029, ldr_r0_r6,
                     [=](Scenario& s) {
                         s.variables.class_shift = shift;
                         s.variables.cpu.r[6] = address;
                         if (more) more(s);
                     },
                     [=](const ProbeRun& r) {
                         EXPECT_EQ(r.total(), want);
                         EXPECT_EQ(r.after().last_data_addr, address);
                     }};
    };
    // The rows capture this by reference, which works because run_probes has finished before it
    // goes out of scope. An empty list means the cost was found without asking stagehost.
    auto no_host_cost = [](const ProbeRun& r) { EXPECT_TRUE(r.calls_of(HostCall::runtime_mem_cycles_slow).empty()); };
    run_probes({
        load("word load from main RAM, F = 1: max(1, 18, 13)", 8, 0x02001000, nullptr, 18),
        load("word load from main RAM, F = 8: max(8, 18, 20)", 24, 0x02001000, nullptr, 20),
        load("word load from the DTCM window, F = 18", 16, 0x027C0100,
             [](Scenario& s) {
                 // Base and size must both be set for the window to count. The row after this one
                 // leaves the size at 0 and pays main RAM's 18 for the same address.
                 s.variables.memt_dtcm_base = 0x027C0000;
                 s.variables.memt_dtcm_size = 0x4000;
             },
             18),
        load("DTCM window of size 0 is none", 8, 0x027C0100, [](Scenario& s) { s.variables.memt_dtcm_base = 0x027C0000; },
             18),
        load("word load from 0x05000000-0x06FFFFFF", 8, 0x06000010, nullptr, 10),
        load("word load elsewhere", 8, 0x04000010, nullptr, 8),
        load("data-cached page: 3", 8, 0x02001000, [](Scenario& s) { set_page_bit(s, 0x02001000); }, 3),
        load("the neighbouring page's bit does not count", 8, 0x02001000,
             [](Scenario& s) { set_page_bit(s, 0x02002000); }, 18),
        {"below g_memt_itcm_limit: 1, even while the class is not ready", b029, ldr_r0_r6,
         [](Scenario& s) {
             // With the class not ready, a load outside this range asks stagehost for its cost.
             // The expected 1 with no question asked shows that the ITCM limit is tested first.
             s.variables.cpu.r[6] = 0x100;
             s.variables.memt_itcm_limit = 0x8000;
             s.variables.class_ready = 0;
         },
         [&](const ProbeRun& r) {
             EXPECT_EQ(r.total(), 1u);
             no_host_cost(r);
         }},
        {"cached page inside 0x08000000-0x0AFFFFFF: 3 without asking", b029, ldr_r0_r6,
         [](Scenario& s) {
             s.variables.cpu.r[6] = 0x08000010;
             // The page bit is looked at before the address range, which would otherwise send the
             // question to stagehost as the next row does.
             set_page_bit(s, 0x08000010);
         },
         [&](const ProbeRun& r) {
             EXPECT_EQ(r.total(), 3u);
             no_host_cost(r);
         }},
        {"uncached 0x08000000-0x0AFFFFFF: stagehost's cost", b029, ldr_r0_r6,
         [](Scenario& s) { s.variables.cpu.r[6] = 0x0AFFFFFC; },
         [](const ProbeRun& r) {
             const auto asked = r.calls_of(HostCall::runtime_mem_cycles_slow);
             ASSERT_EQ(asked.size(), 1u);
             EXPECT_EQ(asked[0].args[0], 0x0AFFFFFCu);
             EXPECT_EQ(asked[0].args[1], 4u);
             EXPECT_EQ(asked[0].args[2], 0u);
             EXPECT_EQ(r.total(), 9u);  // F 1, D 5 + 4
         }},
        {"pop of three from main RAM: D = 18 + 4 + 4", b090, pop_three,
         [](Scenario& s) { s.variables.cpu.r[13] = 0x02002000; }, [](const ProbeRun& r) { EXPECT_EQ(r.total(), 26u); }},
        {"pop of three from a data-cached page: D = 3 + 1 + 1", b090, pop_three,
         [](Scenario& s) {
             // One bit covers all three words, 0x02002000 to 0x0200200B, as they share a page.
             s.variables.cpu.r[13] = 0x02002000;
             set_page_bit(s, 0x02002000);
         },
         [](const ProbeRun& r) { EXPECT_EQ(r.total(), 5u); }},
        {"byte store to 0x05000000-0x06FFFFFF: D = 8", b029, strb_r3_r0_5,
         [](Scenario& s) { s.variables.cpu.r[0] = 0x05000100; }, [](const ProbeRun& r) { EXPECT_EQ(r.total(), 8u); }},
        {"word store there: D = 10", b029, str_r2_r0, [](Scenario& s) { s.variables.cpu.r[0] = 0x05000100; },
         [](const ProbeRun& r) { EXPECT_EQ(r.total(), 10u); }},
        {"LDRSH at an odd address is costed as a halfword", b01a, ldrsh_r2_r1,
         [](Scenario& s) {
             s.variables.cpu.r[1] = 0x02001001;
             // Makes the cost come from stagehost, so that the size it is asked about can be seen:
             // 2, although at an odd address just one byte is read.
             s.variables.class_ready = 0;
         },
         [](const ProbeRun& r) {
             const auto asked = r.calls_of(HostCall::runtime_mem_cycles_slow);
             ASSERT_EQ(asked.size(), 1u);
             EXPECT_EQ(asked[0].args[1], 2u);
         }},
        {"a failed condition costs F and leaves g_last_data_addr", b029, ldrbne_r2_r1,
         [](Scenario& s) {
             s.variables.cpu.cpsr |= Z;
             s.variables.cpu.r[1] = 0x02001000;
             // A value to recognise: the skipped load must leave it in r2. The charge is F alone,
             // 3 because pc mod 32 is 24.
             s.variables.cpu.r[2] = 77;
         },
         [](const ProbeRun& r) {
             EXPECT_EQ(r.total(), 3u);
             EXPECT_EQ(r.after().last_data_addr, untouched);
             EXPECT_EQ(r.reg(2), 77u);
         }},
    });
}

TEST(WorkedNumbers, ChargesAndTheFrame) {
    run_probes({
        {"a charge reaching the fast limit goes to runtime_tick_slow", b029, mov_r1_16, [](Scenario&) {},
         [](const ProbeRun& r) {
             EXPECT_EQ(r.total(), 1u);
             EXPECT_EQ(r.after().cycles, 1001u);
             EXPECT_EQ(r.after().insn_count, 1u);
         }},
        {"one below is added inline", b029, mov_r1_16, [](Scenario& s) { s.variables.fast_limit = 1002; },
         [](const ProbeRun& r) {
             // The mov is added inline; the bic after it (T = 3) reaches the limit.
             EXPECT_EQ(r.total(), 3u);
             // 1000, plus 1 for the mov, plus 3 for the bic. total() gives 3 because the mov's
             // charge did not go through runtime_tick_slow.
             EXPECT_EQ(r.after().cycles, 1004u);
             EXPECT_EQ(r.after().insn_count, 2u);
         }},
        {"yield: nothing runs, counts or is charged", b029, mov_r1_16,
         [](Scenario& s) { s.variables.fast_limit = 1000; },
         [](const ProbeRun& r) {
             // The counter already equals the limit, so the question comes before the first
             // instruction, and its yes leaves it the run's only call.
             ASSERT_EQ(r.outcome.calls.size(), 1u);
             EXPECT_EQ(r.outcome.calls[0].call, HostCall::runtime_should_yield_slow);
             EXPECT_EQ(r.reg(15), mov_r1_16);
             EXPECT_EQ(r.after().insn_count, 0u);
             EXPECT_EQ(r.after().cycles, 1000u);
             EXPECT_EQ(r.after().last_code_pc, untouched);
         }},
        {"no yield: asked again at every instruction start", b029, 0x020293A8,
         [](Scenario& s) {
             // A limit below the counter makes each start ask, and yield_from = 0 never says yes.
             // From 0x020293A8 to the bl at 0x020293C0 there are 0x18 / 4 = 6 instructions, hence
             // six questions and a count of 6.
             s.variables.fast_limit = 900;
             s.answers.yield_from = 0;
             s.variables.cpu.r[7] = 0x02001000;
         },
         [](const ProbeRun& r) {
             EXPECT_EQ(r.calls_of(HostCall::runtime_should_yield_slow).size(), 6u);  // ldr to add, then the bl
             EXPECT_EQ(r.after().insn_count, 6u);
             EXPECT_EQ(r.reg(15), 0x020293C0u);
         }},
        {"unwinding set by runtime_tick_slow: return after the instruction", b029, mov_r1_16,
         [](Scenario& s) { s.answers.unwind_at_call = 1; },
         [](const ProbeRun& r) {
             // The single call is the charge itself: with unwinding set no yield question follows,
             // while r1 and r15 already hold the finished instruction's results.
             EXPECT_EQ(r.outcome.calls.size(), 1u);
             EXPECT_EQ(r.reg(15), mov_r1_16 + 4);
             EXPECT_EQ(r.reg(1), 16u);
         }},
        {"the hook sees r15 at the instruction and the count including it", b029, movne_r0_r3,
         [](Scenario& s) {
             s.variables.hook_armed = 1;
             s.variables.cpu.cpsr |= Z;  // the condition fails: still counted and hooked
             s.variables.cpu.r[0] = 5;
             s.answers.unwind_at_call = 1;  // the hook's unwinding waits for the instruction's end
         },
         [](const ProbeRun& r) {
             ASSERT_GE(r.outcome.calls.size(), 2u);
             EXPECT_EQ(r.outcome.calls[0].call, HostCall::runtime_insn_slow);
             EXPECT_EQ(r.outcome.calls[0].r15, movne_r0_r3);
             // The charge follows although the hook, the first call, has already set unwinding. An
             // early return there would leave the instruction counted but not paid for.
             EXPECT_EQ(r.outcome.calls[1].call, HostCall::runtime_tick_slow);
             EXPECT_EQ(r.total(), 1u);
             EXPECT_EQ(r.after().insn_count, 1u);
             EXPECT_EQ(r.reg(0), 5u);
             EXPECT_EQ(r.reg(15), movne_r0_r3 + 4);
         }},
        {"entered at r15 = start + 2: bad entry, nothing else", b029, 0x0202936A, [](Scenario&) {},
         [](const ProbeRun& r) {
             ASSERT_EQ(r.outcome.calls.size(), 1u);
             EXPECT_EQ(r.outcome.calls[0].call, HostCall::runtime_dispatch_bad_entry);
             // The address two bytes into an instruction is passed on as it came, not rounded to
             // the instruction's start.
             EXPECT_EQ(r.outcome.calls[0].args[0], 0x0202936Au);
             EXPECT_EQ(r.after().insn_count, 0u);
             EXPECT_EQ(r.after().cycles, 1000u);
         }},
        {"entered at a transfer: the function stops there", b029, region_02029368_b, [](Scenario&) {},
         [](const ProbeRun& r) {
             // Not even a yield question is asked: the transfer is left to the caller, with r15
             // still on it.
             EXPECT_TRUE(r.outcome.calls.empty());
             EXPECT_EQ(r.reg(15), region_02029368_b);
             EXPECT_EQ(r.after().insn_count, 0u);
         }},
    });
}

TEST(WorkedNumbers, OperandsAndFlags) {
    // A register shift uses only the low byte of the amount: 256 shifts by 0 and 0x101 by 1,
    // whereas 32 and 255 push all bits out and give 0.
    auto lsl = [](uint32_t amount, uint32_t want) {
        return Probe{"LSL by a register", b029, lsl_r2_r1_r5,
                     [=](Scenario& s) {
                         s.variables.cpu.r[1] = 0x80000001u;
                         s.variables.cpu.r[5] = amount;
                     },
                     [=](const ProbeRun& r) { EXPECT_EQ(r.reg(2), want) << "amount " << amount; }};
    };
    // Checks the arguments of the flag helper, not just the flags it leaves, and demands a single
    // call. carry is the bit shifted out, or the old C when nothing was shifted.
    auto logic_call = [](const ProbeRun& r, uint32_t result, uint32_t carry) {
        const auto calls = r.calls_of(HostCall::arm_set_nzc_logic);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args[0], result);
        EXPECT_EQ(calls[0].args[1], carry);
    };
    run_probes({
        lsl(0, 0x80000001u), lsl(1, 0x00000002u), lsl(31, 0x80000000u), lsl(32, 0u), lsl(255, 0u),
        lsl(256, 0x80000001u), lsl(0x101, 0x00000002u),
        {"LSRS #1 takes C from bit 0", b029, lsrs_r3_1, [](Scenario& s) { s.variables.cpu.r[3] = 0xC0000003u; },
         [&](const ProbeRun& r) {
             // 0xC0000003 >> 1 is 0x60000001, and the bit shifted out is 1.
             logic_call(r, 0x60000001u, 1);
             EXPECT_EQ(r.reg(3), 0x60000001u);
             EXPECT_EQ(r.after().cpu.cpsr & C, C);
         }},
        {"MOVS of a plain register keeps C and V", b029, movs_r3_r3,
         [](Scenario& s) {
             // C and V start set. The helper gets the old C as its carry, since a plain register
             // has no shift to make a new one, and V has to survive a zero result that sets Z.
             s.variables.cpu.cpsr |= C | V;
             s.variables.cpu.r[3] = 0;
         },
         [&](const ProbeRun& r) {
             logic_call(r, 0, 1);
             EXPECT_EQ(r.after().cpu.cpsr & (Z | C | V), Z | C | V);
         }},
        {"ANDS of plain registers keeps C clear", b029, ands_r2_r1_r3,
         [](Scenario& s) {
             s.variables.cpu.r[1] = 0xF0F0F0F0u;
             s.variables.cpu.r[3] = 0x8F00000Fu;
         },
         [&](const ProbeRun& r) {
             // Only the top bytes have a bit in common: 0xF0 & 0x8F = 0x80. The carry is 0 because
             // the state starts with the flags clear.
             logic_call(r, 0x80000000u, 0);
             EXPECT_EQ(r.reg(2), 0x80000000u);
         }},
        {"CMP Rn, #0 passes (Rn, 0, Rn)", b029, cmp_r1_0, [](Scenario& s) { s.variables.cpu.r[1] = 5; },
         [](const ProbeRun& r) {
             const auto calls = r.calls_of(HostCall::arm_set_nzcv_sub);
             ASSERT_EQ(calls.size(), 1u);
             // The arguments are first operand, second operand and difference. A compare writes no
             // register, so r1 is still 5 afterwards.
             EXPECT_EQ(calls[0].args[0], 5u);
             EXPECT_EQ(calls[0].args[1], 0u);
             EXPECT_EQ(calls[0].args[2], 5u);
             EXPECT_EQ(r.reg(1), 5u);
         }},
    });
}

TEST(WorkedNumbers, LoadResults) {
    // The aligned word is rotated right by 8 times the low two address bits: 0x44332211 read at
    // offset 1 gives 0x11443322. g_last_data_addr keeps the unaligned address.
    auto ldr = [](uint32_t address, uint32_t want) {
        return Probe{"LDR rotates an unaligned word", b029, ldr_r0_r6,
                     [=](Scenario& s) {
                         s.variables.cpu.r[6] = address;
                         put_main(s, 0x02001000, 0x44332211u);
                     },
                     [=](const ProbeRun& r) {
                         EXPECT_EQ(r.reg(0), want) << std::hex << address;
                         EXPECT_EQ(r.after().last_data_addr, address);
                     }};
    };
    // The word lies in memory as 01 80 22 11. Offset 0 reads 0x8001 and extends its sign, offset 1
    // reads only the byte 0x80 and extends that, and offset 2 reads 0x1122, whose sign bit is
    // clear.
    auto ldrsh = [](uint32_t address, uint32_t want) {
        return Probe{"LDRSH", b01a, ldrsh_r2_r1,
                     [=](Scenario& s) {
                         s.variables.cpu.r[1] = address;
                         put_main(s, 0x02001000, 0x11228001u);
                     },
                     [=](const ProbeRun& r) { EXPECT_EQ(r.reg(2), want) << std::hex << address; }};
    };
    run_probes({
        ldr(0x02001000, 0x44332211u), ldr(0x02001001, 0x11443322u), ldr(0x02001002, 0x22114433u),
        ldr(0x02001003, 0x33221144u),
        ldrsh(0x02001000, 0xFFFF8001u), ldrsh(0x02001001, 0xFFFFFF80u), ldrsh(0x02001002, 0x00001122u),
        {"LDRSH at an odd address reads one byte on the slow path", b01a, ldrsh_r2_r1,
         [](Scenario& s) {
             s.variables.cpu.r[1] = 0x02001001;
             // Deep trace sends loads from open main RAM over the slow path too, which makes the
             // access size visible as a recorded call.
             s.variables.deep_trace = 1;
         },
         [](const ProbeRun& r) {
             ASSERT_EQ(r.calls_of(HostCall::bus_read_u8_slow).size(), 1u);
             EXPECT_EQ(r.calls_of(HostCall::bus_read_u8_slow)[0].args[0], 0x02001001u);
             EXPECT_TRUE(r.calls_of(HostCall::bus_read_u16_slow).empty());
         }},
        {"LDRSB of a byte with bit 7 set", b029, ldrsb_r2_r0,
         [](Scenario& s) {
             s.variables.cpu.r[0] = 0x02001000;
             put_main(s, 0x02001000, 0x0000009Cu);
         },
         [](const ProbeRun& r) { EXPECT_EQ(r.reg(2), 0xFFFFFF9Cu); }},
        {"LDRB of the same byte", b01a, ldrb_r3_r0_3,
         [](Scenario& s) {
             // 0x02000FFD + 3 = 0x02001000, the address the LDRSB row reads. Here the byte is
             // extended with zeros, so 0x9C stays 0x9C.
             s.variables.cpu.r[0] = 0x02000FFD;
             put_main(s, 0x02001000, 0x0000009Cu);
         },
         [](const ProbeRun& r) { EXPECT_EQ(r.reg(3), 0x9Cu); }},
        {"deep trace: a load is one slow read and no trace event", b029, ldr_r0_r6,
         [](Scenario& s) {
             s.variables.cpu.r[6] = 0x02001002;
             s.variables.deep_trace = 1;
         },
         [](const ProbeRun& r) {
             const auto reads = r.calls_of(HostCall::bus_read_u32_slow);
             ASSERT_EQ(reads.size(), 1u);
             // Although r6 holds 0x02001002, the bus is asked for the aligned word.
             EXPECT_EQ(reads[0].args[0], 0x02001000u);
             EXPECT_EQ(reads[0].r15, ldr_r0_r6);
             EXPECT_TRUE(r.calls_of(HostCall::runtime_trace_event_slow).empty());
         }},
        {"POP of nine: ascending words from SP & ~3, LR last, SP + 36", b029, popeq_nine,
         [](Scenario& s) {
             s.variables.cpu.cpsr |= Z;
             s.variables.cpu.r[13] = 0x02002001;
             // With the class not ready, each of the nine words asks stagehost for its cost. The
             // recorded calls show the order of the addresses and the third argument, 0 for the
             // first word and 1 for the rest.
             s.variables.class_ready = 0;
             for (uint32_t i = 0; i < 9; ++i) put_main(s, 0x02002000 + 4 * i, 0xA0 + i);
         },
         [](const ProbeRun& r) {
             for (int i = 0; i < 8; ++i) EXPECT_EQ(r.reg(4 + i), 0xA0u + i);
             EXPECT_EQ(r.reg(14), 0xA8u);
             // The low bits of SP are ignored for the addresses but kept in the result: 0x02002001
             // + 36 = 0x02002025.
             EXPECT_EQ(r.reg(13), 0x02002001u + 36);
             EXPECT_EQ(r.after().last_data_addr, 0x02002020u);
             const auto costs = r.calls_of(HostCall::runtime_mem_cycles_slow);
             ASSERT_EQ(costs.size(), 9u);
             for (uint32_t i = 0; i < 9; ++i) {
                 EXPECT_EQ(costs[i].args[0], 0x02002000u + 4 * i);
                 EXPECT_EQ(costs[i].args[2], i == 0 ? 0u : 1u);
             }
         }},
    });
}

TEST(WorkedNumbers, AreaBoundaries) {
    // The busf_ values decide which memory an access reaches. The memt_ values set in the cost
    // rows are separate and are not touched here.
    auto dtcm = [](Scenario& s, uint32_t base) {
        s.variables.busf_dtcm_base = base;
        s.variables.busf_dtcm_limit = 0x4000;
    };
    auto slow_reads = [](const ProbeRun& r) {
        return r.calls_of(HostCall::bus_read_u32_slow).size() + r.calls_of(HostCall::bus_read_u8_slow).size();
    };
    run_probes({
        {"a DTCM word past the area's end takes the slow path", b029, ldr_r0_r6,
         [&](Scenario& s) {
             dtcm(s, 0x027C0002);
             // 0x027C4000 - 0x027C0002 = 0x3FFE is inside the window, but a word there would need
             // bytes up to offset 0x4001, and the area's last byte is at 0x3FFF.
             s.variables.cpu.r[6] = 0x027C4000;  // offset 0x3FFE
         },
         [](const ProbeRun& r) {
             ASSERT_EQ(r.calls_of(HostCall::bus_read_u32_slow).size(), 1u);
             EXPECT_EQ(r.calls_of(HostCall::bus_read_u32_slow)[0].args[0], 0x027C4000u);
         }},
        {"a byte at the DTCM area's last byte stays fast", b029, ldrb_r1_r0_4,
         [&](Scenario& s) {
             dtcm(s, 0x027C0000);
             // r0 + 4 is 0x027C3FFF, offset 0x3FFF, which is the top byte of the word put at
             // 0x3FFC, so 0x5A.
             s.variables.cpu.r[0] = 0x027C3FFB;
             put(s, AreaId::Dtcm, 0x3FFC, 0x5A000000u);
         },
         [&](const ProbeRun& r) {
             EXPECT_EQ(slow_reads(r), 0u);
             EXPECT_EQ(r.reg(1), 0x5Au);
         }},
        {"just below the DTCM base is main RAM", b029, ldr_r0_r6,
         [&](Scenario& s) {
             dtcm(s, 0x027C0000);
             // Four bytes below the base, so the word ends right where the DTCM window starts.
             s.variables.cpu.r[6] = 0x027BFFFC;
             put_main(s, 0x027BFFFC, 0x13572468u);
         },
         [](const ProbeRun& r) { EXPECT_EQ(r.reg(0), 0x13572468u); }},
        {"DTCM wins over main RAM", b029, ldr_r0_r6,
         [&](Scenario& s) {
             dtcm(s, 0x027C0000);
             s.variables.cpu.r[6] = 0x027C0000;
             put(s, AreaId::Dtcm, 0, 0x0D7C0D7Cu);
         },
         [](const ProbeRun& r) { EXPECT_EQ(r.reg(0), 0x0D7C0D7Cu); }},
        {"ITCM wins over DTCM, mirrored by its mask", b029, ldr_r0_r6,
         [&](Scenario& s) {
             dtcm(s, 0x00800000);
             // The limit lays ITCM over the address where the DTCM window also starts. 0x00800004
             // is then reduced to offset 4, where the value was put.
             s.variables.busf_itcm_limit = 0x01000000;
             s.variables.cpu.r[6] = 0x00800004;
             put(s, AreaId::Itcm, 4, 0x17C017C0u);
         },
         [](const ProbeRun& r) { EXPECT_EQ(r.reg(0), 0x17C017C0u); }},
        {"main RAM mirrors across its window", b029, ldr_r0_r6,
         [](Scenario& s) {
             // Both addresses come to offset 0x1000 as long as main RAM here is no larger than
             // 0x20000 bytes, since 0x00FE0000 is then a multiple of its size.
             s.variables.cpu.r[6] = 0x02FE1000;
             put_main(s, 0x02001000, 0x31415926u);
         },
         [](const ProbeRun& r) { EXPECT_EQ(r.reg(0), 0x31415926u); }},
        {"a closed area takes the slow path", b029, ldr_r0_r6,
         [](Scenario& s) {
             s.variables.cpu.r[6] = 0x02001000;
             s.open[static_cast<int>(AreaId::Main)] = false;
         },
         [](const ProbeRun& r) { EXPECT_EQ(r.calls_of(HostCall::bus_read_u32_slow).size(), 1u); }},
        {"outside every window: slow", b029, ldr_r0_r6, [](Scenario& s) { s.variables.cpu.r[6] = 0x04000100; },
         [](const ProbeRun& r) {
             ASSERT_EQ(r.calls_of(HostCall::bus_read_u32_slow).size(), 1u);
             EXPECT_EQ(r.reg(0), bankhost::slow_bus_word(0x04000100));
         }},
    });
}

TEST(WorkedNumbers, Stores) {
    // The rows place the live window at 0x027E0000 to 0x027E003F. A noted store reports its
    // address, its size, the old byte from the snapshot and the new byte; of 0x1234 only 0x34 is
    // stored.
    auto byte_store = [](uint32_t address, bool noted) {
        return Probe{"byte store and the live window", b029, strb_r1_r7,
                     [=](Scenario& s) {
                         s.variables.cpu.r[7] = address;
                         s.variables.cpu.r[1] = 0x1234;
                     },
                     [=](const ProbeRun& r) {
                         const auto notes = r.calls_of(HostCall::runtime_note_live_write);
                         EXPECT_EQ(notes.size(), noted ? 1u : 0u) << std::hex << address;
                         if (noted && notes.size() == 1) {
                             EXPECT_EQ(notes[0].args[0], address);
                             EXPECT_EQ(notes[0].args[1], 1u);
                             EXPECT_EQ(notes[0].args[2], r.snapshot->data(AreaId::Main)[address & main_mask]);
                             EXPECT_EQ(notes[0].args[3], 0x34u);
                         }
                         EXPECT_EQ(r.main_byte(address), 0x34u);
                     }};
    };
    // The window test goes by the aligned address: a store to 0x027DFFFE writes the word at
    // 0x027DFFFC and is not noted, although four bytes from 0x027DFFFE on would reach into the
    // window. g_last_data_addr still keeps the unaligned address.
    auto word_store = [](uint32_t address, bool noted) {
        return Probe{"word store and the live window", b029, str_r2_r0,
                     [=](Scenario& s) {
                         s.variables.cpu.r[0] = address;
                         s.variables.cpu.r[2] = 0xCAFEF00Du;
                     },
                     [=](const ProbeRun& r) {
                         EXPECT_EQ(r.calls_of(HostCall::runtime_note_live_write).size(), noted ? 1u : 0u)
                             << std::hex << address;
                         EXPECT_EQ(r.main_word(address & ~3u), 0xCAFEF00Du);
                         EXPECT_EQ(r.after().last_data_addr, address);
                     }};
    };
    // The halfword goes to sp + 6 with bit 0 dropped: sp = 0x027E0039 gives 0x027E003F, so it is
    // written at 0x027E003E, inside the window. Of 0xABCD1234 the bytes 0x34 and 0x12 are stored,
    // the low one first.
    auto halfword_store = [](uint32_t sp, uint32_t written_at, bool noted) {
        return Probe{"halfword store at [sp, #6]", b029, strh_r5_sp_6,
                     [=](Scenario& s) {
                         s.variables.cpu.r[13] = sp;
                         s.variables.cpu.r[5] = 0xABCD1234u;
                     },
                     [=](const ProbeRun& r) {
                         EXPECT_EQ(r.calls_of(HostCall::runtime_note_live_write).size(), noted ? 1u : 0u)
                             << std::hex << sp;
                         EXPECT_EQ(r.main_byte(written_at), 0x34u);
                         EXPECT_EQ(r.main_byte(written_at + 1), 0x12u);
                         EXPECT_EQ(r.after().last_data_addr, sp + 6);
                     }};
    };
    run_probes({
        byte_store(0x027E003F, true), byte_store(0x027E0040, false), byte_store(0x027E0000, true),
        byte_store(0x027DFFFF, false),
        word_store(0x027E003C, true), word_store(0x027DFFFC, false), word_store(0x027DFFFE, false),
        word_store(0x027E0040, false), word_store(0x027E0042, false),
        halfword_store(0x027DFFF8, 0x027DFFFE, false), halfword_store(0x027DFFFA, 0x027E0000, true),
        halfword_store(0x027E0039, 0x027E003E, true), halfword_store(0x027E003A, 0x027E0040, false),
        halfword_store(0x02001FF9, 0x02001FFE, false),
        {"STR to an unaligned address writes the aligned word", b029, str_r2_r0,
         [](Scenario& s) {
             s.variables.cpu.r[0] = 0x02001002;
             s.variables.cpu.r[2] = 0x01020304u;
         },
         [](const ProbeRun& r) { EXPECT_EQ(r.main_word(0x02001000), 0x01020304u); }},
        {"a page counter at 0xFFFFFFFF goes to 1; the written map and the note follow", b029, strb_r1_r7,
         [](Scenario& s) {
             s.variables.cpu.r[7] = 0x02001000;
             // Offset 0x1000 lies in page 1. The counter steps over 0 when it wraps, so a page
             // that has just been written does not show a count of 0.
             s.counters.push_back({AreaId::Main, 1, 0xFFFFFFFFu});
         },
         [](const ProbeRun& r) {
             EXPECT_EQ(r.memory->counts(AreaId::Main)[1], 1u);
             EXPECT_EQ(r.memory->written(AreaId::Main)[0x1000], 1u);
             const auto notes = r.calls_of(HostCall::runtime_note_code_write_pages);
             ASSERT_EQ(notes.size(), 1u);
             EXPECT_EQ(notes[0].args[0], 1u);  // one page
             EXPECT_EQ(notes[0].args[1], static_cast<uint32_t>(AreaId::Main));
             EXPECT_EQ(notes[0].args[2], 1u);  // its counter
         }},
        {"a word store straddling two pages counts both", b029, str_r2_r0,
         [](Scenario& s) {
             s.variables.busf_dtcm_base = 0x027C0002;
             s.variables.busf_dtcm_limit = 0x3FFC;
             // 0x027C1000 - 0x027C0002 = 0xFFE, so the four bytes lie at 0xFFE to 0x1001, across
             // pages 0 and 1. An aligned word can straddle two pages only because the window's
             // base is not aligned.
             s.variables.cpu.r[0] = 0x027C1000;  // offset 0xFFE
             s.counters.push_back({AreaId::Dtcm, 0, 7});
             s.counters.push_back({AreaId::Dtcm, 1, 9});
         },
         [](const ProbeRun& r) {
             const auto notes = r.calls_of(HostCall::runtime_note_code_write_pages);
             ASSERT_EQ(notes.size(), 1u);
             EXPECT_EQ(notes[0].args[0], 2u);
             EXPECT_EQ(notes[0].args[1], static_cast<uint32_t>(AreaId::Dtcm));
             // The third argument is the index of the first page counter, not its value: 0 here,
             // while the two counters end at 8 and 10.
             EXPECT_EQ(notes[0].args[2], 0u);
             EXPECT_EQ(r.memory->counts(AreaId::Dtcm)[0], 8u);
             EXPECT_EQ(r.memory->counts(AreaId::Dtcm)[1], 10u);
         }},
        {"deep trace: one trace event of kind 4, then one slow store", b029, strb_r1_r7,
         [](Scenario& s) {
             s.variables.cpu.r[7] = 0x02001003;
             s.variables.cpu.r[1] = 0x1FF;
             s.variables.deep_trace = 1;
         },
         [](const ProbeRun& r) {
             ASSERT_GE(r.outcome.calls.size(), 2u);
             const HostCallRecord& trace = r.outcome.calls[0];
             EXPECT_EQ(trace.call, HostCall::runtime_trace_event_slow);
             // These are kind, pc, address, value and size. The trace carries the whole register,
             // 0x1FF, while the store that follows gets only the byte 0xFF.
             const uint32_t want[5] = {4, strb_r1_r7, 0x02001003, 0x1FF, 1};
             for (int i = 0; i < 5; ++i) EXPECT_EQ(trace.args[i], want[i]);
             EXPECT_EQ(r.outcome.calls[1].call, HostCall::bus_write_u8_slow);
             EXPECT_EQ(r.outcome.calls[1].args[1], 0xFFu);
             EXPECT_TRUE(r.calls_of(HostCall::runtime_note_code_write_pages).empty());
         }},
        {"deep trace switched off by the trace event: the write helper writes fast", b029, strb_r1_r7,
         [](Scenario& s) {
             s.variables.cpu.r[7] = 0x02001003;
             s.variables.deep_trace = 1;
             // The switch is read again after the trace event, so this store goes the fast way and
             // its page is counted.
             s.answers.trace_clears_deep_trace = true;
         },
         [](const ProbeRun& r) {
             EXPECT_TRUE(r.calls_of(HostCall::bus_write_u8_slow).empty());
             EXPECT_EQ(r.calls_of(HostCall::runtime_note_code_write_pages).size(), 1u);
         }},
        {"a store whose condition fails touches nothing", b029, strne_r3_r0_8,
         [](Scenario& s) {
             s.variables.cpu.cpsr |= Z;
             s.variables.cpu.r[0] = 0x02001000;
             s.counters.push_back({AreaId::Main, 1, 5});
         },
         [](const ProbeRun& r) {
             EXPECT_EQ(r.after().last_data_addr, untouched);
             EXPECT_EQ(r.memory->counts(AreaId::Main)[1], 5u);
             // The row does not set the contents at 0x1008, so the written map and the word are
             // compared with the snapshot from before the run.
             EXPECT_EQ(r.memory->written(AreaId::Main)[0x1008], r.snapshot->written(AreaId::Main)[0x1008]);
             EXPECT_EQ(r.main_word(0x02001008), r.snapshot->data(AreaId::Main)[0x1008] |
                                                    r.snapshot->data(AreaId::Main)[0x1009] << 8 |
                                                    r.snapshot->data(AreaId::Main)[0x100A] << 16 |
                                                    uint32_t{r.snapshot->data(AreaId::Main)[0x100B]} << 24);
             EXPECT_EQ(r.outcome.calls.size(), 2u);  // the charge and the next yield question
         }},
        {"PUSH of three writes at (SP - 12) & ~3 upwards and leaves SP - 12", b090, push_three,
         [](Scenario& s) {
             // 0x02002002 - 12 = 0x02001FF6 becomes SP as it is, while the words go to that
             // address with its low two bits cleared, 0x02001FF4, and then to 0x02001FF8 and
             // 0x02001FFC.
             s.variables.cpu.r[13] = 0x02002002;
             s.variables.cpu.r[4] = 0x44;
             s.variables.cpu.r[5] = 0x55;
             s.variables.cpu.r[14] = 0xEE;
             s.variables.deep_trace = 1;
             s.answers.trace_clears_deep_trace = true;  // the first word traced, then all fast
         },
         [](const ProbeRun& r) {
             EXPECT_EQ(r.main_word(0x02001FF4), 0x44u);
             EXPECT_EQ(r.main_word(0x02001FF8), 0x55u);
             EXPECT_EQ(r.main_word(0x02001FFC), 0xEEu);
             EXPECT_EQ(r.reg(13), 0x02001FF6u);
             const auto traces = r.calls_of(HostCall::runtime_trace_event_slow);
             ASSERT_EQ(traces.size(), 1u);
             EXPECT_EQ(traces[0].args[2], 0x02001FF4u);
             EXPECT_EQ(traces[0].args[3], 0x44u);
             EXPECT_EQ(r.after().last_data_addr, 0x02001FFCu);
         }},
    });
}

}  // namespace
