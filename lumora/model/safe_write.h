// Replacing files without ever leaving half of one, and reading them without mistaking
// an unreadable file for a missing one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// Writes into a temporary file (mkstemp) in the folder of the real target, then flush,
// fsync, the old file's mode (0666 less the umask for a new file) and a rename over the
// target. A symbolic link is followed to the file it names, which is created when it does
// not exist yet, so the link stays. A target that is read-only (its user cannot write it,
// or it has no write permission at all), that is not a regular file, or a link loop is
// refused. Until commit() succeeds the target is untouched; the temporary file is removed
// on every failure.
class SafeFileWriter {
public:
    explicit SafeFileWriter(const std::string& target);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    bool ok() const { return fd_ >= 0 && error_.empty(); }
    bool write(const void* data, size_t size);
    bool write(std::string_view text) { return write(text.data(), text.size()); }
    bool commit();
    const std::string& error() const { return error_; }
    const std::string& target() const { return target_; }  // the real file being replaced

private:
    void fail(const std::string& what, int err);
    void discard();
    std::string target_;
    std::string temp_;
    std::string error_;
    int fd_ = -1;
    unsigned mode_ = 0;
};

// One-call form; on failure returns false and, when given, sets *error to a sentence.
bool safe_write_file(const std::string& path, std::string_view data, std::string* error = nullptr);

enum class ReadResult { Ok, Missing, Failed };

// Opens a file for reading only when it is a regular file, and never blocks: a FIFO or a
// device in its place would hang the reader or never end. The descriptor is close-on-exec
// and blocking again; -1 on failure, with *result Missing (nothing there, or a link to
// nothing) or Failed ("is a folder", "is not a regular file", ...: a sentence in *error).
int open_regular_file(const char* path, ReadResult* result = nullptr, std::string* error = nullptr);
// The same as a binary stdio stream, or null.
FILE* fopen_regular_file(const char* path);

// Reads a whole file. Only a file that does not exist is Missing; anything but a regular
// file in its place, a read error or a file above max_size is Failed, with a sentence in
// *error.
ReadResult read_file_checked(const std::string& path, std::string& out, uint64_t max_size,
                             std::string* error = nullptr);

// The process umask, read without changing it.
unsigned current_umask();
