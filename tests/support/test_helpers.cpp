/*
 * Gives tests scratch folders, temporary environment changes, file fixtures and child processes
 * with a time limit. TempDir and ScopedEnv undo their work in their destructors, so a test's scope
 * bounds the effect. ScopedEnv changes the environment of the test process itself, which
 * run_process takes as the base for its child, so a variable set there also reaches programs
 * started meanwhile. run_process starts another program and collects its output, while
 * run_in_child forks the test process, runs a function in the copy and brings its text back
 * through a pipe.
 */
#include "support/test_helpers.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_support {

namespace {
// An empty LUMORA_TEST_TMP counts as unset.
std::filesystem::path test_tmp_root() {
    const char* base = std::getenv("LUMORA_TEST_TMP");
    return base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
}
}  // namespace

TempDir::TempDir() : TempDir(test_tmp_root()) {}

TempDir::TempDir(const std::filesystem::path& root) {
    std::filesystem::create_directories(root);
    std::string pattern = (root / "t.XXXXXX").string();
    // mkdtemp replaces the six X in place with a unique suffix and creates the folder, so tests
    // running side by side get different ones.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

ScopedEnv::~ScopedEnv() {
    // An empty optional means the variable did not exist before, so it is removed rather than set
    // to an empty string.
    for (auto& [name, value] : saved_) {
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
}

ScopedEnv& ScopedEnv::set(const std::string& name, const std::string& value) {
    remember(name);
    ::setenv(name.c_str(), value.c_str(), 1);
    return *this;
}

ScopedEnv& ScopedEnv::unset(const std::string& name) {
    remember(name);
    ::unsetenv(name.c_str());
    return *this;
}

const char* special_file_name(SpecialFile kind) {
    switch (kind) {
    case SpecialFile::Fifo: return "fifo";
    case SpecialFile::Folder: return "folder";
    case SpecialFile::Device: return "device";
    case SpecialFile::DanglingLink: return "dangling_link";
    }
    return "?";
}

void make_special_file(const std::filesystem::path& path, SpecialFile kind) {
    std::filesystem::create_directories(path.parent_path());
    switch (kind) {
    case SpecialFile::Fifo:
        if (::mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
        break;
    case SpecialFile::Folder: std::filesystem::create_directory(path); break;
    // A link to the device, because making a device node takes privileges. Reading through it
    // never reaches an end.
    case SpecialFile::Device: std::filesystem::create_symlink("/dev/zero", path); break;
    case SpecialFile::DanglingLink: std::filesystem::create_symlink(path.string() + ".nowhere", path); break;
    }
}

// symlink_status looks at the entry itself and does not follow links, so this tells whether the
// special file is still in place or was replaced. A missing path gives false.
bool is_special_file(const std::filesystem::path& path, SpecialFile kind) {
    std::error_code ec;
    switch (kind) {
    case SpecialFile::Fifo: return std::filesystem::is_fifo(std::filesystem::symlink_status(path, ec));
    case SpecialFile::Folder: return std::filesystem::is_directory(std::filesystem::symlink_status(path, ec));
    case SpecialFile::Device:
        return std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)) &&
               std::filesystem::read_symlink(path, ec) == "/dev/zero";
    case SpecialFile::DanglingLink: return std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec));
    }
    return false;
}

// Must run before the change. Only the first call for a name counts: with A at 1, setting 2 and
// then 3 still restores 1.
void ScopedEnv::remember(const std::string& name) {
    if (saved_.count(name)) return;
    const char* value = std::getenv(name.c_str());
    saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The standard fixes mt19937's sequence, so a seed gives the same bytes everywhere; each byte is
// the low 8 bits of one output.
std::vector<uint8_t> random_bytes(size_t size, uint32_t seed) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> v(size);
    for (auto& b : v) b = uint8_t(gen());
    return v;
}

ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options) {
    ProcessResult result;
    if (argv.empty()) return result;

    // Starts from this process's environment; options then override a name or, with an empty
    // optional, remove it.
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (eq) env[std::string(*e, size_t(eq - *e))] = eq + 1;
    }
    for (const auto& [k, v] : options.env) {
        if (v) env[k] = *v;
        else env.erase(k);
    }
    std::vector<std::string> env_strings;
    for (const auto& [k, v] : env) env_strings.push_back(k + "=" + v);
    // These pointers lead into env_strings and argv_copy, so both vectors must be complete before
    // the pointers are taken and must live until the spawn.
    std::vector<char*> envp, args;
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_copy = argv;
    for (auto& s : argv_copy) args.push_back(s.data());
    args.push_back(nullptr);

    int in_pipe[2], out_pipe[2], err_pipe[2];
    // Close-on-exec keeps the raw pipe ends out of the child; the copies dup2 makes as 0, 1 and 2
    // stay open. Otherwise the child would hold the write end of its own input and never see it
    // end.
    if (pipe2(in_pipe, O_CLOEXEC) || pipe2(out_pipe, O_CLOEXEC) || pipe2(err_pipe, O_CLOEXEC))
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in_pipe[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err_pipe[1], 2);
    if (!options.cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, options.cwd.c_str());
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), envp.data());
    // The child's ends are closed here next: while this process held the write ends, reading the
    // outputs would never reach end of file.
    posix_spawn_file_actions_destroy(&fa);
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    // posix_spawnp returns the error number itself, so rc goes to strerror, not errno.
    if (rc != 0) {
        ::close(in_pipe[1]);
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        result.err = std::string("spawn failed: ") + std::strerror(rc);
        return result;
    }

    // Feed input and drain both outputs together so neither pipe can fill up and stall.
    size_t written = 0;
    int in_fd = in_pipe[1];
    // With no input the child sees end of file at once. Otherwise writes must not block, or a full
    // input pipe would stop the draining of the outputs.
    if (options.input.empty()) { ::close(in_fd); in_fd = -1; }
    else fcntl(in_fd, F_SETFL, O_NONBLOCK);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
    int open_outputs = 2;
    int fds[2] = {out_pipe[0], err_pipe[0]};
    std::string* sinks[2] = {&result.out, &result.err};
    bool killed = false;
    while (open_outputs > 0 || in_fd >= 0) {
        pollfd p[3];
        int n = 0;
        // Maps a poll slot to its stream: 0 output, 1 errors, 2 input. Closed streams get no slot,
        // so once output has ended, errors sit in slot 0 with map[0] = 1.
        int map[3];
        for (int i = 0; i < 2; ++i)
            if (fds[i] >= 0) { p[n] = {fds[i], POLLIN, 0}; map[n++] = i; }
        if (in_fd >= 0) { p[n] = {in_fd, POLLOUT, 0}; map[n++] = 2; }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        // Past the deadline the child is killed once and the loop goes on collecting what it had
        // written. The new deadline keeps the wait positive, as a negative one would make poll
        // wait without limit.
        if (left <= 0) {
            if (!killed) { ::kill(pid, SIGKILL); killed = true; }
            deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            left = 5000;
        }
        int r = ::poll(p, nfds_t(n), int(left));
        if (r < 0 && errno == EINTR) continue;
        for (int i = 0; i < n; ++i) {
            // Hang-ups arrive here too, though only POLLIN or POLLOUT was asked for; the read then
            // takes what is left before it returns 0.
            if (!p[i].revents) continue;
            if (map[i] == 2) {
                ssize_t w = ::write(in_fd, options.input.data() + written, options.input.size() - written);
                if (w > 0) written += size_t(w);
                if (w < 0 || written == options.input.size()) { ::close(in_fd); in_fd = -1; }
            } else {
                char buf[8192];
                ssize_t got = ::read(p[i].fd, buf, sizeof buf);
                if (got > 0) sinks[map[i]]->append(buf, size_t(got));
                else { ::close(fds[map[i]]); fds[map[i]] = -1; --open_outputs; }
            }
        }
    }
    int status = 0;
    // A signal may interrupt the wait, so it is retried. A child killed at the deadline shows up
    // in signal, not in exit_code.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

// What the body changes in memory stays in the forked copy; only its text and exit status come
// back.
ChildRun run_in_child(const std::function<std::string()>& body, int timeout_seconds) {
    ChildRun run;
    int out[2];
    if (::pipe(out) != 0) return run;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return run;
    }
    if (pid == 0) {
        ::close(out[0]);
        const std::string failures = body();
        // _exit skips stdio flushing, exit handlers and static destructors, so buffered output has
        // to be flushed by hand.
        std::fflush(nullptr);
        const ssize_t written = ::write(out[1], failures.data(), failures.size());
        ::_exit(written == ssize_t(failures.size()) ? 0 : 1);
    }
    ::close(out[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        ::usleep(10000);
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) run.failures.append(buffer, size_t(n));
    ::close(out[0]);
    // After a timeout done is still 0, so this is false. True means the body returned and its text
    // was written in full, even if that text lists failures.
    run.finished = done == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

}  // namespace testing_support
