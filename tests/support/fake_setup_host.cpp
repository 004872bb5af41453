/*
 * Answers setup callbacks from a script and can hold them at a gate while the test looks on. The
 * static callbacks that do work forward to run() on the current fake, which records the call,
 * reports progress, waits if asked and then writes the answers. The gate's two flags share one
 * mutex and condition variable, and neither is ever reset, so an opened gate stays open for later
 * calls.
 */
#include "support/fake_setup_host.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace testing_support {

namespace {

FakeSetupHost* g_current = nullptr;

// Bounded waits: a test that forgets its gate fails instead of hanging.
constexpr auto kGateLimit = std::chrono::seconds(10);

void copy_out(char* out, int size, const std::string& text) {
    // snprintf truncates and terminates: size 4 turns "abcdef" into "abc". Null or empty buffers
    // are skipped, which prepare_bios() and ensure_toolchain() rely on.
    if (out && size > 0) std::snprintf(out, size_t(size), "%s", text.c_str());
}

}  // namespace

FakeSetupHost::FakeSetupHost() { g_current = this; }

FakeSetupHost::~FakeSetupHost() {
    open_gate();
    // A newer fake may have taken over, and destroying an older one must not unset it.
    if (g_current == this) g_current = nullptr;
}

void FakeSetupHost::fill(MeridoLauncherCHostConfig& host) const {
    host.setup_jobs = 1;
    host.prepare_content_with_progress = job;
}

void FakeSetupHost::open_gate() {
    std::lock_guard<std::mutex> lock(gate_mutex_);
    gate_open_ = true;
    gate_cv_.notify_all();
}

bool FakeSetupHost::wait_until_reached_gate() {
    std::unique_lock<std::mutex> lock(gate_mutex_);
    // The predicate is tested before waiting, so a callback that arrived earlier is still noticed.
    return gate_cv_.wait_for(lock, kGateLimit, [this] { return reached_gate_; });
}

void FakeSetupHost::wait_at_gate() {
    std::unique_lock<std::mutex> lock(gate_mutex_);
    reached_gate_ = true;
    gate_cv_.notify_all();
    if (script.gate_file.empty()) {
        // Waiting releases the mutex, which lets open_gate() take it. On timeout the callback also
        // carries on and answers.
        gate_cv_.wait_for(lock, kGateLimit, [this] { return gate_open_; });
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + kGateLimit;
    // Nothing signals a file's creation, so it is polled about every 10 ms; open_gate() still ends
    // the wait early.
    while (!gate_open_ && std::chrono::steady_clock::now() < deadline) {
        std::error_code ec;
        if (std::filesystem::exists(script.gate_file, ec)) return;
        gate_cv_.wait_for(lock, std::chrono::milliseconds(10));
    }
}

int FakeSetupHost::run(const char* argument, char* out, int out_size, char* result, int result_size,
                       MeridoLauncherCSetupProgress progress, void* job_pointer) {
    SetupHostScript& s = script;
    s.calls++;
    s.argument = argument ? argument : "<null>";
    s.job = job_pointer;
    // The default -2 makes no call, while -1 is passed on. Progress goes out before the gate, so
    // it has been delivered once wait_until_reached_gate() returns true.
    if (s.progress >= -1.0f && progress) progress(job_pointer, s.progress_message.c_str(), s.progress);
    if (s.wait_for_gate) wait_at_gate();
    copy_out(out, out_size, s.out_is_argument ? s.argument : s.out_path);
    copy_out(result, result_size, s.result_text);
    return s.result;
}

int FakeSetupHost::prepare(const char* a, char* o, int os, char* r, int rs) {
    return g_current ? g_current->run(a, o, os, r, rs, nullptr, nullptr) : 0;
}

int FakeSetupHost::job(const char* a, char* o, int os, char* r, int rs, MeridoLauncherCSetupProgress p, void* j) {
    return g_current ? g_current->run(a, o, os, r, rs, p, j) : 0;
}

int FakeSetupHost::prepare_bios(const char* a, char* r, int rs, MeridoLauncherCSetupProgress p, void* j) {
    return g_current ? g_current->run(a, nullptr, 0, r, rs, p, j) : 0;
}

int FakeSetupHost::ensure_toolchain(int mode, const char* zip, char* r, int rs, MeridoLauncherCSetupProgress p,
                                    void* j) {
    if (!g_current) return 0;
    g_current->script.mode = mode;
    // Kept apart because null and an empty path both leave `zip` empty.
    g_current->script.zip_null = zip == nullptr;
    g_current->script.zip = zip ? zip : "";
    return g_current->run("", nullptr, 0, r, rs, p, j);
}

int FakeSetupHost::toolchain_present() { return g_current ? g_current->present : 0; }

}  // namespace testing_support
