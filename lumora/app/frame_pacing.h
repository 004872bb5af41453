// When the frame loop draws. While a netplay view shows (it pumps the netplay host each
// frame), a match offer waits for its answer, a job runs, a capture listens or a script
// counts frames, every frame is drawn; so it is after anything that can change the picture
// (an event, a texture update, an animation, a caret, a notice that is about to end), and
// for a few frames after it. Otherwise the loop waits for events up to kIdleWaitMs, then
// draws once: a host that only offers netplay is read by those frames (the window moves to
// the lobby room and the offer opens within one idle wait).
#pragma once
#include <cstdint>

struct LauncherModel;

constexpr int kFrameWaitMs = 16;    // the wait for events while every frame is drawn
constexpr int kIdleWaitMs = 250;    // the longest wait while nothing changes
constexpr int kSettleFrames = 2;    // frames drawn after a change, so that layouts settle

// What the loop knows after a frame, for the wait before the next one.
struct FrameConditions {
    bool netplay_view = false;        // mode chooser, sign-in, lobby browser or lobby room, netplay on
    bool match_offer = false;         // "Match found" shows: its countdown runs, the answer is awaited
    bool setup_job_running = false;
    bool commit_job_running = false;
    bool capture_listening = false;   // a binding capture or a controller screen waiting for input
    bool scripted = false;            // QTB_SCRIPT or QTB_SMOKE_FRAMES counts frames
    bool textures_changing = false;   // a texture or the colour-glyph atlas waits for an update
    bool animating = false;           // a progress bar, a fade, a tooltip delay, a redraw asked for
    bool input_held = false;          // a mouse or gamepad button held (repeats, drags)
    double seconds_to_change = -1.0;  // until a caret blinks or a notice ends; negative: none
};

// The model's part: the netplay view or offer, the setup job, a capture or a controller
// screen listening.
FrameConditions model_frame_conditions(const LauncherModel* model);
// After a frame, with the GUI context that drew it: the model's part, the commit job, a
// script, and the GUI's own changes (textures, animations, held buttons, carets, notices).
FrameConditions frame_conditions(const LauncherModel* model, bool commit_job_running, bool scripted);

// SDL events that change nothing on screen do not count as a change.
bool frame_event_counts(uint32_t sdl_event_type);

class FramePacer {
public:
    // How long the next wait for events may last, in milliseconds.
    int wait_ms(const FrameConditions& conditions) const;
    // A frame was drawn after the wait; had_event: an event that counts arrived in it.
    void frame_drawn(bool had_event, const FrameConditions& conditions);
    int frames_drawn() const { return frames_; }

private:
    int settle_ = kSettleFrames;   // the first frames settle too
    int frames_ = 0;
};
