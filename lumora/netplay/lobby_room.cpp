// The lobby room.
//
//   1. Rules          tables, layout, dragging and dropping, cells, swap sentence, BIOS
//                     note, memory cards, the decline window
//   2. Member rows    drop target, drag handle, cells, kick, memory card button
//   3. Seats column   headings, tables, notes, swap results
//   4. Popups         "Swap seats?", "Game ROM needed"
//   5. The view
#include "lumora/netplay/lobby_room.h"

#include "lumora/model/launcher_model.h"
#include "lumora/model/netplay_host_calls.h"
#include "lumora/model/setup_wizard.h"
#include "lumora/netplay/chat_panel.h"
#include "lumora/netplay/lobby_errors.h"
#include "lumora/netplay/lobby_mod_plan.h"
#include "lumora/netplay/lobby_mods.h"
#include "lumora/netplay/lobby_settings.h"
#include "lumora/netplay/lobby_summary.h"
#include "lumora/netplay/match_launch.h"
#include "lumora/netplay/netplay_entry.h"
#include "lumora/netplay/netplay_views.h"
#include "lumora/netplay/peer_text.h"
#include "lumora/model/console_profiles.h"
#include "lumora/window/emoji_glyphs.h"
#include "lumora/window/game_file_pickers.h"
#include "lumora/window/list_rows.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"
#include "lumora/window/widgets.h"

#include "imgui.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

using Table = MeridoLauncherCNetplayHost;

namespace {

// Full row height. draw_member_row takes the style's vertical cell padding off twice to get the
// height its cells may fill, so a padding of 2 leaves 38.
constexpr float kRowHeight = 42.0f;
constexpr float kSideWidth = 380.0f;
constexpr float kSideGap = 20.0f;
constexpr float kNarrowChatHeight = 320.0f;
// After "Keep my seat", further swap requests are turned down without a popup for this many
// seconds.
constexpr double kDeclineSeconds = 30.0;
// Popup names double as ImGui ids: the same string has to reach IsPopupOpen, OpenPopup and
// BeginPopupModal, so they are passed on untranslated.
constexpr char kSwapPopup[] = "Swap seats?";
constexpr char kRomPopup[] = "Game ROM needed";
constexpr char kModFilesPopup[] = "Mod files needed";

// End of the decline window as a time on ImGui::GetTime's clock, not a duration. 0.0 means no
// window is running.
double seat_swap_decline_until = 0.0;
// Set by "Later" in the ROM prompt. Without it the prompt would open again on the next frame,
// because the reason for it still holds.
bool rom_prompt_dismissed = false;

// Gates what concerns memory cards and the BIOS note. A model without a profile or a profile code
// counts as not PSX.
bool psx_room(const LauncherModel* model) {
    return model->profile && model->profile->code && std::strcmp(model->profile->code, "psx") == 0;
}

// A null and an empty noun both fall back, so callers can put the result straight into a sentence.
const char* noun_of(const LauncherModel* model) {
    return model->media_noun && *model->media_noun ? model->media_noun : "ROM";
}
const char* title_of(const LauncherModel* model) { return model->title && *model->title ? model->title : "this game"; }

// A formatted (translated) text into the lobby message, cut between characters.
template <typename... A>
void lobby_message(LauncherModel* model, const char* format, A... args) {
    char text[512];
    // The translation itself is the format, so it has to keep the same conversions in the same
    // order as the English text. Arguments travel through C varargs: pass strings as c_str(), not
    // as std::string.
    std::snprintf(text, sizeof text, translate_text(format), args...);
    copy_utf8_bounded(model->lobby_message, sizeof model->lobby_message, text);
}

// Names come from other players' machines, so they go through the peer text cleaner before they
// reach a message or a cell.
std::string name_of(const MeridoLauncherCNetplayMember& member) { return clean_peer_field(member.name); }

// A slot is the zero-based seat number that the host calls take, while row_number is what the
// player reads. For console B (first_slot 2, first_number 3), row 1 is slot 3 and is shown as P4.
int row_slot(const LobbyMemberTable& table, int row) { return table.first_slot + row; }
int row_number(const LobbyMemberTable& table, int row) { return table.first_number + row; }

// The table and row holding a slot; false when none does. Compared before subtracting.
bool find_slot(const LobbyMemberTable* tables, int count, int slot, int* table_index, int* row) {
    for (int t = 0; t < count; ++t) {
        const LobbyMemberTable& table = tables[t];
        // Spectator slots may lie close to INT_MAX, where first_slot + rows would overflow. Once
        // slot is known not to be below first_slot, the subtraction stays in range.
        if (slot < table.first_slot || slot - table.first_slot >= table.rows) continue;
        *table_index = t;
        *row = slot - table.first_slot;
        return true;
    }
    // The two outputs are left as they were when no table holds the slot.
    return false;
}

}  // namespace

// ---- 1. Rules --------------------------------------------------------------------------------

int lobby_member_tables(const LobbySummary& s, LobbyMemberTable* out) {
    // Tables are views: they point into the summary's arrays, so the summary must outlive them. At
    // most three are written, and the caller supplies the room for them.
    int count = 0;
    if (s.link_lobby) {
        out[count++] = {s.seats, s.seat_taken, 2, 0, false, "P", 1};
        // Both pointers start two seats in, so row 0 here is slot 2 and reads P3. With three seats
        // the table has one row, with four or more it has two.
        out[count++] = {s.seats + 2, s.seat_taken + 2, std::min(s.seat_count, 4) - 2, 2, false, "P", 3};
    } else {
        out[count++] = {s.seats, s.seat_taken, s.seat_count, 0, false, "P", 1};
    }
    // The spectator table goes in last, and the drawing code finds it as tables[count - 1].
    // Spectator slots without a positive first seat number give no table.
    if (s.spectator_slots > 0 && s.first_spectator_seat > 0) {
        int rows = s.spectator_slots;
        // Keeps the last slot, first + rows - 1, within an int. With a first seat of INT_MAX - 1
        // and 5 slots, rows becomes 2: slots INT_MAX - 1 and INT_MAX.
        if (s.first_spectator_seat > INT_MAX - (rows - 1)) rows = INT_MAX - s.first_spectator_seat + 1;
        out[count++] = {s.spectators, s.spectator_taken, rows, s.first_spectator_seat, true, "S", 1};
    }
    return count;
}

// From 920 px up the columns stand side by side: at 920 the seats get 920 - 380 - 20 = 520, and
// the side height of 0 fills the region. Below that they are stacked; widths of 0 then take the
// available width and the chat gets a fixed height.
LobbyRoomLayout lobby_room_layout(float width) {
    if (width >= 920.0f) return {true, width - kSideWidth - kSideGap, kSideWidth, 0.0f};
    return {false, 0.0f, 0.0f, kNarrowChatHeight};
}

bool member_row_draggable(const LauncherModel* model, const LobbyMemberTable& table, int row, bool hosts) {
    // The range is tested before the taken flag is read, and an empty row has nobody to drag.
    if (row < 0 || row >= table.rows || !table.taken[row]) return false;
    const bool move = netplay_offers<&Table::move_member_seat>(model);
    // A host whose table lacks the move call falls through to the guest rule: only their own row,
    // and only if taking a seat or asking for a swap is offered. This merely decides whether a
    // drag can begin; drop_member_row checks the drop again.
    if (hosts && move) return true;
    return table.members[row].is_self &&
           (netplay_offers<&Table::take_seat>(model) || netplay_offers<&Table::request_seat_swap>(model));
}

void drop_member_row(LauncherModel* model, const LobbyMemberTable* tables, int table_count,
                     const LobbyMemberTable& target, int row, int dragged, bool hosts) {
    // Called when a drag is released on a row. The outcome is one host call, a lobby message, or
    // nothing at all when the drop makes no sense.
    if (!model || row < 0 || row >= target.rows) return;
    int from_table = 0, from_row = 0;
    // The dragged slot comes out of a drag payload while the tables are rebuilt each frame, so the
    // slot is looked up afresh. It may no longer exist, or its member may have left.
    if (!find_slot(tables, table_count, dragged, &from_table, &from_row)) return;
    const LobbyMemberTable& source = tables[from_table];
    const int slot = row_slot(target, row);
    // Dropping a row on itself ends here, before any call is made or message shown.
    if (!source.taken[from_row] || dragged == slot) return;
    const MeridoLauncherCNetplayMember& moved = source.members[from_row];
    const bool own = moved.is_self != 0;
    // A guest may move only their own row. Past this line, a row that isn't the player's own means
    // that the player hosts.
    if (!hosts && !own) return;

    const std::string moved_name = name_of(moved);
    auto move_failed = [&] {
        lobby_message(model, "Could not move %s to %s%d.", moved_name.c_str(), target.label, row_number(target, row));
    };
    // Somebody else's row: the host moves them directly, whether or not the target is taken. Such
    // a drag starts only if the move call is offered, as member_row_draggable requires.
    if (!own) {
        if (netplay_move_member_seat(model, dragged, slot) != 0) move_failed();
        return;
    }
    const bool occupied = target.taken[row];
    const MeridoLauncherCNetplayMember& occupant = target.members[row];
    // Two drops put the host among the spectators: the host's own row dropped there, or a
    // spectator dropped on the seat the host holds, since a swap would send the host the other
    // way. Example: the guest in S1 drops on P1 where the host sits; without host spectating this
    // ends in a message and no swap is requested.
    const bool host_into_spectators = (target.spectators && moved.is_host) ||
                                      (source.spectators && !target.spectators && occupied && occupant.is_host);
    // Both are needed: the call must exist in the host table, and it must answer yes for this
    // room.
    const bool can_spectate = netplay_offers<&Table::host_can_spectate>(model) && netplay_host_can_spectate(model) != 0;
    if (host_into_spectators && !can_spectate) {
        lobby_message(model, "This room cannot run the match with the host in the spectator table.");
    } else if (hosts && can_spectate && netplay_offers<&Table::move_member_seat>(model)) {
        // A host moving their own row uses the same direct call as for others, so an occupied
        // target needs no swap request. Without host spectating or the move call, the host goes on
        // to the guest cases below.
        if (netplay_move_member_seat(model, dragged, slot) != 0) move_failed();
    } else if (!occupied) {
        // A free target needs nobody's consent but the host's, so the seat is simply asked for. A
        // nonzero return counts as a refusal.
        if (netplay_take_seat(model, slot) != 0)
            lobby_message(model, "Could not move to %s%d (seat refused by the host).", target.label,
                          row_number(target, row));
    } else if (netplay_offers<&Table::request_seat_swap>(model)) {
        // An occupied target only starts a request. The answer arrives later and is shown by
        // draw_swap_result.
        if (netplay_request_seat_swap(model, slot) != 0)
            lobby_message(model, "Could not ask %s to swap seats.", name_of(occupant).c_str());
    } else {
        lobby_message(model, "%s%d is taken.", target.label, row_number(target, row));
    }
}

MemberStatus member_status(LauncherModel* model, const LobbyMemberTable& table, int row) {
    // An empty row is settled first, since the code below reads the member record. The label is
    // returned untranslated and draw_member_row translates it; hover texts are translated here.
    if (!table.taken[row]) return {"Waiting", 12, ""};
    const MeridoLauncherCNetplayMember& m = table.members[row];
    MemberStatus status{};
    // The missing counts mean something only once mods_known is set; until then the member isn't
    // treated as having a mod problem.
    const bool mod_problem = m.mods_known && (m.missing_mods > 0 || m.missing_files > 0);
    // The first match wins: host, spectator, missing mods, missing files, then readiness. A host
    // therefore reads "Host" even while not ready, and the hover text carries the detail.
    if (m.is_host) status = {"Host", 13, ""};
    else if (table.spectators) status = {"Watching", 12, ""};
    else if (m.mods_known && m.missing_mods > 0) status = {"Needs mods", 14, ""};
    else if (m.mods_known && m.missing_files > 0) status = {"Needs files", 14, ""};
    else status = m.ready ? MemberStatus{"Connected", 13, ""} : MemberStatus{"Not ready", 14, ""};

    // The hover has its own order, separate from the label's. A seated guest with 0 missing mods
    // and 2 missing files who is not ready reads "Needs files", and since mod_problem is set the
    // hover names the files and not the unselected game.
    if (!table.spectators && !m.ready && !mod_problem) {
        status.hover = translate_text("Has not selected their copy of the game yet.");
    } else if (m.mods_known && m.missing_mods <= 0 && m.missing_files > 0) {
        // Files are listed only when no whole mod is missing. This also applies to a spectator or
        // the host, whose label doesn't mention files.
        status.hover = std::string(translate_text("Has to select: ")) + lobby_mod_plan_file_names(model, m.needed_files);
    } else if (table.spectators) {
        status.hover = translate_text("Runs the match in sync. Its controllers do not reach the game.");
    } else if (m.bios_reported) {
        // Reached by seated members for whom neither hint above applies, and only after they
        // reported a BIOS. The suffix depends on the dump flag alone, so it can follow either BIOS
        // name.
        status.hover = std::string("BIOS: ") + (m.bios_open ? "OpenBIOS" : "SCPH-1001") +
                       (m.bios_dump ? "" : translate_text(" (no SCPH dump)"));
    }
    return status;
}

const char* kick_cell_hint(const LauncherModel* model, const LobbyMemberTable& table, int row, bool hosts) {
    // Returns the reason why the row can't be kicked, or null when it can; draw_kick_cell draws a
    // live button only for null. The row must be within the table, and the taken flag is tested
    // before the member is read.
    if (!hosts) return "Only the host can kick";
    if (!table.taken[row]) return table.spectators ? "Open seat" : "Open slot";
    if (table.members[row].is_host) return "Cannot kick the host";
    if (!netplay_offers<&Table::kick_member>(model)) return "Kick unavailable";
    return nullptr;
}

std::string seat_swap_slot_sentence(int from_slot, const LobbySummary& s) {
    // An unknown slot gives an empty sentence, and the popup then leaves the line out.
    if (from_slot < 0) return "";
    char text[160];
    if (from_slot < s.seat_count) {
        // Slots count from 0 and labels from 1, so slot 2 reads P3.
        std::snprintf(text, sizeof text, translate_text("They are in P%d; you would move there."), from_slot + 1);
        return text;
    }
    // A spectator place counts from the first spectator seat; compared before subtracting.
    if (s.spectator_slots > 0 && s.first_spectator_seat > 0 && from_slot >= s.first_spectator_seat &&
        from_slot - s.first_spectator_seat < s.spectator_slots) {
        // With first_spectator_seat 8 and 4 spectator slots, slot 9 reads S2. Slot 12 is one past
        // the end (12 - 8 is not below 4) and gets no sentence.
        std::snprintf(text, sizeof text,
                      translate_text("They are watching from S%d; you would move there and they would take your seat."),
                      from_slot - s.first_spectator_seat + 1);
        return text;
    }
    return "";
}

LobbyBiosNote lobby_bios_note(const LobbySummary& s) {
    bool any = false, all_agree = true;
    const MeridoLauncherCNetplayMember* host = nullptr;
    // Bounded by the array size as well as by the seat count. Spectators aren't looked at, so
    // their BIOS has no say in the note.
    for (int seat = 0; seat < s.seat_count && seat < kLobbySeats; ++seat) {
        if (!s.seat_taken[seat]) continue;
        const MeridoLauncherCNetplayMember& m = s.seats[seat];
        any = true;
        // One seated member who hasn't reported, or has no dump, is enough to break the agreement.
        if (!m.bios_reported || !m.bios_dump) all_agree = false;
        if (m.is_host && !host) host = &m;
    }
    // No note without a host in a player seat, which includes a host who is spectating.
    if (!any || !host) return {nullptr, 0};
    // The host's choice comes before everyone's dumps: OpenBIOS, or no report yet, gives the first
    // note even if all players have the dump.
    if (!host->bios_reported || host->bios_open)
        return {"Host has selected OpenBIOS for this session.\nNote: Save states are not cross compatible with "
                "SCPH1001 and OpenBIOS sessions",
                13};
    // Here the host has reported and didn't pick OpenBIOS, so what remains is whether all seated
    // players have the dump. If P2 reported without one, all_agree is false and the last note is
    // returned.
    if (all_agree)
        return {"All users agree on proprietary BIOS SCPH1001.bin for this session.\nNote: Save states are not cross "
                "compatible with SCPH1001 and OpenBIOS sessions",
                13};
    return {"1 or more users lacks proprietary BIOS, using OpenBIOS for this session instead.\nNote: Save states are "
            "not cross compatible with SCPH1001 and OpenBIOS sessions",
            14};
}

int local_memcard_has_card(const LauncherModel* model) {
    // Index 0 is the player's slot 1, the only card a guest can bring.
    if (!model->settings.memcard_enabled[0]) return 0;
    // A card enabled without a path counts as present. With a path, only a finished check that
    // failed gives 0; while the check has no answer yet the card still counts.
    if (!model->settings.memcard_path[0][0]) return 1;
    // The host's check of that file ran and failed.
    return model->memcard_answered[0] && !model->memcard_valid[0] ? 0 : 1;
}

MemcardButton p2_memcard_button(const LauncherModel* model, const MeridoLauncherCNetplayMember& p2, bool occupied,
                                bool hosts) {
    MemcardButton b{};
    // A host table without the permission call can't refuse guest cards, so an occupied seat
    // counts as allowed.
    const bool allowed = netplay_offers<&Table::guest_memcards_allowed>(model)
                             ? netplay_guest_memcards_allowed(model) != 0
                             : occupied;
    b.own = p2.is_self != 0;
    // The card is in the match only with both consents: the host allows it and P2 offers it.
    b.in = allowed && p2.memcard_offered;
    // P2 can always click their own button. The host can click to allow cards, or to turn off one
    // that is offered; with cards allowed but none offered there is nothing for the host to
    // switch, and the hover says that only P2 can turn it on.
    b.clickable = b.own || (hosts && (!allowed || p2.memcard_offered));
    const std::string name = clean_peer_field(p2.name);
    char text[512];
    if (b.in) {
        std::snprintf(text, sizeof text,
                      translate_text("P2's memory card is in: %s brings their slot-1 card and it becomes\nslot 2 for "
                                     "everyone this match. The host's slot-2 card is not used.%s"),
                      name.c_str(), b.clickable ? translate_text("\nClick to turn it off.") : "");
    } else if (!p2.memcard_capable) {
        // Asked before the other reasons: a launcher that can't bring a card makes permission and
        // the presence of a card irrelevant.
        std::snprintf(text, sizeof text, translate_text("%s's launcher cannot bring a memory card (older build)."),
                      name.c_str());
    } else if (allowed && !p2.memcard_present) {
        // The owner is told what to do about it, everyone else only what the state is.
        if (b.own)
            std::snprintf(text, sizeof text, "%s",
                          translate_text("No memory card enabled in your slot 1. Enable one on the\ndashboard to bring "
                                         "it to the match."));
        else
            std::snprintf(text, sizeof text, translate_text("%s has no slot-1 memory card to bring."), name.c_str());
    } else if (allowed) {
        if (b.own)
            std::snprintf(text, sizeof text, "%s",
                          translate_text("Bring your slot-1 memory card to this match: it becomes slot 2 for\neveryone "
                                         "(card games in which each player duels from their own card need\nthis). "
                                         "Click to turn it on."));
        else
            std::snprintf(text, sizeof text,
                          translate_text("%s has a memory card but has not offered it. Only %s can turn\nthat on."),
                          name.c_str(), name.c_str());
    } else {
        // Left over when the host has not allowed guest cards. The extra line about clicking
        // appears for the host only.
        std::snprintf(text, sizeof text,
                      translate_text("Guest memory cards are turned off by the host — the match uses the\nhost's slot "
                                     "choices only.%s"),
                      hosts ? translate_text("\nClick to allow P2's card.") : "");
    }
    b.hover = text;
    return b;
}

void click_p2_memcard(LauncherModel* model, const MeridoLauncherCNetplayMember& p2, const MemcardButton& button) {
    // The button is pressable on screen in each state, so a click that has no effect for this
    // player is dropped here.
    if (!button.clickable) return;
    // P2 flips their own offer, and the host flips the permission for guest cards. If the host
    // sees the card as out because cards are not allowed, button.in is false and 1 is sent. The
    // own row comes first, so a host sitting in P2 changes the offer.
    if (button.own) netplay_report_local_memcard(model, local_memcard_has_card(model), p2.memcard_offered ? 0 : 1);
    else netplay_set_guest_memcards_allowed(model, button.in ? 0 : 1);
}

// Counts from the given time, so declining again restarts the window and doesn't add to it.
void decline_seat_swaps_from(double now) { seat_swap_decline_until = now + kDeclineSeconds; }

int seat_swap_decline_seconds(double now) {
    // `now` must come from the same clock as decline_seat_swaps_from. Zero is returned only once
    // the window is over, so callers can use "> 0" as the test for it.
    if (now >= seat_swap_decline_until) return 0;
    // Rounds up by cutting the fraction and adding one: 29.4 s left reads 30, and 0.2 s left reads
    // 1 and not 0.
    return int(seat_swap_decline_until - now) + 1;
}

// Lets the ROM prompt open again while the game copy is still missing.
void forget_rom_prompt_dismissal() { rom_prompt_dismissed = false; }

void reset_lobby_room_state() {
    // These values outlive a single room, so a decline window or a dismissed prompt would
    // otherwise carry over into the next one.
    seat_swap_decline_until = 0.0;
    rom_prompt_dismissed = false;
    reset_lobby_mods_state();
}

// ---- 2. Member rows --------------------------------------------------------------------------

namespace {

void coloured(const LauncherTheme& theme, int colour, const char* text) {
    // The text goes through "%s" because it can hold player names, in which a percent sign must
    // not be read as a format.
    ImGui::TextColored(theme_colour(theme, colour), "%s", text);
}

void hover_text(const char* text) {
    // Refers to the item submitted last, so it has to be called right after the item it explains.
    // Null or empty text shows no tooltip.
    if (text && *text && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text);
}

// Three short lines at the centre of the last item.
void draw_handle_lines(const LauncherTheme& theme, bool draggable) {
    const ImVec2 min = ImGui::GetItemRectMin(), size = ImGui::GetItemRectSize();
    const ImVec2 centre(min.x + size.x * 0.5f, min.y + size.y * 0.5f);
    // Painted even when the row can't be dragged, in another colour, so the column looks the same
    // on all rows.
    const ImU32 colour = ImGui::GetColorU32(theme_colour(theme, draggable ? 12 : 6));
    ImDrawList* dl = ImGui::GetWindowDrawList();
    for (int i = -1; i <= 1; ++i) {
        const float y = centre.y + 4.0f * float(i);
        dl->AddLine(ImVec2(centre.x - 7.0f, y), ImVec2(centre.x + 7.0f, y), colour, 1.5f);
    }
}

void drag_preview(const LauncherTheme& theme, const LobbyMemberTable& table, int row) {
    const MeridoLauncherCNetplayMember& m = table.members[row];
    ImGui::Text("%s%d", table.label, row_number(table, row));
    ImGui::SameLine(0.0f, 28.0f);
    // Player text is converted to glyph codes just before drawing, here and elsewhere; messages
    // and calls keep the plain name.
    ImGui::TextUnformatted(text_to_glyph_codes(name_of(m).c_str()).c_str());
    ImGui::SameLine(0.0f, 28.0f);
    coloured(theme, 13, translate_text(m.is_host ? "Host" : table.spectators ? "Watching" : "Connected"));
}

// A small card shape over the last item.
void draw_card_shape(const LauncherTheme& theme, bool in, bool hovered) {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    ImVec4 fill = in ? theme_colour(theme, 7) : theme_colour(theme, hovered ? 12 : 6);
    // A card that is in gets its full colour only under the mouse, and three quarters of its
    // opacity otherwise.
    if (in && !hovered) fill.w *= 0.75f;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 min(a.x + 4.0f, a.y + 1.0f), max(b.x - 4.0f, b.y - 1.0f);
    // The corner is not left out of the rectangle: a triangle in the colour of the contacts is
    // painted over it, so it must come after this fill.
    dl->AddRectFilled(min, max, ImGui::GetColorU32(fill), 2.0f);
    // The cut corner and the contacts.
    dl->AddTriangleFilled(ImVec2(max.x - 5.0f, min.y), ImVec2(max.x, min.y), ImVec2(max.x, min.y + 5.0f),
                          ImGui::GetColorU32(theme_colour(theme, 2)));
    const ImU32 contact = ImGui::GetColorU32(theme_colour(theme, 2));
    for (int i = 0; i < 3; ++i) {
        // Contacts are 2 px wide at 3, 7 and 11 px from the left edge. The shape is 18 px wide on
        // the 26 px button.
        const float x = min.x + 3.0f + 4.0f * float(i);
        dl->AddRectFilled(ImVec2(x, max.y - 5.0f), ImVec2(x + 2.0f, max.y - 2.0f), contact);
    }
}

void draw_memcard_button(LauncherModel* model, const LauncherTheme& theme, const MeridoLauncherCNetplayMember& p2,
                         bool occupied, bool hosts) {
    // Worked out anew each frame, so picture, hover text and click all rest on the same state.
    const MemcardButton button = p2_memcard_button(model, p2, occupied, hosts);
    ImGui::SameLine(0.0f, 8.0f);
    const bool pressed = ImGui::InvisibleButton("##p2_memcard", ImVec2(26.0f, 18.0f));
    // Drawing into the draw list submits no item, so the hover test in the next line still refers
    // to the button.
    draw_card_shape(theme, button.in, ImGui::IsItemHovered());
    hover_text(button.hover.c_str());
    if (pressed) click_p2_memcard(model, p2, button);
}

void draw_name_cell(LauncherModel* model, const LauncherTheme& theme, const LobbyMemberTable& table, int row,
                    bool hosts) {
    if (!table.taken[row]) {
        // Ends the cell here, so the code below can count on a member being present.
        coloured(theme, 12, translate_text(table.spectators ? "Open seat" : "Open slot"));
        return;
    }
    const MeridoLauncherCNetplayMember& m = table.members[row];
    draw_country_flag(theme, clean_peer_field(m.country).c_str());
    const std::string name = name_of(m);
    const std::string shown = text_to_glyph_codes(name.c_str());
    if (m.is_self) {
        ImGui::TextUnformatted(shown.c_str());
    } else {
        // The name is an item of its own, so the player menu opens on it alone.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const ImVec2 text = ImGui::CalcTextSize(shown.c_str());
        // ImGui rejects an invisible button of zero width, which an empty name would give; hence
        // at least 1 px.
        ImGui::InvisibleButton("##member_name", ImVec2(std::max(text.x, 1.0f), text.y));
        // Attaches to the name button just submitted. It gets the plain name, not the glyph codes.
        draw_player_menu(model, theme, m.account_id, name.c_str(), nullptr);
        // Back to where the button began, so that the visible name lies exactly over it.
        ImGui::SetCursorScreenPos(at);
        ImGui::TextUnformatted(shown.c_str());
    }
    // Slot 1 is P2, the one seat whose card can become slot 2 for the match. The spectator test
    // keeps the button out of the other table whatever its slot numbers are.
    if (psx_room(model) && !table.spectators && row_slot(table, row) == 1 &&
        netplay_offers<&Table::report_local_memcard>(model))
        draw_memcard_button(model, theme, m, table.taken[row], hosts);
}

// The boot glyph centred in a square at `at`; fonts without it get a small drawn boot.
void draw_kick_glyph(ImVec2 at, ImVec2 size, ImU32 ink) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 c(at.x + size.x * 0.5f, at.y + size.y * 0.5f);
    if (ImGui::GetFont()->IsGlyphInFont(ImWchar(0x1F97E))) {
        const std::string glyph = text_to_glyph_codes("🥾");
        const ImVec2 text = ImGui::CalcTextSize(glyph.c_str());
        dl->AddText(ImVec2(c.x - text.x * 0.5f, c.y - text.y * 0.5f), ink, glyph.c_str());
        return;
    }
    // The drawn boot is three rectangles placed around the centre: leg, foot and sole. Together
    // they span 14 by 15 px, well within the 34 px square.
    dl->AddRectFilled(ImVec2(c.x - 5.0f, c.y - 7.0f), ImVec2(c.x + 1.0f, c.y + 4.0f), ink, 1.0f);
    dl->AddRectFilled(ImVec2(c.x - 5.0f, c.y + 1.0f), ImVec2(c.x + 7.0f, c.y + 6.0f), ink, 2.0f,
                      ImDrawFlags_RoundCornersRight);
    dl->AddRectFilled(ImVec2(c.x - 6.0f, c.y + 6.5f), ImVec2(c.x + 8.0f, c.y + 8.0f), ink);
}

void draw_kick_cell(LauncherModel* model, const LauncherTheme& theme, const LobbyMemberTable& table, int row,
                    bool hosts, float inner) {
    const ImVec2 size(34.0f, 34.0f);
    // Expects the cursor at the top of the cell, since the centring is done here. With an inner
    // height of 38 the square starts 2 px down.
    ImGui::SetCursorPos(ImVec2(ImGui::GetCursorPosX() + (ImGui::GetContentRegionAvail().x - size.x) * 0.5f,
                               ImGui::GetCursorPosY() + (inner - size.y) * 0.5f));
    const char* hint = kick_cell_hint(model, table, row, hosts);
    // Kept before the item moves the cursor, because the glyph is painted over the square
    // afterwards.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImVec4 ink = theme_colour(theme, 11);
    if (!hint) {
        // The host call takes the slot, not the row: row 0 of console B kicks slot 2.
        if (ImGui::Button("##kick", size)) netplay_kick_member(model, row_slot(table, row));
        hover_text(translate_text("Kick player"));
    } else {
        ImVec4 square = theme_colour(theme, 4);
        square.w *= 0.45f;
        ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), ImGui::GetColorU32(square),
                                                  theme.rounding_s);
        // Takes up the button's space without being clickable, and gives the hover text an item to
        // refer to.
        ImGui::Dummy(size);
        hover_text(translate_text(hint));
        ink.w *= 0.35f;
    }
    draw_kick_glyph(at, size, ImGui::GetColorU32(ink));
}

}  // namespace

void draw_member_row(LauncherModel* model, const LauncherTheme& theme, MeridoLauncherCNetplayHost* /*host*/,
                     const LobbyMemberTable& table, int row, const LobbyMemberTable* tables, int table_count,
                     float font_size, bool hosts) {
    const int slot = row_slot(table, row);
    const float inner = kRowHeight - 2.0f * ImGui::GetStyle().CellPadding.y;
    ImGui::TableNextRow(ImGuiTableRowFlags_None, kRowHeight);
    // The slot is the id scope of the row. draw_member_table computes the same id to find rows
    // with an open player menu, so the two must change together. Slots also keep ids apart between
    // tables.
    ImGui::PushID(slot);

    // Column 0: the whole row as the drop target, the drag handle over it.
    ImGui::TableSetColumnIndex(0);
    // The row's starting point. Each column sets its height from it, because the full-row item
    // below moves the cursor.
    const ImVec2 cell = ImGui::GetCursorPos();
    const float text_y = cell.y + (inner - font_size) * 0.5f;
    // Submitted first and allowed to overlap, so the handle, name and kick button placed over it
    // still get the mouse.
    ImGui::Selectable("##member_row_drop", false, ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowOverlap,
                      ImVec2(0.0f, inner));
    // A drop target belongs to the last item, so this has to follow the selectable before the
    // handle is submitted.
    if (ImGui::BeginDragDropTarget()) {
        if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(kMemberSlotPayload))
            if (payload->DataSize == int(sizeof(int))) {
                int dragged = 0;
                // Copied out, not cast, since the payload is raw bytes with no promise of
                // alignment. Its size was compared with an int just before.
                std::memcpy(&dragged, payload->Data, sizeof dragged);
                drop_member_row(model, tables, table_count, table, row, dragged, hosts);
            }
        ImGui::EndDragDropTarget();
    }
    // Rewinds over the drop target, so the handle covers the left end of the row and takes the
    // drag.
    ImGui::SetCursorPos(cell);
    const bool draggable = member_row_draggable(model, table, row, hosts);
    ImGui::InvisibleButton("##member_drag_handle", ImVec2(28.0f, inner));
    draw_handle_lines(theme, draggable);
    if (draggable) {
        if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        if (ImGui::BeginDragDropSource()) {
            // ImGui keeps its own copy of the data, so pointing at the local slot is fine. The
            // receiving row reads it back as an int.
            ImGui::SetDragDropPayload(kMemberSlotPayload, &slot, sizeof slot);
            drag_preview(theme, table, row);
            ImGui::EndDragDropSource();
        }
    }

    ImGui::TableSetColumnIndex(1);
    ImGui::SetCursorPosY(text_y);
    ImGui::Text("%s%d", table.label, row_number(table, row));

    ImGui::TableSetColumnIndex(2);
    ImGui::SetCursorPosY(text_y);
    draw_name_cell(model, theme, table, row, hosts);

    ImGui::TableSetColumnIndex(3);
    ImGui::SetCursorPosY(text_y);
    const MemberStatus status = member_status(model, table, row);
    coloured(theme, status.colour, translate_text(status.text));
    hover_text(status.hover.c_str());

    ImGui::TableSetColumnIndex(4);
    ImGui::SetCursorPosY(text_y);
    const MeridoLauncherCNetplayMember& m = table.members[row];
    // No figure for an empty seat, for the player themselves or for a negative latency, which
    // stands for no measurement.
    if (!table.taken[row] || m.is_self || m.latency_ms < 0) coloured(theme, 12, "—");
    else ImGui::Text("%d ms", m.latency_ms);

    ImGui::TableSetColumnIndex(5);
    // From the top of the cell and not the text line, because draw_kick_cell centres its square
    // itself.
    ImGui::SetCursorPosY(cell.y);
    draw_kick_cell(model, theme, table, row, hosts, inner);
    ImGui::PopID();
}

// ---- 3. Seats column -------------------------------------------------------------------------

namespace {

void draw_member_table(LauncherModel* model, const LauncherTheme& theme, const char* id,
                       const LobbyMemberTable& table, const LobbyMemberTable* tables, int table_count, bool hosts) {
    const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH;
    // ImGui wants EndTable only after a BeginTable that returned true.
    if (!ImGui::BeginTable(id, 6, flags)) return;
    // The order of these columns has to match the indices 0 to 5 in draw_member_row.
    ImGui::TableSetupColumn("##move", ImGuiTableColumnFlags_WidthFixed, 32.0f);
    ImGui::TableSetupColumn(translate_text("Slot"), ImGuiTableColumnFlags_WidthFixed, 40.0f);
    ImGui::TableSetupColumn(translate_text(table.spectators ? "Spectator" : "Player"), ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn(translate_text("Status"), ImGuiTableColumnFlags_WidthFixed, 100.0f);
    ImGui::TableSetupColumn(translate_text("Latency"), ImGuiTableColumnFlags_WidthFixed, 72.0f);
    ImGui::TableSetupColumn(translate_text("Kick"), ImGuiTableColumnFlags_WidthFixed, 56.0f);
    ImGui::TableHeadersRow();
    // Only the rows in view are drawn; every row while one is held (a drag from it stays
    // alive) and a row whose player menu is open.
    ImGuiListClipper clipper;
    // No row height is given, so the clipper measures the first row; rows must therefore all be
    // equally high.
    clipper.Begin(table.rows);
    if (list_rows_all_needed()) clipper.IncludeItemsByIndex(0, table.rows);
    // Rows to be kept have to be named before the first Step. The id is computed inside the table,
    // where draw_member_row pushes it too.
    for (int row = 0; row < table.rows; ++row)
        if (popup_opened_in_scope(ImGui::GetID(row_slot(table, row)))) clipper.IncludeItemByIndex(row);
    while (clipper.Step())
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row)
            draw_member_row(model, theme, model->netplay_host, table, row, tables, table_count, ImGui::GetFontSize(),
                            hosts);
    ImGui::EndTable();
}

void wrapped(const LauncherTheme& theme, int colour, const char* text) {
    draw_wrapped_text(theme, ImGui::GetContentRegionAvail().x, colour, text);
}

void draw_p2_card_note(LauncherModel* model, const LauncherTheme& theme, const LobbySummary& s) {
    // Seat 1 is P2. The note is left out as long as nobody sits opposite the host or the launcher
    // can't report cards.
    if (!psx_room(model) || s.seated_count < 2 || !s.seat_taken[1] ||
        !netplay_offers<&Table::report_local_memcard>(model))
        return;
    const MeridoLauncherCNetplayMember& p2 = s.seats[1];
    // Same rule as in p2_memcard_button: the seat is known to be taken here, so a missing
    // permission call means allowed.
    const bool allowed =
        !netplay_offers<&Table::guest_memcards_allowed>(model) || netplay_guest_memcards_allowed(model) != 0;
    if (!p2.memcard_capable || !p2.memcard_present || !p2.memcard_offered || !allowed) return;
    char text[256];
    std::snprintf(text, sizeof text, translate_text("P2 (%s) brings their memory card — it is slot 2 for everyone this match."),
                  name_of(p2).c_str());
    wrapped(theme, 12, text_to_glyph_codes(text).c_str());
}

void draw_spectator_tables(LauncherModel* model, const LauncherTheme& theme, const LobbySummary& s,
                           const LobbyMemberTable* tables, int count, bool hosts) {
    // Relies on lobby_member_tables putting spectators last; the flag check covers a room that has
    // none.
    const LobbyMemberTable& spectators = tables[count - 1];
    if (!spectators.spectators) return;
    ImGui::Spacing();
    coloured(theme, 12, translate_text("Spectators"));
    draw_member_table(model, theme, "lobby_spectators", spectators, tables, count, hosts);
    bool host_watching = false;
    // Stops at the size of the summary's array, even if the room announces more spectator places.
    for (int i = 0; i < s.spectator_slots && i < kLobbySpectatorPlaces; ++i)
        host_watching = host_watching || (s.spectator_taken[i] && s.spectators[i].is_host);
    if (!host_watching) return;
    wrapped(theme, 12,
            translate_text(s.is_host ? "You are hosting from the spectator table: you keep save states and the host "
                                       "controls; your controller is not in the game."
                                     : "The host is spectating and still runs the match."));
}

void draw_swap_result(LauncherModel* model, const LauncherTheme& theme) {
    const int state = netplay_seat_swap_result(model);
    // 1 is a request still waiting, -1 a refusal that stays until the player presses OK, and 2 is
    // cleared at once without a word.
    if (state == 1) {
        coloured(theme, 12, translate_text("Waiting for the other player to accept the seat swap…"));
    } else if (state == -1) {
        coloured(theme, 14, translate_text("That player kept their seat."));
        ImGui::SameLine();
        if (ImGui::SmallButton(translate_text("OK##swapres"))) netplay_clear_seat_swap_result(model);
    } else if (state == 2) {
        netplay_clear_seat_swap_result(model);
    }
    // Shown whatever the state of the player's own request: it concerns requests coming in, not
    // the one sent out.
    const int seconds = seat_swap_decline_seconds(ImGui::GetTime());
    if (seconds > 0) {
        char text[96];
        std::snprintf(text, sizeof text, translate_text("Declining seat requests for another %d s."), seconds);
        coloured(theme, 12, text);
    }
}

void draw_seats_column(LauncherModel* model, const LauncherTheme& theme, const LobbySummary& s) {
    // All tables are passed to each row, because a drag may start in one table and end in another.
    LobbyMemberTable tables[kLobbyMemberTableMax];
    const int count = lobby_member_tables(s, tables);
    const bool hosts = s.is_host;

    coloured(theme, 10, translate_text("PLAYERS"));
    ImGui::SameLine();
    char seated[48];
    std::snprintf(seated, sizeof seated, translate_text("  %d / %d seated"), s.seated_count, s.seat_count);
    coloured(theme, 12, seated);
    if (model->lobby_message[0]) wrapped(theme, 14, model->lobby_message);
    ImGui::Spacing();

    // Slots alone are not enough: without a valid first spectator seat no such table was added,
    // and the last one holds players.
    const bool with_spectators = s.spectator_slots > 0 && tables[count - 1].spectators;
    if (s.link_lobby) {
        coloured(theme, 7, translate_text("PSX-Link lobby"));
        ImGui::SameLine(0.0f, 0.0f);
        coloured(theme, 12, translate_text(" — two linked consoles, 2 players each"));
        coloured(theme, 12, translate_text("Console A — Players 1 & 2"));
        draw_member_table(model, theme, "lobby_players_a", tables[0], tables, count, hosts);
        ImGui::Spacing();
        coloured(theme, 12, translate_text("Console B — Players 3 & 4"));
        draw_member_table(model, theme, "lobby_players_b", tables[1], tables, count, hosts);
        // A link lobby may have three seats, so the fourth is consulted only if it exists.
        if (!s.seat_taken[2] && !(s.seat_count > 3 && s.seat_taken[3]))
            coloured(theme, 12, translate_text("Console B is empty — the match will start as a standard 2-player race."));
    } else {
        if (with_spectators) coloured(theme, 12, translate_text("Players"));
        draw_member_table(model, theme, "lobby_players", tables[0], tables, count, hosts);
    }
    draw_p2_card_note(model, theme, s);
    if (with_spectators) draw_spectator_tables(model, theme, s, tables, count, hosts);
    if (psx_room(model)) {
        // Only the choice of note is made there; its text is translated here. Without a seated
        // host there is none.
        const LobbyBiosNote note = lobby_bios_note(s);
        if (note.text) {
            ImGui::Spacing();
            wrapped(theme, note.colour, translate_text(note.text));
        }
    }
    draw_swap_result(model, theme);
    if (hosts && (netplay_offers<&Table::move_member_seat>(model) || netplay_offers<&Table::kick_member>(model))) {
        ImGui::Spacing();
        coloured(theme, 12,
                 translate_text(with_spectators
                                    ? "Drag a row to move a player; drag between the tables to move somebody in or "
                                      "out of play."
                                    : "Drag a row to move a player to another seat."));
    }
}

// ---- 4. Popups -------------------------------------------------------------------------------

// The room's own popups wait while any other popup is open: opening one closes the rest.
bool room_popup_may_open() { return !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId); }

// A room popup, centred: opened when wanted and nothing else is open, begun while open and
// closed by itself once its reason is gone. True when its body is to be drawn (the caller
// ends it).
bool begin_room_popup(const char* name, bool wanted, bool reason_remains) {
    // Called each frame, so a popup that can't open now gets its chance once the others have
    // closed. An open one isn't opened again.
    if (wanted && !ImGui::IsPopupOpen(name) && room_popup_may_open()) ImGui::OpenPopup(name);
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // When this returns false nothing was begun, so EndPopup must not be called.
    if (!ImGui::BeginPopupModal(name, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return false;
    // Separate from `wanted`: the ROM prompt stops being wanted after "Later" while its reason
    // still holds.
    if (reason_remains) return true;
    // The popup was begun this frame, so closing it here still needs the matching EndPopup.
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return false;
}

void draw_incoming_swap(LauncherModel* model, const LauncherTheme& theme, const LobbySummary& s) {
    if (!netplay_offers<&Table::incoming_seat_swap>(model)) return;
    char asker[64] = "";
    // Stays -1 if the call doesn't fill it in, and the sentence about the seats is then left out.
    int from_slot = -1;
    const bool asked = netplay_incoming_seat_swap(model, asker, int(sizeof asker), &from_slot) != 0;
    const double now = ImGui::GetTime();
    // Within the decline window a request is refused straight away and the popup is not reached.
    // After "Keep my seat" at time 100, that holds until 130.
    if (asked && seat_swap_decline_seconds(now) > 0) {
        netplay_answer_seat_swap(model, 0);
        return;
    }
    // A request that goes away takes the popup with it.
    if (!begin_room_popup(kSwapPopup, asked, asked)) return;
    std::string name = clean_peer_field(asker);
    // A name can be empty, or become so when cleaned, and the sentence needs a subject.
    if (name.empty()) name = translate_text("Another player");
    char text[160];
    std::snprintf(text, sizeof text, translate_text("%s wants to swap seats with you."), name.c_str());
    ImGui::TextUnformatted(text_to_glyph_codes(text).c_str());
    const std::string where = seat_swap_slot_sentence(from_slot, s);
    if (!where.empty()) coloured(theme, 12, where.c_str());
    ImGui::Spacing();
    if (ImGui::Button(translate_text("Swap"), ImVec2(120.0f, 0.0f))) {
        netplay_answer_seat_swap(model, 1);
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button(translate_text("Keep my seat"), ImVec2(140.0f, 0.0f))) {
        netplay_answer_seat_swap(model, 0);
        // Starts the window only on a refusal by hand; the automatic one above doesn't extend it.
        decline_seat_swaps_from(now);
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void draw_rom_prompt(LauncherModel* model, const LauncherTheme& theme, const LobbySummary& s) {
    const bool missing = s.local_not_ready;
    // Once the copy is in order the dismissal is dropped, so losing it again later brings the
    // prompt back.
    if (!missing) rom_prompt_dismissed = false;
    // Waits for the mod files popup as well, and closes by itself when the copy is no longer
    // missing.
    if (!begin_room_popup(kRomPopup, missing && !rom_prompt_dismissed && !ImGui::IsPopupOpen(kModFilesPopup), missing))
        return;
    char text[512];
    std::snprintf(text, sizeof text,
                  translate_text("Every player runs the match from their own copy of %s. Select your %s so the match "
                                 "can start."),
                  title_of(model), noun_of(model));
    draw_wrapped_text(theme, 520.0f, -1, text);
    // The prompt only shows while the player isn't ready, so a file that is already selected gets
    // an explanation of why it doesn't count.
    if (model->content_selected && model->content_display_name[0]) {
        ImGui::Spacing();
        std::snprintf(text, sizeof text, translate_text("%s is not a recognized copy of %s."),
                      model->content_display_name, title_of(model));
        draw_wrapped_text(theme, 520.0f, 14, text);
    }
    ImGui::Spacing();
    char select[64];
    std::snprintf(select, sizeof select, translate_text("Select %s…"), noun_of(model));
    // Leaves the popup open: it disappears once the chosen file makes the player ready, and
    // otherwise the choice can be made again.
    if (ImGui::Button(select, ImVec2(180.0f, 0.0f))) request_rom_picker_for_profile(model);
    ImGui::SameLine();
    if (ImGui::Button(translate_text("Later"), ImVec2(120.0f, 0.0f))) {
        rom_prompt_dismissed = true;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void draw_side_column(LauncherModel* model, const LauncherTheme& theme) {
    const MeridoLauncherCNetplayChat chat = netplay_lobby_chat(model);
    // The panel needs all three functions; if one is absent a short notice takes its place.
    if (chat.send && chat.count && chat.get) {
        draw_chat_panel(model, theme, &chat, "lobby_chat", translate_text("CHAT"),
                        translate_text("Say hello — everyone in the room sees this."),
                        translate_text("Message the lobby…"), translate_text("Chat is not available in this room."),
                        model->lobby_chat_input, &model->lobby_chat_seen, &model->lobby_chat_refocus);
        return;
    }
    coloured(theme, 10, translate_text("CHAT"));
    ImGui::Spacing();
    wrapped(theme, 12, translate_text("This build does not have lobby chat."));
}

// A region with a transparent background; height 0 fills, -1 grows with the contents.
template <typename Draw>
void draw_region(const char* id, ImVec2 size, Draw contents) {
    // A negative height selects automatic growth and is then passed on as 0, since ImGui reads
    // negative sizes as a distance from the edge.
    const ImGuiChildFlags flags = size.y < 0.0f ? ImGuiChildFlags_AutoResizeY : ImGuiChildFlags_None;
    // The contents depend on the result, but EndChild has to run either way. The colour popped
    // after it belongs to the transparent background set up by this call.
    if (begin_child_transparent(id, ImVec2(size.x, std::max(size.y, 0.0f)), flags, 0)) contents();
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

}  // namespace

// ---- 5. The view -----------------------------------------------------------------------------

void draw_lobby_room_view(LauncherModel* model, const LauncherTheme& theme) {
    if (!netplay_table(model)) return;
    MeridoLauncherCNetplayHost* host = model->netplay_host;
    draw_netplay_display_chooser(model, theme);
    // Runs before the room state is read, so that the summary built further down reflects what has
    // just arrived.
    netplay_pump(model);
    consume_lobby_error(model, host);
    // Repeated each frame, so changes to the card settings get through. The -1 stands where
    // click_p2_memcard passes 0 or 1 for the offer.
    if (psx_room(model) && netplay_offers<&Table::report_local_memcard>(model))
        netplay_report_local_memcard(model, local_memcard_has_card(model), -1);
    netplay_set_game_ready(model, model_can_play(model) ? 1 : 0);
    // Handled before the room check, so a pending launch is taken even in a frame that then
    // returns early.
    if (netplay_launch_pending(model)) take_netplay_launch(model);

    // Host tables without this query rely on the model's own flag for a LAN room.
    const bool in_room = netplay_offers<&Table::in_lobby>(model) ? netplay_in_lobby(model) != 0 : model->lan_room;
    if (!in_room) {
        coloured(theme, 12, translate_text("Leaving lobby…"));
        return;
    }

    LobbySummary summary;
    // Built once per frame and shared by the columns and popups, so they agree with each other.
    // The lambdas below hold it by reference and run at once.
    build_lobby_summary(model, host, &summary);
    const LobbyRoomLayout layout = lobby_room_layout(ImGui::GetContentRegionAvail().x);
    // Side by side the seats fill the height; stacked they grow with their contents and the chat
    // follows underneath.
    draw_region("lobby_seats", ImVec2(layout.seats_width, layout.side_by_side ? 0.0f : -1.0f),
                [&] { draw_seats_column(model, theme, summary); });
    if (layout.side_by_side) {
        ImGui::SameLine(0.0f, kSideGap);
    } else {
        // 12 px under the seats, in place of the item spacing.
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y + 12.0f);
    }
    draw_region("lobby_side", ImVec2(layout.side_width, layout.side_height), [&] { draw_side_column(model, theme); });

    draw_lobby_settings_dialog(model, theme, host, summary.is_host);
    // Order matters when both are wanted in the same frame: the swap request opens first, and the
    // ROM prompt then finds a popup open and waits.
    draw_incoming_swap(model, theme, summary);
    draw_rom_prompt(model, theme, summary);
    if (model->room_mods_open) {
        // While the mods are wanted nothing further is drawn, with or without a mod host.
        if (model->mod_host) draw_lobby_mods_dialog(model, theme, host, summary.is_host);
        return;
    }
    // The mod files popup comes after the game copy is in order. It is drawn while already open,
    // or when no other popup stands in its way.
    if (!summary.local_not_ready && (ImGui::IsPopupOpen(kModFilesPopup) || room_popup_may_open()))
        draw_mod_files_needed_popup(model, theme, host, summary.is_host);
}
