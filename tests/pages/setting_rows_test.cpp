// Setting rows: measuring the labels of a cycling setting (on a model copy that reaches no
// host and writes no file), the control widths, the five display rows and the pickers'
// result callbacks.
#include "lumora/input/light_gun_toggles.h"
#include "lumora/input/transfer_pak.h"
#include "lumora/model/content_identification.h"
#include "lumora/model/model_audio_saves.h"
#include "lumora/model/model_views_display.h"
#include "lumora/model/remembered_selection.h"
#include "lumora/model/binding_capture.h"
#include "lumora/pages/setting_rows.h"
#include "model/model_test_support.h"
#include "pages_test_support.h"
#include "support/page_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::PageHarness;

// Cycles driven by one spare int of the settings block.
int& counter(LauncherModel* m) { return m->settings.reserved_4; }
// Label functions get a const model, so they need this overload; it returns the value, while the
// one above returns a reference the step functions can change.
int counter(const LauncherModel* m) { return m->settings.reserved_4; }

// Maps the counter to a letter modulo 3, so 1 gives "B" and 3 gives "A" again. The table is
// static, so the returned pointer stays valid after the call. The counter must not be negative, or
// the remainder would index in front of the table.
const char* letter(const LauncherModel* m) {
    static const char* const kLetters[] = {"A", "B", "C"};
    return kLetters[counter(m) % 3];
}

// Holds the labels of the latest measure() call as copies, since a label function may reuse one
// buffer for its text.
std::vector<std::string> visited;
void record_visit(const char* label, void*) { visited.push_back(label); }

// Returns the number of distinct labels and leaves them in visited. Clearing first keeps labels of
// an earlier measurement out of the comparison.
int measure(LauncherModel* m, CycleNextFunction next, CycleLabelFunction label) {
    visited.clear();
    return measure_cycle_labels(m, next, label, record_visit, nullptr);
}

}  // namespace

TEST(CycleLabels, DistinctLabelsInCycleOrderFromTheCurrentValue) {
    auto m = pages_test::make_ds_model();
    counter(m.get()) = 1;
    // A copy of the whole model with the counter at 1. The byte comparison further down works only
    // if the counter is set back to 1 before it.
    const auto before = *m;
    // A -> B -> C -> A, starting at B.
    EXPECT_EQ(measure(m.get(), [](LauncherModel* x) { counter(x) = (counter(x) + 1) % 3; }, letter), 3);
    EXPECT_EQ(visited, (std::vector<std::string>{"B", "C", "A"}));
    // A lead-in, then a loop: A -> B -> C -> B.
    counter(m.get()) = 0;
    // From 0 the counter runs 0, 1, 2, 1. The repeated label is "B", not the starting "A", so a
    // measurement that looked only for its first label would miss the end of the loop.
    EXPECT_EQ(measure(m.get(), [](LauncherModel* x) { counter(x) = counter(x) == 2 ? 1 : counter(x) + 1; }, letter), 3);
    EXPECT_EQ(visited, (std::vector<std::string>{"A", "B", "C"}));
    // Labels that never repeat stop after 64.
    EXPECT_EQ(measure(m.get(), [](LauncherModel* x) { ++counter(x); },
                      [](const LauncherModel* x) {
                          // The string is static so that the pointer outlives the call, but the
                          // next call overwrites it. The measurement therefore has to copy a label
                          // before it asks for another.
                          static std::string text;
                          text = std::to_string(counter(x));
                          return text.c_str();
                      }),
              64);
    // The counter is still 0 on the live model, so the 64 labels run from "0" to "63".
    EXPECT_EQ(visited.back(), "63");
    EXPECT_STREQ(measured_cycle_label(63), "63");
    // Index 64 is one past the last kept label and reads as an empty string.
    EXPECT_STREQ(measured_cycle_label(64), "");
    // Stepping went on the copy: the live model is as it was (but for the counter set above).
    counter(m.get()) = 1;
    // Compares whole objects byte by byte, so a change to some other field of the live model would
    // show as well, not just one to the counter.
    EXPECT_EQ(std::memcmp(&before, m.get(), sizeof before), 0);

    // Long labels are kept and compared on their first 63 characters; null is "".
    EXPECT_EQ(measure(m.get(), [](LauncherModel* x) { ++counter(x); },
                      [](const LauncherModel* x) {
                          static std::string text;
                          // The digit that differs stands after 99 x's, beyond the 63 characters
                          // compared. The second label therefore counts as a repeat of the first,
                          // and the result is 1.
                          text = std::string(99, 'x') + std::to_string(counter(x) % 10);
                          return text.c_str();
                      }),
              1);
    EXPECT_EQ(visited.at(0), std::string(63, 'x'));
    // The step changes nothing, so the second label equals the first and the count is 1: a null
    // label is visited as an empty string, not skipped.
    EXPECT_EQ(measure(m.get(), [](LauncherModel*) {}, [](const LauncherModel*) -> const char* { return nullptr; }), 1);
    EXPECT_EQ(visited.at(0), "");

    // Nothing to measure without a model or a function.
    EXPECT_EQ(measure_cycle_labels(nullptr, [](LauncherModel*) {}, letter, record_visit, nullptr), 0);
    // In this group one argument at a time is null and the others are valid, so a zero result can
    // be traced to that argument.
    EXPECT_EQ(measure_cycle_labels(m.get(), nullptr, letter, record_visit, nullptr), 0);
    EXPECT_EQ(measure_cycle_labels(m.get(), [](LauncherModel*) {}, nullptr, record_visit, nullptr), 0);
    EXPECT_EQ(measure_cycle_labels(m.get(), [](LauncherModel*) {}, letter, nullptr, nullptr), 0);
}

// Measuring steps whatever the row's functions do. On the copy they reach no host table,
// no host callback and no file.
class MeasuringCopy : public model_test::WorkingFolderTest {};

TEST_F(MeasuringCopy, NeverCallsTheHostsOrWritesFiles) {
    // Static because the lambdas below become plain function pointers and cannot capture a local.
    // It is set to 0 separately, as a static keeps its value when the test is repeated in one
    // process.
    static int host_calls;
    host_calls = 0;
    auto m = pages_test::make_ds_model();
    // Empty braces null the callbacks that are not set below.
    MeridoLauncherCModHost mods{};
    mods.feature_count = [](void*) { ++host_calls; return 1; };
    mods.get_feature = [](void*, int, MeridoLauncherCModFeature* out, int) {
        ++host_calls;
        out->enabled = 1;
        out->forces_vsync_off = 1;
        return 1;
    };
    m->mod_host = &mods;
    m->netplay_on = true;
    m->netplay_view_changed = [](int, int) { ++host_calls; };
    m->remember_selection = [](void*, const char*, const char*) {
        ++host_calls;
        return 1;
    };
    m->zapper_offered = true;        // file-held light-gun flags: the NES keybinds file
    m->settings_bindings = false;
    // A real file with known content, so that a deletion, a rewrite or a backup made by the delete
    // step would be noticed.
    const std::string save = make_file("saves/game.sav", "battery");
    m->has_save_path = true;
    // The model gets a pointer into the string, so save has to stay alive and unchanged while the
    // model uses it.
    m->save_path = save.c_str();

    // Steps and labels are paired by index. The fourth pair deletes the save while its label asks
    // for a mod that forces VSync, which would reach the counting host callbacks if the copy still
    // had them.
    const CycleNextFunction steps[] = {
        [](LauncherModel* x) { model_set_view(x, x->view == kViewLobbyBrowser ? kViewDashboard : kViewLobbyBrowser); },
        remember_selection,
        model_toggle_zapper_mouse,
        [](LauncherModel* x) { model_delete_save(x); },
        [](LauncherModel* x) { model_select_content(x, "/nowhere/at/all.nds"); ++counter(x); },
    };
    const CycleLabelFunction labels[] = {
        [](const LauncherModel* x) { return view_name(x->view); },
        [](const LauncherModel* x) { return x->content_path; },
        [](const LauncherModel* x) { return x->zapper_mouse ? "on" : "off"; },
        [](const LauncherModel* x) { return model_vsync_forcing_mod_name(x) ? "forced" : "free"; },
        [](const LauncherModel* x) { return letter(x); },
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        // The exact count does not matter here. It must be above 0, because a measurement that
        // returned early would make the checks after the loop pass without having stepped
        // anything.
        EXPECT_GT(measure(m.get(), steps[i], labels[i]), 0);
    }
    EXPECT_EQ(host_calls, 0);
    EXPECT_FALSE(std::filesystem::exists(work_ / "rom.cfg"));
    EXPECT_FALSE(std::filesystem::exists(work_ / "keybinds.ini"));
    EXPECT_EQ(testing_support::read_file(save), "battery");
    EXPECT_FALSE(std::filesystem::exists(save + ".bak"));
    EXPECT_EQ(m->view, kViewDashboard);

    // The same steps on the live model do reach them: the copy is what keeps them out.
    remember_selection(m.get());
    EXPECT_TRUE(std::filesystem::exists(work_ / "rom.cfg"));
    // The count is cumulative: remembering the selection makes it 1, and the view change below
    // makes it 2.
    EXPECT_EQ(host_calls, 1);
    model_set_view(m.get(), kViewLobbyBrowser);
    EXPECT_EQ(host_calls, 2);
}

// Control widths and where the control starts, in a narrow and a wide window.
TEST(SettingRowWidths, AtLeast150AndFlushWithTheRightEdge) {
    for (float width : {260.0f, 900.0f}) {
        SCOPED_TRACE(width);
        auto m = pages_test::make_ds_model();
        m->aspect_flags = 3;   // the built-in 4:3 and 16:9 modes
        PageHarness page(ImVec2(width, 400.0f));
        float cycle = 0.0f, combo = 0.0f;
        // The widths are taken inside the drawing callback, where the page's font and style are in
        // force; after the steps they hold the values of the last frame.
        page.draw_in_window([&] {
            cycle = cycle_button_width(m.get(), "Aspect ratio", page.theme, model_cycle_aspect_ratio,
                                       model_aspect_ratio_label);
            combo = combo_control_width("Fullscreen", page.theme, true, 20.0f);
            draw_aspect_ratio_row(m.get(), page.theme);
        });
        page.step(2);
        // ImGui builds the id from "###" onwards, while the recorded label includes the visible
        // text, so the search needs the current aspect label in front.
        const auto* button = page.find(std::string(model_aspect_ratio_label(m.get())) + "###cycle");
        ASSERT_TRUE(button);
        const float pad = ImGui::GetStyle().WindowPadding.x;
        const float label = ImGui::CalcTextSize("Aspect ratio").x;
        EXPECT_FLOAT_EQ(combo, 150.0f);
        // At 260 px the control keeps its minimum of 150 and starts one spacing after the label;
        // at 900 px it ends at the window's right padding instead.
        if (width < 300.0f) {
            EXPECT_FLOAT_EQ(cycle, 150.0f);
            EXPECT_FLOAT_EQ(button->rect.Min.x, pad + label + page.theme.spacing_m);
        } else {
            // The button is sized for the longest label of the cycle, not the one showing, so it
            // does not change width as it is clicked.
            const float widest = ImGui::CalcTextSize("16:9 (Widescreen)").x + 2.0f * ImGui::GetStyle().FramePadding.x;
            EXPECT_FLOAT_EQ(cycle, std::max(150.0f, widest));
            EXPECT_FLOAT_EQ(button->rect.Max.x, width - pad);
        }
        EXPECT_FLOAT_EQ(button->rect.GetWidth(), cycle);
        EXPECT_FLOAT_EQ(button->rect.GetHeight(), kCycleButtonHeight);
        // A click steps the live model.
        ASSERT_TRUE(page.click(button->label));
        EXPECT_EQ(m->settings.aspect_ratio, 1);
    }
}

TEST(DisplayRows, OutOfRangeValuesAreRepairedWhileTheRowShows) {
    // The argument is the scale itself, not an index: 4 gives "4x". 0 reads as the smallest scale,
    // and a value above the range gives an empty string.
    EXPECT_STREQ(window_scale_preview(0), "1x");
    EXPECT_STREQ(window_scale_preview(4), "4x");
    EXPECT_STREQ(window_scale_preview(9), "");
    // With five choices the valid indexes are 0 to 4, so 7 has no label; 2 does.
    EXPECT_STREQ(setting_choice_label(run_ahead_choices, 5, 7), "");
    EXPECT_STREQ(setting_choice_label(run_ahead_choices, 5, 2), "2 frames");

    auto m = pages_test::make_ds_model();
    m->run_ahead_offered = true;
    PageHarness page;
    page.draw_in_window([&] {
        draw_window_scale_row(m.get(), page.theme);
        draw_run_ahead_row(m.get(), page.theme);
        draw_fullscreen_row(m.get(), page.theme);
    });
    m->settings.window_scale = 0;
    m->settings.run_ahead = 7;
    // Drawing the rows is what repairs the values: scale 0 becomes 1 and run-ahead 7 becomes 4,
    // the last of its five choices. Scale 9 below becomes 6.
    page.step();
    EXPECT_EQ(m->settings.window_scale, 1);
    EXPECT_EQ(m->settings.run_ahead, 4);
    m->settings.window_scale = 9;
    page.step();
    EXPECT_EQ(m->settings.window_scale, 6);

    // Choosing an entry of a combo.
    ASSERT_TRUE(page.click_id(page.id_in_window("page", "##fullscreen")));
    // The combo's list needs a frame to appear before its entry can be clicked.
    page.step();
    ASSERT_TRUE(page.click("Borderless"));
    EXPECT_EQ(m->settings.fullscreen_mode, 1);
}

TEST(DisplayRows, AspectAndVsyncRowsOnlyWhenTheyApply) {
    static const char* const kNames[] = {"4:3", "16:9"};
    auto m = pages_test::make_ds_model();
    // Starts as true so that the first check passes only if the row itself returned false.
    bool vsync_drawn = true;
    PageHarness page;
    page.draw_in_window([&] {
        draw_aspect_ratio_row(m.get(), page.theme);
        vsync_drawn = draw_vsync_row(m.get(), page.theme);
    });
    m->aspect_names = kNames;   // a list without a count offers nothing
    page.step();
    EXPECT_FALSE(vsync_drawn);
    EXPECT_FALSE(page.find_id(page.id_in_window("page", "##vsync_overridden")));
    for (const auto& item : page.items()) EXPECT_EQ(item.label.find("###cycle"), std::string::npos) << item.label;

    // A host name list, and a mod that forces VSync off.
    m->aspect_count = 2;
    m->aspect_experimental = true;
    MeridoLauncherCModHost mods{};
    mods.feature_count = [](void*) { return 1; };
    mods.get_feature = [](void*, int, MeridoLauncherCModFeature* out, int) {
        // The "%s" is part of the name. Code that used the name as a format string would look for
        // an argument that was never passed.
        copy_text_bounded(out->name, sizeof out->name, "Frame pacing %s");
        out->enabled = 1;
        out->forces_vsync_off = 1;
        return 1;
    };
    m->mod_host = &mods;
    page.step(2);
    EXPECT_TRUE(vsync_drawn);
    // While a mod overrides VSync, the row shows a disabled combo under an id of its own.
    const auto* combo = page.find_id(page.id_in_window("page", "##vsync_overridden"));
    ASSERT_TRUE(combo);
    EXPECT_TRUE(combo->disabled);
    // The host's names are shown, and the button keeps its id whatever it reads.
    const auto* first = page.find("4:3###cycle");
    ASSERT_TRUE(first);
    const ImGuiID id = first->id;
    ASSERT_TRUE(page.click("4:3###cycle"));
    page.step();
    const auto* second = page.find("16:9###cycle");
    ASSERT_TRUE(second);
    // The visible text changed from "4:3" to "16:9" but the id did not, so ImGui still treats it
    // as the same button.
    EXPECT_EQ(second->id, id);
}

TEST(PickerCallbacks, ACancelChangesNothing) {
    auto m = pages_test::make_ds_model();
    m->shader_offered = true;
    copy_text_bounded(m->settings.memcard_path[0], sizeof m->settings.memcard_path[0], "/cards/a.mcr");
    copy_text_bounded(m->settings.shader_path, sizeof m->settings.shader_path, "/shaders/crt.glsl");
    copy_text_bounded(m->toolchain_zip_path, sizeof m->toolchain_zip_path, "/old.zip");
    copy_text_bounded(m->setup_notice, sizeof m->setup_notice, "pick a toolchain");
    // The paths and the notice are filled in first, so a callback that cleared one of them on null
    // would change the bytes compared below.
    const auto before = *m;
    on_memcard_picked(m.get(), 0, nullptr);
    on_memcard_created(m.get(), 0, nullptr);
    on_shader_picked(m.get(), nullptr);
    on_save_import_picked(m.get(), nullptr);
    on_game_panel_file_picked(m.get(), nullptr);
    on_transfer_pak_cart_picked(m.get(), 0, nullptr);
    on_transfer_pak_save_picked(m.get(), 0, nullptr);
    on_toolchain_zip_picked(m.get(), nullptr);
    on_msu1_folder_picked(m.get(), nullptr);
    on_hd_pack_folder_picked(m.get(), nullptr);
    EXPECT_EQ(std::memcmp(&before, m.get(), sizeof before), 0);

    on_memcard_picked(m.get(), 1, "/cards/b.mcr");
    // The index picks the card slot, here the second one.
    EXPECT_STREQ(m->settings.memcard_path[1], "/cards/b.mcr");
    on_shader_picked(m.get(), "/shaders/lcd.glsl");
    EXPECT_STREQ(m->settings.shader_path, "/shaders/lcd.glsl");
    on_toolchain_zip_picked(m.get(), "/new.zip");
    EXPECT_STREQ(m->toolchain_zip_path, "/new.zip");
    // Picking a zip also clears the notice that asked for it.
    EXPECT_STREQ(m->setup_notice, "");
    on_game_panel_file_picked(m.get(), "/nowhere/game.nds");
    // The path is stored although no such file exists.
    EXPECT_STREQ(m->content_path, "/nowhere/game.nds");
}
