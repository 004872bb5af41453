#include "lumora/app/frame_pacing.h"
#include "netplay/netplay_test_support.h"

#include <SDL3/SDL_events.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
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

// What the loop reads from a model that offers netplay over a host table, on the view;
// also_set changes the model further.
FrameConditions netplay_model(int view, bool offer_shown = false, bool netplay_on = true,
                              const std::function<void(LauncherModel&)>& also_set = {}) {
    static MeridoLauncherCNetplayHost host{};
    auto m = std::make_unique<LauncherModel>();
    std::memset(m.get(), 0, sizeof *m);
    m->netplay_on = netplay_on;
    m->netplay_host = &host;
    m->view = view;
    m->match_offer_open = offer_shown;
    if (also_set) also_set(*m);
    return model_frame_conditions(m.get());
}

// The dashboard of a model that offers netplay, with what the GUI adds after the frame.
FrameConditions netplay_dashboard_and(const std::function<void(FrameConditions&)>& gui) {
    FrameConditions c = netplay_model(kViewDashboard);
    gui(c);
    return c;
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
        {"netplay offered, nothing happening on the dashboard", netplay_model(kViewDashboard), kIdleWaitMs},
        {"netplay offered, nothing happening in the settings", netplay_model(kViewSettings), kIdleWaitMs},
        {"netplay offered, nothing happening in the Mods view", netplay_model(kViewMods), kIdleWaitMs},
        {"the netplay mode chooser", netplay_model(kViewNetplayMode), kFrameWaitMs},
        {"the sign-in view", netplay_model(kViewSignIn), kFrameWaitMs},
        {"the lobby browser", netplay_model(kViewLobbyBrowser), kFrameWaitMs},
        {"in a lobby: the lobby room", netplay_model(kViewLobbyRoom), kFrameWaitMs},
        {"a match offer over the dashboard", netplay_model(kViewDashboard, true), kFrameWaitMs},
        {"a netplay view with netplay off", netplay_model(kViewLobbyBrowser, false, false), kIdleWaitMs},
        {"a match offer with netplay off", netplay_model(kViewDashboard, true, false), kIdleWaitMs},
        {"netplay offered, the setup job runs",
         netplay_model(kViewDashboard, false, true, [](LauncherModel& m) { m.job_running = true; }), kFrameWaitMs},
        {"netplay offered, a key capture listens",
         netplay_model(kViewSettings, false, true, [](LauncherModel& m) { m.capture_active = true; }), kFrameWaitMs},
        {"netplay offered, a hotkey capture listens",
         netplay_model(kViewSettings, false, true, [](LauncherModel& m) { m.hotkey_capture = true; }), kFrameWaitMs},
        {"netplay offered, the commit job runs",
         netplay_dashboard_and([](FrameConditions& c) { c.commit_job_running = true; }), kFrameWaitMs},
        {"netplay offered, an animation plays",
         netplay_dashboard_and([](FrameConditions& c) { c.animating = true; }), kFrameWaitMs},
        {"netplay offered, a notice ends in 100 ms",
         netplay_dashboard_and([](FrameConditions& c) { c.seconds_to_change = 0.1; }), 100},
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

namespace {

using netplay_test::Host;

// The whole launcher window over the DS shell's model with netplay offered by the fake
// table, drawn headless as the frame loop paces it: no events, each wait runs to its end
// and the GUI clock moves by it.
class NetplayFramePacing : public netplay_test::NetplayModel {
protected:
    void SetUp() override {
        NetplayModel::SetUp();
        account_name = "Mira";   // no "Player Name" prompt over the netplay views
        build();
        fake().fill_all();
    }

    // Frames drawn until the simulated clock passes the end; after_frame runs after each.
    int run_until(double end, const std::function<void()>& after_frame = {}) {
        int frames = 0;
        while (now < end) {
            const int wait = pacer.wait_ms(conditions);
            now += wait / 1000.0;
            page.frame_time = float(std::max(wait, 1)) / 1000.0f;
            page.step();
            conditions = frame_conditions(m, false, false);
            pacer.frame_drawn(false, conditions);
            ++frames;
            if (after_frame) after_frame();
        }
        return frames;
    }

    // The frame of the click that opens the view.
    void open(int view) {
        model_set_view(m, view);
        page.draw_launcher(m);
        page.step();
        conditions = frame_conditions(m, false, false);
        pacer.frame_drawn(true, conditions);
    }

    double now = 0.0;
    FramePacer pacer;
    FrameConditions conditions;
};

constexpr int kEveryFrameInTwoSeconds = (2000 + kFrameWaitMs - 1) / kFrameWaitMs;

}  // namespace

// On the dashboard the host is only asked whether a room or an offer began, at the idle
// waits; a netplay view pumps it every frame.
TEST_F(NetplayFramePacing, TwoIdleSecondsOnTheDashboardDrawAFewFramesAndOnANetplayViewEveryFrame) {
    open(kViewDashboard);
    fake().clear_calls();
    const int dashboard = run_until(2.0);
    EXPECT_LE(dashboard, kSettleFrames + 2000 / kIdleWaitMs);
    EXPECT_GE(dashboard, 2000 / kIdleWaitMs);
    EXPECT_EQ(fake().count("in_lobby"), dashboard);
    EXPECT_EQ(fake().count("pump"), 0);

    for (const int view : {kViewNetplayMode, kViewLobbyBrowser}) {
        SCOPED_TRACE(view);
        open(view);
        fake().clear_calls();
        now = 0.0;
        const int frames = run_until(2.0);
        EXPECT_EQ(frames, kEveryFrameInTwoSeconds);
        EXPECT_EQ(fake().count("pump"), frames);
    }
}

// A room the host joins and a match it finds while the window idles on the dashboard show
// within one idle wait; from then on every frame is drawn.
TEST_F(NetplayFramePacing, ARoomOrAnOfferArrivingOnTheDashboardShowsWithinOneIdleWait) {
    constexpr double kArrives = 1.01;
    struct Case {
        const char* name;
        std::function<void(netplay_test::FakeNetplayHost&, const double&)> arrive;
        std::function<bool(const LauncherModel*)> shown;
        const char* drawn;
    };
    const Case cases[] = {
        {"a room",
         [&](netplay_test::FakeNetplayHost& host, const double& t) {
             host.on<&Host::in_lobby>([&t] { return t >= kArrives ? 1 : 0; });
         },
         [](const LauncherModel* model) { return model->view == kViewLobbyRoom; }, "Leave Lobby"},
        {"a match offer",
         [&](netplay_test::FakeNetplayHost& host, const double& t) {
             host.on<&Host::automatch_state>([&t] { return t >= kArrives ? 2 : 0; });
         },
         [](const LauncherModel* model) { return model->match_offer_open; }, "Accept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(kViewDashboard);
        now = 0.0;
        c.arrive(fake(), now);
        double seen = -1.0;
        run_until(kArrives + 1.0, [&] {
            if (seen < 0.0 && c.shown(m)) seen = now;
        });
        ASSERT_GE(seen, kArrives);
        EXPECT_LE(seen - kArrives, kIdleWaitMs / 1000.0 + 1e-9);
        // Then every frame: the room pumps the host, the offer counts down.
        const double from = now;
        const int frames = run_until(from + 1.0);
        EXPECT_GE(frames, 1000 / kFrameWaitMs);
        EXPECT_TRUE(page.find(c.drawn));
        // The room ends and the offer goes: the window is back in the browser.
        fake().clear<&Host::in_lobby>().fill<&Host::in_lobby>();
        fake().clear<&Host::automatch_state>().fill<&Host::automatch_state>();
        page.step();
    }
}
