// The stand-in stagehost: defines and exports the 53 names a bank may import, logs every
// call a bank makes, in order, and answers deterministically. The program that links it
// (bankhost, the bank tests) must export its dynamic symbols.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "nds_live_bank.h"

namespace bankhost {

enum class HostCall : uint8_t {
#define BANKHOST_CALL_ENUM(name) name,
    NDS_LIVE_STAGEHOST_FUNCTIONS(BANKHOST_CALL_ENUM)
#undef BANKHOST_CALL_ENUM
};

const char* host_call_name(HostCall call);

struct HostCallRecord {
    HostCall call;
    uint32_t args[5];     // unused arguments are zero
    const void* pointer;  // the link cell or page-counter pointer, when the call takes one
    uint32_t r15;         // g_cpu.r[15] at the moment of the call
};

// What the stand-in answers with; reset_stagehost() restores these values.
struct HostAnswers {
    bool yield = false;          // runtime_should_yield_slow
    uint32_t code_cycles = 2;    // runtime_code_cycles
    uint32_t mem_cycles = 5;     // runtime_mem_cycles_slow
    uint32_t refill_cycles = 3;  // arm9_refill_cycles
    int should_return = 0;       // runtime_call_should_return
};

// Zeroes every stagehost variable, clears the call log and restores the default answers.
void reset_stagehost();
std::vector<HostCallRecord>& stagehost_calls();
HostAnswers& stagehost_answers();

// The value a slow bus read returns for an address: a fixed mix of its bits.
uint32_t slow_bus_word(uint32_t address);

// "runtime_dispatch_bad_entry(0x02029368) at r15 0x02029368", for failure messages.
std::string describe_call(const HostCallRecord& record);

}  // namespace bankhost
