// The interface language and the hook every visible text passes through.
#pragma once

const char* ui_language_code();                 // always "en"
const char* translate_text(const char* text);   // the text itself; "" for null
