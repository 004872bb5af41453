// The controller configuration screen drawn headless: the sections each console's screen
// shows, the captures its cells start, the PlayStation right click, the rename modals,
// saved profiles, pads with awkward names, Auto Map with Escape and held pads, and the
// player panel beside its pak.
#include "lumora/input/controller_screen.h"
#include "lumora/input/player_panel.h"
#include "lumora/model/binding_capture.h"
#include "lumora/model/model_players.h"
#include "lumora/model/model_views_display.h"
#include "lumora/app/capture_routing.h"
#include "controller_test_support.h"
#include "pages/pages_test_support.h"
#include "support/page_harness.h"
#include "support/test_helpers.h"

#include "imgui_internal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using controller_test::cell_id;
using controller_test::section_window;
using controller_test::connect;
using controller_test::model_on;
using controller_test::on_pad;
using controller_test::pad;
using controller_test::sections_drawn;
using testing_support::PageHarness;
using Sections = std::vector<std::string>;

class ControllerScreen : public controller_test::ControllerTest {
protected:
    void show(LauncherModel* m, int frames = 2) {
        page.draw_in_window([this, m] { draw_controller_config_screen(m, page.theme); });
        page.step(frames);
    }
    // The DS shell's model, as run_window builds it, with the bindings loaded.
    std::unique_ptr<pages_test::DsShellModel> ds_model() {
        auto ds = std::make_unique<pages_test::DsShellModel>(root_.path(), "");
        load_key_bindings(ds->model.get(), nullptr, nullptr);
        return ds;
    }
    bool click_cell(const char* table, int button, const char* leaf, int slot = -1) {
        return page.click_id(cell_id(table, button, leaf, slot));
    }

    PageHarness page;
};

// A mod host with one enabled feature that asks for camera keys.
struct CameraHost {
    MeridoLauncherCModHost table{};
    CameraHost() {
        table.feature_count = [](void*) { return 1; };
        table.get_feature = [](void*, int, MeridoLauncherCModFeature* out, int) {
            out->enabled = 1;
            out->capture_hint = 1;
            return 1;
        };
    }
};

TEST_F(ControllerScreen, EachConsoleShowsExactlyItsSections) {
    auto ds = ds_model();
    show(ds->model.get());
    EXPECT_EQ(sections_drawn(page), (Sections{"cfg_src", "cfg_binds", "cfg_assist_binds"}));

    CameraHost camera;
    struct Case {
        const char* code;
        std::function<void(LauncherModel*)> setup;
        Sections sections;
        const char* title;   // the binding table's
    } cases[] = {
        {"psx", [](LauncherModel* m) { on_pad(m, 1, "g1", "Pad", 3); }, {"cfg_src", "cfg_binds"}, "GAMEPAD BINDINGS - PLAYER 1"},
        {"psx", nullptr, {"cfg_src", "cfg_binds"}, "KEYBOARD BINDINGS - PLAYER 1"},
        {"snes", nullptr, {"cfg_src", "cfg_binds"}, "INPUT BINDINGS - PLAYER 1"},
        {"n64",
         [](LauncherModel* m) {
             m->pak_slot_count = 4;
             m->settings.pak_enabled[0] = 1;
         },
         {"cfg_src", "cfg_pak", "cfg_binds"},
         "INPUT BINDINGS - PLAYER 1"},
        {"nes",
         [&camera](LauncherModel* m) {
             m->zapper_offered = true;
             m->mod_host = &camera.table;
         },
         {"cfg_src", "cfg_camera", "cfg_binds", "cfg_zapper"},
         "KEYBOARD BINDINGS - PLAYER 1"},
        {"genesis", nullptr, {"cfg_src", "cfg_binds"}, "KEYBOARD BINDINGS - PLAYER 1"},
        {"gb", nullptr, {"cfg_src", "cfg_binds"}, "KEYBOARD BINDINGS - PLAYER 1"},
        {"snes",
         [](LauncherModel* m) {
             m->mouse_offered = m->motion_offered = true;
         },
         {"cfg_src", "cfg_mouse", "cfg_motion", "cfg_binds"},
         "INPUT BINDINGS - PLAYER 1"},
        {"snes",
         [](LauncherModel* m) {
             m->motion_offered = true;
             m->controller_player = 1;
         },
         {"cfg_src", "cfg_binds"},
         "INPUT BINDINGS - PLAYER 2"},
        {"snes",
         [](LauncherModel* m) {
             m->bindings_hidden = true;
             m->motion_offered = true;
         },
         {"cfg_src", "cfg_motion"},
         nullptr},
    };
    page.capture_text(true);
    for (Case& c : cases) {
        auto m = model_on(c.code, 4);
        if (c.setup) c.setup(m.get());
        show(m.get());
        SCOPED_TRACE(c.code + std::string(" ") + (c.title ? c.title : "hidden"));
        EXPECT_EQ(sections_drawn(page), c.sections);
        if (c.title) {
            EXPECT_TRUE(page.drew_text(c.title)) << page.text();
        }
    }
}

TEST_F(ControllerScreen, TheMotionMeterWithoutAPad) {
    auto m = model_on("snes");
    m->motion_offered = true;
    page.capture_text(true);
    show(m.get());
    EXPECT_TRUE(page.drew_text("No gyro controller detected"));
    EXPECT_TRUE(page.drew_text("Output +0 / 1536   Sensor +0.00 rad/s")) << page.text();
    on_pad(m.get(), 1, "g1", "Gyro Pad", 3);
    connect({pad(3, "Gyro Pad", "g1", true, 0.25f)});
    show(m.get());
    EXPECT_TRUE(page.drew_text("Output -32 / 1536   Sensor +0.25 rad/s")) << page.text();
}

TEST_F(ControllerScreen, CellsStartTheirCaptures) {
    struct Case {
        const char* code;
        bool pad;          // player 1 on a gamepad
        const char* table;
        int button;
        const char* leaf;
        int slot;
        bool capture_pad;
        int capture_slot;
    } cases[] = {
        {"nds", false, "binds", 4, "##key", -1, false, 0},
        {"nds", true, "binds", 4, "##pad", -1, true, 0},
        {"snes", true, "binds", 9, "##pad", -1, true, 0},
        {"snes", false, "binds", 9, "##key", -1, false, 0},
        {"nes", true, "binds", 5, "##key", -1, false, 0},
        {"gb", false, "binds", 4, "##slot", 1, false, 1},
        {"psx", false, "psx_key_binds", 6, "##slot", 1, false, 1},
        {"psx", false, "psx_key_binds", 20, "##slot", 0, false, 0},
        {"psx", true, "psx_pad_binds", 14, "##pad", -1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.table + " " + std::to_string(c.button));
        std::unique_ptr<pages_test::DsShellModel> ds;
        std::unique_ptr<LauncherModel> own;
        LauncherModel* m;
        if (std::string(c.code) == "nds") {
            ds = ds_model();
            m = ds->model.get();
        } else {
            own = model_on(c.code);
            m = own.get();
        }
        if (c.pad) on_pad(m, 1, "g1", "Pad", 3);
        else m->settings.player_input_source[0] = 1;
        show(m);
        ASSERT_TRUE(click_cell(c.table, c.button, c.leaf, c.slot));
        EXPECT_TRUE(m->capture_active);
        EXPECT_FALSE(m->shortcut_capture);
        EXPECT_EQ(m->capture_button, c.button);
        EXPECT_EQ(m->capture_pad, c.capture_pad);
        EXPECT_EQ(m->capture_slot, c.capture_slot);
        model_end_capture(m);
    }
}

TEST_F(ControllerScreen, AKeyOnTheDsGoesIntoTheSettingsAndShowsInItsCell) {
    auto ds = ds_model();
    LauncherModel* m = ds->model.get();
    m->settings.player_input_source[0] = 1;
    show(m);
    ASSERT_NE(page.find("Z"), nullptr);   // A's default key
    ASSERT_TRUE(click_cell("binds", 4, "##key"));
    show(m);
    ASSERT_NE(page.find("[ press a key... ]"), nullptr);
    SDL_Event e{};
    e.type = SDL_EVENT_KEY_DOWN;
    e.key.key = SDLK_K;
    e.key.scancode = SDL_SCANCODE_K;
    route_capture_event(m, e, nullptr, 0, binding_capture_targets());
    EXPECT_EQ(m->settings.key_bindings[0][4], int(SDL_SCANCODE_K));
    show(m);
    EXPECT_NE(page.find("K"), nullptr);
    EXPECT_EQ(page.find("Z"), nullptr);
}

TEST_F(ControllerScreen, PlayStationRightClickClearsABoundSlotOnly) {
    auto m = model_on("psx");
    show(m.get());
    const std::string before = testing_support::read_file(work_ / "keybinds.ini");
    ASSERT_STRNE(m->key_label[0][6], "(unbound)");
    ASSERT_STREQ(m->alt_key_label[0][6], "(unbound)");
    const RecordedItem* alternate = page.find_id(cell_id("psx_key_binds", 6, "##slot", 1));
    ASSERT_NE(alternate, nullptr);
    page.click_at(alternate->rect.GetCenter(), ImGuiMouseButton_Right);
    EXPECT_EQ(testing_support::read_file(work_ / "keybinds.ini"), before);
    EXPECT_FALSE(m->capture_active);

    show(m.get());
    const RecordedItem* primary = page.find_id(cell_id("psx_key_binds", 6, "##slot", 0));
    ASSERT_NE(primary, nullptr);
    page.click_at(primary->rect.GetCenter(), ImGuiMouseButton_Right);
    EXPECT_STREQ(m->key_label[0][6], "(unbound)");
    EXPECT_NE(testing_support::read_file(work_ / "keybinds.ini"), before);
    EXPECT_FALSE(m->capture_active);
}

TEST_F(ControllerScreen, APlayStationPadHeldAtTheClickWaitsForItsRelease) {
    auto m = model_on("psx");
    on_pad(m.get(), 1, "g1", "Pad", 3);
    busy_pad_ = 3;
    show(m.get());
    ASSERT_TRUE(click_cell("psx_pad_binds", 6, "##pad"));
    EXPECT_TRUE(m->capture_active);
    EXPECT_TRUE(m->capture_pad);
    EXPECT_TRUE(m->map_all_pad);
    page.capture_text(true);
    show(m.get());
    EXPECT_NE(page.find("[ release button... ]"), nullptr);
    EXPECT_TRUE(page.drew_text("Release Button (Esc cancels, Backspace unbinds)")) << page.text();
    // "Map All Bindings" starts at Up, and waits the same way.
    model_end_capture(m.get());
    ASSERT_TRUE(page.click("Map All Bindings"));
    EXPECT_TRUE(m->map_all_active);
    EXPECT_TRUE(m->map_all_pad);
    busy_pad_ = -1;
    m->map_all_pad = false;
    show(m.get());
    EXPECT_TRUE(page.drew_text("Map an input to Up (Esc cancels, Backspace unbinds) \u2014 Map All")) << page.text();
}

TEST_F(ControllerScreen, PlayStationKeysBoundTwiceAreMarkedAndExplained) {
    auto m = model_on("psx");
    std::snprintf(m->alt_key_label[0][4], 32, "%s", m->key_label[0][6]);   // Triangle's alternate = Cross's key
    show(m.get());
    const RecordedItem* cross = page.find_id(cell_id("psx_key_binds", 6, "##slot", 0));
    ASSERT_NE(cross, nullptr);
    page.move_mouse(cross->rect.GetCenter());
    page.capture_text(true);
    page.step(3);
    const std::string label = m->key_label[0][6];
    EXPECT_TRUE(page.drew_text("Primary bind: " + label + "\nAlso bound to: Triangle\nClick to rebind")) << page.text();
    const RecordedItem* unbound = page.find_id(cell_id("psx_key_binds", 5, "##slot", 1));
    ASSERT_NE(unbound, nullptr);
    page.move_mouse(unbound->rect.GetCenter());
    page.step(3);
    EXPECT_TRUE(page.drew_text("Alternate bind: (unbound)\nClick to rebind")) << page.text();
}

TEST_F(ControllerScreen, RenameNeedsANameAndEnterRenamesInTheFiles) {
    struct Case {
        const char* code;
        const char* button;
        const char* field;
        const char* file;
        std::string expected;
    } cases[] = {
        {"psx", "Rename Gamepad", "##rename_pad", "input.ini", "g1 = Sofa Pad\n"},
        {"n64", "Rename Gamepad", "##n64_rename_pad", "input.ini", "g1 = Sofa Pad\n"},
        {"snes", "Rename", "##snes_rename_pad", "config.ini", "Name = Sofa Pad\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        reset_controller_screens();
        auto m = model_on(c.code);
        on_pad(m.get(), 1, "g1", "Old", 3);
        connect({pad(3, "Old", "g1")});
        show(m.get());
        ASSERT_TRUE(page.click(c.button));
        page.step(2);
        ASSERT_NE(page.find(c.field), nullptr);
        page.press(ImGuiMod_Ctrl | ImGuiKey_A);
        page.press(ImGuiKey_Backspace);
        page.step();
        const RecordedItem* ok = page.find("OK");
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->disabled);
        page.press(ImGuiKey_Enter);   // nothing to rename to
        page.step();
        ASSERT_TRUE(page.click(c.field));
        page.type("Sofa Pad");
        page.step();
        EXPECT_FALSE(page.find("OK")->disabled);
        page.press(ImGuiKey_Enter);
        page.step(2);
        EXPECT_EQ(page.find(c.field), nullptr);
        EXPECT_STREQ(m->pad_name[0], "Sofa Pad");
        EXPECT_NE(testing_support::read_file(work_ / c.file).find(c.expected), std::string::npos)
            << testing_support::read_file(work_ / c.file);
    }
}

TEST_F(ControllerScreen, SaveProfileSaysWhetherTheFileWasWritten) {
    struct Case {
        const char* code;
        bool pad;
        const char* file;   // replaced by a folder for the second save
    } cases[] = {{"psx", true, "input.ini"}, {"psx", false, "keybinds.ini"}, {"n64", true, "input.ini"}};
    page.capture_text(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.file);
        reset_controller_screens();
        fs::remove_all(work_ / c.file);
        auto m = model_on(c.code);
        if (c.pad) on_pad(m.get(), 1, "g1", "Pad", 3);
        show(m.get());
        ASSERT_TRUE(page.click("Save Profile"));
        page.step();
        EXPECT_TRUE(page.drew_text("Input Profile Saved!"));
        fs::remove(work_ / c.file);
        fs::create_directory(work_ / c.file);
        ASSERT_TRUE(page.click("Save Profile"));
        page.step();
        EXPECT_TRUE(page.drew_text("Could not save the input profile."));
        EXPECT_FALSE(page.drew_text("Input Profile Saved!"));
        fs::remove_all(work_ / c.file);
    }
}

TEST_F(ControllerScreen, APadNamedLikeALabelIsShownAndChosenWhole) {
    auto m = model_on("snes");
    connect({pad(5, "Pad ##x %s", "g-x")});
    show(m.get());
    ASSERT_TRUE(page.click("##csrc"));
    page.step();
    const RecordedItem* item = page.find("Pad ##x %s");
    ASSERT_NE(item, nullptr);
    page.click_at(item->rect.GetCenter());
    EXPECT_EQ(m->settings.player_input_source[0], 2);
    EXPECT_STREQ(m->pad_name[0], "Pad ##x %s");
    EXPECT_STREQ(m->settings.player_gamepad_id[0], "g-x");
    page.capture_text(true);
    show(m.get());
    EXPECT_TRUE(page.drew_text("Pad ##x %s")) << page.text();
}

TEST_F(ControllerScreen, TheSourceListPerProfileAndPlayer) {
    struct Case {
        const char* code;
        int player;
        bool mouse;
        std::vector<ConnectedGamepad> pads;
        std::vector<std::string> items;   // enabled ones; "-" marks a disabled item
    } cases[] = {
        {"snes", 0, false, {}, {"None", "Keyboard", "-(no gamepad connected)"}},
        {"snes", 0, false, {pad(2, "Gamepad", "g2")}, {"None", "Keyboard", "Controller"}},
        // NES lists the pads as SDL names them, a pad without a GUID too.
        {"nes", 0, false, {pad(2, "Gamepad", "g2"), pad(3, "Plain", "")}, {"None", "Keyboard", "Gamepad", "Plain"}},
        {"snes", 0, true, {}, {"None", "Keyboard + Mouse", "Keyboard", "-(no gamepad connected)"}},
        {"snes", 1, true, {pad(2, "Mine", "g2"), pad(3, "Theirs", "g1")}, {"None", "Keyboard", "Mine", "-Theirs"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " player " + std::to_string(c.player + 1));
        auto m = model_on(c.code);
        m->mouse_offered = c.mouse;
        m->controller_player = c.player;
        on_pad(m.get(), 1, "g1", "Theirs", 3);
        if (c.player == 0) m->settings.player_input_source[0] = 1;
        connect(c.pads);
        show(m.get());
        ASSERT_TRUE(page.click_id(ImHashStr("##csrc", 0, section_window("cfg_src")->ID)));
        page.step();
        std::vector<std::string> items;
        for (const RecordedItem& item : page.items())
            if (item.window.rfind("##Combo_", 0) == 0 && !item.label.empty() && item.label.rfind("##", 0) != 0)
                items.push_back((item.disabled ? "-" : "") + item.label);
        EXPECT_EQ(items, c.items);
        ASSERT_TRUE(page.click_id(ImHashStr("##csrc", 0, section_window("cfg_src")->ID)));   // closes it
        page.step();
    }
}

TEST_F(ControllerScreen, ControllerTypeButtonsOnThePanel) {
    auto m = model_on("n64", 4);
    m->controller_types_offered = m->controller_types_enabled = true;
    m->settings.player_controller_type[0] = 2;
    page.draw_in_window([&] { draw_controller_section(m.get(), page.theme); });
    page.step(3);
    const RecordedItem* analog = page.find("Analog");
    ASSERT_NE(analog, nullptr);
    EXPECT_TRUE(analog->disabled);   // a keyboard has no sticks
    on_pad(m.get(), 1, "g1", "Pad", 3);
    page.step(2);
    ASSERT_TRUE(page.click("Analog"));
    EXPECT_EQ(m->settings.player_controller_type[0], 1);
    // Player 3 shares player 2's type and gets no buttons of its own.
    player_panel_tab = 2;
    page.step(3);
    EXPECT_EQ(page.find("Analog"), nullptr);
    EXPECT_NE(page.find("Configure"), nullptr);
}

TEST_F(ControllerScreen, OnlyAConsoleButtonCaptureCancelledByEscapeIsMarked) {
    auto ds = ds_model();
    LauncherModel* m = ds->model.get();
    SDL_Event e{};
    e.type = SDL_EVENT_KEY_DOWN;
    e.key.key = SDLK_ESCAPE;
    e.key.scancode = SDL_SCANCODE_ESCAPE;
    model_begin_shortcut_capture(m, 0, 0);
    route_capture_event(m, e, nullptr, 0, binding_capture_targets());
    EXPECT_FALSE(m->capture_active);
    EXPECT_FALSE(m->capture_cancelled);
    model_begin_key_capture(m, 3);
    route_capture_event(m, e, nullptr, 0, binding_capture_targets());
    EXPECT_TRUE(m->capture_cancelled);
    // The next frame of the screen takes the mark.
    show(m, 1);
    EXPECT_FALSE(m->capture_cancelled);
}

TEST_F(ControllerScreen, EscapeDuringAutoMapEndsItAndAHeldPadHoldsItBack) {
    auto ds = ds_model();
    LauncherModel* m = ds->model.get();
    m->settings.player_input_source[0] = 1;
    show(m);
    ASSERT_TRUE(page.click("Auto Map All"));
    page.step();
    ASSERT_TRUE(m->capture_active);
    EXPECT_EQ(m->capture_button, 0);
    EXPECT_NE(page.find("Cancel Auto Map"), nullptr);
    EXPECT_EQ(controller_screen_listening, 0);
    // The frame loop hands Escape to the capture, not to the screen.
    SDL_Event e{};
    e.type = SDL_EVENT_KEY_DOWN;
    e.key.key = SDLK_ESCAPE;
    e.key.scancode = SDL_SCANCODE_ESCAPE;
    route_capture_event(m, e, nullptr, 0, binding_capture_targets());
    page.step();
    EXPECT_FALSE(m->capture_active);
    page.step();
    EXPECT_NE(page.find("Auto Map All"), nullptr);
    EXPECT_EQ(page.find("Cancel Auto Map"), nullptr);
    EXPECT_FALSE(m->capture_active);

    // On the gamepad, a pad held down makes Auto Map wait.
    on_pad(m, 1, "g1", "Pad", 5);
    busy_pad_ = 5;
    page.capture_text(true);
    ASSERT_TRUE(page.click("Auto Map All"));
    page.step();
    EXPECT_FALSE(m->capture_active);
    EXPECT_TRUE(page.drew_text("Auto Map - release the controller to continue")) << page.text();
    busy_pad_ = -1;
    page.step(2);
    EXPECT_TRUE(m->capture_active);
    EXPECT_TRUE(m->capture_pad);
    EXPECT_TRUE(page.drew_text("Auto Map 1/12 - press Up on the controller")) << page.text();
}

TEST_F(ControllerScreen, TheScreenStopsListeningOnceTheUserGoesBack) {
    auto ds = ds_model();
    LauncherModel* m = ds->model.get();
    model_open_controller_view(m, 0);
    page.draw_launcher(m);
    page.step(2);
    ASSERT_TRUE(page.click("Auto Map All"));
    page.step();
    EXPECT_EQ(controller_screen_listening, 0);
    model_end_capture(m);
    ASSERT_TRUE(page.click("< Back"));
    page.step();
    EXPECT_EQ(m->view, kViewDashboard);
    EXPECT_EQ(controller_screen_listening, -1);
}

TEST_F(ControllerScreen, FastForwardPresetsAndTheHostShortcuts) {
    auto m = model_on("snes");
    static const char* const kNames[] = {"Stylus ##1", "%s %n"};
    m->shortcut_names = kNames;
    m->shortcut_count = 2;
    m->ff_scale = 10;
    m->ff_min = 10;
    m->ff_max = 40;
    m->settings.fast_forward_speed = 20;
    page.capture_text(true);
    show(m.get());
    EXPECT_TRUE(page.drew_text("Stylus ##1"));
    EXPECT_TRUE(page.drew_text("%s %n"));
    ASSERT_TRUE(page.click("3x"));
    EXPECT_EQ(m->settings.fast_forward_speed, 30);
    ASSERT_TRUE(page.click("5x"));
    EXPECT_EQ(m->settings.fast_forward_speed, 40);
    m->ff_scale = 1;
    show(m.get());
    EXPECT_EQ(page.find("3x"), nullptr);
}

// The DS player on the gamepad: the dashboard's status says "connected" only while a pad
// is attached, and the combo, opened, says the same as the status.
TEST_F(ControllerScreen, ThePadStatusWithAndWithoutAPad) {
    auto ds = ds_model();
    LauncherModel* m = ds->model.get();
    ASSERT_EQ(m->settings.player_input_source[0], 2);
    // "connected" said by itself, not as part of the text for no pad.
    auto says_connected = [&] {
        std::string text = page.text();
        for (size_t at; (at = text.find("(no gamepad connected)")) != std::string::npos;) text.erase(at, 22);
        return text.find("connected") != std::string::npos;
    };
    page.capture_text(true);
    page.draw_in_window([&] { draw_controller_section(m, page.theme); });
    page.step(2);
    EXPECT_TRUE(page.drew_text("(no gamepad connected)"));
    EXPECT_FALSE(says_connected()) << page.text();
    EXPECT_FALSE(page.drew_text("not assigned"));

    controller_test::connect({pad(3, "Pad", "g-pad")});
    page.step(2);
    EXPECT_TRUE(says_connected());
    EXPECT_FALSE(page.drew_text("(no gamepad connected)")) << page.text();

    // The pad chosen, then unplugged.
    model_set_player_input(m, 0, 2, 3, "Pad", "g-pad");
    page.step(2);
    EXPECT_FALSE(page.drew_text("(no gamepad connected)"));
    controller_test::connect({pad(5, "Another", "g-another")});
    page.step(2);
    EXPECT_TRUE(page.drew_text("(no gamepad connected)"));

    m->settings.player_input_source[0] = 0;
    page.step(2);
    EXPECT_TRUE(page.drew_text("not assigned"));
}

TEST_F(ControllerScreen, TheDeadzoneRowAndARefusedShortcut) {
    auto m = model_on("snes");
    show(m.get());
    EXPECT_NE(page.find("##dz"), nullptr);   // the runtime's files keep it
    m->settings_bindings = true;
    show(m.get());
    EXPECT_EQ(page.find("##dz"), nullptr);   // a settings-held host that does not keep it
    m->deadzone_offered = true;
    show(m.get());
    EXPECT_NE(page.find("##dz"), nullptr);

    static const char* const kNames[] = {"Stylus"};
    m->shortcut_names = kNames;
    m->shortcut_count = 1;
    m->settings.shortcut_keys[0] = SDL_SCANCODE_TAB;
    m->shortcut_refused = true;
    m->refused_code = SDL_SCANCODE_G;
    std::snprintf(m->shortcut_refusal, sizeof m->shortcut_refusal, "%s", "The game takes Tab.");
    page.capture_text(true);
    show(m.get());
    EXPECT_TRUE(pages_test::in_order(page.text(), {"HOST SHORTCUTS", "G cannot be used for Stylus; it stays Tab.",
                                                   "The game takes Tab."}))
        << page.text();
    m->refused_pad = true;
    m->refused_code = 1000 + 3;   // a chord of the south and east buttons
    m->settings.shortcut_pads[0] = 0;
    show(m.get());
    EXPECT_TRUE(page.drew_text("a + b cannot be used for Stylus; it stays (unbound).")) << page.text();
    model_begin_shortcut_capture(m.get(), 0, 0);
    show(m.get());
    EXPECT_FALSE(page.drew_text("cannot be used"));
}

TEST_F(ControllerScreen, ThePlayerPanelAndItsPakShareSixHundredAndSixteenPixels) {
    auto m = model_on("n64", 4);
    m->pak_slot_count = 4;
    m->settings.pak_enabled[0] = 1;
    page.draw_in_window([&] {
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::BeginChild("area", ImVec2(616.0f, 600.0f));
        ImGui::PopStyleVar();
        draw_controller_section(m.get(), page.theme);
        ImGui::EndChild();
    });
    page.step(2);
    ImGuiWindow* panel = section_window("player0");
    ImGuiWindow* pak = section_window("pak0");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(pak, nullptr);
    EXPECT_FLOAT_EQ(panel->Size.x, 300.0f);
    EXPECT_FLOAT_EQ(pak->Size.x, 300.0f);
    EXPECT_FLOAT_EQ(pak->Pos.x - panel->Pos.x, 316.0f);
    EXPECT_FLOAT_EQ(pak->Pos.y, panel->Pos.y);
    // Four players get tabs; a click on the third selects it.
    ASSERT_NE(page.find("PLAYER 3###ptab2"), nullptr);
    ASSERT_TRUE(page.click("PLAYER 3###ptab2"));
    page.step(2);
    EXPECT_EQ(player_panel_tab, 2);
    ASSERT_TRUE(page.click("Configure"));
    EXPECT_EQ(m->view, kViewController);
    EXPECT_EQ(m->controller_player, 2);
}

}  // namespace
