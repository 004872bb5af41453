// The dashboard's controller section: a tab per player and the selected player's panel
// (pad picture, controller type buttons, input source, "Configure", assignment status and
// pak kind), with the player's pak panel beside or under it.
#pragma once
#include "lumora/window/connected_gamepad.h"

struct LauncherModel;
struct LauncherTheme;

// The dashboard's section: the tabs and the selected player's panel with its pak panel.
void draw_controller_section(LauncherModel* model, const LauncherTheme& theme);
// One player's (0-based) panel in a child region of the given width.
void draw_player_panel(LauncherModel* model, const LauncherTheme& theme, int player, float width);

// ---- Rules
// The selected tab; it lives for the whole run.
extern int player_panel_tab;
// The tab to show for this many players: the selected one, or 0 when it points past them.
int player_tab_for(int selected, int players);
// Each tab's width: at most 120, the players sharing the width with 4 px between them.
float player_tab_width(float available_width, int players);

// How the panel and the pak panel share the width.
struct PlayerPanelLayout {
    float panel_width;
    bool pak_beside;   // the pak panel follows on the same line, as wide as the panel
};
PlayerPanelLayout player_panel_layout(float available_width, float gap, bool pak_body);

// Player 1's seat in a netplay match, 1-based: the match the host holds, else the member
// whose name is the player's; 1 when the host says nothing.
int player_panel_seat(const LauncherModel* model);

enum class PadPicture { Pad, Analog, Digital };
PadPicture player_pad_picture(const LauncherModel* model, int player);

// The controller types a player can choose: the profile's (at most 8), else Analog (1)
// and D-Pad (2).
struct PanelControllerType {
    int id;
    const char* name;
};
int player_controller_types(const LauncherModel* model, PanelControllerType out[8], bool* built_in);
// The types are offered to players 1 and 2 only: later players share player 2's type.
bool player_controller_types_shown(const LauncherModel* model, int player);

// What the status beside "Configure" says: no input, an input that is there (the keyboard,
// or the gamepad player's pad among the connected ones), or a gamepad player whose pad is
// not attached. A pad is the player's when its GUID is the one chosen; without a chosen
// GUID, the pad of the chosen slot, or with neither, any pad (the game takes the first).
enum class PlayerInputStatus { NotAssigned, Connected, NoPad };
PlayerInputStatus player_input_status(const LauncherModel* model, int player, const ConnectedGamepad* pads, int count);
