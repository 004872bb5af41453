// Widgets the controller screens share.
#include "lumora/input/controller_widgets.h"

#include "lumora/window/theme.h"
#include "lumora/window/translate.h"

#include "imgui_internal.h"

#include <cstdio>
#include <cstring>

namespace {

void hidden_label(char (&out)[96], const char* id) { std::snprintf(out, sizeof out, "##%s", id ? id : ""); }

// Draws the text into the last item's box (without "##" handling), hands it to the log
// and tells the item hooks what the item shows.
void show_in_last_item(const char* text, const ImVec2& padding, const ImVec2& align) {
    ImGuiContext& g = *GImGui;
    const char* end = text + std::strlen(text);
    const ImRect box(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    const ImVec2 size = ImGui::CalcTextSize(text, end, false);
    const ImVec2 min(box.Min.x + padding.x, box.Min.y + padding.y);
    ImGui::RenderTextClippedEx(ImGui::GetWindowDrawList(), min, ImVec2(box.Max.x - padding.x, box.Max.y - padding.y),
                               text, end, &size, align, &box);
    if (g.LogEnabled) ImGui::LogRenderedText(&min, text, end);
    IMGUI_TEST_ENGINE_ITEM_INFO(g.LastItemData.ID, text, g.LastItemData.StatusFlags);
}

}  // namespace

bool text_button(const char* id, const char* text, const ImVec2& size) {
    if (!text) text = "";
    char label[96];
    hidden_label(label, id);
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 text_size = ImGui::CalcTextSize(text, nullptr, false);
    // A size of 0 fits the text, as a labelled button does.
    const ImVec2 button(size.x != 0.0f ? size.x : text_size.x + 2.0f * style.FramePadding.x,
                        size.y != 0.0f ? size.y : text_size.y + 2.0f * style.FramePadding.y);
    const bool pressed = ImGui::Button(label, button);
    show_in_last_item(text, style.FramePadding, style.ButtonTextAlign);
    return pressed;
}

bool text_selectable(const char* id, const char* text, bool selected) {
    if (!text) text = "";
    char label[96];
    hidden_label(label, id);
    const ImVec2 text_size = ImGui::CalcTextSize(text, nullptr, false);
    // The text's width, so that a list grows to show it; the row still spans the list.
    const bool pressed =
        ImGui::Selectable(label, selected, ImGuiSelectableFlags_SpanAvailWidth, ImVec2(text_size.x, 0.0f));
    const ImVec2 half_spacing(ImGui::GetStyle().ItemSpacing.x * 0.5f, ImGui::GetStyle().ItemSpacing.y * 0.5f);
    show_in_last_item(text, half_spacing, ImVec2(0.0f, 0.5f));
    return pressed;
}

void text_combo(const char* id, const char* preview, const std::function<void()>& items) {
    char label[96];
    hidden_label(label, id);
    const ImGuiID combo_id = ImGui::GetID(label);
    if (ImGui::BeginCombo(label, nullptr, ImGuiComboFlags_CustomPreview)) {
        if (items) items();
        ImGui::EndCombo();
    }
    // Dear ImGui names no combo to the item hooks; this one goes by its id.
    ImGuiContext& g = *GImGui;
    IMGUI_TEST_ENGINE_ITEM_INFO(combo_id, label, g.LastItemData.StatusFlags);
    if (ImGui::BeginComboPreview()) {
        ImGui::TextUnformatted(preview ? preview : "");
        ImGui::EndComboPreview();
    }
}

bool prompt_button(const char* id, const char* prompt, const ImVec2& size, const LauncherTheme& theme) {
    const ImVec4& accent = theme_colour(theme, 7);
    ImGui::PushStyleColor(ImGuiCol_Button, accent);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, accent);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, accent);
    const bool pressed = text_button(id, translate_text(prompt), size);
    ImGui::PopStyleColor(3);
    return pressed;
}

void muted_text(const LauncherTheme& theme, const char* text) {
    ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text(text));
}

void listening_line(const LauncherTheme& theme) {
    ImGui::TextColored(theme_colour(theme, 14), "%s", translate_text("Listening... (Esc cancels, Backspace unbinds)"));
}

void same_line_right_aligned(float width) {
    ImGui::SameLine();
    const float x = ImGui::GetCursorPosX();
    const float target = x + ImGui::GetContentRegionAvail().x - width;
    if (target > x) ImGui::SetCursorPosX(target);
}
