// Checksums over whole buffers held in memory: CRC-32 (zlib's), SHA-1 and SHA-256.
#pragma once
#include <cstdint>

uint32_t crc32(const uint8_t* data, uint64_t length);            // 0 for an empty input
void sha256(const uint8_t* data, uint64_t length, uint8_t out[32]);
void sha1(const uint8_t* data, uint64_t length, uint8_t out[20]);
void hex_digest(const uint8_t digest[20], char out[41]);          // 40 lower-case digits + NUL

// Tests and benchmarks switch the SHA extensions off to exercise the portable
// transforms; returns whether the extensions are now in use.
bool checksums_use_cpu_extensions(bool on);
