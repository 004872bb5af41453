// The netplay host's error codes as the player reads them. The host reports its last
// failure as a short code; the lobby browser and the lobby room turn it into a message once
// per frame, right after the pump, and tell the host it was shown. A code the table does not
// know is shown as it came, cleaned (peer_text.h), never dropped.
#pragma once
#include "lumora/launcher_c_api.h"

struct LauncherModel;

// The host's last error, if any, into its place: "name_rejected" into the name error with
// the nickname cleared and the "Player Name" modal opened; "lobby_name_rejected" into the
// lobby-name error with the "Host Lobby" form opened; every other code into the lobby
// message. Then clear_error. Nothing unless host is the table the model may call.
void consume_lobby_error(LauncherModel* model, MeridoLauncherCNetplayHost* host);

// The text of a start refused for a match carried by the host (ice_not_connected,
// host_relay_unproven, host_relay_spectators, relay_unavailable), translated; relay_hint
// is the host's relay hint and picks the wording of relay_unavailable. Null for any other
// code, and for null.
const char* relay_start_refusal_message(const char* code, bool relay_hint);
