// Shared by the headless and the display tests of fonts and colour glyphs.
#pragma once
#include "imgui.h"
#include "imgui_internal.h"   // ImTextCharToUtf8
#include "lumora/window/emoji_glyphs.h"

#include <string>

inline std::string asset_path(const char* relative) {
    return std::string(LUMORA_BINARY_DIR) + "/assets/" + relative;
}

// Every kanji of the library's Japanese ranges, as UTF-8: enough glyphs to grow the atlas.
inline std::string japanese_kanji_text() {
    std::string text;
    for (const ImWchar* r = ImFontAtlas().GetGlyphRangesJapanese(); r[0]; r += 2)
        for (unsigned c = r[0]; c <= r[1]; ++c)
            if (c >= 0x4E00) {
                char buf[5] = {};
                ImTextCharToUtf8(buf, c);
                text += buf;
            }
    return text;
}

// The registry and the flag sheet are process-wide: each test starts and ends empty.
struct FreshColorGlyphs {
    FreshColorGlyphs() { reset(); }
    ~FreshColorGlyphs() { reset(); }
    static void reset() {
        clear_color_glyphs();
        unload_flag_sheet();
    }
};
