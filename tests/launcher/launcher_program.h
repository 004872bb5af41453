// The launcher program as a user runs it: a copy of it in a release folder beside the
// stand-in stagehost and an empty game.toml, the fixture ROM as Zelvane.nds in the data
// folder, a home of its own, under the test X server.
#pragma once
#include "shell/shell_env.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace launcher_program {

namespace fs = std::filesystem;
using namespace shell_env;
using testing_support::ProcessOptions;
using testing_support::ProcessResult;
using testing_support::run_process;

// The frames a run drew, from the "lum:frames_drawn=N" marker QTB_BOOT_TIMING writes at
// its end; -1 when there is none.
inline int frames_drawn(const std::string& err) {
    constexpr const char* kMarker = "lum:frames_drawn=";
    const size_t at = err.find(kMarker);
    return at == std::string::npos ? -1 : std::atoi(err.c_str() + at + std::strlen(kMarker));
}

class LauncherProgram : public ShellEnvTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        ShellEnvTest::SetUp();
        set_up_game();
        launcher = release / "launcher";
        fs::copy_file(ZVN_LAUNCHER, launcher);
        fs::permissions(launcher, fs::perms::owner_all);
        fs::create_directory_symlink(ZVN_ASSETS_DIR, release / "assets");
    }

    // Runs the launcher for the given seconds, then asks it to quit (SIGTERM, which SDL
    // turns into a quit event); 0: until it ends by itself.
    ProcessResult start(std::map<std::string, std::optional<std::string>> env, int seconds = 0) {
        ProcessOptions options;
        options.env = std::move(env);
#ifdef ZVN_LSAN_SUPPRESSIONS
        // The address sanitizer build: the leak check at exit takes the suppressions of
        // the software OpenGL driver's state. They need whole allocation stacks (the slow
        // unwinder), which deadlocks on the JIT of Mesa's default driver: softpipe then.
        options.env.emplace("LSAN_OPTIONS", std::string("suppressions=") + ZVN_LSAN_SUPPRESSIONS);
        options.env.emplace("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0");
        options.env.emplace("GALLIUM_DRIVER", "softpipe");
#endif
        options.cwd = tmp.str();
        options.timeout_seconds = 90;
        if (seconds > 0) return run_process({"/usr/bin/timeout", "--preserve-status", "-s", "TERM", std::to_string(seconds), launcher.string()}, options);
        return run_process({launcher.string()}, options);
    }

    fs::path launcher;
};

}  // namespace launcher_program
