// The palette family a console id names. One rule for every look the library has: the
// launcher window's theme and both renderers of the overlay menu pick by it.
#pragma once

enum ConsolePalette {
    kConsolePaletteDefault,
    kConsolePalettePs,    // P, S
    kConsolePaletteGba,   // G, B, A
    kConsolePaletteGbc,   // G, B, C
    kConsolePaletteGb,    // G, B and any other (or no) third character
    kConsolePaletteGe,    // G, E
    kConsolePaletteNds,   // N, D, S
    kConsolePaletteNes,   // N, E, S
    kConsolePaletteN64,   // N, 6, 4 (digits exactly)
    kConsolePaletteCount
};

// Letters compare without regard to case; a null or unknown id gives the default.
ConsolePalette console_palette(const char* console_id);
