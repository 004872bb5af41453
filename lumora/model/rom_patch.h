// ROM patch readers: IPS, IPS32 (4-byte offsets) and BPS version 1, over whole buffers.
// Every reader returns 1 and hands over a malloc block (freed by the caller with free)
// and its size, or returns 0 with everything it allocated freed and the outputs untouched.
#pragma once
#include <cstddef>
#include <cstdint>

enum RomPatchFormat : int {
    kRomPatchUnknown = 0,
    kRomPatchIps = 1,    // "PATCH"
    kRomPatchIps32 = 2,  // "IPS32"
    kRomPatchBps = 3,    // "BPS1"
};

// The largest image a patch may build from a source of the given size: four times the
// source plus 64 MiB, and never more than 1 GiB. A patch asking for more is rejected.
uint64_t rom_patch_output_limit(uint64_t source_size);

int sniff_patch_format(const uint8_t* patch, size_t patch_size);
// Chooses the reader by the patch's header.
int apply_rom_patch(const uint8_t* source, size_t source_size, const uint8_t* patch, size_t patch_size,
                    uint8_t** out, size_t* out_size);
int apply_ips_patch(const uint8_t* source, size_t source_size, const uint8_t* patch, size_t patch_size,
                    uint8_t** out, size_t* out_size);
// BPS after the header and argument checks (outputs given, a source for a non-zero size,
// a patch longer than 18 bytes starting "BPS1").
int apply_bps_patch_checked(const uint8_t* source, size_t source_size, const uint8_t* patch, size_t patch_size,
                            uint8_t** out, size_t* out_size);
// BPS without those checks; only pointers and sizes that cannot be read are refused.
int apply_bps_patch(const uint8_t* source, size_t source_size, const uint8_t* patch, size_t patch_size,
                    uint8_t** out, size_t* out_size);
