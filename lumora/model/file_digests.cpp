/*
 * Hashes byte ranges of open files in chunks and keeps two SHA-1 results tied to a file stamp, so
 * that a later reader of the same unchanged file can skip the reading. One slot holds the text of
 * the last identified file, under a mutex; the other is filled by a background thread and handed
 * out once. Both compare a fresh stamp of the caller's descriptor with the stored one, so a path
 * alone never yields a digest.
 */
#include "lumora/model/file_digests.h"

#include "lumora/model/checksums.h"
#include "lumora/model/safe_write.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

bool digest_file_range(int fd, uint64_t offset, uint64_t length, unsigned kinds, FileDigests* out, size_t chunk) {
    // The last test keeps offset + length from wrapping round. The result is cleared next, so its
    // kinds stay 0 when a later step fails.
    if (!out || fd < 0 || chunk == 0 || length > UINT64_MAX - offset) return false;
    *out = FileDigests{};
    // Reading finds the end of a non-empty range; an empty one is checked against the size.
    if (length == 0) {
        struct stat st{};
        if (::fstat(fd, &st) != 0 || offset > uint64_t(st.st_size)) return false;
    }
    const size_t buffer_size = length < chunk ? size_t(length) : chunk;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[buffer_size ? buffer_size : 1]);
    if (!buffer) return false;
    ::posix_fadvise(fd, off_t(offset), off_t(length), POSIX_FADV_SEQUENTIAL);
    Sha1Stream s1;
    Sha256Stream s256;
    uint32_t crc = 0;
    uint64_t at = offset, left = length;
    // With a 4 MiB chunk, 10 MiB needs reads of 4, 4 and 2 MiB; a short read only moves the
    // position, and the loop asks for the rest.
    while (left > 0) {
        const size_t want = left < buffer_size ? size_t(left) : buffer_size;
        const ssize_t got = ::pread(fd, buffer.get(), want, off_t(at));
        if (got < 0 && errno == EINTR) continue;
        // Zero here means the file ended with bytes still owed, so a truncated file gives no
        // digest.
        if (got <= 0) return false;
        const size_t n = size_t(got);
        if (kinds & kDigestSha1) s1.update(buffer.get(), n);
        if (kinds & kDigestSha256) s256.update(buffer.get(), n);
        if (kinds & kDigestCrc32) crc = crc32_update(crc, buffer.get(), n);
        at += n;
        left -= n;
    }
    if (kinds & kDigestSha1) s1.finish(out->sha1);
    if (kinds & kDigestSha256) s256.finish(out->sha256);
    out->crc32 = crc;
    out->kinds = kinds & (kDigestSha1 | kDigestSha256 | kDigestCrc32);
    return true;
}

FileStamp file_stamp_of(int fd) {
    FileStamp stamp{};
    struct stat st{};
    if (fd < 0 || ::fstat(fd, &st) != 0) return stamp;
    stamp.valid = true;
    stamp.device = uint64_t(st.st_dev);
    stamp.inode = uint64_t(st.st_ino);
    stamp.size = uint64_t(st.st_size);
    stamp.mtime_sec = st.st_mtim.tv_sec;
    stamp.mtime_nsec = st.st_mtim.tv_nsec;
    stamp.ctime_sec = st.st_ctim.tv_sec;
    stamp.ctime_nsec = st.st_ctim.tv_nsec;
    return stamp;
}

bool same_file_stamp(const FileStamp& a, const FileStamp& b) {
    return a.valid && b.valid && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.mtime_sec == b.mtime_sec && a.mtime_nsec == b.mtime_nsec && a.ctime_sec == b.ctime_sec &&
           a.ctime_nsec == b.ctime_nsec;
}

namespace {

std::mutex memo_mutex;
FileStamp memo_stamp{};
char memo_sha1[41] = {};

}  // namespace

void remember_identified_sha1(const FileStamp& stamp, const char sha1_text[41]) {
    std::lock_guard<std::mutex> lock(memo_mutex);
    memo_stamp = stamp;
    // Copies 40 bytes unconditionally, so the caller's array must be that long; a terminator among
    // them drops the stamp, and nothing can match it.
    std::memcpy(memo_sha1, sha1_text, 40);
    memo_sha1[40] = '\0';
    if (std::strlen(memo_sha1) != 40) memo_stamp = FileStamp{};
}

void forget_identified_sha1() {
    std::lock_guard<std::mutex> lock(memo_mutex);
    memo_stamp = FileStamp{};
    memo_sha1[0] = '\0';
}

bool identified_sha1_for(int fd, char out[41]) {
    const FileStamp now = file_stamp_of(fd);
    std::lock_guard<std::mutex> lock(memo_mutex);
    if (!same_file_stamp(now, memo_stamp)) return false;
    std::memcpy(out, memo_sha1, 41);
    return true;
}

namespace {

// One prefetch at a time; its thread is joined when the result is taken, replaced, or the
// process ends.
struct Prefetch {
    std::thread worker;
    FileStamp stamp{};
    FileDigests digests;
    bool ok = false;
    void join() {
        if (worker.joinable()) worker.join();
    }
    // Destroying a std::thread that is still joinable terminates the process.
    ~Prefetch() { join(); }
};

Prefetch prefetch;

}  // namespace

void prefetch_file_sha1(const char* path, uint64_t max_size) {
    // Joining first is needed: the old thread may still be writing the fields reset below.
    prefetch.join();
    prefetch.stamp = FileStamp{};
    prefetch.ok = false;
    const int fd = open_regular_file(path);
    if (fd < 0) return;
    const FileStamp stamp = file_stamp_of(fd);
    if (!stamp.valid || stamp.size == 0 || stamp.size > max_size) {
        ::close(fd);
        return;
    }
    prefetch.stamp = stamp;
    try {
        // The thread owns the descriptor from here and closes it; it writes ok and digests without
        // a lock, so both may be read only after join().
        prefetch.worker = std::thread([fd, size = stamp.size] {
            prefetch.ok = digest_file_range(fd, 0, size, kDigestSha1, &prefetch.digests);
            ::close(fd);
        });
    } catch (...) {
        // No thread: the identification reads the file itself.
        prefetch.stamp = FileStamp{};
        ::close(fd);
    }
}

bool take_prefetched_sha1(int fd, uint8_t out[20]) {
    // Tested before the join, so asking for another file neither waits nor uses up the result.
    if (!prefetch.stamp.valid || !same_file_stamp(file_stamp_of(fd), prefetch.stamp)) return false;
    prefetch.join();
    const bool ok = prefetch.ok;
    if (ok) std::memcpy(out, prefetch.digests.sha1, 20);
    prefetch.stamp = FileStamp{};   // taken once
    prefetch.ok = false;
    return ok;
}
