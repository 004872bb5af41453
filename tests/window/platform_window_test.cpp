// The platform window under a real X server (Xvfb from scripts/test): sizes, scales,
// failure without GL, SDL ownership and the boot-timing markers.
#include "lumora/window/boot_timing.h"
#include "lumora/window/platform_window.h"
#include "support/test_helpers.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

// Opens real windows and checks the PlatformWindow record, the GL context and which SDL subsystems
// are left running after a close. Environment variables steer the forced scale and bounds; the
// fixture clears them first, a test sets them before platform_open, and ScopedEnv puts the old
// values back after the window is closed. The boot-timing markers are checked from outside: the
// program starts itself again with a filter for one child test and parses what that child writes
// to stderr.
bool have_display() { return std::getenv("DISPLAY") != nullptr; }

// Sets environment variables for one test and restores them afterwards.
class ScopedEnv {
public:
    // A null value removes the variable. The old value is copied into saved_ before the change,
    // since setenv and unsetenv can invalidate the pointer getenv returned.
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        // Newest first, because a name can be saved several times. FitsIntoForcedBounds saves the
        // bounds variable four times, and the oldest entry, written back last, holds the value
        // from before the test.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }

private:
    // nullopt stands for a variable that was not set.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class PlatformWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_display()) GTEST_SKIP() << "no display (scripts/test starts Xvfb)";
        // Starts each test with both variables unset, so values from the calling shell cannot
        // change the expected sizes.
        env.set("QTB_FORCE_SCALE", nullptr);
        env.set("QTB_FORCE_USABLE_BOUNDS", nullptr);
    }
    void TearDown() override {
        // Reached after a failed ASSERT too. Tests that already closed the window rely on a second
        // close being harmless.
        platform_close(&window);
        platform_set_shared_sdl(0);
    }
    ScopedEnv env;
    PlatformWindow window{};
};

}  // namespace

TEST_F(PlatformWindowTest, FitsIntoForcedBounds) {
    struct Case { const char* bounds; int w, h; };
    // 1064x504: created at 820 x 440, then set to 1032 x 472 (no borders under Xvfb).
    // 614x504: created at 550 x 440, then set to 582 x 472.
    const Case cases[] = {{"1064x504", 1032, 472}, {"614x504", 582, 472}, {"4000x3000", 1100, 880}};
    // In the two tight cases the final size is the bounds less 32 each way: 1064 - 32 = 1032 and
    // 504 - 32 = 472. In the last case the requested 1100 x 880 fits and is kept.
    for (const Case& c : cases) {
        env.set("QTB_FORCE_USABLE_BOUNDS", c.bounds);
        ASSERT_TRUE(platform_open(&window, "fit", 1100, 880)) << c.bounds;
        // Waits until the window system has applied the pending size, so that the update reads the
        // final one.
        SDL_SyncWindow(window.window);
        platform_update_scale(&window);
        EXPECT_EQ(window.logical_width, c.w) << c.bounds;
        EXPECT_EQ(window.logical_height, c.h) << c.bounds;
        EXPECT_EQ(window.pixel_width, c.w) << c.bounds;
        EXPECT_FLOAT_EQ(window.ui_scale, 1.0f);
        EXPECT_FLOAT_EQ(window.points_per_logical, 1.0f);
        EXPECT_FALSE(window.close_requested);
        // Closed in each round, because platform_open zeroes the record and would lose the old
        // handles.
        platform_close(&window);
        EXPECT_EQ(window.window, nullptr);
        EXPECT_EQ(window.gl_context, nullptr);
    }
}

TEST_F(PlatformWindowTest, ForcedScaleOfTwoHalvesTheLogicalSize) {
    // Large enough that the doubled window of 1600 x 1200 is not shrunk to fit.
    env.set("QTB_FORCE_USABLE_BOUNDS", "4000x3000");
    env.set("QTB_FORCE_SCALE", "2");
    ASSERT_TRUE(platform_open(&window, "scale", 800, 600));
    SDL_SyncWindow(window.window);
    platform_update_scale(&window);
    // X11 reports window sizes in pixels: the window is made 1,600 x 1,200 for 800 x 600 units.
    EXPECT_FLOAT_EQ(window.ui_scale, 2.0f);
    EXPECT_FLOAT_EQ(window.points_per_logical, 2.0f);
    EXPECT_EQ(window.pixel_width, 1600);
    EXPECT_EQ(window.pixel_height, 1200);
    EXPECT_EQ(window.logical_width, 800);
    EXPECT_EQ(window.logical_height, 600);
    platform_close(&window);

    // Values that are not taken as a scale: both leave one point per logical unit, as if the
    // variable were unset.
    for (const char* ignored : {"1", "4.5"}) {
        env.set("QTB_FORCE_SCALE", ignored);
        ASSERT_TRUE(platform_open(&window, "scale", 800, 600));
        EXPECT_FLOAT_EQ(window.points_per_logical, 1.0f) << ignored;
        EXPECT_EQ(window.logical_width, 800) << ignored;
        platform_close(&window);
    }
}

TEST_F(PlatformWindowTest, OpensACoreContextAndSwaps) {
    ASSERT_TRUE(platform_open(&window, nullptr, 640, 480));
    // The null title passed to platform_open becomes this default.
    EXPECT_STREQ(SDL_GetWindowTitle(window.window), "Launcher");
    int major = 0, minor = 0, profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    // A driver may give a newer context than the one requested, so any version from 3.3 up passes.
    EXPECT_TRUE(major > 3 || (major == 3 && minor >= 3));
    EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_CORE);
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_GAMEPAD) & SDL_INIT_GAMEPAD);
    platform_swap(&window);
    platform_set_window_icon(&window, (std::string(LUMORA_BINARY_DIR) + "/assets/img/brand_nds.tga").c_str());
    platform_set_window_icon(&window, "/nonexistent.png");   // unreadable: icon unchanged, no harm
    platform_close(&window);
    // SDL_WasInit(0) returns the mask of all running subsystems, so 0 means that none is left.
    EXPECT_EQ(SDL_WasInit(0), 0u);   // SDL belongs to the platform layer: quit on close
}

TEST_F(PlatformWindowTest, SharedSdlIsNeverQuit) {
    // The test plays the host that started SDL itself; a close under the shared flag must leave
    // its video subsystem running.
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO));
    platform_set_shared_sdl(1);
    PlatformWindow never_opened{};
    platform_close(&never_opened);
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    platform_set_shared_sdl(0);
    platform_close(&never_opened);   // owned again: a never-opened record still quits SDL
    EXPECT_EQ(SDL_WasInit(0), 0u);
    platform_close(nullptr);
}

TEST_F(PlatformWindowTest, DriverWithoutOpenGlFailsCleanly) {
    // Over SDL_VIDEO_DRIVER from the environment.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
    window.logical_width = 7;   // the record is zeroed first
    testing::internal::CaptureStderr();
    const bool opened = platform_open(&window, "dummy", 640, 480);
    const std::string err = testing::internal::GetCapturedStderr();
    // The hint holds for the whole process, so it is reset before any check and later tests get
    // the real video driver back.
    SDL_ResetHint(SDL_HINT_VIDEO_DRIVER);
    EXPECT_FALSE(opened);
    EXPECT_EQ(window.window, nullptr);
    EXPECT_EQ(window.gl_context, nullptr);
    EXPECT_EQ(window.logical_width, 0);
    EXPECT_NE(err.find("[launcher] SDL runtime 3.2."), std::string::npos) << err;
    EXPECT_NE(err.find("[launcher] SDL_CreateWindow failed: "), std::string::npos) << err;
    // A failed open also shuts down the SDL it had started.
    EXPECT_EQ(SDL_WasInit(0), 0u);
    EXPECT_FALSE(platform_open(nullptr, "x", 1, 1));
}

// Runs in a child process of this program, where the boot-timing state is still undecided.
TEST(PlatformWindowChild, OpenAndClose) {
    if (!std::getenv("LUMORA_WINDOW_CHILD")) GTEST_SKIP() << "runs as a child of BootTiming tests";
    // The first marker of the process; the parent expects it at 0.0 ms for both the step and the
    // total.
    boot_timing_mark("test:before");
    PlatformWindow window{};
    ASSERT_TRUE(platform_open(&window, "child", 320, 240));
    platform_close(&window);
    // A null tag is printed as "?", the last tag the parent expects.
    boot_timing_mark(nullptr);
}

TEST(BootTiming, MarkersOfPlatformOpenInOrder) {
    if (!have_display()) GTEST_SKIP() << "no display";
    struct Case { std::optional<std::string> psx, qtb; bool on; };
    // The PSX variable decides when it holds text, so "0" turns timing off although QTB is "1".
    // When it is unset or empty, QTB decides. With neither set, timing is off.
    const Case cases[] = {{std::nullopt, "1", true}, {"", "1", true}, {"0", "1", false}, {std::nullopt, std::nullopt, false}};
    for (const Case& c : cases) {
        testing_support::ProcessOptions options;
        options.env["LUMORA_WINDOW_CHILD"] = "1";
        // Assigned even when it is nullopt, so that a value in this process's own environment does
        // not reach the child.
        options.env["PSX_LAUNCHER_BOOT_TIMING"] = c.psx;
        options.env["QTB_BOOT_TIMING"] = c.qtb;
        const auto result = testing_support::run_process(
            {std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=PlatformWindowChild.OpenAndClose"}, options);
        ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
        std::vector<std::string> tags;
        std::istringstream lines(result.err);
        for (std::string line; std::getline(lines, line);) {
            // Other stderr output, such as the SDL version line, is skipped.
            if (line.rfind("[boot-timing] +", 0) != 0) continue;
            EXPECT_NE(line.find(" ms  total "), std::string::npos) << line;
            // The tag is what follows the last space, which works because no expected tag contains
            // one.
            tags.push_back(line.substr(line.rfind(' ') + 1));
        }
        if (!c.on) {
            EXPECT_TRUE(tags.empty()) << result.err;
            continue;
        }
        const std::vector<std::string> expected = {"test:before", "lum:platform_open:begin",
                                                   "lum:platform_open:window+gl_ready", "?"};
        EXPECT_EQ(tags, expected) << result.err;
        EXPECT_NE(result.err.find("[boot-timing] +    0.0 ms  total     0.0 ms  test:before"), std::string::npos)
            << result.err;
    }
}
