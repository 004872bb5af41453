// Placeholders for the netplay screens, modals and state that later work fills in. Each
// view draws its title; each modal draws nothing. Netplay is off in the DS configuration,
// so none of them can show there.
#include "lumora/model/launcher_model.h"
#include "lumora/netplay/netplay_views.h"
#include "lumora/pages/page_widgets.h"
#include "lumora/window/translate.h"

bool match_settings_loaded = false;

void draw_lobby_room_view(LauncherModel*, const LauncherTheme&) { draw_section_header(translate_text("LOBBY")); }
void draw_lobby_toolbar(LauncherModel*, const LauncherTheme&, float, float, float) {}
