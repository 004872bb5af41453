// The stand-in stagehost: defines and exports the 53 names a bank may import, logs every
// call a bank makes, in order, and answers deterministically: the same calls in the same
// state get the same answers and the same side effects. Slow bus accesses reach the
// installed guest memory. The program that links it (bankhost, the bank tests, the
// benchmark) must export its dynamic symbols.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "nds_live_bank.h"
#include "tests/banks/host/guest_memory.h"

namespace bankhost {

enum class HostCall : uint8_t {
#define BANKHOST_CALL_ENUM(name) name,
    NDS_LIVE_STAGEHOST_FUNCTIONS(BANKHOST_CALL_ENUM)
#undef BANKHOST_CALL_ENUM
};

const char* host_call_name(HostCall call);

struct HostCallRecord {
    HostCall call;
    // Unused arguments are zero. runtime_note_code_write_pages: the page count, then the
    // area and counter index its pointer designates (area_count when it designates none).
    uint32_t args[5];
    const void* pointer;  // the link cell or page-counter pointer, when the call takes one
    uint32_t r15;         // g_cpu.r[15] at the moment of the call

    bool operator==(const HostCallRecord& other) const;  // all but the raw pointer
};

// What the stand-in answers with; reset_stagehost() restores these values.
struct HostAnswers {
    uint32_t yield_from = 0;     // runtime_should_yield_slow: true from its n-th question on; 0: never
    uint32_t code_cycles = 2;    // runtime_code_cycles: this plus (pc >> 2) & 3
    uint32_t mem_cycles = 5;     // runtime_mem_cycles_slow: this plus size, plus 3 for a sequential access
    uint32_t refill_cycles = 3;  // arm9_refill_cycles
    int should_return = 0;       // runtime_call_should_return
    // Side effects, as stagehost may have them:
    uint32_t unwind_at_call = 0;   // the n-th host call (counting from 1) sets g_nds_unwinding
    uint32_t tick_limit_step = 0;  // runtime_tick_slow moves the fast limit to the counter plus this
    uint32_t perturb = 0;          // bus, note, cost and hook calls xor this into a register or the flags
    bool trace_clears_deep_trace = false;  // runtime_trace_event_slow switches deep trace off
    bool move_on_live_write = false;       // runtime_note_live_write gives the area new host memory
};

// Zeroes every stagehost variable, clears the call log and restores the default answers.
// The installed guest memory stays.
void reset_stagehost();
std::vector<HostCallRecord>& stagehost_calls();
HostAnswers& stagehost_answers();
// Clears the log and the call count, nothing else.
void clear_stagehost_calls();
// Off: calls are counted and answered but not logged (for timing).
void set_call_logging(bool on);

// The memory slow accesses reach and live-write moves act on; null: none (slow reads
// then answer slow_bus_word and slow writes go nowhere).
void install_guest_memory(GuestMemory* memory);
GuestMemory* installed_guest_memory();

// The value a slow bus read returns for an address outside the guest memory: a fixed mix
// of its bits.
uint32_t slow_bus_word(uint32_t address);
// What a slow read of size bytes (1, 2 or 4) at such an address answers: its part of
// slow_bus_word of the aligned word.
uint32_t slow_bus_value(uint32_t address, uint32_t size);
// Host memory behind size bytes at a guest address, by the windows of the five areas and
// whether or not an area's fast path is open; null outside them.
uint8_t* guest_memory_at(uint32_t address, uint32_t size);
bool resolve_guest_address(uint32_t address, uint32_t size, AreaId& area, uint32_t& offset);

// "runtime_dispatch_bad_entry(0x02029368) at r15 0x02029368", for failure messages.
std::string describe_call(const HostCallRecord& record);

}  // namespace bankhost
