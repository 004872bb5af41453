#include "lumora/app/shown_frame.h"

#include "window_headless/headless_gui.h"

#include <gtest/gtest.h>

namespace {

const ImVec4 kClear(0.1f, 0.1f, 0.1f, 1.0f);

void body(const char* label, float x) {
    ImGui::SetCursorPos(ImVec2(x, 20));
    ImGui::Button(label);
}

}  // namespace

// A frame is only skipped when everything that decides its pixels is what is on screen.
TEST(ShownFrame, OnlyTheSameFrameIsNotShownAgain) {
    HeadlessGui gui;
    ShownFrame shown;
    gui.frame([] { body("PLAY", 10); });
    gui.frame([] { body("PLAY", 10); });   // glyphs loaded, layout settled
    EXPECT_FALSE(shown.same_as(ImGui::GetDrawData(), nullptr, kClear, 1024, 768));   // nothing shown yet
    shown.shown();
    gui.frame([] { body("PLAY", 10); });
    EXPECT_TRUE(shown.same_as(ImGui::GetDrawData(), nullptr, kClear, 1024, 768));

    struct Case {
        const char* name;
        const char* label;
        float x;
        ImVec4 clear;
        int width;
    };
    const Case changes[] = {
        {"another text", "PLAX", 10, kClear, 1024},
        {"moved a pixel", "PLAY", 11, kClear, 1024},
        {"another clear colour", "PLAY", 10, ImVec4(0.2f, 0.1f, 0.1f, 1.0f), 1024},
        {"another pixel size", "PLAY", 10, kClear, 1023},
    };
    for (const Case& c : changes) {
        SCOPED_TRACE(c.name);
        gui.frame([&] { body(c.label, c.x); });
        gui.frame([&] { body(c.label, c.x); });
        EXPECT_FALSE(shown.same_as(ImGui::GetDrawData(), nullptr, c.clear, c.width, 768));
    }

    // The list drawn under the frame (the cached backdrop) counts too.
    ImDrawList under(ImGui::GetDrawListSharedData());
    under._ResetForNewFrame();
    under.PushTexture(ImGui::GetIO().Fonts->TexRef);
    under.PushClipRectFullScreen();
    under.AddRectFilled(ImVec2(0, 0), ImVec2(100, 100), IM_COL32(1, 2, 3, 255));
    gui.frame([] { body("PLAY", 10); });
    EXPECT_FALSE(shown.same_as(ImGui::GetDrawData(), &under, kClear, 1024, 768));
    shown.shown();
    gui.frame([] { body("PLAY", 10); });
    EXPECT_TRUE(shown.same_as(ImGui::GetDrawData(), &under, kClear, 1024, 768));
    EXPECT_FALSE(shown.same_as(ImGui::GetDrawData(), nullptr, kClear, 1024, 768));

    // A texture waiting for its upload changes pixels under the same draw data.
    shown.same_as(ImGui::GetDrawData(), &under, kClear, 1024, 768);
    ImTextureData* atlas = ImGui::GetIO().Fonts->TexData;
    const ImTextureStatus status = atlas->Status;
    atlas->Status = ImTextureStatus_WantUpdates;
    EXPECT_FALSE(shown.same_as(ImGui::GetDrawData(), &under, kClear, 1024, 768));
    atlas->Status = status;
}
