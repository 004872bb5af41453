// The mode chooser, sign-in and the player's name.
//
//   1. State and names      the two sign-in clocks, current_player_name, the prompt
//   2. Connecting           connect_lobby_server
//   3. Sign-in decisions    who offers sign-in, the online card, the two choices
//   4. Player name          save, cancel, the modal's sign-in start
//   5. Widgets              display chooser, choice card, wrapped text
//   6. NetplayMode view
//   7. SignIn view
//   8. "Player Name" modal
#include "lumora/netplay/netplay_entry.h"

#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_views_display.h"
#include "lumora/model/netplay_host_calls.h"
#include "lumora/netplay/netplay_views.h"
#include "lumora/netplay/peer_text.h"
#include "lumora/window/emoji_glyphs.h"
#include "lumora/window/screen_widgets.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"

#include "imgui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

using Table = MeridoLauncherCNetplayHost;

// ---- 1. State and names ----------------------------------------------------------------

namespace {

// GUI time when the SignIn view began to wait for the browser; 0 = not waiting.
double sign_in_wait_started = 0.0;
// GUI time when the mode chooser first saw a saved sign-in under test; 0 = none.
double saved_sign_in_check_started = 0.0;
// What current_player_name hands back.
char current_name[64];

// One byte less than the buffer, so a name cut to this limit still leaves room for the terminator:
// 63 bytes of text in 64.
constexpr size_t kNameBytes = sizeof current_name - 1;
constexpr double kSavedCheckSeconds = 5.0;
constexpr double kBrowserWaitSeconds = 10.0;
// Kept untranslated, because set_lobby_message translates what it is given. Passing an already
// translated text there would look it up twice.
const char kConnecting[] = "Connecting to lobby server…";
const char kNameRefused[] = "That name can't be used. Please pick another one.";

// The signed-in account's name, cleaned; "" unless the host says the player is signed in.
std::string signed_in_account(const LauncherModel* m, size_t max_bytes) {
    // The host's state numbers as this code reads them: 1 a sign-in is under way, 2 signed in, 3
    // failed with a reason to show. A name left over in the host is ignored in any state but 2.
    if (netplay_auth_state(m) != 2) return std::string();
    return netplay_peer_text(netplay_signed_in_name, m, max_bytes);
}

}  // namespace

// The text is translated first and cut afterwards, so the field's size limits the translation and
// the lookup still sees the whole source text.
void set_lobby_message(LauncherModel* model, const char* text) {
    if (model) copy_text_bounded(model->lobby_message, sizeof model->lobby_message, text ? translate_text(text) : "");
}

// Zero means "not running" for both clocks, so the next frame that sees a wait starts it afresh
// instead of measuring from an old time.
void reset_netplay_entry_state() {
    sign_in_wait_started = 0.0;
    saved_sign_in_check_started = 0.0;
    current_name[0] = '\0';
}

// The pointer leads to one buffer shared by all callers, and the next call overwrites it. Copy the
// text if it must outlast another call. With neither an account name nor a nickname the result is
// "", which callers test through the first character.
const char* current_player_name(LauncherModel* model) {
    std::string name = signed_in_account(model, kNameBytes);
    // The nickname may hold what the host gave as the account name at start-up.
    if (name.empty() && model) name = clean_peer_text(model->settings.netplay_name, kNameBytes);
    copy_text_bounded(current_name, sizeof current_name, name.c_str());
    return current_name;
}

// The field is filled before the flag opens the modal, so its first frame already shows the
// current name and no error from an earlier attempt.
void open_player_name_prompt(LauncherModel* model) {
    if (!model) return;
    copy_text_bounded(model->name_field, sizeof model->name_field, current_player_name(model));
    model->name_error[0] = '\0';
    model->name_prompt_open = true;
}

// ---- 2. Connecting ---------------------------------------------------------------------

void connect_lobby_server(LauncherModel* model) {
    if (!netplay_table(model)) return;
    // The nickname goes to the host before the connection starts, so the name is already set when
    // connecting begins. An empty nickname is not sent and leaves the host's own value alone.
    if (model->settings.netplay_name[0]) netplay_set_player_name(model, model->settings.netplay_name);
    // Both answers are taken before anything is started. The message at the end therefore goes by
    // the state on entry: a call that has just started the connection still shows "Connecting",
    // even if the host finished at once.
    const bool connected = netplay_is_connected(model) != 0;
    const bool connecting = netplay_is_connecting(model) != 0;
    if (!connecting && netplay_offers<&Table::connect>(model) && !connected) netplay_connect(model);
    // The list is asked for even while the connection is still being made. The flag then records
    // the request; choosing a play mode or completing the SignIn view clears it again.
    netplay_request_lobby_list(model);
    model->lobby_list_requested = true;
    if (!connected) set_lobby_message(model, kConnecting);
}

// ---- 3. Sign-in decisions ----------------------------------------------------------------

bool sign_in_offered_without_start(const LauncherModel* model) {
    // The state slot is required as well as the availability answer, since without a state nobody
    // could tell whether the player is signed in. save_player_name and the modal use this looser
    // test because a player who is already signed in needs no start slot.
    return netplay_offers<&Table::auth_state>(model) && netplay_offers<&Table::sign_in_available>(model) &&
           netplay_sign_in_available(model) != 0;
}

bool sign_in_offered(const LauncherModel* model) {
    return netplay_offers<&Table::auth_state>(model) && netplay_offers<&Table::start_sign_in>(model) &&
           netplay_offers<&Table::sign_in_available>(model) && netplay_sign_in_available(model) != 0;
}

OnlineCard online_card(LauncherModel* model, double now) {
    // The offer and the state are read once and reused, so the subtitle, status and click target
    // of one card cannot disagree within a frame.
    const bool offered = sign_in_offered(model);
    const int state = netplay_auth_state(model);
    const bool checking = offered && state == 1;
    // This has to run before the elapsed time is worked out. On the first checking frame it sets
    // the start to now, giving 0 seconds elapsed; with the start still at 0.0 the whole GUI time
    // would count and the card would skip its waiting phase.
    if (!checking) saved_sign_in_check_started = 0.0;
    else if (saved_sign_in_check_started == 0.0) saved_sign_in_check_started = now;
    // With a check first seen at 12.0, the card stays disabled up to and including 17.0 and is
    // enabled from the next later frame. The state may still be 1 then, and the status becomes
    // StillChecking.
    const bool early = checking && now - saved_sign_in_check_started <= kSavedCheckSeconds;

    OnlineCard card{};
    card.enabled = !early;
    card.subtitle = early     ? "Checking your saved sign-in…"
                    : offered ? "Find players on the lobby server. Sign in with Discord so your name is yours across "
                                "sessions."
                              : "Find players on the lobby server. This server does not offer sign-in, so you will "
                                "play as a guest.";
    // The order of the tests matters. A failed sign-in (state 3) is reported even when sign-in is
    // not offered, while states 1 and 2 without an offer fall through to None.
    if (offered && state == 2) card.status = OnlineStatus::SignedIn;
    else if (checking) card.status = early ? OnlineStatus::Checking : OnlineStatus::StillChecking;
    else if (state == 3) card.status = OnlineStatus::NotSignedIn;
    else card.status = OnlineStatus::None;
    // The condition groups as (not offered, or signed in). Such players go straight to the lobby
    // browser and everyone else to SignIn, including a player whose saved sign-in is still being
    // checked after the 5 seconds.
    card.click_view = !offered || state == 2 ? kViewLobbyBrowser : kViewSignIn;
    return card;
}

void choose_online_play(LauncherModel* model, const OnlineCard& card) {
    if (!model) return;
    // A click that leads to SignIn changes nothing but the view. The mode and message are set
    // later by draw_sign_in_view, once the sign-in has succeeded.
    if (card.click_view != kViewLobbyBrowser) {
        model_set_view(model, card.click_view);
        return;
    }
    // Clearing the flag marks the lobby list as not yet requested for this visit. Mode 2 is online
    // play and mode 1 is LAN; draw_sign_in_view repeats these same steps, so a change here belongs
    // there too.
    model->lobby_list_requested = false;
    model->netplay_mode = 2;
    set_lobby_message(model, kConnecting);
    model_set_view(model, kViewLobbyBrowser);
}

void choose_lan_play(LauncherModel* model) {
    if (!model) return;
    model->lobby_list_requested = false;
    model->netplay_mode = 1;
    // Removes a "Connecting to lobby server…" left by an earlier online choice, which would make
    // no sense on the LAN side.
    model->lobby_message[0] = '\0';
    model_set_view(model, kViewLobbyBrowser);
}

// ---- 4. Player name ----------------------------------------------------------------------

bool save_player_name(LauncherModel* model) {
    // An empty field returns false without setting an error. The Save button is disabled then, but
    // Enter can still reach this point.
    if (!model || !model->name_field[0]) return false;
    const char* name = model->name_field;
    auto refuse = [model] {
        copy_text_bounded(model->name_error, sizeof model->name_error, translate_text(kNameRefused));
        return false;
    };
    // The host's refusal is tested before either branch, so a refused name changes neither the
    // account, the settings nor the lobby name.
    if (netplay_is_name_refused(model, name)) return refuse();
    if (sign_in_offered_without_start(model) && netplay_auth_state(model) == 2) {
        // A host without the slot takes the name as the player's name.
        if (netplay_offers<&Table::set_account_display_name>(model) &&
            netplay_set_account_display_name(model, name) != 0)
            return refuse();
        // For a signed-in player the stored nickname stays as it is, so the guest name is still
        // there after signing out.
        netplay_set_player_name(model, name);
    } else {
        // A lobby name the player typed stays; the default one follows the new name.
        char old_default[sizeof model->lobby_name];
        // The old default must be built before the nickname is overwritten below. Going from "Fox"
        // to "Owl", a lobby called "Fox's Lobby" becomes "Owl's Lobby", while "Friday games"
        // counts as typed and stays. An empty lobby name also gets the new default.
        std::snprintf(old_default, sizeof old_default, "%s's Lobby", model->settings.netplay_name);
        const bool typed = model->lobby_name[0] && std::strcmp(model->lobby_name, old_default) != 0;
        copy_text_bounded(model->settings.netplay_name, sizeof model->settings.netplay_name, name);
        if (!typed) std::snprintf(model->lobby_name, sizeof model->lobby_name, "%s's Lobby", current_player_name(model));
        // The host receives the name from the settings field, after the copy has cut it to size,
        // so both hold the same text.
        netplay_set_player_name(model, model->settings.netplay_name);
    }
    model->name_prompt_open = false;
    model->name_error[0] = '\0';
    return true;
}

void cancel_player_name(LauncherModel* model) {
    if (!model) return;
    copy_text_bounded(model->name_field, sizeof model->name_field, current_player_name(model));
    model->name_prompt_open = false;
    model->name_error[0] = '\0';
    // Without any name the player cannot stay on the netplay screens, so the shown mark is cleared
    // along with the move to the dashboard.
    if (!model->name_field[0]) {
        model->name_prompt_shown = false;
        model_set_view(model, kViewDashboard);
    }
}

void start_sign_in_from_name_prompt(LauncherModel* model) {
    if (!netplay_offers<&Table::start_sign_in>(model)) return;
    // Zero means the host started the sign-in. The modal stays open meanwhile, and its sign-in
    // part follows the state on later frames.
    if (netplay_start_sign_in(model) == 0) {
        model->name_error[0] = '\0';
        return;
    }
    // The reason is limited to the field size less the terminator. It is the host's own text and
    // is shown as it came, whereas the fallback sentence is translated.
    const std::string reason = netplay_peer_text(netplay_auth_error, model, sizeof model->name_error - 1);
    copy_text_bounded(model->name_error, sizeof model->name_error,
                      reason.empty() ? translate_text("Could not start the sign-in.") : reason.c_str());
}

// ---- 5. Widgets ----------------------------------------------------------------------------

void draw_wrapped_text(const LauncherTheme& theme, float width, int colour, const char* text) {
    // ImGui takes the wrap position in window coordinates, not as a width, so the cursor's x is
    // added. The colour push and pop share one condition and must stay paired, or the style stack
    // is left unbalanced.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    if (colour >= 0) ImGui::PushStyleColor(ImGuiCol_Text, theme_colour(theme, colour));
    // The text is drawn unformatted, so a percent sign in a host's reason is shown and not read as
    // a format.
    ImGui::TextUnformatted(text);
    if (colour >= 0) ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
}

namespace {

// A peer text as the glyph font draws it (colour emoji as their atlas code points).
std::string drawn(const std::string& text) { return text_to_glyph_codes(text.c_str()); }

}  // namespace

void draw_netplay_display_chooser(LauncherModel* model, const LauncherTheme& /*theme*/) {
    if (!model || !model->netplay_layout_names || model->netplay_layout_count <= 1) return;
    // A reference into the settings: picking an entry below changes the stored display directly,
    // without a separate apply step.
    int& chosen = model->settings.netplay_display;
    const int count = model->netplay_layout_count;
    auto name = [model](int i) {
        // The stored index may not fit the present list, for example 3 when the host now names two
        // displays. It then shows as an empty preview instead of reading beyond the array, and a
        // null entry is handled the same way.
        const char* text = i >= 0 && i < model->netplay_layout_count ? model->netplay_layout_names[i] : nullptr;
        return text ? text : "";
    };
    ImGui::SetNextItemWidth(200.0f);
    if (ImGui::BeginCombo(translate_text("Your display##netplay_view"), name(chosen))) {
        for (int i = 0; i < count; ++i) {
            // The index serves as the id, so two displays with equal or empty names remain
            // separate entries.
            ImGui::PushID(i);
            if (ImGui::Selectable(name(i), i == chosen)) chosen = i;
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", translate_text("Only changes your view. Other players can use a different size."));
    ImGui::Spacing();
}

bool draw_choice_card(const LauncherTheme& theme, const char* id, const char* title, const char* subtitle,
                      bool highlighted, float width) {
    constexpr float kHeight = 150.0f, kRounding = 10.0f;
    ImGui::PushID(id);
    // Both positions are needed: the draw list and the text placement work in screen coordinates,
    // the wrap limit further down in window coordinates.
    const ImVec2 local = ImGui::GetCursorPos();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const ImVec2 bottom(top.x + width, top.y + kHeight);
    // One invisible button spans the whole card and is submitted first, because its hover state
    // decides the colours. The texts drawn over it are not interactive, so clicks on them still
    // count for the card.
    const bool clicked = ImGui::InvisibleButton("##card", ImVec2(width, kHeight));
    const bool hot = ImGui::IsItemHovered() || ImGui::IsItemActive();

    ImDrawList* dl = ImGui::GetWindowDrawList();
    const int border = hot ? (highlighted ? 7 : 15) : 6;
    dl->AddRectFilled(top, bottom, ImGui::GetColorU32(theme_colour(theme, hot ? 3 : 2)), kRounding);
    dl->AddRect(top, bottom, ImGui::GetColorU32(theme_colour(theme, border)), kRounding, 0, hot ? 2.0f : 1.0f);

    ImGui::SetCursorScreenPos(ImVec2(top.x + 20.0f, top.y + 18.0f));
    // The font scale belongs to the window, so it must be set back to 1 right after the title or
    // everything drawn later would be enlarged too.
    ImGui::SetWindowFontScale(1.25f);
    ImGui::TextColored(theme_colour(theme, highlighted ? 10 : 11), "%s", title ? title : "");
    ImGui::SetWindowFontScale(1.0f);
    ImGui::SetCursorScreenPos(ImVec2(top.x + 20.0f, top.y + 50.0f));
    // The subtitle starts 20 px inside the card and wraps 48 px before its right edge. On a 420 px
    // card that leaves 352 px for the text.
    ImGui::PushTextWrapPos(local.x + width - 48.0f);
    ImGui::TextColored(theme_colour(theme, 12), "%s", subtitle ? subtitle : "");
    ImGui::PopTextWrapPos();

    // The card's footprint as the last item: the next one may follow on the same line, and
    // the cursor stands 164 px under the card's top.
    ImGui::SetCursorScreenPos(top);
    // ImGui adds the vertical item spacing after the item, so it is subtracted here. With a
    // spacing of 4 the dummy is 160 high and the cursor lands at 164.
    ImGui::Dummy(ImVec2(width, 164.0f - ImGui::GetStyle().ItemSpacing.y));
    ImGui::PopID();
    return clicked;
}

// ---- 6. NetplayMode view -------------------------------------------------------------------

void draw_netplay_mode_view(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    draw_netplay_display_chooser(model, theme);
    // The host is pumped before the sign-in state is read below, so the card reflects what this
    // pump brought in.
    netplay_pump(model);
    const float available = ImGui::GetContentRegionAvail().x;
    // In a narrow window the two cards share the width less 30 px, which covers the 24 px gap
    // between them. At 800 px each card is 385 wide, and 385 + 24 + 385 = 794 still fits.
    const float card_width = available > 900.0f ? 420.0f : (available - 30.0f) * 0.5f;

    draw_section_header(translate_text("NETPLAY"));
    draw_wrapped_text(theme, std::min(available, 760.0f), 12,
            translate_text("How do you want to play? You can change this any time by coming back here."));
    ImGui::Dummy(ImVec2(0.0f, 18.0f));

    const ImVec2 cards = ImGui::GetCursorPos();
    if (draw_choice_card(theme, "lan", translate_text("LAN / Direct IP"),
                         translate_text("Play with someone on your network, or connect straight to an address they "
                                        "give you. No account, no lobby server."),
                         false, card_width))
        choose_lan_play(model);
    ImGui::SameLine(0.0f, 24.0f);
    const OnlineCard card = online_card(model, ImGui::GetTime());
    ImGui::BeginDisabled(!card.enabled);
    const bool online = draw_choice_card(theme, "online", translate_text("Online Netplay"),
                                         translate_text(card.subtitle), true, card_width);
    ImGui::EndDisabled();
    // The enabled test repeats the disabled scope's effect, so a card that is still checking
    // cannot lead anywhere.
    if (online && card.enabled) choose_online_play(model, card);

    // The status line is placed from the saved top of the cards, 190 px down, so it does not
    // depend on where the last card left the cursor.
    ImGui::SetCursorPos(ImVec2(cards.x, cards.y + 190.0f));
    switch (card.status) {
    case OnlineStatus::SignedIn:
        ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text("Signed in as"));
        ImGui::SameLine(0.0f, 6.0f);
        ImGui::TextColored(theme_colour(theme, 13), "%s", drawn(signed_in_account(model, 127)).c_str());
        break;
    case OnlineStatus::Checking:
    case OnlineStatus::StillChecking:
        ImGui::TextColored(theme_colour(theme, 12), "%s",
                           translate_text(card.status == OnlineStatus::Checking
                                              ? "Checking your saved sign-in…"
                                              : "Still checking your saved sign-in — you can continue as a guest."));
        break;
    case OnlineStatus::NotSignedIn: {
        const std::string reason = netplay_peer_text(netplay_auth_error, model, 511);
        char line[640];
        // The translated text is the format here, so every translation must keep exactly two %s:
        // the dash, then the reason. In English the longest line is 13 + 5 + 511 bytes, well
        // within 640, and a longer translation is cut.
        std::snprintf(line, sizeof line, translate_text("Not signed in%s%s"), reason.empty() ? "" : " — ",
                      reason.c_str());
        draw_wrapped_text(theme, 760.0f, 14, line);
        break;
    }
    // An empty item after the cursor was moved by hand lets ImGui count the new position as part
    // of the window's content.
    case OnlineStatus::None: ImGui::Dummy(ImVec2(0.0f, 0.0f)); break;
    }
}

// ---- 7. SignIn view --------------------------------------------------------------------------

void draw_sign_in_view(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    netplay_pump(model);
    const int state = netplay_auth_state(model);
    // The state is tested right after the pump and before any drawing, so a finished sign-in moves
    // on to the lobby browser without a last frame of this screen.
    if (state == 2) {
        model->netplay_mode = 2;
        model->lobby_list_requested = false;
        set_lobby_message(model, kConnecting);
        model_set_view(model, kViewLobbyBrowser);
        return;
    }
    draw_section_header(translate_text("SIGN IN"));
    draw_wrapped_text(theme, 640.0f, 11,
            translate_text("Signing in with Discord gives you a name that is yours across sessions and devices, "
                           "on this server and any other that uses it."));
    ImGui::Spacing();
    draw_wrapped_text(theme, 640.0f, 12,
            translate_text("Online play on this server needs an account. LAN and Direct IP do not — go back and "
                           "pick those to play without signing in."));
    ImGui::Dummy(ImVec2(0.0f, 16.0f));

    if (state == 1) {
        const double now = ImGui::GetTime();
        // The clock starts on the first waiting frame. If that is at 30.0, the retry part appears
        // once the time passes 40.0.
        if (sign_in_wait_started == 0.0) sign_in_wait_started = now;
        ImGui::TextColored(theme_colour(theme, 10), "%s", translate_text("Waiting for Discord…"));
        draw_wrapped_text(theme, 640.0f, 12,
                translate_text("Finish signing in on the page that opened in your browser. This screen will move on "
                               "by itself."));
        if (now - sign_in_wait_started > kBrowserWaitSeconds) {
            ImGui::Spacing();
            draw_wrapped_text(theme, 640.0f, -1,
                    translate_text("Still waiting. If the browser never opened, or you closed the page, start again:"));
            ImGui::Spacing();
            if (ImGui::Button(translate_text("Retry Discord Sign In"), ImVec2(240.0f, 36.0f)) &&
                netplay_offers<&Table::start_sign_in>(model)) {
                // Restarting the clock hides the retry part for another 10 seconds, which gives
                // the new browser page time and keeps the button from being pressed repeatedly.
                sign_in_wait_started = now;
                netplay_start_sign_in(model);
            }
        }
    } else {
        // Any state other than waiting ends the clock, so a later attempt gets its full 10
        // seconds.
        sign_in_wait_started = 0.0;
        if (ImGui::Button(translate_text("Sign in with Discord"), ImVec2(240.0f, 40.0f))) netplay_start_sign_in(model);
        if (state == 3) {
            const std::string reason = netplay_peer_text(netplay_auth_error, model, 511);
            if (!reason.empty()) {
                ImGui::Spacing();
                draw_wrapped_text(theme, 640.0f, 14, drawn(reason).c_str());
            }
        }
    }
    ImGui::Dummy(ImVec2(0.0f, 20.0f));
    // Back changes the view and leaves a running sign-in alone. The clock keeps its start as well,
    // so a player who returns later while still waiting may see the retry part at once.
    if (ImGui::Button(translate_text("Back"), ImVec2(120.0f, 34.0f))) model_set_view(model, kViewNetplayMode);
}

// ---- 8. "Player Name" modal ----------------------------------------------------------------------

namespace {

void draw_name_prompt_sign_in(LauncherModel* model, const LauncherTheme& theme, int state) {
    if (state == 2) {
        ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text("Signed in as"));
        ImGui::SameLine(0.0f, 6.0f);
        const std::string name = signed_in_account(model, 127);
        // A name that is empty after cleaning is replaced by a plain "Signed in". The temporary
        // string from drawn lives until the call ends, so its pointer is valid here.
        ImGui::TextColored(theme_colour(theme, 13), "%s",
                           name.empty() ? translate_text("Signed in") : drawn(name).c_str());
        const std::string handle = netplay_peer_text(netplay_signed_in_handle, model, 127);
        if (!handle.empty()) {
            ImGui::SameLine(0.0f, 6.0f);
            ImGui::TextColored(theme_colour(theme, 12), "@%s", drawn(handle).c_str());
        }
        if (ImGui::Button(translate_text("Sign out"), ImVec2(120.0f, 0.0f))) {
            // The state was read before this button, so the guest part appears on a later frame,
            // when the host's state is asked again.
            netplay_sign_out(model);
            model->name_error[0] = '\0';
        }
    } else if (state == 1) {
        ImGui::TextColored(theme_colour(theme, 10), "%s", translate_text("Waiting for Discord…"));
        draw_wrapped_text(theme, 360.0f, 12,
                translate_text("Finish signing in on the page that opened in your browser, then come back here."));
    } else {
        draw_wrapped_text(theme, 360.0f, -1,
                translate_text("Sign in with Discord so your name is yours across sessions. Optional — you can play "
                               "as a guest."));
        if (ImGui::Button(translate_text("Sign in with Discord"), ImVec2(200.0f, 0.0f)))
            start_sign_in_from_name_prompt(model);
        if (state == 3) {
            const std::string reason = netplay_peer_text(netplay_auth_error, model, 511);
            if (!reason.empty()) draw_wrapped_text(theme, 360.0f, 14, drawn(reason).c_str());
        }
    }
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
}

}  // namespace

void draw_player_name_modal(LauncherModel* model, const LauncherTheme& theme) {
    if (!model || !begin_flag_modal("Player Name", model->name_prompt_open)) return;
    const char* label = "Player name";
    if (sign_in_offered_without_start(model)) {
        const int state = netplay_auth_state(model);
        draw_name_prompt_sign_in(model, theme, state);
        // While signed in, Save changes the account's display name instead of the local nickname,
        // and the label tells the player so.
        if (state == 2) label = "Display name (other players see this)";
    }
    ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text(label));
    ImGui::SetNextItemWidth(320.0f);
    const bool entered = ImGui::InputText("##player_name", model->name_field, sizeof model->name_field,
                                          ImGuiInputTextFlags_EnterReturnsTrue);
    // Editing the field clears an old refusal. The error needs no translation here, because
    // whoever set it stored the final text.
    if (ImGui::IsItemActive()) model->name_error[0] = '\0';
    else if (model->name_error[0]) draw_wrapped_text(theme, 320.0f, 14, model->name_error);

    ImGui::Spacing();
    if (ImGui::Button(translate_text("Cancel"), ImVec2(120.0f, 0.0f))) cancel_player_name(model);
    ImGui::SameLine();
    ImGui::BeginDisabled(!model->name_field[0]);
    const bool save = ImGui::Button(translate_text("Save"), ImVec2(120.0f, 0.0f));
    ImGui::EndDisabled();
    // Cancel is handled first and closes the flag, so the flag is tested again: a name is not
    // saved in a frame that also cancelled. A refused name leaves the flag set and the modal open.
    if ((entered || save) && model->name_prompt_open) save_player_name(model);
    // Reached only when begin_flag_modal returned true, and called after both buttons so that it
    // sees whether one of them closed the modal.
    end_flag_modal(model->name_prompt_open);
}
