#include "lumora/app/frame_pacing.h"

#include "lumora/app/capture_routing.h"
#include "lumora/input/controller_screen.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_views_display.h"
#include "lumora/window/emoji_glyphs.h"
#include "lumora/window/gamepads.h"
#include "lumora/window/redraw_requests.h"

#include "imgui.h"
#include "imgui_internal.h"

#include <SDL3/SDL_events.h>

#include <algorithm>
#include <cmath>

// ---- What can change the next frame ------------------------------------------------------

namespace {

// The GUI library's own time-driven changes: a modal's dimming fading in or out, the window
// switcher, a tooltip waiting for its hover delay.
bool gui_animating() {
    const ImGuiContext& g = *GImGui;
    if (g.DimBgRatio > 0.0f && g.DimBgRatio < 1.0f) return true;
    if (g.NavWindowingTarget || g.NavWindowingTargetAnim) return true;
    return g.HoverItemDelayIdPreviousFrame != 0 &&
           (g.HoverItemDelayTimer < g.Style.HoverDelayNormal || g.MouseStationaryTimer < g.Style.HoverStationaryDelay);
}

// Seconds until the caret of the text field being edited shows or hides; negative: none.
// The caret is on for 0.8 s of every 1.2 s, and steadily on after an edit (time below 0).
double seconds_to_caret_blink() {
    const ImGuiContext& g = *GImGui;
    if (!g.IO.ConfigInputTextCursorBlink || g.ActiveId == 0 || g.InputTextState.ID != g.ActiveId) return -1.0;
    const double anim = g.InputTextState.CursorAnim;
    const double phase = anim <= 0.0 ? anim : std::fmod(anim, 1.2);
    return (phase <= 0.8 ? 0.8 - phase : 1.2 - phase) + 0.005;
}

bool textures_changing() {
    if (color_glyph_atlas_dirty()) return true;
    for (const ImTextureData* t : ImGui::GetPlatformIO().Textures)
        if (t->Status != ImTextureStatus_OK) return true;
    return false;
}

bool pad_held() {
    for (int i = 0; i < connected_gamepad_count; ++i)
        if (!gamepad_is_idle(SDL_JoystickID(connected_gamepads[i].id))) return true;
    return false;
}

}  // namespace

FrameConditions model_frame_conditions(const LauncherModel* model) {
    FrameConditions c;
    if (!model) return c;
    // The netplay views pump the host each frame, and the window moves to the lobby room as
    // soon as the host reports one. Elsewhere the host is only asked whether a room or an
    // offer began: the frames of the idle waits ask that.
    const bool netplay = model->netplay_on && model->netplay_host;
    c.netplay_view = netplay && is_netplay_view(model->view);
    c.match_offer = netplay && model->match_offer_open;
    c.setup_job_running = model->job_running;
    c.capture_listening = capture_running(model) || controller_screen_listening >= 0;
    return c;
}

FrameConditions frame_conditions(const LauncherModel* model, bool commit_job_running, bool scripted) {
    FrameConditions c = model_frame_conditions(model);
    c.commit_job_running = commit_job_running;
    c.scripted = scripted;
    c.textures_changing = textures_changing();
    double to_deadline = -1.0;
    c.animating = take_redraw_request(ImGui::GetTime(), &to_deadline) || gui_animating();
    c.input_held = ImGui::IsAnyMouseDown() || pad_held();
    const double to_blink = seconds_to_caret_blink();
    c.seconds_to_change = to_deadline < 0.0 ? to_blink : to_blink < 0.0 ? to_deadline : std::min(to_deadline, to_blink);
    return c;
}

// ---- The pacer ---------------------------------------------------------------------------

bool frame_event_counts(uint32_t type) { return type != SDL_EVENT_POLL_SENTINEL; }

namespace {

bool every_frame(const FrameConditions& c) {
    return c.netplay_view || c.match_offer || c.setup_job_running || c.commit_job_running || c.capture_listening ||
           c.scripted || c.textures_changing || c.animating || c.input_held;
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
