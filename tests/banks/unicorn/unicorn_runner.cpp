// The Unicorn runner.
//
//   1. Mapping the guest memory (mirrors by repeated mappings of the same host memory)
//   2. The watch on misaligned accesses
//   3. Runs
#include "tests/banks/unicorn/unicorn_runner.h"

#include <unicorn/unicorn.h>

#include <algorithm>

#include "tests/banks/differential/bank_runs.h"
#include "tests/banks/host/stagehost_standin.h"

namespace bank_unicorn {

using bankhost::AreaId;

struct UnicornArm::Engine {
    uc_engine* uc = nullptr;
    bool misaligned = false;
    std::vector<uint32_t> stops;
    uint32_t most = 0, run = 0;  // instructions asked for and run
};

namespace {

// ------------------------------------------------------ 1. mapping the memory

uint64_t slow_read(uc_engine*, uint64_t offset, unsigned size, void* user_data) {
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
    case 4: address = base; return 4;  // PUSH, POP
    case 2: address = base + (word & 0xFFF); return (word >> 22) & 1 ? 1 : 4;
    default: {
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
    if (address % need != 0) {
        engine->misaligned = true;
        uc_emu_stop(uc);
    }
}

// Before every instruction of the guest code: stop at a stop site or past the count.
void watch_stops(uc_engine* uc, uint64_t pc, uint32_t, void* user_data) {
    auto* engine = static_cast<UnicornArm::Engine*>(user_data);
    if (engine->run == engine->most ||
        std::binary_search(engine->stops.begin(), engine->stops.end(), static_cast<uint32_t>(pc))) {
        uc_emu_stop(uc);
        return;
    }
    ++engine->run;
}

}  // namespace

GuestSites guest_sites(const bank_diff::BankSubject& subject) {
    GuestSites sites;
    const std::vector<uint32_t> pcs = subject.dispatch_pcs();
    sites.code_begin = pcs.front();
    sites.code_end = pcs.back() + 4;
    for (uint32_t pc : pcs) {
        const uint32_t word = subject.code_word(pc);
        const uint32_t kind = (word >> 25) & 7;
        const bool extra = kind == 0 && (word & 0x90u) == 0x90u && (word & 0x60u) != 0;
        if (kind == 2 || kind == 4 || extra) sites.memory.push_back(pc);
        if (!arm_reference::is_control_transfer(word)) continue;
        const bool branch = kind == 5 && ((word >> 24) & 1) == 0;
        const uint32_t target = pc + 8 + (static_cast<uint32_t>(static_cast<int32_t>(word << 8) >> 6));
        if (!(branch && arm_reference::region_holding(subject.code(), target) >= 0)) sites.stops.push_back(pc);
    }
    return sites;
}

UnicornArm::UnicornArm(bankhost::GuestMemory& memory, const GuestSites& sites) : engine_(new Engine) {
    engine_->stops = sites.stops;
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
    uint64_t slow_from = 0;
    for (const Window& w : windows) {
        if (w.first > slow_from) {
            err = uc_mmio_map(uc, slow_from, w.first - slow_from, slow_read,
                              reinterpret_cast<void*>(static_cast<uintptr_t>(slow_from)), dropped_write, nullptr);
            if (err != UC_ERR_OK) error_ = uc_text("slow range", err);
        }
        const uint32_t size = memory.size(w.area);
        for (uint64_t at = w.first; at < w.end && error_.empty(); at += size) {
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
    for (uint32_t site : sites.memory) {
        uc_hook hook;
        err = uc_hook_add(uc, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(watch_alignment), engine_, site, site);
        if (err != UC_ERR_OK) error_ = uc_text("alignment watch", err);
    }
    uc_hook hook;
    err = uc_hook_add(uc, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(watch_stops), engine_, sites.code_begin,
                      sites.code_end - 1);
    if (err != UC_ERR_OK) error_ = uc_text("stop watch", err);
}

UnicornArm::~UnicornArm() {
    if (engine_->uc) uc_close(engine_->uc);
    delete engine_;
}

// ------------------------------------------------------------------- 3. runs

void UnicornArm::forget_code() { uc_ctl_remove_cache(engine_->uc, 0x02000000u, 0x03000000u); }

uint32_t UnicornArm::instructions_run() const { return engine_->run; }

RunResult UnicornArm::run(ArmCpuState& cpu, uint32_t most_instructions) {
    uc_engine* uc = engine_->uc;
    // System mode, ARM state, interrupts off: no banked registers get in the way.
    uint32_t cpsr = (cpu.cpsr & 0xF0000000u) | 0xDFu;
    uc_reg_write(uc, UC_ARM_REG_CPSR, &cpsr);
    for (int r = 0; r < 15; ++r) uc_reg_write(uc, register_ids[r], &cpu.r[r]);
    engine_->misaligned = false;
    engine_->most = most_instructions;
    engine_->run = 0;
    // The end address is odd, so no ARM instruction reaches it: only the watches stop.
    const uc_err err = uc_emu_start(uc, cpu.r[15], 1, 0, 0);
    for (int r = 0; r < 15; ++r) uc_reg_read(uc, register_ids[r], &cpu.r[r]);
    uc_reg_read(uc, UC_ARM_REG_PC, &cpu.r[15]);
    uc_reg_read(uc, UC_ARM_REG_CPSR, &cpsr);
    cpu.cpsr = (cpu.cpsr & 0x0FFFFFFFu) | (cpsr & 0xF0000000u);
    if (engine_->misaligned) return RunResult::Misaligned;
    if (err != UC_ERR_OK) {
        last_error_ = uc_text("uc_emu_start", err);
        return RunResult::Failed;
    }
    return RunResult::Finished;
}

}  // namespace bank_unicorn
