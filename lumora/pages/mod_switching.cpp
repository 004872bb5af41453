// Mod feature switching and the Quick Mods panel.
//
//   1. Switching
//   2. Quick Mods
#include "lumora/pages/mod_switching.h"

#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/mod_records.h"
#include "lumora/model/setup_wizard.h"
#include "lumora/pages/mod_features.h"
#include "lumora/window/mod_resource_picks.h"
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
    // The tests run left to right, so mod_feature_visible gets a host and a feature that are not
    // null. One false answer leaves the host unasked, and the call then ends as a refusal does.
    const bool allowed = feature && host && host->set_feature_enabled && model_mods_available(model) &&
                         mod_feature_visible(host, feature);
    const bool switched =
        allowed && host->set_feature_enabled(host->user, feature->package_id, feature->feature_id, on ? 1 : 0) != 0;
    // Sent whenever the host was asked, even when it refused; a call that never reached the host
    // notes nothing.
    if (allowed) note_mod_host_change();
    if (!switched) set_mod_failure_status(model);
    else if (on)
        prompt_missing_mod_resources(model, mod_field_text(feature->package_id), mod_field_text(feature->feature_id), 0);
    // Reached on every path past the null model, after the host has answered.
    refresh_bios_after_mod_change(model);
}

// ---- 2. Quick Mods ---------------------------------------------------------------------

namespace {

// The name beside a row's checkbox, wrapped at the region's edge; a click on it counts as
// a click on the checkbox.
bool quick_mod_name(const char* name, bool* hovered) {
    // ImGui wraps only at a width above zero, so the floor of 1 px keeps wrapping on when the
    // region has no room left.
    const float wrap = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const ImVec2 size = ImGui::CalcTextSize(name, nullptr, false, wrap);
    // Taken before the button moves the cursor; the text is drawn back at this spot.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // ImGui asserts on an invisible button with a zero side, which an empty name would give, so
    // both sides are at least 1 px.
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
        // The fetch comes first because the two tests after it read the record it fills.
        if (fetch_mod_feature(host, i, &entry.feature) && entry.feature.quick_mod &&
            mod_feature_visible(host, &entry.feature))
            shown.push_back(entry);
    }
    // Stable, so features that compare equal stay in host order and do not swap between frames.
    std::stable_sort(shown.begin(), shown.end(), mod_feature_less);

    const bool locked = !model_mods_available(model);
    ImGui::BeginDisabled(locked);
    if (ImGui::BeginChild("##quick_mod_list", ImVec2(0.0f, 0.0f), ImGuiChildFlags_None)) {
        for (const ModFeatureListEntry& entry : shown) {
            const MeridoLauncherCModFeature& f = entry.feature;
            // Both ids go on the stack because the widgets have the same labels in each row; a
            // feature id alone could occur in two packages.
            ImGui::PushID(f.package_id);
            ImGui::PushID(f.feature_id);
            bool on = f.enabled != 0;
            bool toggled = ImGui::Checkbox("##enabled", &on);
            bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
            ImGui::SameLine();
            if (quick_mod_name(f.name, &hovered)) {
                // Taken from the record and not from the checkbox's copy: with enabled 0 a click
                // on the name asks for on, with 1 for off.
                on = !f.enabled;
                toggled = true;
            }
            if (toggled) set_mod_feature_enabled(model, &f, on);
            // Read after the switch, so a failure that this click wrote into the status line can
            // show in the same frame.
            const char* tip = f.show_status ? f.status : model->status_line;
            if (hovered && tip[0]) ImGui::SetTooltip("%s", tip);
            ImGui::PopID();
            ImGui::PopID();
        }
    }
    ImGui::EndChild();
    ImGui::EndDisabled();
}
