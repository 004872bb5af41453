// The first steps of netplay: the mode chooser's cards, signing in, the "Player Name"
// modal's saves, the name the player goes by and the start of the connection to the lobby
// server. The decisions are plain functions over the model; the view drawers and
// current_player_name are declared in netplay_views.h. Every host call keeps the netplay
// table's calling rules (netplay on, table given, slot filled).
#pragma once

struct LauncherModel;
struct LauncherTheme;

// The lobby message of the netplay screens becomes the translated text, cut to its field
// ("" for null). Nothing without a model.
void set_lobby_message(LauncherModel* model, const char* text);

// Passes the nickname, starts connecting unless connected or connecting, asks for the
// lobby list and notes that it was asked for; "Connecting to lobby server…" while not
// connected. Nothing without netplay or a table.
void connect_lobby_server(LauncherModel* model);

// The "Your display" combo over the host's netplay displays, bound to the settings'
// netplay display; drawn only when the host lists more than one.
void draw_netplay_display_chooser(LauncherModel* model, const LauncherTheme& theme);

// Text wrapped width pixels from the cursor, in a theme colour (-1: the text colour).
void draw_wrapped_text(const LauncherTheme& theme, float width, int colour, const char* text);

// A card width x 150 at the cursor; true when clicked. The cursor then stands 164 px under
// the card's top.
bool draw_choice_card(const LauncherTheme& theme, const char* id, const char* title, const char* subtitle,
                      bool highlighted, float width);

// ---- Sign-in

// The server offers sign-in: the state, start and availability slots are filled and the
// availability slot answers non-zero. The "Player Name" modal does not need the start slot.
bool sign_in_offered(const LauncherModel* model);
bool sign_in_offered_without_start(const LauncherModel* model);

enum class OnlineStatus {
    None,
    SignedIn,        // "Signed in as" and the account name
    Checking,        // a saved sign-in under test, the first 5 s
    StillChecking,   // the same after 5 s: the player may go on as a guest
    NotSignedIn,     // the sign-in failed; the host's reason follows
};

// The "Online Netplay" card of the mode chooser.
struct OnlineCard {
    const char* subtitle;   // untranslated
    bool enabled;
    OnlineStatus status;
    int click_view;         // LauncherView a click leads to: the lobby browser or SignIn
};

// The online card at GUI time now (seconds). The first frame that sees a saved sign-in
// under test starts its 5 s; a frame that does not ends them.
OnlineCard online_card(LauncherModel* model, double now);
// What a click on the online card does.
void choose_online_play(LauncherModel* model, const OnlineCard& card);
// What a click on the "LAN / Direct IP" card does.
void choose_lan_play(LauncherModel* model);

// ---- "Player Name" modal

// Save (or Enter) with a non-empty name field: false when the name is refused (the error
// is set and the modal stays open), true when it was taken and the modal closed.
bool save_player_name(LauncherModel* model);
// Cancel: the field gets the current name back and the modal closes; without any name the
// player goes back to the dashboard.
void cancel_player_name(LauncherModel* model);
// The modal's "Sign in with Discord": a failed start puts the host's reason (or "Could not
// start the sign-in.") into the name error; a started one clears it.
void start_sign_in_from_name_prompt(LauncherModel* model);

// The file-scope values of these screens back at their start.
void reset_netplay_entry_state();
