// The Mods view's Installed packages tab.
//
//   1. Search     the package and its options
//   2. The list   visible packages with the selection kept on one, the row text
//   3. Actions    switch, version, Remove, options, install
//   4. The tab    toolbar, the list kept between frames and drawn where in view, detail
//                 pane with the Remove popup and the options
#include "lumora/pages/mod_packages.h"

#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/mod_records.h"
#include "lumora/pages/mod_features.h"
#include "lumora/pages/mod_list_cache.h"
#include "lumora/pages/page_views.h"
#include "lumora/window/mod_option_rows.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"

#include "imgui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

// ---- 1. Search -------------------------------------------------------------------------

bool mod_package_matches(const char* query, const MeridoLauncherCModPackage& p) {
    // An empty or null query matches every package, so clearing the search field brings the whole
    // list back.
    if (!query || !*query) return true;
    std::string haystack;
    for (const char* part : {p.name, p.package_id, p.author, p.description}) {
        // The space keeps the end of one field from running into the start of the next, so a word
        // cannot match across two fields.
        if (!haystack.empty()) haystack += ' ';
        haystack += part;
    }
    return mod_search_matches(query, std::move(haystack));
}

// Reuses the package search by putting the option's label in the name and its help and group in
// the description of a copy. The package's id and author stay in the copy, so a query that matches
// either of them matches all of its options. The package's own name and description are not
// searched here.
bool mod_package_option_matches(const char* query, const MeridoLauncherCModPackage& package,
                                const MeridoLauncherCModOption& option) {
    if (!query || !*query) return true;
    MeridoLauncherCModPackage seen = package;
    copy_text_bounded(seen.name, sizeof seen.name, option.label);
    const std::string description = std::string(option.help) + ' ' + option.group;
    copy_text_bounded(seen.description, sizeof seen.description, description.c_str());
    return mod_package_matches(query, seen);
}

// ---- 2. The list -----------------------------------------------------------------------

ModPackageList read_mod_package_list(const MeridoLauncherCModHost* host) {
    ModPackageList list;
    // Without a host, or with either slot empty, the count is 0 and the list comes back empty. A
    // negative count from the host leaves by the same return below.
    list.count = host && host->package_count && host->get_package ? host->package_count(host->user) : 0;
    if (list.count < 1) return list;
    list.hidden = hidden_mod_packages(host);
    // Maps a host index to its place in entries, with -1 for a package that is hidden or could not
    // be fetched. With 4 packages of which number 1 is hidden, position becomes {0, -1, 1, 2} and
    // entries holds three records.
    list.position.assign(size_t(list.count), -1);
    for (int i = 0; i < list.count; ++i) {
        ModPackageListEntry entry;
        entry.index = i;
        if (!fetch_mod_package(host, i, &entry.package) || !list.shows(entry.package)) continue;
        if (list.first_visible < 0) list.first_visible = i;
        // Must come before the push: the size at this moment is the index the entry is about to
        // get.
        list.position[size_t(i)] = int(list.entries.size());
        list.entries.push_back(entry);
    }
    list.visible = int(list.entries.size());
    return list;
}

// Works only on the kept entries and asks the host nothing, so a changed search text costs no new
// read. shown lists the matching entries in order and row_of is its inverse: if entries 0 and 2 of
// three match, shown is {0, 2} and row_of is {0, -1, 1}. Both are rebuilt from nothing, so it may
// be run again on the same list.
void search_mod_package_list(ModPackageList& list, const char* search) {
    list.shown.clear();
    list.row_of.assign(list.entries.size(), -1);
    for (size_t i = 0; i < list.entries.size(); ++i)
        if (mod_package_matches(search, list.entries[i].package)) {
            list.row_of[i] = int(list.shown.size());
            list.shown.push_back(int(i));
        }
}

// The selection is a host index, not a row. It is checked against position and not against the
// search, so a selected package that the search filters out stays selected. Only a selection that
// is out of range, hidden or unfetched moves to the first visible package; with none visible it is
// left as it is.
void keep_mod_package_selection(const ModPackageList& list, int* selection) {
    int fallback = 0;
    int& selected = selection ? *selection : fallback;
    // The range test has to come first, since position has no element for an index outside
    // 0..count-1 and is empty when the count is below 1.
    const bool selection_visible = selected >= 0 && selected < list.count && list.position[size_t(selected)] >= 0;
    if (!selection_visible && list.first_visible >= 0) selected = list.first_visible;
}

// The three steps in one call. The order matters: the search needs the entries that the read
// fills. The tab runs the steps on its own instead, so that it can leave out the read or the
// search in frames that need neither.
ModPackageList build_mod_package_list(const MeridoLauncherCModHost* host, const char* search, int* selection) {
    ModPackageList list = read_mod_package_list(host);
    search_mod_package_list(list, search);
    keep_mod_package_selection(list, selection);
    return list;
}

// Two lines, the name above the version, as in "Name\n1.2  [enabled]". With features the state is
// left out, because packages are then not switched as a whole. Text that does not fit the buffer
// is cut off by snprintf.
std::string mod_package_row_text(const MeridoLauncherCModPackage& p, bool features_mode) {
    char text[196];
    if (features_mode) std::snprintf(text, sizeof text, "%s\n%s", p.name, p.version);
    else std::snprintf(text, sizeof text, "%s\n%s  %s", p.name, p.version, p.enabled ? "[enabled]" : "[disabled]");
    return text;
}

// ---- 3. Actions ------------------------------------------------------------------------

void set_mod_package_enabled(LauncherModel* model, const MeridoLauncherCModPackage& package, bool on) {
    if (!model) return;
    const MeridoLauncherCModHost* host = model->mod_host;
    // The slot is called inside the condition, so a missing host, a missing slot and a refusal by
    // the host all end in the same failure status.
    if (!host || !host->set_package_enabled || !host->set_package_enabled(host->user, package.package_id, on ? 1 : 0))
        set_mod_failure_status(model);
    // Reached after a failure too. The change count is part of ModListSource, so the list reads
    // its records again in the next frame instead of waiting for the timed refresh.
    note_mod_host_change();
    refresh_bios_after_mod_change(model);
}

// One installed version leaves nothing to choose, so at least two are asked for. The checks on the
// slots also cover draw_versions, which calls version_count without testing it.
bool mod_package_versions_offered(const MeridoLauncherCModHost* host, const MeridoLauncherCModPackage& package) {
    return host && host->version_count && host->get_version && host->select_version &&
           host->version_count(host->user, package.package_id) >= 2;
}

void select_mod_package_version(LauncherModel* model, const MeridoLauncherCModPackage& package,
                                const MeridoLauncherCModVersion& version) {
    if (!model) return;
    const MeridoLauncherCModHost* host = model->mod_host;
    // Noted before the call, so the early return on failure still leads to a fresh read of the
    // list.
    note_mod_host_change();
    if (!host || !host->select_version || !host->select_version(host->user, package.package_id, &version)) {
        set_mod_failure_status(model);
        return;
    }
    refresh_bios_after_mod_change(model);
}

// Moves to the package above: 3 becomes 2, while 0 stays 0 and then stands for whatever the host
// lists first. The result may be a hidden package; keep_mod_package_selection corrects that the
// next time the list is drawn.
int mod_package_selection_after_removal(int selection) { return selection > 0 ? selection - 1 : selection; }

bool remove_mod_package(LauncherModel* model, const MeridoLauncherCModPackage& package) {
    if (!model) return false;
    const MeridoLauncherCModHost* host = model->mod_host;
    note_mod_host_change();
    // The version goes along with the id, so the host is told which installed version to remove.
    if (!host || !host->remove_package || !host->remove_package(host->user, package.package_id, package.version)) {
        set_mod_failure_status(model);
        return false;
    }
    // Only after a successful removal; a failed one has returned above and leaves the selection on
    // the package.
    model->selected_mod_package = mod_package_selection_after_removal(model->selected_mod_package);
    refresh_bios_after_mod_change(model);
    return true;
}

void set_mod_package_option(LauncherModel* model, const MeridoLauncherCModPackage& package,
                            const MeridoLauncherCModOption& option, const char* value) {
    // A null value is ignored without a failure status, unlike a missing host or slot, which is
    // reported below.
    if (!model || !value) return;
    const MeridoLauncherCModHost* host = model->mod_host;
    if (!host || !host->set_package_option ||
        !host->set_package_option(host->user, package.package_id, option.option_id, value))
        set_mod_failure_status(model);
    note_mod_host_change();
    refresh_bios_after_mod_change(model);
}

// Has the signature request_mod_package_install expects; draw_toolbar hands it over to be called
// with the picked path.
void on_mod_package_picked(LauncherModel* model, MeridoLauncherCModHost* host, const char* path) {
    install_mod_package(model, host, path, "Package installed. Changes apply when you press PLAY.");
}

// ---- 4. The tab ------------------------------------------------------------------------

namespace {

// OpenPopup and BeginPopupModal must be given the same string at the same level of the ID stack,
// or the popup never shows. Both run under the package's PushID in draw_package_detail, so an open
// popup belongs to that one package.
constexpr const char kRemovePopup[] = "Remove mod package?";

void draw_toolbar(LauncherModel* model, const LauncherTheme& theme) {
    const MeridoLauncherCModHost* host = model->mod_host;
    if (mod_package_install_offered(host)) {
        char install[128];
        // Dear ImGui takes the ID from "###" onward, so the button stays the same item when the
        // translation or the extension changes.
        std::snprintf(install, sizeof install, "%s %s###install_package", translate_text("Install"),
                      mod_package_extension(host));
        if (ImGui::Button(install))
            request_mod_package_install(model, translate_text("Install Mod Package"), on_mod_package_picked);
        ImGui::SameLine();
    }
    ImGui::SetNextItemWidth(300.0f);
    ImGui::InputTextWithHint("##mod_search", "Search mods and options...", model->mod_search, sizeof model->mod_search);
    if (model->status_line[0]) {
        ImGui::SameLine();
        ImGui::TextColored(theme_colour(theme, 14), "%s", model->status_line);
    }
    ImGui::Spacing();
}

// The list kept between frames, with what its drawing needs: runs of rows of one height
// (rows whose status line is shown are taller by its height) and, per run, the widest row,
// measured with the font and the row texts they were measured with.
struct PackageListState {
    ModListWatch watch;
    ModPackageList list;
    // Half open: a run covers rows begin to end-1 of list.shown, so the runs are only valid for
    // the search result they were measured from.
    struct Run {
        size_t begin, end;   // rows of the shown list
        size_t widest;
        float widest_label, widest_status;
    };
    std::vector<Run> runs;
    // Null until the first measurement, so the first comparison with the current font fails and
    // the rows are measured.
    const ImFont* font = nullptr;
    float font_size = 0.0f;
    bool features_mode = false;
};

// One state for the whole program, made on first use. It outlives the view, and
// forget_mod_package_list is what empties it.
PackageListState& package_list_state() {
    static PackageListState state;
    return state;
}

std::string package_row_label(const MeridoLauncherCModPackage& p, bool features_mode) {
    // The ID is only "row", so it survives a change of version or state in the text. The rows are
    // told apart by the PushID in draw_package_row.
    return mod_package_row_text(p, features_mode) + "###row";
}

// Splits the shown rows into runs of equal height, because draw_mod_list_rows needs rows of one
// height. If rows 2 and 3 of five have a one-line status and the others none, the runs are 0..2,
// 2..4 and 4..5 (end excluded). Measuring covers all shown rows, so it is skipped while the list,
// the font, its size and the mode are unchanged.
void measure_package_runs(PackageListState& state, bool list_changed, bool features_mode) {
    const bool same_metrics = state.font == ImGui::GetFont() && state.font_size == ImGui::GetFontSize() &&
                              state.features_mode == features_mode;
    if (!list_changed && same_metrics) return;
    state.font = ImGui::GetFont();
    state.font_size = ImGui::GetFontSize();
    state.features_mode = features_mode;
    state.runs.clear();
    const ModPackageList& list = state.list;
    float run_height = 0.0f;
    for (size_t i = 0; i < list.shown.size(); ++i) {
        const MeridoLauncherCModPackage& p = list.row(i).package;
        // The last argument leaves out what follows "##", so "###row" adds nothing to the width.
        const float label = ImGui::CalcTextSize(package_row_label(p, features_mode).c_str(), nullptr, true).x;
        // A height of -1 stands for no status line. No measured height is negative, so such rows
        // never share a run with rows that have one.
        ImVec2 status(0.0f, -1.0f);
        if (p.show_status) status = ImGui::CalcTextSize(p.status);
        if (state.runs.empty() || status.y != run_height) {
            state.runs.push_back({i, i, i, label, status.x});
            run_height = status.y;
        }
        PackageListState::Run& run = state.runs.back();
        run.end = i + 1;
        // A row's width is the larger of its two parts. With label 180 and status 220, a row
        // replaces a widest row of 200; on a tie the earlier row stays.
        if (std::max(label, status.x) > std::max(run.widest_label, run.widest_status)) {
            run.widest = i;
            run.widest_label = label;
            run.widest_status = status.x;
        }
    }
}

void draw_package_row(LauncherModel* model, const ModPackageListEntry& entry, bool features_mode,
                      const LauncherTheme& theme) {
    const MeridoLauncherCModPackage& p = entry.package;
    // The host index, not the row number, so a row keeps its ID when a search changes which rows
    // stand above it.
    ImGui::PushID(entry.index);
    // Width 0 fills the line; the height is fixed at 52, so only the status line below makes rows
    // differ in height.
    if (ImGui::Selectable(package_row_label(p, features_mode).c_str(), entry.index == model->selected_mod_package, 0,
                          ImVec2(0.0f, 52.0f)))
        model->selected_mod_package = entry.index;
    if (p.show_status) ImGui::TextColored(theme_colour(theme, 14), "%s", p.status);
    ImGui::PopID();
}

void draw_package_list(LauncherModel* model, const PackageListState& state, bool features_mode,
                       const LauncherTheme& theme) {
    if (ImGui::BeginChild("##mod_list", ImVec2(300.0f, 0.0f), ImGuiChildFlags_Borders)) {
        const ModPackageList& list = state.list;
        const int selected_row = list.row_at(model->selected_mod_package);
        for (const PackageListState::Run& run : state.runs) {
            // Rows are counted from the start of the run, and so is the selected row. With runs
            // 0..3 and 3..8 and row 5 selected, the first run gets 5, which is beyond its 3 rows
            // and is ignored, and the second gets 2. A negative value is ignored as well.
            draw_mod_list_rows(int(run.end - run.begin), selected_row - int(run.begin), [&](int i) {
                draw_package_row(model, list.row(run.begin + size_t(i)), features_mode, theme);
            });
            // The selectable and the status line each start a line.
            const float start = mod_list_line_start();
            // Rows out of view are not drawn and add nothing to the content width. Reaching to the
            // run's measured width keeps the horizontal extent the same while scrolling.
            reach_mod_list_width(std::max(start + run.widest_label, start + run.widest_status));
        }
        if (list.shown.empty()) ImGui::TextColored(theme_colour(theme, 12), "No matching packages.");
    }
    // Dear ImGui needs EndChild whatever BeginChild returned, so it stands outside the condition.
    ImGui::EndChild();
}

// Call only when mod_package_versions_offered says yes: the host and its version_count slot are
// used unchecked.
void draw_versions(LauncherModel* model, const MeridoLauncherCModPackage& p) {
    const MeridoLauncherCModHost* host = model->mod_host;
    const int count = host->version_count(host->user, p.package_id);
    ImGui::SetNextItemWidth(170.0f);
    if (ImGui::BeginCombo("##mod_version", p.version)) {
        for (int i = 0; i < count; ++i) {
            MeridoLauncherCModVersion version;
            if (!fetch_mod_version(host, p.package_id, i, &version)) continue;
            ImGui::PushID(i);
            // Room for the longest version text plus "###version" and the terminator, 11
            // characters in all, so the ID part is not cut off.
            char label[sizeof version.version + 16];
            std::snprintf(label, sizeof label, "%s###version", version.version);
            if (ImGui::Selectable(label, version.current != 0)) select_mod_package_version(model, p, version);
            if (version.current) ImGui::SetItemDefaultFocus();
            ImGui::PopID();
        }
        ImGui::EndCombo();
    } else if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("Select an installed version (rollback)");
    }
}

void draw_remove_popup(LauncherModel* model, const MeridoLauncherCModPackage& p) {
    if (!ImGui::BeginPopupModal(kRemovePopup, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    // An auto-sizing window wraps at a width of its own, not at its edge.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 360.0f);
    ImGui::Text("Remove %s %s from this installation?", p.name, p.version);
    ImGui::PopTextWrapPos();
    if (ImGui::Button(translate_text("Cancel"), ImVec2(110.0f, 0.0f))) ImGui::CloseCurrentPopup();
    ImGui::SameLine();
    if (ImGui::Button("Remove###remove_confirmed", ImVec2(110.0f, 0.0f))) {
        // The popup closes whether or not the host removed the package; a failure is reported
        // through the launcher's status, not here.
        remove_mod_package(model, p);
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void draw_package_option(LauncherModel* model, const MeridoLauncherCModPackage& p, const MeridoLauncherCModOption& o) {
    const MeridoLauncherCModHost* host = model->mod_host;
    // Keyed by option id, so an edit in progress stays with its option when the search changes
    // which options are shown.
    ImGui::PushID(o.option_id);
    char work[sizeof o.value];
    // The control edits this copy, never the record. Only when it reports a change is the text
    // sent to the host.
    copy_text_bounded(work, sizeof work, o.value);
    ModChoiceFetch choices;
    if (host->get_package_option_choice)
        choices = [host, &p, &o](int index, MeridoLauncherCModChoice* out) {
            return fetch_mod_package_choice(host, p.package_id, o.option_id, index, out);
        };
    // Package options have no read-only state of their own; a host that stores none shows them read-only.
    if (draw_mod_option_control(o, choices, !host->set_package_option, work)) set_mod_package_option(model, p, o, work);
    ImGui::PopID();
}

void draw_package_options(LauncherModel* model, const MeridoLauncherCModPackage& p, const LauncherTheme& theme) {
    const MeridoLauncherCModHost* host = model->mod_host;
    if (!host->get_package_option) return;
    std::string group;
    for (int i = 0; i < p.option_count; ++i) {
        MeridoLauncherCModOption option;
        if (!fetch_mod_package_option(host, p.package_id, i, &option)) continue;
        // Filtered before the heading is drawn, so a group with no matching option shows no
        // heading.
        if (!mod_package_option_matches(model->mod_search, p, option)) continue;
        // A heading appears where the group differs from that of the option shown before. As group
        // starts empty, leading options without a group get none, and "General" appears only when
        // such options follow a named group. Groups "", "Video", "Video", "" give the headings
        // Video and General.
        if (group != option.group) {
            group = option.group;
            ImGui::Spacing();
            ImGui::TextColored(theme_colour(theme, 7), "%s", group.empty() ? "General" : group.c_str());
            ImGui::Separator();
        }
        draw_package_option(model, p, option);
    }
}

void draw_package_detail(LauncherModel* model, const MeridoLauncherCModPackage& p, bool features_mode,
                         const LauncherTheme& theme) {
    const MeridoLauncherCModHost* host = model->mod_host;
    const ImVec4& muted = theme_colour(theme, 12);
    // Everything below, the option rows' pending edits too, belongs to this package.
    ImGui::PushID(p.package_id);
    ImGui::TextColored(theme_colour(theme, 10), "%s", p.name);
    ImGui::SameLine();
    ImGui::TextColored(muted, "%s", p.version);
    if (p.author[0]) draw_mod_credits_line(p.author, p.links, p.link_count, theme);
    if (p.description[0]) {
        // Position 0 wraps at the right edge of the pane.
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(p.description);
        ImGui::PopTextWrapPos();
    }
    if (p.project_page_url[0]) {
        ImGui::TextColored(muted, "Source: ");
        ImGui::SameLine(0.0f, 0.0f);
        draw_mod_link(p.project_page_name[0] ? p.project_page_name : "Project page", p.project_page_url);
    }
    if (p.license[0]) ImGui::TextColored(muted, "License: %s", p.license);
    ImGui::Spacing();

    // The switch, the versions and Remove share a line; each follows what came before it.
    bool line_started = false;
    auto next_on_line = [&] {
        if (line_started) ImGui::SameLine();
        line_started = true;
    };
    // A control whose slot the host leaves empty could only fail: it is not offered.
    if (!features_mode && host->set_package_enabled) {
        next_on_line();
        bool on = p.enabled != 0;
        char label[96];
        std::snprintf(label, sizeof label, "%s###package_enabled", translate_text("Enabled"));
        // The checkbox changes only the local copy. The record is fetched again in the next frame,
        // so the box then shows what the host reports, even after a failed switch.
        if (ImGui::Checkbox(label, &on)) set_mod_package_enabled(model, p, on);
    }
    if (mod_package_versions_offered(host, p)) {
        next_on_line();
        draw_versions(model, p);
    }
    if (p.removable && host->remove_package) {
        next_on_line();
        if (ImGui::Button("Remove")) ImGui::OpenPopup(kRemovePopup);
        // Called in each frame the button is offered, not only on the click: a modal has to be
        // submitted again for as long as it is open.
        draw_remove_popup(model, p);
    }
    ImGui::Separator();
    if (!features_mode) draw_package_options(model, p, theme);
    ImGui::PopID();
}

}  // namespace

// A fresh watch has read nothing, so the next draw reads, searches and measures again.
void forget_mod_package_list() { package_list_state() = PackageListState{}; }

void draw_mod_packages(LauncherModel* model, const LauncherTheme& theme) {
    if (!model || !model->mod_host) return;
    MeridoLauncherCModHost* host = model->mod_host;
    if (!mod_packages_listed(host)) return;
    // With features, packages are switched and configured per feature in the Features tab.
    const bool features_mode = mod_features_offered(host);
    // Drawn before the watch is asked, so text typed in this frame is already searched for in this
    // frame.
    draw_toolbar(model, theme);
    PackageListState& state = package_list_state();
    const ModListWork work =
        state.watch.next(mod_list_source(host), model->mod_search, ImGui::GetTime(), ImGui::GetFrameCount());
    if (work == ModListWork::Read) state.list = read_mod_package_list(host);
    // A read needs the search too, since the new list has no shown rows yet.
    if (work != ModListWork::None) search_mod_package_list(state.list, model->mod_search);
    measure_package_runs(state, work != ModListWork::None, features_mode);
    // Runs in every drawn frame, even when the list is unchanged, because the selection can move
    // by itself, for example after a removal.
    keep_mod_package_selection(state.list, &model->selected_mod_package);
    draw_package_list(model, state, features_mode, theme);
    ImGui::SameLine();
    if (ImGui::BeginChild("##mod_detail", ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders)) {
        const ModPackageList& list = state.list;
        // Taken before the detail pane is drawn: a removal there changes the model's selection,
        // while the comparison below must use the index p was fetched with.
        const int selected = model->selected_mod_package;
        MeridoLauncherCModPackage p;
        const bool shown = fetch_mod_package(host, selected, &p) && list.shows(p);
        if (shown) draw_package_detail(model, p, features_mode, theme);
        else ImGui::TextColored(theme_colour(theme, 12), "Install or select a package to configure it.");
        // The selected package, read afresh, tells of a change the list has not seen.
        const int at = selected >= 0 && selected < list.count ? list.position[size_t(selected)] : -1;
        // Stale when the package is shown but not kept, kept but no longer shown, or differs in
        // its record. The order guards the index: memcmp is reached only when shown is true and at
        // is not negative. The list is already drawn, so the new read comes in the next frame.
        if ((at >= 0) != shown || (shown && std::memcmp(&list.entries[size_t(at)].package, &p, sizeof p) != 0))
            state.watch.mark_stale();
    }
    ImGui::EndChild();
}
