/*
 * Checks the view switching, display, audio and scaling accessors of the launcher model. Most
 * tests are tables: a row names a settings field, a function and the expected result, and a loop
 * runs it against a model with every option offered. Two rules run through them: a stored value
 * outside its range is repaired or read as a valid one, and an accessor whose option is not
 * offered leaves the settings alone. Host lists, where present, replace the built-in choices. The
 * netplay hook and the mod host are played by plain functions that work on global vectors, which
 * each test fills or clears itself.
 */
#include "lumora/model/model_views_display.h"

#include "accessor_test_support.h"
#include "lumora/model/model_audio_saves.h"
#include "lumora/model/model_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using accessor_test::blank_model;
using accessor_test::offer_everything;
using S = LauncherUserSettings;

namespace {

// Global because the hook is a plain function pointer without a context argument. It keeps its
// content between steps, so a test clears it before counting calls.
std::vector<std::pair<int, int>> g_view_hook_calls;
void record_view_hook(int entering, int view) { g_view_hook_calls.emplace_back(entering, view); }

// The model stores pointers to these lists, so they have static lifetime and can be shared by
// every model built below.
const char* const kLayouts[] = {"Stacked window", "Separate windows"};
const char* const kLanguages[] = {"English", "Deutsch", "Suomi"};
const char* const kAspects[] = {"Auto", "Stretch", "Pixel"};

// A model on the DS profile with every option offered and the host lists above.
std::unique_ptr<LauncherModel> offered_model(const char* code = "nds") {
    // The lists are set after offer_everything so that these names and counts are the ones in
    // force. The tables rely on the counts: with three languages, index 2 is the last and wraps to
    // 0.
    auto m = blank_model(code);
    offer_everything(*m);
    m->screen_layout_names = kLayouts;
    m->screen_layout_count = 2;
    m->language_names = kLanguages;
    m->language_count = 3;
    return m;
}

}  // namespace

TEST(ModelViews, NetplayHookFollowsEnteringAndLeavingTheNetplayViews) {
    auto m = blank_model();
    m->netplay_on = true;
    m->netplay_view_changed = record_view_hook;
    g_view_hook_calls.clear();

    // Entering the first netplay view switches the mode on and produces the first recorded call,
    // {1, 3}.
    model_set_view(m.get(), kViewLobbyBrowser);
    EXPECT_TRUE(m->netplay_active);
    m->lobby_list_requested = true;
    model_set_view(m.get(), kViewMods);               // keeps netplay mode, forgets the lobby list
    EXPECT_TRUE(m->netplay_active);
    EXPECT_FALSE(m->lobby_list_requested);
    model_set_view(m.get(), kViewLobbyRoom);          // already inside: no second call
    // Settings can be opened from inside netplay without leaving it, so the mode stays on and the
    // hook is not called.
    model_set_view(m.get(), kViewSettings);
    EXPECT_TRUE(m->netplay_active);
    // The dashboard ends netplay mode, which the hook sees as {0, 0}.
    model_set_view(m.get(), kViewDashboard);
    EXPECT_FALSE(m->netplay_active);
    // Signing in counts as a netplay view too, so the hook fires again with {1, 9}.
    model_set_view(m.get(), kViewSignIn);
    model_set_view(m.get(), 10);                      // out of range either way: ignored
    model_set_view(m.get(), -1);
    EXPECT_EQ(m->view, kViewSignIn);
    model_set_view(m.get(), kViewDashboard);

    // Each pair is the entering flag and the new view. Eight valid or ignored moves after the
    // first give only three more calls, because the hook reports a change of mode and not a change
    // of view.
    const std::vector<std::pair<int, int>> expected = {{1, 3}, {0, 0}, {1, 9}, {0, 0}};
    EXPECT_EQ(g_view_hook_calls, expected);

    // Without netplay the views are plain views.
    g_view_hook_calls.clear();
    // With netplay off the view still changes, but neither the mode nor the hook reacts.
    m->netplay_on = false;
    model_set_view(m.get(), kViewLobbyBrowser);
    EXPECT_EQ(m->view, kViewLobbyBrowser);
    EXPECT_FALSE(m->netplay_active);
    model_set_view(m.get(), kViewDashboard);
    EXPECT_TRUE(g_view_hook_calls.empty());

    // A host without the hook still gets the mode switched.
    m->netplay_on = true;
    m->netplay_view_changed = nullptr;
    model_set_view(m.get(), kViewNetplayMode);
    EXPECT_TRUE(m->netplay_active);

    // The player index is clamped to 0..7, so 12 opens the last player and -3 the first.
    model_open_controller_view(m.get(), 12);
    EXPECT_EQ(m->view, kViewController);
    EXPECT_EQ(m->controller_player, 7);
    model_open_controller_view(m.get(), -3);
    EXPECT_EQ(m->controller_player, 0);

    EXPECT_STREQ(view_name(0), "Dashboard");
    EXPECT_STREQ(view_name(7), "Lobby");
    // An index without a name gives "?" and not null, so the result can be printed unchecked.
    EXPECT_STREQ(view_name(8), "?");
    EXPECT_STREQ(view_name(-1), "?");
}

TEST(ModelViews, RestoreDefaultsRepairsRewindAndRunAhead) {
    auto m = blank_model();
    // Without default settings both the request and the restore do nothing: the question stays
    // closed and the volume keeps its 30.
    model_request_restore_defaults(m.get());
    EXPECT_FALSE(m->restore_defaults_confirm_open);  // nothing to restore
    m->settings.volume = 30;
    model_restore_defaults(m.get());
    EXPECT_EQ(m->settings.volume, 30);

    m->has_default_settings = true;
    m->default_settings.volume = 80;
    // The defaults come from the host and may hold values the settings do not accept. A restore
    // repairs them on the way: 75 becomes 50, the interval 30 becomes 15 and run-ahead 9 is
    // clamped to 4.
    m->default_settings.rewind_buffer = 75;
    m->default_settings.rewind_interval = 30;  // a cycle value, but not one a stored block keeps
    m->default_settings.run_ahead = 9;
    std::strcpy(m->default_settings.shader_path, "crt.glslp");
    EXPECT_TRUE(model_has_default_settings(m.get()));
    model_request_restore_defaults(m.get());
    EXPECT_TRUE(m->restore_defaults_confirm_open);
    // Cancelling only closes the question; the restore itself needs a new request in this flow.
    model_cancel_restore_defaults(m.get());
    EXPECT_FALSE(m->restore_defaults_confirm_open);
    model_request_restore_defaults(m.get());
    // Restoring also closes the question, and fields that need no repair, such as the volume and
    // the shader path, are copied as they are.
    model_restore_defaults(m.get());
    EXPECT_FALSE(m->restore_defaults_confirm_open);
    EXPECT_EQ(m->settings.volume, 80);
    EXPECT_STREQ(m->settings.shader_path, "crt.glslp");
    EXPECT_EQ(m->settings.rewind_buffer, 50);
    EXPECT_EQ(m->settings.rewind_interval, 15);
    EXPECT_EQ(m->settings.run_ahead, 4);

    // Accepted values pass through unchanged, here 150 and 8, which shows that the repair does not
    // simply reset them. The negative run-ahead is clamped to 0.
    m->default_settings.rewind_buffer = 150;
    m->default_settings.rewind_interval = 8;
    m->default_settings.run_ahead = -2;
    // The restore works without a request before it; the question is a matter for the interface
    // only.
    model_restore_defaults(m.get());
    EXPECT_EQ(m->settings.rewind_buffer, 150);
    EXPECT_EQ(m->settings.rewind_interval, 8);
    EXPECT_EQ(m->settings.run_ahead, 0);
    EXPECT_FALSE(model_has_default_settings(nullptr));
}

// Every cycle, from each value of its table and from values outside it.
TEST(ModelDisplayCycles, EveryCycleStepsThroughItsTable) {
    // The pointer to member lets one loop set and read whichever setting a row names.
    struct Row {
        const char* name;
        int32_t S::*field;
        void (*cycle)(LauncherModel*);
        int32_t from;
        int32_t to;
    };
    // Values outside a table follow different rules, so check the rows before changing a cycle.
    // Some are clamped first and then stepped: supersampling 0 counts as 1 and gives 2, while 7
    // counts as 4 and wraps to 1. Some are read as the default: rewind interval 7 counts as 15 and
    // gives 30. Others restart at the first entry: antialiasing 3 gives 0. The sample rates run
    // 32000, 44100, 48000, 32040 and back to 32000.
    const Row rows[] = {
        {"window scale", &S::window_scale, model_cycle_window_scale, 1, 2},
        {"window scale", &S::window_scale, model_cycle_window_scale, 5, 6},
        {"window scale", &S::window_scale, model_cycle_window_scale, 6, 1},
        {"window scale", &S::window_scale, model_cycle_window_scale, 40, 1},
        {"window scale", &S::window_scale, model_cycle_window_scale, 0, 1},
        {"window scale", &S::window_scale, model_cycle_window_scale, -3, 1},
        {"window width", &S::window_width, model_cycle_window_size, 960, 1280},
        {"window width", &S::window_width, model_cycle_window_size, 1280, 1600},
        {"window width", &S::window_width, model_cycle_window_size, 1600, 1920},
        {"window width", &S::window_width, model_cycle_window_size, 1920, 960},
        {"window width", &S::window_width, model_cycle_window_size, 1024, 1280},
        {"window width", &S::window_width, model_cycle_window_size, 0, 1280},
        {"presentation", &S::presentation_target, model_cycle_presentation_target, 0, 90},
        {"presentation", &S::presentation_target, model_cycle_presentation_target, 90, 120},
        {"presentation", &S::presentation_target, model_cycle_presentation_target, 120, 144},
        {"presentation", &S::presentation_target, model_cycle_presentation_target, 144, 165},
        {"presentation", &S::presentation_target, model_cycle_presentation_target, 165, 240},
        {"presentation", &S::presentation_target, model_cycle_presentation_target, 240, 0},
        {"presentation", &S::presentation_target, model_cycle_presentation_target, 60, 90},
        {"fullscreen", &S::fullscreen_mode, model_cycle_fullscreen_mode, 0, 1},
        {"fullscreen", &S::fullscreen_mode, model_cycle_fullscreen_mode, 1, 2},
        {"fullscreen", &S::fullscreen_mode, model_cycle_fullscreen_mode, 2, 0},
        {"fullscreen", &S::fullscreen_mode, model_cycle_fullscreen_mode, -1, 1},
        {"fullscreen", &S::fullscreen_mode, model_cycle_fullscreen_mode, 7, 0},
        {"fullscreen toggle", &S::fullscreen_mode, model_toggle_fullscreen, 0, 1},
        {"fullscreen toggle", &S::fullscreen_mode, model_toggle_fullscreen, 2, 0},
        {"screen layout", &S::screen_layout, model_cycle_screen_layout, 0, 1},
        {"screen layout", &S::screen_layout, model_cycle_screen_layout, 1, 0},
        {"screen layout", &S::screen_layout, model_cycle_screen_layout, -4, 1},
        {"screen layout", &S::screen_layout, model_cycle_screen_layout, 5, 0},
        {"supersampling", &S::supersampling, model_cycle_supersampling, 1, 2},
        {"supersampling", &S::supersampling, model_cycle_supersampling, 3, 4},
        {"supersampling", &S::supersampling, model_cycle_supersampling, 4, 1},
        {"supersampling", &S::supersampling, model_cycle_supersampling, 7, 1},
        {"supersampling", &S::supersampling, model_cycle_supersampling, 0, 2},
        {"supersampling", &S::supersampling, model_cycle_supersampling, -5, 2},
        {"antialiasing", &S::antialiasing, model_cycle_antialiasing, 0, 2},
        {"antialiasing", &S::antialiasing, model_cycle_antialiasing, 2, 4},
        {"antialiasing", &S::antialiasing, model_cycle_antialiasing, 4, 8},
        {"antialiasing", &S::antialiasing, model_cycle_antialiasing, 8, 0},
        {"antialiasing", &S::antialiasing, model_cycle_antialiasing, 3, 0},
        {"texture filter", &S::texture_filter, model_cycle_texture_filter, 0, 1},
        {"texture filter", &S::texture_filter, model_cycle_texture_filter, 1, 0},
        {"texture filter", &S::texture_filter, model_cycle_texture_filter, 5, 0},
        {"fmv filter", &S::fmv_filter, model_cycle_fmv_filter, 1, 2},
        {"fmv filter", &S::fmv_filter, model_cycle_fmv_filter, 3, 4},
        {"fmv filter", &S::fmv_filter, model_cycle_fmv_filter, 4, 1},
        {"fmv filter", &S::fmv_filter, model_cycle_fmv_filter, 0, 1},
        {"fmv filter", &S::fmv_filter, model_cycle_fmv_filter, 9, 1},
        {"screen model", &S::screen_model, model_cycle_screen_model, 0, 1},
        {"screen model", &S::screen_model, model_cycle_screen_model, 3, 0},
        {"screen model", &S::screen_model, model_cycle_screen_model, -2, 1},
        {"rewind buffer", &S::rewind_buffer, model_cycle_rewind_buffer, 50, 100},
        {"rewind buffer", &S::rewind_buffer, model_cycle_rewind_buffer, 150, 200},
        {"rewind buffer", &S::rewind_buffer, model_cycle_rewind_buffer, 200, 50},
        {"rewind buffer", &S::rewind_buffer, model_cycle_rewind_buffer, 75, 100},
        {"rewind interval", &S::rewind_interval, model_cycle_rewind_interval, 1, 4},
        {"rewind interval", &S::rewind_interval, model_cycle_rewind_interval, 12, 15},
        {"rewind interval", &S::rewind_interval, model_cycle_rewind_interval, 15, 30},
        {"rewind interval", &S::rewind_interval, model_cycle_rewind_interval, 30, 1},
        {"rewind interval", &S::rewind_interval, model_cycle_rewind_interval, 7, 30},
        {"vsync", &S::vsync_mode, model_cycle_vsync_mode, 1, 2},
        {"vsync", &S::vsync_mode, model_cycle_vsync_mode, 2, 3},
        {"vsync", &S::vsync_mode, model_cycle_vsync_mode, 3, 1},
        {"vsync", &S::vsync_mode, model_cycle_vsync_mode, 0, 2},
        {"vsync toggle", &S::vsync_mode, model_toggle_vsync, 2, 1},
        {"vsync toggle", &S::vsync_mode, model_toggle_vsync, 1, 2},
        {"vsync toggle", &S::vsync_mode, model_toggle_vsync, 3, 2},
        {"sample rate", &S::sample_rate, model_cycle_sample_rate, 32000, 44100},
        {"sample rate", &S::sample_rate, model_cycle_sample_rate, 44100, 48000},
        {"sample rate", &S::sample_rate, model_cycle_sample_rate, 48000, 32040},
        {"sample rate", &S::sample_rate, model_cycle_sample_rate, 32040, 32000},
        {"sample rate", &S::sample_rate, model_cycle_sample_rate, 32768, 32000},
        {"language", &S::language, model_cycle_language, 1, 2},
        {"language", &S::language, model_cycle_language, 2, 0},
        {"language", &S::language, model_cycle_language, -1, 1},
        {"renderer without names", &S::renderer_index, model_cycle_renderer, 0, 1},
        {"renderer without names", &S::renderer_index, model_cycle_renderer, 1, 0},
    };
    for (const Row& row : rows) {
        // A fresh model for each row keeps one cycle from influencing the next, since some of them
        // depend on or change other settings.
        auto m = offered_model();
        m->settings.*row.field = row.from;
        row.cycle(m.get());
        EXPECT_EQ(m->settings.*row.field, row.to) << row.name << " from " << row.from;
    }
    // The default sample rate goes on through the table.
    auto m = offered_model();
    // 32768 is not part of the loop: the first step goes to 32000, the second to 44100, and
    // further steps do not come back to it.
    m->settings.sample_rate = 32768;
    model_cycle_sample_rate(m.get());
    model_cycle_sample_rate(m.get());
    EXPECT_EQ(m->settings.sample_rate, 44100);
}

TEST(ModelDisplayCycles, EveryLabelShowsItsValue) {
    using Setup = std::function<void(LauncherModel&)>;
    // The setup is a function and not a field with a value, because some rows change two settings,
    // remove a host list or call a setter.
    struct Row {
        const char* name;
        Setup setup;
        const char* (*label)(const LauncherModel*);
        const char* expected;
    };
    // Captures by copy, as the returned function runs long after the arguments of this call are
    // gone.
    auto set = [](int32_t S::*field, int32_t value) { return [=](LauncherModel& m) { m.settings.*field = value; }; };
    // The height in the size label is computed from the width and the aspect, so both are set
    // together. For width 1280, 16:9 gives 720 and 21:9 gives 548.57, shown as 548; for 1600, 4:3
    // gives 1200.
    auto size = [](int32_t width, int32_t aspect) {
        return [=](LauncherModel& m) {
            m.settings.window_width = width;
            m.settings.aspect_ratio = aspect;
        };
    };
    // The bytes C3 97 are the multiplication sign in UTF-8. Labels must give sensible text for
    // damaged values without repairing the setting. Aspect 5 is shown like 2 and -1 like 0. A cell
    // count of 0 means the default of 8, while -3 is clamped to 1 and 20 to 16. An antialiasing
    // value outside the table, such as 3, still reads "On" because it is not 0.
    const Row rows[] = {
        {"window scale", set(&S::window_scale, 3), model_window_scale_label, "3x"},
        {"window scale", set(&S::window_scale, 0), model_window_scale_label, "1x"},
        {"window scale", set(&S::window_scale, -2), model_window_scale_label, "1x"},
        {"window size", size(1280, 1), model_window_size_label, "1280 \xC3\x97 720"},
        {"window size", size(1280, 2), model_window_size_label, "1280 \xC3\x97 548"},
        {"window size", size(1280, 5), model_window_size_label, "1280 \xC3\x97 548"},
        {"window size", size(0, 0), model_window_size_label, "960 \xC3\x97 720"},
        {"window size", size(1600, -1), model_window_size_label, "1600 \xC3\x97 1200"},
        {"scaling", set(&S::linear_filter, 0), model_scaling_filter_label, "Nearest"},
        {"scaling", set(&S::linear_filter, 1), model_scaling_filter_label, "Linear"},
        {"scaling", set(&S::sharp_fractional, 1), model_scaling_filter_label, "Sharp fractional"},
        {"presentation", set(&S::presentation_target, 0), model_presentation_target_label, "Display refresh"},
        {"presentation", set(&S::presentation_target, 144), model_presentation_target_label, "144 fps"},
        {"fullscreen", set(&S::fullscreen_mode, 0), model_fullscreen_mode_label, "Off"},
        {"fullscreen", set(&S::fullscreen_mode, 1), model_fullscreen_mode_label, "Borderless"},
        {"fullscreen", set(&S::fullscreen_mode, 2), model_fullscreen_mode_label, "Exclusive"},
        {"fullscreen", set(&S::fullscreen_mode, -1), model_fullscreen_mode_label, "Off"},
        {"fullscreen", set(&S::fullscreen_mode, 9), model_fullscreen_mode_label, "Exclusive"},
        {"layout", set(&S::screen_layout, 1), model_screen_layout_label, "Separate windows"},
        {"layout", set(&S::screen_layout, 7), model_screen_layout_label, "Separate windows"},
        {"layout", set(&S::screen_layout, -7), model_screen_layout_label, "Stacked window"},
        {"layout", [](LauncherModel& m) { m.screen_layout_names = nullptr; }, model_screen_layout_label, "Default"},
        {"cells", set(&S::cell_count, 0), model_cell_count_label, "8 cells"},
        {"cells", set(&S::cell_count, 12), model_cell_count_label, "12 cells"},
        {"cells", set(&S::cell_count, 20), model_cell_count_label, "16 cells"},
        {"cells", set(&S::cell_count, -3), model_cell_count_label, "1 cells"},
        {"supersampling", set(&S::supersampling, 1), model_supersampling_label, "1x"},
        {"supersampling", set(&S::supersampling, 0), model_supersampling_label, "1x"},
        {"supersampling", set(&S::supersampling, 3), model_supersampling_label, "3x"},
        {"supersampling", set(&S::supersampling, 9), model_supersampling_label, "4x"},
        {"antialiasing", set(&S::antialiasing, 0), model_antialiasing_label, "Off"},
        {"antialiasing", set(&S::antialiasing, 2), model_antialiasing_label, "2x"},
        {"antialiasing", set(&S::antialiasing, 4), model_antialiasing_label, "4x"},
        {"antialiasing", set(&S::antialiasing, 8), model_antialiasing_label, "8x"},
        {"antialiasing", set(&S::antialiasing, 3), model_antialiasing_label, "On"},
        {"texture filter", set(&S::texture_filter, 0), model_texture_filter_label, "Nearest"},
        {"texture filter", set(&S::texture_filter, 1), model_texture_filter_label, "Bilinear"},
        {"fmv filter", set(&S::fmv_filter, 1), model_fmv_filter_label, "Nearest"},
        {"fmv filter", set(&S::fmv_filter, 2), model_fmv_filter_label, "Bilinear"},
        {"fmv filter", set(&S::fmv_filter, 3), model_fmv_filter_label, "Sharp"},
        {"fmv filter", set(&S::fmv_filter, 4), model_fmv_filter_label, "Bicubic"},
        {"fmv filter", set(&S::fmv_filter, 0), model_fmv_filter_label, "Bicubic"},
        {"screen model", set(&S::screen_model, 0), model_screen_model_label, "Raw"},
        {"screen model", set(&S::screen_model, 3), model_screen_model_label, "Trinitron"},
        {"screen model", set(&S::screen_model, 9), model_screen_model_label, "Trinitron"},
        {"screen model", set(&S::screen_model, -1), model_screen_model_label, "Raw"},
        {"rewind buffer", set(&S::rewind_buffer, 150), model_rewind_buffer_label, "150"},
        {"rewind buffer", set(&S::rewind_buffer, 0), model_rewind_buffer_label, "50"},
        {"rewind buffer", set(&S::rewind_buffer, 75), model_rewind_buffer_label, "50"},
        {"rewind interval", set(&S::rewind_interval, 30), model_rewind_interval_label, "30"},
        {"rewind interval", set(&S::rewind_interval, 0), model_rewind_interval_label, "15"},
        {"rewind interval", set(&S::rewind_interval, 7), model_rewind_interval_label, "15"},
        {"vsync", set(&S::vsync_mode, 1), model_vsync_mode_label, "On"},
        {"vsync", set(&S::vsync_mode, 2), model_vsync_mode_label, "Off"},
        {"vsync", set(&S::vsync_mode, 3), model_vsync_mode_label, "Adaptive"},
        {"vsync", set(&S::vsync_mode, 0), model_vsync_mode_label, "On"},
        {"sample rate", set(&S::sample_rate, 48000), model_sample_rate_label, "48000 Hz"},
        {"audio device", set(&S::volume, 0), model_audio_device_label, "(system default)"},
        {"audio device", [](LauncherModel& m) { model_set_audio_device(&m, "HDMI Output"); },
         model_audio_device_label, "HDMI Output"},
        {"language", set(&S::language, 2), model_language_label, "Suomi"},
        {"language", set(&S::language, 5), model_language_label, "Suomi"},
        {"language", [](LauncherModel& m) { m.language_names = nullptr; m.language_count = 0; },
         model_language_label, ""},
    };
    for (const Row& row : rows) {
        // Starting from a fresh model, a row shows only the effect of its own setup, such as a
        // removed list.
        auto m = offered_model();
        row.setup(*m);
        EXPECT_STREQ(row.label(m.get()), row.expected) << row.name;
    }

    // A null model gives each label its default text.
    struct NullRow { const char* (*label)(const LauncherModel*); const char* expected; };
    // These texts mostly match what a zeroed setting shows, for example "960 × 720", "8 cells" and
    // "15". A screen can therefore draw its rows before a model exists.
    const NullRow null_rows[] = {
        {model_window_scale_label, "1x"},        {model_window_size_label, "960 \xC3\x97 720"},
        {model_scaling_filter_label, "Nearest"}, {model_fullscreen_mode_label, "Off"},
        {model_screen_layout_label, "Default"},  {model_cell_count_label, "8 cells"},
        {model_fmv_filter_label, "Bicubic"},     {model_aspect_mode_label, "Native"},
        {model_aspect_ratio_label, "4:3 (Native)"}, {model_vsync_mode_label, "On"},
        {model_audio_device_label, "(system default)"}, {model_language_label, ""},
        {model_rewind_buffer_label, "50"},       {model_rewind_interval_label, "15"},
    };
    for (const NullRow& row : null_rows) EXPECT_STREQ(row.label(nullptr), row.expected);
    // 50 is also the strength that switching scanlines on fills in when none is stored.
    EXPECT_EQ(model_scanline_strength(nullptr), 50);
}

TEST(ModelDisplayCycles, ProfileScreenModelsAndCellCount) {
    // The number of screen models depends on the console profile: five here and four on the DS.
    // Index 4 is therefore valid for one and beyond the end for the other.
    auto gba = offered_model("gba");
    EXPECT_EQ(model_screen_model_count(gba.get()), 5);
    EXPECT_STREQ(model_screen_model_name(gba.get(), 4), "Classic");
    gba->settings.screen_model = 4;
    model_cycle_screen_model(gba.get());
    EXPECT_EQ(gba->settings.screen_model, 0);
    // The setter clamps where the cycle wraps: 9 ends at 4, whereas a step from 4 goes to 0.
    model_set_screen_model(gba.get(), 9);
    EXPECT_EQ(gba->settings.screen_model, 4);
    model_set_screen_model(gba.get(), -9);
    EXPECT_EQ(gba->settings.screen_model, 0);
    auto ds = offered_model();
    EXPECT_EQ(model_screen_model_count(ds.get()), 4);
    model_set_screen_model(ds.get(), 6);
    EXPECT_EQ(ds->settings.screen_model, 3);

    // Only the Genesis offers cells.
    auto genesis = offered_model("genesis");
    // The stored count is still 0, which stands for the default of 8, so adding 1 gives 9 and not
    // 1.
    model_adjust_cell_count(genesis.get(), 1);
    EXPECT_EQ(genesis->settings.cell_count, 9);
    // The sum is clamped to 1..16: 9 + 20 = 29 becomes 16, and then 16 - 40 = -24 becomes 1.
    model_adjust_cell_count(genesis.get(), 20);
    EXPECT_EQ(genesis->settings.cell_count, 16);
    model_adjust_cell_count(genesis.get(), -40);
    EXPECT_EQ(genesis->settings.cell_count, 1);
    // On a profile without cells the call is ignored, and the setting even keeps its 0.
    model_adjust_cell_count(ds.get(), 1);
    EXPECT_EQ(ds->settings.cell_count, 0);
}

TEST(ModelDisplayCycles, ScalingFiltersNeverBothOn) {
    auto m = offered_model();
    // Three states need four readings, so that the last one shows the return to the first.
    const char* seen[4];
    for (const char*& label : seen) {
        // The label is read before the step, so seen[0] is the starting state. The two flags
        // together encode the three states, and both being set would be a fourth one without a
        // meaning.
        label = model_scaling_filter_label(m.get());
        EXPECT_FALSE(m->settings.linear_filter && m->settings.sharp_fractional);
        model_cycle_scaling_filter(m.get());
    }
    EXPECT_STREQ(seen[0], "Nearest");
    EXPECT_STREQ(seen[1], "Linear");
    EXPECT_STREQ(seen[2], "Sharp fractional");
    EXPECT_STREQ(seen[3], "Nearest");

    // The loop ends one step past "Nearest", so the flags are set again explicitly before the
    // toggle is tested.
    m->settings.linear_filter = 0;
    m->settings.sharp_fractional = 1;
    // Switching linear on clears the sharp flag, which keeps the two from being set together.
    model_toggle_linear_filter(m.get());
    EXPECT_EQ(m->settings.linear_filter, 1);
    EXPECT_EQ(m->settings.sharp_fractional, 0);
    // Without the scaling filter row the flag belongs to nobody and stays.
    m->scaling_filter_offered = false;
    m->settings.linear_filter = 0;
    m->settings.sharp_fractional = 1;
    model_toggle_linear_filter(m.get());
    EXPECT_EQ(m->settings.sharp_fractional, 1);
}

TEST(ModelDisplayCycles, AspectCyclesByListBitsAndAdaptiveLock) {
    // Bit n of the flags allows aspect n: 2 allows 1, 4 allows 2 and 6 allows both. Aspect 0 needs
    // no bit.
    struct Row { int bits; int from; int to; };
    const Row bit_rows[] = {
        {6, 0, 1}, {6, 1, 2}, {6, 2, 0}, {6, -3, 1}, {6, 9, 0},
        {4, 0, 2}, {4, 1, 2}, {4, 2, 0},
        {2, 0, 1}, {2, 1, 0}, {2, 2, 0},
        {1, 0, 0}, {1, 2, 0},
    };
    // The step goes to the next allowed aspect and wraps to 0. With bits 4, going on from 0 skips
    // 1 and lands on 2. A negative start such as -3 counts as 0, so with bits 6 it gives 1, and a
    // start past the end, such as 9, gives 0.
    for (const Row& row : bit_rows) {
        auto m = offered_model();
        m->aspect_flags = row.bits;
        m->settings.aspect_ratio = row.from;
        model_cycle_aspect_ratio(m.get());
        EXPECT_EQ(m->settings.aspect_ratio, row.to) << "bits " << row.bits << " from " << row.from;
    }

    auto m = offered_model();
    // With nothing to cycle through the ratio stays, but the label still uses the built-in names.
    m->settings.aspect_ratio = 1;
    model_cycle_aspect_ratio(m.get());  // neither a list nor bits
    EXPECT_EQ(m->settings.aspect_ratio, 1);
    EXPECT_STREQ(model_aspect_ratio_label(m.get()), "16:9 (Widescreen)");

    // A host list replaces the built-in aspects and their names. The cycle then wraps by its
    // count, so 2 goes to 0, and -2 counts as 0 and goes to 1.
    m->aspect_names = kAspects;
    m->aspect_count = 3;
    m->settings.aspect_ratio = 2;
    model_cycle_aspect_ratio(m.get());
    EXPECT_EQ(m->settings.aspect_ratio, 0);
    m->settings.aspect_ratio = -2;
    model_cycle_aspect_ratio(m.get());
    EXPECT_EQ(m->settings.aspect_ratio, 1);
    EXPECT_STREQ(model_aspect_ratio_label(m.get()), "Stretch");
    // The label clamps the bad index in the same way, showing the first entry without changing the
    // setting.
    m->settings.aspect_ratio = -2;
    EXPECT_STREQ(model_aspect_ratio_label(m.get()), "Auto");

    // Adaptive and fullscreen lock the ratio.
    m->settings.adaptive_aspect = 1;
    m->settings.fullscreen_mode = 1;
    m->settings.aspect_ratio = 0;
    // Both conditions hold here, so the step is refused and the ratio stays 0.
    model_cycle_aspect_ratio(m.get());
    EXPECT_EQ(m->settings.aspect_ratio, 0);
    // Adaptive alone does not lock the ratio: once fullscreen is off the cycle moves on to 1,
    // although adaptive_aspect is still set.
    m->settings.fullscreen_mode = 0;
    model_cycle_aspect_ratio(m.get());
    EXPECT_EQ(m->settings.aspect_ratio, 1);

    // Aspect 0 is allowed even with no bits set, so there is always a ratio to fall back to.
    EXPECT_TRUE(model_builtin_aspect_allowed(m.get(), 0));
    // 4 is the bit of aspect 2, so 1 is refused. Indexes outside 0..2 are refused whatever the
    // bits say.
    m->aspect_flags = 4;
    EXPECT_FALSE(model_builtin_aspect_allowed(m.get(), 1));
    EXPECT_TRUE(model_builtin_aspect_allowed(m.get(), 2));
    EXPECT_FALSE(model_builtin_aspect_allowed(m.get(), 3));
    EXPECT_FALSE(model_builtin_aspect_allowed(m.get(), -1));
}

TEST(ModelDisplayCycles, CombinedAspectModeCycle) {
    // Without a list or bits: Native -> 16:9 fixed -> Adaptive -> Native.
    auto m = offered_model();
    std::vector<std::string> labels;
    // The label is taken before each step, so the fourth reading proves that the cycle closes
    // after three.
    for (int i = 0; i < 4; ++i) {
        labels.push_back(model_aspect_mode_label(m.get()));
        model_cycle_aspect_mode(m.get());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Native", "16:9 fixed", "Adaptive", "Native"}));

    // With bits, past the last allowed aspect comes Adaptive, then 4:3 again.
    m->aspect_flags = 2;
    // The first loop stopped one step past Native, on the fixed 16:9 mode. Once bits are set, that
    // same state reads as "4:3 (Native)", which is why the second sequence starts there.
    labels.clear();
    for (int i = 0; i < 4; ++i) {
        labels.push_back(model_aspect_mode_label(m.get()));
        model_cycle_aspect_mode(m.get());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"4:3 (Native)", "16:9 (Widescreen)", "Adaptive", "4:3 (Native)"}));

    // With a list and no adaptive mode the index wraps.
    m->aspect_names = kAspects;
    m->aspect_count = 3;
    // Without the adaptive mode nothing follows the last entry, so a step from 2 goes straight to
    // 0, and the label comes from the host list.
    m->adaptive_aspect_offered = false;
    m->settings.aspect_ratio = 2;
    model_cycle_aspect_mode(m.get());
    EXPECT_EQ(m->settings.aspect_ratio, 0);
    EXPECT_STREQ(model_aspect_mode_label(m.get()), "Auto");
}

TEST(ModelDisplayCycles, TextureFilterFollowsTheHostList) {
    const char* const names[] = {"Point", "Smooth", "xBRZ"};
    // The values have gaps on purpose: the setting stores the value and not the position, so code
    // that mixed up the two would fail here.
    const int values[] = {0, 3, 7};
    auto m = offered_model();
    m->texture_filter_names = names;
    m->texture_filter_values = values;
    m->texture_filter_count = 3;
    struct Row { int from; int to; const char* label_before; };
    // A step looks up the position of the stored value and takes the value after it, so 3 at
    // position 1 gives 7. The unlisted 5 is shown as the first entry, and its step also goes to
    // the first value, not to the second.
    const Row rows[] = {{0, 3, "Point"}, {3, 7, "Smooth"}, {7, 0, "xBRZ"}, {5, 0, "Point"}};
    for (const Row& row : rows) {
        m->settings.texture_filter = row.from;
        EXPECT_STREQ(model_texture_filter_label(m.get()), row.label_before);
        model_cycle_texture_filter(m.get());
        EXPECT_EQ(m->settings.texture_filter, row.to) << row.from;
    }
    // A listed value is returned as it is; an unlisted one is replaced by the first value of the
    // list, here 0.
    EXPECT_EQ(model_texture_filter_value(m.get(), 7), 7);
    EXPECT_EQ(model_texture_filter_value(m.get(), 4), 0);
    // An empty list brings back the built-in pair of nearest and bilinear, so 4 now becomes 1
    // where the list gave 0.
    m->texture_filter_count = 0;
    EXPECT_EQ(model_texture_filter_value(m.get(), 4), 1);
    EXPECT_EQ(model_texture_filter_value(m.get(), 0), 0);
}

TEST(ModelDisplaySetters, ClampsAndPaths) {
    auto m = offered_model();
    // The volume function takes a change and not a level, but it has the same signature and so
    // fits into the table.
    struct Row { void (*set)(LauncherModel*, int); int32_t S::*field; int value; int stored; };
    const Row rows[] = {
        {model_set_window_scale, &S::window_scale, 0, 1},   {model_set_window_scale, &S::window_scale, 9, 6},
        {model_set_window_scale, &S::window_scale, 4, 4},   {model_set_fullscreen_mode, &S::fullscreen_mode, -1, 0},
        {model_set_fullscreen_mode, &S::fullscreen_mode, 5, 2}, {model_set_run_ahead, &S::run_ahead, 7, 4},
        {model_set_run_ahead, &S::run_ahead, -1, 0},        {model_set_scanline_strength, &S::scanline_strength, 0, 1},
        {model_set_scanline_strength, &S::scanline_strength, 250, 100}, {model_set_vsync_mode, &S::vsync_mode, 3, 3},
        {model_adjust_volume, &S::volume, 500, 100},
    };
    // All rows share one model, and the checks below build on what they leave behind: vsync mode
    // 3, volume 100 and scanline strength 100.
    for (const Row& row : rows) {
        row.set(m.get(), row.value);
        EXPECT_EQ(m->settings.*row.field, row.stored) << row.value;
    }
    model_set_vsync_mode(m.get(), 4);  // ignored
    EXPECT_EQ(m->settings.vsync_mode, 3);
    // The volume is 100 from the table, so the change of -30 gives 70.
    model_adjust_volume(m.get(), -30);
    EXPECT_EQ(m->settings.volume, 70);
    // A change close to the lowest int still ends at 0 and must not wrap round to a loud volume.
    model_adjust_volume(m.get(), -2147483647);
    EXPECT_EQ(m->settings.volume, 0);

    std::string long_path(600, 'p');
    // Overlong text is cut to fit its field with the terminator: 600 characters become 511 here,
    // and the device name below goes from 200 to 127.
    model_set_hd_texture_pack_path(m.get(), long_path.c_str());
    EXPECT_EQ(std::strlen(m->settings.hd_texture_pack_path), 511u);
    // Null is stored as an empty string, so readers of the field need no null check.
    model_set_msu1_folder(m.get(), nullptr);
    EXPECT_STREQ(m->settings.msu1_folder, "");
    // The temporary string is gone after this statement, so the next line holds only if the setter
    // has copied the text.
    model_set_audio_device(m.get(), std::string(200, 'd').c_str());
    EXPECT_EQ(std::strlen(m->settings.audio_device), 127u);

    // The strength of 100 was left by the table, where 250 was clamped. Switching scanlines on
    // must not overwrite a chosen strength.
    model_toggle_scanlines(m.get());
    EXPECT_EQ(m->settings.scanlines, 1);
    EXPECT_EQ(m->settings.scanline_strength, 100);  // kept: not 0
    m->settings.scanlines = 0;
    // A strength of 0 would make scanlines invisible although they are on, so the toggle fills in
    // 50.
    m->settings.scanline_strength = 0;
    model_toggle_scanlines(m.get());
    EXPECT_EQ(m->settings.scanline_strength, 50);
}

TEST(ModelDisplaySetters, ShaderPathPicksTheShaderRenderer) {
    const char* const ids[] = {"gl", "vk"};
    const char* const labels[] = {"OpenGL", "Vulkan"};
    auto m = offered_model();
    m->renderer_names = ids;
    m->renderer_labels = labels;
    m->renderer_count = 2;
    // Starts on the other renderer and video mode, so that each change made by the shader path is
    // visible.
    m->settings.video_mode = 0;
    m->settings.renderer_index = 0;
    std::strcpy(m->settings.renderer_name, "gl");

    model_set_shader_path(m.get(), "");  // stored, nothing else changes
    EXPECT_EQ(m->settings.renderer_index, 0);
    EXPECT_STREQ(m->settings.renderer_name, "gl");

    // A path that is not empty also switches the video mode to 2 and moves the renderer to "vk".
    // The index and the id change together; with the old id "gl" left in place, the next
    // validation would bring back index 0.
    model_set_shader_path(m.get(), "presets/crt.glslp");
    EXPECT_STREQ(m->settings.shader_path, "presets/crt.glslp");
    EXPECT_EQ(m->settings.video_mode, 2);
    EXPECT_EQ(m->settings.renderer_index, 1);
    EXPECT_STREQ(m->settings.renderer_name, "vk");

    // Names without ids: the index alone carries the choice.
    m->renderer_labels = nullptr;
    // The field still holds "vk" from the step before. Without labels the names are no ids, so the
    // setter has to empty it.
    model_set_shader_path(m.get(), "a.glslp");
    EXPECT_STREQ(m->settings.renderer_name, "");
    model_clear_shader_path(m.get());
    EXPECT_STREQ(m->settings.shader_path, "");
}

// With nothing offered, no gated accessor touches the settings.
TEST(ModelDisplaySetters, GatedAccessorsNeedTheirOffer) {
    auto m = blank_model("nds");
    // Fills every byte with a pattern, cut to 8 bits, so that a stray write shows up in whichever
    // field it lands. With zeroed settings, a wrong write of 0 would go unnoticed.
    for (int i = 0; i < int(sizeof m->settings); ++i) reinterpret_cast<uint8_t*>(&m->settings)[i] = uint8_t(i * 7);
    // The pattern leaves adaptive_aspect non-zero, and together with a non-zero fullscreen mode it
    // would lock the aspect cycle. With fullscreen at 0, only the missing offer can stop that
    // call.
    m->settings.fullscreen_mode = 0;
    const LauncherUserSettings before = m->settings;
    // Kept as an array because the same calls are made twice, first with nothing offered and then
    // with a null model.
    void (*const calls[])(LauncherModel*) = {
        model_cycle_scaling_filter, model_toggle_affine_smoothing, model_toggle_frame_blending,
        model_toggle_integer_scaling, model_toggle_hd_texture_pack, model_cycle_screen_layout,
        model_toggle_widescreen, model_toggle_adaptive_aspect, model_cycle_aspect_ratio,
        model_toggle_automatic_quality, model_cycle_fmv_filter, model_clear_shader_path, model_toggle_scanlines,
        model_toggle_rewind, model_cycle_rewind_buffer, model_cycle_rewind_interval, model_cycle_vsync_mode,
        model_toggle_vsync, model_toggle_msu1_music, model_cycle_language,
    };
    for (auto call : calls) call(m.get());
    // These setters take a second argument and do not fit into the array. Their values are valid
    // ones, so that a refusal cannot be put down to the range.
    model_set_run_ahead(m.get(), 2);
    model_set_shader_path(m.get(), "x.glslp");
    model_set_screen_model(m.get(), 1);
    model_set_scanline_strength(m.get(), 20);
    model_set_vsync_mode(m.get(), 2);
    model_adjust_cell_count(m.get(), 1);
    model_select_renderer(m.get(), 1);
    // Compares the whole block after all the calls, which also catches a write to a field that no
    // call is meant to touch.
    EXPECT_EQ(std::memcmp(&before, &m->settings, sizeof before), 0);

    // And a null model is ignored by every setter.
    for (auto call : calls) call(nullptr);
    // There is nothing to compare for a null model; the test passes if these calls return.
    model_set_view(nullptr, 1);
    model_restore_defaults(nullptr);
}

namespace {

// One mod feature as the fake host reports it. The texts are borrowed pointers, so whatever they
// point to must live as long as the entry is used.
struct FakeFeature {
    const char* id;
    const char* name;
    int enabled;
    int forces_vsync_off;
    int answer;  // what get_feature returns
};
// Shared between the test and the two callbacks below, which ignore their context pointer. The
// test changes it between lookups, so the model has to ask the host again each time.
std::vector<FakeFeature> g_features;

int fake_feature_count(void*) { return int(g_features.size()); }
// The index is used directly, so the caller has to stay below the reported count. The output is
// filled in even when the answer is 0, which tests that the caller heeds the answer and not just
// the data.
int fake_get_feature(void*, int index, MeridoLauncherCModFeature* out, int flag) {
    EXPECT_EQ(flag, 0);
    const FakeFeature& f = g_features[size_t(index)];
    std::snprintf(out->feature_id, sizeof out->feature_id, "%s", f.id);
    std::snprintf(out->name, sizeof out->name, "%s", f.name);
    out->enabled = f.enabled;
    out->forces_vsync_off = f.forces_vsync_off;
    return f.answer;
}

}  // namespace

TEST(ModelDisplaySetters, VsyncForcingModNameComesFromTheFirstEnabledForcingFeature) {
    // The braces set the callback slots to null, and the lookup must cope with that before they
    // are filled in.
    MeridoLauncherCModHost host{};
    auto m = offered_model();
    m->mod_host = &host;
    EXPECT_EQ(model_vsync_forcing_mod_name(m.get()), nullptr);  // no slots
    host.feature_count = fake_feature_count;
    host.get_feature = fake_get_feature;

    // Each of the first three entries fails one condition: "a" is not enabled, "b" does not force
    // vsync off, and "c" answers 0. The fourth is the first to pass, and as its name is empty its
    // id is returned. "Later" would pass too but comes after it.
    g_features = {{"a", "Uncapped", 0, 1, 1}, {"b", "Widescreen", 1, 0, 1}, {"c", "Broken", 1, 1, 0},
                  {"fps60", "", 1, 1, 1}, {"d", "Later", 1, 1, 1}};
    EXPECT_STREQ(model_vsync_forcing_mod_name(m.get()), "fps60");
    // With a name present, the name is preferred to the id.
    g_features[3].name = "60 FPS";
    EXPECT_STREQ(model_vsync_forcing_mod_name(m.get()), "60 FPS");
    // Lives until the end of the test, as the feature list only points to its text.
    std::string long_name(127, 'n');
    g_features[3].name = long_name.c_str();
    // All 127 characters must come back, so no buffer on the way may be shorter than the name with
    // its terminator.
    EXPECT_EQ(std::strlen(model_vsync_forcing_mod_name(m.get())), 127u);
    // Leaves only the three entries that fail a condition, so there is no name to report.
    g_features.resize(3);
    EXPECT_EQ(model_vsync_forcing_mod_name(m.get()), nullptr);
    m->mod_host = nullptr;
    EXPECT_EQ(model_vsync_forcing_mod_name(m.get()), nullptr);
}
