// The assist tools view drawn headless: what each kind of model shows (bindings kept in
// files, no speed range, an empty host note, assist mode, PlayStation pads on the keyboard,
// unplugged and connected), the clicks on its cells, reset, switch and speed slider, and
// the view as the DS shell's model reaches it.
#include "lumora/input/assist_tools.h"
#include "lumora/input/binding_labels.h"
#include "lumora/model/binding_capture.h"
#include "lumora/model/model_views_display.h"
#include "lumora/pages/launcher_window.h"
#include "controller_test_support.h"
#include "pages/pages_test_support.h"
#include "support/page_harness.h"

#include <SDL3/SDL_scancode.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using controller_test::connect;
using controller_test::model_on;
using controller_test::on_pad;
using controller_test::pad;
using testing_support::PageHarness;

// Position ties a shortcut together: entry 0 goes with shortcut_keys[0] and shortcut_pads[0],
// entry 1 with index 1. The capture test counts on this when it expects a click on F2 to set
// capture_button to 1.
const char* const kShortcuts[] = {"Fast Forward", "Rewind"};
constexpr int kSingle = 109;                           // one axis direction
// Works out as 1000 + 512 + 1024 = 2536: a base of 1000 plus one bit per button, here bits 9 and
// 10.
constexpr int kChord = 1000 + (1 << 9) + (1 << 10);   // two shoulder buttons together

// Expected pad texts come from binding_display_name itself, so a change in its wording does not
// break these tests.
std::string pad_label(int code) {
    char label[96];
    binding_display_name(code, label, sizeof label);
    return label;
}

// A host with two shortcuts (F1 and F2; one axis and a chord), bindings in the settings,
// the speed from 2x to 5x in whole multiples, no note of its own.
std::unique_ptr<LauncherModel> assist_model(const char* code = "snes") {
    // settings_bindings is what brings up the shortcut section; the first case of the table test
    // clears it again and expects the whole section gone.
    auto m = model_on(code);
    m->settings_bindings = true;
    m->shortcut_names = kShortcuts;
    m->shortcut_count = 2;
    m->settings.shortcut_keys[0] = SDL_SCANCODE_F1;
    m->settings.shortcut_keys[1] = SDL_SCANCODE_F2;
    m->settings.shortcut_pads[0] = kSingle;
    m->settings.shortcut_pads[1] = kChord;
    // With a scale of 1 the stored speed is the multiple itself, so 3 means 3x. The slider needs
    // this scale and ff_max above ff_min; two cases below change one of them each and expect no
    // slider.
    m->ff_scale = 1;
    m->ff_min = 2;
    m->ff_max = 5;
    m->settings.fast_forward_speed = 3;
    return m;
}

class AssistTools : public controller_test::ControllerTest {
protected:
    // The drawing callback keeps the bare pointer, and later page.step and page.click calls draw
    // through it again. The model must therefore live until the last of them, or until another
    // show puts a new callback in place.
    void show(LauncherModel* m, int frames = 2) {
        page.draw_in_window([this, m] { draw_assist_tools_page(m, page.theme); });
        page.step(frames);
    }
    // Null when the slider was not drawn, which is how the tests check its absence. Look it up
    // again after drawing more frames instead of keeping the pointer.
    const RecordedItem* slider() const { return page.find("##assist_fast_forward_speed"); }

    PageHarness page;
};

// These notes are matched as literal text, so rewording one in the view means changing it here
// too.
const char* const kBuiltInNote = "This optional host mode enables game-specific convenience features.";
const char* const kKeyboardNote = "Controller shortcuts hidden: set Player 1's input source to a gamepad.";
const char* const kUnpluggedNote = "Controller shortcuts hidden: Player 1's gamepad is not connected.";
const char* const kChordHint = "Single-button shortcuts fire with Select held";

TEST_F(AssistTools, EachModelShowsWhatItOffers) {
    const std::string single = pad_label(kSingle), chord = pad_label(kChord);
    // Several cases want one of the two labels drawn with "select + " and the other without it.
    // Were both labels equal, those expectations would contradict each other.
    ASSERT_NE(single, chord);
    struct Case {
        const char* name;
        const char* profile;
        // Changes the model before it is drawn; null leaves it as assist_model built it.
        std::function<void(LauncherModel*)> setup;
        bool slider;
        std::vector<std::string> drawn;
        std::vector<std::string> not_drawn;
    } cases[] = {
        {"bindings kept in files", "snes", [](LauncherModel* m) { m->settings_bindings = false; }, true,
         {"ASSIST TOOLS / CHEATS", "Enable Assist Tools / Cheats", kBuiltInNote, "FAST-FORWARD SPEED",
          "Target emulation speed while Fast-forward is held or latched."},
         {"HOST SHORTCUTS", "Fast Forward", "F1", "Reset Host Shortcuts"}},
        {"host shortcuts", "snes", nullptr, true,
         {"HOST SHORTCUTS", "Press a controller button or chord.", "Fast Forward", "F1", single, "Rewind", "F2", chord,
          "Reset Host Shortcuts"},
         {"ASSIST CONTROLS", "select + ", kKeyboardNote, kUnpluggedNote, kChordHint, "Listening..."}},
        {"one speed only", "snes", [](LauncherModel* m) { m->ff_max = m->ff_min; }, false, {"HOST SHORTCUTS"},
         {"FAST-FORWARD SPEED"}},
        {"speed in tenths", "snes", [](LauncherModel* m) { m->ff_scale = 10; }, false, {"HOST SHORTCUTS"},
         {"FAST-FORWARD SPEED"}},
        {"empty host note", "snes", [](LauncherModel* m) { m->assist_note = ""; }, true, {kBuiltInNote}, {}},
        {"host note", "snes", [](LauncherModel* m) { m->assist_note = "Cheats show on the top screen. %s"; }, true,
         {"Cheats show on the top screen. %s"}, {kBuiltInNote}},
        {"assist mode", "snes", [](LauncherModel* m) { m->assist_mode = true; }, true,
         {"ASSIST CONTROLS", "Global controls; they only operate while Assist Tools is enabled.", "Reset Assist Controls"},
         {"HOST SHORTCUTS", "Reset Host Shortcuts"}},
        {"PlayStation on the keyboard", "psx", nullptr, true, {"F1", "F2", kKeyboardNote},
         {single, chord, kUnpluggedNote, kChordHint}},
        {"PlayStation pad unplugged", "psx", [](LauncherModel* m) { on_pad(m, 1, "g1", "Pad", 3); }, true,
         {"F1", kUnpluggedNote}, {single, chord, kKeyboardNote, kChordHint}},
        {"PlayStation pad, one single button", "psx",
         [](LauncherModel* m) {
             // on_pad only assigns the pad to player 1; connect is what makes it attached. The
             // case before this one has the first call without the second and so gets the
             // unplugged note.
             on_pad(m, 1, "g1", "Pad", 3);
             connect({pad(3, "Pad", "g1")});
         },
         true, {"select + " + single, chord, kChordHint}, {"select + " + chord, kKeyboardNote, kUnpluggedNote}},
        {"PlayStation pad, chords only", "psx",
         [](LauncherModel* m) {
             on_pad(m, 1, "g1", "Pad", 3);
             connect({pad(3, "Pad", "g1")});
             // Replaces the only single-button binding, so both shortcuts are now chords. With no
             // single button left, neither the "select + " prefix nor the hint about holding
             // Select has a reason to appear.
             m->settings.shortcut_pads[0] = kChord;
         },
         true, {chord}, {"select + ", kChordHint, kKeyboardNote, kUnpluggedNote}},
    };
    page.capture_text(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list that connect fills is global and outlasts a case. Emptying it first keeps each
        // result independent of the order of the table.
        connected_gamepad_count = 0;
        auto m = assist_model(c.profile);
        if (c.setup) c.setup(m.get());
        show(m.get());
        EXPECT_EQ(slider() != nullptr, c.slider);
        for (const std::string& text : c.drawn) EXPECT_TRUE(page.drew_text(text)) << text << "\n" << page.text();
        for (const std::string& text : c.not_drawn) EXPECT_FALSE(page.drew_text(text)) << text << "\n" << page.text();
    }
}

TEST_F(AssistTools, CellsStartTheirCapturesAndResetBringsTheDefaultsBack) {
    auto m = assist_model();
    // Only one key and one pad default are set; the other two stay 0. Reset must then both restore
    // values and clear bindings: the keys become F5 and 0, the pads 0 and 4.
    m->default_shortcut_keys[0] = SDL_SCANCODE_F5;
    m->default_shortcut_pads[1] = 4;
    page.capture_text(true);
    show(m.get());
    // F2 is the key cell of the second shortcut, so the capture has to be for index 1 and not for
    // a pad.
    ASSERT_TRUE(page.click("F2"));
    EXPECT_TRUE(m->capture_active && m->shortcut_capture);
    EXPECT_EQ(m->capture_button, 1);
    EXPECT_FALSE(m->capture_pad);
    // The click only changes the model; the prompt replaces the cell's label when the page is next
    // drawn.
    page.step();
    EXPECT_TRUE(page.drew_text("[ press a key... ]"));
    EXPECT_TRUE(page.drew_text("Listening... (Esc cancels, Backspace unbinds)"));

    // The first capture is ended and the page redrawn, so the next click starts from plain cells
    // and its flags cannot be left over from this one.
    model_end_capture(m.get());
    show(m.get());
    ASSERT_TRUE(page.click(pad_label(kSingle)));
    EXPECT_TRUE(m->capture_active && m->shortcut_capture && m->capture_pad);
    EXPECT_EQ(m->capture_button, 0);
    page.step();
    EXPECT_TRUE(page.drew_text("[ press a button... ]"));
    EXPECT_FALSE(page.drew_text("[ press a key... ]"));
    model_end_capture(m.get());

    ASSERT_TRUE(page.click("Reset Host Shortcuts"));
    // Reset writes the defaults into the settings at once, so these values are checked before
    // another frame is drawn.
    EXPECT_EQ(m->settings.shortcut_keys[0], SDL_SCANCODE_F5);
    EXPECT_EQ(m->settings.shortcut_keys[1], 0);
    EXPECT_EQ(m->settings.shortcut_pads[0], 0);
    EXPECT_EQ(m->settings.shortcut_pads[1], 4);
    // The cleared bindings need a fresh frame before a 0 can show as "(unbound)".
    page.step();
    EXPECT_TRUE(page.drew_text("(unbound)"));
}

TEST_F(AssistTools, TheSwitchStoresOneThenZero) {
    auto m = assist_model();
    show(m.get());
    ASSERT_TRUE(page.click("Enable Assist Tools / Cheats"));
    EXPECT_EQ(m->settings.assist_tools, 1);
    ASSERT_TRUE(page.click("Enable Assist Tools / Cheats"));
    EXPECT_EQ(m->settings.assist_tools, 0);
    m->settings.assist_tools = 7;   // any other value shows ticked: a click clears it
    show(m.get());
    ASSERT_TRUE(page.click("Enable Assist Tools / Cheats"));
    EXPECT_EQ(m->settings.assist_tools, 0);
}

// Ctrl+click turns the slider into a text field; what is typed there stays in the range.
TEST_F(AssistTools, ASpeedTypedIntoTheSliderStaysInsideItsRange) {
    auto m = assist_model();
    show(m.get());
    struct Case {
        const char* typed;
        int stored;
    } cases[] = {{"9", 5}, {"1", 2}, {"4", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const RecordedItem* item = slider();
        ASSERT_NE(item, nullptr);
        // Taken by value before the click, as clicking draws frames and the recorded item belongs
        // to an earlier one.
        const ImVec2 centre = item->rect.GetCenter();
        ImGui::GetIO().AddKeyEvent(ImGuiMod_Ctrl, true);
        page.click_at(centre);
        // Ctrl is released before typing, so that the digits arrive as text and not as key
        // combinations.
        ImGui::GetIO().AddKeyEvent(ImGuiMod_Ctrl, false);
        page.step();
        // Selects the old number so the typed one replaces it; otherwise the digit would join the
        // 3 or whatever the previous case stored.
        page.press(ImGuiMod_Ctrl | ImGuiKey_A);
        page.type(c.typed);
        page.press(ImGuiKey_Enter);
        page.step();
        EXPECT_EQ(m->settings.fast_forward_speed, c.stored);
        // The rule function must agree with the drawn slider: of the range 2 to 5, 9 gives 5, 1
        // gives 2 and 4 stays 4.
        EXPECT_EQ(assist_fast_forward_speed(m.get(), std::atoi(c.typed)), c.stored);
    }
}

// The DS shell never offers the view (no assist mode, so no header button), yet the view
// reached by name shows its switch, note and shortcuts, and no slider (one speed only).
TEST_F(AssistTools, TheDsShellsModelInTheView) {
    auto ds = std::make_unique<pages_test::DsShellModel>(root_.path(), "");
    LauncherModel* m = ds->model.get();
    // The missing slider below rests on this equality, so the test stops here if the DS model ever
    // gets a real speed range.
    ASSERT_EQ(m->ff_min, m->ff_max);
    for (const HeaderButton& button : launcher_header_buttons(m)) EXPECT_NE(button.target_view, kViewAssistTools);
    // Sets the view directly, since the loop above has just shown that no header button leads to
    // it.
    model_set_view(m, kViewAssistTools);
    page.capture_text(true);
    page.draw_launcher(m);
    page.step(2);
    EXPECT_TRUE(pages_test::in_order(page.text(), {"ASSIST TOOLS / CHEATS", "Enable Assist Tools / Cheats", kBuiltInNote,
                                                   "HOST SHORTCUTS", "Virtual Stylus", "Tab"}));
    EXPECT_FALSE(page.drew_text("Virtual Stylus Tap"));
    EXPECT_EQ(m->settings.shortcut_keys[0], SDL_SCANCODE_TAB);
    EXPECT_EQ(slider(), nullptr);
    EXPECT_FALSE(page.drew_text("FAST-FORWARD SPEED"));
    // Even without a header button leading in, the view offers a way back out.
    EXPECT_TRUE(page.find("< Back"));
}

}  // namespace
