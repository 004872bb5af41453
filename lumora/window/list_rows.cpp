// Drawing only the rows of a list that are in view.
#include "lumora/window/list_rows.h"

#include "lumora/window/emoji_glyphs.h"

#include "imgui_internal.h"

#include <algorithm>
#include <vector>

namespace {

// Contexts seen, each with a hook that ends its number when the context is destroyed: a new
// context at the address of a destroyed one gets a new number.
struct SeenContext {
    ImGuiContext* context;
    uint32_t number;
};
std::vector<SeenContext> seen_contexts;
uint32_t last_context_number = 0;

uint32_t context_number(ImGuiContext* context) {
    for (const SeenContext& seen : seen_contexts)
        if (seen.context == context) return seen.number;
    ImGuiContextHook hook;
    hook.Type = ImGuiContextHookType_Shutdown;
    hook.Callback = [](ImGuiContext* ended, ImGuiContextHook*) {
        std::erase_if(seen_contexts, [ended](const SeenContext& seen) { return seen.context == ended; });
    };
    ImGui::AddContextHook(context, &hook);
    seen_contexts.push_back({context, ++last_context_number});
    return last_context_number;
}

}  // namespace

RowMeasureKey row_measure_key(float width) {
    RowMeasureKey key;
    key.context = context_number(ImGui::GetCurrentContext());
    key.font = ImGui::GetFont() ? ImGui::GetFont()->FontId : 0;
    key.font_size = ImGui::GetFontSize();
    key.spacing_y = ImGui::GetStyle().ItemSpacing.y;
    key.width = width;
    key.glyphs = color_glyph_generation();
    return key;
}

bool list_rows_all_needed() {
    const ImGuiContext& g = *GImGui;
    ImGuiWindow* window = g.CurrentWindow;
    if (g.LogEnabled) return true;
    if (g.NavMoveScoringItems && g.NavWindow && g.NavWindow->RootWindowForNav == window->RootWindowForNav) return true;
    return g.ActiveId != 0 && g.ActiveIdWindow == window &&
           g.ActiveId != ImGui::GetWindowScrollbarID(window, ImGuiAxis_Y) &&
           g.ActiveId != ImGui::GetWindowScrollbarID(window, ImGuiAxis_X);
}

bool popup_opened_in_scope(ImGuiID scope) {
    for (const ImGuiPopupData& popup : GImGui->OpenPopupStack)
        if (popup.OpenParentId == scope) return true;
    return false;
}

RowSpan::RowSpan() {
    const ImGuiContext& g = *GImGui;
    ImGuiWindow* window = g.CurrentWindow;
    // A window that draws nothing moves no cursor: nothing is measured there.
    measuring_ = !window->SkipItems;
    all_ = !measuring_ || list_rows_all_needed();
    start_x_ = window->DC.CursorPos.x;
    y_ = window->DC.CursorPos.y;
    view_min_ = window->ClipRect.Min.y;
    view_max_ = window->ClipRect.Max.y;
    if (g.NavId != 0 && window->NavLastIds[0] == g.NavId) {
        const ImRect focus = ImGui::WindowRectRelToAbs(window, window->NavRectRel[0]);
        focus_min_ = focus.Min.y;
        focus_max_ = focus.Max.y;
    }
    // Past this the window's content would be wider than its inside: it could scroll sideways.
    reach_limit_ = window->InnerRect.Max.x - window->WindowPadding.x - 1.0f - start_x_;
}

bool RowSpan::next(RowSize known, bool must_draw) {
    const float top = y_, bottom = y_ + known.height;
    const bool in_view = (bottom > view_min_ && top < view_max_) || (bottom > focus_min_ && top < focus_max_);
    ImGuiWindow* window = GImGui->CurrentWindow;
    if (all_ || must_draw || known.height < 0.0f || in_view) {
        if (stepped_) ImGui::SetCursorScreenPos(ImVec2(window->DC.CursorPos.x, y_));
        stepped_ = false;
        row_y_ = y_;
        // The row's own reach: measured from nothing, the widest of before and after kept.
        reach_before_ = window->DC.CursorMaxPos.x;
        window->DC.CursorMaxPos.x = start_x_;
        return true;
    }
    y_ = bottom;
    stepped_ = true;
    window->DC.CursorMaxPos.x = std::max(window->DC.CursorMaxPos.x, start_x_ + known.reach);
    return false;
}

RowSize RowSpan::drawn() {
    ImGuiWindow* window = GImGui->CurrentWindow;
    RowSize size;
    if (measuring_) {
        size.height = window->DC.CursorPos.y - row_y_;
        size.reach = window->DC.CursorMaxPos.x - start_x_;
    }
    window->DC.CursorMaxPos.x = std::max(window->DC.CursorMaxPos.x, reach_before_);
    y_ = window->DC.CursorPos.y;
    return size;
}
