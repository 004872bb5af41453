// Blank PlayStation memory-card images: 16 blocks of 8 KiB, block 0 the directory.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kMemcardImageSize = 131072;
constexpr size_t kMemcardFrameSize = 128;

// Fills `image` (kMemcardImageSize bytes) with a formatted card holding no saves.
void build_blank_memcard(uint8_t* image);

// Creates a blank card at the path: 0 when the whole image was written, -1 otherwise.
// An existing file is never overwritten or truncated; a failed write removes the file it
// created, so the same path can be tried again.
int write_blank_memcard(const char* path);
