// The shared layout of a patch fuzzer input: a flag byte, the source length (2 bytes,
// little-endian, cut to what follows), the source, then the patch.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace patch_fuzz {

struct Input {
    uint8_t flags = 0;
    const uint8_t* source = nullptr;
    size_t source_size = 0;
    const uint8_t* patch = nullptr;
    size_t patch_size = 0;
};

inline Input split_input(const uint8_t* data, size_t size) {
    Input in;
    if (size < 3) return in;
    in.flags = data[0];
    size_t length = size_t(data[1]) | size_t(data[2]) << 8;
    if (length > size - 3) length = size - 3;
    in.source = length ? data + 3 : nullptr;
    in.source_size = length;
    in.patch = data + 3 + length;
    in.patch_size = size - 3 - length;
    return in;
}

inline std::string join_input(uint8_t flags, const std::string& source, const std::string& patch) {
    std::string out;
    out += char(flags);
    out += char(source.size() & 0xFF);
    out += char((source.size() >> 8) & 0xFF);
    return out + source + patch;
}

// A broken promise of the reader's contract: stop so the fuzzer keeps the input.
inline void require(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace patch_fuzz
