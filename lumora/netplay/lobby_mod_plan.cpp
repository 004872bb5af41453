// The lobby's mod plan on this machine.
//
//   1. Requirements        the files this machine still lacks
//   2. Plan file names     the names behind a plan text
//   3. "Mod files needed"  the popup's signature, flag and drawing
#include "lumora/netplay/lobby_mod_plan.h"

#include "lumora/model/launcher_model.h"
#include "lumora/model/mod_records.h"
#include "lumora/model/netplay_host_calls.h"
#include "lumora/netplay/netplay_entry.h"
#include "lumora/netplay/peer_text.h"
#include "lumora/window/builtin_browser.h"
#include "lumora/window/mod_resource_picks.h"
#include "lumora/window/theme.h"

#include "imgui.h"

#include <algorithm>
#include <string>
#include <string_view>

using Table = MeridoLauncherCNetplayHost;

namespace {

// The non-empty pieces of a text between separators, as written.
std::vector<std::string> split_pieces(const char* text, char separator) {
    // "a,,b," gives "a" and "b": empty pieces are dropped, so doubled or trailing separators do no
    // harm. Null text gives no pieces. Spaces are kept as part of a piece.
    std::vector<std::string> pieces;
    std::string_view rest = text ? text : "";
    while (!rest.empty()) {
        const size_t end = rest.find(separator);
        const std::string_view piece = rest.substr(0, end);
        if (!piece.empty()) pieces.emplace_back(piece);
        // The last piece has no separator after it. Going on would compute npos + 1, which wraps
        // to 0, remove nothing and loop for ever.
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return pieces;
}

// Both slots are tested together because for_each_resource calls resource_count without a check of
// its own. Its callers must pass this test first.
bool has_resource_slots(const MeridoLauncherCModHost* mod_host) {
    return mod_host && mod_host->resource_count && mod_host->get_resource;
}

// The resources of a feature, each fetched zero-filled and terminated; refused fetches are
// left out.
template <typename Visit>
void for_each_resource(const MeridoLauncherCModHost* mod_host, const std::string& package_id,
                       const std::string& feature_id, Visit visit) {
    // A count of zero or less visits nothing.
    const int count = mod_host->resource_count(mod_host->user, package_id.c_str(), feature_id.c_str());
    for (int i = 0; i < count; ++i) {
        MeridoLauncherCModResource resource;
        if (fetch_mod_resource(mod_host, package_id.c_str(), feature_id.c_str(), i, &resource)) visit(resource);
    }
}

}  // namespace

// ---- 1. Requirements -------------------------------------------------------------------

std::vector<LobbyModRequirement> collect_lobby_mod_requirements(LauncherModel* model,
                                                                MeridoLauncherCNetplayHost* host) {
    std::vector<LobbyModRequirement> entries;
    if (!model || !host || netplay_table(model) != host) return entries;
    const MeridoLauncherCModHost* mod_host = model->mod_host;
    if (!netplay_offers<&Table::lobby_mod_count>(model) || !netplay_offers<&Table::get_lobby_mod>(model) ||
        !has_resource_slots(mod_host))
        return entries;

    const int count = netplay_lobby_mod_count(model);
    for (int i = 0; i < count; ++i) {
        MeridoLauncherCNetplayLobbyMod mod;
        // A mod that is not installed is skipped, as its features are not here to ask about; so is
        // one that names no features in its resources text.
        if (!netplay_get_lobby_mod(model, i, &mod) || !mod.installed || !mod.resources[0]) continue;
        // The ids shift by one level here: the lobby mod's feature_id is what the mod host takes
        // as the package id, and the features are the comma-separated pieces of its resources.
        const std::string package_id = mod.feature_id;
        for (const std::string& feature_id : split_pieces(mod.resources, ',')) {
            for_each_resource(mod_host, package_id, feature_id, [&](const MeridoLauncherCModResource& resource) {
                // Only required files that are not yet in order are collected, so an entry
                // disappears from the next collection once its resource reports ok.
                if (!resource.required || resource.ok) return;
                // Entries are compared by label across all mods, so two mods asking for the same
                // labelled file give one entry, which keeps the ids and title of the first.
                const bool listed = std::any_of(entries.begin(), entries.end(), [&](const LobbyModRequirement& e) {
                    return std::string_view(e.resource.label) == resource.label;
                });
                if (!listed)
                    entries.push_back({package_id, feature_id, clean_peer_field(mod.title),
                                       resource});
            });
        }
    }
    return entries;
}

// ---- 2. Plan file names ------------------------------------------------------------------

void add_feature_resource_names(LobbyFileNameCollector& collector, const std::string& entry) {
    // Splits at the first slash only: "pack/feat/x" is package "pack" and feature "feat/x". An
    // entry without a slash adds no name.
    const size_t slash = entry.find('/');
    if (slash == std::string::npos) return;
    const std::string package_id = entry.substr(0, slash), feature_id = entry.substr(slash + 1);

    std::vector<std::string> found;
    if (has_resource_slots(collector.mod_host))
        for_each_resource(collector.mod_host, package_id, feature_id, [&](const MeridoLauncherCModResource& resource) {
            // Unlike collect_lobby_mod_requirements, this does not look at ok: a plan's names
            // cover the files it requires, whether or not they are already selected here.
            if (!resource.required) return;
            std::string label = clean_peer_field(resource.label);
            if (!label.empty()) found.push_back(std::move(label));
        });
    // Nothing named: the feature id stands for its data files.
    if (found.empty()) {
        std::string name = clean_peer_text(feature_id.c_str(), peer_text_room(feature_id.size()));
        if (!name.empty()) found.push_back(std::move(name));
    }
    // Names are checked against those of earlier entries as well, so a file shared by several
    // features is listed once, at its first place.
    for (std::string& name : found)
        if (std::find(collector.names.begin(), collector.names.end(), name) == collector.names.end())
            collector.names.push_back(std::move(name));
}

std::string lobby_mod_plan_file_names(LauncherModel* model, const char* plan) {
    LobbyFileNameCollector collector;
    // Without a model or a mod host the names still come out, as feature ids: "p/a;q/b" gives "a,
    // b".
    collector.mod_host = model ? model->mod_host : nullptr;
    for (const std::string& entry : split_pieces(plan, ';')) add_feature_resource_names(collector, entry);
    std::string text;
    for (const std::string& name : collector.names) {
        if (!text.empty()) text += ", ";
        text += name;
    }
    return text;
}

// ---- 3. "Mod files needed" ------------------------------------------------------------------

namespace {

constexpr char kPopup[] = "Mod files needed";
constexpr float kWrap = 520.0f;

// Both variables outlive a frame and are shared by the note, dismiss, reset and draw functions
// below. The signature tells whether the list changed, and the flag whether the popup is wanted.
std::string mod_files_needed_last;   // the signature of the list last seen
bool mod_files_needed_open = false;

void draw_requirement(LauncherModel* model, const LauncherTheme& theme, const LobbyModRequirement& entry) {
    const MeridoLauncherCModResource& resource = entry.resource;
    // Each entry has a button with the same label, and ImGui tells widgets apart by id. The three
    // ids together keep a click on one "Select file" from being taken for another's.
    ImGui::PushID((entry.package_id + "/" + entry.feature_id + "/" + resource.resource_id).c_str());
    ImGui::Separator();
    ImGui::TextUnformatted(resource.label);
    ImGui::SameLine();
    ImGui::TextColored(theme_colour(theme, 12), "(%s)", entry.mod_title.c_str());
    if (resource.description[0]) draw_wrapped_text(theme, kWrap, 12, resource.description);
    draw_wrapped_text(theme, kWrap, 14, resource.status[0] ? resource.status : "Not selected");
    if (ImGui::Button(resource.path[0] ? "Change file" : "Select file"))
        pick_mod_feature_resource(model, entry.package_id.c_str(), entry.feature_id.c_str(), resource, {});
    ImGui::PopID();
}

}  // namespace

// Joins the ids in list order, giving "p/f/a;" for one file and "p/f/a;p/f/b;" for two. No files
// give an empty text, which note_mod_files_needed takes as nothing needed.
std::string mod_files_needed_signature(const std::vector<LobbyModRequirement>& entries) {
    std::string signature;
    for (const LobbyModRequirement& e : entries)
        signature += e.package_id + "/" + e.feature_id + "/" + mod_field_text(e.resource.resource_id) + ";";
    return signature;
}

// Called with each frame's signature. Going from "p/f/a;" (6 bytes) to "p/f/a;p/f/b;" (12) sets
// the flag; going back to 6 leaves it as it was, so a popup the player put off stays away while
// files are being selected. An unchanged signature also leaves the flag alone.
bool note_mod_files_needed(const std::string& signature) {
    if (signature.empty()) {
        mod_files_needed_last.clear();
        mod_files_needed_open = false;
    } else if (signature != mod_files_needed_last) {
        // New files raise the popup again; a list that only shrank does not.
        if (signature.size() > mod_files_needed_last.size()) mod_files_needed_open = true;
        // Stored after the comparison, and for a shorter list too, so the next growth is measured
        // from the current list and not from the longest one seen.
        mod_files_needed_last = signature;
    }
    return mod_files_needed_open;
}

// Keeps the signature, so the same list does not bring the popup back on the next frame.
void dismiss_mod_files_needed() { mod_files_needed_open = false; }

// Forgets the signature as well, so a list that was already dismissed counts as new and raises the
// popup again.
void reset_mod_files_needed_popup() {
    mod_files_needed_last.clear();
    mod_files_needed_open = false;
}

void draw_mod_files_needed_popup(LauncherModel* model, const LauncherTheme& theme, MeridoLauncherCNetplayHost* host,
                                 bool host_view) {
    // Collected anew on each call, which is how a file selected through a row's button leaves the
    // list without any notice from the picker.
    const std::vector<LobbyModRequirement> entries = collect_lobby_mod_requirements(model, host);
    const bool wanted = note_mod_files_needed(mod_files_needed_signature(entries));
    // While the built-in browser is open the popup is held back, not dropped: the flag stays set,
    // and the popup opens on the first call after the browser has closed.
    if (wanted && !builtin_browser_state().open && !ImGui::IsPopupOpen(kPopup)) ImGui::OpenPopup(kPopup);

    if (!ImGui::IsPopupOpen(kPopup)) return;
    bool keep = true;   // false once the close button was pressed
    // BeginPopupModal returns false on the frame the close button is pressed, so the dismissal has
    // to be noted in this branch; otherwise the flag would open the popup again on the next call.
    // EndPopup belongs only to a true return.
    if (!ImGui::BeginPopupModal(kPopup, &keep, ImGuiWindowFlags_AlwaysAutoResize)) {
        if (!keep) dismiss_mod_files_needed();
        return;
    }
    draw_wrapped_text(theme, kWrap, -1,
                      host_view ? "Mods enabled for this lobby use files from your own copy of other games. Select "
                                  "them before you start the match."
                                : "The host enabled mods that use files from your own copy of other games. Select "
                                  "them so the match can start.");
    ImGui::Spacing();
    for (const LobbyModRequirement& entry : entries) draw_requirement(model, theme, entry);
    ImGui::Separator();
    ImGui::Spacing();
    // "Later" only clears the flag. The test below then closes the popup in the same frame, and
    // also when an empty signature cleared the flag earlier in this call. CloseCurrentPopup has to
    // run before EndPopup, while this popup is still the current one.
    if (ImGui::Button("Later", ImVec2(120.0f, 0.0f))) dismiss_mod_files_needed();
    // Nothing left to ask for, or dismissed: the popup goes.
    if (!mod_files_needed_open) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}
