// Helpers shared by the test programs: temporary folders, files, child processes.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    // Made under `root` instead of the tests' temporary folder.
    explicit TempDir(const std::filesystem::path& root);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Sets or unsets variables of the test process and puts each one back when it goes.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv();
    ScopedEnv& set(const std::string& name, const std::string& value);
    ScopedEnv& unset(const std::string& name);

private:
    void remember(const std::string& name);
    std::map<std::string, std::optional<std::string>> saved_;
};

// What a user can leave where a file is expected: a named pipe (opening it to read waits
// for a writer), a folder, a device (a link to /dev/zero: endless) and a link to nothing.
enum class SpecialFile { Fifo, Folder, Device, DanglingLink };
constexpr SpecialFile kSpecialFiles[] = {SpecialFile::Fifo, SpecialFile::Folder, SpecialFile::Device,
                                         SpecialFile::DanglingLink};
const char* special_file_name(SpecialFile kind);
void make_special_file(const std::filesystem::path& path, SpecialFile kind);
// Still the special file make_special_file left there.
bool is_special_file(const std::filesystem::path& path, SpecialFile kind);

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);
std::vector<uint8_t> random_bytes(size_t size, uint32_t seed);

struct ProcessResult {
    int exit_code = -1;       // -1 when it did not exit normally
    int signal = 0;
    std::string out;
    std::string err;
};

struct ProcessOptions {
    std::map<std::string, std::optional<std::string>> env;  // nullopt removes the variable
    std::string cwd;
    std::string input;
    int timeout_seconds = 120;
};

// Starts argv[0] (an absolute path or a name searched on PATH) with the test's own
// environment changed by options.env, feeds it input and collects both outputs.
ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// Runs the body in a forked child and waits for it at most timeout_seconds, so a call that
// would block for ever (a named pipe opened for reading) fails the test instead of hanging
// it; a child still running then is killed. The child's own checks come back as the text
// the body returns (empty when all held).
struct ChildRun {
    bool finished = false;   // the body returned in time
    std::string failures;
};
ChildRun run_in_child(const std::function<std::string()>& body, int timeout_seconds);

}  // namespace testing_support
