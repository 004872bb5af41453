// What the Mods page tests share: ids of widgets that record no label (combos, child
// regions), computed as Dear ImGui computes them inside nested id scopes.
#pragma once
#include "imgui.h"
#include "imgui_internal.h"

#include <initializer_list>

namespace mods_test {

// The id of label inside the window after pushing each scope's text.
inline ImGuiID id_in_scopes(const char* window_name, std::initializer_list<const char*> scopes, const char* label) {
    ImGuiWindow* window = ImGui::FindWindowByName(window_name);
    if (!window) return 0;
    ImGuiID id = window->ID;
    for (const char* scope : scopes) id = ImHashStr(scope, 0, id);
    return ImHashStr(label, 0, id);
}

}  // namespace mods_test
