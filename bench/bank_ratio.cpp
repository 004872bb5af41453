// Translated regions against the reference interpreter and against Unicorn, on the same
// states, on the path translated code is built for (fast areas, equal generations, charges
// below the limit). Two workloads:
//   - entries: every dispatch entry of the six banks, a few random states each, run on
//     through the branches inside the bank up to the first call, return, computed jump or
//     branch out (where Unicorn stops too), each state many times in a row;
//   - loop: live_bank_02029000's loop across its regions 0x02029368 and 0x0202954C,
//     thousands of iterations of two region-to-region tail calls each;
//   - line: a straight stretch of that bank that calls stagehost once, at its end.
// Rounds of the translated regions and of the reference alternate, each at least 100 ms
// long; prints guest instructions per second of each (best rounds) and the ratios (the
// median of the rounds' own ratios, with their spread). Arguments: a factor on the number
// of runs; then a workload and "translated" or "reference" to time one alone.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/banks/differential/bank_runs.h"
#include "tests/banks/unicorn/unicorn_runner.h"

using namespace bank_diff;
using Clock = std::chrono::steady_clock;

namespace {

constexpr unsigned states_per_pc = 8;
constexpr unsigned base_repeats = 200;

struct Work {
    const BankSubject* subject;
    Scenario scenario;
    uint32_t instructions = 0;  // what the bank runs from it
};

struct Figures {
    double seconds = 0;
    uint64_t instructions = 0;
    uint64_t host_calls = 0;
    double per_second() const { return seconds > 0 ? instructions / seconds : 0; }
};

// The same starting registers and variables before every run; memory carries on.
void restart(const Scenario& scenario) {
    scenario.variables.apply();
    bankhost::stagehost_answers() = scenario.answers;
    bankhost::clear_stagehost_calls();
}

// One round: `times` runs of every state in a row, each after a restart, and as many
// restarts alone. The two are kept apart: the restarts' cost is taken off once, from the
// best of many rounds, as a round's own pair would leave the noise of both in the result.
struct Round {
    double with_restarts = 0;   // restart and run, `times` over
    double restarts = 0;        // restarts alone
};

Round timed_round(const std::vector<Work>& work, bankhost::GuestMemory& memory, unsigned times,
                  const std::function<void(const Work&)>& run_once) {
    Round round;
    for (const Work& w : work) {
        w.subject->prepare(w.scenario, memory);
        const auto start = Clock::now();
        for (unsigned i = 0; i < times; ++i) restart(w.scenario);
        const auto middle = Clock::now();
        for (unsigned i = 0; i < times; ++i) {
            restart(w.scenario);
            run_once(w);
        }
        const auto end = Clock::now();
        round.restarts += std::chrono::duration<double>(middle - start).count();
        round.with_restarts += std::chrono::duration<double>(end - middle).count();
    }
    return round;
}

double round_seconds(const std::vector<Work>& work, bankhost::GuestMemory& memory, unsigned times,
                     const std::function<void(const Work&)>& run_once) {
    const Round round = timed_round(work, memory, times, run_once);
    return std::max(0.0, round.with_restarts - round.restarts);
}

Figures counted(const std::vector<Work>& work, bankhost::GuestMemory& memory, unsigned times,
                const std::function<void(const Work&)>& run_once,
                const std::function<uint64_t(const Work&)>& count = nullptr) {
    Figures figures;
    for (const Work& w : work) {
        w.subject->prepare(w.scenario, memory);
        restart(w.scenario);
        run_once(w);
        figures.instructions += uint64_t{times} * (count ? count(w) : g_insn_count - w.scenario.variables.insn_count);
        figures.host_calls += uint64_t{times} * bankhost::stagehost_call_count();
    }
    return figures;
}

constexpr int kRounds = 11;
constexpr double kRoundSeconds = 0.1;

// Runs per state that make one round of the quicker side last at least kRoundSeconds.
unsigned calibrated_times(const std::vector<Work>& work, bankhost::GuestMemory& memory, unsigned times,
                          const std::vector<std::function<void(const Work&)>>& sides) {
    for (;;) {
        double quickest = 1e30;
        for (const auto& side : sides) quickest = std::min(quickest, round_seconds(work, memory, times, side));
        // With a margin: a round must not come out shorter than kRoundSeconds later on.
        if (quickest >= 1.5 * kRoundSeconds) return times;
        const double factor = quickest > 0 ? 1.8 * kRoundSeconds / quickest : 10.0;
        times = unsigned(std::min(1e8, std::max(double(times) + 1, double(times) * std::min(factor, 100.0))));
    }
}

// Rounds of each side in turn, at least kRoundSeconds each, so that both see the same
// machine. The figures of each side are its best round (other work on the machine only
// ever adds time); the ratio (the first side against the second) is the median of the
// rounds' own ratios, and the spread theirs.
struct Paired {
    Figures first, second;
    double ratio = 0, ratio_low = 0, ratio_high = 0;
    double restart_share = 0;   // of the first side's best round
    unsigned times = 0;
};

Paired measure_paired(const std::vector<Work>& work, bankhost::GuestMemory& memory, unsigned times,
                      const std::function<void(const Work&)>& first, const std::function<void(const Work&)>& second,
                      const std::function<uint64_t(const Work&)>& second_count = nullptr) {
    Paired p;
    p.times = calibrated_times(work, memory, times, {first, second});
    p.first = counted(work, memory, p.times, first);
    p.second = counted(work, memory, p.times, second, second_count);
    std::vector<double> a, b;
    double restarts = 1e30;   // the best of every round of both sides
    for (int round = 0; round < kRounds; ++round) {
        const Round ra = timed_round(work, memory, p.times, first), rb = timed_round(work, memory, p.times, second);
        a.push_back(ra.with_restarts);
        b.push_back(rb.with_restarts);
        restarts = std::min({restarts, ra.restarts, rb.restarts});
    }
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
        const double sa = std::max(1e-9, a[round] - restarts), sb = std::max(1e-9, b[round] - restarts);
        ratios.push_back((double(p.first.instructions) / sa) / (double(p.second.instructions) / sb));
    }
    p.first.seconds = std::max(1e-9, *std::min_element(a.begin(), a.end()) - restarts);
    p.second.seconds = std::max(1e-9, *std::min_element(b.begin(), b.end()) - restarts);
    p.restart_share = restarts / *std::min_element(a.begin(), a.end());
    // Each round's pair saw the same machine: the median of their ratios moves least
    // between runs.
    std::sort(ratios.begin(), ratios.end());
    p.ratio = ratios[ratios.size() / 2];
    p.ratio_low = ratios.front();
    p.ratio_high = ratios.back();
    return p;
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

void run_bank(const Work& w) { w.subject->region_function(w.scenario.variables.cpu.r[15])(); }
void run_reference(const Work& w) {
    const int region = arm_reference::region_holding(w.subject->code(), w.scenario.variables.cpu.r[15]);
    arm_reference::run_region(w.subject->code(), static_cast<size_t>(region));
}

void print(const char* workload, const std::vector<std::pair<const char*, const Figures*>>& rows) {
    for (const auto& [name, figures] : rows) {
        std::printf("  %-5s %-22s %12llu instructions in %8.3f s: %8.1f M instructions/s", workload, name,
                    static_cast<unsigned long long>(figures->instructions), figures->seconds,
                    figures->per_second() / 1e6);
        if (figures->host_calls) {
            std::printf(", %.2f stagehost calls each", double(figures->host_calls) / double(figures->instructions));
        }
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // An argument scales the number of runs (for profiling).
    const unsigned scale = argc > 1 ? static_cast<unsigned>(std::max(1, std::atoi(argv[1]))) : 1;
    const unsigned repeats = base_repeats * scale;
    const bankhost::AreaSizes sizes;
    bankhost::GuestMemory memory(sizes);
    ScenarioOptions options;
    options.host_side_effects = false;
    options.fixed_windows = true;
    options.aligned_percent = 85;
    options.common_path = true;
    bankhost::set_call_logging(false);

    std::vector<std::unique_ptr<BankSubject>> subjects;
    std::vector<bank_unicorn::GuestSites> sites;
    std::vector<Work> work;
    for (const BankCatalogueEntry& bank : bank_catalogue()) {
        subjects.push_back(std::make_unique<BankSubject>(bank, bank_file(bank), fixture_image(bank), sizes, bank.base, options));
        const BankSubject& subject = *subjects.back();
        if (!subject.ok()) {
            std::fprintf(stderr, "bench_bank_ratio: %s: %s\n", bank.deliverable().c_str(), subject.error().c_str());
            return 1;
        }
        sites.push_back(bank_unicorn::guest_sites(subject));
        ScenarioMaker maker(sizes, 0xBE7C0000ull ^ bank.base);
        for (uint32_t pc : subject.dispatch_pcs()) {
            if (std::binary_search(sites.back().stops.begin(), sites.back().stops.end(), pc)) continue;
            for (unsigned i = 0; i < states_per_pc; ++i) {
                // Unicorn runs the guest code from guest memory: keep states that leave it alone.
                Scenario scenario = maker.make(pc, options);
                std::erase_if(scenario.words, [](const MemoryPatch& patch) { return patch.area == bankhost::AreaId::Main; });
                // The bank stops at the first call (its push unwinds), return (stagehost
                // returns natively) or jump out; a loop stops at its 64th host call.
                scenario.answers.unwind_at_push = true;
                scenario.answers.should_return = 1;
                scenario.answers.unwind_at_call = 64;
                subject.prepare(scenario, memory);
                run_bank({&subject, scenario});
                if (code_intact(subject, memory)) work.push_back({&subject, scenario,
                                                                  static_cast<uint32_t>(g_insn_count - scenario.variables.insn_count)});
            }
        }
    }

    // The loop: 3000 iterations of seven instructions, a compare and a taken branch each
    // making a host call.
    const BankSubject& loop_bank = *subjects.front();
    Scenario loop = plain_scenario(0x02029368u);
    loop.variables.cpu.r[5] = 3000;
    loop.variables.cpu.r[6] = 0x02001000u;
    loop.variables.fast_limit = 1ull << 40;
    put_main_word(loop, sizes, 0x02001000u, 0x02001100u);
    put_main_word(loop, sizes, 0x02001104u, 0);
    // A straight stretch: twelve loads, ORs and moves from 0x0202961C that call nothing,
    // then the ANDS whose flag call ends the run. What the frame costs by itself.
    Scenario straight = loop;
    straight.variables.cpu.r[15] = 0x0202961Cu;
    put_main_word(straight, sizes, 0x02001014u, 0x02001200u);
    straight.answers.unwind_at_call = 1;

    struct Workload {
        const char* name;
        std::vector<Work> work;
        unsigned times;
        Paired paired;
    };
    std::vector<Workload> workloads = {{"entry", work, repeats, {}},
                                       {"loop", {{&loop_bank, loop}}, 20 * scale, {}},
                                       {"line", {{&loop_bank, straight}}, 20000 * scale, {}}};

    // Arguments two and three, a workload and "translated" or "reference", time that one
    // alone (for profiling).
    if (argc > 3) {
        for (Workload& w : workloads) {
            if (w.name != std::string(argv[2])) continue;
            const bool reference = std::string(argv[3]) == "reference";
            const auto run = reference ? run_reference : run_bank;
            Figures figures = counted(w.work, memory, w.times, run);
            figures.seconds = round_seconds(w.work, memory, w.times, run);
            print(w.name, {{reference ? "reference interpreter" : "translated regions", &figures}});
        }
        bankhost::install_guest_memory(nullptr);
        return 0;
    }
    for (Workload& w : workloads) w.paired = measure_paired(w.work, memory, w.times, run_bank, run_reference);

    // Unicorn on the same memory, without the alignment watch, as far as the bank went
    // (it stops before the call or return the bank counted as its last instruction).
    std::vector<std::unique_ptr<bank_unicorn::UnicornArm>> unicorns;
    for (const bank_unicorn::GuestSites& s : sites) {
        bank_unicorn::GuestSites no_watch = s;
        no_watch.memory.clear();
        unicorns.push_back(std::make_unique<bank_unicorn::UnicornArm>(memory, no_watch));
        if (!unicorns.back()->ok()) {
            std::fprintf(stderr, "bench_bank_ratio: %s\n", unicorns.back()->error().c_str());
            return 1;
        }
    }
    auto index_of = [&](const Work& w) {
        for (size_t i = 0; i < subjects.size(); ++i) {
            if (subjects[i].get() == w.subject) return i;
        }
        return size_t{0};
    };
    const Paired against_unicorn = measure_paired(
        work, memory, std::max(1u, repeats / 10), run_bank,
        [&](const Work& w) {
            ArmCpuState cpu = w.scenario.variables.cpu;
            unicorns[index_of(w)]->run(cpu, w.instructions);
        },
        [&](const Work& w) { return uint64_t{unicorns[index_of(w)]->instructions_run()}; });
    bankhost::install_guest_memory(nullptr);

    std::printf("bench_bank_ratio: %zu entry states; %d alternating rounds of at least %.0f ms a side\n",
                work.size(), kRounds, kRoundSeconds * 1000);
    for (const Workload& w : workloads) {
        std::printf("  %-5s %u runs of each state a round, restarts %.0f %% of a translated round\n", w.name,
                    w.paired.times, 100.0 * w.paired.restart_share);
        if (w.name == std::string("entry")) {
            print(w.name, {{"translated regions", &w.paired.first}, {"reference interpreter", &w.paired.second},
                           {"Unicorn (ARM946)", &against_unicorn.second}});
        } else {
            print(w.name, {{"translated regions", &w.paired.first}, {"reference interpreter", &w.paired.second}});
        }
    }
    for (const Workload& w : workloads) {
        std::printf("%-5s translated regions against the reference interpreter: %.1fx (rounds %.1f-%.1fx)\n", w.name,
                    w.paired.ratio, w.paired.ratio_low, w.paired.ratio_high);
    }
    std::printf("entry translated regions against Unicorn: %.1fx (rounds %.1f-%.1fx)\n", against_unicorn.ratio,
                against_unicorn.ratio_low, against_unicorn.ratio_high);
    return 0;
}
