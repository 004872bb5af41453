// A zero-filled model on one console profile, the way the accessors find it after the
// model is built, with every option the accessors gate on switched on or off at once.
#pragma once
#include "lumora/model/console_profiles.h"
#include "lumora/model/launcher_model.h"

#include <cstring>
#include <memory>

namespace accessor_test {

inline std::unique_ptr<LauncherModel> blank_model(const char* profile_code = "nds", int players = 1) {
    auto m = std::make_unique<LauncherModel>();
    std::memset(m.get(), 0, sizeof *m);
    m->profile = console_profile_by_code(profile_code);
    m->players = players;
    return m;
}

inline void offer_everything(LauncherModel& m, bool on = true) {
    m.widescreen_offered = m.msu1_offered = m.solar_offered = on;
    m.integer_scaling_offered = m.hd_texture_pack_offered = on;
    m.scaling_filter_offered = m.affine_smoothing_offered = m.frame_blending_offered = on;
    m.run_ahead_offered = m.shader_offered = m.adaptive_aspect_offered = on;
    m.renderer_offered = m.automatic_quality_offered = m.fmv_filtering_offered = on;
    m.screen_model_offered = m.scanlines_offered = m.rewind_offered = m.vsync_offered = on;
    m.mouse_offered = m.motion_offered = m.virtual_stylus_offered = on;
}

}  // namespace accessor_test
