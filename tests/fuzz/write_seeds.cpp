// Writes the sample patches of the patch tests as fuzzer seeds: <folder>/ips/* and
// <folder>/bps/*, in the fuzzers' input layout.
#include "fuzz_input.h"
#include "model/rom_patch_builders.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    int written = 0;
    for (const patch_test::SamplePatch& s : patch_test::sample_patches()) {
        const bool bps = s.patch.compare(0, 4, "BPS1") == 0;
        std::filesystem::path folder = root / (bps ? "bps" : "ips");
        std::filesystem::create_directories(folder);
        // BPS seeds ask for the CRC rewrite, so their mutations reach the decoder.
        std::ofstream out(folder / s.name, std::ios::binary | std::ios::trunc);
        out << patch_fuzz::join_input(bps ? 1 : 0, s.source, s.patch);
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (folder / s.name).c_str());
            return 1;
        }
        ++written;
    }
    std::printf("[fuzz] %d seeds in %s\n", written, root.c_str());
    return 0;
}
