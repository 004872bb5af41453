#include "lumora/app/frame_pacing.h"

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
