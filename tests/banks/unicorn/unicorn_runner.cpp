// The Unicorn runner.
//
//   1. Mapping the guest memory (mirrors by repeated mappings of the same host memory)
//   2. The watch on misaligned accesses
//   3. Runs
#include "tests/banks/unicorn/unicorn_runner.h"

#include <unicorn/unicorn.h>

#include "tests/banks/differential/bank_runs.h"
#include "tests/banks/host/stagehost_standin.h"

namespace bank_unicorn {

using bankhost::AreaId;

// Handed to the alignment hook as its user data. The misaligned flag tells run() why emulation
// ended, since Unicorn reports a stop asked for by uc_emu_stop as success.
struct UnicornArm::Engine {
    uc_engine* uc = nullptr;
    bool misaligned = false;
};

namespace {

// ------------------------------------------------------ 1. mapping the memory

uint64_t slow_read(uc_engine*, uint64_t offset, unsigned size, void* user_data) {
    // Unicorn passes the offset within the mapped range, so the range's start travels in the user
    // pointer: start 0x04000000 and offset 0x100 give 0x04000100.
    const uint64_t start = reinterpret_cast<uintptr_t>(user_data);
    return bankhost::slow_bus_value(static_cast<uint32_t>(start + offset), size);
}

void dropped_write(uc_engine*, uint64_t, unsigned, uint64_t, void*) {}

std::string uc_text(const char* what, uc_err err) { return std::string(what) + ": " + uc_strerror(err); }

// ------------------------------------------------ 2. the watch on misaligned accesses

const int register_ids[15] = {UC_ARM_REG_R0, UC_ARM_REG_R1, UC_ARM_REG_R2,  UC_ARM_REG_R3,  UC_ARM_REG_R4,
                              UC_ARM_REG_R5, UC_ARM_REG_R6, UC_ARM_REG_R7,  UC_ARM_REG_R8,  UC_ARM_REG_R9,
                              UC_ARM_REG_R10, UC_ARM_REG_R11, UC_ARM_REG_R12, UC_ARM_REG_SP, UC_ARM_REG_LR};

uint32_t register_value(uc_engine* uc, uint32_t r, uint64_t pc) {
    if (r == 15) return static_cast<uint32_t>(pc + 8);
    uint32_t value = 0;
    uc_reg_read(uc, register_ids[r], &value);
    return value;
}

// The alignment a load or store needs and the address it forms; 1 for byte accesses.
uint32_t needed_alignment(uc_engine* uc, uint32_t word, uint64_t pc, uint32_t& address) {
    const uint32_t base = register_value(uc, (word >> 16) & 0xF, pc);
    switch ((word >> 25) & 7) {
    // The base alone decides: a push moves down by whole words, which leaves the low two address
    // bits as they are.
    case 4: address = base; return 4;  // PUSH, POP
    case 2: address = base + (word & 0xFFF); return (word >> 22) & 1 ? 1 : 4;
    default: {
        // The 8-bit offset is split, its high half in bits 8 to 11 and its low half in bits 0 to
        // 3; an offset of 0x1C is stored as 1 and 0xC.
        address = base + (((word >> 4) & 0xF0) | (word & 0xF));
        const bool signed_byte = ((word >> 5) & 3) == 2;
        return signed_byte ? 1 : 2;
    }
    }
}

void watch_alignment(uc_engine* uc, uint64_t pc, uint32_t, void* user_data) {
    auto* engine = static_cast<UnicornArm::Engine*>(user_data);

    uint32_t word = 0;
    uc_mem_read(uc, pc, &word, 4);
    uint32_t address = 0;
    const uint32_t need = needed_alignment(uc, word, pc, address);
    // The hook runs before the instruction does, so the stop comes ahead of the access and memory
    // does not see it.
    if (address % need != 0) {
        engine->misaligned = true;
        uc_emu_stop(uc);
    }
}

}  // namespace

UnicornArm::UnicornArm(bankhost::GuestMemory& memory, const std::vector<uint32_t>& memory_sites)
    : engine_(new Engine) {
    uc_err err = uc_open(UC_ARCH_ARM, UC_MODE_ARM, &engine_->uc);
    if (err != UC_ERR_OK) {
        error_ = uc_text("uc_open", err);
        return;
    }
    uc_engine* uc = engine_->uc;
    err = uc_ctl_set_cpu_model(uc, UC_CPU_ARM_946);
    if (err != UC_ERR_OK) {
        error_ = uc_text("ARM946 model", err);
        return;
    }
    struct Window {
        AreaId area;
        uint64_t first, end;  // the window, mirrored by the area's size
    };
    const Window windows[] = {
        {AreaId::Itcm, 0, memory.size(AreaId::Itcm)},
        {AreaId::Dtcm, bank_diff::fixed_dtcm_base, bank_diff::fixed_dtcm_base + memory.size(AreaId::Dtcm)},
        {AreaId::Main, 0x02000000u, 0x03000000u},
        {AreaId::WramLo, 0x03000000u, 0x03800000u},
        {AreaId::WramHi, 0x03800000u, 0x04000000u},
    };
    // The first address not mapped yet. The windows must be listed in rising order without
    // overlap, since a gap between one window's end and the next one's start becomes a slow range;
    // windows that touch, such as main RAM and the lower work RAM, leave none.
    uint64_t slow_from = 0;
    for (const Window& w : windows) {
        if (w.first > slow_from) {
            err = uc_mmio_map(uc, slow_from, w.first - slow_from, slow_read,
                              reinterpret_cast<void*>(static_cast<uintptr_t>(slow_from)), dropped_write, nullptr);
            if (err != UC_ERR_OK) error_ = uc_text("slow range", err);
        }
        const uint32_t size = memory.size(w.area);
        for (uint64_t at = w.first; at < w.end && error_.empty(); at += size) {
            // Maps the area's own host bytes, so a guest store lands in the GuestMemory directly
            // and shows in each mirror. The GuestMemory must therefore outlive this object, and a
            // window must be a whole multiple of the area's size.
            err = uc_mem_map_ptr(uc, at, size, UC_PROT_ALL, memory.data(w.area));
            if (err != UC_ERR_OK) error_ = uc_text(bankhost::area_name(w.area), err);
        }
        slow_from = w.end;
    }
    if (error_.empty()) {
        err = uc_mmio_map(uc, slow_from, 0x100000000ull - slow_from, slow_read,
                          reinterpret_cast<void*>(static_cast<uintptr_t>(slow_from)), dropped_write, nullptr);
        if (err != UC_ERR_OK) error_ = uc_text("slow range", err);
    }
    for (uint32_t site : memory_sites) {
        uc_hook hook;
        err = uc_hook_add(uc, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(watch_alignment), engine_, site, site);
        if (err != UC_ERR_OK) error_ = uc_text("alignment watch", err);
    }
}

UnicornArm::~UnicornArm() {
    if (engine_->uc) uc_close(engine_->uc);
    delete engine_;
}

// ------------------------------------------------------------------- 3. runs

void UnicornArm::forget_code() { uc_ctl_remove_cache(engine_->uc, 0x02000000u, 0x03000000u); }

RunResult UnicornArm::run(ArmCpuState& cpu, uint32_t stop) {
    uc_engine* uc = engine_->uc;
    // System mode, ARM state, interrupts off: no banked registers get in the way.
    uint32_t cpsr = (cpu.cpsr & 0xF0000000u) | 0xDFu;
    // The mode goes in first, because r13 and r14 are banked by mode and the writes below must
    // reach the System mode registers.
    uc_reg_write(uc, UC_ARM_REG_CPSR, &cpsr);
    for (int r = 0; r < 15; ++r) uc_reg_write(uc, register_ids[r], &cpu.r[r]);
    engine_->misaligned = false;
    // The two zeros set no time or instruction limit, so stop must be an address the code reaches,
    // unless the alignment hook or an error ends the run.
    const uc_err err = uc_emu_start(uc, cpu.r[15], stop, 0, 0);
    for (int r = 0; r < 15; ++r) uc_reg_read(uc, register_ids[r], &cpu.r[r]);
    uc_reg_read(uc, UC_ARM_REG_PC, &cpu.r[15]);
    uc_reg_read(uc, UC_ARM_REG_CPSR, &cpsr);
    // Only N, Z, C and V come back; the caller's other status bits are kept, not the mode forced
    // above.
    cpu.cpsr = (cpu.cpsr & 0x0FFFFFFFu) | (cpsr & 0xF0000000u);
    if (engine_->misaligned) return RunResult::Misaligned;
    if (err != UC_ERR_OK) {
        last_error_ = uc_text("uc_emu_start", err);
        return RunResult::Failed;
    }
    return RunResult::Finished;
}

}  // namespace bank_unicorn
