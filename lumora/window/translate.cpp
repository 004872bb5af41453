#include "lumora/window/translate.h"

const char* ui_language_code() { return "en"; }

// The launcher ships only English, so the hook hands texts back as they are; it stays
// the one place a translation table would plug in.
const char* translate_text(const char* text) { return text ? text : ""; }
