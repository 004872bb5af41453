// Item hooks of the launcher program: it records nothing.
#include "imgui.h"
#include "imgui_internal.h"

// Defines Dear ImGui's item hooks with empty bodies, so a program built with
// IMGUI_ENABLE_TEST_ENGINE links without a test engine; the debug label lookup returns null.
static_assert(sizeof(ImWchar) == 4, "Dear ImGui must be built with IMGUI_USE_WCHAR32");

void ImGuiTestEngineHook_ItemAdd(ImGuiContext*, ImGuiID, const ImRect&, const ImGuiLastItemData*) {}
void ImGuiTestEngineHook_ItemInfo(ImGuiContext*, ImGuiID, const char*, ImGuiItemStatusFlags) {}
void ImGuiTestEngineHook_Log(ImGuiContext*, const char*, ...) {}
const char* ImGuiTestEngine_FindItemDebugLabel(ImGuiContext*, ImGuiID) { return nullptr; }
