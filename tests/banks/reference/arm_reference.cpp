// The reference interpreter.
//
//   1. Decoding a word into its fields
//   2. Cycle rules: fetch cost, data cost, memory total, charge
//   3. Guest memory: the five windows, reads, writes with their notes
//   4. Executing one instruction
//   5. The run loop of a region
//
// Every rule is applied when the instruction runs, from the stagehost state of that
// moment; nothing is folded in advance.
#include "tests/banks/reference/arm_reference.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "nds_live_bank.h"

namespace arm_reference {
namespace {

// ------------------------------------------------------------- 1. decoding

uint32_t field(uint32_t word, unsigned low, unsigned width) { return (word >> low) & ((1u << width) - 1u); }
bool flag_bit(uint32_t word, unsigned n) { return (word >> n) & 1u; }

// The enumerators index the kinds table in describe_word by their position, so a new or moved one
// needs the same change there. Transfer covers whatever makes run_region stop in front of a word.
enum class Kind { DataProcessing, SingleWordByte, ExtraLoadStore, BlockTransfer, Transfer, Unsupported };

// decode fills in just the members its matching branch needs and leaves the others at these
// defaults. The register fields are cut from their usual bit positions for every word, even where
// those bits mean something else, so kind must be looked at first.
struct Fields {
    Kind kind = Kind::Unsupported;
    uint32_t cond = 0xE;
    uint32_t opcode = 0;  // data processing
    bool s = false;
    bool immediate = false;  // second operand or offset is an immediate
    uint32_t rn = 0, rd = 0, rm = 0, rs = 0;
    uint32_t shift_type = 0;  // 0 LSL, 1 LSR, 2 ASR, 3 ROR
    uint32_t shift_amount = 0;
    bool shift_by_register = false;
    uint32_t imm = 0;  // rotated immediate, or the transfer offset
    bool pre = true, up = true, byte = false, write_back = false, load = false;
    uint32_t extra_sh = 0;  // 1 STRH/LDRH, 2 LDRSB, 3 LDRSH
    uint32_t list = 0;
};

// The order of the tests matters, because the encodings overlap. BX and BLX share their top bits
// with the data-processing group and would be taken for a status register access there. The mask
// ignores the condition, the register and bit 5, which tells BX from BLX: 0xE12FFF1E becomes
// 0x012FFF10 and matches.
Fields decode(uint32_t w) {
    Fields f;
    f.cond = field(w, 28, 4);
    f.rn = field(w, 16, 4);
    f.rd = field(w, 12, 4);
    f.rm = field(w, 0, 4);
    const uint32_t top = field(w, 25, 3);
    if ((w & 0x0FFFFFD0u) == 0x012FFF10u) {  // BX, BLX register
        f.kind = Kind::Transfer;
        return f;
    }
    if (top == 5) {  // B, BL
        f.kind = Kind::Transfer;
        return f;
    }
    // Bits 4 and 7 both set separate these words from a register shift, where bit 7 is clear. The
    // test has to come before the data-processing one, which accepts any word with top == 0.
    if (top == 0 && flag_bit(w, 4) && flag_bit(w, 7)) {
        f.extra_sh = field(w, 5, 2);
        if (f.extra_sh == 0) return f;  // multiplies and swaps
        f.kind = Kind::ExtraLoadStore;
        f.pre = flag_bit(w, 24);
        f.up = flag_bit(w, 23);
        f.immediate = flag_bit(w, 22);
        f.write_back = flag_bit(w, 21);
        f.load = flag_bit(w, 20);
        // The offset is split over two nibbles. With a register offset the low nibble is rm and
        // this value is meaningless; execute_single refuses that form because immediate is false.
        f.imm = (field(w, 8, 4) << 4) | field(w, 0, 4);
        return f;
    }
    if (top == 0 || top == 1) {
        f.opcode = field(w, 21, 4);
        f.s = flag_bit(w, 20);
        if (f.opcode >= 8 && f.opcode <= 11 && !f.s) return f;  // status register access
        f.kind = Kind::DataProcessing;
        f.immediate = top == 1;
        if (f.immediate) {
            const uint32_t rotate = 2 * field(w, 8, 4);
            const uint32_t value = field(w, 0, 8);
            // A rotation of 0 is kept apart because value << 32 is undefined in C++. With rotate 8
            // and value 0xFF the result is 0xFF000000.
            f.imm = rotate ? (value >> rotate) | (value << (32 - rotate)) : value;
        } else {
            f.shift_type = field(w, 5, 2);
            f.shift_by_register = flag_bit(w, 4);
            f.rs = field(w, 8, 4);
            f.shift_amount = field(w, 7, 5);
        }
        // Writing r15 is a jump, so it ends the run instead of being executed. Opcodes 8 to 11
        // only set flags and have no destination, so 15 in their rd field means nothing.
        if (f.rd == 15 && !(f.opcode >= 8 && f.opcode <= 11)) f.kind = Kind::Transfer;
        return f;
    }
    if (top == 2) {
        f.kind = Kind::SingleWordByte;
        f.immediate = true;
        f.pre = flag_bit(w, 24);
        f.up = flag_bit(w, 23);
        f.byte = flag_bit(w, 22);
        f.write_back = flag_bit(w, 21);
        f.load = flag_bit(w, 20);
        f.imm = field(w, 0, 12);
        if (f.load && f.rd == 15) f.kind = Kind::Transfer;
        return f;
    }
    if (top == 4) {
        f.kind = Kind::BlockTransfer;
        f.pre = flag_bit(w, 24);
        f.up = flag_bit(w, 23);
        f.write_back = flag_bit(w, 21);
        f.load = flag_bit(w, 20);
        f.list = field(w, 0, 16);
        if (f.load && (f.list & 0x8000u)) f.kind = Kind::Transfer;
        // Tested last so that it overrides Transfer: a block transfer with bit 22 set does not end
        // the run but aborts in execute if its condition holds.
        if (flag_bit(w, 22)) f.kind = Kind::Unsupported;
        return f;
    }
    // Words with top 3, 6 or 7 arrive here and stay Unsupported.
    return f;
}

// Aborts the whole process, so a comparison never continues on a guessed result. Being noreturn,
// it lets functions that return a value end in this call. Callers without the instruction word at
// hand pass 0.
[[noreturn]] void unsupported(uint32_t pc, uint32_t word, const char* why) {
    std::fprintf(stderr, "arm_reference: 0x%08X: word 0x%08X: %s\n", static_cast<unsigned>(pc),
                 static_cast<unsigned>(word), why);
    std::abort();
}

// ------------------------------------------------------------ 2. cycle rules

uint32_t fetch_cost(uint32_t pc) {
    // While the two generations differ, the class shift and ITCM limit below are not consulted:
    // runtime_code_cycles answers, and g_last_code_pc is not written here.
    if (g_cp15_timing_generation != g_arm9_code_pub_gen) return runtime_code_cycles(pc);
    g_last_code_pc = pc;
    if (pc < g_arm9_itcm_code_limit) return 1;
    // Class shift 0, 8, 16 or 24 picks 1, 1 (3 where pc mod 32 is 24), 18 or 8.
    const uint32_t packed = 1u | (pc % 32 == 24 ? 3u : 1u) << 8 | 18u << 16 | 8u << 24;
    // The remainder keeps the shift count below 32, where it is defined. At a pc with pc % 32 ==
    // 24 packed is 0x08120301, so a class shift of 8 yields 3.
    return (packed >> (g_arm9_code_class_shift % 32)) & 0xFF;
}

// The first matching rule wins: ITCM, DTCM, the slow path while the classes are not ready, the
// data cache, then the address ranges. The address is recorded first, whichever rule applies.
uint32_t data_cost(uint32_t a, uint32_t size, bool sequential) {
    g_last_data_addr = a;
    if (a < g_memt_itcm_limit) return 1;
    if (g_memt_dtcm_size != 0 && a >= g_memt_dtcm_base && a - g_memt_dtcm_base < g_memt_dtcm_size) return 1;
    if (g_cp15_class_ready == 0) return runtime_mem_cycles_slow(a, size, sequential ? 1 : 0);
    // The map has one bit per 4 KiB page. For 0x02005000 that is bit 5 of byte 0x400.
    const bool cached = (g_cp15_dcache_page[a >> 15] & (1u << ((a >> 12) & 7))) != 0;
    if (cached) return sequential ? 1 : 3;
    if (a >= 0x08000000u && a <= 0x0AFFFFFFu) return runtime_mem_cycles_slow(a, size, sequential ? 1 : 0);
    struct Row {
        uint32_t first, last, word, narrow, sequential_word;
    };
    static const Row rows[] = {{0x02000000u, 0x02FFFFFFu, 18, 16, 4}, {0x05000000u, 0x06FFFFFFu, 10, 8, 4}};
    for (const Row& row : rows) {
        // A sequential access ignores the size; execute_block is the one caller that asks for it,
        // and it moves words.
        if (a >= row.first && a <= row.last) return sequential ? row.sequential_word : size == 4 ? row.word : row.narrow;
    }
    return sequential ? 2 : 8;
}

// T = F + D - min(F, D, 6).
uint32_t memory_total(uint32_t f, uint32_t d) {
    // At most 6 cycles of fetch and data access overlap. F = 18 and D = 18 give 30; F = 1 and D =
    // 18 give 18.
    uint32_t overlap = f < d ? f : d;
    if (overlap > 6) overlap = 6;
    return f + d - overlap;
}

void charge(uint32_t t) {
    // The counter is advanced here only while it stays below the limit. With the limit at 100 and
    // the counter at 97, 2 cycles are added directly, but 3 reach the limit and go to
    // runtime_tick_slow with the counter still at 97.
    const uint64_t sum = g_runtime_cycles + uint64_t{t};
    if (sum < g_nds_fast_limit) {
        g_runtime_cycles = sum;
    } else {
        runtime_tick_slow(t);
    }
}

// ------------------------------------------------------------ 3. guest memory

struct Window {
    BusFastArea* area;
    uint32_t offset;
};

// The area whose window holds a, in the order ITCM, DTCM, main RAM, WRAM low, WRAM high.
bool window_of(uint32_t a, Window& out) {
    if (a < g_busf_itcm_limit) {
        out = {&g_busf_itcm, a & g_busf_itcm.mask};
    } else if (a - g_busf_dtcm_base < g_busf_dtcm_limit) {
        // The unsigned subtraction does both bounds at once: an address below the base wraps to a
        // large number and fails the comparison.
        out = {&g_busf_dtcm, a - g_busf_dtcm_base};
    } else if (a >= 0x02000000u && a <= 0x02FFFFFFu) {
        out = {&g_busf_main, a & g_busf_main.mask};
    } else if (a >= 0x03000000u && a <= 0x037FFFFFu) {
        out = {&g_busf_wram_lo, a & g_busf_wram_lo.mask};
    } else if (a >= 0x03800000u && a <= 0x03FFFFFFu) {
        out = {&g_busf_wram_hi, a & g_busf_wram_hi.mask};
    } else {
        return false;
    }
    return true;
}

bool fast_window(uint32_t a, uint32_t size, Window& out) {
    if (g_runtime_deep_trace != 0) return false;
    if (!window_of(a, out)) return false;
    if (out.area->data == nullptr) return false;
    // mask + 1 is taken as the size of the area. With mask 0x7FFF a halfword at offset 0x7FFF
    // would end at 0x8001, so it goes to the slow path rather than being split or wrapped.
    if (size != 1 && out.offset + size > out.area->mask + 1) return false;
    return true;
}

uint32_t little_endian(const uint8_t* p, uint32_t size) {
    uint32_t v = 0;
    for (uint32_t i = 0; i < size; ++i) v |= uint32_t{p[i]} << (8 * i);
    return v;
}

uint32_t read(uint32_t a, uint32_t size) {
    Window w;
    if (fast_window(a, size, w)) return little_endian(w.area->data + w.offset, size);
    switch (size) {
    case 1: return bus_read_u8_slow(a);
    case 2: return bus_read_u16_slow(a);
    default: return bus_read_u32_slow(a);
    }
}

void slow_write(uint32_t a, uint32_t v, uint32_t size) {
    switch (size) {
    case 1: bus_write_u8_slow(a, v & 0xFF); break;
    case 2: bus_write_u16_slow(a, v & 0xFFFF); break;
    default: bus_write_u32_slow(a, v); break;
    }
}

bool overlaps_live_window(uint32_t a, uint32_t size) {
    // The sum is made in 64 bits so that an access at the top of the address space does not wrap.
    // Guest addresses are compared, not offsets, so another address that masks to the same main
    // RAM bytes does not count. A word at 0x027DFFFE does, as its last byte is 0x027E0001.
    const uint64_t first = a, last = uint64_t{a} + size - 1;
    return first <= 0x027E003Fu && last >= 0x027E0000u;
}

void write(uint32_t a, uint32_t v, uint32_t size) {
    if (g_runtime_deep_trace != 0) {
        slow_write(a, v, size);
        return;
    }
    Window w;
    if (!fast_window(a, size, w)) {
        slow_write(a, v, size);
        return;
    }
    // A word is passed through unmasked because 1u << 32 is undefined.
    const uint32_t low = size == 4 ? v : v & ((1u << (8 * size)) - 1);
    if (overlaps_live_window(a, size)) {
        // The call comes before the store because it reports the old bytes, which the loop below
        // overwrites.
        runtime_note_live_write(a, size, little_endian(w.area->data + w.offset, size), low);
    }
    uint8_t* data = w.area->data;  // the note may have moved the area
    for (uint32_t i = 0; i < size; ++i) data[w.offset + i] = static_cast<uint8_t>(low >> (8 * i));
    uint32_t* counts = w.area->page_counts;
    // Pages are 4 KiB, and an access can touch two: a halfword at offset 0x0FFF counts for pages 0
    // and 1.
    const uint32_t first = w.offset >> 12, last = (w.offset + size - 1) >> 12;
    for (uint32_t page = first; page <= last; ++page) {
        counts[page] += 1;
        // A counter that overflows skips 0, so a page that has been written never shows a count of
        // 0.
        if (counts[page] == 0) counts[page] = 1;
    }
    // Called after the counters have moved, so the callee finds the new counts behind the pointer.
    runtime_note_code_write_pages(counts + first, last - first + 1);
    for (uint32_t i = 0; i < size; ++i) w.area->written[w.offset + i] = 1;
}

// A store as the instruction makes it: the register, the trace event while deep trace
// is on (and the register read again), then the write.
void store(uint32_t pc, uint32_t a, uint32_t size, uint32_t reg) {
    uint32_t v = g_cpu.r[reg];
    if (g_runtime_deep_trace != 0) {
        runtime_trace_event_slow(4, pc, a, v, size);
        v = g_cpu.r[reg];
    }
    // write looks at g_runtime_deep_trace afresh, so if the trace event switched it off, this same
    // store may take the fast path.
    write(a, v, size);
}

// ------------------------------------------------------- 4. one instruction

bool condition_holds(uint32_t cond) {
    const uint32_t cpsr = g_cpu.cpsr;
    const bool n = cpsr >> 31 & 1, z = cpsr >> 30 & 1, c = cpsr >> 29 & 1, v = cpsr >> 28 & 1;
    switch (cond) {
    case 0x0: return z;
    case 0x1: return !z;
    case 0x9: return !c || z;
    case 0xB: return n != v;
    case 0xE: return true;
    default: return false;  // never asked: the generator refuses other conditions
    }
}

// An instruction that reads r15 sees its own address plus 8. g_cpu.r[15] holds the plain pc during
// execution, so operands that may be r15 must come through here.
uint32_t read_register(uint32_t r, uint32_t pc) { return r == 15 ? pc + 8 : g_cpu.r[r]; }

struct Shifted {
    uint32_t value;
    uint32_t carry;
};

Shifted second_operand(const Fields& f, uint32_t pc) {
    const uint32_t c = g_cpu.cpsr >> 29 & 1;
    if (f.immediate) return {f.imm, c};
    const uint32_t m = read_register(f.rm, pc);
    uint32_t amount = f.shift_amount;
    if (f.shift_by_register) {
        // Only the low byte of the register counts. An amount of 0 leaves value and carry alone,
        // 32 gives 0 with bit 0 as carry, and more gives 0 for both. These cases need their own
        // branches because C++ does not define shifts by 32 or more. For 0x80000001 and amount 1
        // the value is 2 and the carry 1.
        amount = g_cpu.r[f.rs] & 0xFF;
        if (f.shift_type != 0) unsupported(pc, 0, "register shift other than LSL");
        if (amount == 0) return {m, c};
        if (amount < 32) return {m << amount, m >> (32 - amount) & 1};
        return {0, amount == 32 ? (m & 1) : 0};
    }
    switch (f.shift_type) {
    case 0:
        if (amount == 0) return {m, c};
        return {m << amount, m >> (32 - amount) & 1};
    case 1:
        if (amount == 0) unsupported(pc, 0, "LSR #32");
        return {m >> amount, m >> (amount - 1) & 1};
    case 2:
        if (amount == 0) unsupported(pc, 0, "ASR #32");
        // The cast to signed makes the shift copy bit 31 downwards.
        return {static_cast<uint32_t>(static_cast<int32_t>(m) >> amount), m >> (amount - 1) & 1};
    default: unsupported(pc, 0, "ROR or RRX");
    }
}

uint32_t execute_data_processing(const Fields& f, uint32_t pc, uint32_t word, uint32_t fetch) {
    // A shift by register costs one cycle on top of the fetch.
    const uint32_t total = f.shift_by_register && !f.immediate ? fetch + 1 : fetch;
    const uint32_t n = read_register(f.rn, pc);
    const Shifted op = second_operand(f, pc);
    uint32_t result = 0;
    switch (f.opcode) {
    case 0x0: result = n & op.value; break;
    case 0x2: result = n - op.value; break;
    case 0x4: result = n + op.value; break;
    // A comparison returns here so that rd is not written.
    case 0xA: arm_set_nzcv_sub(n, op.value, n - op.value); return total;
    case 0xC: result = n | op.value; break;
    case 0xD: result = op.value; break;
    case 0xE: result = n & ~op.value; break;
    default: unsupported(pc, word, "data-processing operation outside the translated set");
    }
    if (f.s) arm_set_nzc_logic(result, op.carry);
    g_cpu.r[f.rd] = result;
    return total;
}

// The bits above the given width must be zero on entry. With 8 bits, 0x80 becomes 0 and then
// 0xFFFFFF80, while 0x7F becomes 0xFF and then 0x7F again.
uint32_t sign_extend(uint32_t value, unsigned bits) {
    const uint32_t sign = 1u << (bits - 1);
    return (value ^ sign) - sign;
}

uint32_t execute_single(const Fields& f, uint32_t pc, uint32_t word, uint32_t fetch) {
    if (!f.pre || f.write_back || !f.up || !f.immediate) unsupported(pc, word, "addressing form outside the translated set");
    const uint32_t a = read_register(f.rn, pc) + f.imm;
    uint32_t d = 0;
    if (f.kind == Kind::SingleWordByte) {
        const uint32_t size = f.byte ? 1 : 4;
        // The cost is worked out before the access, here and in the branches below. Both may call
        // stagehost, so swapping them would change the order of the calls that a bank is compared
        // against. The cost also gets the address as computed, before any alignment.
        d = data_cost(a, size, false);
        if (f.load) {
            if (f.byte) {
                g_cpu.r[f.rd] = read(a, 1);
            } else {
                // A word load from an unaligned address reads the aligned word and rotates the
                // addressed byte to the bottom: 0x44332211 read at an address ending in binary 01
                // gives 0x11443322.
                const uint32_t rotate = 8 * (a & 3);
                const uint32_t w = read(a & ~3u, 4);
                g_cpu.r[f.rd] = rotate ? (w >> rotate) | (w << (32 - rotate)) : w;
            }
        } else {
            store(pc, f.byte ? a : a & ~3u, size, f.rd);
        }
    } else if (f.load && f.extra_sh == 2) {  // LDRSB
        d = data_cost(a, 1, false);
        g_cpu.r[f.rd] = sign_extend(read(a, 1), 8);
    } else if (f.load && f.extra_sh == 3) {  // LDRSH: one byte at an odd address
        d = data_cost(a, 2, false);
        g_cpu.r[f.rd] = (a & 1) ? sign_extend(read(a, 1), 8) : sign_extend(read(a, 2), 16);
    } else if (!f.load && f.extra_sh == 1) {  // STRH
        d = data_cost(a, 2, false);
        store(pc, a & ~1u, 2, f.rd);
    } else {
        unsupported(pc, word, "halfword transfer outside the translated set");
    }
    return memory_total(fetch, d);
}

uint32_t execute_block(const Fields& f, uint32_t pc, uint32_t word, uint32_t fetch) {
    const bool pop = f.load && !f.pre && f.up && f.write_back;
    const bool push = !f.load && f.pre && !f.up && f.write_back;
    if (f.rn != 13 || !(pop || push)) unsupported(pc, word, "block transfer other than PUSH or POP");
    uint32_t count = 0;
    for (uint32_t r = 0; r < 16; ++r) count += f.list >> r & 1;
    const uint32_t sp = g_cpu.r[13];
    // The lowest register goes to the lowest address in both directions. Pushing r4 and r14 with
    // sp at 0x02001000 puts r4 at 0x02000FF8 and r14 at 0x02000FFC. Only the access addresses are
    // aligned; the write-back keeps the low bits of sp.
    const uint32_t lowest = (pop ? sp : sp - 4 * count) & ~3u;
    uint32_t d = 0, i = 0;
    for (uint32_t r = 0; r < 16; ++r) {
        if (!(f.list >> r & 1)) continue;
        const uint32_t a = lowest + 4 * i;
        // The first word is charged as non-sequential, the others as sequential, and the overlap
        // with the fetch is taken once from the sum.
        d += data_cost(a, 4, i != 0);
        if (pop) {
            g_cpu.r[r] = read(a, 4);
        } else {
            store(pc, a, 4, r);
        }
        ++i;
    }
    // Written after all the accesses, so stagehost calls made during them do not yet see the new
    // sp. It also replaces a value popped into r13.
    g_cpu.r[13] = pop ? sp + 4 * count : sp - 4 * count;
    return memory_total(fetch, d);
}

// The body: the instruction's effects and its total T.
uint32_t execute(const Fields& f, uint32_t pc, uint32_t word, uint32_t fetch) {
    switch (f.kind) {
    case Kind::DataProcessing: return execute_data_processing(f, pc, word, fetch);
    case Kind::SingleWordByte:
    case Kind::ExtraLoadStore: return execute_single(f, pc, word, fetch);
    case Kind::BlockTransfer: return execute_block(f, pc, word, fetch);
    // Transfer does not get this far, since run_region returns before executing one.
    default: unsupported(pc, word, "instruction outside the translated set");
    }
}

// The word must lie wholly inside the image. run_region keeps pc within a region, so each region
// must itself lie within the image.
uint32_t code_word(const GuestCode& code, uint32_t pc) {
    const uint8_t* p = code.image.data() + (pc - code.base);
    return little_endian(p, 4);
}

}  // namespace

const char* ending_name(Ending ending) {
    switch (ending) {
    case Ending::BadEntry: return "bad entry";
    case Ending::Yield: return "yield";
    case Ending::Unwinding: return "unwinding";
    case Ending::Transfer: return "transfer";
    }
    return "?";
}

int region_holding(const GuestCode& code, uint32_t address) {
    for (size_t i = 0; i < code.regions.size(); ++i) {
        // An address below the start wraps to a large number and fails. If regions overlap, the
        // first in the list wins. Alignment is not looked at here.
        if (address - code.regions[i].start < code.regions[i].length) return static_cast<int>(i);
    }
    return -1;
}

bool is_control_transfer(uint32_t word) { return decode(word).kind == Kind::Transfer; }

// For 0xE12FFF1E the text is "word 0xE12FFF1E (control transfer)".
std::string describe_word(uint32_t word) {
    static const char* const kinds[] = {"data processing", "word or byte transfer", "halfword or signed transfer",
                                        "block transfer", "control transfer", "unsupported"};
    char text[96];
    std::snprintf(text, sizeof text, "word 0x%08X (%s)", static_cast<unsigned>(word),
                  kinds[static_cast<int>(decode(word).kind)]);
    return text;
}

// ------------------------------------------------------------ 5. the run loop

Ending run_region(const GuestCode& code, size_t index) {
    const Region& region = code.regions.at(index);
    const uint32_t entry = g_cpu.r[15];
    // A bad entry is reported with nothing counted or charged.
    if (entry % 4 != 0 || entry - region.start >= region.length) {
        runtime_dispatch_bad_entry(entry);
        return Ending::BadEntry;
    }
    for (uint32_t pc = entry; pc - region.start < region.length; pc += 4) {
        const uint32_t word = code_word(code, pc);
        const Fields f = decode(word);
        // Set before any stagehost call of this instruction, so each of them starts from its
        // address. pc, word and f are locals, so a hook that changes r15 does not redirect the
        // run.
        g_cpu.r[15] = pc;
        // Tested before the yield question: a transfer is neither counted nor charged, and
        // stagehost is not asked anything about it.
        if (f.kind == Kind::Transfer) return Ending::Transfer;
        // Stagehost is asked only once the counter has reached the limit. On a yield r15 still
        // names the instruction that has not run, so a later run_region from there resumes with
        // it.
        if (g_runtime_cycles >= g_nds_fast_limit && runtime_should_yield_slow()) return Ending::Yield;
        g_insn_count += 1;
        if (g_insn_hook_armed != 0) runtime_insn_slow();
        const uint32_t fetch = fetch_cost(pc);
        uint32_t total = fetch;
        // An instruction whose condition fails has no effect but still costs its fetch.
        if (condition_holds(f.cond)) total = execute(f, pc, word, fetch);
        // Moved on before charge, so runtime_tick_slow already sees the next instruction's
        // address, and an unwinding run ends with r15 there.
        g_cpu.r[15] = pc + 4;
        charge(total);
        // Looked at only after the instruction is complete and charged, even if the flag was set
        // by its first stagehost call.
        if (g_nds_unwinding != 0) return Ending::Unwinding;
    }
    // A region has to be left through one of the returns above, so running off its end aborts.
    unsupported(region.start + region.length, 0, "ran past the end of the region");
}

}  // namespace arm_reference
