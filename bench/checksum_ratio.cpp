// SHA-1 and SHA-256 of one 256 MiB buffer, ours against sha1sum/sha256sum of the same
// bytes (a file in the page cache), best of five runs each. Prints throughputs and
// ratios (ours / tool; above 1 is faster).
#include "lumora/model/checksums.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double best_of(int runs, auto&& fn) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        fn();
        double s = std::chrono::duration<double>(Clock::now() - t0).count();
        if (s < best) best = s;
    }
    return best;
}

bool run_tool(const char* tool, const std::string& path) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    std::string t = tool, p = path;
    char* argv[] = {t.data(), p.data(), nullptr};
    pid_t pid;
    int rc = posix_spawnp(&pid, tool, &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main() {
    const size_t size = size_t(256) << 20;
    std::vector<uint8_t> data(size);
    std::mt19937_64 gen(42);
    for (size_t i = 0; i < size; i += 8) {
        uint64_t v = gen();
        for (int k = 0; k < 8; ++k) data[i + k] = uint8_t(v >> (8 * k));
    }
    char path[] = "/tmp/checksum_ratio.XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0 || write(fd, data.data(), size) != ssize_t(size)) { std::perror("write"); return 1; }
    close(fd);
    run_tool("cat", path);  // into the page cache

    const double mib = double(size) / (1 << 20);
    struct Row { const char* name; const char* tool; bool extensions; };
    const Row rows[] = {{"sha1", "sha1sum", true}, {"sha1 (portable)", "sha1sum", false},
                        {"sha256", "sha256sum", true}, {"sha256 (portable)", "sha256sum", false}};
    for (const Row& r : rows) {
        bool active = checksums_use_cpu_extensions(r.extensions);
        if (r.extensions && !active) continue;
        uint8_t out[32];
        bool is_sha1 = r.tool[3] == '1';
        double ours = best_of(5, [&] { is_sha1 ? sha1(data.data(), size, out) : sha256(data.data(), size, out); });
        double tool = best_of(5, [&] { run_tool(r.tool, path); });
        std::printf("%-18s %8.1f MiB/s   %-9s %8.1f MiB/s   ratio %.2fx\n", r.name, mib / ours, r.tool,
                    mib / tool, tool / ours);
    }
    checksums_use_cpu_extensions(true);
    unlink(path);
    return 0;
}
