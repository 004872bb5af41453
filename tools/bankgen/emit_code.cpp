// Writing the code unit.
//
//   1. Operands: registers (r15 reads as the constant pc + 8), second operands, carries
//   2. Bodies: data processing, compares and flag-setting forms, single loads and
//      stores, PUSH and POP
//   3. The block frame around a body, and the steps of a taken transfer
//   4. Region functions and the unit
//
// Every value known at generation time (pc, pc + 4, pc + 8, immediates, shift amounts,
// literal addresses, the packed fetch cost) is written into the code as a constant.
// Every guest register is read from g_cpu when the instruction runs and stored back
// before it ends.
#include "tools/bankgen/emit_code.h"

#include <optional>

#include "tools/bankgen/emit_text.h"

namespace {

// ------------------------------------------------------------------ 1. operands

std::string reg(const ArmInstruction& in, unsigned r) {
    if (r == 15) return u32_literal(in.address + 8u);
    return "g_cpu.r[" + std::to_string(r) + "]";
}

std::string second_operand(const ArmInstruction& in) {
    const ArmOperand& op = in.operand;
    if (op.is_immediate) return u32_literal(op.immediate);
    const std::string rm = reg(in, op.rm);
    const std::string n = std::to_string(op.amount) + "u";
    switch (op.shift) {
    case ArmShift::None: return rm;
    case ArmShift::LslImmediate: return "(" + rm + " << " + n + ")";
    case ArmShift::LsrImmediate: return "(" + rm + " >> " + n + ")";
    case ArmShift::AsrImmediate: return "nds_live_asr(" + rm + ", " + n + ")";
    case ArmShift::LslRegister: return "nds_live_lsl_register(" + rm + ", " + reg(in, op.rs) + ")";
    }
    return rm;
}

// The shifter's carry-out of the two flag-setting operand forms the banks hold.
std::string shifter_carry(const ArmInstruction& in) {
    const ArmOperand& op = in.operand;
    if (op.shift == ArmShift::LsrImmediate) {
        return "((" + reg(in, op.rm) + " >> " + std::to_string(op.amount - 1) + "u) & 1u)";
    }
    return "((g_cpu.cpsr >> 29) & 1u)";  // a plain register keeps C
}

std::string result_expression(const ArmInstruction& in) {
    const std::string rn = reg(in, in.rn);
    const std::string op = second_operand(in);
    switch (in.operation) {
    case ArmOperation::Mov: return op;
    case ArmOperation::Add:
    case ArmOperation::JumpTable: return rn + " + " + op;
    case ArmOperation::Sub: return rn + " - " + op;
    case ArmOperation::And: return rn + " & " + op;
    case ArmOperation::Orr: return rn + " | " + op;
    case ArmOperation::Bic: return rn + " & ~" + op;
    default: return "0u";
    }
}

std::string condition_test(ArmCondition condition) {
    switch (condition) {
    case ArmCondition::EQ: return "(g_cpu.cpsr & 0x40000000u) != 0u";
    case ArmCondition::NE: return "(g_cpu.cpsr & 0x40000000u) == 0u";
    case ArmCondition::LT: return "(((g_cpu.cpsr >> 31) ^ (g_cpu.cpsr >> 28)) & 1u) != 0u";
    case ArmCondition::LS: return "(g_cpu.cpsr & 0x20000000u) == 0u || (g_cpu.cpsr & 0x40000000u) != 0u";
    case ArmCondition::AL: return "1";
    }
    return "1";
}

// -------------------------------------------------------------------- 2. bodies

struct Body {
    std::string lines;  // at the block's indentation plus one level
    std::string total;  // the instruction's cycles T
};

void line(std::string& out, const std::string& text) { out += "        " + text + "\n"; }

Body data_processing(const ArmInstruction& in) {
    Body body;
    const bool shifted_by_register = !in.operand.is_immediate && in.operand.shift == ArmShift::LslRegister;
    body.total = shifted_by_register ? "f + 1u" : "f";
    if (in.operation == ArmOperation::Cmp) {
        line(body.lines, "const uint32_t a = " + reg(in, in.rn) + ", b = " + second_operand(in) + ";");
        line(body.lines, "arm_set_nzcv_sub(a, b, a - b);");
    } else if (in.sets_flags) {
        // The result first, then the flags, and only then the destination.
        line(body.lines, "const uint32_t result = " + result_expression(in) + ";");
        line(body.lines, "arm_set_nzc_logic(result, " + shifter_carry(in) + ");");
        line(body.lines, reg(in, in.rd) + " = result;");
    } else {
        line(body.lines, reg(in, in.rd) + " = " + result_expression(in) + ";");
    }
    return body;
}

// The address a single transfer forms, before any alignment.
std::string single_address(const ArmInstruction& in) {
    if (in.is_pc_relative_load()) return u32_literal(in.literal_address());
    if (in.offset == 0) return reg(in, in.rn);
    return reg(in, in.rn) + " + " + u32_literal(in.offset);
}

Body single_transfer(const ArmInstruction& in) {
    Body body;
    body.total = "nds_live_memory_total(f, d)";
    const std::string rd = reg(in, in.rd);
    const std::string pc = u32_literal(in.address);
    const std::string value_of_rd = std::to_string(in.rd) + "u";
    line(body.lines, "const uint32_t a = " + single_address(in) + ";");
    switch (in.operation) {
    case ArmOperation::Ldr:
        line(body.lines, "const uint32_t d = nds_live_data_cost(a, 4u, 0u);");
        line(body.lines, "const uint32_t word = nds_live_read(a & ~3u, 4u);");
        line(body.lines, rd + " = nds_live_rotate_right(word, (a & 3u) * 8u);");
        break;
    case ArmOperation::Ldrb:
        line(body.lines, "const uint32_t d = nds_live_data_cost(a, 1u, 0u);");
        line(body.lines, rd + " = nds_live_read(a, 1u);");
        break;
    case ArmOperation::Ldrsb:
        line(body.lines, "const uint32_t d = nds_live_data_cost(a, 1u, 0u);");
        line(body.lines, rd + " = (uint32_t)(int32_t)(int8_t)nds_live_read(a, 1u);");
        break;
    case ArmOperation::Ldrsh:
        // Costed as a halfword also at an odd address, where the bus reads one byte.
        line(body.lines, "const uint32_t d = nds_live_data_cost(a, 2u, 0u);");
        line(body.lines, rd + " = (a & 1u) ? (uint32_t)(int32_t)(int8_t)nds_live_read(a, 1u)");
        line(body.lines, "               : (uint32_t)(int32_t)(int16_t)nds_live_read(a, 2u);");
        break;
    case ArmOperation::Str:
        line(body.lines, "const uint32_t d = nds_live_data_cost(a, 4u, 0u);");
        line(body.lines, "bus_write_u32(a & ~3u, nds_live_store_value(" + pc + ", a & ~3u, 4u, " + value_of_rd + "));");
        break;
    case ArmOperation::Strb:
        line(body.lines, "const uint32_t d = nds_live_data_cost(a, 1u, 0u);");
        line(body.lines, "bus_write_u8(a, nds_live_store_value(" + pc + ", a, 1u, " + value_of_rd + "));");
        break;
    case ArmOperation::Strh:
        // No halfword helper: the fast write is expanded here.
        line(body.lines, "const uint32_t d = nds_live_data_cost(a, 2u, 0u);");
        line(body.lines, "nds_live_write(a & ~1u, nds_live_store_value(" + pc + ", a & ~1u, 2u, " + value_of_rd + "), 2u);");
        break;
    default: break;
    }
    return body;
}

// POP reads from SP upwards; PUSH writes from SP - 4 x count upwards. Registers go in
// ascending order, one word each; SP is written back last, from its old value.
Body block_transfer(const ArmInstruction& in) {
    Body body;
    body.total = "nds_live_memory_total(f, d)";
    const unsigned count = in.register_count();
    const bool pop = in.operation == ArmOperation::Pop;
    line(body.lines, "const uint32_t sp = g_cpu.r[13];");
    line(body.lines, pop ? "const uint32_t base = sp & ~3u;"
                         : "const uint32_t base = (sp - " + std::to_string(4 * count) + "u) & ~3u;");
    line(body.lines, "uint32_t d = 0u;");
    unsigned i = 0;
    for (unsigned r = 0; r < 16; ++r) {
        if ((in.registers & (1u << r)) == 0) continue;
        const std::string address = i == 0 ? "base" : "base + " + std::to_string(4 * i) + "u";
        line(body.lines, "d += nds_live_data_cost(" + address + ", 4u, " + (i == 0 ? "0u" : "1u") + ");");
        if (pop) {
            line(body.lines, reg(in, r) + " = nds_live_read(" + address + ", 4u);");
        } else {
            line(body.lines, "bus_write_u32(" + address + ", nds_live_store_value(" + u32_literal(in.address) + ", " +
                                 address + ", 4u, " + std::to_string(r) + "u));");
        }
        ++i;
    }
    line(body.lines, std::string("g_cpu.r[13] = sp ") + (pop ? "+ " : "- ") + std::to_string(4 * count) + "u;");
    return body;
}

Body instruction_body(const ArmInstruction& in) {
    switch (in.operation) {
    case ArmOperation::Push:
    case ArmOperation::Pop: return block_transfer(in);
    default: break;
    }
    if (in.is_load() || in.is_store()) return single_transfer(in);
    return data_processing(in);
}

// ------------------------------------------- 3. the block frame, transfer blocks

std::string label(uint32_t address) { return "at_" + guest_address_text(address); }

std::string cell_name(const ArmInstruction& in, LinkSiteKind kind) {
    return "_lnk_" + guest_address_text(in.address) + "_" + static_cast<char>(kind);
}

// The steps of a taken transfer, from its r15 store on, ending the block (or, for BL and
// BLX, falling through to the instruction at the return address); f is the fetch cost
// that only the jump-table ADD keeps.
std::string taken_transfer(const BankPlan& plan, const PlannedInstruction& planned, const std::string& f) {
    const ArmInstruction& in = planned.instruction;
    const std::string pc = u32_literal(in.address);
    const std::string next = u32_literal(in.address + 4u);
    const std::string target = u32_literal(in.target);
    const std::string unwinding = "        if (NDS_LIVE_UNLIKELY(g_nds_unwinding != 0u))\n            return;\n";
    std::string out;
    switch (planned.transfer) {
    case TransferClass::BranchSameRegion:
    case TransferClass::BranchOtherRegion:
    case TransferClass::BranchOutOfBank:
        out += "        g_cpu.r[15] = " + target + ";\n";
        out += "        nds_live_charge(arm9_refill_cycles(" + target + "));\n" + unwinding;
        out += "        nds_live_trace_transfer(" + pc + ", " + target + ", 1u);\n";
        if (planned.transfer == TransferClass::BranchSameRegion) {
            out += "        goto dispatch;\n";
        } else if (planned.transfer == TransferClass::BranchOtherRegion) {
            out += "        " + region_function_name(plan, plan.regions[static_cast<size_t>(planned.target_region)]) +
                   "();\n        return;\n";
        } else {
            out += "        runtime_link_branch(&" + cell_name(in, LinkSiteKind::Branch) + ");\n        return;\n";
        }
        return out;
    case TransferClass::Call:
        out += "        g_cpu.r[14] = " + next + ";\n        g_cpu.r[15] = " + target + ";\n";
        out += "        runtime_call_push_return(" + next + ");\n";
        out += "        nds_live_charge(arm9_refill_cycles(" + target + "));\n" + unwinding;
        out += "        nds_live_trace_transfer(" + pc + ", " + target + ", 2u);\n";
        out += "        runtime_link_call(&" + cell_name(in, LinkSiteKind::Call) + ");\n";
        out += "        NDS_LIVE_AFTER_NATIVE_CALL(" + next + ");\n";
        return out;
    case TransferClass::ReturnBxLr:
        out += "        const uint32_t v = g_cpu.r[14];\n";
        out += "        nds_live_set_thumb(v);\n        g_cpu.r[15] = nds_live_exchange_target(v);\n";
        out += "        nds_live_charge(arm9_refill_cycles(v));\n" + unwinding;
        out += "        if (runtime_call_should_return(g_cpu.r[15]) != 0)\n            return;\n";
        out += "        nds_live_trace_transfer(" + pc + ", v, 3u);\n";
        out += "        runtime_dispatch_with_exchange(v);\n        return;\n";
        return out;
    case TransferClass::CallRegister:
        // The register is read before r14 is written.
        out += "        const uint32_t v = " + reg(in, in.operand.rm) + ";\n";
        out += "        g_cpu.r[14] = " + next + ";\n        g_cpu.r[15] = nds_live_exchange_target(v);\n";
        out += "        runtime_call_push_return(" + next + ");\n        nds_live_set_thumb(v);\n";
        out += "        nds_live_charge(arm9_refill_cycles(v));\n" + unwinding;
        out += "        nds_live_trace_transfer(" + pc + ", v, 4u);\n";
        out += "        runtime_dispatch_with_exchange(v);\n";
        out += "        NDS_LIVE_AFTER_NATIVE_CALL(" + next + ");\n";
        return out;
    case TransferClass::PcWrite:
        // ADD pc, pc, Rm, LSL #2: the result unmasked, the T bit left alone; the only
        // transfer that keeps its fetch cost.
        out += "        const uint32_t n = " + result_expression(in) + ";\n";
        out += "        g_cpu.r[15] = n;\n";
        out += "        nds_live_charge(" + f + " + arm9_refill_cycles(n));\n" + unwinding;
        out += "        nds_live_trace_transfer(" + pc + ", n, 6u);\n";
        out += "        runtime_dispatch(n);\n        return;\n";
        return out;
    case TransferClass::None: break;
    }
    return out;
}

void append_block(std::string& out, const BankPlan& plan, const PlannedInstruction& planned) {
    const ArmInstruction& in = planned.instruction;
    const std::string pc = u32_literal(in.address);
    const std::string next = u32_literal(in.address + 4u);
    append_text_format(out, "%s: { /* %08X  %s */\n", label(in.address).c_str(), static_cast<unsigned>(in.word),
                       disassemble_arm(in).c_str());
    out += "    g_cpu.r[15] = " + pc + ";\n";
    out += "    if (NDS_LIVE_UNLIKELY(g_runtime_cycles >= g_nds_fast_limit) && runtime_should_yield_slow())\n        return;\n";
    out += "    g_insn_count += 1u;\n";
    out += "    if (NDS_LIVE_UNLIKELY(g_insn_hook_armed != 0u))\n        runtime_insn_slow();\n";
    // An unconditional B, BL, BX or BLX drops its fetch cost; the jump-table ADD keeps it.
    const bool drops_fetch_cost = in.is_transfer() && in.operation != ArmOperation::JumpTable;
    const bool unconditional = in.condition == ArmCondition::AL;
    if (drops_fetch_cost && unconditional) {
        out += "    nds_live_fetch_noted(" + pc + ");\n";
    } else {
        out += "    const uint32_t f = nds_live_fetch_cost(" + pc + ", " + u32_literal(packed_fetch_cost(in.address)) +
               ");\n";
    }
    std::string taken;
    if (in.is_transfer()) {
        taken = taken_transfer(plan, planned, "f");
    } else {
        const Body body = instruction_body(in);
        taken = body.lines + "        g_cpu.r[15] = " + next + ";\n        nds_live_charge(" + body.total + ");\n";
    }
    if (unconditional) {
        out += "    {\n" + taken + "    }\n";
    } else {
        out += "    if (" + condition_test(in.condition) + ") {\n" + taken + "    } else {\n";
        out += "        g_cpu.r[15] = " + next + ";\n        nds_live_charge(f);\n    }\n";
    }
    // A transfer that leaves the block has returned above; a BL or BLX goes on here.
    const bool ends_block = in.is_transfer() && in.operation != ArmOperation::Bl &&
                            in.operation != ArmOperation::BlxRegister;
    if (!(ends_block && unconditional)) out += "    if (NDS_LIVE_UNLIKELY(g_nds_unwinding != 0u))\n        return;\n";
    out += "}\n";
}

// ---------------------------------------------- 4. region functions and the unit

void append_region(std::string& out, const BankPlan& plan, const PlannedRegion& region) {
    const std::string name = region_function_name(plan, region);
    append_text_format(out, "/* Region 0x%s, %zu instructions. */\n", guest_address_text(region.start).c_str(),
                       region.instructions.size());
    append_text_format(out, "void %s(void)\n{\n", name.c_str());
    // One writable cell per site that leaves the bank, local to this function; stagehost
    // owns all of it but the target.
    for (const PlannedInstruction& planned : region.instructions) {
        const ArmInstruction& in = planned.instruction;
        std::optional<LinkSiteKind> kind;
        if (planned.transfer == TransferClass::Call) kind = LinkSiteKind::Call;
        if (planned.transfer == TransferClass::BranchOutOfBank) kind = LinkSiteKind::Branch;
        if (!kind) continue;
        out += "    static NdsLiveLinkCell " + cell_name(in, *kind) + " = {0u, 0u, " + u32_literal(in.target) +
               ", 0u};\n";
    }
    // A branch back into the region enters its target through the switch again.
    if (region.branches_within) out += "dispatch:\n";
    out += "    switch (g_cpu.r[15]) {\n";
    for (const PlannedInstruction& planned : region.instructions) {
        const uint32_t at = planned.instruction.address;
        out += "    case " + u32_literal(at) + ": goto " + label(at) + ";\n";
    }
    out += "    default:\n        runtime_dispatch_bad_entry(g_cpu.r[15]);\n        return;\n    }\n";
    for (const PlannedInstruction& planned : region.instructions) append_block(out, plan, planned);
    out += "}\n\n";
}

}  // namespace

uint32_t packed_fetch_cost(uint32_t pc) { return pc % 32 == 24 ? 0x08120301u : 0x08120101u; }

std::string emit_code_unit(const BankPlan& plan) {
    std::string out = unit_header(plan, "region functions", "nds_live_bank_code.h");
    // The store helpers exist only where the bank stores through them.
    if (plan.stores.needs_write_u8()) {
        out += "static __attribute__((noinline)) void bus_write_u8(uint32_t address, uint32_t value)\n{\n"
               "    nds_live_write(address, value, 1u);\n}\n\n";
    }
    if (plan.stores.needs_write_u32()) {
        out += "static __attribute__((noinline)) void bus_write_u32(uint32_t address, uint32_t value)\n{\n"
               "    nds_live_write(address, value, 4u);\n}\n\n";
    }
    // Every region function is exported, and each may end in a tail call of another.
    for (const PlannedRegion& region : plan.regions) {
        append_text_format(out, "NDS_LIVE_EXPORT void %s(void);\n", region_function_name(plan, region).c_str());
    }
    out += "\n";
    for (const PlannedRegion& region : plan.regions) append_region(out, plan, region);
    return out;
}
