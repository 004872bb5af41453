/*
 * Works out how long the launcher may wait before the next frame, and gathers requests for an
 * extra one. frame_drawn keeps a countdown of settling frames that wait_ms reads, so the short
 * wait continues for a while after activity ends. Redraw requests collect in two file-level
 * variables until take_redraw_request hands them over and resets them.
 */
#include "lumora/window/frame_pacing.h"

#include <SDL3/SDL_events.h>

#include <algorithm>
#include <cmath>

bool frame_event_counts(uint32_t type) { return type != SDL_EVENT_POLL_SENTINEL; }

namespace {

bool every_frame(const FrameConditions& c) {
    return c.netplay_on || c.setup_job_running || c.commit_job_running || c.capture_listening || c.scripted ||
           c.textures_changing || c.animating || c.input_held;
}

}  // namespace

int FramePacer::wait_ms(const FrameConditions& c) const {
    if (settle_ > 0 || every_frame(c)) return kFrameWaitMs;
    if (c.seconds_to_change >= 0.0) {
        // Rounding up avoids waking just before the change is due: 0.0041 s is 4.1 ms and becomes
        // 5, not 4.
        const double ms = std::ceil(c.seconds_to_change * 1000.0);
        return int(std::clamp(ms, 0.0, double(kIdleWaitMs)));
    }
    return kIdleWaitMs;
}

void FramePacer::frame_drawn(bool had_event, const FrameConditions& c) {
    ++frames_;
    if (had_event || c.textures_changing || c.animating) settle_ = kSettleFrames;
    else if (settle_ > 0) --settle_;
}

namespace {

bool redraw_asked = false;
double redraw_deadline = -1.0;

}  // namespace

void request_redraw() { redraw_asked = true; }

void request_redraw_at(double gui_time) {
    // The earliest deadline wins; a negative value means none is set.
    if (redraw_deadline < 0.0 || gui_time < redraw_deadline) redraw_deadline = gui_time;
}

bool take_redraw_request(double now, double* seconds_to_deadline) {
    const bool asked = redraw_asked;
    // A deadline already past reports 0, which keeps it distinct from -1 for no deadline.
    if (seconds_to_deadline) *seconds_to_deadline = redraw_deadline < 0.0 ? -1.0 : std::max(0.0, redraw_deadline - now);
    redraw_asked = false;
    redraw_deadline = -1.0;
    return asked;
}
