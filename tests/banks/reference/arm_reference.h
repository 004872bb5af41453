// A reference interpreter of translated guest code: what a region function of a bank must
// do, worked out instruction by instruction at run time from the guest code itself. It
// keeps the guest state where the banks keep it (g_cpu and the other stagehost names)
// and calls the same stagehost functions, so a bank and the interpreter can be run from
// one state and compared call for call. Written apart from the generator: it decodes the
// ARM words itself and shares no code with it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace arm_reference {

struct Region {
    uint32_t start;
    uint32_t length;  // bytes
};

// The guest code of one overlay from its base on, and the regions a bank translates.
struct GuestCode {
    uint32_t base = 0;
    std::vector<uint8_t> image;
    std::vector<Region> regions;
};

enum class Ending {
    BadEntry,   // r15 was none of the region's instructions
    Yield,      // stagehost said yes at an instruction start
    Unwinding,  // g_nds_unwinding was set after an instruction
    Transfer,   // reached a control transfer, which is not interpreted: r15 is its address
};

const char* ending_name(Ending ending);

// Runs the region with the given index the way its region function does, from r15.
Ending run_region(const GuestCode& code, size_t region);

// The region that holds an instruction address, or -1.
int region_holding(const GuestCode& code, uint32_t address);

// True for the words that end a run: B, BL, BX, BLX and writes of the PC.
bool is_control_transfer(uint32_t word);

// A short description of an instruction word, for failure messages ("ldrb r1, [r0, #4]").
std::string describe_word(uint32_t word);

}  // namespace arm_reference
