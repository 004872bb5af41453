// Automatch: joining a queue of the lobby server, the "Automatch" queue picker and the
// "Match found" offer that follows the host's automatch state by itself. The two popups are
// drawn every frame by the window shell through draw_automatch_modal (netplay_views.h).
// Queue and offer texts come from the server and are peer texts (peer_text.h).
#pragma once
#include "lumora/launcher_c_api.h"

#include <string>

struct LauncherModel;

// Joins a queue: a record from get_queue, or "" for the server's default queue. A refusal
// puts the server's matchmaking text, or "Could not join the automatch queue.", into the
// lobby message; a join clears it. Nothing without the join_queue slot.
void join_automatch_queue(LauncherModel* model, const void* queue);

// The picker's button for the queue at this index: its label, or its id when the label is
// empty, cleaned, with the fixed id "###queue<index>".
std::string automatch_queue_button_label(const MeridoLauncherCNetplayQueue& queue, int index);

// The automatch state in which "Match found" shows: 2 (answer needed) or 3 (accepted,
// waiting for the other player).
bool match_offer_shown(int automatch_state);
// Theme colour of "Auto-declines in %ds": 11 while more than 5 seconds are left, 14 from
// 5 seconds down.
int match_offer_countdown_colour(int seconds_left);
