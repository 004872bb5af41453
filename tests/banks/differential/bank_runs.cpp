// Runs from one snapshot, and their comparison.
//
//   1. Host variables: capture, apply, compare
//   2. Random scenarios
//   3. Outcomes and their comparison
//   4. A bank and its guest code
#include "tests/banks/differential/bank_runs.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace bank_diff {

using bankhost::AreaId;

// ------------------------------------------------------------ 1. host variables

HostVariables HostVariables::capture() {
    // apply, capture and first_difference have to cover the same variables. One left out of apply
    // would carry over from the run before, and one left out of the comparison could differ
    // without notice.
    HostVariables v;
    v.cpu = g_cpu;
    v.busf_itcm_limit = g_busf_itcm_limit;
    v.busf_dtcm_base = g_busf_dtcm_base;
    v.busf_dtcm_limit = g_busf_dtcm_limit;
    v.deep_trace = g_runtime_deep_trace;
    v.last_data_addr = g_last_data_addr;
    v.cycles = g_runtime_cycles;
    v.fast_limit = g_nds_fast_limit;
    v.insn_count = g_insn_count;
    v.hook_armed = g_insn_hook_armed;
    v.timing_generation = g_cp15_timing_generation;
    v.code_pub_gen = g_arm9_code_pub_gen;
    v.itcm_code_limit = g_arm9_itcm_code_limit;
    v.class_shift = g_arm9_code_class_shift;
    v.last_code_pc = g_last_code_pc;
    v.memt_itcm_limit = g_memt_itcm_limit;
    v.memt_dtcm_base = g_memt_dtcm_base;
    v.memt_dtcm_size = g_memt_dtcm_size;
    v.class_ready = g_cp15_class_ready;
    v.unwinding = g_nds_unwinding;
    v.transfer_trace = g_runtime_live_transfer_trace;
    return v;
}

// Every variable is written, even those a scenario leaves at their defaults, so that a run does
// not start with what the previous one left behind.
void HostVariables::apply() const {
    g_cpu = cpu;
    g_busf_itcm_limit = busf_itcm_limit;
    g_busf_dtcm_base = busf_dtcm_base;
    g_busf_dtcm_limit = busf_dtcm_limit;
    g_runtime_deep_trace = deep_trace;
    g_last_data_addr = last_data_addr;
    g_runtime_cycles = cycles;
    g_nds_fast_limit = fast_limit;
    g_insn_count = insn_count;
    g_insn_hook_armed = hook_armed;
    g_cp15_timing_generation = timing_generation;
    g_arm9_code_pub_gen = code_pub_gen;
    g_arm9_itcm_code_limit = itcm_code_limit;
    g_arm9_code_class_shift = class_shift;
    g_last_code_pc = last_code_pc;
    g_memt_itcm_limit = memt_itcm_limit;
    g_memt_dtcm_base = memt_dtcm_base;
    g_memt_dtcm_size = memt_dtcm_size;
    g_cp15_class_ready = class_ready;
    g_nds_unwinding = unwinding;
    g_runtime_live_transfer_trace = transfer_trace;
}

// Returns an empty string for equal states, otherwise one line about the first variable that
// differs. Registers come first, then CPSR, then the counters and settings.
std::string first_difference(const HostVariables& a, const HostVariables& b) {
    char text[160];
    // Values are widened to 64 bits so that one format serves every variable. The shared buffer is
    // written only on a difference: cycle counts 16 and 18 give "g_runtime_cycles 0x00000010
    // against 0x00000012".
    auto differs = [&](const char* name, uint64_t x, uint64_t y) {
        if (x == y) return false;
        std::snprintf(text, sizeof text, "%s 0x%08llX against 0x%08llX", name, static_cast<unsigned long long>(x),
                      static_cast<unsigned long long>(y));
        return true;
    };
    static const char* const names[16] = {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7",
                                          "r8", "r9", "r10", "r11", "r12", "sp", "lr", "r15"};
    for (int r = 0; r < 16; ++r) {
        if (differs(names[r], a.cpu.r[r], b.cpu.r[r])) return text;
    }
    // The chain stops at the first comparison that is true, so the buffer still holds that
    // variable's text when it is returned.
    if (differs("CPSR", a.cpu.cpsr, b.cpu.cpsr) || differs("g_runtime_cycles", a.cycles, b.cycles) ||
        differs("g_insn_count", a.insn_count, b.insn_count) ||
        differs("g_last_code_pc", a.last_code_pc, b.last_code_pc) ||
        differs("g_last_data_addr", a.last_data_addr, b.last_data_addr) ||
        differs("g_nds_fast_limit", a.fast_limit, b.fast_limit) ||
        differs("g_nds_unwinding", a.unwinding, b.unwinding) ||
        differs("g_runtime_deep_trace", a.deep_trace, b.deep_trace) ||
        differs("g_busf_itcm_limit", a.busf_itcm_limit, b.busf_itcm_limit) ||
        differs("g_busf_dtcm_base", a.busf_dtcm_base, b.busf_dtcm_base) ||
        differs("g_busf_dtcm_limit", a.busf_dtcm_limit, b.busf_dtcm_limit) ||
        differs("g_insn_hook_armed", a.hook_armed, b.hook_armed) ||
        differs("g_cp15_timing_generation", a.timing_generation, b.timing_generation) ||
        differs("g_arm9_code_pub_gen", a.code_pub_gen, b.code_pub_gen) ||
        differs("g_arm9_itcm_code_limit", a.itcm_code_limit, b.itcm_code_limit) ||
        differs("g_arm9_code_class_shift", a.class_shift, b.class_shift) ||
        differs("g_memt_itcm_limit", a.memt_itcm_limit, b.memt_itcm_limit) ||
        differs("g_memt_dtcm_base", a.memt_dtcm_base, b.memt_dtcm_base) ||
        differs("g_memt_dtcm_size", a.memt_dtcm_size, b.memt_dtcm_size) ||
        differs("g_cp15_class_ready", a.class_ready, b.class_ready) ||
        differs("g_runtime_live_transfer_trace", a.transfer_trace, b.transfer_trace)) {
        return text;
    }
    return {};
}

// ------------------------------------------------------------ 2. random scenarios

ScenarioMaker::ScenarioMaker(const bankhost::AreaSizes& sizes, uint64_t seed) : sizes_(sizes), random_(seed) {}

// The draw lies between 0 and 99, so 0 percent is never true and 100 percent always is.
bool ScenarioMaker::chance(unsigned percent) { return below(100) < percent; }
// n must not be zero. Each call advances the generator, so adding or removing a draw changes
// everything made after it from the same seed.
uint32_t ScenarioMaker::below(uint32_t n) { return static_cast<uint32_t>(random_() % n); }

uint32_t ScenarioMaker::address() {
    const uint32_t a = options_.common_path ? fast_address() : any_address();
    return chance(options_.aligned_percent) ? a & ~3u : a;
}

// Inside a fast area, away from its end (the code adds offsets up to 0x40).
uint32_t ScenarioMaker::fast_address() {
    // The windows must be larger than 0x80 bytes here: the margin is subtracted from unsigned
    // limits, and the remainder by the result must be defined.
    const uint32_t main = sizes_.size[static_cast<int>(AreaId::Main)];
    switch (below(8)) {
    case 0: return below(itcm_limit_ - 0x80);
    case 1: return dtcm_base_ + below(dtcm_limit_ - 0x80);
    case 2: return 0x03000000u + below(0x00800000u - 0x80);
    // Dividing and multiplying by the area's size rounds a draw down to the start of a mirror.
    // With a main area of 0x400000 bytes, a draw of 0x9ABCDE becomes 0x800000, so the address
    // falls in the mirror at 0x02800000. Five of the eight draws end here.
    default: return 0x02000000u + below(0x01000000u) / main * main + below(main - 0x80);
    }
}

uint32_t ScenarioMaker::any_address() {
    const uint32_t main = sizes_.size[static_cast<int>(AreaId::Main)];
    // A draw below 4 wraps, and adding the wrapped value steps back: 0 - 4 is 0xFFFFFFFC, which
    // moves an address 4 bytes down.
    const uint32_t jitter = below(9) - 4;  // -4 to +4
    switch (below(17)) {
    case 0:
    case 1:
    case 2: return 0x02000000u + below(main);                  // main RAM
    case 3: return 0x02000000u + below(0x01000000u);           // its mirrors
    case 4: return 0x02000000u + main * (1 + below(8)) + jitter;  // a mirror boundary, area end
    case 5: return 0x027E0000u + below(0x48) - 4;              // the live window and around it
    case 6: return below(itcm_limit_ + 8);                     // ITCM and its end
    case 7: return dtcm_base_ + below(dtcm_limit_ + 1);        // DTCM
    case 8: return dtcm_base_ + (chance(50) ? dtcm_limit_ : 0) + jitter;  // DTCM ends
    case 13: return dtcm_base_ + 0x1000 * below(5) + jitter;             // its pages' ends
    case 9: return 0x03000000u + below(0x00800000u);           // WRAM low
    case 10: return 0x03800000u + below(0x00800000u);          // WRAM high
    case 11: return (chance(50) ? 0x03800000u : 0x04000000u) + jitter;  // window ends
    case 12: {
        // The entries that end in FFFFFC let the small offset cross a 16 MB boundary: 0x06FFFFFC +
        // 4 is 0x07000000.
        static const uint32_t slow[] = {0x04000000u, 0x05000000u, 0x06000000u, 0x06FFFFFCu,
                                        0x08000000u, 0x0A000000u, 0x0AFFFFFCu, 0xFFFF0000u};
        return slow[below(8)] + below(0x100);
    }
    default: return static_cast<uint32_t>(random_());
    }
}

uint32_t ScenarioMaker::word() {
    // Registers and memory words serve the guest code as pointers as well as data, so at least
    // half of them are addresses; purely random words would seldom reach a mapped area.
    return chance(options_.common_path ? 90 : 50) ? address() : static_cast<uint32_t>(random_());
}

Scenario ScenarioMaker::make(uint32_t pc, const ScenarioOptions& options) {
    Scenario s;
    s.seed = random_();
    // address() and word() read the options from the member, so it must be set before the first of
    // them is called.
    options_ = options;
    HostVariables& v = s.variables;

    // Windows of the fast areas and of the tightly coupled costs.
    if (options.fixed_windows) {
        // The windows are settled before anything else, because the address draws further down aim
        // at them and at their ends.
        itcm_limit_ = sizes_.size[static_cast<int>(AreaId::Itcm)];
        dtcm_base_ = fixed_dtcm_base;
        dtcm_limit_ = sizes_.size[static_cast<int>(AreaId::Dtcm)];
    } else {
        static const uint32_t itcm_limits[] = {0u, 0x2000u, 0x8000u, 0x01000000u};
        itcm_limit_ = itcm_limits[below(4)];
        // An unaligned base makes word accesses straddle pages and the area's end.
        static const uint32_t dtcm_bases[] = {0x027E0000u, 0x027C0000u, fixed_dtcm_base, 0x0B000000u,
                                              0x027FF002u, 0x0B000002u};
        dtcm_base_ = dtcm_bases[below(6)];
        const uint32_t dtcm_size = sizes_.size[static_cast<int>(AreaId::Dtcm)];
        // The choices nest: 15 percent of the draws close the window, 59.5 percent give the full
        // size and 25.5 percent give half of it.
        dtcm_limit_ = chance(15) ? 0u : chance(70) ? dtcm_size : dtcm_size / 2;
        // This replaces the size just drawn. With the last 4 bytes of the area left out, a word
        // that begins on the window's last byte still ends inside the area.
        if (dtcm_base_ % 4 != 0) dtcm_limit_ = dtcm_size - 4;
    }
    v.busf_itcm_limit = itcm_limit_;
    v.busf_dtcm_base = dtcm_base_;
    v.busf_dtcm_limit = dtcm_limit_;
    // The windows used for costs usually equal those used for access, but some scenarios make them
    // disagree, so code that takes one for the other gives a different result.
    v.memt_itcm_limit = chance(70) ? itcm_limit_ : below(0x10000);
    v.memt_dtcm_base = chance(70) ? dtcm_base_ : address();
    v.memt_dtcm_size = chance(20) ? 0u : chance(70) ? dtcm_limit_ : below(0x8000);
    for (bool& open : s.open) open = !chance(8);

    // Costs and accounting.
    v.timing_generation = static_cast<uint32_t>(random_()) % 4;
    // Four in five scenarios have equal generations; in the others the published one is one ahead.
    v.code_pub_gen = chance(80) ? v.timing_generation : v.timing_generation + 1;
    v.class_ready = chance(75) ? 1u + below(3) : 0u;
    v.class_shift = chance(85) ? 8 * below(4) : below(256);
    // Three draws in ten put the limit at the entry address or one instruction to either side of
    // it, where a comparison that is off by one shows.
    v.itcm_code_limit = chance(30) ? pc + 4 * (below(3) - 1) : chance(50) ? 0u : 0x03000000u;
    // The random shift spreads the sizes: without it nearly all counts would be huge, while a
    // shift of 60 leaves at most 15.
    v.cycles = random_() >> below(64);
    const uint32_t room = chance(60) ? 1000000u : below(80);
    // One draw in five sets the limit at the present count or up to 3 below it. Otherwise it lies
    // ahead, either by 1000000 or by less than 80, which a run can pass midway.
    v.fast_limit = chance(20) ? v.cycles - below(4) : v.cycles + room;
    v.insn_count = random_() >> 8;
    v.last_code_pc = static_cast<uint32_t>(random_());
    v.last_data_addr = static_cast<uint32_t>(random_());
    v.hook_armed = chance(15) ? 1u : 0u;
    v.deep_trace = chance(12) ? 1u : 0u;
    v.transfer_trace = chance(20) ? 1u : 0u;

    // Guest registers.
    for (int r = 0; r < 15; ++r) v.cpu.r[r] = word();
    if (chance(80)) v.cpu.r[13] = address();
    v.cpu.r[15] = pc;
    // The top four bits are the condition flags, so conditional instructions go both ways. The low
    // bits select System mode, with the Thumb bit clear.
    v.cpu.cpsr = (static_cast<uint32_t>(random_()) & 0xF0000000u) | 0x1Fu;

    // What stagehost answers and does.
    bankhost::HostAnswers& a = s.answers;
    a.code_cycles = 1 + below(20);
    a.mem_cycles = below(20);
    a.refill_cycles = 1 + below(8);
    if (options.host_side_effects) {
        a.yield_from = chance(25) ? 1 + below(4) : 0;
        a.unwind_at_call = chance(15) ? 1 + below(12) : 0;
        a.tick_limit_step = chance(40) ? 1 + below(50) : 0;
        // Setting the lowest bit keeps a chosen value from being zero, which is what the other
        // draws give.
        a.perturb = chance(15) ? static_cast<uint32_t>(random_()) | 1u : 0;
        a.trace_clears_deep_trace = chance(30);
        a.move_on_live_write = chance(40);
    } else {
        v.fast_limit = v.cycles + 1000000u;  // no yield question, so every run reaches its transfer
    }
    if (options.common_path) {
        // These values replace earlier draws, so the block has to follow them. With both
        // generations equal, the tracing and hook off and each area open, the scenario stays on
        // the common path.
        v.code_pub_gen = v.timing_generation;
        v.class_ready = 1;
        v.hook_armed = 0;
        v.deep_trace = 0;
        v.memt_itcm_limit = itcm_limit_;
        v.memt_dtcm_base = dtcm_base_;
        v.memt_dtcm_size = dtcm_limit_;
        for (bool& open : s.open) open = true;
    }

    // Data-cached pages, guest words and page counters near their wrap.
    for (int i = below(12); i > 0; --i) {
        // The index drops 15 bits, so one byte stands for 0x8000 bytes of address space. A
        // repeated index is allowed: the later entry wins when prepare writes them in order.
        s.page_bits.push_back({address() >> 15, static_cast<uint8_t>(random_())});
    }
    for (int i = below(40); i > 0; --i) {
        const AreaId area = static_cast<AreaId>(below(bankhost::area_count));
        const uint32_t size = sizes_.size[static_cast<int>(area)];
        // The offset is rounded down to a multiple of 4, so the patch is an aligned word that fits
        // in the area. Braces evaluate their parts from left to right, which keeps the draws in a
        // fixed order.
        s.words.push_back({area, below(size) & ~3u, word()});
    }
    for (int i = below(6); i > 0; --i) {
        const AreaId area = static_cast<AreaId>(below(bankhost::area_count));
        // A counter starts at 0xFFFFFFFF or 0xFFFFFFFE, so one or two increments take it through
        // zero. Shifting the size by 12 gives the number of 4 KB pages.
        s.counters.push_back({area, below(sizes_.size[static_cast<int>(area)] >> 12), 0xFFFFFFFFu - below(2)});
    }
    return s;
}

std::string Scenario::describe() const {
    // The summary is for failure messages and leaves out r0 to r14 and the memory patches.
    // snprintf cuts the text at the buffer's end instead of writing past it.
    char text[512];
    const HostVariables& v = variables;
    std::snprintf(text, sizeof text,
                  "seed %llu; r15 0x%08X; cycles %llu limit %llu; generations %u/%u; class ready %u shift %u; "
                  "itcm code limit 0x%08X; hook %u; deep trace %u; itcm limit 0x%08X; dtcm 0x%08X+0x%X; "
                  "answers: yield from %u, unwind at call %u, tick step %u, perturb 0x%08X, trace clears %d, "
                  "moves %d; open %d%d%d%d%d",
                  static_cast<unsigned long long>(seed), v.cpu.r[15], static_cast<unsigned long long>(v.cycles),
                  static_cast<unsigned long long>(v.fast_limit), v.timing_generation, v.code_pub_gen, v.class_ready,
                  v.class_shift, v.itcm_code_limit, v.hook_armed, v.deep_trace, v.busf_itcm_limit, v.busf_dtcm_base,
                  v.busf_dtcm_limit, answers.yield_from, answers.unwind_at_call, answers.tick_limit_step,
                  answers.perturb, answers.trace_clears_deep_trace, answers.move_on_live_write, open[0], open[1],
                  open[2], open[3], open[4]);
    return text;
}

// ------------------------------------------------------------------ 3. outcomes

Outcome capture_outcome() { return {HostVariables::capture(), bankhost::stagehost_calls()}; }

std::string compare_outcomes(const Outcome& a, const bankhost::GuestMemory& memory_a, const Outcome& b,
                             const bankhost::GuestMemory& memory_b) {
    // Calls are compared before the final state, because the first call that differs is closer to
    // the cause than the registers it changed later. Variables follow and memory comes last, so
    // the result names one difference, or is empty when there is none.
    const size_t common = std::min(a.calls.size(), b.calls.size());
    for (size_t i = 0; i < common; ++i) {
        if (!(a.calls[i] == b.calls[i])) {
            return "call " + std::to_string(i) + ": " + bankhost::describe_call(a.calls[i]) + " against " +
                   bankhost::describe_call(b.calls[i]);
        }
    }
    if (a.calls.size() != b.calls.size()) {
        // The sizes differ here, so the longer list has an element at this index: with 5 calls
        // against 7, index 5 is the first call without a partner.
        const auto& longer = a.calls.size() > b.calls.size() ? a.calls : b.calls;
        return std::to_string(a.calls.size()) + " calls against " + std::to_string(b.calls.size()) + "; the next is " +
               bankhost::describe_call(longer[common]);
    }
    std::string difference = first_difference(a.variables, b.variables);
    if (!difference.empty()) return difference;
    return memory_a.first_difference(memory_b);
}

// The caller gives both numbers, and a build with AddressSanitizer, which runs much slower, takes
// the second. The casts to void quiet the warning about the parameter not used.
unsigned states_per_entry(unsigned normal, unsigned sanitized) {
#if defined(__SANITIZE_ADDRESS__)
    (void)normal;
    return sanitized;
#else
    (void)sanitized;
    return normal;
#endif
}

// --------------------------------------------------------- 4. a bank and its code

namespace {

// The array it refers to is global, so this list is shared by every BankSubject. It lets prepare
// clear just the bytes in use and not the whole array.
std::vector<uint32_t> page_bits_set;  // bytes of g_cp15_dcache_page the last scenario set

}  // namespace

BankSubject::BankSubject(const BankCatalogueEntry& entry, const std::string& bank_file,
                         const std::string& fixture_image, const bankhost::AreaSizes& sizes, uint64_t fill_seed,
                         const ScenarioOptions& fill)
    : entry_(&entry), bank_(std::make_unique<bankhost::LoadedBank>(bank_file)),
      snapshot_(std::make_unique<bankhost::GuestMemory>(sizes)) {
    if (!bank_->ok()) {
        // Without a loaded bank there are no symbols to look up, so the rest of the setup is
        // skipped and the reason is kept for error().
        error_ = bank_->error();
        return;
    }
    if (!bankhost::read_overlay_file(fixture_image, code_.image, &error_)) return;
    code_.base = entry.base;
    // Regions and functions are added in the same order, so one index finds both. A missing
    // function still takes its place as a null pointer, with the error recorded, or the later
    // indices would shift.
    for (const CatalogueRegion& region : entry.regions) {
        code_.regions.push_back({region.start, region.length});
        auto function = reinterpret_cast<NdsLiveRegionFunction>(
            bank_->symbol(entry.module_name() + "_afunc_" + guest_address_text(region.start)));
        if (!function) error_ = "a region function is not exported";
        functions_.push_back(function);
    }
    ScenarioMaker maker(sizes, fill_seed);
    // word() depends on the options, which make() would normally set; here they are set by hand
    // because the fill makes no scenario. The same seed and options fill the snapshot alike each
    // time.
    maker.set_options(fill);
    for (int i = 0; i < bankhost::area_count; ++i) {
        const AreaId area = static_cast<AreaId>(i);
        uint8_t* data = snapshot_->data(area);
        for (uint32_t at = 0; at < snapshot_->size(area); at += 4) {
            const uint32_t value = maker.word();
            std::memcpy(data + at, &value, 4);
        }
        // About a quarter of the bytes start out marked as written, so a run meets both states of
        // the flag.
        for (uint32_t at = 0; at < snapshot_->size(area); ++at) snapshot_->written(area)[at] = maker.random()() % 4 == 0;
        for (uint32_t page = 0; page < snapshot_->page_count(area); ++page) {
            // The shift leaves at most 24 bits, so these counters begin far from their wrap; the
            // patches of a scenario are what bring one near it.
            snapshot_->counts(area)[page] = static_cast<uint32_t>(maker.random()() >> 40);
        }
    }
    // The mask needs a main area whose size is a power of two. With 0x400000 bytes, 0x02148000
    // falls at offset 0x148000. The code goes in after the random fill, which would otherwise
    // overwrite it.
    const uint32_t main_mask = snapshot_->size(AreaId::Main) - 1;
    for (size_t i = 0; i < code_.image.size(); ++i) {
        snapshot_->data(AreaId::Main)[(entry.base + i) & main_mask] = code_.image[i];
    }
}

// One address for each 4-byte instruction, region by region, so a region of 20 bytes gives five.
std::vector<uint32_t> BankSubject::dispatch_pcs() const {
    std::vector<uint32_t> pcs;
    for (const arm_reference::Region& region : code_.regions) {
        for (uint32_t pc = region.start; pc < region.start + region.length; pc += 4) pcs.push_back(pc);
    }
    return pcs;
}

// Gives null for an address outside the regions, so a caller with an arbitrary address has to test
// the result.
NdsLiveRegionFunction BankSubject::region_function(uint32_t pc) const {
    const int region = arm_reference::region_holding(code_, pc);
    return region < 0 ? nullptr : functions_[static_cast<size_t>(region)];
}

// Reads the word from the overlay image, not from guest memory, so what a run has stored does not
// show. The address must lie inside the image.
uint32_t BankSubject::code_word(uint32_t pc) const {
    uint32_t word;
    std::memcpy(&word, code_.image.data() + (pc - code_.base), 4);
    return word;
}

void BankSubject::prepare(const Scenario& scenario, bankhost::GuestMemory& memory) const {
    // The snapshot comes first, since the patches are laid over it. It overwrites whatever the
    // previous run left in this memory, and the snapshot itself is never changed by a run.
    memory.copy_from(*snapshot_);
    for (const MemoryPatch& patch : scenario.words) std::memcpy(memory.data(patch.area) + patch.offset, &patch.value, 4);
    for (const MemoryPatch& patch : scenario.counters) memory.counts(patch.area)[patch.offset] = patch.value;
    memory.install(scenario.open);
    // The memory stays installed after the run, so it has to live until another one, or null,
    // takes its place.
    bankhost::install_guest_memory(&memory);
    // The bytes of the previous scenario are cleared before the new ones are set; in the other
    // order, an index that both use would end up as zero.
    for (uint32_t index : page_bits_set) g_cp15_dcache_page[index] = 0;
    page_bits_set.clear();
    for (const auto& [index, bits] : scenario.page_bits) {
        g_cp15_dcache_page[index] = bits;
        page_bits_set.push_back(index);
    }
    scenario.variables.apply();
    bankhost::stagehost_answers() = scenario.answers;
    // The record is emptied last, so it holds only calls made by the run that follows.
    bankhost::clear_stagehost_calls();
}

Outcome BankSubject::run_bank(const Scenario& scenario, bankhost::GuestMemory& memory) const {
    prepare(scenario, memory);
    // r15 must lie in one of the bank's regions, because the pointer is called without a test. The
    // function takes no arguments and finds its instruction from r15, which prepare has just set.
    region_function(scenario.variables.cpu.r[15])();
    return capture_outcome();
}

Outcome BankSubject::run_reference(const Scenario& scenario, bankhost::GuestMemory& memory,
                                   arm_reference::Ending* ending) const {
    // The same preparation as for the bank gives both runs an equal start, and separate memory
    // objects let the results be compared afterwards.
    prepare(scenario, memory);
    // Outside the regions the index would be negative and the cast would make it huge, so the same
    // rule for r15 holds here.
    const int region = arm_reference::region_holding(code_, scenario.variables.cpu.r[15]);
    const arm_reference::Ending end = arm_reference::run_region(code_, static_cast<size_t>(region));
    // The ending is optional; a caller that needs only the outcome passes null.
    if (ending) *ending = end;
    return capture_outcome();
}

}  // namespace bank_diff
