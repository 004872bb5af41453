// The launcher's start-up and idle cost against a bare SDL3 + Dear ImGui window, under X
// (DISPLAY, or a private Xvfb this program starts and stops itself).
//
//   start to first frame: wall time from the spawn to the first swap ("lum:first_swap" of
//     the boot-timing log; "first_swap" of the bare window), median of 9 alternating runs
//     (in turning order) after one warm-up each; the launcher with the small fixture ROM and with a 64 MiB ROM
//     (start-up identifies the default ROM)
//   idle: CPU time over 10 seconds after the first frame (and a second of settling), median of
//     three alternating rounds of the bare window (which redraws continuously) and the
//     launcher with either ROM; the launcher's frames drawn a second ("lum:frames_drawn" at
//     its end), and resident and peak memory. The CPU time is the run time of the program's
//     threads in nanoseconds (/proc/<pid>/task/*/schedstat): the 10 ms clock ticks of
//     /proc/<pid>/stat resolve only 0.1 % over 10 s, too coarse for an idle launcher; the
//     ticks are used where the run times cannot be read
//   idle with a host that offers netplay: the same for the launcher over the netplay
//     stand-in of the tests (on its dashboard, the 16 KiB ROM), when they were built
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Env = std::map<std::string, std::string>;

std::string find_on_path(const char* name) {
    const char* path = std::getenv("PATH");
    std::string list = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        std::string folder = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!folder.empty()) {
            std::string candidate = folder + "/" + name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return "";
}

// A started child with its standard error on a pipe.
struct Child {
    pid_t pid = -1;
    int err = -1;
    std::string buffered;
};

std::optional<Child> spawn(const std::vector<std::string>& argv, const Env& overrides, const fs::path& cwd) {
    Env env;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        size_t eq = kv.find('=');
        if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [k, v] : overrides) env[k] = v;
    std::vector<std::string> env_text;
    for (const auto& [k, v] : env) env_text.push_back(k + "=" + v);
    std::vector<char*> envp, args;
    for (std::string& s : env_text) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_copy = argv;
    for (std::string& s : argv_copy) args.push_back(s.data());
    args.push_back(nullptr);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
    posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    Child child;
    int rc = posix_spawn(&child.pid, args[0], &fa, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return std::nullopt;
    }
    child.err = fds[0];
    return child;
}

// Reads the child's standard error until a line holds the marker; false at its end.
bool wait_for_line(Child& child, const char* marker, int timeout_ms = 60000) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (child.buffered.find(marker) != std::string::npos) return true;
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left <= 0) return false;
        pollfd p = {child.err, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0) continue;
        char buf[4096];
        ssize_t n = ::read(child.err, buf, sizeof buf);
        if (n <= 0) return child.buffered.find(marker) != std::string::npos;
        child.buffered.append(buf, size_t(n));
    }
}

int finish(Child& child) {
    char buf[4096];
    while (::read(child.err, buf, sizeof buf) > 0) {}
    ::close(child.err);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Seconds from the spawn to the first swap.
double time_to_first_frame(const std::vector<std::string>& argv, const Env& env, const fs::path& cwd,
                           const char* marker) {
    auto t0 = Clock::now();
    std::optional<Child> child = spawn(argv, env, cwd);
    if (!child) return -1;
    bool seen = wait_for_line(*child, marker);
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    finish(*child);
    return seen ? seconds : -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

long clock_ticks(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::vector<std::string> fields;
    size_t pos = close + 2;
    while (pos < text.size()) {
        size_t end = text.find(' ', pos);
        fields.push_back(text.substr(pos, end - pos));
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    // utime and stime are fields 14 and 15 of the line; 12 and 13 after the name.
    return fields.size() > 12 ? std::stol(fields[11]) + std::stol(fields[12]) : -1;
}

// Nanoseconds each thread of the process has run, by thread id; empty when unreadable.
std::map<long, long long> thread_run_ns(pid_t pid) {
    std::map<long, long long> run;
    std::error_code ec;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream f(task.path() / "schedstat");
        long long ns = -1;
        if (f >> ns && ns >= 0) run[std::atol(task.path().filename().c_str())] = ns;
    }
    return run;
}

// Seconds of CPU the threads ran between the two readings (a thread born between them counts
// from zero); negative when either is empty.
double run_seconds_between(const std::map<long, long long>& before, const std::map<long, long long>& after) {
    if (before.empty() || after.empty()) return -1;
    long long ns = 0;
    for (const auto& [tid, t] : after) {
        auto it = before.find(tid);
        ns += t - (it == before.end() ? 0 : it->second);
    }
    return double(ns) / 1e9;
}

long status_kib(pid_t pid, const char* key) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

struct Idle {
    double cpu_percent = -1;
    double frames_per_second = -1;   // the launcher's frames built, from its count at the end
    double shown_per_second = -1;    // and of those, the frames rendered and shown
    long rss_kib = -1, peak_kib = -1;
};

// CPU and memory of a program idling for a few seconds after its first frame.
Idle idle_cost(const std::vector<std::string>& argv, const Env& env, const fs::path& cwd, const char* marker,
               int seconds) {
    Idle idle;
    std::optional<Child> child = spawn(argv, env, cwd);
    if (!child) return idle;
    if (wait_for_line(*child, marker)) {
        auto first_frame = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long hz = ::sysconf(_SC_CLK_TCK);
        const std::map<long, long long> run_before = thread_run_ns(child->pid);
        long before = clock_ticks(child->pid);
        auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const std::map<long, long long> run_after = thread_run_ns(child->pid);
        long after = clock_ticks(child->pid);
        double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        idle.rss_kib = status_kib(child->pid, "VmRSS:");
        idle.peak_kib = status_kib(child->pid, "VmHWM:");
        const double run = run_seconds_between(run_before, run_after);
        if (run >= 0) idle.cpu_percent = 100.0 * run / wall;
        else if (before >= 0 && after >= 0) idle.cpu_percent = 100.0 * double(after - before) / double(hz) / wall;
        ::kill(child->pid, SIGTERM);   // SDL turns it into a quit event
        wait_for_line(*child, "lum:frames_drawn=", 10000);
        const double alive = std::chrono::duration<double>(Clock::now() - first_frame).count();
        size_t at = child->buffered.find("lum:frames_drawn=");
        if (at != std::string::npos && alive > 0)
            idle.frames_per_second = std::atof(child->buffered.c_str() + at + std::strlen("lum:frames_drawn=")) / alive;
        size_t shown = child->buffered.find(" shown=", at == std::string::npos ? 0 : at);
        if (at != std::string::npos && shown != std::string::npos && alive > 0)
            idle.shown_per_second = std::atof(child->buffered.c_str() + shown + std::strlen(" shown=")) / alive;
    } else {
        ::kill(child->pid, SIGTERM);
    }
    finish(*child);
    return idle;
}

// The median of each figure over the rounds.
Idle median_idle(const std::vector<Idle>& rounds) {
    std::vector<double> cpu, fps, shown, rss, peak;
    for (const Idle& i : rounds) {
        cpu.push_back(i.cpu_percent);
        fps.push_back(i.frames_per_second);
        shown.push_back(i.shown_per_second);
        rss.push_back(double(i.rss_kib));
        peak.push_back(double(i.peak_kib));
    }
    Idle m;
    m.cpu_percent = median(cpu);
    m.frames_per_second = median(fps);
    m.shown_per_second = median(shown);
    m.rss_kib = long(median(rss));
    m.peak_kib = long(median(peak));
    return m;
}

// A private X server when none is given; stopped by its own process id.
struct PrivateX {
    pid_t pid = -1;
    std::string display;
    bool start() {
        const std::string xvfb = find_on_path("Xvfb");
        if (xvfb.empty()) return false;
        for (int n = 200; n < 260; ++n) {
            if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock") || fs::exists("/tmp/.X11-unix/X" + std::to_string(n)))
                continue;
            std::string name = ":" + std::to_string(n);
            std::optional<Child> c = spawn({xvfb, name, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"}, {}, "/");
            if (!c) return false;
            ::close(c->err);
            pid = c->pid;
            for (int i = 0; i < 100 && !fs::exists("/tmp/.X11-unix/X" + std::to_string(n)); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            display = name;
            return fs::exists("/tmp/.X11-unix/X" + std::to_string(n));
        }
        return false;
    }
    ~PrivateX() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

void write_rom(const fs::path& path, size_t size) {
    std::ifstream fixture(fs::path(LUMORA_SOURCE_DIR) / "tests/fixtures/rom/Zelvane.nds", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(fixture)), std::istreambuf_iterator<char>());
    std::mt19937_64 gen(7);
    while (bytes.size() < size) bytes.push_back(char(gen()));
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace

int main() {
    PrivateX xvfb;
    Env env;
    if (!std::getenv("DISPLAY")) {
        if (!xvfb.start()) {
            std::fprintf(stderr, "no DISPLAY and no Xvfb to start\n");
            return 1;
        }
        env["DISPLAY"] = xvfb.display;
    }
    char root_template[] = "/tmp/launcher_bench.XXXXXX";
    if (!::mkdtemp(root_template)) return 1;
    const fs::path root = root_template;
    for (const char* d : {"home", "runtime", "small", "big"}) fs::create_directories(root / d);
    write_rom(root / "small/Zelvane.nds", 16384);
    write_rom(root / "big/Zelvane.nds", size_t(64) << 20);
    // The launcher remembers its ROM in rom.cfg, in its working folder first and in its own
    // folder: each ROM's runs start in its own folder, remembering that ROM, and the
    // launcher's folder gets back what it had.
    const fs::path own_rom_cfg = fs::path(LAUNCHER_PROGRAM).parent_path() / "rom.cfg";
    std::optional<std::string> own_rom_cfg_before;
    if (std::ifstream before{own_rom_cfg, std::ios::binary})
        own_rom_cfg_before = std::string(std::istreambuf_iterator<char>(before), std::istreambuf_iterator<char>());
    for (const char* d : {"small", "big"})
        std::ofstream(root / d / "rom.cfg") << (root / d / "Zelvane.nds").string() << "\n";
    auto restore_own_rom_cfg = [&] {
        if (own_rom_cfg_before) std::ofstream(own_rom_cfg, std::ios::binary) << *own_rom_cfg_before;
        else fs::remove(own_rom_cfg);
    };
    env["HOME"] = (root / "home").string();
    env["XDG_RUNTIME_DIR"] = (root / "runtime").string();
    env["SDL_VIDEO_DRIVER"] = "x11";
    if (!std::getenv("LIBGL_ALWAYS_SOFTWARE")) env["LIBGL_ALWAYS_SOFTWARE"] = "1";
    env["QTB_BOOT_TIMING"] = "1";
#ifdef NETPLAY_LAUNCHER_PROGRAM
    // As the netplay end-to-end tests start it: a copy in a folder of its own beside the
    // assets, since the launcher finds them beside its own program file.
    const fs::path netplay_launcher = root / "netplay/launcher";
    fs::create_directories(netplay_launcher.parent_path());
    fs::copy_file(NETPLAY_LAUNCHER_PROGRAM, netplay_launcher);
    fs::permissions(netplay_launcher, fs::perms::owner_all);
    fs::create_directory_symlink(LUMORA_ASSETS_DIR, netplay_launcher.parent_path() / "assets");
#endif

    const std::vector<std::string> launcher = {LAUNCHER_PROGRAM}, bare = {BARE_WINDOW_PROGRAM};
    Env small = env, big;
    small["ZVN_MERIDO_DATA_DIR"] = (root / "small").string();
    small["QTB_SMOKE_FRAMES"] = "1";
    big = small;
    big["ZVN_MERIDO_DATA_DIR"] = (root / "big").string();

    std::vector<double> t_bare, t_small, t_big;
    for (int run = 0; run < 10; ++run) {
        // The order turns each run: whichever program follows another one's exit starts
        // on a busier X server, and none should always be that one.
        double b = 0, s = 0, g = 0;
        for (int k = 0; k < 3; ++k) {
            switch ((run + k) % 3) {
            case 0: b = time_to_first_frame(bare, env, root, "first_swap"); break;
            case 1: s = time_to_first_frame(launcher, small, root / "small", "lum:first_swap"); break;
            default: g = time_to_first_frame(launcher, big, root / "big", "lum:first_swap"); break;
            }
        }
        if (b < 0 || s < 0 || g < 0) {
            std::fprintf(stderr, "a run did not reach its first frame\n");
            fs::remove_all(root);
            restore_own_rom_cfg();
            return 1;
        }
        if (run == 0) continue;   // warm-up
        t_bare.push_back(b);
        t_small.push_back(s);
        t_big.push_back(g);
    }
    const double bare_ms = median(t_bare) * 1000, small_ms = median(t_small) * 1000, big_ms = median(t_big) * 1000;
    std::printf("start to first frame (median of 9, 1100 x 880, %s)\n",
                env.count("LIBGL_ALWAYS_SOFTWARE") ? "software OpenGL" : "OpenGL as configured");
    std::printf("  bare SDL3 + Dear ImGui window   %8.1f ms\n", bare_ms);
    std::printf("  launcher, 16 KiB ROM            %8.1f ms   %.2fx the bare window (target at most 1.20)\n", small_ms,
                small_ms / bare_ms);
    std::printf("  launcher, 64 MiB ROM            %8.1f ms   %.2fx the bare window, %.2fx the 16 KiB ROM's "
                "(target at most 1.30)\n",
                big_ms, big_ms / bare_ms, big_ms / small_ms);

    // No script: a script draws every frame. Alternating rounds, one program at a time.
    constexpr int kIdleSeconds = 10, kIdleRounds = 3;
    Env idle_small = env, idle_big = env;
    idle_small["ZVN_MERIDO_DATA_DIR"] = (root / "small").string();
    idle_big["ZVN_MERIDO_DATA_DIR"] = (root / "big").string();
    std::vector<Idle> bare_rounds, small_rounds, big_rounds, netplay_rounds;
    for (int round = 0; round < kIdleRounds; ++round) {
        bare_rounds.push_back(idle_cost({BARE_WINDOW_PROGRAM, "--idle"}, env, root, "first_swap", kIdleSeconds));
        small_rounds.push_back(idle_cost(launcher, idle_small, root / "small", "lum:first_swap", kIdleSeconds));
        big_rounds.push_back(idle_cost(launcher, idle_big, root / "big", "lum:first_swap", kIdleSeconds));
#ifdef NETPLAY_LAUNCHER_PROGRAM
        netplay_rounds.push_back(idle_cost({netplay_launcher.string()}, idle_small, root / "small", "lum:first_swap",
                                           kIdleSeconds));
#endif
    }
    const Idle r = median_idle(bare_rounds), l = median_idle(small_rounds), g = median_idle(big_rounds);
    std::printf("idle, %d s after the first frame (median of %d alternating rounds; CPU from the threads' run times)\n",
                kIdleSeconds, kIdleRounds);
    std::printf("  bare window                     CPU %5.1f %%                      resident %6ld KiB (peak %ld KiB)\n",
                r.cpu_percent, r.rss_kib, r.peak_kib);
    std::printf("  launcher, 16 KiB ROM            CPU %5.3f %% (%.4fx the bare window; target at most 0.20); "
                "frames built %.1f/s, shown %.2f/s; resident %ld KiB (peak %ld KiB)\n",
                l.cpu_percent, l.cpu_percent / r.cpu_percent, l.frames_per_second, l.shown_per_second, l.rss_kib,
                l.peak_kib);
    std::printf("  launcher, 64 MiB ROM            CPU %5.3f %%; frames built %.1f/s, shown %.2f/s; resident %ld KiB "
                "(peak %ld KiB: %+.1f MiB over the 16 KiB ROM's; target at most +16)\n",
                g.cpu_percent, g.frames_per_second, g.shown_per_second, g.rss_kib, g.peak_kib,
                double(g.peak_kib - l.peak_kib) / 1024.0);
    if (!netplay_rounds.empty()) {
        const Idle n = median_idle(netplay_rounds);
        std::printf("  launcher, netplay host offered  CPU %5.3f %% (%.4fx the bare window; target at most 0.01); "
                    "frames built %.1f/s, shown %.2f/s; resident %ld KiB (peak %ld KiB)\n",
                    n.cpu_percent, n.cpu_percent / r.cpu_percent, n.frames_per_second, n.shown_per_second, n.rss_kib,
                    n.peak_kib);
    } else {
        std::printf("  launcher, netplay host offered  not measured: built without the tests (netplay stand-in)\n");
    }
    fs::remove_all(root);
    restore_own_rom_cfg();
    return 0;
}
