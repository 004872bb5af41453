// The stand-in stagehost.
//
//   1. The variables (definitions of the names of nds_live_bank.h)
//   2. The call log and answers
//   3. The functions
#include "tests/banks/host/stagehost_standin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <initializer_list>
#include <optional>

// ------------------------------------------------------------ 1. the variables
extern "C" {
ArmCpuState g_cpu;
BusFastArea g_busf_itcm;
BusFastArea g_busf_dtcm;
BusFastArea g_busf_main;
BusFastArea g_busf_wram_lo;
BusFastArea g_busf_wram_hi;
uint32_t g_busf_itcm_limit;
uint32_t g_busf_dtcm_base;
uint32_t g_busf_dtcm_limit;
uint32_t g_runtime_deep_trace;
uint32_t g_last_data_addr;
uint64_t g_runtime_cycles;
uint64_t g_nds_fast_limit;
uint64_t g_insn_count;
uint32_t g_insn_hook_armed;
uint32_t g_cp15_timing_generation;
uint32_t g_arm9_code_pub_gen;
uint32_t g_arm9_itcm_code_limit;
uint32_t g_arm9_code_class_shift;
uint32_t g_last_code_pc;
uint32_t g_memt_itcm_limit;
uint32_t g_memt_dtcm_base;
uint32_t g_memt_dtcm_size;
uint32_t g_cp15_class_ready;
uint8_t g_cp15_dcache_page[(uint64_t{1} << 32) >> 15];  // the whole index range of A >> 15
uint8_t g_nds_unwinding;
uint32_t g_runtime_live_transfer_trace;
}

namespace bankhost {
namespace {

// --------------------------------------------------- 2. the call log and answers

std::vector<HostCallRecord> calls;
HostAnswers answers;
uint32_t call_number = 0;  // host calls since the log was cleared
uint32_t yield_questions = 0;
bool logging = true;
GuestMemory* memory = nullptr;

void log_call(HostCall call, std::initializer_list<uint32_t> args, const void* pointer = nullptr) {
    ++call_number;
    if (!logging) return;
    HostCallRecord record{call, {}, pointer, g_cpu.r[15]};
    size_t i = 0;
    for (uint32_t arg : args) record.args[i++] = arg;
    calls.push_back(record);
}

// What stagehost may do inside any of its functions: unwind, or change guest registers.
void side_effects(bool touch_registers) {
    if (answers.unwind_at_call != 0 && call_number == answers.unwind_at_call) g_nds_unwinding = 1;
    if (!touch_registers || answers.perturb == 0) return;
    const unsigned which = (call_number * 7u) % 16u;  // 15: the flags
    if (which == 15) {
        g_cpu.cpsr ^= (answers.perturb & 0xF0000000u) | 0x40000000u;
    } else {
        g_cpu.r[which] ^= answers.perturb;
    }
}

// N, Z and C as given; V as given, or kept.
void set_flags(bool n, bool z, bool c, std::optional<bool> v) {
    const bool keep_v = v ? *v : ((g_cpu.cpsr >> 28) & 1u) != 0;
    g_cpu.cpsr = (g_cpu.cpsr & 0x0FFFFFFFu) | (uint32_t{n} << 31) | (uint32_t{z} << 30) |
                 (uint32_t{c} << 29) | (uint32_t{keep_v} << 28);
}

uint32_t read_slow(uint32_t address, uint32_t size) {
    if (const uint8_t* at = guest_memory_at(address, size)) {
        uint32_t value = 0;
        std::memcpy(&value, at, size);
        return value;
    }
    return slow_bus_value(address, size);
}

void write_slow(uint32_t address, uint32_t value, uint32_t size) {
    if (uint8_t* at = guest_memory_at(address, size)) std::memcpy(at, &value, size);
}

}  // namespace

bool HostCallRecord::operator==(const HostCallRecord& other) const {
    return call == other.call && r15 == other.r15 && std::equal(std::begin(args), std::end(args), other.args);
}

const char* host_call_name(HostCall call) {
    static const char* const names[] = {
#define BANKHOST_CALL_NAME(name) #name,
        NDS_LIVE_STAGEHOST_FUNCTIONS(BANKHOST_CALL_NAME)
#undef BANKHOST_CALL_NAME
    };
    return names[static_cast<size_t>(call)];
}

void reset_stagehost() {
    std::memset(&g_cpu, 0, sizeof g_cpu);
    for (BusFastArea* area : {&g_busf_itcm, &g_busf_dtcm, &g_busf_main, &g_busf_wram_lo, &g_busf_wram_hi}) {
        *area = BusFastArea{};
    }
    for (uint32_t* word : {&g_busf_itcm_limit, &g_busf_dtcm_base, &g_busf_dtcm_limit, &g_runtime_deep_trace,
                           &g_last_data_addr, &g_insn_hook_armed, &g_cp15_timing_generation,
                           &g_arm9_code_pub_gen, &g_arm9_itcm_code_limit, &g_arm9_code_class_shift,
                           &g_last_code_pc, &g_memt_itcm_limit, &g_memt_dtcm_base, &g_memt_dtcm_size,
                           &g_cp15_class_ready, &g_runtime_live_transfer_trace}) {
        *word = 0;
    }
    g_runtime_cycles = g_nds_fast_limit = g_insn_count = 0;
    std::memset(g_cp15_dcache_page, 0, sizeof g_cp15_dcache_page);
    g_nds_unwinding = 0;
    clear_stagehost_calls();
    answers = HostAnswers{};
}

std::vector<HostCallRecord>& stagehost_calls() { return calls; }
HostAnswers& stagehost_answers() { return answers; }

void clear_stagehost_calls() {
    calls.clear();
    call_number = 0;
    yield_questions = 0;
}

void set_call_logging(bool on) { logging = on; }
void install_guest_memory(GuestMemory* installed) { memory = installed; }
GuestMemory* installed_guest_memory() { return memory; }

uint32_t slow_bus_word(uint32_t address) {
    uint32_t x = address * 0x9E3779B1u;
    return x ^ (x >> 15) ^ 0x5A5A0000u;
}

bool resolve_guest_address(uint32_t address, uint32_t size, AreaId& area, uint32_t& offset) {
    if (!memory) return false;
    if (address < g_busf_itcm_limit) {
        area = AreaId::Itcm;
        offset = address & (memory->size(area) - 1);
    } else if (address - g_busf_dtcm_base < g_busf_dtcm_limit) {
        area = AreaId::Dtcm;
        offset = address - g_busf_dtcm_base;
    } else if (address >> 24 == 0x02) {
        area = AreaId::Main;
        offset = address & (memory->size(area) - 1);
    } else if (address >> 23 == 0x06) {
        area = AreaId::WramLo;
        offset = address & (memory->size(area) - 1);
    } else if (address >> 23 == 0x07) {
        area = AreaId::WramHi;
        offset = address & (memory->size(area) - 1);
    } else {
        return false;
    }
    return uint64_t{offset} + size <= memory->size(area);
}

uint32_t slow_bus_value(uint32_t address, uint32_t size) {
    const uint32_t word = slow_bus_word(address & ~3u);
    return size == 4 ? word : (word >> (8 * (address & (4 - size)))) & ((1u << (8 * size)) - 1u);
}

uint8_t* guest_memory_at(uint32_t address, uint32_t size) {
    AreaId area;
    uint32_t offset;
    return resolve_guest_address(address, size, area, offset) ? memory->data(area) + offset : nullptr;
}

std::string describe_call(const HostCallRecord& record) {
    char text[160];
    std::snprintf(text, sizeof text, "%s(0x%08X, 0x%08X, 0x%08X, 0x%08X, 0x%08X) at r15 0x%08X",
                  host_call_name(record.call), static_cast<unsigned>(record.args[0]),
                  static_cast<unsigned>(record.args[1]), static_cast<unsigned>(record.args[2]),
                  static_cast<unsigned>(record.args[3]), static_cast<unsigned>(record.args[4]),
                  static_cast<unsigned>(record.r15));
    return text;
}

}  // namespace bankhost

// ------------------------------------------------------------- 3. the functions
using bankhost::HostCall;
using bankhost::log_call;
using bankhost::side_effects;

extern "C" {

uint8_t bus_read_u8_slow(uint32_t address) {
    log_call(HostCall::bus_read_u8_slow, {address});
    const uint32_t value = bankhost::read_slow(address, 1);
    side_effects(true);
    return static_cast<uint8_t>(value);
}

uint16_t bus_read_u16_slow(uint32_t address) {
    log_call(HostCall::bus_read_u16_slow, {address});
    const uint32_t value = bankhost::read_slow(address, 2);
    side_effects(true);
    return static_cast<uint16_t>(value);
}

uint32_t bus_read_u32_slow(uint32_t address) {
    log_call(HostCall::bus_read_u32_slow, {address});
    const uint32_t value = bankhost::read_slow(address, 4);
    side_effects(true);
    return value;
}

void bus_write_u8_slow(uint32_t address, uint32_t value) {
    log_call(HostCall::bus_write_u8_slow, {address, value});
    bankhost::write_slow(address, value, 1);
    side_effects(true);
}

void bus_write_u16_slow(uint32_t address, uint32_t value) {
    log_call(HostCall::bus_write_u16_slow, {address, value});
    bankhost::write_slow(address, value, 2);
    side_effects(true);
}

void bus_write_u32_slow(uint32_t address, uint32_t value) {
    log_call(HostCall::bus_write_u32_slow, {address, value});
    bankhost::write_slow(address, value, 4);
    side_effects(true);
}

void runtime_note_live_write(uint32_t address, uint32_t size, uint32_t old_value, uint32_t new_value) {
    log_call(HostCall::runtime_note_live_write, {address, size, old_value, new_value});
    bankhost::AreaId area;
    uint32_t offset;
    if (bankhost::answers.move_on_live_write && bankhost::resolve_guest_address(address, size, area, offset)) {
        bankhost::memory->move_area(area);
    }
    side_effects(true);
}

void runtime_note_code_write_pages(uint32_t* first_page_count, uint32_t page_count) {
    bankhost::AreaId area{};
    uint32_t index = 0;
    const bool found = bankhost::memory && bankhost::memory->locate_counter(first_page_count, area, index);
    log_call(HostCall::runtime_note_code_write_pages,
             {page_count, found ? static_cast<uint32_t>(area) : uint32_t{bankhost::area_count}, index},
             first_page_count);
    side_effects(true);
}

void runtime_trace_event_slow(uint32_t kind, uint32_t pc, uint32_t address, uint32_t value, uint32_t size) {
    log_call(HostCall::runtime_trace_event_slow, {kind, pc, address, value, size});
    if (bankhost::answers.trace_clears_deep_trace) g_runtime_deep_trace = 0;
    side_effects(true);
}

bool runtime_should_yield_slow(void) {
    log_call(HostCall::runtime_should_yield_slow, {});
    const uint32_t asked = ++bankhost::yield_questions;
    side_effects(true);
    return bankhost::answers.yield_from != 0 && asked >= bankhost::answers.yield_from;
}

// Takes over the charge the bank handed on.
void runtime_tick_slow(uint32_t cycles) {
    log_call(HostCall::runtime_tick_slow, {cycles});
    g_runtime_cycles += cycles;
    if (bankhost::answers.tick_limit_step != 0) g_nds_fast_limit = g_runtime_cycles + bankhost::answers.tick_limit_step;
    side_effects(true);
}

void runtime_insn_slow(void) {
    log_call(HostCall::runtime_insn_slow, {});
    side_effects(true);
}

uint32_t runtime_code_cycles(uint32_t pc) {
    log_call(HostCall::runtime_code_cycles, {pc});
    side_effects(true);
    return bankhost::answers.code_cycles + ((pc >> 2) & 3u);
}

uint32_t runtime_mem_cycles_slow(uint32_t address, uint32_t size, uint32_t sequential) {
    log_call(HostCall::runtime_mem_cycles_slow, {address, size, sequential});
    side_effects(true);
    return bankhost::answers.mem_cycles + size + (sequential ? 3u : 0u);
}

uint32_t arm9_refill_cycles(uint32_t target) {
    log_call(HostCall::arm9_refill_cycles, {target});
    side_effects(true);
    return bankhost::answers.refill_cycles;
}

void runtime_call_push_return(uint32_t return_address) {
    log_call(HostCall::runtime_call_push_return, {return_address});
    side_effects(false);
}

int runtime_call_should_return(uint32_t new_r15) {
    log_call(HostCall::runtime_call_should_return, {new_r15});
    side_effects(false);
    return bankhost::answers.should_return;
}

void runtime_call_cancel_return(uint32_t return_address) {
    log_call(HostCall::runtime_call_cancel_return, {return_address});
}

// The callee returns at once: r15 goes back to the link register.
void runtime_link_call(NdsLiveLinkCell* cell) {
    log_call(HostCall::runtime_link_call, {cell ? cell->target : 0}, cell);
    g_cpu.r[15] = g_cpu.r[14];
    side_effects(false);
}

void runtime_link_branch(NdsLiveLinkCell* cell) {
    log_call(HostCall::runtime_link_branch, {cell ? cell->target : 0}, cell);
}

void runtime_dispatch(uint32_t target) { log_call(HostCall::runtime_dispatch, {target}); }

void runtime_dispatch_with_exchange(uint32_t target) {
    log_call(HostCall::runtime_dispatch_with_exchange, {target});
    g_cpu.r[15] = g_cpu.r[14];  // a register call comes back to its return address
    side_effects(false);
}

void runtime_dispatch_bad_entry(uint32_t r15) { log_call(HostCall::runtime_dispatch_bad_entry, {r15}); }

void runtime_live_transfer_slow(uint32_t from, uint32_t to, uint32_t kind) {
    log_call(HostCall::runtime_live_transfer_slow, {from, to, kind});
    side_effects(false);
}

void arm_set_nzcv_sub(uint32_t a, uint32_t b, uint32_t result) {
    log_call(HostCall::arm_set_nzcv_sub, {a, b, result});
    const bool v = (((a ^ b) & (a ^ result)) >> 31) != 0;
    bankhost::set_flags(result >> 31, result == 0, a >= b, v);
    side_effects(false);
}

void arm_set_nzc_logic(uint32_t result, uint32_t carry) {
    log_call(HostCall::arm_set_nzc_logic, {result, carry});
    bankhost::set_flags(result >> 31, result == 0, carry != 0, std::nullopt);
    side_effects(false);
}

}  // extern "C"
