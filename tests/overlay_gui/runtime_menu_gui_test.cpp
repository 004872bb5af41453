// The overlay menu's GUI renderer in the page harness: window and pane sizes, pointer
// selection, Range buttons, the toast's time, text edits, the closed menu, value texts and
// the theme.
#include "lumora/overlay/gui/runtime_menu_gui.h"
#include "overlay/menu_test_support.h"
#include "support/fake_runtime_host.h"
#include "support/page_harness.h"

#include "imgui_internal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using testing_support::FakeRuntimeHost;
using testing_support::PageHarness;

namespace {

// Runs the menu renderer against a fake host and an off-screen page harness, then checks windows,
// menu state, host values and the host's call log. A test builds a GuiMenu, hands the harness a
// lambda that calls runtime_menu_draw, and steps frames so that items and windows exist before it
// looks them up. Pointer and key input goes through the harness into the renderer, which changes
// the menu's public fields and calls the host. Lookups see what the latest frame drew, so a test
// steps again after a change before it searches for new rows. Sizing, toast, value text and theme
// functions are also called directly with worked numbers.
const char* const kShades[] = {"Light", "Dark"};

// An item whose label is its id (menu_test::item), with a help line.
RuntimeMenuItem make_item(const char* id, const char* path, RuntimeMenuItemKind kind, int min = 0, int max = 1,
                          const char* help = nullptr) {
    // The label doubles as the id, but the setting rows are found under the shared name
    // "##setting", so the tests pick them by position in the order given here.
    RuntimeMenuItem it = menu_test::item(id, path, kind, min, max, 1);
    it.help = help;
    return it;
}

// Display: a toggle with help, a range, a choice, an action; System: two texts and the
// gyro range; Graphics/Effects: one range a level down.
struct GuiMenu {
    // Members are destroyed in reverse order, so the menu goes first, while the host and the items
    // it was created from still exist. Keep menu declared last.
    FakeRuntimeHost host;
    std::vector<RuntimeMenuItem> items;
    menu_test::MenuPtr menu;

    explicit GuiMenu(uint32_t layout_flags = 0) {
        // Sections are numbered by first appearance of their path: Display is 0, System 1,
        // Graphics 2. Within a section the order gives the row numbers, so d.range is row 1 of
        // Display. Inserting or moving an item shifts the indexes used throughout the tests,
        // including items[2] below.
        items = {
            make_item("d.toggle", "Display", RUNTIME_MENU_TOGGLE, 0, 1, "Turns it on."),
            make_item("d.range", "Display", RUNTIME_MENU_RANGE, 0, 10),
            make_item("d.choice", "Display", RUNTIME_MENU_CHOICE, 0, 1),
            make_item("d.action", "Display", RUNTIME_MENU_ACTION),
            make_item("s.name", "System", RUNTIME_MENU_TEXT),
            make_item("s.nick", "System", RUNTIME_MENU_TEXT),
            make_item("input.gyro_sensitivity", "System", RUNTIME_MENU_RANGE, 0, 400),
            make_item("g.limit", "Graphics/Effects", RUNTIME_MENU_RANGE, 0, 64),
        };
        // items[2] is d.choice; it has no choice_values, so its value is itself the index into the
        // names: 0 is Light, 1 is Dark.
        items[2].choice_names = kShades;
        items[2].choice_count = 2;
        // Starting values the tests count from: the range at 5 has room both ways in 0 to 10, the
        // choice starts at its maximum 1, and the empty s.nick gives an unset text to show.
        host.values = {{"d.toggle", 0}, {"d.range", 5}, {"d.choice", 1}, {"input.gyro_sensitivity", 150}, {"g.limit", 12}};
        host.texts = {{"s.name", "Ada"}, {"s.nick", ""}};
        RuntimeMenuDesc desc = host.desc_for(items.data(), items.size());
        desc.title = "Settings";
        desc.subtitle = "nds";
        desc.console_id = "nds";
        desc.select_label = "Enter";
        desc.back_label = "Esc";
        desc.layout_flags = layout_flags;
        menu.reset(runtime_menu_create(&desc));
        runtime_menu_open(menu.get());
        // Drops whatever creating and opening the menu logged, so that a later take_log shows just
        // the calls a test caused.
        host.log.clear();
    }
    RuntimeMenu* get() { return menu.get(); }
};

// A window drawn in the last frame: by its whole name, or a child by "/" and its id
// (child windows are named "parent/child_id").
ImGuiWindow* drawn_window(const char* name) {
    // Dear ImGui keeps a window in this list after it stops being drawn. The Active flag tells
    // whether the latest frame submitted it, which is what lets a test prove that a window is
    // gone.
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
        const std::string n = w->Name;
        // A child's full name also holds its parent's name and a hash, so it can't be compared
        // whole; the leading "/" switches to a substring search.
        const bool match = name[0] == '/' ? n.find(name) != std::string::npos : n == name;
        if (w->Active && match) return w;
    }
    return nullptr;
}

ImVec2 left_of(const RecordedItem& item, float dx = 30.0f) {
    // Aims near the left edge, at mid height, so that a click or hover lands on the row itself and
    // not on the - and + buttons a Range carries.
    return ImVec2(item.rect.Min.x + dx, item.rect.GetCenter().y);
}

}  // namespace

TEST(RuntimeMenuGui, WindowAndPaneSizes) {
    // Without touch the window leaves 24 on each side and is at most 780 wide here: 600 - 48 =
    // 552, 720 - 48 = 672. With touch the margin follows the shorter side: 1080 x 0.025 = 27 gives
    // 1920 - 54 = 1866, while 500 would give 12.5 and gets 20, so 700 - 40 = 660. A left width of
    // 0 marks the one-pane cases, where it isn't checked.
    const struct {
        ImVec2 display;
        bool touch;
        ImVec2 window;
        bool two_panes;
        float left;
        const char* footer;
    } cases[] = {
        {{1280, 720}, false, {780, 672}, true, 190.0f, "Enter  Select    Esc  Back    D-pad / Arrows  Navigate"},
        {{600, 720}, false, {552, 672}, false, 0.0f, "Enter  Select    Esc  Back"},
        {{1920, 1080}, true, {1866, 1026}, true, 373.2f, "Tap a section or setting"},
        {{700, 500}, true, {660, 460}, false, 0.0f, "Tap a section or setting"},
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(int(c.display.x)) + "x" + std::to_string(int(c.display.y)) +
                                 (c.touch ? " touch" : "");
        GuiMenu m(c.touch ? kRuntimeMenuLayoutTouch : 0);
        PageHarness page(c.display);
        // Text has to be captured from before the frames are drawn, or drew_text below would have
        // nothing to search.
        page.capture_text(true);
        page.draw_raw([&] { runtime_menu_draw(m.get()); });
        page.step(3);
        EXPECT_EQ(runtime_menu_window_size(c.display, c.touch).x, c.window.x) << name;
        EXPECT_EQ(runtime_menu_window_size(c.display, c.touch).y, c.window.y) << name;
        ImGuiWindow* window = drawn_window("##merido-runtime-ui");
        ASSERT_NE(window, nullptr) << name;
        EXPECT_EQ(window->Size.x, c.window.x) << name;
        EXPECT_EQ(window->Size.y, c.window.y) << name;
        EXPECT_EQ(window->Pos.x, (c.display.x - c.window.x) / 2) << name;   // centred
        ImGuiWindow* sections = drawn_window("/##sections");
        ImGuiWindow* content = drawn_window("/##content");
        // The two layouts use different children: ##sections beside ##items with two panes, a
        // single ##content with one. Finding the wrong one means the layout choice went wrong.
        EXPECT_EQ(sections != nullptr, c.two_panes) << name;
        EXPECT_EQ(content != nullptr, !c.two_panes) << name;
        if (sections) {
            EXPECT_FLOAT_EQ(runtime_menu_left_pane_width(c.window.x, c.touch), c.left) << name;
        // 373.2 from the width function becomes a window 373 wide, hence the floor here and the
        // unrounded comparison above.
        EXPECT_EQ(sections->Size.x, std::floor(c.left)) << name;   // Dear ImGui keeps whole pixels
            ASSERT_NE(drawn_window("/##items"), nullptr) << name;
            EXPECT_EQ(drawn_window("/##items")->Size.y, sections->Size.y) << name;
        }
        EXPECT_TRUE(page.drew_text(c.footer)) << name << ": " << page.text();
        EXPECT_NE(page.find("Resume"), nullptr) << name;
    }
    // The width needed for two panes depends on touch: 780 is enough without it, while 660 with it
    // still gives one pane in the table above.
    EXPECT_FALSE(runtime_menu_two_panes(639.0f, false));
    EXPECT_TRUE(runtime_menu_two_panes(900.0f, true));
    // The touch pane takes a fifth of the window, held between 280 and 520: 1000 would give 200
    // and is raised, 3000 would give 600 and is cut. The 1866 window above falls between, at
    // 373.2.
    EXPECT_FLOAT_EQ(runtime_menu_left_pane_width(1000.0f, true), 280.0f);
    EXPECT_FLOAT_EQ(runtime_menu_left_pane_width(3000.0f, true), 520.0f);
    // The touch text size is 3.6% of the shorter side, divided by the font's own size: 1080 x
    // 0.036 = 38.88. For 300 that would be 10.8, so the floor of 34 applies. The last case shows
    // the scale held at 4 for a small font on a huge display.
    EXPECT_FLOAT_EQ(runtime_menu_touch_font_scale(ImVec2(1920, 1080), 18.0f), 38.88f / 18.0f);
    EXPECT_FLOAT_EQ(runtime_menu_touch_font_scale(ImVec2(400, 300), 18.0f), 34.0f / 18.0f);
    EXPECT_FLOAT_EQ(runtime_menu_touch_font_scale(ImVec2(4000, 4000), 6.0f), 4.0f);
}

TEST(RuntimeMenuGui, ATinyDisplayKeepsEverySizePositive) {
    // Dear ImGui reads a size of 0 or less as "fit the contents" or "the rest minus".
    for (bool touch : {false, true}) {
        // 40 less the margins is -8 without touch and 0 with it; both must come out as 1.
        EXPECT_EQ(runtime_menu_window_size(ImVec2(40, 40), touch).x, 1.0f) << touch;
        EXPECT_EQ(runtime_menu_window_size(ImVec2(40, 40), touch).y, 1.0f) << touch;
        // A negative height, as when header and footer need more than the window has, is also
        // raised to 1.
        EXPECT_EQ(runtime_menu_pane_height(-200.0f, touch, select_launcher_theme("nds"), 24.0f, 30.0f), 1.0f);
        GuiMenu m(touch ? kRuntimeMenuLayoutTouch : 0);
        PageHarness page(ImVec2(40, 40));
        page.draw_raw([&] { runtime_menu_draw(m.get()); });
        page.step(3);
        ImGuiWindow* window = drawn_window("##merido-runtime-ui");
        ASSERT_NE(window, nullptr);
        // The 1 x 1 the menu asks for is raised by Dear ImGui to the style's minimum, so the drawn
        // size is compared with that and not with 1.
        const ImVec2 minimum = ImGui::GetStyle().WindowMinSize;
        EXPECT_EQ(window->Size.x, minimum.x) << touch;   // not grown to fit the rows
        EXPECT_EQ(window->Size.y, minimum.y) << touch;
        ImGuiWindow* content = drawn_window("/##content");
        ASSERT_NE(content, nullptr);
        // The least Dear ImGui gives a window of this rounding, not "the rest minus".
        const float rounding = touch ? 14.0f * 92.0f / 44.0f : 14.0f;
        // The touch rounding is scaled by row height, 92 / 44 at this display size: 14 x 92 / 44
        // is about 29.27, so the child is about 28.27 high. Without touch it is 14 - 1 = 13.
        EXPECT_FLOAT_EQ(content->Size.y, std::max(4.0f, rounding - 1.0f)) << touch;
    }
}

TEST(RuntimeMenuGui, HoveringASectionShowsItWithoutEnteringIt) {
    GuiMenu m;
    PageHarness page(ImVec2(1280, 720));
    page.draw_raw([&] { runtime_menu_draw(m.get()); });
    // Frames must be drawn before find can return a rectangle to point at.
    page.step(2);
    page.move_mouse(page.find("System")->rect.GetCenter());
    // The move takes effect in the next frame drawn, so the state is read after this step.
    page.step();
    EXPECT_EQ(m.get()->current_section, 1u);
    EXPECT_EQ(m.get()->in_section, 0);
    EXPECT_NE(page.find("##setting"), nullptr);   // the right pane lists System's rows
    // Inside a section, hovering another keeps the user inside.
    runtime_menu_enter_section(m.get(), 1);
    page.move_mouse(page.find("Display")->rect.GetCenter());
    page.step();
    EXPECT_EQ(m.get()->current_section, 0u);
    EXPECT_EQ(m.get()->in_section, 1);
    // A click on another section in the two-pane layout selects it and keeps in_section.
    m.get()->in_section = 0;
    // Graphics has no items of its own at the top level, just the Effects level, which shows as a
    // row ending in ">".
    page.click("Graphics");
    EXPECT_EQ(m.get()->current_section, 2u);
    EXPECT_EQ(m.get()->in_section, 0);
    EXPECT_NE(page.find("Effects  >"), nullptr);
    page.click("Effects  >");
    EXPECT_STREQ(m.get()->level_path, "Effects");
    // Opening a level from the right pane also enters the section, although the click on the
    // section itself did not.
    EXPECT_EQ(m.get()->in_section, 1);
    // The Back row belongs to the new level and can be found only once a frame has drawn it.
    page.step();
    EXPECT_TRUE(page.click("< Back"));
    EXPECT_STREQ(m.get()->level_path, "");
}

TEST(RuntimeMenuGui, OnePaneEntersOnClickAndBacksOut) {
    GuiMenu m;
    // 600 wide gives a 552 window, which is below the two-pane width, so the section list and the
    // rows take turns in one pane.
    PageHarness page(ImVec2(600, 720));
    page.draw_raw([&] { runtime_menu_draw(m.get()); });
    page.step(2);
    page.click("Display");   // the current section: entered
    EXPECT_EQ(m.get()->in_section, 1);
    // The click changes the state; this frame replaces the section list with the rows and their
    // Back row.
    page.step();
    EXPECT_NE(page.find("< Back"), nullptr);
    page.click("< Back");   // at the top level: back to the section list
    EXPECT_EQ(m.get()->in_section, 0);
    page.step();
    page.click("System");   // another section: made current and entered
    EXPECT_EQ(m.get()->current_section, 1u);
    EXPECT_EQ(m.get()->in_section, 1);
}

TEST(RuntimeMenuGui, ARangeClickOnlySelectsItsButtonsStep) {
    GuiMenu m;
    PageHarness page(ImVec2(1280, 720));
    // Entering Display before the first frame makes its four settings the rows that find_all
    // returns, in item order.
    runtime_menu_enter_section(m.get(), 0);
    page.draw_raw([&] { runtime_menu_draw(m.get()); });
    page.step(2);
    const std::vector<RecordedItem> rows = page.find_all("##setting");
    ASSERT_EQ(rows.size(), 4u);
    page.click_at(left_of(rows[1]));
    EXPECT_EQ(m.get()->selected_row, 1u);
    // The empty log proves that the click on the row changed nothing in the host, beyond what the
    // unchanged value shows.
    EXPECT_EQ(m.host.take_log(), "");
    EXPECT_EQ(m.host.values["d.range"], 5);
    // Display has a single Range, so the button labels "+" and "-" are unambiguous here.
    page.click("+");
    EXPECT_EQ(m.host.values["d.range"], 6);
    page.click("-");
    page.click("-");
    EXPECT_EQ(m.host.values["d.range"], 4);
    // Each press stores at once and reports its own change: 5 to 6, back to 5, then 4. take_log
    // also empties the log, so the next check starts afresh.
    EXPECT_EQ(m.host.take_log(), "set d.range 6\nchanged\nset d.range 5\nchanged\nset d.range 4\nchanged");
    EXPECT_STREQ(m.get()->toast_text, "Saved");
    // Every other kind acts on a click.
    page.click_at(left_of(page.find_all("##setting")[0]));
    EXPECT_EQ(m.host.values["d.toggle"], 1);
    page.click_at(left_of(page.find_all("##setting")[2]));
    // The choice stood at its maximum 1, so the click wraps it to 0.
    EXPECT_EQ(m.host.values["d.choice"], 0);
    page.click_at(left_of(page.find_all("##setting")[3]));
    // The action is logged without a "changed" line, since it stores no value.
    EXPECT_EQ(m.host.take_log(), "set d.toggle 1\nchanged\nset d.choice 0\nchanged\naction d.action");
    // A disabled Range has no buttons.
    m.host.disabled.insert("d.range");
    // The disabled state is picked up when the row is next drawn.
    page.step();
    EXPECT_EQ(page.find("+"), nullptr);
}

TEST(RuntimeMenuGui, ToastCountsDownByFrameTime) {
    // Toast lengths are in sixtieths of a second. A frame of 1/30 s takes 2, so 90 last 45 frames;
    // 0.25 s takes 15, so 180 last 12. At 1/120 s a frame takes half a unit, so toast_fraction
    // must carry the half over for 3 to last 6 frames.
    const struct {
        uint32_t frames;
        float seconds;
        int lasts;
    } cases[] = {{90, 1.0f / 30.0f, 45}, {90, 1.0f / 60.0f, 90}, {3, 1.0f / 120.0f, 6}, {180, 0.25f, 12}};
    for (const auto& c : cases) {
        GuiMenu m;
        runtime_menu_set_toast(m.get(), "Saved", c.frames);
        int frames = 0;
        // The limit of 1000 turns a count that never reaches 0 into a failed check rather than a
        // hang.
        while (m.get()->toast_frames && frames < 1000) {
            runtime_menu_count_toast(m.get(), c.seconds);
            ++frames;
        }
        EXPECT_EQ(frames, c.lasts) << c.frames << " at " << c.seconds;
        EXPECT_EQ(m.get()->toast_fraction, 0.0f);
    }
    // A frame without time takes nothing, also not the fraction.
    GuiMenu m;
    runtime_menu_set_toast(m.get(), "Saved", 90);
    // A nonzero fraction makes an accidental reset or addition visible. NaN is among the inputs
    // because comparisons with it are false, so a plain "less than or equal to 0" test would let
    // it through.
    m.get()->toast_fraction = 0.5f;
    runtime_menu_count_toast(m.get(), 0.0f);
    runtime_menu_count_toast(m.get(), -1.0f);
    runtime_menu_count_toast(m.get(), std::nanf(""));
    EXPECT_EQ(m.get()->toast_frames, 90u);
    EXPECT_EQ(m.get()->toast_fraction, 0.5f);

    // In the harness at 1/30 s a frame: 90 frames of "Saved" last 45 drawn frames.
    PageHarness page(ImVec2(1280, 720));
    page.frame_time = 1.0f / 30.0f;
    page.capture_text(true);
    runtime_menu_set_toast(m.get(), "Saved", 90);
    page.draw_raw([&] { runtime_menu_draw(m.get()); });
    // 44 frames take 88 of the 90 and leave 2, which the next frame uses up.
    page.step(44);
    EXPECT_EQ(m.get()->toast_frames, 2u);
    EXPECT_TRUE(page.drew_text("Saved"));
    page.step();
    EXPECT_EQ(m.get()->toast_frames, 0u);
    // This frame starts with the count at 0, so it is the first that must not contain the text.
    page.step();
    EXPECT_FALSE(page.drew_text("Saved"));
}

TEST(RuntimeMenuGui, EnterStoresAnEditEscapeAndHoveringDoNot) {
    GuiMenu m;
    PageHarness page(ImVec2(1280, 720));
    runtime_menu_enter_section(m.get(), 1);
    page.draw_raw([&] { runtime_menu_draw(m.get()); });
    page.step(2);
    // Row 0 of System is s.name, so the caller must have System showing. A failed ASSERT here
    // returns from the lambda alone; the test itself goes on.
    auto start_edit = [&] {
        page.click_at(left_of(page.find_all("##setting")[0]));
        page.step();   // the editor takes the keyboard focus
        ASSERT_TRUE(runtime_menu_is_editing(m.get()));
        ASSERT_NE(page.find("##edit"), nullptr);
    };

    start_edit();
    EXPECT_STREQ(m.get()->edit_buffer, "Ada");
    page.type("Bea");   // the whole text was selected, so this replaces it
    // Enter both stores and closes: the host gets the text first, then the change report, as the
    // log below shows.
    page.press(ImGuiKey_Enter);
    EXPECT_FALSE(runtime_menu_is_editing(m.get()));
    EXPECT_EQ(m.host.texts["s.name"], "Bea");
    EXPECT_EQ(m.host.take_log(), "text s.name Bea\nchanged");

    start_edit();
    page.type("Zed");
    // Escape drops the buffer, so the host keeps "Bea" from the edit before.
    page.press(ImGuiKey_Escape);
    EXPECT_FALSE(runtime_menu_is_editing(m.get()));
    EXPECT_EQ(m.host.texts["s.name"], "Bea");

    // Hovering another Text row (or another section) moves nothing while a text is typed.
    start_edit();
    page.type("Max");
    // Row 1 is s.nick. Hovering normally selects a row or shows a section, which would pull the
    // edited row away from under the typing.
    page.move_mouse(left_of(page.find_all("##setting")[1]));
    page.step(2);
    page.move_mouse(page.find("Display")->rect.GetCenter());
    page.step(2);
    EXPECT_TRUE(runtime_menu_is_editing(m.get()));
    EXPECT_EQ(m.get()->selected_row, 0u);
    EXPECT_EQ(m.get()->current_section, 1u);
    // The log was last emptied after "Bea" was stored, so this covers the cancelled "Zed" as well
    // as the hovering.
    EXPECT_EQ(m.host.take_log(), "");
    page.press(ImGuiKey_Enter);
    EXPECT_EQ(m.host.texts["s.name"], "Max");
    // With the edit over, the pointer resting on Display shows that section.
    EXPECT_EQ(m.get()->current_section, 0u);

    // Another widget taking the input ends the edit unstored.
    page.move_mouse(page.find("System")->rect.GetCenter());
    page.step();
    start_edit();
    page.type("Kit");
    // The gyro setting is the one Range in System, so this "+" is its button. The click takes the
    // input focus from the editor, and "Kit" is dropped where Enter would have stored it.
    page.click("+");   // the gyro row's button
    EXPECT_FALSE(runtime_menu_is_editing(m.get()));
    EXPECT_EQ(m.host.texts["s.name"], "Max");
}

TEST(RuntimeMenuGui, AClosedMenuDrawsTheNoticeOrNothing) {
    GuiMenu m;
    runtime_menu_close(m.get());
    PageHarness page(ImVec2(1280, 720));
    page.capture_text(true);
    page.draw_raw([&] { runtime_menu_draw(m.get()); });
    page.step(2);
    EXPECT_EQ(drawn_window("##merido-runtime-ui"), nullptr);
    EXPECT_EQ(ImGui::GetBackgroundDrawList()->VtxBuffer.Size, 0);   // no dimming either
    // The notice has its own window, so it shows without the menu being open.
    runtime_menu_set_notice(m.get(), "Paused", "Pad 2 left");
    page.step(2);
    EXPECT_EQ(drawn_window("##merido-runtime-ui"), nullptr);
    ASSERT_NE(drawn_window("##merido-runtime-ui-toast"), nullptr);
    EXPECT_TRUE(page.drew_text("Paused"));
    EXPECT_TRUE(page.drew_text("Pad 2 left"));
    ImGuiWindow* notice = drawn_window("##merido-runtime-ui-toast");
    EXPECT_FLOAT_EQ(notice->Pos.y, 24.0f);
    // Centred on the display: half of 1280 is 640.
    EXPECT_FLOAT_EQ(notice->Pos.x + notice->Size.x * 0.5f, 640.0f);
    // Open, the menu dims the display at (int)(255 x dim + 0.5) and the notice stays on top.
    runtime_menu_open(m.get());
    page.step(2);
    ASSERT_GT(ImGui::GetBackgroundDrawList()->VtxBuffer.Size, 0);
    // Dear ImGui packs a colour's alpha in the top byte, and the first background vertex belongs
    // to the dimming.
    EXPECT_EQ(ImGui::GetBackgroundDrawList()->VtxBuffer[0].col >> 24, 150u);
    EXPECT_NE(drawn_window("##merido-runtime-ui-toast"), nullptr);

    // Without a Dear ImGui context nothing is drawn and nothing changes.
    runtime_menu_set_toast(m.get(), "Saved", 90);
    ImGuiContext* context = ImGui::GetCurrentContext();
    // The harness still needs its context afterwards, so it is put back before the test goes on. A
    // draw that got past the missing context would have taken time off the toast, which is why 90
    // is checked.
    ImGui::SetCurrentContext(nullptr);
    runtime_menu_draw(m.get());
    runtime_menu_draw(nullptr);
    ImGui::SetCurrentContext(context);
    EXPECT_EQ(m.get()->toast_frames, 90u);
}

TEST(RuntimeMenuGui, ValueTexts) {
    GuiMenu m;
    // Kind 9 takes the fallback: the bare number, 4.
    RuntimeMenuItem odd = make_item("odd", "Display", 9, 0, 5);
    RuntimeMenuItem valued = make_item("valued", "Display", RUNTIME_MENU_CHOICE, 0, 9);
    const int values[] = {3, 7};
    valued.choice_names = kShades;
    // With choice_values the stored value is looked up in that list and its position picks the
    // name: 7 is at position 1, so "Dark". A 4 is not in the list and gives "Unavailable",
    // although it lies within 0 to 9.
    valued.choice_values = values;
    valued.choice_count = 2;
    m.host.values["odd"] = 4;
    m.host.values["valued"] = 7;
    // The cases run in order and share one host, so a setup stays in force until a later one
    // undoes it; don't reorder them. A failed text read looks like an empty text, "(not set)",
    // while a failed value read gives "Unavailable". A toggle counts any nonzero value as on, here
    // 3. The gyro value is in hundredths: 150 is "1.50x", and -5 must keep its sign, which
    // whole-number division to 0 would lose.
    const struct {
        const RuntimeMenuItem* item;
        std::function<void()> setup;
        const char* text;
    } cases[] = {
        {&m.items[3], [] {}, "OPEN"},
        {&m.items[4], [] {}, "Ada"},
        {&m.items[5], [] {}, "(not set)"},
        {&m.items[4], [&] { m.host.failing = {"get_text"}; }, "(not set)"},
        {&m.items[0], [&] { m.host.failing = {}; }, "Off"},
        {&m.items[0], [&] { m.host.values["d.toggle"] = 3; }, "On"},
        {&m.items[0], [&] { m.host.failing = {"get_value"}; }, "Unavailable"},
        {&m.items[2], [&] { m.host.failing = {}; }, "Dark"},
        {&m.items[2], [&] { m.host.values["d.choice"] = 2; }, "Unavailable"},
        {&valued, [] {}, "Dark"},
        {&valued, [&] { m.host.values["valued"] = 4; }, "Unavailable"},
        {&m.items[1], [] {}, "5"},
        {&m.items[6], [] {}, "1.50x"},
        {&m.items[6], [&] { m.host.values["input.gyro_sensitivity"] = -5; }, "-0.05x"},
        {&odd, [] {}, "4"},
    };
    for (const auto& c : cases) {
        c.setup();
        char out[kRuntimeMenuGuiValueText];
        runtime_menu_gui_value_text(m.get(), c.item, out);
        EXPECT_STREQ(out, c.text) << c.item->id;
    }
    // The buffer starts as "x" so that an empty result proves the function wrote to it even
    // without a menu.
    char out[kRuntimeMenuGuiValueText] = "x";
    runtime_menu_gui_value_text(nullptr, &m.items[0], out);
    EXPECT_STREQ(out, "");
}

TEST(RuntimeMenuGui, ThemeIsTheLaunchersAndTheTouchThemeScalesIt) {
    // The cast gives the null entry the same type as the strings; a bare nullptr would stop the
    // list's type from being deduced.
    for (const char* id : {"nds", "psx", "gbc", "n64", "nes", "genesis", "snes", static_cast<const char*>(nullptr)}) {
        LauncherTheme theme;
        EXPECT_EQ(runtime_menu_theme(&theme, id), &theme);
        const LauncherTheme launcher = select_launcher_theme(id);
        // Compared for exact equality, since the colours should be copied over and not computed
        // again.
        for (int i = 0; i < kThemeColourCount; ++i) {
            const ImVec4 a = theme_colour(theme, i), b = theme_colour(launcher, i);
            EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w) << (id ? id : "null") << " colour " << i;
        }
        EXPECT_EQ(theme.row_height, 44.0f);
    }
    EXPECT_EQ(runtime_menu_theme(nullptr, "nds"), nullptr);
    // u is the touch row height: 8.5% of the shorter side, held between 92 and 124. 1300 gives
    // 110.5; 1080 gives 91.8 and is raised to 92; 2160 gives 183.6 and is cut to 124.
    const struct {
        ImVec2 display;
        float u;
    } cases[] = {{{1920, 1080}, 92.0f}, {{800, 600}, 92.0f}, {{2560, 1300}, 110.5f}, {{3840, 2160}, 124.0f}};
    const LauncherTheme base = select_launcher_theme("nds");
    for (const auto& c : cases) {
        const LauncherTheme t = runtime_menu_touch_theme(base, c.display);
        // Spacing and rounding grow in step with the row, from its base height of 44: at 110.5 the
        // factor is about 2.51, so a spacing of 16 becomes about 40.2.
        const float k = c.u / 44.0f;
        EXPECT_FLOAT_EQ(t.row_height, c.u);
        EXPECT_FLOAT_EQ(t.spacing_s, 8.0f * k);
        EXPECT_FLOAT_EQ(t.spacing_m, 16.0f * k);
        EXPECT_FLOAT_EQ(t.spacing_l, 24.0f * k);
        EXPECT_FLOAT_EQ(t.rounding_s, 6.0f * k);
        EXPECT_FLOAT_EQ(t.rounding_l, 14.0f * k);
        // The font size and the smallest spacing stay as they were; touch text is enlarged
        // separately, through runtime_menu_touch_font_scale.
        EXPECT_EQ(t.font_size, base.font_size);
        EXPECT_EQ(t.spacing_xs, base.spacing_xs);
    }
}
