// Widgets the screens share.
#include "lumora/window/screen_widgets.h"

#include "lumora/window/emoji_glyphs.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"

#include "imgui_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

const LauncherTheme& page_theme() {
    if (current_theme) return *current_theme;
    // Built once, on the first call without a published theme, and kept, so the returned reference
    // stays valid.
    static const LauncherTheme fallback = select_launcher_theme(nullptr);
    return fallback;
}

void draw_section_header(const char* title) {
    const LauncherTheme& theme = page_theme();
    const ImU32 colour = ImGui::GetColorU32(theme_colour(theme, 10));
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float h = ImGui::GetTextLineHeight();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(ImVec2(start.x, start.y + 0.12f * h), ImVec2(start.x + 3.0f, start.y + 0.9f * h), colour, 1.5f);
    // Letter-spaced: one character at a time, each followed by 2.2 px. A character of
    // several UTF-8 bytes is drawn whole.
    const char* text = title ? title : "";
    const char* end = text + std::strlen(text);
    // Drawn a character at a time, so the log (copied text, tests) gets it here whole.
    if (ImGui::GetCurrentContext()->LogEnabled) ImGui::LogRenderedText(&start, text, end);
    float x = start.x + 10.0f;
    for (const char* p = text; p < end;) {
        uint32_t code_point = 0;
        int length = utf8_decode_one(reinterpret_cast<const unsigned char*>(p), size_t(end - p), &code_point);
        // Bytes that do not decode still advance by one, otherwise the loop would never end.
        if (length <= 0) length = 1;
        const char* next = p + length;
        dl->AddText(ImVec2(x, start.y), colour, p, next);
        x += ImGui::CalcTextSize(p, next).x + 2.2f;
        p = next;
    }
    // Draw-list calls do not move the layout cursor, so the drawn area is reserved here for the
    // next widget to start below it.
    ImGui::Dummy(ImVec2(std::max(x - start.x, 1.0f), h));
    ImGui::Spacing();
}

void draw_image_fitted(const LauncherTexture& texture, float max_width, float max_height) {
    if (texture.id == 0 || texture.width <= 0 || texture.height <= 0) {
        ImGui::Dummy(ImVec2(max_width, max_height));
        return;
    }
    // The smaller ratio makes both sides fit, and small images are enlarged: 200x100 in a 300x300
    // box gets 1.5 and becomes 300x150. Only that size is taken up in the layout, not the whole
    // box.
    const float scale = std::min(max_width / float(texture.width), max_height / float(texture.height));
    ImGui::Image(ImTextureID(texture.id), ImVec2(float(texture.width) * scale, float(texture.height) * scale),
                 ImVec2(0, 0), ImVec2(1, 1));
}

void text_at(ImVec2 pos, const ImVec4& colour, const char* text) {
    ImGui::SetCursorScreenPos(pos);
    // Passed through "%s" so that a percent sign in the text is not read as a format.
    ImGui::TextColored(colour, "%s", text);
}

bool translated_button(const char* text, const char* id, ImVec2 size) {
    char label[192];
    // ImGui takes the id only from what follows "###", so a change of language does not make it a
    // different button.
    std::snprintf(label, sizeof label, "%s###%s", translate_text(text), id ? id : "");
    return ImGui::Button(label, size);
}

bool begin_flag_modal(const char* name, bool flag, int flags) {
    const bool open = ImGui::IsPopupOpen(name);
    if (!flag && !open) return false;
    if (flag && !open) ImGui::OpenPopup(name);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Centred only when it appears, so it is not pulled back in later frames.
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal(name, nullptr, ImGuiWindowFlags_AlwaysAutoResize | flags)) return false;
    // CloseCurrentPopup acts on the popup being drawn, so even the closing frame has to begin it
    // first. EndPopup is due here because BeginPopupModal returned true; the caller gets false and
    // must not call end_flag_modal.
    if (!flag) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return false;
    }
    return true;
}

void end_flag_modal(bool flag_now) {
    if (!flag_now) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}
