// The lobby browser's footer: Host Lobby, Network Settings, Refresh and, by the netplay
// mode, Join Direct or Automatch - side by side from 708 px on, else in an "Actions" menu.
// The automatch button's label, gate and tooltip are plain functions over the host's
// automatch state.
#pragma once
#include <string>

struct LauncherModel;

constexpr float kNetplayFooterWideWidth = 708.0f;

// What the host says about automatch; all false or zero without netplay or a table.
struct AutomatchFacts {
    bool supported;   // the table has automatch_available
    bool offered;     // and the server offers it
    int state;        // 1 queued, 2 or 3 an offer is pending
    int seconds;      // in the queue
    int waiting;      // others waiting in the queue
};
AutomatchFacts read_automatch_facts(const LauncherModel* model);

// "⚡ Queued m:ss" while queued, else "⚡ Automatch", as the glyph font draws it.
std::string automatch_label(const AutomatchFacts& facts);
// Enabled when the server offers automatch and no offer is pending.
bool automatch_enabled(const AutomatchFacts& facts);
// The button's tooltip, enabled or not; untranslated.
const char* automatch_tooltip(const AutomatchFacts& facts);
// The button pressed: leave the queue while queued, else the picker for several queues,
// else join the server's default queue.
void press_automatch(LauncherModel* model, const AutomatchFacts& facts);
// "Network Settings": the field starts from the host's server name.
void open_network_settings(LauncherModel* model);
