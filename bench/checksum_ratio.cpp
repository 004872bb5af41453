// SHA-1, SHA-256 and CRC-32 of one 256 MiB buffer, ours against the in-process libraries
// (libcrypto's EVP SHA-1 and SHA-256, zlib's crc32) over the same buffer, and against
// sha1sum/sha256sum of the same bytes (a file in the page cache). Rounds of ours and the
// reference alternate; best of five each. Prints throughputs and ratios (ours / reference;
// above 1 is faster).
#include "lumora/model/checksums.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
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
    // Each round times ours and then the reference, so that both see the same machine.
    auto paired = [&](auto&& ours, auto&& reference, double* ours_best, double* reference_best) {
        *ours_best = *reference_best = 1e30;
        for (int i = 0; i < 5; ++i) {
            *ours_best = std::min(*ours_best, best_of(1, ours));
            *reference_best = std::min(*reference_best, best_of(1, reference));
        }
    };
    auto row = [&](const char* name, const char* reference, double ours, double theirs) {
        std::printf("%-18s %8.1f MiB/s   %-22s %8.1f MiB/s   ratio %.2fx\n", name, mib / ours, reference, mib / theirs,
                    theirs / ours);
    };
    auto evp = [&](const EVP_MD* md) {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        EVP_Digest(data.data(), size, out, &n, md, nullptr);
    };

    struct Row { const char* name; bool sha1; bool extensions; };
    const Row rows[] = {{"sha1", true, true}, {"sha1 (portable)", true, false},
                        {"sha256", false, true}, {"sha256 (portable)", false, false}};
    for (const Row& r : rows) {
        bool active = checksums_use_cpu_extensions(r.extensions);
        if (r.extensions && !active) continue;
        uint8_t out[32];
        auto ours = [&] { r.sha1 ? sha1(data.data(), size, out) : sha256(data.data(), size, out); };
        double o = 0, t = 0;
        paired(ours, [&] { evp(r.sha1 ? EVP_sha1() : EVP_sha256()); }, &o, &t);
        row(r.name, r.sha1 ? "libcrypto EVP SHA-1" : "libcrypto EVP SHA-256", o, t);
        paired(ours, [&] { run_tool(r.sha1 ? "sha1sum" : "sha256sum", path); }, &o, &t);
        row(r.name, r.sha1 ? "sha1sum" : "sha256sum", o, t);
    }
    checksums_use_cpu_extensions(true);
    volatile uint32_t sink = 0;
    double o = 0, t = 0;
    paired([&] { sink = crc32(data.data(), size); }, [&] { sink = uint32_t(crc32_z(0, data.data(), size)); }, &o, &t);
    row("crc32", "zlib crc32_z", o, t);
    checksums_use_cpu_extensions(true);
    unlink(path);
    return 0;
}
