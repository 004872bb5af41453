// Shared by the binding tests: a temporary working folder (the binding files default to
// names in the working folder), the generic tables back at their defaults, and a
// zero-filled model on a console profile.
#pragma once
#include "lumora/input/keybinds_file.h"
#include "lumora/model/console_profiles.h"
#include "lumora/model/launcher_model.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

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
