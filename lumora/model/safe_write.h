// Replacing files without ever leaving half of one, and reading them without mistaking
// an unreadable file for a missing one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Writes into a temporary file (mkstemp) in the folder of the real target (an existing
// target is resolved through symbolic links first), then flush, fsync, the old file's mode
// (0666 less the umask for a new file) and a rename over the target. Until commit()
// succeeds the target is untouched; the temporary file is removed on every failure.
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

// Reads a whole file. Only a file that does not exist is Missing; a folder in its place,
// a read error or a file above max_size is Failed, with a sentence in *error.
ReadResult read_file_checked(const std::string& path, std::string& out, uint64_t max_size,
                             std::string* error = nullptr);

// The process umask, read without changing it.
unsigned current_umask();
