// The controller screen's section "cfg_binds": the shown player's binding table (the
// generic one, or the PlayStation gamepad or keyboard table), its captures, resets and
// Auto Map. The rules behind it are in binding_table_rules.h.
#pragma once

struct LauncherModel;
struct LauncherTheme;

void draw_binding_tables(LauncherModel* model, const LauncherTheme& theme);
