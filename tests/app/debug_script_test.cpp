// Debug automation without a window: splitting QTB_SCRIPT, the per-frame ticks, the
// commands that change the model and the events pushed into SDL's queue.
#include "lumora/app/debug_script.h"
#include "lumora/model/launcher_model.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Loads scripts into the one script state behind the debug_script functions, steps through them by
// hand and compares what is left in the model, on standard error and in SDL's event queue. Each
// load replaces the commands and starts again from the first. The ticks with and without a model
// share one position, so a command the second cannot run is left for the first. run_script_command
// is called directly where no frames are being counted. The event tests also start and stop SDL's
// event system around each case.
std::vector<std::string> commands() {
    std::vector<std::string> out;
    for (int i = 0; i < debug_script_command_count(); ++i) out.push_back(debug_script_command(i));
    return out;
}

std::unique_ptr<LauncherModel> blank_model() {
    auto m = std::make_unique<LauncherModel>();
    std::memset(m.get(), 0, sizeof *m);
    return m;
}

TEST(DebugScript, SplittingTheScript) {
    testing::internal::CaptureStderr();
    // Six semicolons make seven pieces; two are empty and one is only spaces, which leaves the
    // four commands counted in the log line.
    load_debug_script_text("size:1280x720;;;  wait:2 ;shot:/tmp/a.png;  ;quit");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[dbg] script: 4 commands\n");
    EXPECT_TRUE(debug_script_active());
    // Leading spaces go, trailing ones stay; empty pieces are no commands.
    EXPECT_EQ(commands(), (std::vector<std::string>{"size:1280x720", "wait:2 ", "shot:/tmp/a.png", "quit"}));

    std::string seventy;
    for (int i = 0; i < 70; ++i) seventy += "wait:" + std::to_string(i) + ";";
    load_debug_script_text(seventy.c_str());
    // The limit is 64 commands: wait:64 to wait:69 are dropped without harm to the earlier ones,
    // and asking for index 64 gives null.
    ASSERT_EQ(debug_script_command_count(), 64);
    EXPECT_STREQ(debug_script_command(63), "wait:63");
    EXPECT_EQ(debug_script_command(64), nullptr);

    // The text is cut at 2,047 characters first, so the last command may be cut.
    std::string long_script = std::string(2040, 'a') + ";text:HELLO";
    // The 2,040 letters and the semicolon take 2,041 of the 2,047 characters, which leaves six for
    // "text:H".
    load_debug_script_text(long_script.c_str());
    ASSERT_EQ(debug_script_command_count(), 2);
    EXPECT_STREQ(debug_script_command(1), "text:H");

    load_debug_script_text(" ;  ; ");
    EXPECT_FALSE(debug_script_active());
    load_debug_script_text(nullptr);
    EXPECT_FALSE(debug_script_active());
    // An inactive script does nothing at all.
    auto model = blank_model();
    debug_script_tick(nullptr, model.get());
    EXPECT_EQ(model->action, kActionNone);
    EXPECT_FALSE(debug_script_tick_without_model(nullptr));
}

TEST(DebugScript, OneCommandPerFrameWaitsAndQuit) {
    auto model = blank_model();
    testing::internal::CaptureStderr();
    load_debug_script_text("size:1280x720;wait:2;shot:/tmp/never.png;quit");
    testing::internal::GetCapturedStderr();
    // Frame 1 resizes, 2 sets the wait, 3 and 4 are skipped, 5 shoots, 6 quits.
    const int next_after[] = {1, 2, 2, 2, 3, 4};
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame + 1);
        EXPECT_EQ(model->action, kActionNone);
        debug_script_tick(nullptr, model.get());
        // wait:2 holds the position at 2 for three frames: the one that reads it and the two that
        // count it down.
        EXPECT_EQ(debug_script_next(), next_after[frame]);
    }
    EXPECT_EQ(model->action, kActionQuit);
    // Once an action is set the script stands still.
    debug_script_tick(nullptr, model.get());
    EXPECT_EQ(debug_script_next(), 4);

    // The commands running out also finishes the script.
    model->action = kActionNone;
    // The load puts the position back to the first command. wait:0 still uses up its frame, so
    // quitting comes on the second tick, when no command is left.
    load_debug_script_text("wait:0");
    debug_script_tick(nullptr, model.get());
    EXPECT_EQ(model->action, kActionNone);
    debug_script_tick(nullptr, model.get());
    EXPECT_EQ(model->action, kActionQuit);
}

TEST(DebugScript, WithoutAModelOnlyModelFreeCommandsRun) {
    load_debug_script_text("wait:1;view:settings;player:3;quit");
    EXPECT_FALSE(debug_script_tick_without_model(nullptr));   // wait:1
    EXPECT_FALSE(debug_script_tick_without_model(nullptr));   // counts the wait down
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(debug_script_tick_without_model(nullptr));
        EXPECT_EQ(debug_script_next(), 1);   // view:settings waits for the model
    }
    auto model = blank_model();
    // The tick with a model picks up at the same position and runs view:settings, the next one
    // player:3. That leaves quit for the tick without a model, which reports the end by returning
    // true.
    debug_script_tick(nullptr, model.get());
    EXPECT_EQ(model->view, kViewSettings);
    debug_script_tick(nullptr, model.get());
    EXPECT_EQ(model->controller_player, 3);
    EXPECT_TRUE(debug_script_tick_without_model(nullptr));   // quit needs no model
}

TEST(DebugScript, ModelCommands) {
    auto model = blank_model();
    // Starts true so that the false checked below has to come from the commands.
    model->lobby_list_requested = true;
    testing::internal::CaptureStderr();
    load_debug_script_text("view:netplay;view:nowhere;view:credits;player:9;player:-4;frobnicate:1");
    // An unknown view or command is logged and passed over, so six calls use up six commands and
    // the seventh reports the end. player:9 and player:-4 run back to back, so the 0 is what
    // stands after the second.
    for (int i = 0; i < 6; ++i) run_script_command(nullptr, model.get());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[dbg] script: 6 commands\n[dbg] unknown view: nowhere\n[dbg] unknown command: frobnicate:1\n");
    EXPECT_FALSE(model->lobby_list_requested);
    EXPECT_EQ(model->view, kViewCredits);
    EXPECT_EQ(model->controller_player, 0);
    EXPECT_TRUE(run_script_command(nullptr, model.get()));   // nothing left: finished
}

// Every view has a name the script can reach, the Mods view among them.
TEST(DebugScript, EveryViewHasAName) {
    const struct {
        const char* name;
        int view;
    } kNames[] = {
        {"settings", kViewSettings},       {"controller", kViewController}, {"netplay", kViewLobbyBrowser},
        {"mods", kViewMods},               {"assist_tools", kViewAssistTools}, {"credits", kViewCredits},
        {"lobby", kViewLobbyRoom},         {"netplay_mode", kViewNetplayMode}, {"sign_in", kViewSignIn},
        {"dashboard", kViewDashboard},
    };
    auto model = blank_model();
    std::string script;
    for (const auto& n : kNames) script += std::string("view:") + n.name + ";";
    testing::internal::CaptureStderr();
    load_debug_script_text(script.c_str());
    // Indexed by view number, so kViewSignIn must be the highest in the table. A view numbered
    // past it would write outside the array and be missed by the loop below.
    bool seen[kViewSignIn + 1] = {};
    for (const auto& n : kNames) {
        SCOPED_TRACE(n.name);
        run_script_command(nullptr, model.get());
        EXPECT_EQ(model->view, n.view);
        seen[n.view] = true;
    }
    // Only the count line may appear, since a name the script does not know would add an "unknown
    // view" line.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[dbg] script: 10 commands\n");
    for (int view = kViewDashboard; view <= kViewSignIn; ++view) EXPECT_TRUE(seen[view]) << view;
}

class InjectedEvents : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SDL_Init(SDL_INIT_EVENTS)) << SDL_GetError();
        // What SDL queued while starting is pumped in and thrown away, so that the event counts
        // see just the script's own input.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    }
    void TearDown() override { SDL_Quit(); }

    // Runs the whole script with no frames between commands, then empties the queue in order,
    // keeping only keyboard, text, mouse and gamepad input. SDL_PeepEvents takes what is queued
    // without asking the system for more. The script's standard error is left in log for the
    // caller.
    std::vector<SDL_Event> run(const std::string& script) {
        testing::internal::CaptureStderr();
        load_debug_script_text(script.c_str());
        auto model = blank_model();
        while (!run_script_command(nullptr, model.get())) {}
        log = testing::internal::GetCapturedStderr();
        std::vector<SDL_Event> events;
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_EVENT_FIRST, SDL_EVENT_LAST) == 1) {
            if (e.type == SDL_EVENT_KEY_DOWN || e.type == SDL_EVENT_KEY_UP || e.type == SDL_EVENT_TEXT_INPUT ||
                (e.type >= SDL_EVENT_MOUSE_MOTION && e.type <= SDL_EVENT_MOUSE_WHEEL) ||
                (e.type >= SDL_EVENT_GAMEPAD_AXIS_MOTION && e.type <= SDL_EVENT_GAMEPAD_BUTTON_UP))
                events.push_back(e);
        }
        return events;
    }
    std::string log;
};

TEST_F(InjectedEvents, KeysComeAsDownThenUpWithMatchingFlags) {
    std::vector<SDL_Event> events = run("key:Return;key:escape;key:NoSuchKey;quit");
    EXPECT_NE(log.find("[dbg] unknown key: NoSuchKey\n"), std::string::npos);
    // Two known keys give a press and a release each; the unknown name pushes nothing. Escape is
    // found in lower case too.
    ASSERT_EQ(events.size(), 4u);
    const SDL_Keycode keys[] = {SDLK_RETURN, SDLK_RETURN, SDLK_ESCAPE, SDLK_ESCAPE};
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        const bool down = i % 2 == 0;
        EXPECT_EQ(events[i].type, down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP);
        EXPECT_EQ(events[i].key.down, down);
        EXPECT_FALSE(events[i].key.repeat);
        EXPECT_EQ(events[i].key.key, keys[i]);
        EXPECT_EQ(events[i].key.scancode, i < 2 ? SDL_SCANCODE_RETURN : SDL_SCANCODE_ESCAPE);
        EXPECT_EQ(events[i].key.mod, SDL_KMOD_NONE);
        EXPECT_EQ(events[i].key.windowID, 0u);
    }
    EXPECT_EQ(int(SDLK_ESCAPE), 27);
}

TEST_F(InjectedEvents, ClicksPadsAndText) {
    std::vector<SDL_Event> events =
        run("click:10.5,20;padbutton:3;padbutton:32;padbutton:-1;padaxis:6,100;padaxis:2,-32768;padaxis:1,40000;"
            "text:héllo;quit");
    // The click gives motion, press and release, padbutton:3 a press and a release, and the valid
    // axis move and the text one each: 3 + 2 + 1 + 1 = 7. Buttons 32 and -1, axis 6 and the value
    // 40000 push nothing; SDL's axes run from 0 to 5 and a signed 16-bit value ends at 32767.
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].type, SDL_EVENT_MOUSE_MOTION);
    EXPECT_FLOAT_EQ(events[0].motion.x, 10.5f);
    EXPECT_FLOAT_EQ(events[0].motion.y, 20.0f);
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        const bool down = i == 1;
        EXPECT_EQ(events[i].type, down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP);
        EXPECT_EQ(events[i].button.down, down);
        EXPECT_EQ(events[i].button.button, SDL_BUTTON_LEFT);
        EXPECT_EQ(events[i].button.clicks, 1);
        EXPECT_FLOAT_EQ(events[i].button.x, 10.5f);
    }
    for (int i : {3, 4}) {
        SCOPED_TRACE(i);
        const bool down = i == 3;
        EXPECT_EQ(events[i].type, down ? SDL_EVENT_GAMEPAD_BUTTON_DOWN : SDL_EVENT_GAMEPAD_BUTTON_UP);
        EXPECT_EQ(events[i].gbutton.down, down);
        EXPECT_EQ(events[i].gbutton.which, 42u);
        EXPECT_EQ(events[i].gbutton.button, 3);
    }
    EXPECT_EQ(events[5].type, SDL_EVENT_GAMEPAD_AXIS_MOTION);
    EXPECT_EQ(events[5].gaxis.which, 42u);
    EXPECT_EQ(events[5].gaxis.axis, 2);
    EXPECT_EQ(events[5].gaxis.value, -32768);
    EXPECT_EQ(events[6].type, SDL_EVENT_TEXT_INPUT);
    EXPECT_STREQ(events[6].text.text, "héllo");
}

TEST(Screenshot, SizesThatCannotBeShotFail) {
    // One good side is not enough: 0 x 10 and 10 x -1 both give false.
    EXPECT_FALSE(save_screenshot_if_sized("/tmp/never.png", 0, 10));
    EXPECT_FALSE(save_screenshot_if_sized("/tmp/never.png", 10, -1));
}

}  // namespace
