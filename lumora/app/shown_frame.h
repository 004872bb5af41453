// What the window shows: the draw data of the frame last presented. A frame whose draw data,
// textures and size are the same would put the same pixels on screen, so the frame loop
// need not render and present it again.
#pragma once
#include "imgui.h"

#include <cstdint>
#include <vector>

class ShownFrame {
public:
    // True when presenting this frame would change nothing on screen; extra: a list drawn
    // under the frame apart from its draw data (the cached backdrop), or null.
    bool same_as(const ImDrawData* frame, const ImDrawList* extra, const ImVec4& clear, int pixel_width,
                 int pixel_height);
    // The frame now on screen.
    void shown();
    void forget() { shown_.clear(); }

private:
    std::vector<uint8_t> shown_, next_;
};
