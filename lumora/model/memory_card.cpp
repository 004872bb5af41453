// Blank memory-card images.
#include "lumora/model/memory_card.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kDirectoryFrames = 64;     // block 0
constexpr size_t kBrokenSectorFirst = 16;   // frames 16-35: the broken-sector list
constexpr size_t kBrokenSectorLast = 35;

// The last byte of a frame is the XOR of the 127 before it.
void seal_frame(uint8_t* frame) {
    uint8_t x = 0;
    for (size_t i = 0; i + 1 < kMemcardFrameSize; ++i) x ^= frame[i];
    frame[kMemcardFrameSize - 1] = x;
}

}  // namespace

void build_blank_memcard(uint8_t* image) {
    std::memset(image, 0xFF, kMemcardImageSize);
    std::memset(image, 0, kDirectoryFrames * kMemcardFrameSize);
    uint8_t* header = image;
    header[0] = 'M';
    header[1] = 'C';
    seal_frame(header);
    for (size_t f = 1; f <= 15; ++f) {  // one free directory entry per data block
        uint8_t* frame = image + f * kMemcardFrameSize;
        frame[0] = 0xA0;
        frame[8] = 0xFF;                 // no next block
        frame[9] = 0xFF;
        seal_frame(frame);
    }
    for (size_t f = kBrokenSectorFirst; f <= kBrokenSectorLast; ++f) {
        uint8_t* frame = image + f * kMemcardFrameSize;
        std::memset(frame, 0xFF, 4);     // unused entry
        frame[8] = 0xFF;
        frame[9] = 0xFF;
        seal_frame(frame);
    }
    std::memcpy(image + (kDirectoryFrames - 1) * kMemcardFrameSize, header, kMemcardFrameSize);
}

int write_blank_memcard(const char* path) {
    if (!path || !*path) return -1;
    std::vector<uint8_t> image;
    try {
        image.resize(kMemcardImageSize);
    } catch (...) {
        return -1;
    }
    build_blank_memcard(image.data());

    int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return -1;  // an existing file (or no way to create one) is left alone
    FILE* out = ::fdopen(fd, "wb");
    if (!out) {
        ::close(fd);
        ::unlink(path);
        return -1;
    }
    bool written = std::fwrite(image.data(), 1, image.size(), out) == image.size();
    bool flushed = std::fflush(out) == 0;
    bool closed = std::fclose(out) == 0;
    if (written && flushed && closed) return 0;
    ::unlink(path);  // the file is ours: we just created it
    return -1;
}
