// Fuzzes the IPS and IPS32 reader, directly and through the header dispatch (flag bit 0).
#include "lumora/model/rom_patch.h"

#include "fuzz_input.h"

#include <cstdlib>

using namespace patch_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in = split_input(data, size);
    int format = sniff_patch_format(in.patch, in.patch_size);
    require(format >= kRomPatchUnknown && format <= kRomPatchBps);

    uint8_t sentinel = 0;
    uint8_t* out = &sentinel;
    size_t out_size = 7;
    int applied = (in.flags & 1) ? apply_rom_patch(in.source, in.source_size, in.patch, in.patch_size, &out, &out_size)
                                 : apply_ips_patch(in.source, in.source_size, in.patch, in.patch_size, &out, &out_size);
    if (!applied) {
        require(out == &sentinel && out_size == 7);
        return 0;
    }
    require(out && out != &sentinel);
    require(out_size <= rom_patch_output_limit(in.source_size));
    if (format == kRomPatchIps || format == kRomPatchIps32) require(out_size >= in.source_size);
    // Touch both ends so the sanitizer checks the block really holds out_size bytes.
    if (out_size) require((out[0] | out[out_size - 1]) <= 0xFF);
    std::free(out);
    return 0;
}
