// The lobby browser.
//
//   1. Rules           the list request, the connection message, the layout, row texts
//   2. Lobby region    the heading, the message and the lobby table
//   3. Players online  the column beside it
//   4. The view        the frame's steps, the server chat
#include "lumora/netplay/lobby_browser.h"

#include "lumora/model/launcher_model.h"
#include "lumora/model/netplay_host_calls.h"
#include "lumora/model/setup_wizard.h"
#include "lumora/netplay/chat_panel.h"
#include "lumora/netplay/lobby_errors.h"
#include "lumora/netplay/lobby_join.h"
#include "lumora/netplay/match_launch.h"
#include "lumora/netplay/moderation.h"
#include "lumora/netplay/netplay_entry.h"
#include "lumora/netplay/netplay_views.h"
#include "lumora/netplay/network_settings.h"
#include "lumora/netplay/peer_text.h"
#include "lumora/window/emoji_glyphs.h"
#include "lumora/window/list_rows.h"
#include "lumora/window/screen_widgets.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"
#include "lumora/window/widgets.h"

#include "imgui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using Table = MeridoLauncherCNetplayHost;

namespace {

// Draws the netplay lobby list with its optional side column of players and the server chat below.
// Each frame the view does its first-visit work, pumps the host, takes up errors and a pending
// launch, and only then measures the layout and draws the regions from what the host now reports.
// Lobby rows are cached in file scope with their prepared texts, so a row is rebuilt only when its
// raw bytes change; between full reads, just the rows in view are fetched again. Selecting and
// joining go through the model's selected_lobby, which holds the host's index and not a position
// in the cache.
constexpr float kLobbyRowHeight = 32.0f;
constexpr float kPlayerRowHeight = 26.0f;
constexpr float kPlayersWidth = 300.0f;
constexpr float kPlayersGap = 20.0f;
constexpr float kChatHeight = 230.0f;
constexpr size_t kTitleBytes = 95;

bool lan_mode(const LauncherModel* model) { return model->netplay_mode == 1; }

// Ten characters cover the whole word, so "Connecting" matches with any ending after it.
bool begins_with_connecting(const char* text) { return std::strncmp(text, "Connecting", 10) == 0; }

// The gap above the server chat: twice the item spacing, at least 10.
float chat_gap(float item_spacing_y) { return std::max(2.0f * item_spacing_y, 10.0f); }

// A cleaned peer text as the glyph font draws it, at most 95 bytes.
std::string drawn(const std::string& text) {
    char out[96];
    text_to_glyph_codes(text.c_str(), out, sizeof out);
    return out;
}

void coloured(const LauncherTheme& theme, int colour, const char* text) {
    // A negative colour means the current text colour. Neither path uses the text as a format, so
    // a % in a peer's name is drawn as it is.
    if (colour < 0) ImGui::TextUnformatted(text);
    else ImGui::TextColored(theme_colour(theme, colour), "%s", text);
}

}  // namespace

// ---- 1. Rules --------------------------------------------------------------------------------

void refresh_lobby_list(LauncherModel* model) {
    if (!netplay_table(model)) return;
    // A LAN list is requested at once and marked as requested here. The online branch only starts
    // the connection, and the view repeats this call each frame for as long as
    // lobby_list_requested stays false.
    if (lan_mode(model)) {
        netplay_set_browse_mode(model, 1);
        netplay_request_lobby_list(model);
        model->lobby_list_requested = true;
        model->lobby_message[0] = '\0';
    } else {
        connect_lobby_server(model);
    }
    // The selection is an index into the host's list, which may mean another lobby after a
    // refresh.
    model->selected_lobby = -1;
}

void settle_lobby_connection_message(LauncherModel* model) {
    // Only a message that begins with "Connecting" is replaced, so errors and other notices stay
    // on screen.
    if (!netplay_table(model) || !begins_with_connecting(model->lobby_message)) return;
    if (netplay_is_connected(model)) {
        // While an attempt is still running neither branch applies and the message stays. Failure
        // is reported only when nothing is connecting any more and a list was asked for.
        model->lobby_message[0] = '\0';
    } else if (netplay_is_connecting(model) == 0 && model->lobby_list_requested) {
        set_lobby_message(model, "Could not reach lobby server.");
    }
}

LobbyBrowserLayout lobby_browser_layout(const LauncherModel* model, float width, float height, float item_spacing_y) {
    // The starting layout is the one LAN mode keeps: no column, no chat, the full width, and a
    // height of 0, which makes the region fill what is left.
    LobbyBrowserLayout layout{false, false, width, 0.0f};
    if (!model || lan_mode(model)) return layout;
    // The column needs both host calls and at least 880 px. At a width of 1000 the lobby part gets
    // 1000 - 300 - 20 = 680.
    layout.players_column = netplay_offers<&Table::online_player_count>(model) &&
                            netplay_offers<&Table::get_online_player>(model) && width >= 880.0f;
    if (layout.players_column) layout.lobby_width = width - kPlayersWidth - kPlayersGap;
    const MeridoLauncherCNetplayChat chat = netplay_server_chat(model);
    // Chat needs all three calls and a live connection. It then takes its height from the regions
    // above: with 700 px and an item spacing of 4 the gap is 10, leaving 700 - 230 - 10 - 2 = 458.
    // At 430 px or less the height is -1 and the regions fit their contents instead.
    layout.server_chat = chat.send && chat.count && chat.get && netplay_is_connected(model);
    if (layout.server_chat)
        layout.region_height = height > 430.0f ? height - kChatHeight - chat_gap(item_spacing_y) - 2.0f : -1.0f;
    return layout;
}

LobbyRowTexts lobby_row_texts(const MeridoLauncherCNetplayLobby& lobby) {
    LobbyRowTexts texts;
    // The name is cleaned before the empty test, so one that consists only of removed characters
    // also gets the fallback.
    std::string name = clean_peer_field(lobby.name);
    if (name.empty()) name = translate_text("Unnamed lobby");
    const bool linked = lobby.kind == 1, locked = lobby.password_required != 0;
    const char* tag = linked && locked ? "  [PSX-Link] [locked]"
                      : linked         ? "  [PSX-Link]"
                      : locked         ? "  [locked]"
                                       : "";
    // The 95 bytes cover name and tag together.
    texts.title = clean_peer_text((name + translate_text(tag)).c_str(), kTitleBytes);

    char cell[48];
    std::snprintf(cell, sizeof cell, "%d/%d", lobby.players, lobby.max_players);
    texts.players = cell;
    // Permission with no seats counts as no spectators, so 0/0 is never shown.
    if (lobby.spectators_allowed && lobby.max_spectators > 0) {
        std::snprintf(cell, sizeof cell, "%d/%d", lobby.spectators, lobby.max_spectators);
        texts.spectators = cell;
        texts.spectators_colour = -1;
    } else {
        texts.spectators = translate_text("No");
        texts.spectators_colour = 12;
    }
    // A negative latency means there is no figure to show. An estimate of 45 reads "~45 ms" in the
    // muted colour, a measured one "45 ms" in the normal colour.
    if (lobby.latency_ms < 0) {
        texts.latency = "—";
        texts.latency_colour = 12;
    } else {
        std::snprintf(cell, sizeof cell, lobby.latency_estimated ? "~%d ms" : "%d ms", lobby.latency_ms);
        texts.latency = cell;
        texts.latency_colour = lobby.latency_estimated ? 12 : -1;
    }
    return texts;
}

OnlinePlayerWhere online_player_where(const MeridoLauncherCNetplayOnlinePlayer& player) {
    // Hosting counts only inside a lobby, so this test has to come first.
    if (!player.in_lobby) return {"Browsing", 12};
    return player.hosting ? OnlinePlayerWhere{"Hosting", 13} : OnlinePlayerWhere{"In lobby", 11};
}

// ---- 2. Lobby region -------------------------------------------------------------------------

namespace {

// A lobby row as the table draws it, made once from the bytes the host gave.
struct LobbyRow {
    // The bytes as fetched are what same_lobby compares against; the texts and the country below
    // are derived from them.
    MeridoLauncherCNetplayLobby raw;
    int index = 0;          // the host's index: selection, joining and the row's id scope
    LobbyRowTexts texts;
    std::string country;    // cleaned
};

std::vector<LobbyRow> lobby_rows;   // the rows of the last full read, in the host's order
bool rows_whole = false;            // that read got every lobby the host counted
double rows_read_at = 0.0;          // when it was (GUI time)
int rows_prepared = 0;

// Rows out of view are read again at least this often; the rows drawn, every frame.
constexpr double kLobbyFullReadSeconds = 1.0;

void make_row(LobbyRow& row, const MeridoLauncherCNetplayLobby& lobby, int index) {
    row.raw = lobby;
    row.index = index;
    row.texts = lobby_row_texts(lobby);
    row.country = clean_peer_field(lobby.country);
    ++rows_prepared;
}

// The whole struct is compared, so a change in any field is noticed without listing the fields. A
// difference that doesn't show on screen costs only a rebuild of the texts.
bool same_lobby(const LobbyRow& row, const MeridoLauncherCNetplayLobby& lobby) {
    return std::memcmp(&row.raw, &lobby, sizeof lobby) == 0;
}

// This frame's rows: every lobby is read, as every frame; a row whose bytes are those of the
// row at its place last frame keeps its texts. A lobby gone between the count and the
// fetch is left out for this frame.
void read_lobby_rows(LauncherModel* model, int count) {
    // Kept counts the rows filled so far and falls behind i when a fetch fails. If lobby 1 of
    // three can't be read, places 0 and 1 hold the host's lobbies 0 and 2.
    size_t kept = 0;
    MeridoLauncherCNetplayLobby lobby;
    for (int i = 0; i < count; ++i) {
        if (!netplay_get_lobby(model, i, &lobby)) continue;
        if (kept == lobby_rows.size()) {
            lobby_rows.emplace_back();
        } else if (same_lobby(lobby_rows[kept], lobby)) {
            // The index is renewed even for unchanged bytes, since a failed fetch earlier in the
            // list shifts which lobby lands at this place.
            lobby_rows[kept++].index = i;
            continue;
        }
        make_row(lobby_rows[kept++], lobby, i);
    }
    // Rows left over from a longer list are cut off here; a count of 0 empties the cache.
    lobby_rows.resize(kept);
}

// Whether this frame may keep the rows of the last full read and read only those it draws:
// within a second of that read, while the count and the first and last rows are as they
// were (a lobby opening or closing changes one of them).
bool lobby_rows_hold(LauncherModel* model, int count, double now) {
    // The size test and a count of at least 1 make the first and last accesses below valid. A
    // complete last read also means that place and host index are the same. A clock earlier than
    // the last read forces a full read.
    if (!rows_whole || count < 1 || size_t(count) != lobby_rows.size() || now < rows_read_at ||
        now - rows_read_at >= kLobbyFullReadSeconds)
        return false;
    MeridoLauncherCNetplayLobby lobby;
    // With a single lobby both entries are index 0, which is then simply checked twice.
    for (const int i : {0, count - 1})
        if (!netplay_get_lobby(model, i, &lobby) || !same_lobby(lobby_rows[size_t(i)], lobby)) return false;
    return true;
}

// A kept row about to be drawn, read afresh: made again when its bytes changed. A row that
// no longer reads stays as it was this frame and the next frame reads every row.
void reread_lobby_row(LauncherModel* model, LobbyRow& row) {
    MeridoLauncherCNetplayLobby lobby;
    if (!netplay_get_lobby(model, row.index, &lobby)) {
        // Clearing the flag makes lobby_rows_hold fail on the next frame, which brings the full
        // read.
        rows_whole = false;
        return;
    }
    if (!same_lobby(row, lobby)) make_row(row, lobby, row.index);
}

void draw_lobby_row(LauncherModel* model, const LauncherTheme& theme, const LobbyRow& row) {
    const int index = row.index;
    const LobbyRowTexts& texts = row.texts;
    // The row is 32 px with the cells' padding; its contents get what is left.
    const float inner = kLobbyRowHeight - 2.0f * ImGui::GetStyle().CellPadding.y;
    ImGui::TableNextRow(ImGuiTableRowFlags_None, kLobbyRowHeight);
    // Every row uses the same labels, so the host's index is pushed to keep their ids apart.
    ImGui::PushID(index);
    ImGui::TableSetColumnIndex(0);
    // The position is taken before the selectable moves the cursor; the flag, the title and the
    // button are then placed over it from these values.
    const ImVec2 cell = ImGui::GetCursorPos();
    const float text_y = cell.y + (inner - ImGui::GetTextLineHeight()) * 0.5f;
    // The selectable spans all columns, so it must allow overlap for the Join button on top to get
    // its clicks. The double-click flag lets it report the second click too.
    const ImGuiSelectableFlags flags =
        ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowOverlap | ImGuiSelectableFlags_AllowDoubleClick;
    if (ImGui::Selectable("##lobby_row", index == model->selected_lobby, flags, ImVec2(0.0f, inner))) {
        // The selection has to be stored before joining, because join_selected_lobby is given only
        // the model.
        model->selected_lobby = index;
        model->lobby_message[0] = '\0';
        if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) join_selected_lobby(model);
    }
    ImGui::SetCursorPos(ImVec2(cell.x, text_y));
    draw_country_flag(theme, row.country.c_str());
    ImGui::TextUnformatted(texts.title.c_str());

    auto text_cell = [&](int column, const std::string& text, int colour) {
        ImGui::TableSetColumnIndex(column);
        ImGui::SetCursorPosY(text_y);
        coloured(theme, colour, text.c_str());
    };
    text_cell(1, texts.players, -1);
    text_cell(2, texts.spectators, texts.spectators_colour);
    text_cell(3, texts.latency, texts.latency_colour);

    ImGui::TableSetColumnIndex(4);
    const ImVec2 join(64.0f, 24.0f);
    // The button is centred in its cell: with 80 px available, a width of 64 leaves 8 on each
    // side.
    ImGui::SetCursorPos(ImVec2(ImGui::GetCursorPosX() + (ImGui::GetContentRegionAvail().x - join.x) * 0.5f,
                               cell.y + (inner - join.y) * 0.5f));
    ImGui::BeginDisabled(!model_can_use_netplay(model));
    // A frame padding that leaves the 24 px button room for its line of text.
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    // With a 14 px line this gives (24 - 14) / 2 = 5 px above and below. The push must be undone
    // right after the button, or later widgets would get this padding.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(padding.x, std::max(0.0f, (join.y - ImGui::GetTextLineHeight()) * 0.5f)));
    const bool pressed = ImGui::Button(translate_text("Join"), join);
    ImGui::PopStyleVar();
    ImGui::EndDisabled();
    if (pressed) {
        model->selected_lobby = index;
        model->lobby_message[0] = '\0';
        join_selected_lobby(model);
    }
    ImGui::PopID();
}

void draw_lobby_table(LauncherModel* model, const LauncherTheme& theme) {
    const int count = netplay_lobby_count(model);
    const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH;
    if (!ImGui::BeginTable("netplay_lobby_table", 5, flags)) return;
    ImGui::TableSetupColumn(translate_text("Lobby"), ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn(translate_text("Players"), ImGuiTableColumnFlags_WidthFixed, 64.0f);
    ImGui::TableSetupColumn(translate_text("Spectators"), ImGuiTableColumnFlags_WidthFixed, 82.0f);
    ImGui::TableSetupColumn(translate_text("Latency"), ImGuiTableColumnFlags_WidthFixed, 64.0f);
    ImGui::TableSetupColumn(translate_text("Join"), ImGuiTableColumnFlags_WidthFixed, 80.0f);
    ImGui::TableHeadersRow();
    // The notice takes a row of its own, and the code below still runs, so the cache is emptied as
    // well.
    if (count < 1) {
        ImGui::TableNextRow(ImGuiTableRowFlags_None, kLobbyRowHeight);
        ImGui::TableSetColumnIndex(0);
        const float inner = kLobbyRowHeight - 2.0f * ImGui::GetStyle().CellPadding.y;
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (inner - ImGui::GetTextLineHeight()) * 0.5f);
        ImGui::TextUnformatted(translate_text("No lobbies yet - host one."));
    }
    const double now = ImGui::GetTime();
    const bool held = lobby_rows_hold(model, count, now);
    if (!held) {
        read_lobby_rows(model, count);
        // If a counted lobby could not be fetched, the cache is not whole and the next frame reads
        // everything again.
        rows_whole = count >= 0 && size_t(count) == lobby_rows.size();
        rows_read_at = now;
    }
    // Only the rows in view are drawn; each is as high as the first.
    ImGuiListClipper clipper;
    clipper.Begin(int(lobby_rows.size()));
    // When every row is needed, the clipper is told to include them all, whatever the scroll
    // position.
    if (list_rows_all_needed()) clipper.IncludeItemsByIndex(0, int(lobby_rows.size()));
    while (clipper.Step())
        for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) {
            // After a full read this frame the rows are already fresh, so only held rows are
            // fetched again. This must happen before the row is drawn.
            if (held) reread_lobby_row(model, lobby_rows[size_t(r)]);
            draw_lobby_row(model, theme, lobby_rows[size_t(r)]);
        }
    ImGui::EndTable();
}

void draw_lobby_region(LauncherModel* model, const LauncherTheme& theme) {
    draw_section_header(translate_text("LOBBIES"));
    if (model->lobby_message[0])
        draw_wrapped_text(theme, ImGui::GetContentRegionAvail().x, 14, model->lobby_message);
    ImGui::Spacing();
    sync_blocked_players(model);
    // The host is told the mode every frame before the table asks for its count: 1 for LAN, 2 for
    // online.
    netplay_set_browse_mode(model, lan_mode(model) ? 1 : 2);
    draw_lobby_table(model, theme);
}

// ---- 3. Players online -----------------------------------------------------------------------

void draw_online_player(LauncherModel* model, const LauncherTheme& theme, int index,
                        const MeridoLauncherCNetplayOnlinePlayer& player) {
    ImGui::TableNextRow(ImGuiTableRowFlags_None, kPlayerRowHeight);
    ImGui::PushID(index);
    ImGui::TableSetColumnIndex(0);
    const float inner = kPlayerRowHeight - 2.0f * ImGui::GetStyle().CellPadding.y;
    // The height is worked out once in the first column and used again in the second, so both
    // texts sit on one line.
    const float text_y = ImGui::GetCursorPosY() + (inner - ImGui::GetTextLineHeight()) * 0.5f;
    ImGui::SetCursorPosY(text_y);
    draw_country_flag(theme, clean_peer_field(player.country).c_str());
    const std::string name = clean_peer_field(player.name);
    // Two forms of the name are needed: the cleaned one goes to the player menu, the glyph-coded
    // one is measured and drawn. The fallback "Player" is only drawn; the menu still gets the
    // empty name.
    const std::string shown = drawn(name.empty() ? translate_text("Player") : name);
    if (player.is_self) {
        coloured(theme, 10, shown.c_str());
        ImGui::SameLine(0.0f, 4.0f);
        coloured(theme, 12, translate_text("(you)"));
    } else {
        // The name is an item of its own, so the player menu opens on it alone.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::InvisibleButton("##online_name", ImGui::CalcTextSize(shown.c_str()));
        // The menu attaches to the item drawn just before, so nothing may come between it and the
        // button. Afterwards the cursor goes back and the text is drawn over the button's area.
        draw_player_menu(model, theme, player.account_id, name.c_str(), nullptr);
        ImGui::SetCursorScreenPos(at);
        ImGui::TextUnformatted(shown.c_str());
        if (moderation_listed(player.account_id)) {
            ImGui::SameLine(0.0f, 4.0f);
            coloured(theme, 12, translate_text("(ignored)"));
        }
    }
    ImGui::TableSetColumnIndex(1);
    ImGui::SetCursorPosY(text_y);
    const OnlinePlayerWhere where = online_player_where(player);
    coloured(theme, where.colour, translate_text(where.text));
    const std::string lobby = clean_peer_field(player.lobby);
    // The hover test refers to the place text drawn just above. The tooltip is left out when the
    // lobby's name cleans to nothing.
    if (player.in_lobby && !lobby.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", drawn(lobby).c_str());
    ImGui::PopID();
}

void draw_players_column(LauncherModel* model, const LauncherTheme& theme) {
    const int count = netplay_online_player_count(model);
    ImGui::TextColored(theme_colour(theme, 10), "%s", translate_text("PLAYERS ONLINE"));
    ImGui::SameLine();
    // This is the host's count. Blocked players and failed reads are skipped below, so the table
    // can have fewer rows.
    ImGui::TextColored(theme_colour(theme, 12), "%d", count);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", translate_text("Players on the lobby server for this game."));
    ImGui::Spacing();
    if (count < 1) {
        coloured(theme, 12, translate_text("Nobody else is online for this game."));
        return;
    }
    if (!ImGui::BeginTable("netplay_online_table", 2)) return;
    ImGui::TableSetupColumn(translate_text("Player"), ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn(translate_text("Where"), ImGuiTableColumnFlags_WidthFixed, 72.0f);
    for (int i = 0; i < count; ++i) {
        MeridoLauncherCNetplayOnlinePlayer player;
        if (!netplay_get_online_player(model, i, &player)) continue;
        // The player's own row is exempt from the block check and stays visible.
        if (!player.is_self && moderation_blocked(player.account_id)) continue;
        draw_online_player(model, theme, i, player);
    }
    ImGui::EndTable();
}

// A region of the view with a transparent background; height 0 fills, -1 fits the contents.
void draw_region(const char* id, float width, float height, const std::function<void()>& contents) {
    // A negative height becomes 0 together with auto-resize, which fits the contents; 0 without
    // that flag fills the remaining space.
    const ImGuiChildFlags flags = height < 0.0f ? ImGuiChildFlags_AutoResizeY : ImGuiChildFlags_None;
    // Contents are drawn only if the child reports itself visible, but EndChild is due either way.
    // The colour popped below is the one begin_child_transparent pushed.
    if (begin_child_transparent(id, ImVec2(width, std::max(height, 0.0f)), flags, 0)) contents();
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

}  // namespace

int lobby_rows_prepared() { return rows_prepared; }

// ---- 4. The view -----------------------------------------------------------------------------

void draw_lobby_browser_view(LauncherModel* model, const LauncherTheme& theme) {
    if (!netplay_table(model)) return;
    draw_netplay_display_chooser(model, theme);
    if (!network_settings_loaded()) load_network_settings(model);
    if (!current_player_name(model)[0] && !model->name_prompt_open && !model->name_prompt_shown) {
        // The flag is set before the prompt opens, so a player who dismisses it without a name
        // isn't asked again on every frame.
        model->name_prompt_shown = true;
        open_player_name_prompt(model);
    }
    if (!model->lobby_list_requested) refresh_lobby_list(model);
    // Pumping comes before the error, launch and connection checks, so they work with the state
    // the host has reached this frame.
    netplay_pump(model);
    consume_lobby_error(model, model->netplay_host);
    if (netplay_launch_pending(model)) take_netplay_launch(model);
    settle_lobby_connection_message(model);

    const ImVec2 available = ImGui::GetContentRegionAvail();
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    const LobbyBrowserLayout layout = lobby_browser_layout(model, available.x, available.y, spacing);
    // draw_region runs the callback before it returns, so capturing local variables by reference
    // is fine here and below.
    draw_region("netplay_lobbies", layout.lobby_width, layout.region_height,
                [&] { draw_lobby_region(model, theme); });
    if (layout.players_column) {
        ImGui::SameLine(0.0f, kPlayersGap);
        draw_region("netplay_online", kPlayersWidth, layout.region_height, [&] { draw_players_column(model, theme); });
    }
    if (!layout.server_chat) return;
    // ImGui adds its own item spacing before and after the dummy, so only the rest is drawn. With
    // a spacing of 4 that is 10 - 8 = 2 px; from 5 upwards nothing is left and the dummy is
    // skipped.
    const float gap = chat_gap(spacing) - 2.0f * spacing;
    if (gap > 0.0f) ImGui::Dummy(ImVec2(0.0f, gap));
    // The panel gets a pointer to this local table, which lives until the region has been drawn.
    // The input text, the last seen line and the focus flag are in the model because they must
    // last between frames.
    const MeridoLauncherCNetplayChat chat = netplay_server_chat(model);
    draw_region("netplay_server_chat", available.x, kChatHeight, [&] {
        draw_chat_panel(model, theme, &chat, "server_chat", translate_text("SERVER CHAT"),
                        translate_text("Everyone online for this game sees this — no history, only what is said "
                                       "while you are here."),
                        translate_text("Message everyone playing this game…"),
                        translate_text("Server chat is not available right now."), model->server_chat_input,
                        &model->server_chat_seen, &model->server_chat_refocus);
    });
}
