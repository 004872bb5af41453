// Decoding of the ARM instruction forms that the banks translate. Anything else is
// refused with a sentence naming the address, so a region that holds it is never built.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

enum class ArmCondition : uint8_t { EQ = 0x0, NE = 0x1, LS = 0x9, LT = 0xB, AL = 0xE };

enum class ArmOperation : uint8_t {
    // data processing (second operand in ArmOperand)
    And, Sub, Add, Orr, Mov, Bic, Cmp,
    // single transfers: [rn, #offset], or a PC-relative literal when rn is 15
    Ldr, Ldrb, Ldrsb, Ldrsh, Str, Strb, Strh,
    // SP-based block transfers of ArmInstruction::registers
    Push, Pop,
    // transfers
    B, Bl, BxLr, BlxRegister, JumpTable,  // JumpTable: ADD PC, PC, Rm, LSL #2
};

enum class ArmShift : uint8_t { None, LslImmediate, LsrImmediate, AsrImmediate, LslRegister };

struct ArmOperand {
    bool is_immediate = false;
    uint32_t immediate = 0;  // already rotated
    uint8_t rm = 0;
    ArmShift shift = ArmShift::None;
    uint8_t amount = 0;  // 1 to 31 for an immediate shift
    uint8_t rs = 0;      // for LslRegister
};

struct ArmInstruction {
    uint32_t address = 0;
    uint32_t word = 0;
    ArmCondition condition = ArmCondition::AL;
    ArmOperation operation = ArmOperation::Mov;
    bool sets_flags = false;  // MOVS, ANDS, CMP
    uint8_t rd = 0;
    uint8_t rn = 0;
    ArmOperand operand;
    uint32_t offset = 0;      // single transfers, always added
    uint16_t registers = 0;   // PUSH and POP
    uint32_t target = 0;      // B and BL

    bool is_transfer() const;            // leaves the straight line: B, BL, BX, BLX, PC write
    bool is_load() const;                // LDR, LDRB, LDRSB, LDRSH, POP
    bool is_store() const;               // STR, STRB, STRH, PUSH
    bool is_pc_relative_load() const;    // LDR rd, [pc, #offset]
    uint32_t literal_address() const;    // address + 8 + offset
    unsigned register_count() const;     // PUSH and POP
};

struct ArmDecodeResult {
    std::optional<ArmInstruction> instruction;
    std::string error;  // "0x02029368: ... (word 0xE0000091)" when refused
};

ArmDecodeResult decode_arm_instruction(uint32_t address, uint32_t word);

// Unified syntax as the GNU disassembler writes it, without its comments.
std::string disassemble_arm(const ArmInstruction& instruction);

const char* arm_condition_suffix(ArmCondition condition);  // "" for AL
