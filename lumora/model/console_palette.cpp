// The console-id prefix rule behind every palette choice.
#include "lumora/model/console_palette.h"

#include <cctype>

ConsolePalette console_palette(const char* id) {
    if (!id) return kConsolePaletteDefault;
    // Characters past the end of a short id read as NUL, never beyond it.
    auto at = [&](int i) {
        for (int k = 0; k < i; ++k)
            if (!id[k]) return '\0';
        return id[i];
    };
    auto lower = [&](int i) { return char(std::tolower(static_cast<unsigned char>(at(i)))); };
    const char a = lower(0), b = lower(1), c = lower(2);
    if (a == 'p' && b == 's') return kConsolePalettePs;
    if (a == 'g' && b == 'b') return c == 'a' ? kConsolePaletteGba : c == 'c' ? kConsolePaletteGbc : kConsolePaletteGb;
    if (a == 'g' && b == 'e') return kConsolePaletteGe;
    if (a == 'n' && b == 'd' && c == 's') return kConsolePaletteNds;
    if (a == 'n' && at(1) == '6' && at(2) == '4') return kConsolePaletteN64;
    if (a == 'n' && b == 'e' && c == 's') return kConsolePaletteNes;
    return kConsolePaletteDefault;
}
