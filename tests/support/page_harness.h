// The page test harness: a Dear ImGui context without a window or a GPU, the launcher's
// fonts built into its atlas, the theme published as the frame loop publishes it, frames
// stepped with injected mouse, text and key input, and the item recorder on (id, label,
// rectangle, disabled, window of every item drawn). Fake mod and netplay hosts are at hand
// for pages that call host tables.
//
//   testing_support::PageHarness page;                 // 1100 x 880, the DS palette
//   page.draw_in_window([&] { draw_dashboard_view(model, page.theme, 1100); });
//   page.step();
//   page.click("##identity_name");
//   page.type("Mira");
//
// Test programs that use it link lumora_pages and depend on the built assets.
#pragma once
#include "lumora/pages/mod_commit_job.h"
#include "lumora/window/theme.h"
#include "support/fake_mod_host.h"
#include "support/fake_netplay_host.h"
#include "support/imgui_recorder.h"

#include "imgui.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct LauncherModel;

namespace testing_support {

class PageHarness {
public:
    explicit PageHarness(ImVec2 display = ImVec2(1100, 880), const char* console_id = "nds");
    ~PageHarness();
    PageHarness(const PageHarness&) = delete;
    PageHarness& operator=(const PageHarness&) = delete;

    // What every frame draws. In a window: the drawer runs inside a window that covers the
    // display, as a page runs inside the launcher window. Raw: the drawer opens its own.
    void draw_in_window(std::function<void()> drawer);
    void draw_raw(std::function<void()> drawer);
    // The whole launcher window for the model, at the display's width.
    void draw_launcher(LauncherModel* model);
    void set_display_size(ImVec2 size);

    // Runs frames; the recorder then holds the items of the last one.
    void step(int frames = 1);
    // Moves the mouse onto the centre of the newest item with the label and clicks it, over
    // three frames. False (and nothing done) when no such item was drawn.
    bool click(std::string_view label);
    void click_at(ImVec2 point, ImGuiMouseButton button = ImGuiMouseButton_Left);
    // The same with the right button (context menus).
    bool right_click(std::string_view label);
    void move_mouse(ImVec2 point);
    // Presses the left button at from, moves to to over the given frames and releases it
    // there, one frame later.
    void drag(ImVec2 from, ImVec2 to, int frames = 4);
    // Characters into the item that has the keyboard focus, in one frame.
    void type(const std::string& text);
    // A key (with Ctrl or Shift when the chord holds them) pressed and released, over two
    // frames.
    void press(ImGuiKeyChord chord);

    // The text the last frame drew through Dear ImGui's text functions (labels, Text,
    // wrapped text; not what goes straight to a draw list), once capture is on. Capturing
    // draws clipped items too.
    void capture_text(bool on) { capture_text_ = on; }
    const std::string& text() const { return text_; }
    bool drew_text(std::string_view part) const { return text_.find(part) != std::string::npos; }

    // Where the last frame drew pictures of a texture (draw commands that use it).
    std::vector<ImRect> image_rects(ImTextureID texture) const;

    const RecordedItem* find(std::string_view label) const;   // newest item with the label
    // Widgets that report no label (combos, child regions) are found by id: the id a
    // label gets at the top of the named window.
    ImGuiID id_in_window(const char* window_name, const char* label) const;
    const RecordedItem* find_id(ImGuiID id) const;
    // The newest item whose id is the label's id at the top of whichever window it went
    // into, so an unlabelled widget is found without naming its (child) window.
    const RecordedItem* find_unlabelled(const char* label) const;
    bool click_id(ImGuiID id);
    std::vector<RecordedItem> find_all(std::string_view label) const;
    const std::vector<RecordedItem>& items() const;

    LauncherTheme theme;
    float frame_time = 1.0f / 60.0f;   // seconds each frame lasts (Dear ImGui's DeltaTime)
    FakeModHost mod_host;
    FakeNetplayHost netplay_host;
    LauncherModCommitJob commit_job;   // published as the frame loop publishes its own

private:
    void frame(const std::function<void()>& input);

    ImGuiContext* context_ = nullptr;
    std::function<void()> drawer_;
    bool in_window_ = true;
    bool capture_text_ = false;
    std::string text_;
};

}  // namespace testing_support
