// Unicorn, an ARM emulator nobody here wrote, as a second opinion on what guest code
// computes. It runs on a GuestMemory laid out in the fixed windows of the differential
// runs (ITCM at 0, DTCM at 0x00800000, main RAM and the two work-RAM areas mirrored
// across their windows); every other address answers reads as the stand-in's slow bus
// does and drops writes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "nds_live_bank.h"
#include "tests/banks/host/guest_memory.h"

namespace bank_unicorn {

enum class RunResult {
    Finished,    // reached the stop address
    Misaligned,  // a word or halfword access at a misaligned address (not compared)
    Failed,      // Unicorn stopped on an error
};

class UnicornArm {
public:
    // memory_sites: addresses of the load and store instructions of the guest code,
    // stopped at when they would access a word or halfword at a misaligned address. The
    // banks follow ARMv5 there (a word load rotates, a store ignores the low bits, LDRSH
    // reads one byte); Unicorn's model makes the misaligned access as ARMv6 does.
    UnicornArm(bankhost::GuestMemory& memory, const std::vector<uint32_t>& memory_sites);
    ~UnicornArm();
    UnicornArm(const UnicornArm&) = delete;
    UnicornArm& operator=(const UnicornArm&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Runs from cpu.r[15] up to (not including) stop, with r0-r14 and the flags of cpu,
    // and leaves the result in cpu (r15 = where it stopped).
    RunResult run(ArmCpuState& cpu, uint32_t stop);
    // Drops translated code after the guest code in memory has changed behind Unicorn.
    void forget_code();
    const std::string& last_error() const { return last_error_; }

    struct Engine;

private:
    Engine* engine_ = nullptr;
    std::string error_;
    std::string last_error_;
};

}  // namespace bank_unicorn
