// What the Mods page tests share: a page over the fake mod host with its feature slots on,
// and ids of widgets that record no label (combos), computed as Dear ImGui computes them
// inside nested id scopes.
#pragma once
#include "pages_test_support.h"
#include "support/page_harness.h"

#include "imgui.h"
#include "imgui_internal.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace mods_test {

// The id of label inside the window after pushing each scope's text.
inline ImGuiID id_in_scopes(const char* window_name, std::initializer_list<const char*> scopes, const char* label) {
    ImGuiWindow* window = ImGui::FindWindowByName(window_name);
    if (!window) return 0;
    ImGuiID id = window->ID;
    for (const char* scope : scopes) id = ImHashStr(scope, 0, id);
    return ImHashStr(label, 0, id);
}

// A BIOS-status hook that counts its calls: how often a page checked the BIOS again.
inline int& bios_checks() {
    static int count = 0;
    return count;
}
inline int count_bios_check(const char*, MeridoLauncherCBiosStatus* out) {
    ++bios_checks();
    out->ok = 1;
    return 1;
}

// A DS model over the page's fake mod host, whose feature slots are on; drawn text is
// captured. Tests add features and set what the page draws.
class ModPage : public ::testing::Test {
protected:
    ModPage() {
        host.offer_features();
        model = pages_test::make_ds_model(&host.table);
        page.capture_text(true);
    }

    testing_support::PageHarness page;
    testing_support::FakeModHost& host = page.mod_host;
    std::unique_ptr<LauncherModel> model;
};

}  // namespace mods_test
