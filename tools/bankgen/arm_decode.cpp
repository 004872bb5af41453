// ARM decoding for the translated subset.
//
//   1. Instruction helpers
//   2. Decoding by encoding class: branches, BX/BLX, data processing, halfword and
//      signed transfers, word and byte transfers, block transfers
//   3. Disassembly
//
// The subset: conditions EQ, NE, LS, LT and always; MOV, ADD, SUB, AND, ORR, BIC and CMP
// with an immediate, a register, a register shifted by LSL/LSR/ASR #1-31 or by LSL Rs;
// flags only from CMP and from MOVS/ANDS of a plain or LSR-shifted register; LDR, LDRB,
// LDRSB, LDRSH, STR, STRB and STRH at [Rn, #+imm] without write-back (LDR also from the
// literal pool); PUSH and POP of lists with LR; B; BL and BLX Rm unconditionally; BX LR;
// ADD PC, PC, Rm, LSL #2. These are the forms whose translation is fixed, carry included.
#include "tools/bankgen/arm_decode.h"

#include <bit>
#include <cstdio>

namespace {

// ------------------------------------------------------ 1. instruction helpers

uint32_t bits(uint32_t word, int high, int low) {
    // The mask comes from shifting 1u by the field width, so a field may be at most 31 bits wide;
    // the widest read in this decoder is the 24-bit branch offset. For example, bits(0xE12FFF1E,
    // 31, 28) gives 0xE.
    return (word >> low) & ((1u << (high - low + 1)) - 1u);
}

bool bit(uint32_t word, int n) { return ((word >> n) & 1u) != 0; }

// The buffer bounds the sentence: snprintf cuts a longer text at 255 characters and still
// terminates it.
std::string refusal(uint32_t address, uint32_t word, const std::string& what) {
    char text[256];
    std::snprintf(text, sizeof text, "0x%08X: %s (word 0x%08X)", static_cast<unsigned>(address),
                  what.c_str(), static_cast<unsigned>(word));
    return text;
}

// Indexed directly by four-bit register fields, whose values 0 to 15 cannot leave the table.
const char* const register_names[16] = {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7",
                                        "r8", "r9", "sl", "fp", "ip", "sp", "lr", "pc"};

// Conditions outside the subset come back empty, so the caller can refuse them by number. The
// accepted codes equal the enumerator values in ArmCondition.
std::optional<ArmCondition> translated_condition(uint32_t code) {
    switch (code) {
    case 0x0: return ArmCondition::EQ;
    case 0x1: return ArmCondition::NE;
    case 0x9: return ArmCondition::LS;
    case 0xB: return ArmCondition::LT;
    case 0xE: return ArmCondition::AL;
    default: return std::nullopt;
    }
}

// ------------------------------------------- 2. decoding by encoding class

struct Decoder {
    uint32_t address;
    uint32_t word;
    // Filled field by field while decoding runs, so it may be half written after a refusal; it
    // counts only when decode() has returned true.
    ArmInstruction out;
    std::string error;

    // The result is false in every case, so a decoding step can record its reason and give up in
    // one return statement.
    bool refuse(const std::string& what) {
        error = refusal(address, word, what);
        return false;
    }

    bool decode() {
        out.address = address;
        out.word = word;
        const uint32_t cond = bits(word, 31, 28);
        // Code 0xF is no condition but a separate instruction space, so it is turned away before
        // the condition lookup, with a reason of its own.
        if (cond == 0xF) return refuse("instruction of the unconditional space (BLX immediate, PLD, ...)");
        const std::optional<ArmCondition> condition = translated_condition(cond);
        if (!condition) return refuse("condition code " + std::to_string(cond) + " is not translated");
        out.condition = *condition;

        // The mask ignores the condition and Rm. Both register-branch patterns have to be tested
        // before the class switch: their bits 27 to 25 are 000, so they would otherwise reach data
        // processing as opcode 9 without the S bit and be refused there.
        if ((word & 0x0FFFFFF0u) == 0x012FFF10u) return decode_bx();
        if ((word & 0x0FFFFFF0u) == 0x012FFF30u) return decode_blx();
        switch (bits(word, 27, 25)) {
        case 0b000:
            // A data-processing operand in this class never has bits 7 and 4 both set, because a
            // register-specified shift keeps bit 7 clear. That combination marks multiplies, swaps
            // and the halfword and signed transfers, which bits 6 to 5 tell apart.
            if (bit(word, 7) && bit(word, 4)) {
                if (bits(word, 6, 5) == 0) return refuse("multiply or swap");
                return decode_halfword_transfer();
            }
            return decode_data_processing();
        case 0b001: return decode_data_processing();
        case 0b010: return decode_word_transfer();
        case 0b011: return refuse("register-offset load or store");
        case 0b100: return decode_block_transfer();
        case 0b101: return decode_branch();
        default: return refuse("coprocessor or software-interrupt instruction");
        }
    }

    bool decode_branch() {
        // Shifting left by 8 moves the sign bit of the 24-bit field to bit 31; the signed shift
        // right by 6 then extends the sign and leaves the word offset multiplied by 4. The field
        // 0xFFFFFE becomes 0xFFFFFE00 and then -8.
        const int32_t offset = static_cast<int32_t>(bits(word, 23, 0) << 8) >> 6;
        // The pc reads as the instruction's address plus 8, so an offset of -8 is a branch to
        // itself. The unsigned sum wraps modulo 2^32, which makes negative offsets work.
        out.target = address + 8u + static_cast<uint32_t>(offset);
        if (bit(word, 24)) {
            // Calls are accepted only with condition AL, which is why the disassembly of BL and
            // BLX prints no suffix.
            if (out.condition != ArmCondition::AL) return refuse("conditional BL");
            out.operation = ArmOperation::Bl;
        } else {
            out.operation = ArmOperation::B;
        }
        return true;
    }

    bool decode_bx() {
        const uint32_t rm = bits(word, 3, 0);
        // Only a return through lr is accepted, but it may be conditional: the condition set by
        // decode() stays in place.
        if (rm != 14) return refuse(std::string("BX through ") + register_names[rm]);
        out.operation = ArmOperation::BxLr;
        out.operand.rm = 14;
        return true;
    }

    bool decode_blx() {
        const uint32_t rm = bits(word, 3, 0);
        if (out.condition != ArmCondition::AL) return refuse("conditional BLX");
        // Any register except pc may hold the call target, lr included. The register number goes
        // into operand.rm, where the disassembler looks for it.
        if (rm == 15) return refuse("BLX through pc");
        out.operation = ArmOperation::BlxRegister;
        out.operand.rm = static_cast<uint8_t>(rm);
        return true;
    }

    // Reads the second operand from the low 12 bits. Bit 25 chooses between a rotated immediate
    // and a register, and for a register bit 4 chooses between a shift by Rs and a shift by a
    // constant.
    bool decode_operand() {
        ArmOperand& op = out.operand;
        if (bit(word, 25)) {
            op.is_immediate = true;
            // The eight-bit value is rotated right by twice the four-bit field, so only the final
            // constant is kept. Low bits 0x4FF mean 0xFF rotated by 8, which is 0xFF000000.
            op.immediate = std::rotr(bits(word, 7, 0), static_cast<int>(2 * bits(word, 11, 8)));
            return true;
        }
        op.rm = static_cast<uint8_t>(bits(word, 3, 0));
        const uint32_t type = bits(word, 6, 5);
        if (bit(word, 4)) {
            if (type != 0) return refuse("register-specified shift other than LSL");
            op.shift = ArmShift::LslRegister;
            op.rs = static_cast<uint8_t>(bits(word, 11, 8));
            // The architecture gives no predictable result when pc takes part in a
            // register-specified shift, so there is no fixed meaning to translate.
            if (op.rm == 15 || op.rs == 15) return refuse("register-specified shift of or by pc");
            return true;
        }
        const uint32_t amount = bits(word, 11, 7);
        op.amount = static_cast<uint8_t>(amount);
        // An encoded amount of 0 is special for each type: LSL #0 is the plain register, LSR and
        // ASR mean a shift by 32, and the last type means RRX. Mapping the first to None and
        // refusing the others keeps the amount of each immediate shift within 1 to 31.
        switch (type) {
        case 0: op.shift = amount == 0 ? ArmShift::None : ArmShift::LslImmediate; return true;
        case 1:
            if (amount == 0) return refuse("LSR #32");
            op.shift = ArmShift::LsrImmediate;
            return true;
        case 2:
            if (amount == 0) return refuse("ASR #32");
            op.shift = ArmShift::AsrImmediate;
            return true;
        default: return refuse(amount == 0 ? "RRX" : "ROR");
        }
    }

    bool decode_data_processing() {
        const uint32_t opcode = bits(word, 24, 21);
        const bool s = bit(word, 20);
        out.rn = static_cast<uint8_t>(bits(word, 19, 16));
        out.rd = static_cast<uint8_t>(bits(word, 15, 12));
        // The four compare opcodes, 8 to 11, exist only with the S bit; without it the same bits
        // encode other instructions. The test comes before the opcode switch, so a CMP that passes
        // always sets flags.
        if (opcode >= 8 && opcode <= 11 && !s) return refuse("status-register or miscellaneous instruction");
        static const char* const names[16] = {"AND", "EOR", "SUB", "RSB", "ADD", "ADC", "SBC", "RSC",
                                              "TST", "TEQ", "CMP", "CMN", "ORR", "MOV", "BIC", "MVN"};
        switch (opcode) {
        case 0x0: out.operation = ArmOperation::And; break;
        case 0x2: out.operation = ArmOperation::Sub; break;
        case 0x4: out.operation = ArmOperation::Add; break;
        case 0xA: out.operation = ArmOperation::Cmp; break;
        case 0xC: out.operation = ArmOperation::Orr; break;
        case 0xD: out.operation = ArmOperation::Mov; break;
        case 0xE: out.operation = ArmOperation::Bic; break;
        default: return refuse(std::string(names[opcode]) + " is not translated");
        }
        if (!decode_operand()) return false;
        out.sets_flags = s;
        // MOV has no first operand and CMP no destination, so these fields must be zero in a
        // regular encoding.
        if (out.operation == ArmOperation::Mov && out.rn != 0) return refuse("MOV with a non-zero Rn field");
        if (out.operation == ArmOperation::Cmp && out.rd != 0) return refuse("CMP with a non-zero Rd field");

        // MOVS and ANDS take the carry flag from the shifter. A plain register leaves it unchanged
        // and LSR #n sets it to bit n-1 of Rm, so just these two operand forms pass: MOVS r0, r1,
        // LSR #1 is accepted, while ANDS r0, r1, #1 is refused.
        if (s && out.operation != ArmOperation::Cmp) {
            const bool carry_known = !out.operand.is_immediate &&
                                     (out.operand.shift == ArmShift::None ||
                                      out.operand.shift == ArmShift::LsrImmediate);
            if (out.operation != ArmOperation::Mov && out.operation != ArmOperation::And)
                return refuse(std::string("flag-setting ") + names[opcode]);
            if (!carry_known) return refuse(std::string("flag-setting ") + names[opcode] + " of this operand");
        }
        // Writing pc is a jump, and the one accepted form is the scaled table jump. With pc read
        // as address plus 8, an index of 3 at 0x1000 continues at 0x1008 + 12 = 0x1014. Rm may not
        // be pc, since it has to be the index.
        if (out.rd == 15 && out.operation != ArmOperation::Cmp) {
            const ArmOperand& op = out.operand;
            const bool jump_table = out.operation == ArmOperation::Add && !s && out.rn == 15 &&
                                    !op.is_immediate && op.shift == ArmShift::LslImmediate &&
                                    op.amount == 2 && op.rm != 15;
            if (!jump_table) return refuse("data-processing write of pc other than ADD pc, pc, Rm, LSL #2");
            // Replacing Add lets is_transfer() see the jump. The register and operand fields stay
            // as decoded, so the disassembler can still print it as an add.
            out.operation = ArmOperation::JumpTable;
        }
        return true;
    }

    // Shared by both transfer decoders, which mark the immediate form in different bits, so the
    // caller passes that in. Besides checking, it fills rn and rd, which the callers read
    // afterwards.
    bool check_single_transfer_addressing(bool immediate_form) {
        if (!bit(word, 24)) return refuse("post-indexed load or store");
        if (bit(word, 21)) return refuse("load or store with write-back");
        if (!immediate_form) return refuse("register-offset load or store");
        // Refusing a clear U bit, even with offset 0, lets every later user add the offset without
        // a sign.
        if (!bit(word, 23)) return refuse("load or store with a negative offset");
        out.rn = static_cast<uint8_t>(bits(word, 19, 16));
        out.rd = static_cast<uint8_t>(bits(word, 15, 12));
        if (out.rd == 15) return refuse("load or store of pc");
        return true;
    }

    bool decode_halfword_transfer() {
        if (!check_single_transfer_addressing(bit(word, 22))) return false;
        // The eight-bit offset is split around the type bits: a high nibble of 1 and a low nibble
        // of 2 give 0x12, or 18 bytes.
        out.offset = (bits(word, 11, 8) << 4) | bits(word, 3, 0);
        const bool load = bit(word, 20);
        // decode() has already refused type 00, so the default case is 11. For types 10 and 11 a
        // clear load bit does not mean a signed store but LDRD and STRD.
        switch (bits(word, 6, 5)) {
        case 0b01:
            if (load) return refuse("LDRH");
            out.operation = ArmOperation::Strh;
            break;
        case 0b10:
            if (!load) return refuse("LDRD");
            out.operation = ArmOperation::Ldrsb;
            break;
        default:
            if (!load) return refuse("STRD");
            out.operation = ArmOperation::Ldrsh;
            break;
        }
        if (out.rn == 15) return refuse("pc-relative halfword or signed transfer");
        return true;
    }

    bool decode_word_transfer() {
        // The class with bits 27 to 25 equal to 010 holds only immediate offsets, so the form is
        // passed as true. The offset then takes all 12 low bits, 0 to 4095.
        if (!check_single_transfer_addressing(true)) return false;
        out.offset = bits(word, 11, 0);
        const bool load = bit(word, 20);
        const bool byte = bit(word, 22);
        out.operation = load ? (byte ? ArmOperation::Ldrb : ArmOperation::Ldr)
                             : (byte ? ArmOperation::Strb : ArmOperation::Str);
        if (out.rn == 15 && out.operation != ArmOperation::Ldr) return refuse("pc-relative transfer other than LDR");
        return true;
    }

    bool decode_block_transfer() {
        const bool p = bit(word, 24), u = bit(word, 23), s = bit(word, 22), w = bit(word, 21);
        const bool load = bit(word, 20);
        const uint32_t rn = bits(word, 19, 16);
        const uint16_t list = static_cast<uint16_t>(bits(word, 15, 0));
        // POP is a load that increments after each register, PUSH a store that decrements before
        // each one, both with write-back to sp. The S bit is refused because it selects user-mode
        // registers or a status restore.
        const bool pop = load && !p && u && w;
        const bool push = !load && p && !u && w;
        if (s || rn != 13 || !(pop || push)) return refuse("block transfer other than PUSH or POP");
        // Bit 14 is lr, and the mask 0xA000 covers pc and sp. The list 0x4010, {r4, lr}, passes,
        // while 0x8010, {r4, pc}, is refused, so a POP never acts as a jump and is_transfer() can
        // leave it out.
        if ((list & 0x4000u) == 0) return refuse("PUSH or POP without lr");
        if ((list & 0xA000u) != 0) return refuse("PUSH or POP of sp or pc");
        out.operation = pop ? ArmOperation::Pop : ArmOperation::Push;
        out.rn = 13;
        out.registers = list;
        return true;
    }
};

// ------------------------------------------------------------ 3. disassembly

std::string immediate_text(uint32_t value) { return "#" + std::to_string(static_cast<int32_t>(value)); }

// Immediates print as signed decimals, so 0xFF000000 becomes #-16777216.
std::string operand_text(const ArmOperand& op) {
    if (op.is_immediate) return immediate_text(op.immediate);
    std::string text = register_names[op.rm];
    switch (op.shift) {
    case ArmShift::None: break;
    case ArmShift::LslImmediate: text += ", lsl #" + std::to_string(op.amount); break;
    case ArmShift::LsrImmediate: text += ", lsr #" + std::to_string(op.amount); break;
    case ArmShift::AsrImmediate: text += ", asr #" + std::to_string(op.amount); break;
    case ArmShift::LslRegister: text += std::string(", lsl ") + register_names[op.rs]; break;
    }
    return text;
}

// The target has neither a 0x prefix nor leading zeros: 0x02029368 prints as 2029368.
std::string hex_target(uint32_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(address));
    return text;
}

}  // namespace

bool ArmInstruction::is_transfer() const {
    switch (operation) {
    case ArmOperation::B:
    case ArmOperation::Bl:
    case ArmOperation::BxLr:
    case ArmOperation::BlxRegister:
    case ArmOperation::JumpTable: return true;
    default: return false;
    }
}

bool ArmInstruction::is_load() const {
    switch (operation) {
    case ArmOperation::Ldr:
    case ArmOperation::Ldrb:
    case ArmOperation::Ldrsb:
    case ArmOperation::Ldrsh:
    case ArmOperation::Pop: return true;
    default: return false;
    }
}

bool ArmInstruction::is_store() const {
    switch (operation) {
    case ArmOperation::Str:
    case ArmOperation::Strb:
    case ArmOperation::Strh:
    case ArmOperation::Push: return true;
    default: return false;
    }
}

bool ArmInstruction::is_pc_relative_load() const { return operation == ArmOperation::Ldr && rn == 15; }
// Meaningful only when is_pc_relative_load() holds. At 0x1000 with offset 0x10 the literal lies at
// 0x1018.
uint32_t ArmInstruction::literal_address() const { return address + 8u + offset; }
unsigned ArmInstruction::register_count() const { return static_cast<unsigned>(std::popcount(registers)); }

ArmDecodeResult decode_arm_instruction(uint32_t address, uint32_t word) {
    Decoder decoder{address, word, {}, {}};
    // Alignment is checked before decoding, because pc-relative targets and literal addresses are
    // computed from the address as it is. Either the instruction or the error is filled in the
    // result, never both.
    if (address % 4 != 0) {
        return {std::nullopt, refusal(address, word, "instruction address is not a multiple of 4")};
    }
    if (!decoder.decode()) return {std::nullopt, decoder.error};
    return {decoder.out, {}};
}

const char* arm_condition_suffix(ArmCondition condition) {
    switch (condition) {
    case ArmCondition::EQ: return "eq";
    case ArmCondition::NE: return "ne";
    case ArmCondition::LS: return "ls";
    case ArmCondition::LT: return "lt";
    case ArmCondition::AL: return "";
    }
    return "";
}

std::string disassemble_arm(const ArmInstruction& in) {
    const std::string cond = arm_condition_suffix(in.condition);
    // CMP sets flags by definition, so its mnemonic carries no "s".
    const std::string s = in.sets_flags && in.operation != ArmOperation::Cmp ? "s" : "";
    const char* rd = register_names[in.rd];
    const char* rn = register_names[in.rn];
    auto transfer = [&](const char* name) {
        std::string text = std::string(name) + cond + " " + rd + ", [" + rn;
        if (in.offset != 0) text += ", #" + std::to_string(in.offset);
        return text + "]";
    };
    auto data = [&](const char* name) {
        return std::string(name) + s + cond + " " + rd + ", " + rn + ", " + operand_text(in.operand);
    };
    switch (in.operation) {
    case ArmOperation::Mov: {
        const ArmOperand& op = in.operand;
        // Unified syntax writes a shifted move as the shift itself: MOV r0, r1, LSL #2 prints as
        // "lsl r0, r1, #2", and with flags as "lsls". The pointer stays null for a plain register,
        // which prints as "mov".
        const char* shift = nullptr;
        switch (op.shift) {
        case ArmShift::LslImmediate:
        case ArmShift::LslRegister: shift = "lsl"; break;
        case ArmShift::LsrImmediate: shift = "lsr"; break;
        case ArmShift::AsrImmediate: shift = "asr"; break;
        case ArmShift::None: break;
        }
        if (op.is_immediate || !shift) return "mov" + s + cond + " " + rd + ", " + operand_text(op);
        std::string amount = op.shift == ArmShift::LslRegister ? register_names[op.rs] : "#" + std::to_string(op.amount);
        return shift + s + cond + " " + rd + ", " + register_names[op.rm] + ", " + amount;
    }
    case ArmOperation::And: return data("and");
    case ArmOperation::Sub: return data("sub");
    case ArmOperation::Add: return data("add");
    case ArmOperation::Orr: return data("orr");
    case ArmOperation::Bic: return data("bic");
    // Since rd and rn are still 15, this prints "add pc, pc, Rm, lsl #2" with the real index
    // register.
    case ArmOperation::JumpTable: return data("add");
    case ArmOperation::Cmp: return "cmp" + cond + " " + rn + ", " + operand_text(in.operand);
    case ArmOperation::Ldr: return transfer("ldr");
    case ArmOperation::Ldrb: return transfer("ldrb");
    case ArmOperation::Ldrsb: return transfer("ldrsb");
    case ArmOperation::Ldrsh: return transfer("ldrsh");
    case ArmOperation::Str: return transfer("str");
    case ArmOperation::Strb: return transfer("strb");
    case ArmOperation::Strh: return transfer("strh");
    case ArmOperation::Push:
    case ArmOperation::Pop: {
        std::string text = std::string(in.operation == ArmOperation::Push ? "push" : "pop") + cond + " {";
        bool first = true;
        // Registers are listed from r0 upwards, the order in which a block transfer lays them out
        // in memory.
        for (int r = 0; r < 16; ++r) {
            if ((in.registers & (1u << r)) == 0) continue;
            if (!first) text += ", ";
            text += register_names[r];
            first = false;
        }
        return text + "}";
    }
    case ArmOperation::B: return "b" + cond + " " + hex_target(in.target);
    case ArmOperation::Bl: return "bl " + hex_target(in.target);
    case ArmOperation::BxLr: return "bx" + cond + " lr";
    case ArmOperation::BlxRegister: return std::string("blx ") + register_names[in.operand.rm];
    }
    return "?";
}
