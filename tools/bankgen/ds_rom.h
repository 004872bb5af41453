// Reading the guest code of ARM9 overlays out of a DS ROM image: the header, the ARM9
// overlay table, the file allocation table, and the backward LZ format that compressed
// overlays are stored in. Every offset and length comes from the file and is checked
// against it; nothing grows past the caps below.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// At most this much of a file is read as a ROM: the largest DS card.
constexpr uint64_t max_ds_rom_bytes = uint64_t{512} << 20;
// An overlay's code ends up in main RAM, so it is never larger than that.
constexpr uint32_t max_overlay_image_bytes = 4u << 20;

struct DsOverlayEntry {
    uint32_t id = 0;
    uint32_t ram_address = 0;
    uint32_t ram_size = 0;
    uint32_t bss_size = 0;
    uint32_t file_id = 0;
    bool compressed = false;  // flag bit 24
};

struct DsRom {
    std::string bytes;  // the whole file
    std::vector<DsOverlayEntry> arm9_overlays;
};

// Reads and checks the header (its checksum), the ARM9 overlay table and the extent of
// the file allocation table. Fails with one sentence.
bool parse_ds_rom(std::string bytes, DsRom& rom, std::string* error);

// An overlay's file as the ROM stores it, through the file allocation table.
bool ds_overlay_file(const DsRom& rom, const DsOverlayEntry& overlay, std::vector<uint8_t>& file, std::string* error);

// The overlay as it lies in guest memory: its file, decompressed when flagged so.
bool ds_overlay_image(const DsRom& rom, const DsOverlayEntry& overlay, std::vector<uint8_t>& image, std::string* error);

// The backward LZ format: the file ends in an 8-byte footer (the encoded length and the
// footer's own length in the word before last, the growth in the last word); the encoded
// part is read from its end towards its start and written from the output's end down;
// the bytes before it are stored as they are. At most limit bytes come out.
bool decompress_backward_lz(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, uint32_t limit,
                            std::string* error);

// CRC-16 (reflected 0xA001, start 0xFFFF) as the DS header checksum uses it.
uint16_t ds_header_crc16(const uint8_t* data, size_t size);
