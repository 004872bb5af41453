// The netplay host's error codes and their messages.
#include "lumora/netplay/lobby_errors.h"

#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/netplay_host_calls.h"
#include "lumora/netplay/netplay_entry.h"
#include "lumora/netplay/peer_text.h"
#include "lumora/window/translate.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// One row pairs a host code with its untranslated English text. Rows are only read through
// find_text, so a new fixed message needs nothing but a new row. A code whose wording depends on
// something else is handled by a branch of its own in consume_lobby_error.
struct CodeText {
    const char* code;
    const char* text;
};

// The codes whose message replaces the lobby message, in the order they are checked. The
// four start refusals and cooldown have texts of their own below.
constexpr CodeText kLobbyMessages[] = {
    {"password_invalid", "That password can't be used. Use a shorter one without control characters."},
    {"need_players", "Need two players before starting."},
    {"missing_endpoints", "Peer connection info missing — have guests rejoin, then retry Play."},
    {"host_slot_fixed", "Host stays in seat 1. Rearrange guests among the other seats."},
    {"not_host", "Only the host can start the match."},
    {"not_all_ready", "Lobby server is outdated (ready gate). Retry Play, or redeploy merido-net-server main."},
    {"connect_timeout_ice",
     "Online connection timed out. Allow the game through your firewall, then rejoin and retry."},
    {"connect_timeout_lan",
     "LAN connection timed out. Check the address, firewall, and that both players are still in the lobby."},
    {"peer_disconnected", "The other player stopped responding. Rejoin to retry."},
    {"transport_unavailable", "Online transport could not start. This build must include ICE/NAT traversal."},
    {"netplay_start_failed", "Netplay could not start. Check the log and retry."},
    {"disc_mismatch", "Disc dump does not match the host (TOC / tracks). Mount the same supported .cue dump."},
    {"version_mismatch", "Game version does not match the lobby."},
    {"game_mismatch", "This lobby is for a different game."},
    {"peer_needs_mods",
     "Cannot start yet: a player is missing mods this lobby uses. Open Mods to see who, or turn the mod off."},
    {"peer_not_ready", "Cannot start yet: a player has not selected their copy of the game."},
    {"local_not_ready", "Cannot start yet: select your copy of the game first."},
    {"peer_needs_files",
     "Cannot start yet: a player has not selected the files this lobby's mods need (a ROM of another game)."},
    {"need_mods", "This lobby needs mods you do not have. Open Mods to see which, install them, then join again."},
    {"mod_offer_too_large", "Too many mods installed to announce to the lobby. Remove some and try again."},
};

// Kept apart from kLobbyMessages because relay_start_refusal_message searches only these rows and
// answers null for a code outside them. A row moved to the other table would still reach the lobby
// message, but callers of that function would no longer recognise the code.
constexpr CodeText kRelayRefusals[] = {
    {"ice_not_connected",
     "Couldn't start: not every player has a connection to the host yet. Wait for each seat to show connected, "
     "remove anyone stuck, and press Play again. Spectators can't join a match carried by the host."},
    {"host_relay_unproven",
     "Couldn't start through the host: a guest hasn't proven it can reach you. Wait for every seat to show "
     "connected, then press Play again."},
    {"host_relay_spectators",
     "A match carried by the host can't include spectators. Remove them and press Play again."},
};
// Has no row in kRelayRefusals because it has two wordings: kRelayNoConnection when the relay hint
// is set, kRelayUnreachable when it is not.
constexpr char kRelayUnavailable[] = "relay_unavailable";
constexpr char kRelayNoConnection[] =
    "Couldn't start through the host. A guest has no connection to you yet. Wait for each seat to show connected "
    "and remove any spectators.";
constexpr char kRelayUnreachable[] =
    "Couldn't start through the host. A guest can't reach your port, or no public endpoint was found. Check port "
    "forwarding/UPnP and remove any spectators.";

// Compares whole strings in table order, so "need_players_x" does not match "need_players". The
// result is a pointer to a literal and stays valid. Null means no row, which lets the chain in
// consume_lobby_error fall through to its next branch.
const char* find_text(const CodeText* rows, size_t count, const char* code) {
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(rows[i].code, code) == 0) return rows[i].text;
    return nullptr;
}

bool is(const char* code, const char* name) { return std::strcmp(code, name) == 0; }

// A message with one peer text in it, cut between characters to what the lobby message holds.
void set_lobby_message_with(LauncherModel* m, const char* format, const char* peer_text) {
    // The translation is used as the snprintf format below, so it has to keep exactly one "%s" and
    // no other conversion.
    const char* translated = translate_text(format);
    const size_t length = std::strlen(translated);
    // The bytes the fixed words take up. "Lobby error: %s" is 15 bytes long, so 13 are fixed, and
    // a message field of N bytes leaves N - 14 for the peer text once the terminator is counted.
    const size_t fixed = length > 2 ? length - 2 : 0;   // without "%s"
    const size_t room = sizeof m->lobby_message - 1;
    // Cutting here rather than leaving it to snprintf keeps a multi-byte character from being
    // split at the end of the field. A translation that fills the field by itself leaves a room of
    // 0 instead of wrapping below zero.
    const std::string text = clean_peer_text(peer_text, fixed < room ? room - fixed : 0);
    std::snprintf(m->lobby_message, sizeof m->lobby_message, translated, text.c_str());
}

}  // namespace

// The null test has to come first, since the comparisons below use strcmp. relay_hint matters for
// relay_unavailable alone; the other codes have one text each.
const char* relay_start_refusal_message(const char* code, bool relay_hint) {
    if (!code) return nullptr;
    if (is(code, kRelayUnavailable)) return translate_text(relay_hint ? kRelayNoConnection : kRelayUnreachable);
    const char* text = find_text(kRelayRefusals, std::size(kRelayRefusals), code);
    return text ? translate_text(text) : nullptr;
}

void consume_lobby_error(LauncherModel* model, MeridoLauncherCNetplayHost* host) {
    // A host other than the model's current table is ignored, because the calls below go through
    // the model and would read and clear the errors of a different table.
    if (!model || !host || netplay_table(model) != host) return;
    // Codes are compared whole as the host gave them; only what is shown is cleaned.
    char code[4097];
    // With no error reported, the messages already on screen are left as they are and nothing is
    // cleared.
    if (!netplay_last_error(model, code, sizeof code)) return;

    if (is(code, "name_rejected")) {
        copy_text_bounded(model->name_error, sizeof model->name_error,
                          translate_text("That name can't be used. Please pick another one."));
        // The refused nickname is emptied together with opening the prompt, so it is not kept in
        // the settings. The lobby message is left untouched on this path.
        model->settings.netplay_name[0] = '\0';
        model->name_prompt_open = true;
        model->name_prompt_shown = true;
    } else if (is(code, "lobby_name_rejected")) {
        copy_text_bounded(model->lobby_name_error, sizeof model->lobby_name_error,
                          translate_text("That lobby name can't be used. Please rename the lobby."));
        model->host_form_open = true;
    } else if (const char* text = find_text(kLobbyMessages, std::size(kLobbyMessages), code)) {
        set_lobby_message(model, text);
    } else if (is(code, kRelayUnavailable)) {
        // Needs its own branch ahead of the next one, because only here is the host asked for its
        // relay hint. The next branch can pass false, as the codes left for it do not use the
        // hint.
        set_lobby_message(model, relay_start_refusal_message(code, netplay_relay_hint(model) != 0));
    } else if (const char* refusal = relay_start_refusal_message(code, false)) {
        set_lobby_message(model, refusal);
    } else if (is(code, "cooldown")) {
        // The reason is the host's own text, limited first to the whole message field and then
        // again by set_lobby_message_with, which takes off the "Matchmaking: " part. An empty
        // reason is replaced by a translated default.
        const std::string reason =
            netplay_peer_text(netplay_matchmaking_message, model, sizeof model->lobby_message - 1);
        set_lobby_message_with(model, "Matchmaking: %s",
                               reason.empty() ? translate_text("Cooldown For Declining") : reason.c_str());
    } else {
        set_lobby_message_with(model, "Lobby error: %s", code);
    }
    // Each branch above ends up here, unknown codes included. Without the clear, an error the host
    // still reports would be handled again on the next call: a rejected name, for example, would
    // blank the nickname and reopen the prompt each time.
    netplay_clear_error(model);
}
