// What the start-up and launch tests share: a clean environment of their own, a release
// folder with the stagehost recorder, and readers for what the stand-ins recorded.
#pragma once
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace shell_env {

namespace fs = std::filesystem;

using testing_support::ScopedEnv;

// The launch failure shown when the window hands back no ROM.
inline const char kNoRomText[] = "No ROM was selected. Please provide a legally obtained Zelvane USA revision 0 ROM.";

// The value following an option of an argument vector, or nullopt when it is absent.
inline std::optional<std::string> value_of(const std::vector<std::string>& args, const std::string& option) {
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == option) return args[i + 1];
    return std::nullopt;
}

inline bool has(const std::vector<std::string>& args, const std::string& element) {
    for (const std::string& a : args)
        if (a == element) return true;
    return false;
}

inline fs::path fixture_rom() { return fs::path(LUMORA_SOURCE_DIR) / "tests/fixtures/rom/Zelvane.nds"; }
inline fs::path fixture_bios() { return fs::path(LUMORA_SOURCE_DIR) / "tests/fixtures/bios"; }

// What the stagehost recorder wrote.
struct StagehostRecord {
    std::string cwd;
    std::optional<std::string> renderer;
    std::vector<std::string> argv;
};

// Waits for the record (stagehost is not waited for by the launcher) and parses it.
inline std::optional<StagehostRecord> read_stagehost_record(const fs::path& path, int timeout_seconds = 20) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string text = testing_support::read_file(path);
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    if (lines.size() < 3) return std::nullopt;
    StagehostRecord record;
    record.cwd = lines[0].substr(4);
    if (lines[1] != "NDS_3D_RENDERER unset") record.renderer = lines[1].substr(16);
    size_t argc = std::stoul(lines[2].substr(5));
    if (lines.size() != argc + 3) return std::nullopt;
    record.argv.assign(lines.begin() + 3, lines.end());
    return record;
}

// The recorded argument vector in the form of the golden file: one element per line, the
// test's folder written as @TMP@.
inline std::string argv_in_golden_form(const StagehostRecord& record, const std::string& tmp) {
    std::string text;
    for (std::string element : record.argv) {
        for (size_t at; (at = element.find(tmp)) != std::string::npos;) element.replace(at, tmp.size(), "@TMP@");
        text += element + "\n";
    }
    return text;
}

inline std::string golden_stagehost_argv() {
    return testing_support::read_file(fs::path(LUMORA_SOURCE_DIR) / "tests/fixtures/launch/stagehost-argv.txt");
}

// The dialog stand-in's log: one entry per start, program name first.
inline std::vector<std::vector<std::string>> read_dialog_log(const fs::path& path) {
    std::vector<std::vector<std::string>> starts;
    if (!fs::exists(path)) return starts;
    std::string text = testing_support::read_file(path);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\036', pos);
        if (end == std::string::npos) end = text.size();
        std::string entry = text.substr(pos, end - pos);
        std::vector<std::string> fields;
        size_t f = 0;
        while (f < entry.size()) {
            size_t nul = entry.find('\0', f);
            if (nul == std::string::npos) nul = entry.size();
            fields.push_back(entry.substr(f, nul - f));
            f = nul + 1;
        }
        starts.push_back(fields);
        pos = end + 1;
    }
    return starts;
}

// A folder holding the dialog stand-in under each of the given names.
inline fs::path dialog_folder(const fs::path& folder, const std::vector<std::string>& names) {
    fs::create_directories(folder);
    for (const std::string& name : names) fs::create_symlink(ZVN_DIALOG_RECORDER, folder / name);
    return folder;
}

// A release folder as the game ships it: stagehost (the recorder) and an empty game.toml.
inline fs::path make_release(const fs::path& folder) {
    fs::create_directories(folder);
    fs::create_symlink(ZVN_STAGEHOST_RECORDER, folder / "stagehost");
    testing_support::write_file(folder / "game.toml", "");
    return folder;
}

// Every test runs in its own temporary folder with a clean environment: HOME inside it,
// no dialog program on PATH (a real one would wait for a click), nothing that changes
// the data folder, the renderer or the live-overlay options.
class ShellEnvTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(tmp / "home");
        fs::create_directories(tmp / "tmp");
        fs::create_directories(tmp / "no-programs");
        env.set("HOME", (tmp / "home").string());
        env.set("TMPDIR", (tmp / "tmp").string());
        env.set("PATH", (tmp / "no-programs").string());
        env.set("ZVN_TEST_DIALOG_LOG", dialog_log().string());
        env.set("ZVN_TEST_STAGEHOST_RECORD", record_path().string());
        for (const char* name : {"XDG_CONFIG_HOME", "ZVN_MERIDO_DATA_DIR", "NDS_3D_RENDERER",
                                 "NDS_LIVE_OVERLAY_COMMAND", "NDS_LIVE_OVERLAY_CACHE", "ZVN_TEST_DIALOG_STATUS",
                                 "ZVN_TEST_WINDOW_RESULT", "ZVN_TEST_WINDOW_ROM", "ZVN_TEST_WINDOW_PLAYER_NAME",
                                 "ZVN_TEST_WINDOW_REPORT"})
            env.unset(name);
    }

    fs::path dialog_log() const { return tmp / "dialogs.log"; }
    fs::path record_path() const { return tmp / "stagehost-record.txt"; }
    fs::path mods_ini() const { return tmp / "home/.config/ZelvaneMerido/mods.ini"; }
    // Puts the three dialog stand-ins first on PATH.
    void use_dialog_programs(const std::vector<std::string>& names = {"zenity", "kdialog", "xmessage"}) {
        env.set("PATH", dialog_folder(tmp / "dialogs", names).string());
    }

    // A release folder beside which the launcher runs, and a data folder holding the
    // fixture ROM as Zelvane.nds, named by ZVN_MERIDO_DATA_DIR.
    void set_up_game() {
        release = make_release(tmp / "release");
        data = tmp / "data";
        fs::create_directories(data);
        fs::copy_file(fixture_rom(), data / "Zelvane.nds");
        env.set("ZVN_MERIDO_DATA_DIR", data.string());
    }

    testing_support::TempDir tmp;
    ScopedEnv env;
    fs::path release, data;
};

}  // namespace shell_env
