// Running a bank's region functions and the reference interpreter from one snapshot of
// stagehost's state, and comparing what each leaves behind: every stagehost variable,
// guest memory with its written maps and page counters, and the ordered call log.
//
//   Scenario     one starting state: variables, answers, open areas, page bits, memory patches
//   ScenarioMaker random scenarios around one instruction, by the things that change a run
//   BankSubject  one built bank and its guest code, with a snapshot memory per bank
//   Outcome      what one run left; compare_outcomes names the first difference
#pragma once
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "banks/catalogue/bank_catalogue.h"
#include "tests/banks/host/bank_checks.h"
#include "tests/banks/host/stagehost_standin.h"
#include "tests/banks/reference/arm_reference.h"

namespace bank_diff {

// Every stagehost variable but the memory areas and the page bits.
struct HostVariables {
    ArmCpuState cpu{};
    uint32_t busf_itcm_limit = 0, busf_dtcm_base = 0, busf_dtcm_limit = 0, deep_trace = 0, last_data_addr = 0;
    uint64_t cycles = 0, fast_limit = 0, insn_count = 0;
    uint32_t hook_armed = 0, timing_generation = 0, code_pub_gen = 0, itcm_code_limit = 0, class_shift = 0;
    uint32_t last_code_pc = 0, memt_itcm_limit = 0, memt_dtcm_base = 0, memt_dtcm_size = 0, class_ready = 0;
    uint8_t unwinding = 0;
    uint32_t transfer_trace = 0;

    static HostVariables capture();
    void apply() const;
};

// "r3 0x00000001 against 0x00000002"; empty when equal.
std::string first_difference(const HostVariables& a, const HostVariables& b);

struct MemoryPatch {
    bankhost::AreaId area;
    uint32_t offset;  // word-aligned
    uint32_t value;
};

struct Scenario {
    uint64_t seed = 0;
    HostVariables variables;
    bankhost::HostAnswers answers;
    bool open[bankhost::area_count] = {true, true, true, true, true};
    std::vector<std::pair<uint32_t, uint8_t>> page_bits;  // bytes of g_cp15_dcache_page
    std::vector<MemoryPatch> words;                        // guest words
    std::vector<MemoryPatch> counters;                     // page counters (offset: page index)

    std::string describe() const;  // the settings that matter, for failure messages
};

// What to vary. The Unicorn comparison needs runs that go on to the next transfer with
// the registers left to the guest code, in a fixed layout of the windows.
struct ScenarioOptions {
    bool host_side_effects = true;  // yields, unwinding, register changes inside host calls
    bool fixed_windows = false;     // ITCM at 0 (32 KiB), DTCM at 0x00800000 (16 KiB)
    unsigned aligned_percent = 0;   // addresses made word-aligned this often
    // The path translated code is built for: equal generations, class ready, no hook, no
    // deep trace, every area open, addresses inside the fast areas, charges below the limit.
    bool common_path = false;
};

// The fixed windows of ScenarioOptions::fixed_windows.
constexpr uint32_t fixed_dtcm_base = 0x00800000u;

class ScenarioMaker {
public:
    ScenarioMaker(const bankhost::AreaSizes& sizes, uint64_t seed);
    Scenario make(uint32_t pc, const ScenarioOptions& options);
    // A guest address a register or a memory word may hold: inside, at the ends of and
    // around the five windows, in the live window, in slow ranges, or anything at all.
    uint32_t address();
    uint32_t word();  // an address half the time, any value otherwise
    std::mt19937_64& random() { return random_; }
    void set_options(const ScenarioOptions& options) { options_ = options; }

private:
    uint32_t any_address();
    uint32_t fast_address();
    bool chance(unsigned percent);
    uint32_t below(uint32_t n);
    bankhost::AreaSizes sizes_;
    std::mt19937_64 random_;
    uint32_t dtcm_base_ = fixed_dtcm_base, dtcm_limit_ = 0x4000, itcm_limit_ = 0x8000;
    ScenarioOptions options_;
};

struct Outcome {
    HostVariables variables;
    std::vector<bankhost::HostCallRecord> calls;
};

// "r15 ...", "call 3: ... against ...", "main RAM byte at ..."; empty when equal.
std::string compare_outcomes(const Outcome& a, const bankhost::GuestMemory& memory_a, const Outcome& b,
                             const bankhost::GuestMemory& memory_b);

// One bank loaded, with its guest code and the memory every run starts from (filled once
// with guest words, the overlay image at its base).
class BankSubject {
public:
    // The snapshot's guest words come from a ScenarioMaker seeded with fill_seed, made
    // for scenarios of these options.
    BankSubject(const BankCatalogueEntry& entry, const std::string& bank_file, const std::string& fixture_image,
                const bankhost::AreaSizes& sizes, uint64_t fill_seed, const ScenarioOptions& fill = {});

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const BankCatalogueEntry& entry() const { return *entry_; }
    const arm_reference::GuestCode& code() const { return code_; }
    std::vector<uint32_t> dispatch_pcs() const;
    NdsLiveRegionFunction region_function(uint32_t pc) const;
    uint32_t code_word(uint32_t pc) const;

    // Sets up stagehost from the scenario, with memory a copy of the snapshot.
    void prepare(const Scenario& scenario, bankhost::GuestMemory& memory) const;
    Outcome run_bank(const Scenario& scenario, bankhost::GuestMemory& memory) const;
    Outcome run_reference(const Scenario& scenario, bankhost::GuestMemory& memory,
                          arm_reference::Ending* ending = nullptr) const;

    const bankhost::GuestMemory& snapshot() const { return *snapshot_; }

private:
    const BankCatalogueEntry* entry_;
    std::unique_ptr<bankhost::LoadedBank> bank_;
    arm_reference::GuestCode code_;
    std::vector<NdsLiveRegionFunction> functions_;
    std::unique_ptr<bankhost::GuestMemory> snapshot_;
    std::string error_;
};

Outcome capture_outcome();

// Fewer states where the tests run under the address sanitizer.
unsigned states_per_entry(unsigned normal, unsigned sanitized);

}  // namespace bank_diff
