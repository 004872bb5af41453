// ROM patch readers
//   output limit ....... how large a patched image may grow
//   header sniffing .... sniff_patch_format, apply_rom_patch
//   IPS and IPS32 ...... records over a copy of the source; the block doubles as it grows
//   BPS ................ footer CRCs, variable-length numbers, the four actions
#include "lumora/model/rom_patch.h"

#include "lumora/model/checksums.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint64_t kMiB = uint64_t(1) << 20;
constexpr uint64_t kOutputCeiling = uint64_t(1) << 30;
constexpr uint64_t kOutputSlack = 64 * kMiB;

// False for null data or data shorter than the text, so callers may pass a buffer before checking
// it.
bool starts_with(const uint8_t* data, size_t size, const char* text) {
    size_t n = std::strlen(text);
    return data && size >= n && std::memcmp(data, text, n) == 0;
}

// The first byte is the most significant: 01 02 03 gives 0x010203. Offsets and lengths of IPS
// records are read this way, while the BPS footer uses read_le32.
uint64_t read_be(const uint8_t* p, size_t bytes) {
    uint64_t v = 0;
    for (size_t i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

uint32_t read_le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A null source is accepted only with size 0, which lets a patch build an image from nothing.
bool outputs_and_source_usable(const uint8_t* source, size_t source_size, uint8_t** out, size_t* out_size) {
    return out && out_size && (source || source_size == 0);
}

// ---------------------------------------------------------------------------- BPS numbers

// Reads the patch body up to the footer.
struct BpsReader {
    const uint8_t* patch;
    size_t pos;
    size_t end;  // start of the 12-byte footer

    // A number of at most 10 bytes that fits in 64 bits.
    bool number(uint64_t& value) {
        // Seven bits per byte, lowest first; a set high bit marks the last byte. Each byte that
        // continues also adds the new shift: for 2C 81, 44 + 128 = 172, then 1 * 128 more gives
        // 300.
        uint64_t data = 0;
        uint64_t shift = 1;
        for (int count = 0;; ++count) {
            // Stopping at end keeps a number from running into the footer's checksums.
            if (count == 10 || pos >= end) return false;
            uint8_t x = patch[pos++];
            uint64_t part;
            if (__builtin_mul_overflow(uint64_t(x & 0x7F), shift, &part) ||
                __builtin_add_overflow(data, part, &data))
                return false;
            if (x & 0x80) break;
            if (__builtin_mul_overflow(shift, uint64_t(128), &shift) || __builtin_add_overflow(data, shift, &data))
                return false;
        }
        value = data;
        return true;
    }

    // A relative offset added to a cursor: bit 0 is the sign, the rest the magnitude.
    bool move(int64_t& cursor) {
        uint64_t n;
        if (!number(n)) return false;
        // After the shift the value is below 2^63, so neither the cast nor the negation can
        // overflow. For example, 5 moves the cursor by -2 and 4 by +2. The result may be negative;
        // the caller checks the range.
        int64_t magnitude = int64_t(n >> 1);
        return !__builtin_add_overflow(cursor, (n & 1) ? -magnitude : magnitude, &cursor);
    }
};

// Builds the target into block; false on any check that fails.
bool run_bps_actions(BpsReader& r, const uint8_t* source, uint64_t source_size, uint8_t* block,
                     uint64_t target_size) {
    uint64_t out = 0;
    // Both cursors last across actions: each copy moves its cursor from where the previous copy of
    // the same kind ended.
    int64_t source_cursor = 0;
    int64_t target_cursor = 0;
    while (out < target_size) {
        uint64_t n;
        if (!r.number(n)) return false;
        // The low two bits choose the action and the rest is the length minus one, so no action is
        // empty: 13 is a target read (1) of 3 + 1 = 4 bytes.
        const uint64_t length = (n >> 2) + 1;
        // Compared with the room left rather than as out + length, which keeps later sums within
        // target_size and free of wraparound.
        if (length > target_size - out) return false;
        switch (n & 3) {
        case 0:  // source read: the same position in the source
            if (out + length > source_size) return false;
            std::memcpy(block + out, source + out, length);
            break;
        case 1:  // target read: literal bytes from the patch
            // The literal bytes must end before the footer.
            if (length > r.end - r.pos) return false;
            std::memcpy(block + out, r.patch + r.pos, length);
            r.pos += length;
            break;
        case 2:  // source copy
            if (!r.move(source_cursor)) return false;
            // The order matters: once the cursor is known to lie within the source, the
            // subtraction cannot wrap.
            if (source_cursor < 0 || uint64_t(source_cursor) > source_size ||
                length > source_size - uint64_t(source_cursor))
                return false;
            std::memcpy(block + out, source + source_cursor, length);
            source_cursor += int64_t(length);
            break;
        default: {  // target copy: may read bytes this copy has just written (a run)
            if (!r.move(target_cursor)) return false;
            // The start must lie in output already written. This also makes distance at least 1,
            // without which the loop below would never advance.
            if (target_cursor < 0 || uint64_t(target_cursor) >= out) return false;
            // The copy repeats the distance-long pattern before the output, so each chunk can
            // reread from the start everything written since: the chunks double and never overlap.
            const uint64_t from = uint64_t(target_cursor);
            const uint64_t distance = out - from;
            // With distance 2 and length 7 the chunks are 2, 4 and 1 bytes.
            for (uint64_t done = 0; done < length;) {
                uint64_t chunk = distance + done;
                if (chunk > length - done) chunk = length - done;
                std::memcpy(block + out + done, block + from, chunk);
                done += chunk;
            }
            target_cursor += int64_t(length);
            break;
        }
        }
        out += length;
    }
    // A full target is not enough: bytes left between the last action and the footer reject the
    // patch.
    return r.pos == r.end;
}

}  // namespace

// ---------------------------------------------------------------------------- output limit

uint64_t rom_patch_output_limit(uint64_t source_size) {
    // The size is compared before multiplying, so 4 * source_size cannot overflow. The two
    // branches meet at 240 MiB, where 4 * 240 + 64 is 1024 MiB; a 4 MiB source may grow to 80 MiB.
    uint64_t limit = source_size >= (kOutputCeiling - kOutputSlack) / 4 ? kOutputCeiling
                                                                         : 4 * source_size + kOutputSlack;
    // A patch may always rewrite a source that is itself larger.
    return source_size > limit ? source_size : limit;
}

// ---------------------------------------------------------------------------- header sniffing

int sniff_patch_format(const uint8_t* patch, size_t patch_size) {
    if (!patch || patch_size < 4) return kRomPatchUnknown;
    if (starts_with(patch, patch_size, "PATCH")) return kRomPatchIps;
    if (starts_with(patch, patch_size, "IPS32")) return kRomPatchIps32;
    if (starts_with(patch, patch_size, "BPS1")) return kRomPatchBps;
    return kRomPatchUnknown;
}

int apply_rom_patch(const uint8_t* source, size_t source_size, const uint8_t* patch, size_t patch_size,
                    uint8_t** out, size_t* out_size) {
    int format = sniff_patch_format(patch, patch_size);
    if (format == kRomPatchBps) return apply_bps_patch_checked(source, source_size, patch, patch_size, out, out_size);
    // IPS, IPS32, and anything else for the IPS reader to refuse.
    return apply_ips_patch(source, source_size, patch, patch_size, out, out_size);
}

// ---------------------------------------------------------------------------- IPS and IPS32

int apply_ips_patch(const uint8_t* source, size_t source_size, const uint8_t* patch, size_t patch_size,
                    uint8_t** out, size_t* out_size) {
    if (!outputs_and_source_usable(source, source_size, out, out_size) || !patch || patch_size <= 4) return 0;
    bool ips32;
    if (starts_with(patch, patch_size, "PATCH")) ips32 = false;
    else if (starts_with(patch, patch_size, "IPS32")) ips32 = true;
    else return 0;
    // The end marker is as wide as an offset, so it is looked for in the place where the next
    // record's offset would be.
    const size_t offset_bytes = ips32 ? 4 : 3;
    const char* marker = ips32 ? "EEOF" : "EOF";
    // The smallest patch is the 5-byte header plus the marker: 8 bytes for IPS, 9 for IPS32.
    if (patch_size < (ips32 ? 9u : 8u)) return 0;

    const uint64_t limit = rom_patch_output_limit(source_size);
    // An empty source still needs a non-zero capacity, because the doubling below could never grow
    // from 0.
    uint64_t capacity = source_size ? source_size : 4096;
    uint8_t* block = static_cast<uint8_t*>(std::malloc(capacity));
    if (!block) return 0;
    if (source_size) std::memcpy(block, source, source_size);
    uint64_t size = source_size;

    // Captures block by reference, so it frees the current block even after realloc has moved it.
    auto fail = [&] {
        std::free(block);
        return 0;
    };
    size_t pos = 5;
    for (;;) {
        // Too few bytes for another offset end the records just as the marker does. pos never
        // passes patch_size, because each advance is checked first, so these subtractions cannot
        // wrap.
        if (patch_size - pos < offset_bytes || std::memcmp(patch + pos, marker, offset_bytes) == 0) break;
        const uint64_t offset = read_be(patch + pos, offset_bytes);
        pos += offset_bytes;
        if (patch_size - pos < 2) return fail();
        uint64_t length = read_be(patch + pos, 2);
        pos += 2;
        const uint8_t* data = nullptr;
        uint8_t fill = 0;
        if (length) {
            if (patch_size - pos < length) return fail();
            data = patch + pos;
            pos += length;
        } else {
            // A zero length marks a run: a two-byte count and one fill byte follow. After the
            // offset, 00 00 00 10 FF writes 16 bytes of FF.
            if (patch_size - pos < 3) return fail();
            length = read_be(patch + pos, 2);
            fill = patch[pos + 2];
            pos += 3;
        }

        // An offset of at most 32 bits plus a 16-bit length cannot overflow 64 bits.
        const uint64_t end = offset + length;
        if (end > limit) return fail();
        if (end > capacity) {
            // Doubling keeps reallocations few: from 4096, an end of 10000 gives 8192, then 16384.
            // Growth is capped at limit, and since end is at most limit the loop finishes.
            uint64_t grown = capacity;
            while (grown < end) grown = grown > limit / 2 ? limit : grown * 2;
            uint8_t* bigger = static_cast<uint8_t*>(std::realloc(block, grown));
            // A failed realloc leaves the old block allocated, so block is replaced only after
            // this check and fail can still free it.
            if (!bigger) return fail();
            block = bigger;
            capacity = grown;
        }
        if (end > size) {
            // Fresh memory holds arbitrary bytes, so a gap before the record is zeroed: with size
            // 100 and a 10-byte record at 120, bytes 100 to 119 become 0 and size becomes 130.
            if (offset > size) std::memset(block + size, 0, offset - size);
            size = end;
        }
        if (data) std::memcpy(block + offset, data, length);
        else std::memset(block + offset, fill, length);
    }
    *out = block;
    *out_size = size;
    return 1;
}

// ---------------------------------------------------------------------------- BPS

int apply_bps_patch_checked(const uint8_t* source, size_t source_size, const uint8_t* patch, size_t patch_size,
                            uint8_t** out, size_t* out_size) {
    if (!outputs_and_source_usable(source, source_size, out, out_size) || patch_size <= 18 ||
        !starts_with(patch, patch_size, "BPS1"))
        return 0;
    return apply_bps_patch(source, source_size, patch, patch_size, out, out_size);
}

int apply_bps_patch(const uint8_t* source, size_t source_size, const uint8_t* patch, size_t patch_size,
                    uint8_t** out, size_t* out_size) {
    // Twelve bytes are the least that lets the three footer checksums be read.
    if (!outputs_and_source_usable(source, source_size, out, out_size) || !patch || patch_size < 12) return 0;
    const size_t footer = patch_size - 12;
    const uint32_t source_crc = read_le32(patch + footer);
    const uint32_t target_crc = read_le32(patch + footer + 4);
    const uint32_t patch_crc = read_le32(patch + footer + 8);
    // The patch checksum covers everything but its own four bytes. The source checksum refuses a
    // wrong ROM before anything is allocated.
    if (crc32(patch, patch_size - 4) != patch_crc || crc32(source, source_size) != source_crc) return 0;

    // Reading starts after the 4-byte header. In a 12-byte patch the footer starts at 0, already
    // behind pos, and the first number is refused.
    BpsReader r{patch, 4, footer};
    uint64_t declared_source = 0, target_size = 0, metadata_size = 0;
    if (!r.number(declared_source) || !r.number(target_size) || !r.number(metadata_size)) return 0;
    // Reading numbers never takes pos past end, so the subtraction is sound. The metadata is then
    // skipped unread.
    if (declared_source != source_size || metadata_size > r.end - r.pos) return 0;
    r.pos += metadata_size;
    if (target_size > rom_patch_output_limit(source_size)) return 0;

    // malloc(0) may return null, which would look like a failure, so an empty target still gets
    // one byte.
    uint8_t* block = static_cast<uint8_t*>(std::malloc(target_size ? target_size : 1));
    if (!block) return 0;
    // The outputs are set only after the finished image matches the target checksum; otherwise the
    // block is freed here.
    if (!run_bps_actions(r, source, source_size, block, target_size) || crc32(block, target_size) != target_crc) {
        std::free(block);
        return 0;
    }
    *out = block;
    *out_size = target_size;
    return 1;
}
