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
    mode_t old = ::umask(022);
    ::umask(old);
    return old;
}

SafeFileWriter::SafeFileWriter(const std::string& target) : target_(target) {
    if (target.empty()) { error_ = "no file name given"; return; }
    struct stat st{};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) { fail("is a folder", EISDIR); return; }
        char real[PATH_MAX];
        if (::realpath(target.c_str(), real)) target_ = real;
        mode_ = st.st_mode & 07777;
    } else if (errno == ENOENT) {
        mode_ = 0666u & ~current_umask();
    } else {
        fail("cannot be checked", errno);
        return;
    }
    std::string pattern = folder_of(target_) + "/." + base_of(target_) + ".XXXXXX";
    std::string buf = pattern;
    int fd = ::mkstemp(buf.data());
    if (fd < 0) { fail("cannot be written (no temporary file in its folder)", errno); return; }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    fd_ = fd;
    temp_ = buf;
}

SafeFileWriter::~SafeFileWriter() { discard(); }

void SafeFileWriter::fail(const std::string& what, int err) {
    if (error_.empty()) {
        error_ = target_ + " " + what;
        if (err) error_ += std::string(": ") + std::strerror(err);
    }
    discard();
}

void SafeFileWriter::discard() {
    if (fd_ >= 0) { ::close(fd_); fd_ = -1; }
    if (!temp_.empty()) { ::unlink(temp_.c_str()); temp_.clear(); }
}

bool SafeFileWriter::write(const void* data, size_t size) {
    if (!ok()) return false;
    const char* p = static_cast<const char*>(data);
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
    if (::fchmod(fd_, mode_) != 0) { fail("cannot be written (mode)", errno); return false; }
    if (::fsync(fd_) != 0) { fail("cannot be written (flush)", errno); return false; }
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) { fail("cannot be written (close)", errno); return false; }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) { fail("cannot be replaced", errno); return false; }
    temp_.clear();
    return true;
}

bool safe_write_file(const std::string& path, std::string_view data, std::string* error) {
    SafeFileWriter w(path);
    bool done = w.write(data) && w.commit();
    if (!done && error) *error = w.error();
    return done;
}

ReadResult read_file_checked(const std::string& path, std::string& out, uint64_t max_size,
                             std::string* error) {
    out.clear();
    auto failed = [&](const std::string& what, int err) {
        if (error) *error = path + " " + what + (err ? std::string(": ") + std::strerror(err) : "");
        out.clear();
        return ReadResult::Failed;
    };
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        return failed("cannot be opened", errno);
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0) { int e = errno; ::close(fd); return failed("cannot be checked", e); }
    if (S_ISDIR(st.st_mode)) { ::close(fd); return failed("is a folder", 0); }
    if (S_ISREG(st.st_mode) && uint64_t(st.st_size) > max_size) { ::close(fd); return failed("is too large", 0); }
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
        if (out.size() + size_t(n) > max_size) { ::close(fd); return failed("is too large", 0); }
        out.append(buf, size_t(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}
