// A host's setup-job callbacks for tests: what they answer is scripted, and a gate holds
// them back on the worker thread until the test opens it (or, for programs driven from
// outside, until a named file exists). fill() puts them into a host configuration's
// setup-job block for model_init; tests that build a model by hand assign the static
// callbacks themselves. One fake is current at a time: the callbacks carry no user data.
//
//   testing_support::FakeSetupHost setup;
//   setup.script.out_path = "/work/prepared.cue";
//   setup.script.wait_for_gate = true;
//   setup.fill(host);                 // setup_jobs on, the prepare callback with progress
//   ...                               // start the job
//   setup.wait_until_reached_gate();
//   setup.open_gate();
#pragma once
#include "lumora/launcher_c_api.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

namespace testing_support {

// Written by the test before a job starts, read on the worker.
struct SetupHostScript {
    int result = 1;
    std::string out_path;
    bool out_is_argument = false;  // the callback hands back the path it was given
    std::string result_text;
    std::string progress_message;
    float progress = -2.0f;        // below -1: no progress call
    bool wait_for_gate = false;
    std::string gate_file;         // with wait_for_gate: the gate opens once this file exists

    // What the callbacks saw.
    std::atomic<int> calls{0};
    std::string argument;          // of the last call
    int mode = -1;                 // of the last toolchain call
    std::string zip;
    bool zip_null = false;
    void* job = nullptr;
};

class FakeSetupHost {
public:
    FakeSetupHost();
    ~FakeSetupHost();
    FakeSetupHost(const FakeSetupHost&) = delete;
    FakeSetupHost& operator=(const FakeSetupHost&) = delete;

    // setup_jobs on and prepare_content_with_progress; the other callbacks are the test's.
    void fill(MeridoLauncherCHostConfig& host) const;

    void open_gate();
    // False after 10 s without a callback at the gate.
    bool wait_until_reached_gate();

    // The callbacks, acting on the current fake.
    static int prepare(const char* argument, char* out, int out_size, char* result, int result_size);
    static int job(const char* argument, char* out, int out_size, char* result, int result_size,
                   MeridoLauncherCSetupProgress progress, void* job);
    static int prepare_bios(const char* bios, char* result, int result_size, MeridoLauncherCSetupProgress progress,
                            void* job);
    static int ensure_toolchain(int mode, const char* zip, char* result, int result_size,
                                MeridoLauncherCSetupProgress progress, void* job);
    static int toolchain_present();

    SetupHostScript script;
    int present = 0;   // what toolchain_present answers

private:
    int run(const char* argument, char* out, int out_size, char* result, int result_size,
            MeridoLauncherCSetupProgress progress, void* job);
    void wait_at_gate();

    std::mutex gate_mutex_;
    std::condition_variable gate_cv_;
    bool gate_open_ = false;
    bool reached_gate_ = false;
};

}  // namespace testing_support
