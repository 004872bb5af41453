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
// read error, or when the file ends before offset + length (an empty range that starts
// past the end included).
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

// Start-up: hashes a file's SHA-1 on a thread of its own while the caller does other work
// (the window opens), so that identifying that file takes the result instead of reading it.
// Only a regular file of 1 to max_size bytes; a second call replaces the first.
void prefetch_file_sha1(const char* path, uint64_t max_size);
// The prefetched SHA-1 of the descriptor's whole file, waiting for it when it is still being
// taken; false when none was prefetched for this very file (same stamp) or its read failed.
bool take_prefetched_sha1(int fd, uint8_t out[20]);
