// Which stagehost names the translation of a bank refers to. A bank imports exactly these,
// so the rules follow what the emitted code touches: the block frame, the cost rules, the
// memory paths, the flag helpers and the transfers.
#include <initializer_list>

#include "tools/bankgen/bank_plan.h"

namespace {

using Names = std::initializer_list<const char*>;

// Every region function: entry, yield test, count, hook, fetch cost, charge, unwinding.
constexpr Names frame = {"g_cpu", "g_runtime_cycles", "g_nds_fast_limit", "g_insn_count",
                         "g_insn_hook_armed", "g_cp15_timing_generation", "g_arm9_code_pub_gen",
                         "g_last_code_pc", "g_nds_unwinding", "runtime_should_yield_slow",
                         "runtime_insn_slow", "runtime_code_cycles", "runtime_tick_slow",
                         "runtime_dispatch_bad_entry"};
// The built-in fetch cost, used by every instruction but an unconditional B, BL, BX or BLX.
constexpr Names fetch_cost = {"g_arm9_itcm_code_limit", "g_arm9_code_class_shift"};
// nds_live_bank_info stores these four addresses.
constexpr Names info = {"g_cpu", "g_busf_main", "g_busf_itcm", "g_runtime_cycles"};
// The data cost of any access.
constexpr Names data_cost = {"g_last_data_addr", "g_memt_itcm_limit", "g_memt_dtcm_base",
                             "g_memt_dtcm_size", "g_cp15_class_ready", "g_cp15_dcache_page",
                             "runtime_mem_cycles_slow"};
// Area selection where the address is known only at run time (and the two tightly coupled
// windows, whose bounds are always stagehost's, for every address).
constexpr Names tightly_coupled = {"g_runtime_deep_trace", "g_busf_itcm_limit", "g_busf_itcm",
                                   "g_busf_dtcm_base", "g_busf_dtcm_limit", "g_busf_dtcm"};
constexpr Names fixed_areas = {"g_busf_main", "g_busf_wram_lo", "g_busf_wram_hi"};
// A fast write, in a helper or inline.
constexpr Names write_notes = {"runtime_note_live_write", "runtime_note_code_write_pages",
                               "runtime_trace_event_slow"};
constexpr Names taken_transfer = {"arm9_refill_cycles", "g_runtime_live_transfer_trace",
                                  "runtime_live_transfer_slow"};
constexpr Names native_call = {"runtime_call_push_return", "runtime_call_cancel_return"};

void add(std::set<std::string>& names, Names list) {
    for (const char* name : list) names.insert(name);
}

// The fixed area a constant address falls in, or null for none.
const char* fixed_area_of(uint32_t address) {
    if (address >= 0x02000000u && address <= 0x02FFFFFFu) return "g_busf_main";
    if (address >= 0x03000000u && address <= 0x037FFFFFu) return "g_busf_wram_lo";
    if (address >= 0x03800000u && address <= 0x03FFFFFFu) return "g_busf_wram_hi";
    return nullptr;
}

void add_access(std::set<std::string>& names, const ArmInstruction& in) {
    add(names, data_cost);
    add(names, tightly_coupled);
    if (in.is_pc_relative_load()) {
        if (const char* area = fixed_area_of(in.literal_address())) names.insert(area);
    } else {
        add(names, fixed_areas);
    }
}

}  // namespace

std::set<std::string> stagehost_names_used(const BankPlan& plan) {
    std::set<std::string> names;
    add(names, frame);
    add(names, info);
    for (const PlannedRegion& region : plan.regions) {
        for (const PlannedInstruction& planned : region.instructions) {
            const ArmInstruction& in = planned.instruction;
            const bool unconditional_branch = in.condition == ArmCondition::AL && in.is_transfer() &&
                                              in.operation != ArmOperation::JumpTable;
            if (!unconditional_branch) add(names, fetch_cost);
            if (in.is_transfer()) add(names, taken_transfer);
            if (in.is_load() || in.is_store()) add_access(names, in);
            switch (in.operation) {
            case ArmOperation::Ldr:
            case ArmOperation::Pop: names.insert("bus_read_u32_slow"); break;
            case ArmOperation::Ldrb:
            case ArmOperation::Ldrsb: names.insert("bus_read_u8_slow"); break;
            case ArmOperation::Ldrsh:  // an odd address reads one byte
                names.insert("bus_read_u16_slow");
                names.insert("bus_read_u8_slow");
                break;
            // The write helpers take any address: all areas, whatever the instruction.
            case ArmOperation::Strb:
                add(names, write_notes);
                add(names, fixed_areas);
                names.insert("bus_write_u8_slow");
                break;
            case ArmOperation::Str:
            case ArmOperation::Push:
                add(names, write_notes);
                add(names, fixed_areas);
                names.insert("bus_write_u32_slow");
                break;
            case ArmOperation::Strh:
                add(names, write_notes);
                names.insert("bus_write_u16_slow");
                break;
            case ArmOperation::Cmp: names.insert("arm_set_nzcv_sub"); break;
            case ArmOperation::Mov:
            case ArmOperation::And:
                if (in.sets_flags) names.insert("arm_set_nzc_logic");
                break;
            case ArmOperation::B:
                if (planned.transfer == TransferClass::BranchOutOfBank) names.insert("runtime_link_branch");
                break;
            case ArmOperation::Bl:
                add(names, native_call);
                names.insert("runtime_link_call");
                break;
            case ArmOperation::BlxRegister:
                add(names, native_call);
                names.insert("runtime_dispatch_with_exchange");
                break;
            case ArmOperation::BxLr:
                names.insert("runtime_call_should_return");
                names.insert("runtime_dispatch_with_exchange");
                break;
            case ArmOperation::JumpTable: names.insert("runtime_dispatch"); break;
            default: break;
            }
        }
    }
    return names;
}
