// Translated regions against the reference interpreter and against Unicorn, on the same
// states: every dispatch entry of the six banks that runs at least one instruction before
// its first transfer, a few random states each (the differential tests' states without
// host side effects), each state run many times in a row. Prints guest instructions per
// second of each and the two ratios.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/banks/differential/bank_runs.h"
#include "tests/banks/unicorn/unicorn_runner.h"

using namespace bank_diff;
using Clock = std::chrono::steady_clock;

namespace {

constexpr unsigned states_per_pc = 8;
constexpr unsigned repeats = 200;

struct Work {
    const BankSubject* subject;
    Scenario scenario;
    uint32_t stop;  // the first transfer
};

struct Figures {
    double seconds = 0;
    uint64_t instructions = 0;
    double per_second() const { return seconds > 0 ? instructions / seconds : 0; }
};

// The same starting registers and variables before every run; memory carries on.
void restart(const Scenario& scenario) {
    scenario.variables.apply();
    bankhost::stagehost_answers() = scenario.answers;
    bankhost::clear_stagehost_calls();
}

// Times `repeats` runs of every state, minus the restarts alone.
Figures measure(const std::vector<Work>& work, bankhost::GuestMemory& memory,
                const std::function<void(const Work&)>& run_once) {
    Figures figures;
    double restarts = 0;
    for (const Work& w : work) {
        w.subject->prepare(w.scenario, memory);
        const auto start = Clock::now();
        for (unsigned i = 0; i < repeats; ++i) restart(w.scenario);
        const auto middle = Clock::now();
        for (unsigned i = 0; i < repeats; ++i) {
            restart(w.scenario);
            run_once(w);
        }
        const auto end = Clock::now();
        restarts += std::chrono::duration<double>(middle - start).count();
        figures.seconds += std::chrono::duration<double>(end - middle).count();
        restart(w.scenario);
        run_once(w);
        figures.instructions += uint64_t{repeats} * (g_insn_count - w.scenario.variables.insn_count);
    }
    figures.seconds -= restarts;
    return figures;
}

std::string bank_file(const BankCatalogueEntry& bank) { return std::string(NDS_LIVE_BANK_DIR) + "/" + bank.deliverable(); }
std::string fixture_image(const BankCatalogueEntry& bank) {
    return std::string(NDS_LIVE_FIXTURE_DIR) + "/overlay_" + bank.base_text() + ".bin";
}

bool code_intact(const BankSubject& subject, const bankhost::GuestMemory& memory) {
    const std::vector<uint8_t>& image = subject.code().image;
    const uint32_t mask = memory.size(bankhost::AreaId::Main) - 1;
    const uint8_t* main = memory.data(bankhost::AreaId::Main);
    for (size_t k = 0; k < image.size(); ++k) {
        if (main[(subject.entry().base + k) & mask] != image[k]) return false;
    }
    return true;
}

}  // namespace

int main() {
    const bankhost::AreaSizes sizes;
    bankhost::GuestMemory memory(sizes);
    ScenarioOptions options;
    options.host_side_effects = false;
    options.fixed_windows = true;
    options.aligned_percent = 85;
    options.common_path = true;
    bankhost::set_call_logging(false);

    std::vector<std::unique_ptr<BankSubject>> subjects;
    std::vector<Work> work;
    for (const BankCatalogueEntry& bank : bank_catalogue()) {
        subjects.push_back(std::make_unique<BankSubject>(bank, bank_file(bank), fixture_image(bank), sizes, bank.base, options));
        const BankSubject& subject = *subjects.back();
        if (!subject.ok()) {
            std::fprintf(stderr, "bench_bank_ratio: %s: %s\n", bank.deliverable().c_str(), subject.error().c_str());
            return 1;
        }
        ScenarioMaker maker(sizes, 0xBE7C0000ull ^ bank.base);
        for (uint32_t pc : subject.dispatch_pcs()) {
            uint32_t stop = pc;
            while (!arm_reference::is_control_transfer(subject.code_word(stop))) stop += 4;
            if (stop == pc) continue;
            for (unsigned i = 0; i < states_per_pc; ++i) {
                // Unicorn runs the guest code from guest memory: keep states that leave it alone.
                Scenario scenario = maker.make(pc, options);
                std::erase_if(scenario.words, [](const MemoryPatch& patch) { return patch.area == bankhost::AreaId::Main; });
                subject.run_bank(scenario, memory);
                if (code_intact(subject, memory)) work.push_back({&subject, scenario, stop});
            }
        }
    }

    const Figures bank = measure(work, memory, [](const Work& w) {
        w.subject->region_function(w.scenario.variables.cpu.r[15])();
    });
    const Figures reference = measure(work, memory, [](const Work& w) {
        const int region = arm_reference::region_holding(w.subject->code(), w.scenario.variables.cpu.r[15]);
        arm_reference::run_region(w.subject->code(), static_cast<size_t>(region));
    });
    // Unicorn on the same memory, without the alignment watch: it runs every state to its stop.
    bank_unicorn::UnicornArm unicorn(memory, {});
    if (!unicorn.ok()) {
        std::fprintf(stderr, "bench_bank_ratio: %s\n", unicorn.error().c_str());
        return 1;
    }
    Figures emulated = measure(work, memory, [&](const Work& w) {
        ArmCpuState cpu = w.scenario.variables.cpu;
        unicorn.run(cpu, w.stop);
        // Unicorn keeps its registers to itself; count as the translation does.
        g_insn_count = w.scenario.variables.insn_count + (w.stop - w.scenario.variables.cpu.r[15]) / 4;
    });
    bankhost::install_guest_memory(nullptr);

    std::printf("bench_bank_ratio: %zu states of %u runs each\n", work.size(), repeats);
    const struct {
        const char* name;
        const Figures& figures;
    } rows[] = {{"translated regions", bank}, {"reference interpreter", reference}, {"Unicorn (ARM946)", emulated}};
    for (const auto& row : rows) {
        std::printf("  %-22s %12llu instructions in %8.3f s: %8.1f M instructions/s\n", row.name,
                    static_cast<unsigned long long>(row.figures.instructions), row.figures.seconds,
                    row.figures.per_second() / 1e6);
    }
    std::printf("translated regions against the reference interpreter: %.1fx\n", bank.per_second() / reference.per_second());
    std::printf("translated regions against Unicorn: %.1fx\n", bank.per_second() / emulated.per_second());
    return 0;
}
