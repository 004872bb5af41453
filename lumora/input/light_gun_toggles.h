// The light-gun toggles of the controller screen (only while the host offers the Zapper):
// they write the NES runtime's keybinds file unless the host keeps the bindings.
#pragma once

struct LauncherModel;

// Flip the mouse-is-gun or the crosshair flag; host-kept bindings store it in the settings
// (1 on, -1 off), file-held ones write both flags to the NES keybinds file.
void model_toggle_zapper_mouse(LauncherModel* model);
void model_toggle_zapper_crosshair(LauncherModel* model);
