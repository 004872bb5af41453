// Builds IPS, IPS32 and BPS patches byte by byte for the patch tests, and the sample
// patches that also seed the patch fuzzers. Header-only, no test framework: the fuzz
// seed writer includes it too.
#pragma once
#include "lumora/model/checksums.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace patch_test {

// Uses the string's own size, so zero bytes inside an image count towards the CRC instead of
// ending it.
inline uint32_t crc_of(const std::string& bytes) {
    return crc32(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Keeps the low bytes of value and silently drops the rest: big_endian(70000, 2) gives 0x11 0x70,
// since 70000 is 0x11170. The shift stays defined for up to 8 bytes.
inline std::string big_endian(uint64_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += char((value >> (8 * i)) & 0xFF);
    return out;
}

inline std::string little_endian32(uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i) out += char((value >> (8 * i)) & 0xFF);
    return out;
}

// ---------------------------------------------------------------------------- IPS

inline std::string ips_record(uint32_t offset, const std::string& data, bool ips32 = false) {
    // Data should hold 1 to 65,535 bytes. A size field of 0 is what marks a run, and a longer
    // string would have its size cut to 16 bits while all of its bytes were still appended.
    return big_endian(offset, ips32 ? 4 : 3) + big_endian(data.size(), 2) + data;
}

// The zero size field tells a reader that a 16-bit length and one fill byte follow. A run of four
// '-' at 60 is 00 00 3C 00 00 00 04 2D.
inline std::string ips_run(uint32_t offset, uint16_t length, uint8_t fill, bool ips32 = false) {
    return big_endian(offset, ips32 ? 4 : 3) + big_endian(0, 2) + big_endian(length, 2) + char(fill);
}

// The records arrive already encoded, so ips32 must match the flag they were built with; here it
// picks just the header and the end marker.
inline std::string ips_patch(const std::vector<std::string>& records, bool ips32 = false, bool end_marker = true) {
    std::string out = ips32 ? "IPS32" : "PATCH";
    for (const std::string& r : records) out += r;
    if (end_marker) out += ips32 ? "EEOF" : "EOF";
    return out;
}

// ---------------------------------------------------------------------------- BPS

inline std::string bps_number(uint64_t value) {
    std::string out;
    for (;;) {
        uint8_t x = value & 0x7F;
        value >>= 7;
        if (value == 0) {
            // The high bit marks the last byte, so values up to 127 take a single byte: 64 becomes
            // 0xC0.
            out += char(x | 0x80);
            return out;
        }
        out += char(x);
        // Gives each value a single encoding. 128 leaves 1 after the shift and 0 after this step,
        // so it is written 00 80; without the decrement it would be 00 81.
        --value;
    }
}

// The command sits in the low two bits and the length is stored less one: a literal of 7 bytes is
// (6 << 2) | 1 = 25, written 0x99. A length of 0 would wrap round, so it must be at least 1.
inline std::string bps_action(int command, uint64_t length) { return bps_number(((length - 1) << 2) | uint64_t(command)); }
// The sign goes in the lowest bit with the magnitude above it: -45 becomes 91, written 0xDB.
inline std::string bps_offset(int64_t relative) {
    uint64_t magnitude = uint64_t(relative < 0 ? -relative : relative);
    return bps_number((magnitude << 1) | (relative < 0 ? 1u : 0u));
}
inline std::string bps_source_read(uint64_t length) { return bps_action(0, length); }
inline std::string bps_target_read(const std::string& bytes) { return bps_action(1, bytes.size()) + bytes; }
// Relative to a source cursor that persists between copies and ends just past the last byte
// copied; target copies keep a cursor of their own.
inline std::string bps_source_copy(uint64_t length, int64_t relative) { return bps_action(2, length) + bps_offset(relative); }
inline std::string bps_target_copy(uint64_t length, int64_t relative) { return bps_action(3, length) + bps_offset(relative); }

// What a patch declares; each field left empty is taken from the source and target.
struct BpsOverrides {
    std::optional<uint64_t> source_size;
    std::optional<uint64_t> target_size;
    std::optional<uint32_t> source_crc;
    std::optional<uint32_t> target_crc;
    std::optional<uint32_t> patch_crc;
    std::string metadata;
    std::string header = "BPS1";

    // The setters return the object itself, so a temporary can be configured and passed within one
    // expression.
    BpsOverrides& with_source_size(uint64_t v) { source_size = v; return *this; }
    BpsOverrides& with_target_size(uint64_t v) { target_size = v; return *this; }
    BpsOverrides& with_source_crc(uint32_t v) { source_crc = v; return *this; }
    BpsOverrides& with_target_crc(uint32_t v) { target_crc = v; return *this; }
    BpsOverrides& with_patch_crc(uint32_t v) { patch_crc = v; return *this; }
    BpsOverrides& with_metadata(std::string v) { metadata = std::move(v); return *this; }
    BpsOverrides& with_header(std::string v) { header = std::move(v); return *this; }
};

// Header and body as given, then the footer of CRCs.
inline std::string bps_seal(const std::string& source, const std::string& target, std::string body,
                            const BpsOverrides& o = {}) {
    body += little_endian32(o.source_crc.value_or(crc_of(source)));
    body += little_endian32(o.target_crc.value_or(crc_of(target)));
    // Comes last because the patch CRC also covers the two CRCs appended just above.
    body += little_endian32(o.patch_crc.value_or(crc_of(body)));
    return body;
}

inline std::string bps_patch(const std::string& source, const std::string& target, const std::string& actions,
                             const BpsOverrides& o = {}) {
    return bps_seal(source, target,
                    o.header + bps_number(o.source_size.value_or(source.size())) +
                        bps_number(o.target_size.value_or(target.size())) + bps_number(o.metadata.size()) +
                        o.metadata + actions,
                    o);
}

// ---------------------------------------------------------------------------- samples

struct SamplePatch {
    const char* name;
    std::string source;
    std::string patch;
    std::string target;  // the expected result
};

inline std::string sample_source() {
    std::string s;
    for (int i = 0; i < 64; ++i) s += char('A' + i % 26);
    return s;
}

// Valid patches of each format and feature: records inside and past the source, runs,
// the IPS32 end marker, and every BPS action with metadata.
inline std::vector<SamplePatch> sample_patches() {
    const std::string src = sample_source();
    std::vector<SamplePatch> out;

    std::string t = src;
    // Replaces three bytes with three, so the image keeps its 64 bytes.
    t.replace(4, 3, "xyz");
    out.push_back({"ips-inside", src, ips_patch({ips_record(4, "xyz")}), t});

    // The run starts at 80, 16 bytes past the source, so the gap becomes zeros and the image ends
    // at 88.
    t = src + std::string(16, '\0') + std::string(8, '#');
    out.push_back({"ips-run-past-end", src, ips_patch({ips_run(80, 8, '#')}), t});

    t = src;
    t.replace(0, 2, "hi");
    t += "tail";
    out.push_back({"ips32", src, ips_patch({ips_record(0, "hi", true), ips_record(64, "tail", true)}, true), t});

    out.push_back({"ips-empty-source", "", ips_patch({ips_record(2, "ab"), ips_run(6, 3, 'z')}, false, false),
                   std::string("\0\0ab\0\0zzz", 9)});

    // Source bytes 0-9, then the literal at 10-16, then source 40-47, leaving the source cursor at
    // 48. The copy from 15 gives "al" and moves the target cursor to 17; 9 more is 26, the last
    // byte written, which repeats as "lllll". Finally 48 - 45 = 3.
    t = src.substr(0, 10) + "literal" + src.substr(40, 8) + "al" + "lllll" + src.substr(3, 4);
    std::string actions = bps_source_read(10) + bps_target_read("literal") + bps_source_copy(8, 40) +
                          bps_target_copy(2, 15) + bps_target_copy(5, 9) + bps_source_copy(4, -45);
    out.push_back({"bps-all-actions", src, bps_patch(src, t, actions, BpsOverrides().with_metadata("<meta/>")), t});

    // Two literal bytes feed an eight-byte copy from 0, so the copy reads bytes it has itself just
    // written.
    t = "ab" + std::string("abababab");
    out.push_back({"bps-target-run", "", bps_patch("", t, bps_target_read("ab") + bps_target_copy(8, 0)), t});
    return out;
}

}  // namespace patch_test
