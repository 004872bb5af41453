// The confirm-twice rule and the text editor's state.
#include "overlay/menu_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace menu_test;
using testing_support::FakeRuntimeHost;

namespace {

// The System section of the default set with Resume, Reset, Return to launcher and Quit,
// and a Range of the runtime's own behind them.
struct ConfirmFixture {
    // Declared before menu, and so destroyed after it: the menu calls back into the host, and
    // extra is handed over by pointer. Moving menu above them would reverse that.
    FakeRuntimeHost host;
    RuntimeMenuItem extra = item("system.extra", "System", RUNTIME_MENU_RANGE, 0, 10, 1);
    MenuPtr menu;
    RuntimeMenu* m = nullptr;

    ConfirmFixture() {
        // Gives the extra Range a value to step from; without one get_value would fail and the
        // stored-value case could not replace the toast.
        host.values["system.extra"] = 3;
        RuntimeMenuOptions o = host.options();
        o.capabilities = (1u << 12) | (1u << 15) | (1u << 17) | (1u << 18);
        o.extra_items = &extra;
        o.extra_count = 1;
        menu.reset(runtime_menu_create_default(&o));
        m = menu.get();
        runtime_menu_open_section(m, "System");
        host.take_log();
    }
    // Cursor to a row and Accept.
    void accept_row(size_t row) {
        m->selected_row = row;
        runtime_menu_input(m, RUNTIME_MENU_INPUT_ACCEPT, 1, 0);
    }
    // The toast counted down the way the software renderer does, one per frame.
    void frames(uint32_t n) {
        for (uint32_t i = 0; i < n; ++i)
            if (m->toast_frames) --m->toast_frames;
    }
};

// Rows in the order the System section shows them: the four default items first, then the
// runtime's extra one. They hold only for the capability bits set in the fixture.
constexpr size_t kResume = 0, kReset = 1, kReturn = 2, kQuit = 3, kExtra = 4;

}  // namespace

// The first Accept only asks and remembers the item in pending_confirm. The second runs the action
// if the question's toast still has frames left, so the toast is also the time limit.
TEST(MenuConfirm, ASecondPressWithinTheToastRuns) {
    ConfirmFixture f;
    f.accept_row(kQuit);
    EXPECT_EQ(f.host.take_log(), "");
    EXPECT_STREQ(f.m->toast_text, "Press again to quit");
    EXPECT_EQ(f.m->toast_frames, 180u);
    // 179 of 180 frames leave a single one, the last moment at which a second press still counts.
    f.frames(179);
    f.accept_row(kQuit);
    EXPECT_EQ(f.host.take_log(), "action system.quit");
    EXPECT_STREQ(f.m->toast_text, "Done");
    EXPECT_EQ(f.m->toast_frames, 90u);
    // Running uses up the question. If the pointer stayed, the next single press could run the
    // action again while Done is showing.
    EXPECT_EQ(f.m->pending_confirm, nullptr);
    // A third press asks again.
    f.accept_row(kQuit);
    EXPECT_EQ(f.host.take_log(), "");
    EXPECT_STREQ(f.m->toast_text, "Press again to quit");
}

TEST(MenuConfirm, AfterTheToastExpiredItAsksAgain) {
    ConfirmFixture f;
    f.accept_row(kReturn);
    EXPECT_STREQ(f.m->toast_text, "Press again for the launcher");
    // Exactly the full 180 frames, one more than in the test above. At 0 the press is a new
    // question with a full toast of its own, and only the one after it runs.
    f.frames(180);
    f.accept_row(kReturn);
    EXPECT_EQ(f.host.take_log(), "");
    EXPECT_EQ(f.m->toast_frames, 180u);
    f.accept_row(kReturn);
    EXPECT_EQ(f.host.take_log(), "action system.return_to_launcher");
}

// There is one question at a time and it belongs to the toast on screen. Whatever replaces that
// toast or closes the menu must cancel it, or a press could run an action whose question is no
// longer visible.
TEST(MenuConfirm, OtherToastsAndClosingCancel) {
    const struct {
        const char* name;
        std::function<void(ConfirmFixture&)> between;
    } cases[] = {
        {"a stored value", [](ConfirmFixture& f) {
             f.m->selected_row = kExtra;
             runtime_menu_input(f.m, RUNTIME_MENU_INPUT_RIGHT, 1, 0);
         }},
        {"another action's Done", [](ConfirmFixture& f) { f.accept_row(kReset); }},
        {"a toast of the runtime", [](ConfirmFixture& f) { runtime_menu_show_toast(f.m, "Slot saved"); }},
        {"closing and opening", [](ConfirmFixture& f) {
             runtime_menu_close(f.m);
             runtime_menu_open_section(f.m, "System");
         }},
        {"another item asking", [](ConfirmFixture& f) { f.accept_row(kReturn); }},
    };
    for (const auto& c : cases) {
        ConfirmFixture f;
        f.accept_row(kQuit);
        c.between(f);
        f.host.take_log();
        f.accept_row(kQuit);
        EXPECT_EQ(f.host.take_log(), "") << c.name;
        EXPECT_STREQ(f.m->toast_text, "Press again to quit") << c.name;
    }
    // Closing clears the question with its toast.
    ConfirmFixture f;
    f.accept_row(kQuit);
    runtime_menu_close(f.m);
    EXPECT_EQ(f.m->toast_frames, 0u);
    EXPECT_STREQ(f.m->toast_text, "");
    EXPECT_EQ(f.m->pending_confirm, nullptr);
}

// Here the close comes from inside the action, when the question was already answered. The menu
// must then skip its Done toast but leave alone one that the action showed itself.
TEST(MenuConfirm, AConfirmedActionThatClosesTheMenuLeavesNoToast) {
    ConfirmFixture f;
    f.host.on_action = [&f](const RuntimeMenuItem*) { runtime_menu_close(f.m); };
    f.accept_row(kReturn);
    f.accept_row(kReturn);
    EXPECT_EQ(f.host.take_log(), "action system.return_to_launcher\nopen 0");
    runtime_menu_open_section(f.m, "System");
    EXPECT_EQ(f.m->toast_frames, 0u);
    EXPECT_STREQ(f.m->toast_text, "");
    // A toast the action set itself stays.
    f.host.on_action = [&f](const RuntimeMenuItem*) {
        runtime_menu_show_toast(f.m, "Slot 1 saved");
        runtime_menu_close(f.m);
    };
    f.accept_row(kReturn);
    f.accept_row(kReturn);
    EXPECT_STREQ(f.m->toast_text, "Slot 1 saved");
}

TEST(MenuConfirm, ActionsWithoutAQuestionRunAtOnce) {
    ConfirmFixture f;
    f.accept_row(kReset);
    f.accept_row(kResume);
    EXPECT_EQ(f.host.take_log(), "action system.reset\naction system.resume");
}

// Questions are matched by the id's text, not by the item's address: b confirms what a asked. That
// uses the question up, so a has to ask again. Then other takes its place, which is why no_id is
// asked afresh. A null item gets 0.
TEST(MenuConfirm, ItemsWithEqualIdsConfirmEachOther) {
    ConfirmFixture f;
    RuntimeMenuItem a = item("same", "X"), b = item("same", "Y"), other = item("other", "X");
    RuntimeMenuItem no_id = item(nullptr, "X"), empty_id = item("", "X");
    EXPECT_EQ(runtime_menu_confirm(f.m, &a, nullptr), 0);
    EXPECT_STREQ(f.m->toast_text, "Press again to confirm");
    EXPECT_EQ(runtime_menu_confirm(f.m, &b, "again"), 1);
    EXPECT_EQ(runtime_menu_confirm(f.m, &a, "again"), 0);
    EXPECT_STREQ(f.m->toast_text, "again");
    EXPECT_EQ(runtime_menu_confirm(f.m, &other, "again"), 0);
    EXPECT_EQ(f.m->pending_confirm, &other);
    EXPECT_EQ(runtime_menu_confirm(f.m, &no_id, "again"), 0);
    EXPECT_EQ(runtime_menu_confirm(f.m, &empty_id, "again"), 1);  // a missing id is ""
    EXPECT_EQ(runtime_menu_confirm(f.m, nullptr, "again"), 0);
}

namespace {

struct TextFixture {
    FakeRuntimeHost host;
    // S is section 0 with t0 and t1 in rows 0 and 1, L is its sub-level, and U is section 1, so
    // that there is somewhere else to go. The vector must not grow later, since tests keep
    // pointers to its elements.
    std::vector<RuntimeMenuItem> items = {
        item("t0", "S", RUNTIME_MENU_TEXT), item("t1", "S", RUNTIME_MENU_TEXT),
        item("deep", "S/L", RUNTIME_MENU_TEXT), item("u", "U"),
    };
    MenuPtr menu;
    RuntimeMenu* m = nullptr;

    TextFixture() {
        host.texts = {{"t0", "first"}, {"t1", "second"}, {"deep", "deep"}};
        menu = make_menu(host, items);
        m = menu.get();
        runtime_menu_open_section(m, "S");
        host.take_log();
    }
};

}  // namespace

// Accept copies the item's text into edit_buffer, which takes 127 characters and a terminator. The
// buffer must end up terminated and free of old content even if the host leaves out the
// terminator, fails, or fails after writing.
TEST(MenuText, AcceptStartsAnEditWithTheItemsText) {
    const struct {
        const char* name;
        std::function<void(FakeRuntimeHost&)> host;
        std::string buffer;
    } cases[] = {
        {"the host's text", [](FakeRuntimeHost&) {}, "first"},
        {"cut at 127", [](FakeRuntimeHost& h) { h.texts["t0"] = std::string(300, 'w'); }, std::string(127, 'w')},
        {"no terminator from the host", [](FakeRuntimeHost& h) { h.unterminated_text = true; }, std::string(127, 'x')},
        {"a failing callback", [](FakeRuntimeHost& h) { h.failing.insert("get_text"); }, ""},
        {"failing after writing", [](FakeRuntimeHost& h) {
             h.unterminated_text = true;
             h.failing.insert("get_text");
         }, ""},
    };
    for (const auto& c : cases) {
        TextFixture f;
        c.host(f.host);
        // Old content that an edit must replace; without it the empty cases would pass on an
        // untouched buffer.
        std::strcpy(f.m->edit_buffer, "stale");
        runtime_menu_input(f.m, RUNTIME_MENU_INPUT_ACCEPT, 1, 1);  // not on a repeat
        EXPECT_FALSE(runtime_menu_is_editing(f.m)) << c.name;
        runtime_menu_input(f.m, RUNTIME_MENU_INPUT_RIGHT, 1, 0);  // nor on Right
        EXPECT_FALSE(runtime_menu_is_editing(f.m)) << c.name;
        runtime_menu_input(f.m, RUNTIME_MENU_INPUT_ACCEPT, 1, 0);
        EXPECT_TRUE(runtime_menu_is_editing(f.m)) << c.name;
        EXPECT_EQ(std::string(f.m->edit_buffer), c.buffer) << c.name;
        EXPECT_EQ(f.host.take_log(), "") << c.name;
    }
    // Without the callback the edit starts empty.
    FakeRuntimeHost host;
    std::vector<RuntimeMenuItem> items = {item("t", "S", RUNTIME_MENU_TEXT)};
    RuntimeMenuDesc desc = host.desc_for(items.data(), items.size());
    desc.get_text = nullptr;
    MenuPtr menu(runtime_menu_create(&desc));
    runtime_menu_open_section(menu.get(), "S");
    std::strcpy(menu->edit_buffer, "stale");
    press(menu.get(), "a");
    EXPECT_TRUE(runtime_menu_is_editing(menu.get()));
    EXPECT_STREQ(menu->edit_buffer, "");
    // Editing counts only while the menu is open.
    menu->open = 0;
    EXPECT_FALSE(runtime_menu_is_editing(menu.get()));
}

TEST(MenuText, StoringReportsOnlyOnSuccess) {
    TextFixture f;
    const RuntimeMenuItem* t1 = &f.items[1];
    f.m->pending_confirm = t1;
    EXPECT_EQ(runtime_menu_set_text(f.m, t1, "Ada"), 1);
    EXPECT_EQ(f.host.take_log(), "text t1 Ada\nchanged");
    EXPECT_STREQ(f.m->toast_text, "Saved");
    EXPECT_EQ(f.m->toast_frames, 90u);
    EXPECT_EQ(f.m->pending_confirm, nullptr);
    RuntimeMenuRow row;
    ASSERT_TRUE(runtime_menu_row_info(f.m, 1, &row));
    EXPECT_STREQ(row.value, "Ada");

    // Removes Saved first, so that 0 frames afterwards prove the failed store showed nothing.
    runtime_menu_show_toast(f.m, "");
    f.host.failing.insert("set_text");
    EXPECT_EQ(runtime_menu_set_text(f.m, t1, "Bob"), 0);
    EXPECT_EQ(f.host.take_log(), "text t1 Bob");
    EXPECT_EQ(f.m->toast_frames, 0u);
    EXPECT_EQ(runtime_menu_set_text(f.m, t1, nullptr), 0);
    EXPECT_EQ(runtime_menu_set_text(f.m, nullptr, "Bob"), 0);
    f.m->desc.set_text = nullptr;
    EXPECT_EQ(runtime_menu_set_text(f.m, t1, "Bob"), 0);
    EXPECT_EQ(f.host.take_log(), "");
}

// An edit belongs to the row under the cursor, so whatever may move the cursor drops it without
// calling set_text, even if it lands on the same row, as entering section S again does. Selecting
// the same row by pointer, Left, Right and a toast keep it.
TEST(MenuText, AnyCursorChangeEndsTheEditUnstored) {
    const struct {
        const char* name;
        bool in_level;  // edit the item of the sub-level L
        std::function<void(RuntimeMenu*)> change;
        bool ends;
    } cases[] = {
        {"up", false, [](RuntimeMenu* m) { press(m, "u"); }, true},
        {"down", false, [](RuntimeMenu* m) { press(m, "d"); }, true},
        {"down on a repeat", false, [](RuntimeMenu* m) { press(m, "D"); }, true},
        {"back", false, [](RuntimeMenu* m) { press(m, "b"); }, true},
        {"menu", false, [](RuntimeMenu* m) { press(m, "m"); }, true},
        {"open", false, [](RuntimeMenu* m) { runtime_menu_open(m); }, true},
        {"reset", false, [](RuntimeMenu* m) { runtime_menu_reset(m); }, true},
        {"section entered", false, [](RuntimeMenu* m) { runtime_menu_enter_section(m, 1); }, true},
        {"same section entered again", false, [](RuntimeMenu* m) { runtime_menu_enter_section(m, 0); }, true},
        {"section opened", false, [](RuntimeMenu* m) { runtime_menu_open_section(m, "S"); }, true},
        {"sub-level entered", false, [](RuntimeMenu* m) { runtime_menu_enter_sublevel(m, 2); }, true},
        {"sub-level left", true, [](RuntimeMenu* m) { runtime_menu_leave_sublevel(m); }, true},
        {"back from a sub-level", true, [](RuntimeMenu* m) { press(m, "b"); }, true},
        {"pointer on another row", false, [](RuntimeMenu* m) { runtime_menu_select_row(m, 1); }, true},
        {"pointer on the same row", false, [](RuntimeMenu* m) { runtime_menu_select_row(m, 0); }, false},
        {"left and right on the row", false, [](RuntimeMenu* m) { press(m, "lrLR"); }, false},
        {"a toast", false, [](RuntimeMenu* m) { runtime_menu_show_toast(m, "hi"); }, false},
    };
    for (const auto& c : cases) {
        TextFixture f;
        if (c.in_level) {
            ASSERT_TRUE(runtime_menu_enter_sublevel(f.m, 2));
        }
        press(f.m, "a");
        ASSERT_TRUE(runtime_menu_is_editing(f.m)) << c.name;
        c.change(f.m);
        EXPECT_EQ(runtime_menu_is_editing(f.m), c.ends ? 0 : 1) << c.name;
        // Stored texts are logged as text lines, so finding none proves that the edit was dropped,
        // not saved.
        EXPECT_EQ(f.host.take_log().find("text"), std::string::npos) << c.name;
    }
}

TEST(MenuText, GetTextEndsTheBuffer) {
    TextFixture f;
    const RuntimeMenuItem* t0 = &f.items[0];
    char buf[8];
    std::memset(buf, '#', sizeof buf);
    runtime_menu_get_text(f.m, t0, buf, 0);
    EXPECT_EQ(buf[0], '#');  // size 0 writes nothing
    // Size counts the terminator, so 4 bytes hold three characters of first and 1 byte holds none.
    runtime_menu_get_text(f.m, t0, buf, 4);
    EXPECT_STREQ(buf, "fir");
    runtime_menu_get_text(f.m, t0, buf, 1);
    EXPECT_STREQ(buf, "");
    f.host.unterminated_text = true;
    std::memset(buf, '#', sizeof buf);
    // The host fills the buffer without a terminator, so the last of the 6 bytes has to end up as
    // one.
    runtime_menu_get_text(f.m, t0, buf, 6);
    EXPECT_STREQ(buf, "xxxxx");
    // unterminated_text is still set, so the host writes before it fails and its leftovers must be
    // cleared.
    f.host.failing.insert("get_text");
    runtime_menu_get_text(f.m, t0, buf, sizeof buf);
    EXPECT_STREQ(buf, "");
    // Refilled because the buffer is already empty from the call before.
    std::strcpy(buf, "junk");
    runtime_menu_get_text(f.m, nullptr, buf, sizeof buf);
    EXPECT_STREQ(buf, "");
}
