// Safe file replacement and the checked whole-file read.
#include "lumora/model/safe_write.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Replaces a file by filling a temporary one beside it and renaming that over the target, and
// reads regular files while telling a missing one from one that failed. The SafeFileWriter
// constructor resolves links, vets the target and creates the temporary; write() fills it and
// commit() publishes it, in that order. The first failure is kept in error_ and discards the
// temporary, after which ok() is false and further calls return false. For reading,
// open_regular_file does the vetting, and fopen_regular_file and read_file_checked build on its
// descriptor.
std::string folder_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path a chain of symbolic links ends at, followed by hand so that a link to a file
// that does not exist yet still says where the file belongs. 0, or the error (ELOOP for a
// loop).
int follow_links(const std::string& path, std::string* out) {
    std::string current = path;
    // Looks at up to 41 paths, hops 0 to 40, so a chain of 40 links ending in a file still
    // resolves, while a 41st link gives ELOOP.
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st{};
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno != ENOENT) return errno;
            *out = current;
            return 0;
        }
        if (!S_ISLNK(st.st_mode)) {
            *out = current;
            return 0;
        }
        char next[PATH_MAX];
        // readlink does not terminate its result, so one byte is held back for the '\0' stored at
        // next[n].
        ssize_t n = ::readlink(current.c_str(), next, sizeof next - 1);
        if (n <= 0) return n < 0 ? errno : ENOENT;
        next[n] = '\0';
        // A relative link counts from the folder that holds the link, not from the working
        // directory: /a/b/link naming c.txt becomes /a/b/c.txt.
        current = next[0] == '/' ? std::string(next) : folder_of(current) + "/" + next;
    }
    return ELOOP;
}

}  // namespace

unsigned current_umask() {
    // /proc keeps the value without the set-and-restore dance, which would race other threads.
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (std::fgets(line, sizeof line, f)) {
            if (std::sscanf(line, "Umask: %o", &mask) == 1) { found = true; break; }
        }
        std::fclose(f);
        if (found) return mask;
    }
    // Without a Umask line the value can only be had by setting another one, so 022 is in force
    // for a moment.
    mode_t old = ::umask(022);
    ::umask(old);
    return old;
}

SafeFileWriter::SafeFileWriter(const std::string& target) : target_(target) {
    if (target.empty()) { error_ = "no file name given"; return; }
    std::string resolved;
    if (int err = follow_links(target, &resolved)) { fail("cannot be checked", err); return; }
    target_ = resolved;
    struct stat st{};
    if (::stat(resolved.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) { fail("is a folder", 0); return; }
        // Renaming over a device or a FIFO would replace it with a file.
        if (!S_ISREG(st.st_mode)) { fail("is not a regular file", 0); return; }
        char real[PATH_MAX];
        // Settles links among the parent folders too, so that the temporary and the rename use the
        // real folder. If this fails, the path from follow_links stays.
        if (::realpath(resolved.c_str(), real)) target_ = real;
        // The folder may allow the rename, but the file says it is not to be changed.
        if ((st.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
            // The 0222 test also stops root, to whom faccessat would grant writing even to a file
            // of mode 0444.
            fail("is read-only", 0);
            return;
        }
        mode_ = st.st_mode & 07777;
    } else if (errno == ENOENT) {
        // With a umask of 022 this gives 0644. It is applied in commit(), because mkstemp creates
        // its file for the owner alone.
        mode_ = 0666u & ~current_umask();
    } else {
        fail("cannot be checked", errno);
        return;
    }
    // The temporary must share the target's folder, since rename cannot cross file systems. For
    // /data/a.txt the pattern is /data/.a.txt.XXXXXX.
    std::string pattern = folder_of(target_) + "/." + base_of(target_) + ".XXXXXX";
    std::string buf = pattern;
    int fd = ::mkstemp(buf.data());
    if (fd < 0) { fail("cannot be written: no new file can be made in its folder", errno); return; }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    fd_ = fd;
    // mkstemp has put the real name over the X's in buf, and discard() needs that name to unlink
    // the file.
    temp_ = buf;
}

SafeFileWriter::~SafeFileWriter() { discard(); }

void SafeFileWriter::fail(const std::string& what, int err) {
    // A later error never replaces the first one. err comes in by value, so the close and unlink
    // in discard() cannot disturb the reported reason.
    if (error_.empty()) {
        error_ = target_ + " " + what;
        if (err) error_ += std::string(": ") + std::strerror(err);
    }
    discard();
}

// Can be called repeatedly, since each resource is marked as gone once released. The destructor
// relies on this after a failure or a successful commit.
void SafeFileWriter::discard() {
    if (fd_ >= 0) { ::close(fd_); fd_ = -1; }
    if (!temp_.empty()) { ::unlink(temp_.c_str()); temp_.clear(); }
}

bool SafeFileWriter::write(const void* data, size_t size) {
    if (!ok()) return false;
    const char* p = static_cast<const char*>(data);
    // A write may take only part of the data, so the loop moves on by what was accepted. A size of
    // 0 succeeds at once.
    while (size > 0) {
        ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot be written", errno);
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool SafeFileWriter::commit() {
    if (!ok()) return false;
    // The mode is set before fsync so that it is flushed with the data, and both come before the
    // rename, so the target's name never points at unflushed contents.
    if (::fchmod(fd_, mode_) != 0) { fail("cannot be written (mode)", errno); return false; }
    if (::fsync(fd_) != 0) { fail("cannot be written (flush)", errno); return false; }
    int fd = fd_;
    // Forgotten before closing, or discard() would close the same number again if close reports an
    // error.
    fd_ = -1;
    if (::close(fd) != 0) { fail("cannot be written (close)", errno); return false; }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) { fail("cannot be replaced", errno); return false; }
    // The temporary's name is now the target. Clearing it keeps the destructor from unlinking, and
    // with fd_ at -1 further writes are refused.
    temp_.clear();
    return true;
}

bool safe_write_file(const std::string& path, std::string_view data, std::string* error) {
    SafeFileWriter w(path);
    bool done = w.write(data) && w.commit();
    if (!done && error) *error = w.error();
    return done;
}

int open_regular_file(const char* path, ReadResult* result, std::string* error) {
    auto refuse = [&](ReadResult kind, const char* what, int err) {
        if (result) *result = kind;
        if (error && kind == ReadResult::Failed)
            *error = std::string(path) + " " + what + (err ? std::string(": ") + std::strerror(err) : "");
        return -1;
    };
    if (!path || !*path) return refuse(ReadResult::Missing, "", 0);
    // Looked at before it is opened: opening a device can do something by itself.
    struct stat st{};
    if (::stat(path, &st) == 0) {
        if (S_ISDIR(st.st_mode)) return refuse(ReadResult::Failed, "is a folder", 0);
        if (!S_ISREG(st.st_mode)) return refuse(ReadResult::Failed, "is not a regular file", 0);
    }
    // O_NONBLOCK keeps the open from waiting for a writer if a FIFO has taken the name since the
    // stat above.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return refuse(ReadResult::Missing, "", 0);
        return refuse(ReadResult::Failed, "cannot be opened", errno);
    }
    // Checked again on what was opened, in case the name changed in between.
    if (::fstat(fd, &st) != 0) {
        // Saved first, because close may overwrite errno.
        int e = errno;
        ::close(fd);
        return refuse(ReadResult::Failed, "cannot be checked", e);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(ReadResult::Failed, S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file", 0);
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (result) *result = ReadResult::Ok;
    return fd;
}

FILE* fopen_regular_file(const char* path) {
    int fd = open_regular_file(path);
    if (fd < 0) return nullptr;
    FILE* f = ::fdopen(fd, "rb");
    // A failed fdopen does not take over the descriptor, so it is closed here; on success fclose
    // on the stream closes it.
    if (!f) ::close(fd);
    return f;
}

ReadResult read_file_checked(const std::string& path, std::string& out, uint64_t max_size,
                             std::string* error) {
    out.clear();
    auto failed = [&](const std::string& what, int err) {
        if (error) *error = path + " " + what + (err ? std::string(": ") + std::strerror(err) : "");
        out.clear();
        return ReadResult::Failed;
    };
    ReadResult opened = ReadResult::Ok;
    int fd = open_regular_file(path.c_str(), &opened, error);
    // open_regular_file has already filled *error where the result is Failed.
    if (fd < 0) return opened;
    struct stat st{};
    if (::fstat(fd, &st) == 0 && uint64_t(st.st_size) > max_size) { ::close(fd); return failed("is too large", 0); }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            return failed("cannot be read", e);
        }
        if (n == 0) break;
        // Checked again while reading, because a file can grow or report a size that is too small.
        // With a limit of 100000, a chunk of 65536 passes and a following 40000 is refused before
        // it is appended. Exactly max_size is accepted.
        if (out.size() + size_t(n) > max_size) { ::close(fd); return failed("is too large", 0); }
        out.append(buf, size_t(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}
