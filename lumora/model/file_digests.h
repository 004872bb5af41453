// Digests of files read in chunks (never whole), the stamp that tells one file from
// another on the same path, and the SHA-1 of the last identified file, which the launch
// check takes instead of reading that file again.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kDigestChunk = size_t(4) << 20;

enum DigestKind : unsigned { kDigestSha1 = 1, kDigestSha256 = 2, kDigestCrc32 = 4 };

struct FileDigests {
    unsigned kinds = 0;  // DigestKind bits of the digests computed
    uint8_t sha1[20] = {};
    uint8_t sha256[32] = {};
    uint32_t crc32 = 0;
};

// Hashes length bytes of the descriptor from offset, chunk bytes at a time. False on a
// read error, or when the file ends before offset + length.
bool digest_file_range(int fd, uint64_t offset, uint64_t length, unsigned kinds, FileDigests* out,
                       size_t chunk = kDigestChunk);

// Device, inode, size and the modification and change times: a file replaced, rewritten
// or touched since gets another stamp. Plain data (the model holds one): FileStamp{} is none.
struct FileStamp {
    bool valid;
    uint64_t device, inode, size;
    int64_t mtime_sec, mtime_nsec, ctime_sec, ctime_nsec;
};
FileStamp file_stamp_of(int fd);   // invalid when fstat fails
bool same_file_stamp(const FileStamp& a, const FileStamp& b);   // false when either is invalid

// The process keeps the SHA-1 of the whole file it identified last.
void remember_identified_sha1(const FileStamp& stamp, const char sha1_text[41]);
void forget_identified_sha1();
// The remembered text, when the descriptor's file still has the stamp it was taken from.
bool identified_sha1_for(int fd, char out[41]);
