// Fuzzes the BPS reader. Flag bit 0 rewrites the footer's source and patch CRCs to match,
// so mutated bodies get past the checksums and into the decoder; bit 1 calls the reader
// without its header checks.
#include "lumora/model/checksums.h"
#include "lumora/model/rom_patch.h"

#include "fuzz_input.h"

#include <cstdlib>
#include <vector>

using namespace patch_fuzz;

namespace {

void put_le32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

uint32_t get_le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in = split_input(data, size);
    // An exact-size copy, so a read past the patch is caught.
    std::vector<uint8_t> patch(in.patch, in.patch + in.patch_size);
    if ((in.flags & 1) && patch.size() >= 12) {
        put_le32(patch.data() + patch.size() - 12, crc32(in.source, in.source_size));
        put_le32(patch.data() + patch.size() - 4, crc32(patch.data(), patch.size() - 4));
    }
    const uint8_t* p = patch.empty() ? nullptr : patch.data();

    uint8_t sentinel = 0;
    uint8_t* out = &sentinel;
    size_t out_size = 7;
    int applied = (in.flags & 2) ? apply_bps_patch(in.source, in.source_size, p, patch.size(), &out, &out_size)
                                 : apply_rom_patch(in.source, in.source_size, p, patch.size(), &out, &out_size);
    if (!applied) {
        require(out == &sentinel && out_size == 7);
        return 0;
    }
    require(out && out != &sentinel);
    require(out_size <= rom_patch_output_limit(in.source_size));
    if (sniff_patch_format(p, patch.size()) == kRomPatchBps || (in.flags & 2))
        require(crc32(out, out_size) == get_le32(patch.data() + patch.size() - 8));
    std::free(out);
    return 0;
}
