// What the page tests share: a zero-filled model with a selected ROM, as the window's
// drawers and the PLAY road see it, the model the DS shell builds for its window, and an
// order check for drawn texts.
#pragma once
#include "lumora/model/console_profiles.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_init.h"
#include "shell/enhancements.h"
#include "shell/host_config.h"
#include "shell/shell_main.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pages_test {

// The parts appear in the text in this order.
inline ::testing::AssertionResult in_order(const std::string& text, const std::vector<std::string>& parts) {
    size_t at = 0;
    for (const std::string& part : parts) {
        const size_t found = text.find(part, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "\"" << part << "\" not in order in:\n" << text;
        at = found + part.size();
    }
    return ::testing::AssertionSuccess();
}

inline std::unique_ptr<LauncherModel> make_ds_model(MeridoLauncherCModHost* mod_host = nullptr) {
    auto m = std::make_unique<LauncherModel>();
    std::memset(m.get(), 0, sizeof *m);
    m->title = "Zelvane";
    m->console_name = "NINTENDO DS";
    m->media_noun = "ROM";
    m->profile = console_profile_by_code("nds");
    m->players = 1;
    m->current_disc = -1;
    m->content_selected = true;
    copy_text_bounded(m->content_path, sizeof m->content_path, "/games/Zelvane.nds");
    copy_text_bounded(m->content_size_text, sizeof m->content_size_text, "16 KiB");
    m->content_verdict = kVerdictVerified;
    m->mod_host = mod_host;
    return m;
}

// The DS shell's road up to the window: mods.ini under home, the settings block, the mod
// host table, the host configuration and the model built from them with a default ROM.
struct DsShellModel {
    // before_init may change the host configuration before model_init reads it.
    DsShellModel(const std::filesystem::path& root, const std::string& default_rom,
                 const std::function<void(MeridoLauncherCHostConfig&)>& before_init = {}) {
        settings.settings_path = root / "home/.config/ZelvaneMerido/mods.ini";
        settings.default_bios_folder = root / "data/bios";
        load_launcher_settings(&settings);
        fill_settings_block_defaults(&block);
        defaults = block;
        copy_settings_to_block(settings, &block);
        fill_mod_host_table(&mod_host, &settings);
        note = console_identity_note(settings.settings_path, settings.default_bios_folder, true);
        fill_ds_host_config(&host, &settings, &mod_host, &defaults, note.c_str());
        if (before_init) before_init(host);
        model = std::make_unique<LauncherModel>();
        model_init(model.get(), &block, &host, default_rom.c_str());
    }
    // What main does when the window closes: the block back, then mods.ini saved.
    bool save_after_window(const char* chosen_rom) {
        model_write_back(model.get(), &block);
        copy_settings_from_block(block, chosen_rom, &settings);
        return save_launcher_settings(&settings);
    }

    LauncherModSettings settings;
    LauncherUserSettings block{}, defaults{};
    MeridoLauncherCModHost mod_host{};
    MeridoLauncherCHostConfig host{};
    std::string note;
    std::unique_ptr<LauncherModel> model;
};

}  // namespace pages_test
