// Window fitting, scale rules and the boot-timing switch, without a window.
#include "lumora/window/boot_timing.h"
#include "lumora/window/platform_window.h"

#include <gtest/gtest.h>

TEST(PrefitWindowSize, ShrinksWithFloors) {
    struct Case { int w, h, bw, bh, ew, eh; };
    const Case cases[] = {
        {1100, 880, 1064, 504, 820, 440},    // width raised to 820, height capped at 440
        {1100, 880, 614, 504, 550, 440},     // neither floor applies
        {1100, 880, 1920, 1080, 1100, 880},  // fits: unchanged
        {1100, 880, 1428, 724, 825, 660},    // f = 0.75, above the floors
        {1100, 880, 60, 500, 1100, 880},     // no usable area
        {1100, 880, 0, 0, 1100, 880},        // no bounds
        {2000, 2000, 1064, 1064, 1000, 1000},
        {1672, 700, 900, 2000, 836, 600},    // height raised to its floor
    };
    for (const Case& c : cases) {
        const WindowSize s = prefit_window_size(c.w, c.h, c.bw, c.bh);
        EXPECT_EQ(s.width, c.ew) << c.bw << "x" << c.bh;
        EXPECT_EQ(s.height, c.eh) << c.bw << "x" << c.bh;
    }
}

TEST(PostfitWindowPlacement, FitsCentresOrMaximises) {
    WindowPlacement p = postfit_window_placement(1100, 880, SDL_Rect{0, 0, 1064, 504}, 0, 0, 0, 0, 1.0f);
    EXPECT_EQ(p.width, 1032);
    EXPECT_EQ(p.height, 472);
    EXPECT_TRUE(p.maximise);
    EXPECT_EQ(p.x, 16);
    EXPECT_EQ(p.y, 16);

    p = postfit_window_placement(800, 600, SDL_Rect{100, 50, 1920, 1080}, 30, 2, 2, 2, 1.0f);
    EXPECT_EQ(p.width, 800);
    EXPECT_EQ(p.height, 600);
    EXPECT_FALSE(p.maximise);
    EXPECT_EQ(p.x, 100 + 2 + (1920 - 804) / 2);
    EXPECT_EQ(p.y, 50 + 30 + (1080 - 632) / 2);

    // Borders and a scale of 2 widen the margin to 64.
    p = postfit_window_placement(2200, 1760, SDL_Rect{0, 0, 1920, 1080}, 20, 4, 4, 4, 2.0f);
    EXPECT_EQ(p.width, 1920 - 8 - 64);
    EXPECT_EQ(p.height, 1080 - 24 - 64);
    EXPECT_TRUE(p.maximise);

    // No room at all: the target as asked, never left of or above the bounds.
    p = postfit_window_placement(900, 700, SDL_Rect{10, 10, 20, 20}, 0, 0, 0, 0, 1.0f);
    EXPECT_EQ(p.width, 900);
    EXPECT_FALSE(p.maximise);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 10);
}

TEST(ComputeWindowScale, ForcedAndReportedScales) {
    struct Case { int w, h, pw, ph; float d; const char* forced; float scale, ppl; int lw, lh; };
    const Case cases[] = {
        {1100, 880, 1100, 880, 1.0f, nullptr, 1.0f, 1.0f, 1100, 880},
        {1100, 880, 1100, 880, 1.0f, "2", 2.0f, 2.0f, 550, 440},     // sizes in pixels: logical half
        {1100, 880, 1100, 880, 1.0f, "1", 1.0f, 1.0f, 1100, 880},    // 1 is ignored
        {1100, 880, 1100, 880, 1.0f, "4.5", 1.0f, 1.0f, 1100, 880},  // above 4 is ignored
        {1100, 880, 1100, 880, 0.0f, "4.5", 1.0f, 1.0f, 1100, 880},  // ignored, no display scale
        {1100, 880, 1100, 880, 1.0f, "", 1.0f, 1.0f, 1100, 880},
        {1100, 880, 2200, 1760, 2.0f, nullptr, 2.0f, 1.0f, 1100, 880},  // points are logical units
        {1100, 880, 1100, 880, 0.0f, nullptr, 1.0f, 1.0f, 1100, 880},
        {1000, 800, 1000, 800, 1.5f, nullptr, 1.5f, 1000.0f / 666.0f, 666, 533},
        {0, 0, 0, 0, 2.0f, nullptr, 2.0f, 1.0f, 0, 0},
    };
    for (const Case& c : cases) {
        const WindowScale s = compute_window_scale(c.w, c.h, c.pw, c.ph, c.d, c.forced);
        const std::string label = std::to_string(c.pw) + " d=" + std::to_string(c.d) + " f=" + (c.forced ? c.forced : "-");
        EXPECT_FLOAT_EQ(s.ui_scale, c.scale) << label;
        EXPECT_FLOAT_EQ(s.points_per_logical, c.ppl) << label;
        EXPECT_EQ(s.logical_width, c.lw) << label;
        EXPECT_EQ(s.logical_height, c.lh) << label;
    }
}

TEST(ParseForcedBounds, PositiveWidthByHeight) {
    int w = 0, h = 0;
    EXPECT_TRUE(parse_forced_bounds("1064x504", &w, &h));
    EXPECT_EQ(w, 1064);
    EXPECT_EQ(h, 504);
    for (const char* bad : {"", "x", "0x504", "1064x-1", "1064", "ax5"}) EXPECT_FALSE(parse_forced_bounds(bad, &w, &h)) << bad;
    EXPECT_FALSE(parse_forced_bounds(nullptr, &w, &h));
}

TEST(BootTimingWanted, FirstNonEmptyVariableWins) {
    struct Case { const char* psx; const char* qtb; bool on; };
    const Case cases[] = {
        {"0", "1", false},     // the first variable is non-empty and wins
        {"", "1", true},
        {nullptr, "1", true},
        {nullptr, "", false},  // set but empty: NUL turns it off
        {nullptr, nullptr, false},
        {"1", nullptr, true},
        {"yes", "0", true},
        {nullptr, "0", false},
        {"", nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boot_timing_wanted(c.psx, c.qtb), c.on) << (c.psx ? c.psx : "unset") << " / " << (c.qtb ? c.qtb : "unset");
}
