// The "Lobby Mods" dialog of the lobby room.
//
//   1. Rules          a plan row's texts, the image scan, the host's switch
//   2. Downloads      the pending download and its confirmation
//   3. Host part      the features with their options
//   4. Guest part     the plan, the download controls, the missing count
//   5. The dialog
#include "lumora/netplay/lobby_mods.h"

#include "lumora/model/launcher_model.h"
#include "lumora/model/mod_records.h"
#include "lumora/model/netplay_host_calls.h"
#include "lumora/netplay/netplay_entry.h"
#include "lumora/netplay/peer_text.h"
#include "lumora/window/builtin_browser.h"
#include "lumora/window/emoji_glyphs.h"
#include "lumora/window/mod_option_rows.h"
#include "lumora/window/mod_resource_picks.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"
#include "lumora/window/widgets.h"

#include "imgui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using Table = MeridoLauncherCNetplayHost;

namespace {

// Used as it stands, untranslated, in the open test, OpenPopup and BeginPopupModal. ImGui finds a
// popup by the id made from this text, so all three must get the same string in the same window.
constexpr char kPopup[] = "Lobby Mods";
constexpr char kConfirmPopup[] = "Download from the host?";
// A position inside the dialog window, equal to the 520 pixel width of both lists, so the text
// around them breaks at about their right edge.
constexpr float kWrap = 520.0f;

// -1 is nothing pending, kDownloadAllLobbyMods (-2) is every missing mod, and 0 or more is a row's
// index in the plan. Any value but -1 makes the dialog raise the confirmation.
int pending_download = -1;
// Copied when the player asks, since only the index goes to the host. It serves the status texts
// of a row download and stays empty for Download All.
std::string pending_title;

// The text goes through "%s" because it may hold a mod title or version, where a '%' must print as
// itself and not start a conversion.
void coloured(const LauncherTheme& theme, int colour, const char* text) {
    ImGui::TextColored(theme_colour(theme, colour), "%s", text);
}

// Looks at the item submitted last, so it has to follow directly on the item it explains. Null or
// empty text shows no tooltip, and the flag lets a disabled item show one too.
void hover_text(const char* text) {
    if (text && *text && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text);
}

// A formatted (translated) text into the status line, cut between characters.
template <typename... A>
void status(LauncherModel* model, const char* format, A... args) {
    char text[512];
    // The translated text is the format here, so a translation has to keep the conversions of the
    // English text in number, type and order.
    std::snprintf(text, sizeof text, translate_text(format), args...);
    copy_utf8_bounded(model->status_line, sizeof model->status_line, text);
}

}  // namespace

// ---- 1. Rules --------------------------------------------------------------------------------

std::string lobby_mod_row_detail(const MeridoLauncherCNetplayLobbyMod& mod, int row_progress) {
    std::string text = clean_peer_field(mod.version);
    const std::string local = clean_peer_field(mod.local_status);
    // A failed download wins over the local status, which wins over "not installed". Version "1.2"
    // with row_progress -2 on a built-in package gives "1.2  — download failed  [built-in]" in
    // English, whatever local_status says.
    if (row_progress == -2) text += std::string("  — ") + translate_text("download failed");
    else if (!local.empty()) text += "  — " + local;
    else if (!mod.installed) text += std::string("  — ") + translate_text("not installed");
    if (mod.built_in) text += translate_text("  [built-in]");
    return text;
}

// The strnlen bound lets the field be full without a closing null. Empty pieces between line feeds
// are kept: "a\n\nb" gives "a", "" and "b", while "a\nb\n" gives just "a" and "b".
std::vector<std::string> lobby_mod_host_runs(const MeridoLauncherCNetplayLobbyMod& mod) {
    // Split before cleaning: the cleaning takes the line feeds away.
    const std::string text(mod.host_runs, strnlen(mod.host_runs, sizeof mod.host_runs));
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(clean_peer_text(text.substr(start, end - start).c_str(), peer_text_room(end - start)));
    // What follows the last line feed. Text that ends in one leaves start equal to the size, so no
    // empty line is added, and empty text returns an empty list, for which draw_plan_row draws no
    // block.
    if (start < text.size())
        lines.push_back(clean_peer_text(text.c_str() + start, peer_text_room(text.size() - start)));
    return lines;
}

// Stops at the first match. Rows that cannot be read and installed packages do not count.
bool lobby_mods_need_other_image(LauncherModel* model, int count) {
    for (int i = 0; i < count; ++i) {
        MeridoLauncherCNetplayLobbyMod mod;
        if (!netplay_get_lobby_mod(model, i, &mod) || mod.installed) continue;
        // The test rests on the wording of the local status: it must contain "image" in lower
        // case. A change of that wording, or a translated status, would silence the disc image
        // hint.
        if (std::strstr(mod.local_status, "image")) return true;
    }
    return false;
}

// A missing mod host, a missing slot and a refusal (0) all end in the same failure status. The
// netplay side hears of the change only once the mod host has accepted it.
void switch_lobby_mod_feature(LauncherModel* model, const MeridoLauncherCModFeature& feature, bool on) {
    MeridoLauncherCModHost* mods = model->mod_host;
    const bool switched = mods && mods->set_feature_enabled &&
                          mods->set_feature_enabled(mods->user, feature.package_id, feature.feature_id, on ? 1 : 0) != 0;
    if (!switched) {
        set_mod_failure_status(model);
    } else {
        netplay_lobby_mods_changed(model);
        // Files are asked for only on switching on.
        if (on) prompt_missing_mod_resources(model, mod_field_text(feature.package_id),
                                             mod_field_text(feature.feature_id), 0);
    }
    // Runs after a refusal as well as after a successful switch.
    refresh_bios_after_mod_change(model);
}

// ---- 2. Downloads ----------------------------------------------------------------------------

void ask_lobby_mod_download(int index, const std::string& title) {
    // Any other negative index is ignored and leaves an earlier request as it was. A valid index
    // replaces the earlier request.
    if (index < 0 && index != kDownloadAllLobbyMods) return;
    pending_download = index;
    pending_title = title;
}

int pending_lobby_mod_download() { return pending_download; }

// The request is copied and then cleared before anything else, because the cancel call wipes both
// values. So every way out, even with a null model, leaves nothing pending, and one request cannot
// start two downloads.
void confirm_lobby_mod_download(LauncherModel* model) {
    const int index = pending_download;
    const std::string title = pending_title;
    cancel_lobby_mod_download();
    if (!model) return;
    if (index == kDownloadAllLobbyMods) {
        // An answer of 0 means started, and it empties the status line so that an older failure
        // text does not stay beside a running download.
        if (netplay_download_all_lobby_mods(model) == 0) model->status_line[0] = '\0';
        else status(model, "The download did not start. Leave and re-join to be offered these mods, or install them "
                           "yourself.");
        return;
    }
    // Reached with -1 when nothing was pending.
    if (index < 0) return;
    // The -2 tested below is the host's "busy" answer and has nothing to do with
    // kDownloadAllLobbyMods, which was dealt with above.
    const int answer = netplay_download_lobby_mod(model, index);
    if (answer == 0) model->status_line[0] = '\0';
    else if (answer == -2) status(model, "Already downloading — let it finish, then get %s.", title.c_str());
    else status(model, "Could not start the download for %s.", title.c_str());
}

// Also the clearing step of confirm_lobby_mod_download and of the reset, so it must stay free of
// calls to the host.
void cancel_lobby_mod_download() {
    pending_download = -1;
    pending_title.clear();
}

void reset_lobby_mods_state() { cancel_lobby_mod_download(); }

namespace {

void draw_download_confirmation(LauncherModel* model, const LauncherTheme& theme) {
    // The pending value drives the popup: whoever sets it needs no ImGui call of their own. The
    // open test keeps OpenPopup from being repeated each frame.
    if (pending_download != -1 && !ImGui::IsPopupOpen(kConfirmPopup)) ImGui::OpenPopup(kConfirmPopup);
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // The null pointer leaves out the close button. EndPopup belongs only to a call that returned
    // true, hence the plain return.
    if (!ImGui::BeginPopupModal(kConfirmPopup, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    draw_wrapped_text(theme, 420.0f, -1,
                      translate_text("Downloading runs the host's code on your machine — only accept mods from a "
                                     "host you trust."));
    ImGui::Spacing();
    // ImGui makes the id from "###" onwards, so the visible word may change with the language
    // while the button stays the same. Translations have to keep that tail.
    if (ImGui::Button(translate_text("Download###lobby_mod_confirm"), ImVec2(120.0f, 0.0f))) {
        // Puts pending_download back to -1 before the popup closes; otherwise the next frame would
        // raise it again.
        confirm_lobby_mod_download(model);
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button(translate_text("Cancel###lobby_mod_cancel"), ImVec2(120.0f, 0.0f))) {
        cancel_lobby_mod_download();
        ImGui::CloseCurrentPopup();
    }
    if (pending_download == -1 && ImGui::IsPopupOpen(kConfirmPopup)) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

}  // namespace

// ---- 3. Host part ----------------------------------------------------------------------------

namespace {

void draw_feature_row(LauncherModel* model, const LauncherTheme& theme, const MeridoLauncherCModFeature& feature) {
    const MeridoLauncherCModHost* mods = model->mod_host;
    // Each row's checkbox has the same label, "##en". Package id and feature id together keep the
    // rows apart, even when two packages use the same feature id. Both pushes need their PopID at
    // the end.
    ImGui::PushID(feature.package_id);
    ImGui::PushID(feature.feature_id);
    bool enabled = feature.enabled != 0;
    // The checkbox flips the local copy only. The feature record keeps its old value, so the
    // options below follow the new state from the next frame, when the list is fetched again.
    if (ImGui::Checkbox("##en", &enabled)) switch_lobby_mod_feature(model, feature, enabled);
    if (feature.show_status) {
        ImGui::SameLine();
        coloured(theme, 14, "!");
        hover_text(feature.status);
    }
    ImGui::SameLine();
    ImGui::TextUnformatted(feature.name);
    if (feature.title[0] || feature.version[0]) {
        ImGui::SameLine();
        char text[256];
        // A package without a title shows its id instead: title "Foo" and version "1.0" give "(Foo
        // 1.0)".
        std::snprintf(text, sizeof text, "(%s %s)", feature.title[0] ? feature.title : feature.package_id,
                      feature.version);
        coloured(theme, 12, text);
    }
    // Options are listed only under an enabled feature, and an option that cannot be read is
    // skipped without ending the list.
    if (feature.enabled && feature.option_count > 0 && mods->get_feature_option) {
        ImGui::Indent(24.0f);
        for (int j = 0; j < feature.option_count; ++j) {
            MeridoLauncherCModOption option;
            if (fetch_mod_option(mods, feature.package_id, feature.feature_id, j, &option))
                draw_mod_option_row(model, &feature, &option);
        }
        ImGui::Unindent(24.0f);
    }
    ImGui::Separator();
    ImGui::PopID();
    ImGui::PopID();
}

// Uses the mod host without a null test; draw_lobby_mods_dialog has checked it before coming here.
void draw_host_part(LauncherModel* model, const LauncherTheme& theme) {
    const MeridoLauncherCModHost* mods = model->mod_host;
    coloured(theme, 12, translate_text("Everyone in this lobby runs the mods you pick here."));
    ImGui::Spacing();
    if (ImGui::BeginChild("##lobby_mod_list", ImVec2(520.0f, 300.0f), ImGuiChildFlags_Borders)) {
        const int count = mods->feature_count ? mods->feature_count(mods->user) : 0;
        // Counts rows drawn, not features, so a list whose features are all hidden or unreadable
        // still gets a line of text.
        int shown = 0;
        for (int i = 0; i < count; ++i) {
            MeridoLauncherCModFeature feature;
            if (!fetch_mod_feature(mods, i, &feature) || !mod_feature_visible(mods, &feature)) continue;
            draw_feature_row(model, theme, feature);
            ++shown;
        }
        if (shown == 0)
            coloured(theme, 12,
                     translate_text(count_visible_mod_features(mods) ? "No mods enabled — vanilla match."
                                                                     : "No mod features installed."));
    }
    // Needed whether or not BeginChild returned true, unlike EndPopup.
    ImGui::EndChild();
}

}  // namespace

// ---- 4. Guest part ---------------------------------------------------------------------------

namespace {

// Read once per frame and shared by the list and the part below it, so both draw from the same
// counts.
struct PlanFacts {
    int count;
    int missing;
    int progress;   // 0-99 while a download runs
    bool supported;
};

// Support is false only when the host has the slot and answers 0.
PlanFacts read_plan_facts(const LauncherModel* model) {
    PlanFacts facts{};
    facts.count = netplay_lobby_mod_count(model);
    facts.missing = netplay_missing_lobby_mod_count(model);
    facts.progress = netplay_mod_download_progress(model);
    // A host that does not say is taken to support downloads.
    facts.supported =
        !netplay_offers<&Table::mod_downloads_supported>(model) || netplay_mod_downloads_supported(model) != 0;
    return facts;
}

// Serves both a row's progress and the overall one. Negative values and 100 alike mean that
// nothing is running, so a failed row (-2) gets its download button back.
bool downloading(int progress) { return progress >= 0 && progress <= 99; }

// The download arrow in a side x side square at min.
void draw_download_icon(ImVec2 min, float side, ImU32 colour) {
    // Paints only and takes no room in the layout; the caller submits an item of the same size.
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // All lengths are shares of side, so the icon grows with the font. With side 20 and min at 0,0
    // the centre is 10,10, the shaft runs from y 4 to 12.1, the arrowhead from 10.3 to 13.72, and
    // the tray lies at 14.8. The shaft ends inside the arrowhead, which leaves no gap.
    const float cx = min.x + side * 0.5f, cy = min.y + side * 0.5f;
    // At least one pixel; a side of 20 gives 1.8.
    const float stroke = std::max(1.0f, 0.09f * side);
    dl->AddLine(ImVec2(cx, cy - 0.3f * side), ImVec2(cx, cy + 0.105f * side), colour, stroke);
    dl->AddTriangleFilled(ImVec2(cx - 0.24f * side, cy + 0.015f * side), ImVec2(cx + 0.24f * side, cy + 0.015f * side),
                          ImVec2(cx, cy + 0.186f * side), colour);
    const float tray = 0.324f * side, base = cy + 0.24f * side, top = cy + 0.126f * side;
    dl->AddLine(ImVec2(cx - tray, base), ImVec2(cx + tray, base), colour, stroke);
    dl->AddLine(ImVec2(cx - tray, base), ImVec2(cx - tray, top), colour, stroke);
    dl->AddLine(ImVec2(cx + tray, base), ImVec2(cx + tray, top), colour, stroke);
}

void draw_download_control(const LauncherTheme& theme, const MeridoLauncherCNetplayLobbyMod& mod, int index,
                           int row_progress, bool supported, float side) {
    // The control takes one of three forms: a progress bar, a faded icon or a button. Each submits
    // an item of side by side, which keeps the rows aligned and gives the tooltip something to
    // test.
    const std::string title = clean_peer_field(mod.title), version = clean_peer_field(mod.version);
    char tip[320];
    if (downloading(row_progress)) {
        // The empty overlay replaces ImGui's own percentage text, which has no room in so small a
        // square; the tooltip carries the number.
        ImGui::ProgressBar(float(row_progress) / 100.0f, ImVec2(side, side), "");
        std::snprintf(tip, sizeof tip, translate_text("Downloading… %d%%"), row_progress);
        hover_text(tip);
        return;
    }
    // Taken before the item is submitted, because submitting moves the cursor on and the icon
    // would land in the wrong place.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    if (!supported) {
        ImGui::Dummy(ImVec2(side, side));
        ImVec4 ink = theme_colour(theme, 12);
        ink.w *= 0.45f;
        draw_download_icon(at, side, ImGui::GetColorU32(ink));
        std::snprintf(tip, sizeof tip, translate_text("%s %s cannot be downloaded from the host in this build"),
                      title.c_str(), version.c_str());
        hover_text(tip);
        return;
    }
    // The same id in each row; the PushID in draw_plan_row tells them apart.
    const bool pressed = ImGui::InvisibleButton("##get", ImVec2(side, side));
    const bool hovered = ImGui::IsItemHovered();
    // Drawn before the icon, since a draw list paints in the order of its calls and the backing
    // would otherwise cover the arrow.
    if (hovered) {
        ImVec4 back = theme_colour(theme, 7);
        back.w *= 0.14f;
        ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + side, at.y + side), ImGui::GetColorU32(back),
                                                  0.2f * side);
    }
    draw_download_icon(at, side, ImGui::GetColorU32(theme_colour(theme, hovered ? 7 : 11)));
    std::snprintf(tip, sizeof tip,
                  translate_text(mod.installed ? "Get %s %s from the host again (replaces your copy — use this if the "
                                                 "mod is not working)"
                                               : "Download %s %s from the host"),
                  title.c_str(), version.c_str());
    hover_text(tip);
    // Only records the request. The transfer starts from the confirmation.
    if (pressed) ask_lobby_mod_download(index, title);
}

void draw_plan_row(LauncherModel* model, const LauncherTheme& theme, const MeridoLauncherCNetplayLobbyMod& mod,
                   int index, bool supported, float side) {
    const int row_progress = netplay_lobby_mod_download_progress(model, index);
    // The index is the id because two packages may carry the same title.
    ImGui::PushID(index);
    if (mod.installed) coloured(theme, 13, "OK");
    else coloured(theme, 14, "--");
    ImGui::SameLine();
    ImGui::TextUnformatted(text_to_glyph_codes(clean_peer_field(mod.title).c_str()).c_str());
    ImGui::SameLine();
    coloured(theme, 12, lobby_mod_row_detail(mod, row_progress).c_str());
    ImGui::SameLine();
    // Pushes the control to the right edge: with 200 pixels left and a side of 20 the cursor moves
    // on by 180. When the text leaves no more than side, the control follows it directly.
    const float room = ImGui::GetContentRegionAvail().x;
    if (room > side) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + room - side);
    draw_download_control(theme, mod, index, row_progress, supported, side);
    const std::vector<std::string> runs = lobby_mod_host_runs(mod);
    if (!runs.empty()) {
        ImGui::Indent(24.0f);
        // Measured from the cursor after the indent, so the lines break 460 pixels to the right of
        // where they start.
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 460.0f);
        for (const std::string& line : runs) {
            char text[256];
            // "%.*s" takes two arguments, the length as an int and then the pointer, and
            // translations have to keep it in that form.
            std::snprintf(text, sizeof text, translate_text("host runs: %.*s"), int(line.size()), line.c_str());
            coloured(theme, 12, text);
        }
        ImGui::PopTextWrapPos();
        ImGui::Unindent(24.0f);
    }
    ImGui::Separator();
    ImGui::PopID();
}

// Called only with at least one mod missing. It repeats the image scan each frame, so the hint
// goes away once no lacking package reports an image problem.
void draw_missing_part(LauncherModel* model, const LauncherTheme& theme, const PlanFacts& facts) {
    char text[320];
    ImGui::Spacing();
    std::snprintf(text, sizeof text, translate_text("%d mod(s) unavailable. The match cannot start until they are."),
                  facts.missing);
    coloured(theme, 14, text);
    if (facts.count > 0 && lobby_mods_need_other_image(model, facts.count))
        coloured(theme, 14,
                 translate_text("One or more mods target a different dump of this game than yours. Downloading will "
                                "not help — the host and you need the same disc image."));
    if (facts.supported) {
        std::snprintf(text, sizeof text,
                      translate_text("Download All fetches the %d missing mod(s) one after another; the arrow beside a "
                                     "row fetches just that one. Downloading runs the host's code on your machine — "
                                     "only accept mods from a host you trust."),
                      facts.missing);
        coloured(theme, 12, text);
        // The overall progress, not a row's. While it runs, Cancel takes the place of the download
        // button and acts at once, without a confirmation.
        if (downloading(facts.progress)) {
            char percent[16];
            std::snprintf(percent, sizeof percent, "%d%%", facts.progress);
            ImGui::ProgressBar(float(facts.progress) / 100.0f, ImVec2(320.0f, 0.0f), percent);
            ImGui::SameLine();
            if (ImGui::Button(translate_text("Cancel"), ImVec2(100.0f, 0.0f))) netplay_cancel_mod_downloads(model);
        } else if (ImGui::Button(translate_text(facts.missing == 1 ? "Download" : "Download All"), ImVec2(200.0f, 0.0f))) {
            // With one mod missing the label reads "Download", yet the request is still for all
            // missing mods, which then comes to the same single mod.
            ask_lobby_mod_download(kDownloadAllLobbyMods, "");
        }
    } else {
        coloured(theme, 12,
                 translate_text("This build cannot download mods from the host yet. Install them yourself to play. "
                                "You can stay in the lobby — the match simply will not start until every player has "
                                "them."));
    }
    char error[256];
    // Stands outside the branches above, so a failure is shown whether or not the host supports
    // downloads.
    if (netplay_transfer_error(model, error, int(sizeof error)) && error[0]) {
        std::snprintf(text, sizeof text, translate_text("Transfer failed: %s"), clean_peer_text(error, 255).c_str());
        coloured(theme, 14, text);
    }
}

void draw_guest_part(LauncherModel* model, const LauncherTheme& theme) {
    coloured(theme, 12, translate_text("The host picks this lobby's mods. You will run this set when the match starts."));
    ImGui::Spacing();
    const PlanFacts facts = read_plan_facts(model);
    const MeridoLauncherCModHost* mods = model->mod_host;
    if (ImGui::BeginChild("##lobby_plan_list", ImVec2(520.0f, 260.0f), ImGuiChildFlags_Borders)) {
        // Four pixels more than the font size: a 16 pixel font gives a 20 pixel control.
        const float side = ImGui::GetFontSize() + 4.0f;
        if (facts.count <= 0) coloured(theme, 12, translate_text("The host has not enabled any mods — vanilla match."));
        // The index is the host's row number. Skipped rows still use up theirs, so it must not be
        // replaced by a count of drawn rows: progress and download requests go by it.
        for (int i = 0; i < facts.count; ++i) {
            MeridoLauncherCNetplayLobbyMod mod;
            if (!netplay_get_lobby_mod(model, i, &mod)) continue;
            // A package this machine lacks is always listed.
            if (mod.installed && !mod_package_visible(mods, mod.feature_id)) continue;
            draw_plan_row(model, theme, mod, i, facts.supported, side);
        }
    }
    ImGui::EndChild();
    // Goes by the host's missing count, not by the rows drawn. An empty plan gets neither text
    // here, as the list has already said there are no mods.
    if (facts.missing > 0) draw_missing_part(model, theme, facts);
    else if (facts.count > 0) {
        ImGui::Spacing();
        coloured(theme, 13, translate_text("You have every mod this lobby needs."));
    }
}

}  // namespace

// ---- 5. The dialog ---------------------------------------------------------------------------

void draw_lobby_mods_dialog(LauncherModel* model, const LauncherTheme& theme, MeridoLauncherCNetplayHost* host,
                            bool host_view) {
    // Draws nothing unless host is the very table the model may call now. The parts below rely on
    // these checks and do not repeat them.
    if (!model || !model->mod_host || !host || netplay_table(model) != host) return;
    // While the built-in file browser is open the dialog is not raised, but its flag stays set, so
    // it comes back once the browser has closed.
    if (model->room_mods_open && !ImGui::IsPopupOpen(kPopup) && !builtin_browser_state().open)
        ImGui::OpenPopup(kPopup);
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // Given the flag's address, ImGui's close button clears the flag itself, which also keeps the
    // dialog from being raised again next frame.
    if (!ImGui::BeginPopupModal(kPopup, &model->room_mods_open, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::PushTextWrapPos(kWrap);
    if (host_view) draw_host_part(model, theme);
    else draw_guest_part(model, theme);
    if (model->status_line[0]) coloured(theme, 14, model->status_line);
    ImGui::Spacing();
    if (ImGui::Button(translate_text("Close"), ImVec2(120.0f, 0.0f))) model->room_mods_open = false;
    ImGui::PopTextWrapPos();
    // Has to stay between this popup's Begin and End, so that the confirmation opens on top of the
    // dialog and not in its place.
    draw_download_confirmation(model, theme);
    // Closes the popup in the same frame in which the Close button cleared the flag.
    if (!model->room_mods_open) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}
