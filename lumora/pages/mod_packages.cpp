// The Mods view's Installed packages tab.
//
//   1. Search     the package and its options
//   2. The list   visible packages with the selection kept on one, the row text
//   3. Actions    switch, version, Remove, options, install
//   4. The tab    toolbar, list pane, detail pane with the Remove popup and the options
#include "lumora/pages/mod_packages.h"

#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/mod_records.h"
#include "lumora/pages/mod_features.h"
#include "lumora/pages/page_views.h"
#include "lumora/window/mod_option_rows.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"

#include "imgui.h"

#include <cstdio>
#include <cstring>
#include <utility>

// ---- 1. Search -------------------------------------------------------------------------

bool mod_package_matches(const char* query, const MeridoLauncherCModPackage& p) {
    if (!query || !*query) return true;
    std::string haystack;
    for (const char* part : {p.name, p.package_id, p.author, p.description}) {
        if (!haystack.empty()) haystack += ' ';
        haystack += part;
    }
    return mod_search_matches(query, std::move(haystack));
}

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

ModPackageList build_mod_package_list(const MeridoLauncherCModHost* host, const char* search, int* selection) {
    ModPackageList list;
    int fallback = 0;
    int& selected = selection ? *selection : fallback;
    const int count = host && host->package_count && host->get_package ? host->package_count(host->user) : 0;
    int first_visible = -1;
    bool selection_visible = false;
    for (int i = 0; i < count; ++i) {
        ModPackageListEntry entry;
        entry.index = i;
        if (!fetch_mod_package(host, i, &entry.package) || !mod_package_visible(host, entry.package.package_id))
            continue;
        ++list.visible;
        if (first_visible < 0) first_visible = i;
        if (i == selected) selection_visible = true;
        if (mod_package_matches(search, entry.package)) list.entries.push_back(entry);
    }
    if (!selection_visible && first_visible >= 0) selected = first_visible;
    return list;
}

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
    if (!host || !host->set_package_enabled || !host->set_package_enabled(host->user, package.package_id, on ? 1 : 0))
        set_mod_failure_status(model);
    refresh_bios_after_mod_change(model);
}

bool mod_package_versions_offered(const MeridoLauncherCModHost* host, const MeridoLauncherCModPackage& package) {
    return host && host->version_count && host->get_version && host->select_version &&
           host->version_count(host->user, package.package_id) >= 2;
}

void select_mod_package_version(LauncherModel* model, const MeridoLauncherCModPackage& package,
                                const MeridoLauncherCModVersion& version) {
    if (!model) return;
    const MeridoLauncherCModHost* host = model->mod_host;
    if (!host || !host->select_version || !host->select_version(host->user, package.package_id, &version)) {
        set_mod_failure_status(model);
        return;
    }
    refresh_bios_after_mod_change(model);
}

int mod_package_selection_after_removal(int selection) { return selection > 0 ? selection - 1 : selection; }

bool remove_mod_package(LauncherModel* model, const MeridoLauncherCModPackage& package) {
    if (!model) return false;
    const MeridoLauncherCModHost* host = model->mod_host;
    if (!host || !host->remove_package || !host->remove_package(host->user, package.package_id, package.version)) {
        set_mod_failure_status(model);
        return false;
    }
    model->selected_mod_package = mod_package_selection_after_removal(model->selected_mod_package);
    refresh_bios_after_mod_change(model);
    return true;
}

void set_mod_package_option(LauncherModel* model, const MeridoLauncherCModPackage& package,
                            const MeridoLauncherCModOption& option, const char* value) {
    if (!model || !value) return;
    const MeridoLauncherCModHost* host = model->mod_host;
    if (!host || !host->set_package_option ||
        !host->set_package_option(host->user, package.package_id, option.option_id, value))
        set_mod_failure_status(model);
    refresh_bios_after_mod_change(model);
}

void on_mod_package_picked(LauncherModel* model, MeridoLauncherCModHost* host, const char* path) {
    install_mod_package(model, host, path, "Package installed. Changes apply when you press PLAY.");
}

// ---- 4. The tab ------------------------------------------------------------------------

namespace {

constexpr const char kRemovePopup[] = "Remove mod package?";

void draw_toolbar(LauncherModel* model, const LauncherTheme& theme) {
    const MeridoLauncherCModHost* host = model->mod_host;
    if (mod_package_install_offered(host)) {
        char install[128];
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

void draw_package_list(LauncherModel* model, const ModPackageList& list, bool features_mode,
                       const LauncherTheme& theme) {
    if (ImGui::BeginChild("##mod_list", ImVec2(300.0f, 0.0f), ImGuiChildFlags_Borders)) {
        for (const ModPackageListEntry& entry : list.entries) {
            const MeridoLauncherCModPackage& p = entry.package;
            ImGui::PushID(entry.index);
            const std::string label = mod_package_row_text(p, features_mode) + "###row";
            if (ImGui::Selectable(label.c_str(), entry.index == model->selected_mod_package, 0, ImVec2(0.0f, 52.0f)))
                model->selected_mod_package = entry.index;
            if (p.show_status) ImGui::TextColored(theme_colour(theme, 14), "%s", p.status);
            ImGui::PopID();
        }
        if (list.entries.empty()) ImGui::TextColored(theme_colour(theme, 12), "No matching packages.");
    }
    ImGui::EndChild();
}

void draw_versions(LauncherModel* model, const MeridoLauncherCModPackage& p) {
    const MeridoLauncherCModHost* host = model->mod_host;
    const int count = host->version_count(host->user, p.package_id);
    ImGui::SetNextItemWidth(170.0f);
    if (ImGui::BeginCombo("##mod_version", p.version)) {
        for (int i = 0; i < count; ++i) {
            MeridoLauncherCModVersion version;
            if (!fetch_mod_version(host, p.package_id, i, &version)) continue;
            ImGui::PushID(i);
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
        remove_mod_package(model, p);
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void draw_package_option(LauncherModel* model, const MeridoLauncherCModPackage& p, const MeridoLauncherCModOption& o) {
    const MeridoLauncherCModHost* host = model->mod_host;
    ImGui::PushID(o.option_id);
    char work[sizeof o.value];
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
        if (!mod_package_option_matches(model->mod_search, p, option)) continue;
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
        if (ImGui::Checkbox(label, &on)) set_mod_package_enabled(model, p, on);
    }
    if (mod_package_versions_offered(host, p)) {
        next_on_line();
        draw_versions(model, p);
    }
    if (p.removable && host->remove_package) {
        next_on_line();
        if (ImGui::Button("Remove")) ImGui::OpenPopup(kRemovePopup);
        draw_remove_popup(model, p);
    }
    ImGui::Separator();
    if (!features_mode) draw_package_options(model, p, theme);
    ImGui::PopID();
}

}  // namespace

void draw_mod_packages(LauncherModel* model, const LauncherTheme& theme) {
    if (!model || !model->mod_host) return;
    MeridoLauncherCModHost* host = model->mod_host;
    if (!mod_packages_listed(host)) return;
    // With features, packages are switched and configured per feature in the Features tab.
    const bool features_mode = mod_features_offered(host);
    draw_toolbar(model, theme);
    const ModPackageList list = build_mod_package_list(host, model->mod_search, &model->selected_mod_package);
    draw_package_list(model, list, features_mode, theme);
    ImGui::SameLine();
    if (ImGui::BeginChild("##mod_detail", ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders)) {
        MeridoLauncherCModPackage p;
        if (fetch_mod_package(host, model->selected_mod_package, &p) && mod_package_visible(host, p.package_id))
            draw_package_detail(model, p, features_mode, theme);
        else
            ImGui::TextColored(theme_colour(theme, 12), "Install or select a package to configure it.");
    }
    ImGui::EndChild();
}
