// Dear ImGui configuration shared by every translation unit that includes imgui.h.
#pragma once

// Colour glyphs use code points from U+F0000, beyond 16 bits.
#define IMGUI_USE_WCHAR32

// Page tests record every drawn item through the test-engine hooks.
#define IMGUI_ENABLE_TEST_ENGINE
