// Shared by the dialog tests: environment changes undone after each test, a PATH made of
// stand-in picker programs whose runs are logged, a model filled from the DS host
// configuration, and a headless GUI driven by mouse and keyboard events.
#pragma once
#include "lumora/launcher_c_api.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_init.h"
#include "lumora/window/builtin_browser.h"
#include "lumora/window/desktop_pickers.h"
#include "lumora/window/file_dialogs.h"
#include "model/model_test_support.h"
#include "shell/host_config.h"
#include "shell/mod_settings.h"
#include "shell/shell_main.h"
#include "support/imgui_recorder.h"
#include "support/test_helpers.h"
#include "window_headless/headless_gui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dialog_test {

namespace fs = std::filesystem;

using testing_support::ScopedEnv;

inline std::string picker_standin_script() {
    return std::string(LUMORA_SOURCE_DIR) + "/tests/standins/picker_standin.sh";
}

struct PickerRun {
    std::vector<std::string> argv;
    std::vector<std::string> env;
    // The values of every entry "name=..." in the environment, in order.
    std::vector<std::string> values(const std::string& name) const {
        std::vector<std::string> out;
        for (const std::string& e : env)
            if (e.compare(0, name.size() + 1, name + "=") == 0) out.push_back(e.substr(name.size() + 1));
        return out;
    }
};

inline std::vector<std::string> split_nul(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\0', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// A fresh working folder and a PATH that holds only the stand-in programs installed; a
// display name, no desktop and no forced built-in browser; each run of a stand-in logged.
class PickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        bin_ = dir_.path() / "bin";
        work_ = dir_.path() / "work";
        fs::create_directories(bin_);
        fs::create_directories(work_);
        log_ = (dir_.path() / "runs.log").string();
        char cwd[4096];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        previous_cwd_ = cwd;
        ASSERT_EQ(::chdir(work_.c_str()), 0);
        fs::create_directories(dir_.path() / "exe");
        set_executable_folder_override((dir_.path() / "exe").c_str());
        env_.set("PATH", bin_.string())
            .set("DISPLAY", ":standin")
            .set("PICKER_STANDIN_LOG", log_)
            .unset("WAYLAND_DISPLAY")
            .unset("XDG_SESSION_DESKTOP")
            .unset("XDG_CURRENT_DESKTOP")
            .unset("LUMORA_BUILTIN_FILE_PICKER")
            .unset("MERIDO_HOST_LD_LIBRARY_PATH")
            .unset("MERIDO_DISC_HINT")
            .unset("MERIDO_APPIMAGE_PATH");
        for (const char* name : {"STATUS", "OUT", "ERR", "SIGNAL", "WAIT"})
            for (const char* program : {"", "_zenity", "_kdialog"})
                env_.unset(("PICKER_STANDIN_" + std::string(name) + program).c_str());
        desktop_picker_failed = false;
        set_picker_warning_box(record_warning);
        warnings().clear();
        builtin_browser_state() = BuiltinBrowserState{};
    }
    void TearDown() override {
        builtin_browser_state() = BuiltinBrowserState{};
        set_picker_warning_box(nullptr);
        desktop_picker_failed = false;
        set_executable_folder_override(nullptr);
        ASSERT_EQ(::chdir(previous_cwd_.c_str()), 0);
    }

    void install(const char* name) { fs::create_symlink(picker_standin_script(), bin_ / name); }

    // How every stand-in answers, or one of them when program is given.
    void answer(int status, const std::string& out = "", const std::string& err = "", const char* program = "") {
        const std::string suffix = *program ? std::string("_") + program : "";
        env_.set(("PICKER_STANDIN_STATUS" + suffix).c_str(), std::to_string(status))
            .set(("PICKER_STANDIN_OUT" + suffix).c_str(), out)
            .set(("PICKER_STANDIN_ERR" + suffix).c_str(), err);
    }

    std::vector<PickerRun> runs() const {
        std::vector<PickerRun> out;
        std::error_code ec;
        if (!fs::exists(log_, ec)) return out;
        const std::string text = testing_support::read_file(log_);
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\035', start);
            if (end == std::string::npos) break;
            const std::string record = text.substr(start, end - start);
            const size_t mark = record.find('\036');
            PickerRun run;
            run.argv = split_nul(record.substr(0, mark));
            if (mark != std::string::npos) run.env = split_nul(record.substr(mark + 1));
            out.push_back(std::move(run));
            start = end + 1;
        }
        return out;
    }

    struct Warning {
        std::string title, message;
    };
    static std::vector<Warning>& warnings() {
        static std::vector<Warning> list;
        return list;
    }
    static void record_warning(const char* title, const char* message) {
        warnings().push_back({title ? title : "", message ? message : ""});
    }

    testing_support::TempDir dir_;
    fs::path bin_;
    fs::path work_;
    std::string log_;
    std::string previous_cwd_;
    ScopedEnv env_;
};

// The fixture ROM, whose SHA-1 is the digest this test build accepts.
inline std::string fixture_rom() { return std::string(LUMORA_SOURCE_DIR) + "/tests/fixtures/rom/Zelvane.nds"; }

// The launcher model as the DS game's window builds it: the shell's settings block and host
// configuration through model_init. The shell's settings file, which a remembered
// selection saves, lies in the given folder.
struct DsModel {
    explicit DsModel(const fs::path& folder) {
        settings.settings_path = folder / "mods.ini";
        fill_settings_block_defaults(&block);
        fill_ds_host_config(&host, &settings, nullptr, &block, nullptr);
        model = std::make_unique<LauncherModel>();
        model_init(model.get(), &block, &host, nullptr);
    }
    LauncherModSettings settings;
    LauncherUserSettings block{};
    MeridoLauncherCHostConfig host{};
    std::unique_ptr<LauncherModel> model;
};

// Records what a callback received.
struct CallbackLog {
    int calls = 0;
    std::vector<std::optional<std::string>> paths;
    PickerCallback callback() {
        return [this](const char* path) {
            ++calls;
            paths.push_back(path ? std::optional<std::string>(path) : std::nullopt);
        };
    }
};

// A headless GUI that hosts the built-in browser the way the launcher window does, and
// clicks and types through real input events.
class BrowserGui {
public:
    BrowserGui() : theme_(select_launcher_theme("nds")) {
        imgui_recorder_start(ImGui::GetCurrentContext());
        imgui_recorder_clear();
    }
    void frame() {
        imgui_recorder_clear();
        gui_.frame([this] { draw_builtin_browser_popup(theme_); });
    }
    // A newly opened popup measures itself in its first frame and shows from the second.
    void settle() {
        frame();
        frame();
    }
    // Clicks the newest item with this label (drawn in the last frame).
    bool click(const std::string& label) {
        const RecordedItem* item = imgui_recorder_find(label);
        if (!item) return false;
        const ImVec2 at = item->rect.GetCenter();
        ImGuiIO& io = ImGui::GetIO();
        io.AddMousePosEvent(at.x, at.y);
        frame();
        io.AddMouseButtonEvent(0, true);
        frame();
        io.AddMouseButtonEvent(0, false);
        frame();
        frame();   // what the click changed shows in this frame
        return true;
    }
    void type(const std::string& text) {
        ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
        frame();
    }
    void key(ImGuiKey key) {
        ImGuiIO& io = ImGui::GetIO();
        io.AddKeyEvent(key, true);
        frame();
        io.AddKeyEvent(key, false);
        frame();
    }
    bool drawn(const std::string& label) const { return imgui_recorder_find(label) != nullptr; }
    const LauncherTheme& theme() const { return theme_; }

private:
    HeadlessGui gui_;
    LauncherTheme theme_;
};

// The label of a listing row as the browser draws it.
inline std::string row_label(const fs::path& path, bool folder) {
    return (folder ? "[Folder] " : "") + path.filename().string() + "##" + path.string();
}

}  // namespace dialog_test
