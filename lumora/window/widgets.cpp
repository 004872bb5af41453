/*
 * Draws the pages' shared controls with Dear ImGui and shortens text to a pixel width or a byte
 * count without splitting UTF-8 characters. The fitting functions try ever shorter candidates and
 * measure them in the current font, so they need a live GUI context with the font the text will be
 * drawn in. Their cuts rest on utf8_prefix_length, which assumes valid UTF-8; displayable_text is
 * the step that turns arbitrary bytes into such text.
 */
#include "lumora/window/widgets.h"

#include "lumora/window/translate.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

// Through the style's alpha, so a disabled block dims the button.
ImU32 colour(ImVec4 c, float alpha_scale = 1.0f) {
    c.w *= alpha_scale;
    return ImGui::GetColorU32(c);
}

const LauncherTheme& theme_in_use() {
    if (current_theme) return *current_theme;
    // Built once, on the first call without a theme, and static so that the returned reference
    // stays valid.
    static const LauncherTheme fallback = select_launcher_theme(nullptr);
    return fallback;
}

constexpr const char* kEllipsis = "\xE2\x80\xA6";   // U+2026

}  // namespace

bool big_action_button(const char* id, const char* label, bool enabled, bool arrow, ImVec2 size) {
    const LauncherTheme& t = theme_in_use();
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    if (!enabled) ImGui::BeginDisabled();
    // Supplies the id, the layout space and the input, while the look is drawn by hand over the
    // same rectangle. The library leaves invisible buttons out of keyboard and gamepad navigation
    // unless EnableNav is given.
    const bool pressed = ImGui::InvisibleButton(id, size, ImGuiButtonFlags_EnableNav);
    const bool hovered = enabled && ImGui::IsItemHovered();
    const bool focused = ImGui::IsItemFocused();
    const float glow = hovered ? 0.16f : 0.1f;
    const float r = t.rounding_s;
    const ImVec2 end(pos.x + size.x, pos.y + size.y);
    ImDrawList* dl = ImGui::GetWindowDrawList();

    // A button that cannot act has no glow and no bright top, so it never looks ready: only
    // its dark body, through the disabled alpha.
    if (enabled) {
        // Six stacked rectangles, largest first, fade the glow outwards. At glow 0.1, n = 6
        // reaches 12 pixels out with alpha 0.1 / 6, and n = 1 reaches 2 pixels out with the full
        // 0.1.
        for (int n = 6; n >= 1; --n) {
            const float grow = 2.0f * float(n);
            dl->AddRectFilled(ImVec2(pos.x - grow, pos.y - grow), ImVec2(end.x + grow, end.y + grow),
                              colour(t.accent, float(7 - n) / 6.0f * glow), r + grow);
        }
    }
    dl->AddRectFilled(pos, end, colour(t.accent_dark), r);
    if (enabled) {
        dl->PushClipRect(pos, end, true);
        const ImU32 top = colour(t.accent), bottom = colour(t.accent_dark);
        dl->AddRectFilledMultiColor(pos, end, top, top, bottom, bottom);
        dl->PopClipRect();
    }
    dl->AddRect(pos, end, colour(t.accent, hovered ? 0.9f : 0.5f), r, 0, 1.0f);
    if (focused)
        dl->AddRect(ImVec2(pos.x - 2, pos.y - 2), ImVec2(end.x + 2, end.y + 2), colour(t.focus), r + 2, 0,
                    t.focus_thickness);

    const char* text = label ? label : "";
    // The 21 pixels are the 11-pixel triangle plus a 10-pixel gap. In a 200-pixel button a
    // 79-pixel label with arrow gives w = 100, so the arrow starts at 50 and the text at 71.
    const float w = ImGui::CalcTextSize(text).x + (arrow ? 21.0f : 0.0f);
    const float x0 = pos.x + (size.x - w) * 0.5f;
    const float cy = pos.y + size.y * 0.5f;
    // The dark label is made for the bright body; on the dark one the muted text reads.
    const ImU32 ink = colour(enabled ? t.on_accent : t.text_muted);
    if (arrow) dl->AddTriangleFilled(ImVec2(x0, cy - 6.05f), ImVec2(x0, cy + 6.05f), ImVec2(x0 + 11.0f, cy), ink);
    dl->AddText(ImVec2(arrow ? x0 + 21.0f : x0, cy - ImGui::GetFontSize() * 0.5f), ink, text);
    if (!enabled) ImGui::EndDisabled();
    return pressed && enabled;
}

void setting_row_label(const char* text, const LauncherTheme& theme) {
    // Lowers the text to the baseline of a framed widget, which is expected to follow on the same
    // line.
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(theme.text_muted, "%s", translate_text(text));
    ImGui::SameLine(0.0f, theme.spacing_m);
}

// The text must be zero-terminated, since the byte at the limit is read to see whether it
// continues a character. For "aé" (61 C3 A9) and a limit of 2, that byte is A9, so the length
// backs off to 1.
size_t utf8_prefix_length(const char* text, size_t max_bytes) {
    if (!text) return 0;
    size_t length = 0;
    while (length < max_bytes && text[length]) ++length;
    // Back off over a character that the limit cut in two.
    if (text[length])
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    return length;
}

void copy_utf8_bounded(char* out, size_t out_size, const char* text) {
    if (!out || out_size == 0) return;
    const size_t length = utf8_prefix_length(text, out_size - 1);
    if (length) std::memcpy(out, text, length);
    out[length] = '\0';
}

void fit_text_ellipsis_left(const char* text, char* out, size_t out_size, float max_width) {
    if (!out || out_size == 0) return;
    const char* src = text ? text : "";
    if (ImGui::CalcTextSize(src).x <= max_width) {
        copy_utf8_bounded(out, out_size, src);
        return;
    }
    const size_t length = std::strlen(src);
    char candidate[320];
    // Starts at 1 because the whole text was already too wide; tails get shorter, so the first
    // that fits is the longest.
    for (size_t start = 1; start < length; ++start) {
        // A tail starts at a character, never inside one.
        if ((static_cast<unsigned char>(src[start]) & 0xC0) == 0x80) continue;
        std::memcpy(candidate, kEllipsis, std::strlen(kEllipsis));
        copy_utf8_bounded(candidate + std::strlen(kEllipsis), sizeof candidate - std::strlen(kEllipsis), src + start);
        if (ImGui::CalcTextSize(candidate).x <= max_width) {
            copy_utf8_bounded(out, out_size, candidate);
            return;
        }
    }
    copy_utf8_bounded(out, out_size, kEllipsis);
}

void fit_text_ellipsis_right(const char* text, char* out, size_t out_size, float max_width) {
    if (!out || out_size == 0) return;
    const char* src = text ? text : "";
    const size_t length = std::strlen(src);
    // Text that fits the width but not the buffer also goes on to be cut, so its loss is marked by
    // an ellipsis.
    if (ImGui::CalcTextSize(src).x <= max_width && length < out_size) {
        std::memcpy(out, src, length + 1);
        return;
    }
    const size_t ellipsis = std::strlen(kEllipsis);
    if (out_size <= ellipsis) {
        out[0] = '\0';
        return;
    }
    char candidate[320];
    // Keeps space for the ellipsis and the terminator: a 64-byte out leaves 64 - 1 - 3 = 60 bytes
    // of head.
    const size_t room = std::min(sizeof candidate, out_size) - 1 - ellipsis;
    // Each step drops one whole character: in a text of two 3-byte characters, limit 5 backs off
    // to 3, and then limit 2 to 0, which ends the loop.
    for (size_t head = utf8_prefix_length(src, std::min(length - 1, room)); head > 0;
         head = utf8_prefix_length(src, head - 1)) {
        std::memcpy(candidate, src, head);
        std::memcpy(candidate + head, kEllipsis, ellipsis + 1);
        if (ImGui::CalcTextSize(candidate).x <= max_width) {
            std::memcpy(out, candidate, head + ellipsis + 1);
            return;
        }
    }
    copy_utf8_bounded(out, out_size, kEllipsis);
}

std::string fit_file_name_ellipsis(std::string_view name, float max_width) {
    const std::string whole(name);
    if (ImGui::CalcTextSize(whole.c_str()).x <= max_width) return whole;
    // The extension tells the kind of file: it stays, and the stem gives way.
    const std::string extension = std::filesystem::path(whole).extension().string();
    const std::string tail = kEllipsis + extension;
    // When even the ellipsis with the extension is too wide, the name is cut at its end below,
    // extension included.
    if (!extension.empty() && ImGui::CalcTextSize(tail.c_str()).x <= max_width) {
        const std::string stem = whole.substr(0, whole.size() - extension.size());
        for (size_t head = stem.empty() ? 0 : utf8_prefix_length(stem.c_str(), stem.size() - 1); head > 0;
             head = utf8_prefix_length(stem.c_str(), head - 1)) {
            const std::string candidate = stem.substr(0, head) + tail;
            if (ImGui::CalcTextSize(candidate.c_str()).x <= max_width) return candidate;
        }
        return tail;
    }
    char cut[320];
    fit_text_ellipsis_right(whole.c_str(), cut, sizeof cut, max_width);
    return cut;
}

namespace {

// The length of the well-formed UTF-8 character at p, or 0 when p starts none.
size_t well_formed_length(const unsigned char* p, size_t n) {
    const unsigned char b = p[0];
    if (b < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;   // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) length = 2;
    else if (b == 0xE0) length = 3, low = 0xA0;
    else if (b == 0xED) length = 3, high = 0x9F;   // no surrogates
    else if (b >= 0xE1 && b <= 0xEF) length = 3;
    else if (b == 0xF0) length = 4, low = 0x90;
    else if (b == 0xF4) length = 4, high = 0x8F;   // nothing above U+10FFFF
    else if (b >= 0xF1 && b <= 0xF3) length = 4;
    else return 0;
    // The length test comes first, so p[1] is read only when the character's bytes are all there.
    if (n < length || p[1] < low || p[1] > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if ((p[i] & 0xC0) != 0x80) return 0;
    return length;
}

}  // namespace

std::string displayable_text(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = well_formed_length(p + at, bytes.size() - at);
        if (length == 0) {
            out += "\xEF\xBF\xBD";   // U+FFFD
            // Moves on by one byte only, so a good character after a broken one survives: 41 E2 80
            // 42 becomes "A", two U+FFFD and "B".
            ++at;
            continue;
        }
        out.append(bytes.substr(at, length));
        at += length;
    }
    return out;
}

bool begin_child_transparent(const char* id, ImVec2 size, int child_flags, int window_flags) {
    // Pushed before BeginChild, which paints the background with the colour current at that
    // moment. EndChild is due even when the result is false.
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    return ImGui::BeginChild(id, size, child_flags, window_flags);
}

bool input_digits(const char* label, char* buffer, size_t size) {
    auto digits_only = [](ImGuiInputTextCallbackData* data) {
        // Returning 1 makes the library drop the character.
        return data->EventChar >= '0' && data->EventChar <= '9' ? 0 : 1;
    };
    return ImGui::InputText(label, buffer, size, ImGuiInputTextFlags_CallbackCharFilter, digits_only);
}
