// Mod feature switching, resource files and the Quick Mods panel.
//
//   1. Switching
//   2. Resource files   the pick request, the missing-file walk
//   3. Quick Mods
#include "lumora/pages/mod_switching.h"

#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/mod_records.h"
#include "lumora/model/setup_wizard.h"
#include "lumora/pages/mod_commit_job.h"
#include "lumora/pages/mod_features.h"
#include "lumora/pages/play_road.h"
#include "lumora/window/file_dialogs.h"
#include "lumora/window/screen_widgets.h"
#include "lumora/window/translate.h"

#include "imgui.h"
#include "imgui_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// ---- 1. Switching ----------------------------------------------------------------------

void set_mod_feature_enabled(LauncherModel* model, const MeridoLauncherCModFeature* feature, bool on) {
    if (!model) return;
    MeridoLauncherCModHost* host = model->mod_host;
    const bool allowed = feature && host && host->set_feature_enabled && model_mods_available(model) &&
                         mod_feature_visible(host, feature);
    const bool switched =
        allowed && host->set_feature_enabled(host->user, feature->package_id, feature->feature_id, on ? 1 : 0) != 0;
    if (!switched) set_mod_failure_status(model);
    else if (on)
        prompt_missing_mod_resources(model, mod_field_text(feature->package_id), mod_field_text(feature->feature_id), 0);
    refresh_bios_after_mod_change(model);
}

// ---- 2. Resource files -----------------------------------------------------------------

void pick_mod_feature_resource(LauncherModel* model, const char* package_id, const char* feature_id,
                               const MeridoLauncherCModResource& resource, ModResourceDone done) {
    if (!model || !model->mod_host || !model->mod_host->set_resource) return;
    ModResourcePick pick;
    pick.model = model;
    pick.host = model->mod_host;
    pick.package_id = package_id ? package_id : "";
    pick.feature_id = feature_id ? feature_id : "";
    pick.resource_id = mod_field_text(resource.resource_id);
    pick.label = mod_field_text(resource.label);
    pick.done = std::move(done);
    const std::string title = pick.label;
    auto on_result = [pick = std::move(pick)](const char* path) { on_mod_resource_picked(pick, path); };
    if (mod_resource_is_folder(resource)) {
        request_folder(model, title.c_str(), on_result);
        return;
    }
    const std::string description = mod_field_text(resource.filter_description);
    request_open_file(model, title.c_str(), split_resource_patterns(mod_field_text(resource.patterns).c_str()),
                      description.empty() ? nullptr : description.c_str(), on_result);
}

void on_mod_resource_picked(const ModResourcePick& pick, const char* path) {
    bool ok = false;
    if (path && pick.model) {
        MeridoLauncherCModHost* host = pick.host;
        char text[256];
        if (host && host->set_resource &&
            host->set_resource(host->user, pick.package_id.c_str(), pick.feature_id.c_str(), pick.resource_id.c_str(),
                               path)) {
            std::snprintf(text, sizeof text, translate_text("%s verified. Changes apply on PLAY."), pick.label.c_str());
            ok = true;
        } else {
            const char* reason = host && host->last_error ? host->last_error(host->user) : nullptr;
            std::snprintf(text, sizeof text, "%s", reason && *reason ? reason : kModOperationFailed);
        }
        copy_text_bounded(pick.model->status_line, sizeof pick.model->status_line, text);
        if (ok) refresh_bios_after_mod_change(pick.model);
    }
    if (pick.done) pick.done(path, ok);
}

void prompt_missing_mod_resources(LauncherModel* model, const std::string& package_id, const std::string& feature_id,
                                  int start) {
    if (!model || !model->mod_host) return;
    const MeridoLauncherCModHost* host = model->mod_host;
    if (!host->resource_count || !host->get_resource || !host->set_resource) return;
    const int count = host->resource_count(host->user, package_id.c_str(), feature_id.c_str());
    for (int i = std::max(start, 0); i < count; ++i) {
        MeridoLauncherCModResource resource;
        if (!fetch_mod_resource(host, package_id.c_str(), feature_id.c_str(), i, &resource)) continue;
        if (!resource.required || resource.path[0]) continue;
        MissingResourceWalk walk;
        walk.model = model;
        walk.package_id = package_id;
        walk.feature_id = feature_id;
        walk.index = i;
        walk.label = resource.label;
        pick_mod_feature_resource(model, package_id.c_str(), feature_id.c_str(), resource,
                                  [walk = std::move(walk)](const char* path, bool ok) {
                                      on_missing_resource_picked(walk, path, ok);
                                  });
        return;
    }
}

void on_missing_resource_picked(const MissingResourceWalk& walk, const char* path, bool ok) {
    if (!walk.model) return;
    if (ok) {
        prompt_missing_mod_resources(walk.model, walk.package_id, walk.feature_id, walk.index + 1);
        return;
    }
    // A refused file keeps the host's reason in the status line.
    if (path) return;
    char text[256];
    std::snprintf(text, sizeof text, translate_text("%s not selected. Select it under Files before PLAY."),
                  walk.label.c_str());
    copy_text_bounded(walk.model->status_line, sizeof walk.model->status_line, text);
}

// ---- 3. Quick Mods ---------------------------------------------------------------------

namespace {

// The name beside a row's checkbox, wrapped at the region's edge; a click on it counts as
// a click on the checkbox.
bool quick_mod_name(const char* name, bool* hovered) {
    const float wrap = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const ImVec2 size = ImGui::CalcTextSize(name, nullptr, false, wrap);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::InvisibleButton("##name", ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)));
    *hovered = *hovered || ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
    ImGui::RenderTextWrapped(at, name, nullptr, wrap);
    return clicked;
}

}  // namespace

void draw_quick_mods_panel(LauncherModel* model) {
    draw_section_header(translate_text("Quick Mods"));
    if (!model || !model->mod_host) return;
    const MeridoLauncherCModHost* host = model->mod_host;
    if (!host->feature_count || !host->get_feature || !host->set_feature_enabled) return;
    std::vector<ModFeatureListEntry> shown;
    const int count = host->feature_count(host->user);
    for (int i = 0; i < count; ++i) {
        ModFeatureListEntry entry;
        entry.index = i;
        if (fetch_mod_feature(host, i, &entry.feature) && entry.feature.quick_mod &&
            mod_feature_visible(host, &entry.feature))
            shown.push_back(entry);
    }
    std::stable_sort(shown.begin(), shown.end(), mod_feature_less);

    const bool locked = !model_mods_available(model);
    ImGui::BeginDisabled(locked);
    if (ImGui::BeginChild("##quick_mod_list", ImVec2(0.0f, 0.0f), ImGuiChildFlags_None)) {
        for (const ModFeatureListEntry& entry : shown) {
            const MeridoLauncherCModFeature& f = entry.feature;
            ImGui::PushID(f.package_id);
            ImGui::PushID(f.feature_id);
            bool on = f.enabled != 0;
            bool toggled = ImGui::Checkbox("##enabled", &on);
            bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
            ImGui::SameLine();
            if (quick_mod_name(f.name, &hovered)) {
                on = !f.enabled;
                toggled = true;
            }
            if (toggled) set_mod_feature_enabled(model, &f, on);
            const char* tip = f.show_status ? f.status : model->status_line;
            if (hovered && tip[0]) ImGui::SetTooltip("%s", tip);
            ImGui::PopID();
            ImGui::PopID();
        }
    }
    ImGui::EndChild();
    ImGui::EndDisabled();
}
