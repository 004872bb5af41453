// Leaving the lobby for a match, and the blocked-player list.
#include "lumora/netplay/match_launch.h"

#include "lumora/model/launcher_model.h"
#include "lumora/model/mod_records.h"
#include "lumora/model/netplay_host_calls.h"
#include "lumora/model/remembered_selection.h"
#include "lumora/model/setup_wizard.h"
#include "lumora/netplay/moderation.h"
#include "lumora/netplay/netplay_entry.h"
#include "lumora/window/translate.h"

#include <cstdio>
#include <cstring>
#include <string>

using Table = MeridoLauncherCNetplayHost;

namespace {

// Kept apart from the text below, because an empty list that was sent must differ from a list not
// sent yet.
bool blocked_ids_sent = false;
std::string blocked_ids_last;

}  // namespace

void take_netplay_launch(LauncherModel* model) {
    if (!netplay_offers<&Table::take_match>(model)) return;
    MeridoLauncherCNetplayMatch match;
    // A kind of 0 means there is no match in the record, even when the call itself succeeded.
    if (!netplay_take_match(model, &match) || match.kind == 0) return;

    if (!model_can_play(model)) {
        const char* noun = model->media_noun && *model->media_noun ? model->media_noun : "ROM";
        std::fprintf(stderr, "netplay: launch refused: no verified %s selected\n", noun);
        std::snprintf(model->lobby_message, sizeof model->lobby_message,
                      translate_text("Cannot start: select your %s first."), noun);
        // The match is reported as done although it is not played; otherwise it would stay pending
        // and be refused again on the next call.
        netplay_match_launch_done(model);
        return;
    }
    const MeridoLauncherCModHost* mods = model->mod_host;
    // Only a result of 0 holds the match. Without a mod host, or without this call in its table,
    // the launch goes on with no mods applied.
    if (mods && mods->apply_lobby_mods && mods->apply_lobby_mods(mods->user, model_selected_path(model)) == 0) {
        // The match stays pending at the host: the next call tries again.
        set_mod_failure_status(model);
        const char* reason = model->status_line[0]
                                 ? model->status_line
                                 : translate_text("this lobby's mods could not be applied on this machine.");
        std::snprintf(model->lobby_message, sizeof model->lobby_message, translate_text("Cannot start: %s"), reason);
        return;
    }
    // The match is copied before the host is told it was taken, and the action is set last, so
    // play begins with the settings complete.
    std::memcpy(&model->settings.netplay_match, &match, sizeof match);
    netplay_match_launch_done(model);
    model->action = kActionPlay;
}

void sync_blocked_players(LauncherModel* model) {
    if (!netplay_offers<&Table::set_blocked_players>(model)) return;
    // This check runs before the list is built, so while disconnected each call only clears the
    // flag.
    if (!netplay_is_connected(model)) {
        blocked_ids_sent = false;   // sent again after the next connection
        return;
    }
    // Sized from the list itself: every blocked id reaches the host whole.
    std::string ids(size_t(moderation_blocked_ids(nullptr, 0)) + 1, '\0');
    ids.resize(moderation_blocked_ids(ids.data(), ids.size()));
    // Both conditions are needed: an unchanged list is still sent once after a reconnection, and a
    // changed one is sent at once.
    if (blocked_ids_sent && ids == blocked_ids_last) return;
    blocked_ids_last = ids;
    blocked_ids_sent = true;
    netplay_set_blocked_players(model, blocked_ids_last.c_str());
}

void reset_blocked_players_sync() {
    blocked_ids_sent = false;
    blocked_ids_last.clear();
}
