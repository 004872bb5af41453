// DS ROM images.
//
//   1. Little-endian fields
//   2. The header and the ARM9 overlay table
//   3. Overlay files through the file allocation table
//   4. The backward LZ format
#include "tools/bankgen/ds_rom.h"

#include <algorithm>
#include <cstdio>

namespace {

// ---------------------------------------------------------- 1. little-endian fields

uint32_t u32_at(const std::string& bytes, size_t at) {
    // The bytes are read as unsigned so values from 0x80 up don't sign-extend into the higher
    // bits. No bounds are tested here, so callers must first prove that at + 4 stays within the
    // data.
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
    // The top byte is widened before its shift because 0x80 << 24 would not fit the int that a
    // uint8_t promotes to.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24);
}

uint32_t u32_at(const std::vector<uint8_t>& bytes, size_t at) {
    const uint8_t* p = bytes.data() + at;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24);
}

std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

// Returns false so that a check can report and leave in one statement. A null error pointer just
// drops the text.
bool fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

// ---------------------------------------------- 2. header and ARM9 overlay table

// Header fields the reading needs.
constexpr size_t header_checked_bytes = 0x15E;  // the checksum covers 0x000-0x15D
constexpr size_t header_crc_at = 0x15E;
constexpr size_t fat_offset_at = 0x48, fat_size_at = 0x4C, arm9_overlays_at = 0x50, arm9_overlays_size_at = 0x54;
constexpr uint32_t overlay_entry_size = 32, fat_entry_size = 8;

// A range [offset, offset + size) inside the file.
bool inside(const std::string& bytes, uint32_t offset, uint32_t size) {
    // The sum is formed in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32 bits
    // and pass.
    return uint64_t{offset} + size <= bytes.size();
}

}  // namespace

uint16_t ds_header_crc16(const uint8_t* data, size_t size) {
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // Bits leave at the low end; a 1 shifted out folds the polynomial back in.
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

bool parse_ds_rom(std::string bytes, DsRom& rom, std::string* error) {
    // Entries are added only after every check has passed, so a failure leaves an empty rom and
    // not a partial one.
    rom = DsRom{};
    // This one test covers the checksum and all fixed header fields read below, since they lie
    // under 0x160.
    if (bytes.size() < header_crc_at + 2) return fail(error, "is too short to hold a DS header");
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const uint16_t stored = static_cast<uint16_t>(data[header_crc_at] | (data[header_crc_at + 1] << 8));
    const uint16_t computed = ds_header_crc16(data, header_checked_bytes);
    if (stored != computed) {
        char text[128];
        std::snprintf(text, sizeof text, "is not a DS ROM: its header checksum is 0x%04X, the header gives 0x%04X",
                      computed, stored);
        return fail(error, text);
    }
    const uint32_t fat_offset = u32_at(bytes, fat_offset_at), fat_size = u32_at(bytes, fat_size_at);
    const uint32_t table = u32_at(bytes, arm9_overlays_at), table_size = u32_at(bytes, arm9_overlays_size_at);
    // ds_overlay_file relies on this check: it reads the same two fields again and indexes the
    // table without testing its extent.
    if (fat_size % fat_entry_size != 0 || !inside(bytes, fat_offset, fat_size)) {
        return fail(error, "has a file allocation table (" + hex(fat_offset) + ", " + std::to_string(fat_size) +
                               " bytes) that does not fit the file");
    }
    if (table_size % overlay_entry_size != 0 || !inside(bytes, table, table_size)) {
        return fail(error, "has an ARM9 overlay table (" + hex(table) + ", " + std::to_string(table_size) +
                               " bytes) that does not fit the file");
    }
    // An empty table passes the checks and gives a ROM without overlays, which still counts as
    // success.
    for (uint32_t at = table; at < table + table_size; at += overlay_entry_size) {
        DsOverlayEntry entry;
        entry.id = u32_at(bytes, at);
        entry.ram_address = u32_at(bytes, at + 4);
        entry.ram_size = u32_at(bytes, at + 8);
        entry.bss_size = u32_at(bytes, at + 12);
        entry.file_id = u32_at(bytes, at + 24);
        // The flag is bit 0 of the entry's last byte, at offset 31.
        entry.compressed = (u32_at(bytes, at + 28) >> 24) & 1;
        rom.arm9_overlays.push_back(entry);
    }
    // Moved last, because the reads above still go through bytes.
    rom.bytes = std::move(bytes);
    return true;
}

// ------------------------------------ 3. overlay files through the allocation table

bool ds_overlay_file(const DsRom& rom, const DsOverlayEntry& overlay, std::vector<uint8_t>& file, std::string* error) {
    const std::string& bytes = rom.bytes;
    const uint32_t fat_offset = u32_at(bytes, fat_offset_at), fat_size = u32_at(bytes, fat_size_at);
    const std::string name = "overlay " + std::to_string(overlay.id) + " (file " + std::to_string(overlay.file_id) + ")";
    // Comparing against the entry count also keeps the multiplication below from overflowing: a
    // 64-byte table has 8 entries, so ids 0 to 7 pass.
    if (overlay.file_id >= fat_size / fat_entry_size) {
        return fail(error, name + " is not in the file allocation table");
    }
    const uint32_t start = u32_at(bytes, fat_offset + overlay.file_id * fat_entry_size);
    const uint32_t end = u32_at(bytes, fat_offset + overlay.file_id * fat_entry_size + 4);
    // The order matters: end - start would wrap to a huge size if end came first. Equal offsets
    // are accepted and give an empty file.
    if (end < start || !inside(bytes, start, end - start)) {
        return fail(error, name + " lies at " + hex(start) + " to " + hex(end) + ", outside the file");
    }
    if (end - start > max_overlay_image_bytes) {
        return fail(error, name + " is larger than main RAM (" + std::to_string(end - start) + " bytes)");
    }
    file.assign(bytes.begin() + start, bytes.begin() + end);
    return true;
}

bool ds_overlay_image(const DsRom& rom, const DsOverlayEntry& overlay, std::vector<uint8_t>& image, std::string* error) {
    std::vector<uint8_t> file;
    if (!ds_overlay_file(rom, overlay, file, error)) return false;
    if (!overlay.compressed) {
        image = std::move(file);
        return true;
    }
    // The decoder's reason is caught separately so that the overlay's name can be put in front of
    // it.
    std::string why;
    if (!decompress_backward_lz(file, image, max_overlay_image_bytes, &why)) {
        return fail(error, "overlay " + std::to_string(overlay.id) + " (file " + std::to_string(overlay.file_id) +
                               ") does not decompress: " + why);
    }
    return true;
}

// ------------------------------------------------------- 4. the backward LZ format

bool decompress_backward_lz(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, uint32_t limit,
                            std::string* error) {
    // in and out must be different vectors, because out is overwritten before the encoded bytes
    // are read. A failure during decoding leaves out partly filled.
    const size_t n = in.size();
    if (n < 8) return fail(error, "the file is shorter than its footer");
    const uint32_t growth = u32_at(in, n - 4);
    if (growth == 0) {  // stored without encoding
        if (n > limit) return fail(error, "the file is larger than " + std::to_string(limit) + " bytes");
        out = in;
        return true;
    }
    // The top byte of the word before last is the footer length; its low 24 bits are the encoded
    // length. A footer longer than 8 bytes is allowed, and the extra bytes are skipped.
    const uint32_t footer = in[n - 5];
    const uint32_t encoded = u32_at(in, n - 8) & 0x00FFFFFFu;  // from the file's end, footer included
    if (footer < 8) return fail(error, "its footer gives a footer length of " + std::to_string(footer));
    if (encoded < footer || encoded > n) {
        return fail(error, "its footer gives an encoded length of " + std::to_string(encoded) + " for a file of " +
                               std::to_string(n) + " bytes");
    }
    // For example, n = 100, encoded = 60, footer = 8 and growth = 50 give stored = 40, a read
    // start of 92 and an output of 150 bytes, of which 110 are decoded.
    const size_t stored = n - encoded;  // the bytes before the encoded part
    const uint64_t total = uint64_t{n} + growth;
    if (total > limit) return fail(error, "it would grow to " + std::to_string(total) + " bytes");

    out.assign(static_cast<size_t>(total), 0);
    std::copy(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(stored), out.begin());
    size_t src = stored + (encoded - footer);  // one past the encoded bytes, read downwards
    size_t dst = out.size();                   // one past the output, written downwards
    unsigned flags = 0, mask = 0;
    while (dst > stored) {
        // Flags are used from bit 7 down. The mask starts at 0, so the first pass loads a flag
        // byte, as does each pass after bit 0.
        mask >>= 1;
        if (mask == 0) {
            if (src == stored) break;
            flags = in[--src];
            mask = 0x80;
        }
        // A clear bit means one literal byte, a set bit a two-byte copy. Running out of input
        // leaves the loop, and the check after it reports the shortfall.
        if ((flags & mask) == 0) {
            if (src == stored) break;
            out[--dst] = in[--src];
            continue;
        }
        if (src - stored < 2) break;
        const unsigned high = in[--src];
        const unsigned low = in[--src];
        // Lengths run from 3 to 18 and distances from 3 to 4098. The bytes 0x21 and 0x05 give
        // length 2 + 3 = 5 and distance 0x105 + 3 = 264.
        size_t length = (high >> 4) + 3;
        const size_t distance = (((high & 0x0F) << 8) | low) + 3;
        // The first byte copied comes from dst - 1 + distance, the highest address of the copy, so
        // testing it once covers the rest.
        if (dst + distance > out.size()) {
            return fail(error, "a copy reaches " + std::to_string(dst + distance - out.size()) +
                                   " bytes past the output's end");
        }
        // A last copy that would run into the stored bytes is cut short instead of rejected.
        if (length > dst - stored) length = dst - stored;
        // Copied byte by byte because source and destination may overlap: distance 3 with length 9
        // repeats the last three bytes written three times.
        for (; length > 0; --length) {
            --dst;
            out[dst] = out[dst + distance];
        }
    }
    if (dst != stored) {
        return fail(error, "the encoded data ends " + std::to_string(dst - stored) + " bytes before the output is full");
    }
    return true;
}
