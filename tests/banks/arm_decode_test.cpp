// The generator's decoder: the forms it translates, read the way the GNU disassembler
// reads them, and every other form refused with its address.
#include "tools/bankgen/arm_decode.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "banks/bank_test_support.h"
#include "support/test_helpers.h"

namespace {

TEST(ArmDecode, ReadsTheFixtureAsTheGnuDisassemblerDoes) {
    const std::regex line(R"(^\s*([0-9a-f]+):\s+([0-9a-f]{8})\s+(.*)$)");
    unsigned compared = 0;
    for (const BankCatalogueEntry& bank : bank_catalogue()) {
        const testing_support::ProcessResult dump =
            testing_support::run_process({"arm-none-eabi-objdump", "-d", bank_tests::fixture_elf(bank)});
        ASSERT_EQ(dump.exit_code, 0) << dump.err;
        std::istringstream lines(dump.out);
        std::string text;
        while (std::getline(lines, text)) {
            std::smatch m;
            if (!std::regex_match(text, m, line)) continue;
            const uint32_t address = static_cast<uint32_t>(std::stoul(m[1], nullptr, 16));
            bool translated = false;
            for (const CatalogueRegion& region : bank.regions) translated |= address - region.start < region.length;
            if (!translated) continue;
            std::string theirs = m[3];
            theirs = std::regex_replace(theirs, std::regex(R"(\s*(@.*|<[^>]*>)\s*$)"), "");
            theirs = std::regex_replace(theirs, std::regex(R"(\s+)"), " ");
            const ArmDecodeResult ours = decode_arm_instruction(address, static_cast<uint32_t>(std::stoul(m[2], nullptr, 16)));
            ASSERT_TRUE(ours.instruction) << ours.error;
            EXPECT_EQ(disassemble_arm(*ours.instruction), theirs) << text;
            ++compared;
        }
    }
    unsigned instructions = 0;
    for (const BankCatalogueEntry& bank : bank_catalogue()) instructions += bank.dispatch_entries;
    EXPECT_EQ(compared, instructions);
}

TEST(ArmDecode, FieldsTheTranslationNeeds) {
    const ArmInstruction table = *decode_arm_instruction(0x020295AC, 0x908FF101).instruction;
    EXPECT_EQ(table.operation, ArmOperation::JumpTable);
    EXPECT_EQ(table.condition, ArmCondition::LS);
    EXPECT_EQ(table.operand.rm, 1);
    EXPECT_TRUE(table.is_transfer());

    const ArmInstruction literal = *decode_arm_instruction(0x020293A8, 0xE59F7080).instruction;
    EXPECT_TRUE(literal.is_pc_relative_load());
    EXPECT_EQ(literal.literal_address(), 0x02029430u);

    const ArmInstruction back = *decode_arm_instruction(0x020295A0, 0xBAFFFF70).instruction;
    EXPECT_EQ(back.operation, ArmOperation::B);
    EXPECT_EQ(back.target, 0x02029368u);

    const ArmInstruction pop = *decode_arm_instruction(0x020296B0, 0x08BD4FF0).instruction;
    EXPECT_EQ(pop.operation, ArmOperation::Pop);
    EXPECT_EQ(pop.register_count(), 9u);
    EXPECT_TRUE(pop.is_load());

    const ArmInstruction movs = *decode_arm_instruction(0x02029388, 0xE1B030A3).instruction;
    EXPECT_TRUE(movs.sets_flags);
    EXPECT_EQ(movs.operand.shift, ArmShift::LsrImmediate);
    EXPECT_EQ(movs.operand.amount, 1);

    const ArmInstruction bic = *decode_arm_instruction(0x02029640, 0xE3C114FF).instruction;
    EXPECT_TRUE(bic.operand.is_immediate);
    EXPECT_EQ(bic.operand.immediate, 0xFF000000u);
}

TEST(ArmDecode, RefusesEveryOtherFormNamingItsAddress) {
    struct Case {
        uint32_t word;
        const char* why;
    };
    const Case cases[] = {
        {0xE0000291, "multiply"},
        {0xE1D000B0, "LDRH"},
        {0xE7910002, "register-offset"},
        {0xE4910004, "post-indexed"},
        {0xE5B10004, "write-back"},
        {0xE52DE004, "write-back"},  // push {lr} as a single store
        {0xE5110004, "negative offset"},
        {0xEF000000, "software-interrupt"},
        {0xEE010F10, "coprocessor"},
        {0xE10F0000, "status-register"},
        {0xE3100001, "TST is not translated"},
        {0xE0210002, "EOR is not translated"},
        {0x0BFFFFFE, "conditional BL"},
        {0x112FFF3C, "conditional BLX"},
        {0xE12FFF3F, "BLX through pc"},
        {0xE12FFF10, "BX through r0"},
        {0xFAFFFFFE, "unconditional space"},
        {0xC2800001, "condition code 12"},
        {0xE1A00021, "LSR #32"},
        {0xE1A00061, "RRX"},
        {0xE1A00161, "ROR"},
        {0xE1A00231, "other than LSL"},
        {0xE0900001, "flag-setting ADD"},
        {0xE1B00081, "flag-setting MOV of this operand"},
        {0xE3B00001, "flag-setting MOV of this operand"},
        {0xE2110001, "flag-setting AND of this operand"},
        {0xE591F000, "load or store of pc"},
        {0xE1A0F000, "write of pc"},
        {0xE8900003, "other than PUSH or POP"},
        {0xE92D0030, "without lr"},
        {0xE92DE000, "of sp or pc"},
        {0xE1C200D0, "LDRD"},
        {0xE5DF0004, "pc-relative transfer other than LDR"},
    };
    for (const Case& c : cases) {
        const ArmDecodeResult result = decode_arm_instruction(0x02001234, c.word);
        char word[16];
        std::snprintf(word, sizeof word, "%08X", static_cast<unsigned>(c.word));
        EXPECT_FALSE(result.instruction) << word;
        EXPECT_EQ(result.error.rfind("0x02001234: ", 0), 0u) << result.error;
        EXPECT_NE(result.error.find(c.why), std::string::npos) << word << ": " << result.error;
        EXPECT_NE(result.error.find(std::string("(word 0x") + word + ")"), std::string::npos) << result.error;
    }
}

}  // namespace
