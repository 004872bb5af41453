/*
 * Times SHA-1, SHA-256 and CRC-32 over one shared 64 MiB buffer and reports bytes per second. Both
 * SHA benchmarks run with the CPU-extension switch on, then off; the setting outlasts the call, so
 * each sets it before its loop and turns it back on afterwards.
 */
#include "lumora/model/checksums.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

const std::vector<uint8_t>& buffer() {
    static std::vector<uint8_t> data = [] {
        std::vector<uint8_t> v(size_t(64) << 20);
        // The fixed seed gives every run the same bytes.
        std::mt19937 gen(1);
        for (auto& b : v) b = uint8_t(gen());
        return v;
    }();
    return data;
}

void BM_Sha1(benchmark::State& state) {
    checksums_use_cpu_extensions(state.range(0) != 0);
    uint8_t out[20];
    // The comma keeps DoNotOptimize inside the loop, so each digest counts as used.
    for (auto _ : state) sha1(buffer().data(), buffer().size(), out), benchmark::DoNotOptimize(out);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer().size()));
    checksums_use_cpu_extensions(true);
}
void BM_Sha256(benchmark::State& state) {
    checksums_use_cpu_extensions(state.range(0) != 0);
    uint8_t out[32];
    for (auto _ : state) sha256(buffer().data(), buffer().size(), out), benchmark::DoNotOptimize(out);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer().size()));
    checksums_use_cpu_extensions(true);
}
void BM_Crc32(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(crc32(buffer().data(), buffer().size()));
    // 32 iterations already make 2^31 bytes, hence the 64-bit product.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer().size()));
}

}  // namespace

BENCHMARK(BM_Sha1)->Arg(1)->Arg(0)->ArgName("cpu_extensions")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha256)->Arg(1)->Arg(0)->ArgName("cpu_extensions")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32)->Unit(benchmark::kMillisecond);
