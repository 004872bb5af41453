// Shared by the binding tests: a temporary working folder (the binding files default to
// names in the working folder), the generic tables back at their defaults, and a
// zero-filled model on a console profile.
#pragma once
#include "lumora/input/keybinds_file.h"
#include "lumora/model/console_profiles.h"
#include "lumora/model/launcher_model.h"
#include "lumora/window/connected_gamepad.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace input_test {

inline std::string fixture(const char* name) {
    return testing_support::read_file(std::string(LUMORA_SOURCE_DIR) + "/tests/fixtures/input/" + name);
}

inline std::unique_ptr<LauncherModel> blank_model(const char* profile_code) {
    auto m = std::make_unique<LauncherModel>();
    std::memset(m.get(), 0, sizeof *m);
    m->profile = profile_code ? console_profile_by_code(profile_code) : nullptr;
    m->players = 2;
    return m;
}

// A connected pad as the window's gamepad slots report it.
inline ConnectedGamepad pad(int id, const char* name, const char* guid) {
    ConnectedGamepad g{};
    g.id = id;
    std::snprintf(g.name, sizeof g.name, "%s", name);
    std::snprintf(g.guid, sizeof g.guid, "%s", guid);
    return g;
}

// Player 1-8 plays on a gamepad with that GUID (empty: none chosen yet) and display name.
inline void on_pad(LauncherModel* m, int player, const char* guid = "", const char* name = "") {
    m->settings.player_input_source[player - 1] = 2;
    std::snprintf(m->settings.player_gamepad_id[player - 1], 40, "%s", guid);
    std::snprintf(m->pad_name[player - 1], 64, "%s", name);
}

class InWorkingFolder : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        keybinds_reset_player(1);
        keybinds_reset_player(2);
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    std::filesystem::path file(const std::string& name) const { return dir_ / name; }
    std::string read(const std::string& name) const { return testing_support::read_file(file(name)); }
    void write(const std::string& name, const std::string& text) const { testing_support::write_file(file(name), text); }

    testing_support::TempDir dir_;

private:
    std::filesystem::path previous_;
};

}  // namespace input_test
