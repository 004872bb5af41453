// Checksums: CRC-32 (zlib's), SHA-1 and SHA-256, over one buffer or fed piece by piece.
#pragma once
#include <cstdint>

uint32_t crc32(const uint8_t* data, uint64_t length);            // 0 for an empty input
void sha256(const uint8_t* data, uint64_t length, uint8_t out[32]);
void sha1(const uint8_t* data, uint64_t length, uint8_t out[20]);
void hex_digest(const uint8_t digest[20], char out[41]);          // 40 lower-case digits + NUL

// The CRC-32 of the bytes so far followed by these; start from 0.
uint32_t crc32_update(uint32_t crc, const uint8_t* data, uint64_t length);

// SHA-1 and SHA-256 of data fed in pieces of any size; finish once.
class Sha1Stream {
public:
    Sha1Stream();
    void update(const uint8_t* data, uint64_t length);
    void finish(uint8_t out[20]);

private:
    uint32_t h_[5];
    uint8_t tail_[64] = {};
    uint64_t length_ = 0;
};

class Sha256Stream {
public:
    Sha256Stream();
    void update(const uint8_t* data, uint64_t length);
    void finish(uint8_t out[32]);

private:
    uint32_t h_[8];
    uint8_t tail_[64] = {};
    uint64_t length_ = 0;
};

// Tests and benchmarks switch the SHA extensions off to exercise the portable
// transforms; returns whether the extensions are now in use.
bool checksums_use_cpu_extensions(bool on);
