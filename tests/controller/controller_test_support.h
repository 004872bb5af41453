// Shared by the controller screen tests: a working folder of their own with the binding
// files loaded afresh, models on each console profile, connected pads, the pads' idleness
// in the test's hands, and what a drawn screen holds.
#pragma once
#include "lumora/input/binding_bridge.h"
#include "lumora/input/binding_table_rules.h"
#include "lumora/input/controller_screen.h"
#include "lumora/model/console_profiles.h"
#include "lumora/model/launcher_model.h"
#include "lumora/window/gamepads.h"
#include "model/model_test_support.h"
#include "support/page_harness.h"

#include "imgui_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace controller_test {

// A model on the profile with what model_init leaves in the fields the screens read: every
// player on the keyboard, no mouse buttons bound, sensitivities at 1 and 0.1, the binding
// files of the working folder loaded.
inline std::unique_ptr<LauncherModel> model_on(const char* code, int players = 2) {
    auto m = std::make_unique<LauncherModel>();
    std::memset(m.get(), 0, sizeof *m);
    m->profile = console_profile_by_code(code);
    m->players = players;
    m->ff_scale = 1;
    m->current_disc = -1;
    for (int p = 0; p < kMaxPlayers; ++p) m->settings.player_input_source[p] = 1;
    for (int& b : m->settings.mouse_button_binding) b = -1;
    m->settings.mouse_sensitivity = 0.1f;
    m->settings.motion_sensitivity = 1.0f;
    load_key_bindings(m.get(), nullptr, nullptr);
    return m;
}

inline ConnectedGamepad pad(int id, const char* name, const char* guid, bool gyro = false, float gyro_value = 0.0f) {
    ConnectedGamepad g{};
    g.id = id;
    std::snprintf(g.name, sizeof g.name, "%s", name);
    std::snprintf(g.guid, sizeof g.guid, "%s", guid);
    g.gyro_valid = gyro;
    g.gyro_value = gyro_value;
    return g;
}

// The frame loop's list of connected pads.
inline void connect(const std::vector<ConnectedGamepad>& pads) {
    connected_gamepad_count = int(std::min<size_t>(pads.size(), 8));
    for (int i = 0; i < connected_gamepad_count; ++i) connected_gamepads[i] = pads[size_t(i)];
}

// Player 1-8 plays on the pad (GUID, display name, pad id).
inline void on_pad(LauncherModel* m, int player, const char* guid, const char* name = "", int id = 0) {
    m->settings.player_input_source[player - 1] = 2;
    std::snprintf(m->settings.player_gamepad_id[player - 1], 40, "%s", guid);
    std::snprintf(m->pad_name[player - 1], 64, "%s", name);
    m->pad_id[player - 1] = id;
    m->settings.player_gamepad_number[player - 1] = id ? id + 1 : 0;
}

// The sections ("cfg_...") that items of the last frame were drawn into, in order.
inline std::vector<std::string> sections_drawn(const testing_support::PageHarness& page) {
    std::vector<std::string> found;
    for (const RecordedItem& item : page.items()) {
        size_t start = 0;
        while (start <= item.window.size()) {
            size_t end = item.window.find('/', start);
            if (end == std::string::npos) end = item.window.size();
            std::string part = item.window.substr(start, end - start);
            const size_t suffix = part.rfind('_');
            if (suffix != std::string::npos && part.size() - suffix == 9) part.resize(suffix);
            if (part.rfind("cfg_", 0) == 0 && std::find(found.begin(), found.end(), part) == found.end())
                found.push_back(part);
            start = end + 1;
        }
    }
    return found;
}

// The child window of a section, by the last part of its name.
inline ImGuiWindow* section_window(const char* section) {
    const std::string part = "/" + std::string(section) + "_";
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
        const std::string name = w->Name;
        const size_t at = name.rfind('/');
        if (at != std::string::npos && name.compare(at, part.size(), part) == 0 && name.size() == at + part.size() + 8)
            return w;
    }
    return nullptr;
}

// The id of a binding cell's button: section "cfg_binds", the table, the button, then the
// slot (when there are two) and the button's own id.
inline ImGuiID cell_id(const char* table, int button, const char* leaf, int slot = -1) {
    ImGuiWindow* w = section_window("cfg_binds");
    if (!w) return 0;
    ImGuiID id = ImHashStr(table, 0, w->ID);
    id = ImHashData(&button, sizeof button, id);
    if (slot >= 0) id = ImHashData(&slot, sizeof slot, id);
    return ImHashStr(leaf, 0, id);
}

// Each test starts in a working folder of its own, with nothing connected, every pad at
// rest and the screens' run-long state back at its start.
class ControllerTest : public model_test::WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        reset_controller_screens();
        connected_gamepad_count = 0;
        saved_idle_ = binding_pad_idle;
        binding_pad_idle = [this](int pad_id) { return busy_pad_ != pad_id; };
    }
    void TearDown() override {
        binding_pad_idle = saved_idle_;
        connected_gamepad_count = 0;
        reset_controller_screens();
        WorkingFolderTest::TearDown();
    }

    int busy_pad_ = -1;   // the pad the test holds down
    std::function<bool(int)> saved_idle_;
};

}  // namespace controller_test
