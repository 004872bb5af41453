// Records every item Dear ImGui adds, through its test-engine hooks, so page tests can
// ask what was drawn: ids, labels, rectangles, status flags, whether the item was disabled
// and the window it went into.
#pragma once
#include "imgui.h"
#include "imgui_internal.h"

#include <string>
#include <string_view>
#include <vector>

struct RecordedItem {
    ImGuiID id = 0;
    std::string label;
    ImRect rect;
    ImGuiItemStatusFlags flags = 0;
    bool disabled = false;      // drawn inside BeginDisabled
    std::string window;         // name of the window (or child) it was added to
    int frame = 0;
};

void imgui_recorder_start(ImGuiContext* ctx);   // turns the hooks on for this context
void imgui_recorder_clear();
const std::vector<RecordedItem>& imgui_recorder_items();
const RecordedItem* imgui_recorder_find(std::string_view label);  // newest item with this label
