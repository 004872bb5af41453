// The light-gun toggles.
#include "lumora/input/light_gun_toggles.h"

#include "lumora/input/nes_bindings.h"
#include "lumora/model/launcher_model.h"

#include <cstdint>

namespace {

// Host-kept bindings keep the flag in the settings (1 on, -1 off); otherwise both flags go
// to the NES runtime's keybinds file.
void store_zapper_flags(LauncherModel* model, int32_t* setting, bool on) {
    if (model->settings_bindings) *setting = on ? 1 : -1;
    else set_nes_zapper_options(model->zapper_mouse, model->zapper_crosshair);
}

}  // namespace

void model_toggle_zapper_mouse(LauncherModel* model) {
    if (!model || !model->zapper_offered) return;
    model->zapper_mouse = !model->zapper_mouse;
    store_zapper_flags(model, &model->settings.zapper_mouse, model->zapper_mouse);
}

void model_toggle_zapper_crosshair(LauncherModel* model) {
    if (!model || !model->zapper_offered) return;
    model->zapper_crosshair = !model->zapper_crosshair;
    store_zapper_flags(model, &model->settings.zapper_crosshair, model->zapper_crosshair);
}
