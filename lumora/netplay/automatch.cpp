// Automatch.
//
//   1. Rules          joining a queue, the queue button, the offer's state and countdown
//   2. "Automatch"    the queue picker
//   3. "Match found"  the offer and its answer
#include "lumora/netplay/automatch.h"

#include "lumora/model/launcher_model.h"
#include "lumora/model/netplay_host_calls.h"
#include "lumora/netplay/chat_panel.h"
#include "lumora/netplay/netplay_entry.h"
#include "lumora/netplay/netplay_views.h"
#include "lumora/netplay/peer_text.h"
#include "lumora/window/emoji_glyphs.h"
#include "lumora/window/screen_widgets.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"

#include "imgui.h"

#include <cstdio>
#include <string>

using Table = MeridoLauncherCNetplayHost;

namespace {

// Draws the two automatch popups each frame and passes the player's choices to the netplay host.
// The picker opens and closes by a model flag, reads the queues afresh on every frame and joins
// the one whose button is pressed. The match popup has no button that closes it: it follows the
// host's automatch state, and an answer only reaches the screen when that state changes. Server
// texts are cleaned before they are drawn, and a refused join leaves its reason in the model's
// lobby message.
constexpr char kPicker[] = "Automatch";
constexpr char kMatchFound[] = "Match found";

// A peer text as the glyph font draws it (colour emoji as their atlas code points).
std::string drawn(const std::string& text) { return text_to_glyph_codes(text.c_str()); }

void coloured(const LauncherTheme& theme, int colour, const char* text) {
    // The text goes through "%s", so a percent sign in it is drawn and not read as a format.
    ImGui::TextColored(theme_colour(theme, colour), "%s", text);
}

}  // namespace

// ---- 1. Rules ------------------------------------------------------------------------------

void join_automatch_queue(LauncherModel* model, const void* queue) {
    if (!netplay_offers<&Table::join_queue>(model)) return;
    if (netplay_join_queue(model, queue) == 0) {
        model->lobby_message[0] = '\0';
        return;
    }
    // One byte less than the field, which leaves room for the terminator.
    const std::string reason = netplay_peer_text(netplay_matchmaking_message, model, sizeof model->lobby_message - 1);
    if (reason.empty()) set_lobby_message(model, "Could not join the automatch queue.");
    else copy_peer_text(model->lobby_message, sizeof model->lobby_message, reason.c_str());
}

std::string automatch_queue_button_label(const MeridoLauncherCNetplayQueue& queue, int index) {
    std::string label = clean_peer_field(queue.label);
    if (label.empty()) label = clean_peer_field(queue.id);
    // ImGui takes the id from "###" on, so the button keeps its identity when the server changes
    // the label, and two queues with equal labels stay apart.
    return label + "###queue" + std::to_string(index);
}

bool match_offer_shown(int automatch_state) { return automatch_state == 2 || automatch_state == 3; }

int match_offer_countdown_colour(int seconds_left) { return seconds_left > 5 ? 11 : 14; }

// ---- 2. "Automatch" --------------------------------------------------------------------------

namespace {

void draw_queue_picker(LauncherModel* model, const LauncherTheme& theme) {
    // Nothing may be drawn, and end_flag_modal is not called, when the modal did not begin.
    if (!begin_flag_modal(kPicker, model->automatch_picker_open)) return;
    draw_wrapped_text(theme, 420.0f, -1,
                      translate_text("Pick a queue. The server owns these settings for the whole match -- both "
                                     "players agreed to them by queueing here, so neither side can change them once "
                                     "a pair is found."));
    ImGui::Spacing();

    const bool counted = netplay_offers<&Table::queue_count>(model);
    // A host without the queue_count slot counts as having 0 queues, so the player gets the
    // message below the loop instead of an empty popup.
    const int count = counted ? netplay_queue_count(model) : 0;
    for (int i = 0; i < count && netplay_offers<&Table::get_queue>(model); ++i) {
        MeridoLauncherCNetplayQueue queue;
        // A queue that cannot be read is skipped, yet it still counts: if all reads fail, the list
        // is empty without the "no automatch queues" message.
        if (!netplay_get_queue(model, i, &queue)) continue;
        ImGui::PushID(i);
        if (ImGui::Button(automatch_queue_button_label(queue, i).c_str(), ImVec2(280.0f, 34.0f))) {
            // The record is a local of this pass, so its address is good only for the duration of
            // the call.
            join_automatch_queue(model, &queue);
            // The picker closes even when the join is refused; the reason then stands in the lobby
            // message. The pass still runs to its end, which keeps PushID and PopID paired.
            model->automatch_picker_open = false;
        }
        const std::string description = clean_peer_field(queue.description);
        if (!description.empty()) draw_wrapped_text(theme, 420.0f, 12, description.c_str());
        const std::string release = clean_peer_field(queue.release);
        if (!release.empty())
            ImGui::TextColored(theme_colour(theme, 12), translate_text("Release %s"), release.c_str());
        ImGui::Spacing();
        ImGui::PopID();
    }
    if (count <= 0) coloured(theme, 14, translate_text("This server has no automatch queues."));

    if (ImGui::Button(translate_text("Cancel"), ImVec2(120.0f, 0.0f))) model->automatch_picker_open = false;
    end_flag_modal(model->automatch_picker_open);
}

// ---- 3. "Match found" ------------------------------------------------------------------------

void draw_answer_buttons(LauncherModel* model, const LauncherTheme& theme) {
    ImGui::Spacing();
    // The answer changes no popup state here. After an accept, the waiting text appears once the
    // host reports state 3; the popup closes once it reports neither 2 nor 3.
    if (ImGui::Button(translate_text("Accept"), ImVec2(140.0f, 34.0f))) netplay_answer_match_offer(model, 1);
    ImGui::SameLine();
    if (ImGui::Button(translate_text("Decline"), ImVec2(140.0f, 34.0f))) netplay_answer_match_offer(model, 0);
    coloured(theme, 12, translate_text("Declining or letting this lapse puts you on a short queue cooldown."));
}

void draw_waiting(const LauncherTheme& theme, const std::string& opponent) {
    // Both branches become a std::string, so the name owns its bytes until the text is drawn.
    const std::string name = opponent.empty() ? translate_text("the other player") : drawn(opponent);
    ImGui::TextColored(theme_colour(theme, 10), translate_text("Waiting for %s to accept..."), name.c_str());
    ImGui::Spacing();
    coloured(theme, 12, translate_text("If they decline you go back to the front of the queue, not the back."));
}

void draw_offer(LauncherModel* model, const LauncherTheme& theme, int state) {
    MeridoLauncherCNetplayMatchOffer offer;
    // Without offer details the player can still answer: state 2 gets the buttons, state 3 the
    // waiting text with a general name.
    if (!netplay_get_match_offer(model, &offer)) {
        ImGui::TextUnformatted(translate_text("An opponent is ready."));
        ImGui::Spacing();
        if (state == 2) draw_answer_buttons(model, theme);
        else draw_waiting(theme, std::string());
        return;
    }
    const std::string opponent = clean_peer_field(offer.opponent);
    // Draws nothing for a code that does not start with two letters; otherwise it ends with
    // SameLine, so the name below lands beside the flag.
    draw_country_flag(theme, offer.country);
    // The temporary from drawn lives until the call returns, so its c_str is valid for the draw.
    ImGui::TextUnformatted(opponent.empty() ? translate_text("Opponent") : drawn(opponent).c_str());
    const std::string handle = clean_peer_field(offer.handle);
    if (!handle.empty()) ImGui::TextColored(theme_colour(theme, 12), "@%s", drawn(handle).c_str());
    ImGui::Spacing();
    const std::string queue = clean_peer_field(offer.queue);
    if (!queue.empty()) ImGui::TextColored(theme_colour(theme, 12), translate_text("Queue: %s"), queue.c_str());
    // Only a negative latency means unknown; 0 is shown as "~0 ms".
    if (offer.latency_ms < 0) coloured(theme, 12, translate_text("Estimated latency: unknown"));
    else ImGui::TextColored(theme_colour(theme, 12), translate_text("Estimated latency: ~%d ms"), offer.latency_ms);
    ImGui::Spacing();
    // The countdown belongs to state 2 alone, where this player still has to answer; state 3 waits
    // for the opponent.
    if (state == 2) {
        ImGui::TextColored(theme_colour(theme, match_offer_countdown_colour(offer.seconds_left)),
                           translate_text("Auto-declines in %ds"), offer.seconds_left);
        draw_answer_buttons(model, theme);
    } else {
        draw_waiting(theme, opponent);
    }
}

void draw_match_found(LauncherModel* model, const LauncherTheme& theme) {
    // Read once per frame and handed on, so opening the popup and choosing its contents go by the
    // same state.
    const int state = netplay_automatch_state(model);
    if (!match_offer_shown(state)) {
        // Clearing the flag is what lets the next offer open the popup again.
        model->match_offer_open = false;
        begin_flag_modal(kMatchFound, false);   // closes the popup when it is still open
        return;
    }
    // Opened once per offer: the flag stays set until the state leaves 2 and 3.
    if (!model->match_offer_open) {
        model->match_offer_open = true;
        ImGui::OpenPopup(kMatchFound);
    }
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Centred by the 0.5 pivot only when the popup appears, so the player can move it afterwards.
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // EndPopup may be called only after a begin that returned true, hence the early return.
    if (!ImGui::BeginPopupModal(kMatchFound, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    draw_offer(model, theme, state);
    ImGui::EndPopup();
}

}  // namespace

void draw_automatch_modal(LauncherModel* model, const LauncherTheme& theme) {
    // Without a netplay table neither popup is drawn and no flag is touched.
    if (!netplay_table(model)) return;
    draw_queue_picker(model, theme);
    draw_match_found(model, theme);
}
