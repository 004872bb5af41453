// The Mods view's Features tab and the queries on the mod host table that the pages ask.
//
//   1. Search and order   the haystack, the sort key, the list with its selection
//   2. Actions            Disable all, the install flow
//   3. Credits and links
//   4. File rows          colour, label, Open folder, Clear selection
//   5. The tab            toolbar, the list kept between frames and drawn where in view,
//                         detail pane
#include "lumora/pages/mod_features.h"

#include "lumora/input/controller_screen.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/mod_records.h"
#include "lumora/model/model_views_display.h"
#include "lumora/pages/mod_commit_job.h"
#include "lumora/pages/mod_list_cache.h"
#include "lumora/pages/mod_switching.h"
#include "lumora/pages/page_views.h"
#include "lumora/pages/play_road.h"
#include "lumora/window/file_dialogs.h"
#include "lumora/window/mod_option_rows.h"
#include "lumora/window/mod_resource_picks.h"
#include "lumora/window/paths.h"
#include "lumora/window/translate.h"
#include "lumora/window/url_opener.h"

#include "imgui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

// ---- 1. Search and order ---------------------------------------------------------------

namespace {

// Lower-case by byte, as the C locale does.
void lower_ascii(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
}

}  // namespace

// Both texts are lowered before a plain substring search, so "CAM" finds "Free camera". Only A to
// Z are folded, so an accented capital does not match its small form. A null or empty query
// matches everything. The haystack is taken by value because it is lowered in place.
bool mod_search_matches(const char* query, std::string haystack) {
    if (!query || !*query) return true;
    std::string needle = query;
    lower_ascii(haystack);
    lower_ascii(needle);
    return haystack.find(needle) != std::string::npos;
}

// All five slots are required together: the tab lists, switches and configures features, and
// draw_mod_features() draws nothing at all for a host that lacks one of them.
bool mod_features_offered(const MeridoLauncherCModHost* host) {
    return host && host->feature_count && host->get_feature && host->get_feature_option && host->set_feature_enabled &&
           host->set_feature_option;
}

bool mod_packages_listed(const MeridoLauncherCModHost* host) {
    return host && host->package_count && host->get_package;
}

bool mod_package_install_offered(const MeridoLauncherCModHost* host) { return host && host->install_package; }

// Joins the text fields with single spaces and searches the result once, so a query may also match
// across the border of two neighbouring fields, such as the end of the name and the start of the
// id.
bool mod_feature_matches(const char* query, const MeridoLauncherCModFeature& f) {
    if (!query || !*query) return true;
    std::string haystack;
    for (const char* part : {f.name, f.feature_id, f.group, f.author, f.description, f.title, f.package_id, f.status}) {
        if (!haystack.empty()) haystack += ' ';
        haystack += part;
    }
    // The translated word is added, so a user finds these features by the word the detail pane
    // shows in the chosen language.
    if (f.maturity == 1 || f.maturity == 2) {
        haystack += ' ';
        haystack += translate_text(f.maturity == 1 ? "EXPERIMENTAL" : "DEVELOPER");
    }
    return mod_search_matches(query, std::move(haystack));
}

// Compares bytes, so "Zoom" sorts before "audio". The group must stay the first key:
// measure_feature_runs() takes neighbouring rows of one group as one run, and a group scattered
// over the list would get several headers.
bool mod_feature_less(const ModFeatureListEntry& a, const ModFeatureListEntry& b) {
    const MeridoLauncherCModFeature &x = a.feature, &y = b.feature;
    int order = std::strcmp(x.group, y.group);
    if (order == 0) order = std::strcmp(x.name, y.name);
    if (order == 0) order = std::strcmp(x.package_id, y.package_id);
    if (order == 0) order = std::strcmp(x.feature_id, y.feature_id);
    return order < 0;
}

// Reads every feature from the host and keeps the visible ones. position maps a host index to its
// entry, or to -1 when the feature is hidden or could not be read: with four features and number 1
// hidden it becomes 0, -1, 1, 2. shown and row_of stay unset until search_mod_feature_list() has
// run.
ModFeatureList read_mod_feature_list(const MeridoLauncherCModHost* host) {
    ModFeatureList list;
    list.count = host && host->feature_count && host->get_feature ? host->feature_count(host->user) : 0;
    if (list.count < 1) return list;
    list.position.assign(size_t(list.count), -1);
    for (int i = 0; i < list.count; ++i) {
        ModFeatureListEntry entry;
        entry.index = i;
        if (!fetch_mod_feature(host, i, &entry.feature) || !mod_feature_visible(host, &entry.feature)) continue;
        if (list.first_visible < 0) list.first_visible = i;
        list.position[size_t(i)] = int(list.entries.size());
        list.entries.push_back(entry);
    }
    list.visible = int(list.entries.size());
    // Positions, not records, are sorted; from host order, so equal features keep it.
    list.order.resize(list.entries.size());
    for (size_t i = 0; i < list.order.size(); ++i) list.order[i] = int(i);
    // order holds indexes into entries, so sorting leaves entries where they are and the numbers
    // in position stay valid.
    std::stable_sort(list.order.begin(), list.order.end(), [&list](int a, int b) {
        return mod_feature_less(list.entries[size_t(a)], list.entries[size_t(b)]);
    });
    return list;
}

// Refills shown and row_of from order without asking the host, which makes a changed search cheap.
// An entry the search leaves out has -1 in row_of.
void search_mod_feature_list(ModFeatureList& list, const char* search) {
    // The order of all restricted to the found ones is the order the found ones sort into.
    list.shown.clear();
    list.row_of.assign(list.entries.size(), -1);
    for (int at : list.order)
        if (mod_feature_matches(search, list.entries[size_t(at)].feature)) {
            list.row_of[size_t(at)] = int(list.shown.size());
            list.shown.push_back(at);
        }
}

// Moves the selection only when it has to. An index past the end is pulled back first: with five
// features, 9 becomes 4. If that feature is hidden or the index is negative, the first found row
// is taken, or the first visible feature when the search finds none. A visible feature that the
// search merely leaves out stays selected, so typing does not change the detail pane.
void keep_mod_feature_selection(const ModFeatureList& list, int* selection) {
    int fallback = 0;
    int& selected = selection ? *selection : fallback;
    if (list.count < 1) {
        selected = 0;
        return;
    }
    if (selected >= list.count) selected = list.count - 1;
    const bool selection_visible = selected >= 0 && list.position[size_t(selected)] >= 0;
    if (!selection_visible && list.visible > 0) selected = list.shown.empty() ? list.first_visible : list.row(0).index;
}

// The three steps in the order they depend on each other: the search needs the sorted entries, and
// the selection needs the found rows. draw_mod_features() runs the same steps separately, so that
// it can skip the first two.
ModFeatureList build_mod_feature_list(const MeridoLauncherCModHost* host, const char* search, int* selection) {
    ModFeatureList list = read_mod_feature_list(host);
    search_mod_feature_list(list, search);
    keep_mod_feature_selection(list, selection);
    return list;
}

// ---- 2. Actions ------------------------------------------------------------------------

namespace {

// An empty text counts as none, so callers test one pointer to choose between the host's reason
// and the generic one.
const char* host_error_text(const MeridoLauncherCModHost* host) {
    const char* text = host && host->last_error ? host->last_error(host->user) : nullptr;
    return text && *text ? text : nullptr;
}

void set_status(LauncherModel* model, const char* text) {
    copy_text_bounded(model->status_line, sizeof model->status_line, text);
}

}  // namespace

// Works as all or nothing: every feature is read before the first one is switched, so a failed
// read changes nothing, and a refusal on the way switches the earlier ones back on. Restricted
// features and those already off are passed over, and therefore are not switched on by the way
// back either.
void disable_all_mod_features(LauncherModel* model) {
    if (!model || !model->mod_host) return;
    MeridoLauncherCModHost* host = model->mod_host;
    if (!host->feature_count || !host->get_feature || !host->set_feature_enabled) return;
    const int count = host->feature_count(host->user);
    std::vector<MeridoLauncherCModFeature> features;
    for (int i = 0; i < count; ++i) {
        features.emplace_back();
        if (!fetch_mod_feature(host, i, &features.back())) {
            set_mod_failure_status(model);
            return;
        }
    }
    // Holds pointers into features, which is complete by now; adding to that vector later could
    // move its records and leave these pointers dangling.
    std::vector<const MeridoLauncherCModFeature*> switched;
    for (const MeridoLauncherCModFeature& f : features) {
        if (mod_feature_restricted(host, &f) || !f.enabled) continue;
        // Comes before the call, so a refusal is announced as a possible change just as a success
        // is.
        note_mod_host_change();
        if (host->set_feature_enabled(host->user, f.package_id, f.feature_id, 0)) {
            switched.push_back(&f);
            continue;
        }
        // The reason first: switching back may change what last_error says.
        char reason[256] = "";
        if (const char* text = host_error_text(host)) copy_text_bounded(reason, sizeof reason, text);
        // Undone in reverse: if A and B were switched off and C refuses, B comes back first, then
        // A.
        for (auto it = switched.rbegin(); it != switched.rend(); ++it)
            host->set_feature_enabled(host->user, (*it)->package_id, (*it)->feature_id, 1);
        if (reason[0]) set_status(model, reason);
        else set_mod_failure_status(model);
        return;
    }
    refresh_bios_after_mod_change(model);
    set_status(model, "All mod features disabled. Changes apply on PLAY.");
}

const char* mod_package_extension(const MeridoLauncherCModHost* host) {
    return host && host->package_extension && *host->package_extension ? host->package_extension : ".brindlepak";
}

const char* mod_package_description(const MeridoLauncherCModHost* host) {
    return host && host->package_description && *host->package_description ? host->package_description
                                                                             : "Brindle mod package (.brindlepak)";
}

// The file choice arrives through a callback that carries the model and the host of this moment as
// plain pointers, so both have to outlive the open request. With the default extension the pattern
// is "*.brindlepak".
void request_mod_package_install(LauncherModel* model, const char* title, ModPackagePicked picked) {
    if (!model || !model->mod_host || !picked) return;
    MeridoLauncherCModHost* host = model->mod_host;
    char pattern[64];
    std::snprintf(pattern, sizeof pattern, "*%s", mod_package_extension(host));
    request_open_file(model, title, {pattern}, mod_package_description(host),
                      [model, host, picked](const char* path) { picked(model, host, path); });
}

// A null host, a host without the install slot and a refused install all end in the same failure
// branch; the host's reason is shown when it has one, else the generic text. The BIOS refresh
// follows a successful install only.
void install_mod_package(LauncherModel* model, MeridoLauncherCModHost* host, const char* path,
                         const char* success_text) {
    if (!model || !path) return;
    if (host && host->install_package) note_mod_host_change();
    if (host && host->install_package && host->install_package(host->user, path)) {
        set_status(model, success_text);
        refresh_bios_after_mod_change(model);
        return;
    }
    const char* reason = host_error_text(host);
    set_status(model, reason ? reason : kModOperationFailed);
}

void on_feature_package_picked(LauncherModel* model, MeridoLauncherCModHost* host, const char* path) {
    install_mod_package(model, host, path, translate_text("Package installed. Changes apply when you press PLAY."));
}

// ---- 3. Credits and links --------------------------------------------------------------

std::vector<ModCreditPiece> split_mod_credits(const char* author, const MeridoLauncherCModLink* links, int link_count) {
    // Cuts the author text into plain pieces (link -1) and pieces that carry a link index. With
    // "Ann and Bo" and a link named "Bo" at index 0, the result is "Ann and " with -1 and "Bo"
    // with 0. Joined together, the pieces give the author text again.
    std::vector<ModCreditPiece> pieces;
    if (!author || !*author) return pieces;
    // The count comes from the host, so it is limited to 0 to 8 before it is used as a size and a
    // loop bound; a null array counts as no links.
    const int count = links ? std::clamp(link_count, 0, 8) : 0;
    std::vector<std::string> names(static_cast<size_t>(count));
    // A link without an address keeps an empty name and so is never matched; its name stays plain
    // text.
    for (int i = 0; i < count; ++i)
        if (links[i].url[0]) names[size_t(i)] = mod_field_text(links[i].name);
    const std::string text = author;
    size_t p = 0;
    while (p < text.size()) {
        size_t best = std::string::npos;
        int best_link = -1;
        for (int i = 0; i < count; ++i) {
            // An empty name would be found at p itself and add nothing to p, so the outer loop
            // would never end.
            if (names[size_t(i)].empty()) continue;
            const size_t at = text.find(names[size_t(i)], p);
            // The earliest match wins. Because the comparison is strict, two names found at the
            // same place go to the lower link index, even if the other name is longer. A name that
            // is not found gives npos, which is never below best.
            if (at < best) {
                best = at;
                best_link = i;
            }
        }
        if (best_link < 0) {
            pieces.push_back({text.substr(p), -1});
            break;
        }
        if (best > p) pieces.push_back({text.substr(p, best - p), -1});
        pieces.push_back({names[size_t(best_link)], best_link});
        p = best + names[size_t(best_link)].size();
    }
    return pieces;
}

// Anything is_web_address() turns down is drawn as plain text, so such an address can be read but
// not clicked.
void draw_mod_link(const char* label, const char* url) {
    if (!label) return;
    if (!is_web_address(url)) {
        ImGui::TextUnformatted(label);
        return;
    }
    // The part after ### alone makes the ImGui id, so all links drawn here share one id within a
    // scope. Callers that draw several have to push an id of their own, as the credits line does.
    char id_label[512];
    std::snprintf(id_label, sizeof id_label, "%s###mod_link", label);
    if (ImGui::TextLink(id_label)) {
        std::string error;
        open_url(url, error);
    }
}

void draw_mod_credits_line(const char* author, const MeridoLauncherCModLink* links, int link_count,
                           const LauncherTheme& theme) {
    if (!author || !*author) return;
    const ImVec4& muted = theme_colour(theme, 12);
    ImGui::TextColored(muted, "by: ");
    const std::vector<ModCreditPiece> pieces = split_mod_credits(author, links, link_count);
    for (size_t i = 0; i < pieces.size(); ++i) {
        // Zero spacing joins the pieces without gaps; the spaces between names are already part of
        // the plain pieces.
        ImGui::SameLine(0.0f, 0.0f);
        if (pieces[i].link < 0) {
            ImGui::TextColored(muted, "%s", pieces[i].text.c_str());
            continue;
        }
        ImGui::PushID(int(i));
        const MeridoLauncherCModLink& link = links[pieces[i].link];
        const std::string url = mod_field_text(link.url);
        draw_mod_link(pieces[i].text.c_str(), url.c_str());
        ImGui::PopID();
    }
}

// ---- 4. File rows ----------------------------------------------------------------------

namespace {

bool starts_with(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// The kind is recognised by the host's exact filter text. Both the colour and the button label
// depend on it, so a change of this wording has to be matched on the host's side.
bool hd_texture_pack(const MeridoLauncherCModResource& r) {
    return std::strcmp(r.filter_description, "HD texture pack") == 0;
}

}  // namespace

ImVec4 mod_resource_state_colour(const MeridoLauncherCModResource& r, const LauncherTheme& theme) {
    if (r.ok) return hd_texture_pack(r) ? ImVec4(0.25f, 0.8f, 0.35f, 1.0f) : theme_colour(theme, 10);
    // A missing file is drawn quietly if its status starts with one of the two known phrases, or
    // if it is optional and has no path. An optional file with a path that is not ok still gets
    // the stronger colour, as does a required one with another status.
    const bool quiet = starts_with(r.status, "Not installed") || starts_with(r.status, "No texture pack installed") ||
                       (!r.required && !r.path[0]);
    return theme_colour(theme, quiet ? 12 : 14);
}

const char* mod_resource_button_label(const MeridoLauncherCModResource& r) {
    if (hd_texture_pack(r)) return "Select Texture Pack Folder";
    const bool folder = mod_resource_is_folder(r);
    if (!r.path[0]) return translate_text(folder ? "Select folder" : "Select file");
    return translate_text(folder ? "Change folder" : "Change file");
}

// Accepts both separators whatever the platform: "mods\textures/pack" gives "pack". A path that
// ends in a separator gives an empty string, and the result points into the argument.
const char* mod_path_last_component(const char* path) {
    if (!path) return "";
    const char* last = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') last = p + 1;
    return last;
}

// Works in two steps, path to file URL and URL to system opener, which share one error text. The
// generic reason fills in only when the opener fails without giving one; a conversion that fails
// without a reason leaves the status line as it was.
void open_mod_resource_folder(LauncherModel* model, const MeridoLauncherCModResource& r) {
    if (!model) return;
    std::string url, error;
    if (folder_to_file_url(r.path, url, error)) {
        if (open_url(url.c_str(), error)) {
            char text[256];
            std::snprintf(text, sizeof text, translate_text("%s opened."), r.label);
            set_status(model, text);
            return;
        }
        if (error.empty()) error = translate_text("The system folder opener failed.");
    }
    if (error.empty()) return;
    char text[512];
    std::snprintf(text, sizeof text, translate_text("Could not open folder: %s"), error.c_str());
    set_status(model, text);
}

// An empty path is how the host is told to drop the selection. The status line and the BIOS
// refresh follow only when the host accepts it.
void clear_mod_resource(LauncherModel* model, const MeridoLauncherCModFeature& feature,
                        const MeridoLauncherCModResource& r) {
    if (!model || !model->mod_host || !model->mod_host->set_resource) return;
    MeridoLauncherCModHost* host = model->mod_host;
    note_mod_host_change();
    if (!host->set_resource(host->user, feature.package_id, feature.feature_id, r.resource_id, "")) {
        set_mod_failure_status(model);
        return;
    }
    char text[256];
    std::snprintf(text, sizeof text, translate_text("%s selection cleared. Changes apply on PLAY."), r.label);
    set_status(model, text);
    refresh_bios_after_mod_change(model);
}

// ---- 5. The tab ------------------------------------------------------------------------

namespace {

const char* const kExperimentalNote =
    "Works, but has not been validated on this game. Expect rough edges, and turn it off if something looks wrong.";
const char* const kDeveloperNote =
    "A work-in-progress instrument rather than a player feature. Released builds do not include it -- you are "
    "seeing it because this is a local build.";

// A wrap position of 0 wraps at the right edge of the content area. The text is drawn unformatted,
// so a percent sign in a host's text is harmless, and the colour is pushed and popped under the
// same condition to keep ImGui's stack balanced.
void wrapped(const char* text, const ImVec4* colour = nullptr) {
    if (colour) ImGui::PushStyleColor(ImGuiCol_Text, *colour);
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    if (colour) ImGui::PopStyleColor();
}

void wrapped_tooltip(const char* text) {
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(kModOptionHelpWrap);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

bool has_maturity(const MeridoLauncherCModFeature& f) { return f.maturity == 1 || f.maturity == 2; }

// The status line is drawn here, under the search box, so messages from the actions of this tab
// show up in the tab itself. Its wrapped height pushes the list and the detail pane down.
void draw_toolbar(LauncherModel* model, const LauncherTheme& theme) {
    const MeridoLauncherCModHost* host = model->mod_host;
    if (mod_package_install_offered(host)) {
        char install[96];
        std::snprintf(install, sizeof install, "Install %s###install_package", mod_package_extension(host));
        if (ImGui::Button(install)) request_mod_package_install(model, "Install Mod Package");
        ImGui::SameLine();
    }
    if (ImGui::Button(translate_text("Disable all"))) disable_all_mod_features(model);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", translate_text("Disable every installed mod feature"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(300.0f);
    ImGui::InputTextWithHint("##mod_search", translate_text("Search features, groups, packages..."), model->mod_search,
                             sizeof model->mod_search);
    if (model->status_line[0]) wrapped(model->status_line, &theme_colour(theme, 14));
    ImGui::Spacing();
}

// The row's two-line label: the name, then the title (or the package id) and the version.
struct FeatureRowLabel {
    char text[328];
};
// For the name "Wide", the title "Pack" and the version "1.2" the text is "Wide", a line break,
// "Pack  1.2" and then "###row". The first buffer holds at most 319 characters and the suffix adds
// 6, which fits into 328 with the terminator, so a long name can never cut off the id.
FeatureRowLabel feature_row_label(const MeridoLauncherCModFeature& f) {
    char text[320];
    std::snprintf(text, sizeof text, "%s\n%s%s%s", f.name, f.title[0] ? f.title : f.package_id,
                  f.version[0] ? "  " : "", f.version);
    FeatureRowLabel label;
    std::snprintf(label.text, sizeof label.text, "%s###row", text);
    return label;
}

const char* maturity_badge(const MeridoLauncherCModFeature& f) { return translate_text(f.maturity == 1 ? "EXP" : "DEV"); }

// Where a row drawn from line start x ends on the right, as the layout adds it up: the
// checkbox, the warning mark and the badge when shown, the selectable's label.
float feature_row_right(const MeridoLauncherCModFeature& f, float x) {
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // Not simplified to the frame height: in float, adding x and taking it away again may round,
    // and the sum has to follow the positions of the layout.
    const float box = (x + ImGui::GetFrameHeight()) - x;
    x = x + box;
    if (f.show_status) {
        x = x + spacing;
        x = x + ImGui::CalcTextSize("!").x;
    }
    if (has_maturity(f)) {
        x = x + spacing;
        x = x + ImGui::CalcTextSize(maturity_badge(f)).x;
    }
    x = x + spacing;
    // The last argument makes ImGui measure only what it displays, leaving out the "###row" part.
    return x + ImGui::CalcTextSize(feature_row_label(f).text, nullptr, true).x;
}

// Both ids are pushed because a feature id alone need not differ between packages; every row uses
// the same "##enabled" and "###row" inside them. What is drawn before the label has to agree with
// feature_row_right(), or the measured list width no longer fits the rows.
void draw_feature_row(LauncherModel* model, const ModFeatureListEntry& entry, const LauncherTheme& theme) {
    const MeridoLauncherCModFeature& f = entry.feature;
    ImGui::PushID(f.package_id);
    ImGui::PushID(f.feature_id);
    bool on = f.enabled != 0;
    if (ImGui::Checkbox("##enabled", &on)) set_mod_feature_enabled(model, &f, on);
    if (ImGui::IsItemHovered()) {
        char tip[1024];
        std::snprintf(tip, sizeof tip, "%s %s\n%s%s%s", translate_text(on ? "Disable" : "Enable"), f.name,
                      f.description, f.status[0] ? "\n" : "", f.status);
        wrapped_tooltip(tip);
    }
    if (f.show_status) {
        ImGui::SameLine();
        ImGui::TextColored(theme_colour(theme, 14), "!");
        // Nested inside the show_status branch because IsItemHovered() refers to the item drawn
        // last, here the warning mark.
        if (f.status[0] && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", f.status);
    }
    if (has_maturity(f)) {
        const bool experimental = f.maturity == 1;
        ImGui::SameLine();
        ImGui::TextColored(theme_colour(theme, experimental ? 14 : 10), "%s", maturity_badge(f));
        if (ImGui::IsItemHovered()) {
            char tip[512];
            std::snprintf(tip, sizeof tip, "%s\n%s", translate_text(experimental ? "EXPERIMENTAL" : "DEVELOPER"),
                          translate_text(experimental ? kExperimentalNote : kDeveloperNote));
            wrapped_tooltip(tip);
        }
    }
    ImGui::SameLine();
    // The height of 44 is fixed, so rows are equally tall whatever their label. The click stores
    // the host index, not the row, so the selection survives another search or sort order.
    if (ImGui::Selectable(feature_row_label(f).text, entry.index == model->selected_mod_feature, 0,
                          ImVec2(0.0f, 44.0f)))
        model->selected_mod_feature = entry.index;
    ImGui::PopID();
    ImGui::PopID();
}

// The list kept between frames, with what its drawing needs: the runs of one group and,
// per run, the widest row, measured with the font and style they were measured with.
struct FeatureListState {
    ModListWatch watch;
    ModFeatureList list;
    struct Run {
        size_t begin, end;   // rows of the shown list
        size_t widest;
    };
    // Indexes into the shown list, so the runs are valid only until the next search and are
    // rebuilt with it.
    std::vector<Run> runs;
    const ImFont* font = nullptr;
    float font_size = 0.0f, spacing = 0.0f, frame_height = 0.0f;
};

FeatureListState& feature_list_state() {
    static FeatureListState state;
    return state;
}

// Measuring needs a text size for every shown row, so it is repeated only after a new search or
// when the font, its size, the spacing or the frame height differ from last time. Rows of the
// groups A, A, B give the runs 0 to 2 and 2 to 3, with the end not included.
void measure_feature_runs(FeatureListState& state, bool list_changed) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const bool same_metrics = state.font == ImGui::GetFont() && state.font_size == ImGui::GetFontSize() &&
                              state.spacing == style.ItemSpacing.x && state.frame_height == ImGui::GetFrameHeight();
    if (!list_changed && same_metrics) return;
    state.font = ImGui::GetFont();
    state.font_size = ImGui::GetFontSize();
    state.spacing = style.ItemSpacing.x;
    state.frame_height = ImGui::GetFrameHeight();
    state.runs.clear();
    const ModFeatureList& list = state.list;
    for (size_t begin = 0; begin < list.shown.size();) {
        const char* group = list.row(begin).feature.group;
        FeatureListState::Run run{begin, begin + 1, begin};
        // Measured from 0 just to find the widest row; its true right edge is worked out again at
        // drawing time from the real line start.
        float widest = feature_row_right(list.row(begin).feature, 0.0f);
        for (; run.end < list.shown.size() && std::strcmp(list.row(run.end).feature.group, group) == 0; ++run.end) {
            const float right = feature_row_right(list.row(run.end).feature, 0.0f);
            if (right > widest) {
                widest = right;
                run.widest = run.end;
            }
        }
        state.runs.push_back(run);
        begin = run.end;
    }
}

void draw_feature_list(LauncherModel* model, FeatureListState& state, const LauncherTheme& theme) {
    if (ImGui::BeginChild("##mod_feature_list", ImVec2(330.0f, 0.0f), ImGuiChildFlags_Borders)) {
        // While searching every group is open; its own id keeps the user's choice for later.
        const bool searching = model->mod_search[0] != '\0';
        const ModFeatureList& list = state.list;
        // Looked up once for all runs, as a row of the shown list rather than a host index.
        const int selected_row = list.row_at(model->selected_mod_feature);
        for (const FeatureListState::Run& run : state.runs) {
            const char* group = list.row(run.begin).feature.group;
            // Features without a group get an id of their own, as the heading shown for them is a
            // translated word and may change with the language.
            ImGui::PushID(group[0] ? group : "##general");
            // The 24 extra bytes hold "###" and the longer of the two ids, 17 characters in all,
            // so a group name of full length still leaves the id whole.
            char header[sizeof MeridoLauncherCModFeature::group + 24];
            std::snprintf(header, sizeof header, "%s###%s", group[0] ? group : translate_text("General"),
                          searching ? "group_searched" : "group");
            if (searching) ImGui::SetNextItemOpen(true, ImGuiCond_Always);
            if (ImGui::CollapsingHeader(header, ImGuiTreeNodeFlags_DefaultOpen)) {
                // Row numbers are counted from the start of the run: with a run beginning at 5,
                // selected row 7 is passed as 2. A selection in another run falls outside the
                // range of this one.
                draw_mod_list_rows(int(run.end - run.begin), selected_row - int(run.begin),
                                   [&](int i) { draw_feature_row(model, list.row(run.begin + size_t(i)), theme); });
                // The widest row is reported whether or not it was among those drawn, so the width
                // of the list does not vary with the scroll position.
                reach_mod_list_width(feature_row_right(list.row(run.widest).feature, mod_list_line_start()));
            }
            ImGui::PopID();
        }
        if (list.shown.empty())
            ImGui::TextColored(theme_colour(theme, 12), "%s",
                               translate_text(list.visible > 0 ? "No matching features." : "No mod features installed."));
    }
    // ImGui wants EndChild() after every BeginChild(), even one that returned false, so it stands
    // outside the condition.
    ImGui::EndChild();
}

// The button appears only for an enabled feature and only if the camera keys are stored; the check
// comes first in the condition, so otherwise the button is not even drawn.
void draw_camera_block(LauncherModel* model, const MeridoLauncherCModFeature& f, const LauncherTheme& theme) {
    ImGui::Separator();
    ImGui::Spacing();
    ImGui::TextColored(theme_colour(theme, 7), "%s", translate_text("3D camera controls"));
    if (f.enabled) {
        wrapped(translate_text("This mod adds live camera input. Review the current right-stick and keyboard "
                               "bindings before playing."));
        // Only where the controller screen has the keys to review.
        if (camera_keys_stored(model) && ImGui::Button(translate_text("Review Camera Bindings")))
            model_open_controller_view(model, 0);
    } else {
        wrapped(translate_text("Enable this feature to expose its camera bindings on the Controller page."));
    }
    ImGui::Spacing();
}

// Everything shown comes from the record just fetched. Clearing is offered for optional files that
// have a path, while a required file can only be changed. Opening is offered for folders with a
// path.
void draw_file_row(LauncherModel* model, const MeridoLauncherCModFeature& f, const MeridoLauncherCModResource& r,
                   const LauncherTheme& theme) {
    ImGui::PushID(r.resource_id);
    if (r.required) ImGui::TextUnformatted(r.label);
    else ImGui::Text("%s %s", r.label, translate_text("(optional)"));
    if (r.description[0]) wrapped(r.description);
    const ImVec4 state = mod_resource_state_colour(r, theme);
    wrapped(r.status[0] ? r.status : translate_text("Not selected"), &state);
    if (r.path[0]) {
        ImGui::TextColored(theme_colour(theme, 12), "%s", mod_path_last_component(r.path));
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", r.path);
    }
    char button[96];
    // The fixed id after ### keeps the button the same item when its label turns from "Select
    // file" into "Change file".
    std::snprintf(button, sizeof button, "%s###pick", mod_resource_button_label(r));
    if (ImGui::Button(button)) pick_mod_feature_resource(model, f.package_id, f.feature_id, r, nullptr);
    if (!r.required && r.path[0]) {
        ImGui::SameLine();
        if (ImGui::Button(translate_text("Clear selection"))) clear_mod_resource(model, f, r);
    }
    if (mod_resource_is_folder(r) && r.path[0]) {
        ImGui::SameLine();
        if (ImGui::Button(translate_text("Open folder"))) open_mod_resource_folder(model, r);
    }
    ImGui::Spacing();
    ImGui::PopID();
}

void draw_files(LauncherModel* model, const MeridoLauncherCModFeature& f, const LauncherTheme& theme) {
    const MeridoLauncherCModHost* host = model->mod_host;
    // The setter is required as well, though only the buttons use it, so a host that cannot store
    // a choice shows no file rows at all.
    if (!host->resource_count || !host->get_resource || !host->set_resource) return;
    const int count = host->resource_count(host->user, f.package_id, f.feature_id);
    if (count <= 0) return;
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
    ImGui::TextColored(theme_colour(theme, 7), "%s", translate_text("Files"));
    for (int i = 0; i < count; ++i) {
        MeridoLauncherCModResource r;
        // A record that cannot be fetched is left out and the others are still drawn. The
        // resources are read from the host in each frame, so a picked or cleared file shows
        // without any refresh of the list.
        if (fetch_mod_resource(host, f.package_id, f.feature_id, i, &r)) draw_file_row(model, f, r, theme);
    }
}

void draw_validation(const MeridoLauncherCModHost* host, const MeridoLauncherCModFeature& f,
                     const LauncherTheme& theme) {
    if (!host->validation_count || !host->get_validation) return;
    const int count = host->validation_count(host->user, f.package_id, f.feature_id);
    if (count <= 0) return;
    ImGui::Spacing();
    ImGui::TextColored(theme_colour(theme, 7), "Validation");
    ImGui::Separator();
    const ImVec4& muted = theme_colour(theme, 12);
    for (int i = 0; i < count; ++i) {
        MeridoLauncherCModValidation v;
        if (!fetch_mod_validation(host, f.package_id, f.feature_id, i, &v)) continue;
        // The position serves as the id, since messages have no id of their own and may repeat.
        ImGui::PushID(i);
        wrapped(v.message, &theme_colour(theme, v.severity == 2 ? 14 : 12));
        if (v.resource[0]) ImGui::TextColored(muted, "Resource: %s", v.resource);
        if (v.involved_feature[0])
            ImGui::TextColored(muted, "Also involved: %s%s%s", v.involved_package, v.involved_package[0] ? " / " : "",
                               v.involved_feature);
        ImGui::PopID();
    }
}

// Options are drawn in host order and are not sorted, so a heading comes up at each change of
// group: the order A, B, A gives the heading A twice.
void draw_options(LauncherModel* model, const MeridoLauncherCModFeature& f, const LauncherTheme& theme) {
    if (f.option_count <= 0) return;
    ImGui::Spacing();
    ImGui::Separator();
    std::string group;
    for (int i = 0; i < f.option_count; ++i) {
        MeridoLauncherCModOption option;
        if (!fetch_mod_option(model->mod_host, f.package_id, f.feature_id, i, &option)) continue;
        if (group != option.group) {
            group = option.group;
            ImGui::Spacing();
            ImGui::TextColored(theme_colour(theme, 7), "%s", group.empty() ? translate_text("Configuration") : group.c_str());
            ImGui::Separator();
        }
        draw_mod_option_row(model, &f, &option);
    }
}

// Draws a feature record the caller has just read, not the one kept in the list. The two pushed
// ids keep the state of checkboxes and buttons apart when another feature is selected, and need
// two matching pops at the end.
void draw_feature_detail(LauncherModel* model, const MeridoLauncherCModFeature& f, const LauncherTheme& theme) {
    MeridoLauncherCModHost* host = model->mod_host;
    const ImVec4& muted = theme_colour(theme, 12);
    ImGui::PushID(f.package_id);
    ImGui::PushID(f.feature_id);
    ImGui::TextColored(theme_colour(theme, 10), "%s", f.name);
    if (model->quick_mods_offered && host->set_quick_mod) {
        bool quick = f.quick_mod != 0;
        if (ImGui::Checkbox(translate_text("Show in Quick Mods"), &quick)) {
            if (!host->set_quick_mod(host->user, f.package_id, f.feature_id, quick ? 1 : 0)) set_mod_failure_status(model);
            note_mod_host_change();
        }
    }
    const bool experimental = f.maturity == 1;
    if (has_maturity(f)) {
        ImGui::SameLine();
        ImGui::TextColored(theme_colour(theme, experimental ? 14 : 10), "%s",
                           translate_text(experimental ? "EXPERIMENTAL" : "DEVELOPER"));
    }
    if (f.group[0]) {
        ImGui::SameLine();
        ImGui::TextColored(muted, "%s", f.group);
    }
    ImGui::TextColored(muted, "%s %s%s%s", translate_text("From"), f.title[0] ? f.title : f.package_id,
                       f.version[0] ? " " : "", f.version);
    if (f.author[0]) draw_mod_credits_line(f.author, f.links, f.link_count, theme);
    if (f.credit_url[0]) {
        ImGui::TextColored(muted, "%s", translate_text("Source: "));
        ImGui::SameLine(0.0f, 0.0f);
        draw_mod_link(f.credit_name[0] ? f.credit_name : translate_text("Project page"), f.credit_url);
    }
    if (has_maturity(f)) {
        wrapped(translate_text(experimental ? kExperimentalNote : kDeveloperNote),
                &theme_colour(theme, experimental ? 14 : 10));
        ImGui::Spacing();
    }
    if (f.description[0]) {
        wrapped(f.description);
        ImGui::Spacing();
    }
    if (f.capture_hint) draw_camera_block(model, f, theme);
    draw_files(model, f, theme);
    if (f.status[0]) {
        ImGui::Spacing();
        // Uses the same show_status test as the warning mark in the list, so a status stands out
        // in both places or in neither.
        wrapped(f.status, &theme_colour(theme, f.show_status ? 14 : 12));
    }
    draw_validation(host, f, theme);
    draw_options(model, f, theme);
    ImGui::PopID();
    ImGui::PopID();
}

}  // namespace

// Replaces the whole state, so the watch, the list, its runs and the remembered font metrics start
// from nothing together; records of an earlier host cannot be drawn on.
void forget_mod_feature_list() { feature_list_state() = FeatureListState{}; }

// Runs in a fixed order: the toolbar may change the search text or switch features, the watch then
// decides what has to be redone, and only a list that is searched, measured and has a settled
// selection is drawn. The detail pane comes last and reads its feature directly from the host.
void draw_mod_features(LauncherModel* model, const LauncherTheme& theme) {
    if (!model || !model->mod_host) return;
    MeridoLauncherCModHost* host = model->mod_host;
    if (!mod_features_offered(host)) return;
    draw_toolbar(model, theme);
    FeatureListState& state = feature_list_state();
    const ModListWork work =
        state.watch.next(mod_list_source(host), model->mod_search, ImGui::GetTime(), ImGui::GetFrameCount());
    // A fresh reading always leads to the search below as well, since Read is not None; without it
    // shown and row_of would not match the new entries.
    if (work == ModListWork::Read) state.list = read_mod_feature_list(host);
    if (work != ModListWork::None) search_mod_feature_list(state.list, model->mod_search);
    measure_feature_runs(state, work != ModListWork::None);
    // Done in every frame, not just after a reading, because the selection lives in the model and
    // not in the kept list.
    keep_mod_feature_selection(state.list, &model->selected_mod_feature);
    draw_feature_list(model, state, theme);
    ImGui::SameLine();
    if (ImGui::BeginChild("##mod_feature_detail", ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders)) {
        const ModFeatureList& list = state.list;
        // Taken after the list was drawn, so a row clicked in this frame already shows its details
        // in the same frame.
        const int selected = model->selected_mod_feature;
        MeridoLauncherCModFeature f;
        // The order matters: f is examined only once the fetch has filled it, and an empty list
        // skips the host call.
        const bool shown = list.visible > 0 && fetch_mod_feature(host, selected, &f) && mod_feature_visible(host, &f);
        if (shown) draw_feature_detail(model, f, theme);
        else
            ImGui::TextColored(theme_colour(theme, 12), "%s",
                               translate_text("Install or select a feature to configure it."));
        // The selected feature, read afresh, tells of a change the list has not seen.
        if (list.visible > 0) {
            const int at = selected >= 0 && selected < list.count ? list.position[size_t(selected)] : -1;
            // The list is out of date if it knows the feature but the host no longer shows it, if
            // it is the other way round, or if the bytes of the two records differ. The first test
            // also guards the second: when shown is true there, at is not negative and may be used
            // as an index.
            if ((at >= 0) != shown ||
                (shown && std::memcmp(&list.entries[size_t(at)].feature, &f, sizeof f) != 0))
                state.watch.mark_stale();
        }
    }
    ImGui::EndChild();
}
