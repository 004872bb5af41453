#include "lumora/app/frame_pacing.h"

#include <SDL3/SDL_events.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A pacer past its first settling frames, with nothing changing.
FramePacer settled_pacer() {
    FramePacer p;
    const FrameConditions idle;
    while (p.wait_ms(idle) != kIdleWaitMs) p.frame_drawn(false, idle);
    return p;
}

// Frames drawn over a stretch of simulated time with no events: each wait runs to its end.
int frames_in(double seconds, const FrameConditions& c) {
    FramePacer p = settled_pacer();
    double t = 0.0;
    int frames = 0;
    while (t < seconds) {
        t += p.wait_ms(c) / 1000.0;
        p.frame_drawn(false, c);
        ++frames;
    }
    return frames;
}

}  // namespace

TEST(FramePacing, WhatDrawsEveryFrameAndWhatWaits) {
    struct Case {
        const char* name;
        FrameConditions c;
        int wait;
    };
    FrameConditions toast;
    toast.seconds_to_change = 0.1;
    FrameConditions caret;
    caret.seconds_to_change = 0.75;
    FrameConditions overdue;
    overdue.seconds_to_change = 0.0;
    const Case cases[] = {
        {"nothing changing", FrameConditions{}, kIdleWaitMs},
        {"netplay on", {.netplay_on = true}, kFrameWaitMs},
        {"setup job", {.setup_job_running = true}, kFrameWaitMs},
        {"commit job", {.commit_job_running = true}, kFrameWaitMs},
        {"capture listening", {.capture_listening = true}, kFrameWaitMs},
        {"script or smoke frames", {.scripted = true}, kFrameWaitMs},
        {"texture or atlas update", {.textures_changing = true}, kFrameWaitMs},
        {"progress bar, fade or tooltip delay", {.animating = true}, kFrameWaitMs},
        {"button held", {.input_held = true}, kFrameWaitMs},
        {"a notice ends in 100 ms", toast, 100},
        {"a caret blinks in 750 ms: the idle wait is shorter", caret, kIdleWaitMs},
        {"a notice already due", overdue, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settled_pacer().wait_ms(c.c), c.wait);
    }
}

TEST(FramePacing, EventsAndChangesDrawTwoMoreFrames) {
    struct Case {
        const char* name;
        uint32_t type;
        bool counts;
    };
    const Case events[] = {
        {"mouse motion", SDL_EVENT_MOUSE_MOTION, true},
        {"key down", SDL_EVENT_KEY_DOWN, true},
        {"text input", SDL_EVENT_TEXT_INPUT, true},
        {"window resized", SDL_EVENT_WINDOW_RESIZED, true},
        {"window exposed", SDL_EVENT_WINDOW_EXPOSED, true},
        {"gamepad button", SDL_EVENT_GAMEPAD_BUTTON_DOWN, true},
        {"gamepad added", SDL_EVENT_GAMEPAD_ADDED, true},
        {"file dropped", SDL_EVENT_DROP_FILE, true},
        {"quit", SDL_EVENT_QUIT, true},
        {"end of a poll cycle", SDL_EVENT_POLL_SENTINEL, false},
    };
    const FrameConditions idle;
    for (const Case& e : events) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(frame_event_counts(e.type), e.counts);
        FramePacer p = settled_pacer();
        p.frame_drawn(frame_event_counts(e.type), idle);
        std::vector<int> waits;
        for (int i = 0; i < 3; ++i) {
            waits.push_back(p.wait_ms(idle));
            p.frame_drawn(false, idle);
        }
        const std::vector<int> drawn = {kFrameWaitMs, kFrameWaitMs, kIdleWaitMs};
        const std::vector<int> idle_waits = {kIdleWaitMs, kIdleWaitMs, kIdleWaitMs};
        EXPECT_EQ(waits, e.counts ? drawn : idle_waits);
    }
    // An animation that stops also settles for two frames.
    FramePacer p = settled_pacer();
    p.frame_drawn(false, {.animating = true});
    EXPECT_EQ(p.wait_ms(idle), kFrameWaitMs);
    p.frame_drawn(false, idle);
    EXPECT_EQ(p.wait_ms(idle), kFrameWaitMs);
    p.frame_drawn(false, idle);
    EXPECT_EQ(p.wait_ms(idle), kIdleWaitMs);
    // The first frames of a loop settle too.
    EXPECT_EQ(FramePacer().wait_ms(idle), kFrameWaitMs);
}

// Two seconds with no events: a handful of frames idle, every frame while a job runs.
TEST(FramePacing, FramesDrawnOverTwoIdleSeconds) {
    const int idle = frames_in(2.0, FrameConditions{});
    EXPECT_LE(idle, 2000 / kIdleWaitMs);
    EXPECT_GE(idle, 1);
    EXPECT_EQ(frames_in(2.0, {.setup_job_running = true}), (2000 + kFrameWaitMs - 1) / kFrameWaitMs);
    EXPECT_EQ(frames_in(2.0, {.commit_job_running = true}), (2000 + kFrameWaitMs - 1) / kFrameWaitMs);
}
