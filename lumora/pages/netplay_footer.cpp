// The lobby browser's footer.
//
//   1. Rules      automatch facts, label, gate, tooltip and press; Network Settings
//   2. Drawing    the wide row and the narrow "Actions" menu
#include "lumora/pages/netplay_footer.h"

#include "lumora/model/launcher_model.h"
#include "lumora/model/netplay_host_calls.h"
#include "lumora/netplay/automatch.h"
#include "lumora/netplay/host_lobby.h"
#include "lumora/netplay/lobby_browser.h"
#include "lumora/pages/footer_bar.h"
#include "lumora/pages/page_views.h"
#include "lumora/window/emoji_glyphs.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"
#include "lumora/window/widgets.h"

#include "imgui.h"

#include <cstdio>

using Table = MeridoLauncherCNetplayHost;

// ---- 1. Rules --------------------------------------------------------------------------------

AutomatchFacts read_automatch_facts(const LauncherModel* model) {
    AutomatchFacts facts{};
    facts.supported = netplay_offers<&Table::automatch_available>(model);
    // The server is asked only when the table has the slot, so offered implies supported;
    // automatch_enabled relies on that and tests offered alone.
    facts.offered = facts.supported && netplay_automatch_available(model) != 0;
    facts.state = netplay_automatch_state(model);
    facts.seconds = netplay_queued_seconds(model);
    facts.waiting = netplay_queue_waiting_count(model);
    return facts;
}

std::string automatch_label(const AutomatchFacts& facts) {
    char label[64];
    if (facts.state == 1) {
        // A negative time counts as 0. 125 seconds gives 2:05, and there is no hour field, so 3700
        // gives 61:40.
        const int seconds = facts.seconds > 0 ? facts.seconds : 0;
        std::snprintf(label, sizeof label, "⚡ %s %d:%02d", translate_text("Queued"), seconds / 60, seconds % 60);
    } else {
        std::snprintf(label, sizeof label, "⚡ %s", translate_text("Automatch"));
    }
    char drawn[80];
    text_to_glyph_codes(label, drawn, sizeof drawn);
    return drawn;
}

bool automatch_enabled(const AutomatchFacts& facts) {
    // State 1 passes on purpose: the same button leaves the queue, so it must stay enabled while
    // queued.
    return facts.offered && facts.state != 2 && facts.state != 3;
}

const char* automatch_tooltip(const AutomatchFacts& facts) {
    // The first reason that holds wins, from the most basic down. After the test for state 1 only
    // the queued texts are left, and the waiting count chooses between them.
    if (!facts.supported) return "This build has no automatch support yet";
    if (!facts.offered) return "This lobby server does not offer automatch";
    if (facts.state == 2 || facts.state == 3) return "Answer the match offer to continue";
    if (facts.state != 1) return "Queue for a match against anyone else waiting";
    return facts.waiting > 0 ? "Others are waiting in this queue - click to leave"
                             : "Nobody else is waiting yet - click to leave";
}

void press_automatch(LauncherModel* model, const AutomatchFacts& facts) {
    // Without a netplay table nothing happens; the calls and model writes below come after this
    // test.
    if (!netplay_table(model)) return;
    // Three queues open the picker; one queue, or a count of 0, joins at once with an empty queue
    // name.
    if (facts.state == 1) netplay_leave_queue(model);
    else if (netplay_queue_count(model) > 1) model->automatch_picker_open = true;
    else join_automatch_queue(model, "");
}

void open_network_settings(LauncherModel* model) {
    if (!model) return;
    // Filled on each opening, so text left over from an earlier edit does not come back.
    netplay_server_name(model, model->lobby_url, sizeof model->lobby_url);
    model->network_settings_open = true;
}

// ---- 2. Drawing ------------------------------------------------------------------------------

namespace {

constexpr char kRefreshTip[] = "Reload server lobbies and rescan LAN/Direct IP";

void refresh_tooltip() {
    // Asks about the last item drawn, so the call has to follow the Refresh widget directly, in
    // the row as in the menu.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", translate_text(kRefreshTip));
}

void automatch_hover(const AutomatchFacts& facts) {
    // A disabled item normally reports no hover; the flag lets the button explain why it is
    // disabled.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", translate_text(automatch_tooltip(facts)));
}

void draw_wide(LauncherModel* model, const LauncherTheme& theme, ImVec2 at, float width,
               const AutomatchFacts& facts) {
    // The row from the left: Host Lobby 0 to 190, Network Settings 200 to 370, Refresh 380 to 500.
    // The last button is placed from the right edge, so at the least width of 708 it starts at 518
    // and leaves 18 px free. A wider button here needs a larger kNetplayFooterWideWidth.
    const ImVec2 big(190.0f, kBigButtonHeight);
    ImGui::SetCursorScreenPos(at);
    if (big_action_button("##np_host", translate_text("Host Lobby"), true, false, big)) open_host_lobby_form(model);
    ImGui::SetCursorScreenPos(ImVec2(at.x + big.x + 10.0f, at.y));
    if (ImGui::Button(translate_text("Network Settings"), ImVec2(170.0f, kBigButtonHeight)))
        open_network_settings(model);
    ImGui::SetCursorScreenPos(ImVec2(at.x + big.x + 10.0f + 170.0f + 10.0f, at.y));
    if (ImGui::Button(translate_text("Refresh"), ImVec2(120.0f, kBigButtonHeight))) refresh_lobby_list(model);
    refresh_tooltip();

    const ImVec2 right(at.x + width - big.x, at.y);
    ImGui::SetCursorScreenPos(right);
    // In mode 1 Join Direct takes the right-hand place, and the return skips everything about
    // automatch.
    if (model->netplay_mode == 1) {
        if (ImGui::Button(translate_text("Join Direct"), big)) model->join_direct_open = true;
        return;
    }
    const bool enabled = automatch_enabled(facts);
    if (big_action_button("##np_automatch", automatch_label(facts).c_str(), enabled, false, big) && enabled)
        press_automatch(model, facts);
    automatch_hover(facts);
    if (facts.state != 1) return;
    char waiting[32];
    std::snprintf(waiting, sizeof waiting, translate_text("%d waiting"), facts.waiting);
    const float text_width = ImGui::CalcTextSize(waiting).x;
    // Centred below the button: a text 60 px wide starts 65 px in from its left edge, 2 px under
    // it.
    ImGui::SetCursorScreenPos(ImVec2(right.x + (big.x - text_width) * 0.5f, right.y + big.y + 2.0f));
    ImGui::TextColored(theme_colour(theme, 12), "%s", waiting);
}

void draw_narrow(LauncherModel* model, ImVec2 at, const AutomatchFacts& facts) {
    ImGui::SetCursorScreenPos(at);
    if (ImGui::Button(translate_text("Actions##np_footer"), ImVec2(160.0f, kBigButtonHeight)))
        ImGui::OpenPopup("##netplay_footer_menu");
    // EndPopup may be called only after BeginPopup returned true, so the closed menu leaves here.
    if (!ImGui::BeginPopup("##netplay_footer_menu")) return;
    // The child has a fixed size, so the menu keeps its height and scrolls when the rows need
    // more.
    ImGui::BeginChild("##np_footer_scroll", ImVec2(220.0f, 168.0f), ImGuiChildFlags_None,
                      ImGuiWindowFlags_AlwaysVerticalScrollbar);
    // The rows sit in a child region, so a choice closes the menu itself.
    bool chosen = false;
    if (ImGui::Selectable(translate_text("Host Lobby"))) {
        open_host_lobby_form(model);
        chosen = true;
    }
    if (ImGui::Selectable(translate_text("Network Settings"))) {
        open_network_settings(model);
        chosen = true;
    }
    if (ImGui::Selectable(translate_text("Refresh"))) {
        refresh_lobby_list(model);
        chosen = true;
    }
    refresh_tooltip();
    if (model->netplay_mode == 1) {
        if (ImGui::Selectable(translate_text("Join Direct"))) {
            model->join_direct_open = true;
            chosen = true;
        }
    } else {
        const bool enabled = automatch_enabled(facts);
        // ImGui takes the id from "###" on, so the row stays the same item while the queue time in
        // its label changes each second.
        const std::string label = automatch_label(facts) + "###np_automatch";
        if (ImGui::Selectable(label.c_str(), false, enabled ? 0 : ImGuiSelectableFlags_Disabled) && enabled) {
            press_automatch(model, facts);
            chosen = true;
        }
        automatch_hover(facts);
    }
    ImGui::EndChild();
    // Called after EndChild, when the popup is the current window again. Refresh closes the menu
    // like the other choices.
    if (chosen) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

}  // namespace

void draw_netplay_footer_actions(LauncherModel* model, const LauncherTheme& theme, float x, float y, float width) {
    if (!model) return;
    // Read once per frame and handed down, so label, gate, tooltip and press all judge the same
    // state.
    const AutomatchFacts facts = read_automatch_facts(model);
    const ImVec2 at(x, y);
    // The limit belongs to the wide row: 708 draws it, 707 draws the menu.
    if (width >= kNetplayFooterWideWidth) draw_wide(model, theme, at, width, facts);
    else draw_narrow(model, at, facts);
}
