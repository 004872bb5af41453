// Test-engine hooks of the test programs: they record items for imgui_recorder.h.
#include "support/imgui_recorder.h"

// With 16-bit characters, code points above U+FFFF, where many emoji lie, could not be drawn.
static_assert(sizeof(ImWchar) == 4, "Dear ImGui must be built with IMGUI_USE_WCHAR32");

namespace {
// One list for the whole process, whichever context the items come from.
std::vector<RecordedItem>& items() {
    static std::vector<RecordedItem> list;
    return list;
}
}  // namespace

// Dear ImGui calls the item hooks only while this flag is set.
void imgui_recorder_start(ImGuiContext* ctx) {
    if (ctx) ctx->TestEngineHookItems = true;
}
void imgui_recorder_clear() { items().clear(); }
const std::vector<RecordedItem>& imgui_recorder_items() { return items(); }
// The pointer goes into the vector, so the next recorded item or clear may invalidate it.
const RecordedItem* imgui_recorder_find(std::string_view label) {
    const auto& list = items();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->label == label) return &*it;
    return nullptr;
}

// Called before ItemInfo for the same item, so the label stays empty here.
void ImGuiTestEngineHook_ItemAdd(ImGuiContext* ctx, ImGuiID id, const ImRect& bb, const ImGuiLastItemData* data) {
    RecordedItem item;
    item.id = id;
    item.rect = bb;
    item.disabled = data && (data->ItemFlags & ImGuiItemFlags_Disabled) != 0;
    if (ctx && ctx->CurrentWindow) item.window = ctx->CurrentWindow->Name;
    item.frame = ctx ? ctx->FrameCount : 0;
    items().push_back(item);
}

// Fills in the newest entry with this id, searching back no further than the current frame.
// Widgets that never report here keep an empty label.
void ImGuiTestEngineHook_ItemInfo(ImGuiContext* ctx, ImGuiID id, const char* label, ImGuiItemStatusFlags flags) {
    auto& list = items();
    int frame = ctx ? ctx->FrameCount : 0;
    for (auto it = list.rbegin(); it != list.rend() && it->frame == frame; ++it) {
        if (it->id == id) {
            if (label) it->label = label;
            it->flags = flags;
            return;
        }
    }
}

void ImGuiTestEngineHook_Log(ImGuiContext*, const char*, ...) {}
const char* ImGuiTestEngine_FindItemDebugLabel(ImGuiContext*, ImGuiID) { return nullptr; }
