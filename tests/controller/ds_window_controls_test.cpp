// Every control the DS window offers on its Settings, Controller and Mods views, driven
// through the page harness over the shell's own road: mods.ini as the last run left it, the
// window, a change, what main does when the window closes, then a second run. The second
// window shows the change, mods.ini holds it and stagehost's argument vector carries it
// (or, for a value stagehost reads from mods.ini, names that file). Controls without a
// place in mods.ini are not offered; a key the game cannot take is refused at capture.
#include "lumora/model/binding_capture.h"
#include "lumora/model/model_views_display.h"
#include "lumora/app/capture_routing.h"
#include "lumora/window/launcher_images.h"
#include "controller_test_support.h"
#include "pages/pages_test_support.h"
#include "shell/launch.h"
#include "support/headless_textures.h"
#include "support/page_harness.h"
#include "support/test_helpers.h"

#include "imgui_internal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using controller_test::cell_id;
using controller_test::section_window;
using pages_test::DsShellModel;
using testing_support::PageHarness;

// Expected behaviour is held in tables of Control rows, and check_control plays each row through
// two launcher runs that share one root folder. The first run starts from a removed or prepared
// mods.ini, applies the row's change through clicks and routed SDL events, and saves. The second
// is built anew over the same folder and compared with the expected line, drawn text and
// arguments. Helpers ahead of the fixture recompute Dear ImGui ids for items that cannot be found
// by label. Two tests walk the tables; three more drive the fixture directly for absent controls,
// refused inputs and a value shared by two views.
constexpr const char* kModsIni = "@MODS_INI@";   // the argument names mods.ini
// Package id, then feature id: both are id scopes in that order, so swapping them gives another
// hash and the item is not found.
constexpr const char* kKesh = "zvn-kesh-controls";
constexpr const char* kKeshId = "kesh-controls";

// Scancode and keycode are both filled in; the zeroed rest means no modifiers and no key repeat.
SDL_Event key_down(SDL_Scancode scancode, SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_EVENT_KEY_DOWN;
    e.key.scancode = scancode;
    e.key.key = key;
    return e;
}

SDL_Event pad_button(SDL_GamepadButton button) {
    SDL_Event e{};
    e.type = SDL_EVENT_GAMEPAD_BUTTON_DOWN;
    // The same gamepad instance id as the stick event in the refusal test, so both count as one
    // pad.
    e.gbutton.which = 1;
    e.gbutton.button = Uint8(button);
    return e;
}

// The newest item whose id is the label's under the given id scopes of whichever window it
// went into: the combos and switches of the Mods view record no label.
const RecordedItem* find_scoped(const PageHarness& page, std::initializer_list<const char*> scopes, const char* label) {
    const std::vector<RecordedItem>& items = page.items();
    // Walks backwards because later items are newer; the first match is then the most recent
    // recording of that id.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        ImGuiWindow* window = ImGui::FindWindowByName(it->window.c_str());
        if (!window) continue;
        // Mirrors Dear ImGui's id stack: the window's id seeds the first scope's hash, and each
        // result seeds the next. It is recomputed per item because items can lie in different
        // windows with different seeds.
        ImGuiID id = window->ID;
        for (const char* scope : scopes) id = ImHashStr(scope, 0, id);
        if (it->id == ImHashStr(label, 0, id)) return &*it;
    }
    return nullptr;
}

// The host shortcut table's "key" or "pad" button of shortcut 0.
ImGuiID shortcut_button(const char* leaf) {
    ImGuiWindow* w = section_window("cfg_assist_binds");
    // Without the section's window the id is 0, Dear ImGui's value for no item.
    if (!w) return 0;
    const int row = 0;
    ImGuiID id = ImHashStr("controller_assist_binds", 0, w->ID);
    // An integer pushed on Dear ImGui's id stack is hashed as its raw bytes, not as text, so the
    // row goes through ImHashData while its neighbours go through ImHashStr.
    id = ImHashData(&row, sizeof row, id);
    return ImHashStr(leaf, 0, id);
}

// The element after the option, or "(absent)".
std::string value_of(const std::vector<std::string>& argv, const std::string& option) {
    // Comparing i + 1 with the size keeps an empty vector from wrapping round and an option in
    // last place from reading past the end. With {"--fullscreen", "off"}, i = 0 passes since 1 <
    // 2, and "off" is returned; the first occurrence wins.
    for (size_t i = 0; i + 1 < argv.size(); ++i)
        if (argv[i] == option) return argv[i + 1];
    return "(absent)";
}

fs::path mods_ini_under(const fs::path& root) { return root / "home/.config/ZelvaneMerido/mods.ini"; }

// Fixture whose page, root folder and ROM path serve both runs of a control. The helpers are
// public because check_control and the table's lambdas call them from outside the class. Click
// helpers return false when the item is missing, which lets rows chain them with && and stop at
// the first failure.
class DsWindowControls : public controller_test::ControllerTest {
public:
    // One run of the launcher: mods.ini as it stands (after `prepare` changed the record and
    // saved it, when given), the window on the view.
    std::unique_ptr<DsShellModel> start(int view, const std::function<void(LauncherModSettings&)>& prepare = {}) {
        reset_controller_screens();
        // The prepared settings travel through mods.ini: a separate model is changed, saved and
        // destroyed before the run's own model is built, so the run sees them as left by an
        // earlier run.
        if (prepare) {
            DsShellModel before(root_.path(), rom_);
            prepare(before.settings);
            // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void
            // and this one returns the model.
            EXPECT_TRUE(save_launcher_settings(&before.settings)) << before.settings.error_text;
        }
        auto ds = std::make_unique<DsShellModel>(root_.path(), rom_);
        load_key_bindings(ds->model.get(), nullptr, nullptr);
        model_set_view(ds->model.get(), view);
        page.capture_text(true);
        // The page gets a raw pointer, so the caller must keep the returned object alive while it
        // steps the page. The new model is handed over before the next step, which matters because
        // the previous run's model may already be gone.
        page.draw_launcher(ds->model.get());
        page.move_mouse(ImVec2(1.0f, 1.0f));   // no tooltip from where the last run clicked
        // More than one frame, since Dear ImGui sizes windows from what it measured in the frame
        // before.
        page.step(3);
        return ds;
    }

    bool click_label(const std::string& label) {
        const bool clicked = page.click(label);
        // These frames draw what the click opened, so the second half of a chain such as pick()
        // can find the list entry.
        page.step(2);
        return clicked;
    }
    bool click_item(const RecordedItem* item) {
        if (!item) return false;
        // The item is not touched after this click: it points into the page's recording, which
        // later frames replace.
        page.click_at(item->rect.GetCenter());
        page.step(2);
        return true;
    }
    bool click_id(ImGuiID id) { return click_item(page.find_id(id)); }
    bool click_unlabelled(const char* label) { return click_item(page.find_unlabelled(label)); }
    bool click_scoped(std::initializer_list<const char*> scopes, const char* label) {
        return click_item(find_scoped(page, scopes, label));
    }
    // Hands the event to the capture router together with the known pads and the binding targets,
    // as an event arriving while a cell waits for input. The click that opens the capture must
    // come first.
    void route(LauncherModel* m, const SDL_Event& e) {
        route_capture_event(m, e, connected_gamepads, connected_gamepad_count, binding_capture_targets());
        page.step(2);
    }
    // The Mods view's row of a feature, selected by a click.
    bool select_feature(const char* name, const char* title) {
        // The row is matched by its full text, for example "Kesh Controls", a line break, then
        // "ZVN Kesh Controls  0.1.0###row". The part after ### is the same for the rows, so only
        // the text tells them apart, and a feature with another version number would not be found.
        return click_label(std::string(name) + "\n" + title + "  0.1.0###row");
    }
    // An item of a list that may lie outside its window's view, scrolled into it first.
    bool click_in_view(const std::string& label) {
        const RecordedItem* item = page.find(label);
        ImGuiWindow* window = item ? ImGui::FindWindowByName(item->window.c_str()) : nullptr;
        if (!window) return false;
        // Contains asks for the whole rectangle, so a partly clipped entry is scrolled too.
        if (!window->InnerClipRect.Contains(item->rect)) {
            // Moves the scroll by the distance between the item's top and the view's top. With
            // scroll 100, item top 900 and view top 300 the target is 700, which brings the item
            // to the top edge. Dear ImGui clamps the target near the end of a list, where the item
            // ends up lower but still in view.
            ImGui::SetScrollY(window, window->Scroll.y + item->rect.Min.y - window->InnerClipRect.Min.y);
            // The scroll target takes effect when the window begins its next frame; the item has
            // moved by then, so click_label looks it up afresh.
            page.step(2);
        }
        return click_label(label);
    }
    // A feature option's combo, then the entry with the label.
    bool pick_option(const char* package, const char* feature, const char* option, const char* label) {
        // The combo is found by its scopes because "##choice" is shared by the options; the entry
        // in the opened list is then found by its text. If the combo is missing, && keeps the
        // entry from being looked for.
        return click_scoped({package, feature, option}, "##choice") &&
               click_in_view(std::string(label) + "###choice_item");
    }

    std::string mods_ini_text() const { return testing_support::read_file(mods_ini_under(root_.path())); }
    // stagehost's vector for a PLAY of this run, with the values main hands the launch.
    std::vector<std::string> stagehost_vector(const DsShellModel& ds) const {
        // Values come from two places: the window's block supplies layout, fullscreen,
        // supersampling and antialiasing, while the settings supply widescreen and are passed
        // whole for the feature options and bindings.
        StagehostInputs in;
        in.executable_folder = root_.path() / "release";
        in.data_folder = root_.path() / "data";
        in.rom_path = rom_;
        in.bios_folder = root_.path() / "data/bios";
        in.generated_firmware = true;
        in.screen_layout = ds.block.screen_layout;
        in.fullscreen_mode = ds.block.fullscreen_mode;
        in.widescreen = ds.settings.adaptive_widescreen;
        in.supersampling = ds.block.supersampling;
        in.antialiasing = ds.block.antialiasing;
        return stagehost_arguments(in, ds.settings);
    }

    // Lets the free function check_control locate mods.ini under the fixture's folder.
    const fs::path& root() const { return root_.path(); }

    PageHarness page{ImVec2(1100, 3800)};   // every Kesh Controls option shows without scrolling

protected:
    void SetUp() override {
        ControllerTest::SetUp();
        fs::create_directories(root_.path() / "data");
        rom_ = model_test::fixture_path("rom/Zelvane.nds");
        launcher_images.brand = testing_support::headless_asset_texture("brand_nds.tga", 9001);
        launcher_images.pad = testing_support::headless_asset_texture("pad_nds.tga", 9003);
    }

    // Set in SetUp and given to each model and to stagehost's inputs, so it must be filled before
    // start() is called.
    std::string rom_;
};

using Change = std::function<bool(DsWindowControls&, LauncherModel*)>;

// One control: how the user changes it, and what the change leaves.
struct Control {
    int view;
    // Goes into the failure trace; with dozens of rows in one test it is what identifies the
    // failing one.
    std::string name;
    // Left empty, the run starts without a mods.ini, as check_control has just removed it.
    std::function<void(LauncherModSettings&)> prepare;   // what mods.ini holds before
    // Left empty when the control is drawn as soon as the view opens.
    std::function<bool(DsWindowControls&)> open;         // reaching it, in both runs
    // Returns false when a step could not be carried out, which ends the row as a failure.
    Change change;
    // Without line breaks; check_control adds them on both sides to match a whole line.
    std::string line;                                     // the mods.ini line it leaves
    // Option and expected value; kModsIni as the value is replaced by the path of this run's
    // mods.ini.
    std::vector<std::pair<std::string, std::string>> arguments;   // in stagehost's vector
    std::string shown;                                    // what the second window draws
};

Change pick(const char* combo, const char* entry) {
    // The lambda copies the pointers, not the text, so the strings must outlive the table row.
    // Literals and the static action table do; a temporary string's c_str() would not.
    return [=](DsWindowControls& t, LauncherModel*) { return t.click_unlabelled(combo) && t.click_label(entry); };
}
Change press(const char* label) {
    // For a cycling button the label holds the value before the click: "1x###cycle" is pressed to
    // reach 2x. The row therefore also fails if the control does not start at that value.
    return [=](DsWindowControls& t, LauncherModel*) { return t.click_label(label); };
}
Change press_unlabelled(const char* label) {
    return [=](DsWindowControls& t, LauncherModel*) { return t.click_unlabelled(label); };
}
// A binding cell of the A button, then the input that binds it.
Change bind_a(const char* leaf, SDL_Event input) {
    return [=](DsWindowControls& t, LauncherModel* m) {
        // Index 4 is the A button's place in the binding lists: binding K replaces the fifth
        // keyboard value, 29, with K's scancode 14. The click starts the capture, so a missing
        // cell returns before any input is routed.
        if (!t.click_id(cell_id("binds", 4, leaf))) return false;
        t.route(m, input);
        return true;
    };
}
Change bind_shortcut(const char* leaf, SDL_Event input) {
    return [=](DsWindowControls& t, LauncherModel* m) {
        if (!t.click_id(shortcut_button(leaf))) return false;
        t.route(m, input);
        // The Backspace row has to pass this as well, so an unbound shortcut must not be stored as
        // a negative number here.
        return m->settings.shortcut_keys[0] >= 0;
    };
}
std::function<bool(DsWindowControls&)> feature(const char* name, const char* title) {
    // Used as a row's open step and repeated in the second run, whose new window must have the
    // feature selected before its options are drawn.
    return [=](DsWindowControls& t) { return t.select_feature(name, title); };
}
Change option(const char* package, const char* feature, const char* id, const char* label) {
    return [=](DsWindowControls& t, LauncherModel*) { return t.pick_option(package, feature, id, label); };
}
// A feature's switch in the list, under its group and its ids.
Change feature_switch(const char* group, const char* package, const char* id) {
    // The group is the outermost scope here, unlike the option combos, which start at the package.
    // A click toggles, so the expected value depends on the default: Widescreen starts on and
    // becomes false, Frame Interpolation starts off and becomes true.
    return [=](DsWindowControls& t, LauncherModel*) { return t.click_scoped({group, package, id}, "##enabled"); };
}

// Rows that use the keyboard cells of the A button need this source in place from the start; 1 is
// the value the "Input source" row leaves for Keyboard.
void keyboard_source(LauncherModSettings& s) { s.player_src = 1; }

std::vector<Control> settings_and_controller_controls() {
    const int S = kViewSettings, C = kViewController;
    return {
        {S, "Window scale", {}, {}, pick("##window_scale", "5x"), "window_scale=5",
         {{"--runtime-settings-path", kModsIni}}, "Window scale { 5x }"},
        {S, "Renderer", {}, {}, pick("##renderer", "Software"), "renderer_type=soft",
         {{"--runtime-settings-path", kModsIni}}, "Renderer { Software }"},
        {S, "Automatic quality", {}, {}, press_unlabelled("##automatic_quality"), "automatic_quality=false",
         {{"--runtime-settings-path", kModsIni}}, "Automatic quality [ ]"},
        {S, "Supersampling", {}, {}, press("1x###cycle"), "supersampling=2", {{"--supersampling", "2"}},
         "Supersampling [ 2x ]"},
        {S, "Fullscreen", {}, {}, pick("##fullscreen", "Borderless"), "fullscreen=1", {{"--fullscreen", "borderless"}},
         "Fullscreen { Borderless }"},
        {S, "Screen layout", {}, {}, press("Separate windows###cycle"), "display_layout=0",
         {{"--screen-layout", "stacked"}}, "Screen layout [ Stacked window ]"},
        {S, "Linear filtering", {}, {}, press_unlabelled("##filter"), "linear_filter=true",
         {{"--runtime-settings-path", kModsIni}}, "Linear filtering [x]"},
        // Without HD rendering the window's antialiasing is the one stagehost gets.
        {S, "Antialiasing", [](LauncherModSettings& s) { s.hd_rendering = false; }, {}, press("Off###cycle"),
         "antialiasing=2", {{"--antialiasing", "2"}}, "Antialiasing [ 2x ]"},
        {S, "Volume", {}, {}, press("-"), "volume=95", {{"--runtime-settings-path", kModsIni}}, "95%"},
        {S, "Restore Defaults", [](LauncherModSettings& s) { s.volume = 40; s.fullscreen = 2; }, {},
         [](DsWindowControls& t, LauncherModel*) {
             return t.click_label("Restore Defaults") && t.click_label("Restore Defaults");   // then the modal's
         },
         "volume=100", {{"--fullscreen", "off"}}, "100%"},

        {C, "Input source", {}, {}, pick("##csrc", "Keyboard"), "player_src=1", {{"--runtime-settings-path", kModsIni}},
         "Input source Keyboard"},
        {C, "A key", keyboard_source, {}, bind_a("##key", key_down(SDL_SCANCODE_K, SDLK_K)),
         "keyboard_bindings=82,81,80,79,14,27,22,4,20,26,40,42",
         {{"--keyboard-bindings", "82,81,80,79,14,27,22,4,20,26,40,42"}}, "[ K ]"},
        {C, "A pad button", {}, {}, bind_a("##pad", pad_button(SDL_GAMEPAD_BUTTON_EAST)),
         "gamepad_bindings=12,13,14,15,2,2,3,4,10,11,7,5", {{"--gamepad-bindings", "12,13,14,15,2,2,3,4,10,11,7,5"}},
         "A [ b ]"},
        {C, "Auto Map All", keyboard_source, {},
         [](DsWindowControls& t, LauncherModel* m) {
             if (!t.click_label("Auto Map All")) return false;
             t.route(m, key_down(SDL_SCANCODE_K, SDLK_K));   // Up, the first it asks for
             // Escape ends the mapping after one input and keeps what was bound: the first value
             // goes from 82 to 14, and the other eleven keep their defaults.
             t.route(m, key_down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE));
             return true;
         },
         "keyboard_bindings=14,81,80,79,29,27,22,4,20,26,40,42",
         {{"--keyboard-bindings", "14,81,80,79,29,27,22,4,20,26,40,42"}}, "Up [ K ]"},
        {C, "Reset to Defaults",
         [](LauncherModSettings& s) {
             s.player_src = 1;
             // Puts K on the A button so the reset has something to undo. Starting from the
             // default 29, the row would pass even if the button did nothing.
             s.keyboard_bindings[4] = 14;
         },
         {}, press("Reset to Defaults"), "keyboard_bindings=82,81,80,79,29,27,22,4,20,26,40,42",
         {{"--keyboard-bindings", "82,81,80,79,29,27,22,4,20,26,40,42"}}, "A [ Z ]"},
        {C, "Virtual Stylus key", {}, {}, bind_shortcut("##key", key_down(SDL_SCANCODE_F, SDLK_F)), "virtual-stylus=F",
         {{"--zvn-bind-virtual-stylus", "F"}}, "| Virtual Stylus | [ F ] |"},
        {C, "Virtual Stylus key unbound", {}, {},
         bind_shortcut("##key", key_down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)),
         "virtual-stylus=None", {{"--zvn-bind-virtual-stylus", "None"}}, "| Virtual Stylus | [ (unbound) ] |"},
        {C, "Virtual Stylus pad button", {}, {}, bind_shortcut("##pad", pad_button(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER)),
         "pad-virtual-stylus=Pad RB", {{"--zvn-pad-bind-virtual-stylus", "Pad RB"}},
         "| Virtual Stylus | [ Tab ] | [ r1 ] |"},
    };
}

std::vector<Control> mods_controls() {
    const int M = kViewMods;
    // Open steps for the options that need their feature selected. The Widescreen Mode row goes
    // without one, so that feature's options have to be on show when the view opens.
    const auto kesh = feature("Kesh Controls", "ZVN Kesh Controls");
    const auto hd = feature("HD Rendering", "ZVN HD Rendering");
    std::vector<Control> rows = {
        {M, "Widescreen switch", {}, {}, feature_switch("Display enhancements", "zvn-widescreen", "widescreen"),
         "adaptive_widescreen=false", {{"--adaptive-widescreen", "none"}}, "[ ] Widescreen"},
        {M, "Kesh Controls switch", {}, {}, feature_switch("Controls", kKesh, kKeshId), "kesh_controls=false",
         {{"--zvn-kesh-controls", "off"}, {"--relative-mouse-touch", "off"}}, "[ ] Kesh Controls"},
        {M, "HD Rendering switch", {}, {}, feature_switch("Display enhancements", "zvn-hd-rendering", "hd-rendering"),
         "hd_rendering=false", {{"--internal-resolution", "1"}, {"--texture-upscale", "1"}}, "[ ] HD Rendering"},
        {M, "Diagnostics switch", {}, {}, feature_switch("Testing", "zvn-diagnostics", "diagnostics"),
         "diagnostics=false", {{"--diagnostics", "off"}}, "[ ] Diagnostics"},
        {M, "Frame Interpolation switch", {}, {},
         feature_switch("Display enhancements", "zvn-frame-interpolation", "frame-interpolation"),
         "frame_interpolation=true", {{"--frame-interpolation", "blend"}}, "[x] Frame Interpolation (experimental)"},
        {M, "Disable all", [](LauncherModSettings& s) { s.frame_interpolation = true; }, {}, press("Disable all"),
         "kesh_controls=false",
         {{"--adaptive-widescreen", "none"}, {"--zvn-kesh-controls", "off"}, {"--internal-resolution", "1"},
          {"--diagnostics", "off"}, {"--frame-interpolation", "off"}},
         "[ ] Widescreen"},
        {M, "Widescreen Mode", {}, {}, option("zvn-widescreen", "widescreen", "widescreen-mode", "16:9"),
         "widescreen_mode=fixed-16-9", {{"--widescreen-width", "342"}}, "Mode { 16:9 }"},
        {M, "Internal resolution", {}, hd, option("zvn-hd-rendering", "hd-rendering", "internal-resolution", "2x"),
         "internal_resolution=2", {{"--internal-resolution", "2"}}, "Internal resolution { 2x }"},
        {M, "Texture upscaling", {}, hd, option("zvn-hd-rendering", "hd-rendering", "texture-upscale", "4x"),
         "texture_upscale=4", {{"--texture-upscale", "4"}}, "Texture upscaling { 4x }"},
        {M, "Anti-aliasing (SSAA)", {}, hd, option("zvn-hd-rendering", "hd-rendering", "antialiasing", "2 samples"),
         "hd_antialiasing=2", {{"--antialiasing", "2"}}, "Anti-aliasing (SSAA) { 2 samples }"},
        {M, "Aim sensitivity", {}, kesh, option(kKesh, kKeshId, "aim-sensitivity", "0.50x"), "mouse_sensitivity=50",
         {{"--relative-mouse-sensitivity", "50"}}, "Aim sensitivity { 0.50x }"},
        {M, "Invert Y axis", {}, kesh, press("Invert Y axis###switch"), "mouse_invert_y=true",
         {{"--relative-mouse-invert-y", "on"}}, "[x] Invert Y axis"},
        {M, "Mouse aim on both windows", {}, kesh, press("Mouse aim on both windows###switch"),
         "cross_window_mouse_capture=true", {{"--zvn-kesh-unified-window-focus", "on"}},
         "[x] Mouse aim on both windows"},
        {M, "Virtual stylus sensitivity", {}, kesh, option(kKesh, kKeshId, "virtual-stylus-sensitivity", "0.50x"),
         "virtual_stylus_sensitivity=50", {{"--zvn-virtual-stylus-sensitivity", "50"}},
         "Virtual stylus sensitivity { 0.50x }"},
        {M, "Pad aim sensitivity", {}, kesh, option(kKesh, kKeshId, "pad-aim-sensitivity", "0.50x"),
         "pad_aim_sensitivity=50", {{"--zvn-pad-aim-sensitivity", "50"}}, "Pad aim sensitivity { 0.50x }"},
        {M, "Restore gamepad defaults",
         [](LauncherModSettings& s) {
             // Both values differ from the defaults the row expects back, "Pad A" and 100, so a
             // restore that covered only one of them would fail.
             s.action_pads[4] = "Pad X";   // jump
             s.pad_aim_sensitivity = 200;
         },
         kesh, press("Restore gamepad defaults###switch"), "pad-jump=Pad A",
         {{"--zvn-pad-bind-jump", "Pad A"}, {"--zvn-pad-aim-sensitivity", "100"}}, "Jump { A }"},
    };
    // Every keyboard and gamepad action of Kesh Controls: a choice no action starts with.
    for (const ControlAction& action : kControlActions) {
        // The action's id serves three times: as the combo's id scope, as the key in mods.ini and
        // as the tail of the --zvn-bind- option.
        rows.push_back({M, std::string("key ") + action.id, {}, kesh, option(kKesh, kKeshId, action.id, "Right Shift"),
                        std::string(action.id) + "=Right Shift",
                        {{std::string("--zvn-bind-") + action.id, "Right Shift"}},
                        std::string(action.label) + " { Right Shift }"});
        // The pad binding has its own id for the combo and for mods.ini, but its argument is built
        // from the action's id. The window shows "Back / Select" where the file and the argument
        // hold "Pad Back".
        rows.push_back({M, std::string("pad ") + action.id, {}, kesh,
                        option(kKesh, kKeshId, action.pad_id, "Back / Select"),
                        std::string(action.pad_id) + "=Pad Back",
                        {{std::string("--zvn-pad-bind-") + action.id, "Pad Back"}},
                        std::string(action.label) + " { Back / Select }"});
    }
    return rows;
}

// A run that changes the control, closes the window as main does, and a second run.
void check_control(DsWindowControls& t, const Control& c) {
    SCOPED_TRACE(c.name);
    // Rows share one folder, so without this a row would inherit the changes of the one before.
    // Removing a file that does not exist is no error, which covers the first row.
    fs::remove(mods_ini_under(t.root()));
    auto first = t.start(c.view, c.prepare);
    if (c.open) {
        // A failed ASSERT leaves only this function, so the caller's loop goes on with the
        // remaining rows.
        ASSERT_TRUE(c.open(t));
    }
    ASSERT_TRUE(c.change(t, first->model.get())) << t.page.text();
    ASSERT_TRUE(first->save_after_window(nullptr)) << first->settings.error_text;
    const std::string saved = t.mods_ini_text();
    // The line break in front matters: a bare search for "antialiasing=2" would also be satisfied
    // by "hd_antialiasing=2". The one behind keeps a longer value from matching a shorter one.
    EXPECT_NE(saved.find("\n" + c.line + "\n"), std::string::npos) << saved;

    // Started without prepare, which would save the old value over the change under test.
    auto second = t.start(c.view);
    if (c.open) {
        ASSERT_TRUE(c.open(t));
    }
    EXPECT_TRUE(t.page.drew_text(c.shown)) << c.shown << " not in\n" << t.page.text();
    // Built from the second run's model, so a value has to survive saving and loading to get here.
    const std::vector<std::string> argv = t.stagehost_vector(*second);
    // The comparison with kModsIni is by text, since the pair holds a std::string. An option
    // missing from the vector yields "(absent)" and is reported under its name.
    for (const auto& [name, value] : c.arguments)
        EXPECT_EQ(value_of(argv, name), value == kModsIni ? mods_ini_under(t.root()).string() : value) << name;
}

}  // namespace

TEST_F(DsWindowControls, SettingsAndControllerControlsReachModsIniAndStagehostAndLast) {
    for (const Control& c : settings_and_controller_controls()) check_control(*this, c);
}

TEST_F(DsWindowControls, EveryModsViewSwitchAndOptionReachesModsIniAndStagehostAndLasts) {
    const std::vector<Control> rows = mods_controls();
    // Guards against rows silently dropping out: 6 + 1 + 3 + 52 = 62. The 52 are six Kesh Controls
    // rows written out above plus two for each of 23 actions, so a new action raises the number by
    // two.
    EXPECT_EQ(rows.size(), 6u + 1u + 3u + 52u);   // the five switches and Disable all, every option
    for (const Control& c : rows) check_control(*this, c);
}

TEST_F(DsWindowControls, ControlsWithoutAPlaceInModsIniAreNotOffered) {
    auto run = start(kViewSettings);
    EXPECT_FALSE(page.drew_text("INPUT"));
    EXPECT_FALSE(page.drew_text("Virtual Stylus"));
    // Shows that the view was really drawn; the absence checks above would also pass on a blank
    // page.
    EXPECT_TRUE(page.drew_text("Volume"));

    model_set_view(run->model.get(), kViewController);
    page.step(3);
    EXPECT_EQ(page.find_unlabelled("##dz"), nullptr);
    EXPECT_FALSE(page.drew_text("Deadzone"));
    // Besides the default bindings, this proves the shortcut table is on the page, which gives the
    // absence check after it a meaning.
    EXPECT_TRUE(page.drew_text("| Virtual Stylus | [ Tab ] | [ (unbound) ] |")) << page.text();
    EXPECT_FALSE(page.drew_text("Virtual Stylus Tap"));
}

TEST_F(DsWindowControls, AnInputTheGameCannotTakeIsRefusedAtCaptureAndTheOldBindingStays) {
    auto first = start(kViewController);
    LauncherModel* m = first->model.get();
    // One refused input: the cell to click, the event to send and the message expected.
    struct Refused {
        const char* leaf;
        SDL_Event input;
        const char* line;
    };
    SDL_Event stick{};
    stick.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
    stick.gaxis.which = 1;
    stick.gaxis.axis = SDL_GAMEPAD_AXIS_LEFTX;
    // Close to the axis maximum of 32767, and positive, which is why the message names it
    // "leftx+".
    stick.gaxis.value = 30000;
    // The rounds can run in one window because a refusal changes nothing: the key stays Tab and
    // the pad stays unbound for the next one.
    for (const Refused& r : {Refused{"##key", key_down(SDL_SCANCODE_G, SDLK_G),
                                     "G cannot be used for Virtual Stylus; it stays Tab."},
                             Refused{"##pad", stick, "leftx+ cannot be used for Virtual Stylus; it stays (unbound)."},
                             Refused{"##pad", pad_button(SDL_GAMEPAD_BUTTON_GUIDE),
                                     "guide cannot be used for Virtual Stylus; it stays (unbound)."}}) {
        SCOPED_TRACE(r.line);
        ASSERT_TRUE(click_id(shortcut_button(r.leaf)));
        route(m, r.input);
        // A refusal also ends the capture, so each round has to click the cell again.
        EXPECT_FALSE(m->capture_active);
        EXPECT_TRUE(page.drew_text(r.line)) << page.text();
        EXPECT_TRUE(page.drew_text("The game takes ")) << page.text();
        EXPECT_TRUE(page.drew_text("| Virtual Stylus | [ Tab ] | [ (unbound) ] |")) << page.text();
    }
    // The next capture takes the line away.
    ASSERT_TRUE(click_id(shortcut_button("##key")));
    EXPECT_FALSE(page.drew_text("cannot be used"));
    // Cancels the capture opened just to clear the message; Tab is still bound when the run is
    // saved.
    route(m, key_down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE));

    ASSERT_TRUE(first->save_after_window(nullptr));
    const std::string saved = mods_ini_text();
    // Both bindings are written out even though they still have their defaults. What the window
    // shows as "(unbound)" is None in the file and in stagehost's vector.
    EXPECT_NE(saved.find("\nvirtual-stylus=Tab\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\npad-virtual-stylus=None\n"), std::string::npos) << saved;
    auto second = start(kViewController);
    EXPECT_TRUE(page.drew_text("| Virtual Stylus | [ Tab ] | [ (unbound) ] |")) << page.text();
    // The refusal message belongs to the run that caused it and is not carried into the next.
    EXPECT_FALSE(page.drew_text("cannot be used"));
    const std::vector<std::string> argv = stagehost_vector(*second);
    EXPECT_EQ(value_of(argv, "--zvn-bind-virtual-stylus"), "Tab");
    EXPECT_EQ(value_of(argv, "--zvn-pad-bind-virtual-stylus"), "None");
}

// The shortcut and the Mods view's Kesh Controls binding are one value: a change in either
// shows in the other in the same run.
TEST_F(DsWindowControls, TheShortcutAndTheModsViewsVirtualStylusAreOneValue) {
    auto run = start(kViewMods);
    LauncherModel* m = run->model.get();
    ASSERT_TRUE(select_feature("Kesh Controls", "ZVN Kesh Controls"));
    ASSERT_TRUE(pick_option(kKesh, kKeshId, "virtual-stylus", "Q"));
    // Changes view without saving, so Q can reach the shortcut table only through the model in
    // memory.
    model_set_view(m, kViewController);
    page.step(3);
    EXPECT_TRUE(page.drew_text("| Virtual Stylus | [ Q ] | [ (unbound) ] |")) << page.text();

    ASSERT_TRUE(click_id(shortcut_button("##key")));
    // The other direction: E is captured in the shortcut table and must replace Q in the feature's
    // combo. The feature is still selected when the Mods view returns, so no second click on its
    // row is needed.
    route(m, key_down(SDL_SCANCODE_E, SDLK_E));
    model_set_view(m, kViewMods);
    page.step(3);
    EXPECT_TRUE(page.drew_text("Virtual stylus { E }")) << page.text();

    ASSERT_TRUE(run->save_after_window(nullptr));
    // The file holds the last change, E, whichever of the two views made it.
    EXPECT_NE(mods_ini_text().find("\nvirtual-stylus=E\n"), std::string::npos);
}
