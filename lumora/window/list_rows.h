// Long lists drawn only where they can be seen. Rows out of view are stepped over by the
// heights they had when they were last drawn, and the rest are drawn at their places, so
// the layout, the scrolling and every pixel are those of drawing every row. Fixed-height
// table rows use Dear ImGui's list clipper instead; the rules of when every row is needed
// are the same for both.
#pragma once
#include "imgui.h"

#include <cstdint>

// What the size of a drawn row depends on besides the row itself: the GUI context, the font
// and its size, the item spacing, the colour glyphs and a width the caller names (the wrap
// width). A size measured under one key holds while the key is equal.
struct RowMeasureKey {
    uint32_t context = 0;   // another GUI context, or one ended and begun again, is another key
    ImGuiID font = 0;       // a rebuilt font atlas gives new font ids
    float font_size = 0.0f;
    float spacing_y = 0.0f;
    float width = 0.0f;
    unsigned glyphs = 0;    // color_glyph_generation
    bool operator==(const RowMeasureKey&) const = default;
};
RowMeasureKey row_measure_key(float width);

// Whether a list in the current window must draw every row this frame: while Dear ImGui logs
// text (every item is wanted then), while a keyboard move looks for its target in the
// window, and while an item of the window other than its scrollbar is held (a press or a
// drag that began on a row stays alive only while the row is drawn).
bool list_rows_all_needed();

// Whether a popup open now was opened from inside the id scope (the id a row pushes): such a
// row stays drawn, so its popup stays open where it is.
bool popup_opened_in_scope(ImGuiID scope);

// The rows of one list in the current window, from the cursor on. For each row, in order:
//
//   if (span.next(known_size, must_draw)) {
//       draw the row;
//       const RowSize size = span.drawn();   // remember for later frames
//   }
//
// The last row must always be drawn (must_draw), so the window's content size and what
// Dear ImGui keeps of the last line (for scrolling to it) are those of drawing every row.
struct RowSize {
    float height = -1.0f;   // how far the row moved the cursor down; < 0: not known
    float reach = 0.0f;     // how far right of the row's start its items reach
};

class RowSpan {
public:
    RowSpan();
    // Whether the next row is to be drawn; a row that is not has been stepped over by its
    // size. A row of unknown height is always drawn.
    bool next(RowSize known, bool must_draw);
    // Of the row next() let through, just drawn (not known in a window that draws nothing).
    RowSize drawn();
    // A row reaching at most this far right of its start cannot change what the window
    // shows when it is stepped over, whatever its exact reach.
    float reach_that_matters() const { return reach_limit_; }

private:
    bool measuring_ = false;
    bool all_ = true;
    float start_x_ = 0.0f;
    float view_min_ = 0.0f, view_max_ = 0.0f;     // screen rows in view
    float focus_min_ = 0.0f, focus_max_ = -1.0f;  // the keyboard focus's row, when in this window
    float reach_limit_ = 0.0f;
    float y_ = 0.0f;                             // screen y where the next row begins
    bool stepped_ = false;                       // rows were stepped over since the last drawn one
    float row_y_ = 0.0f;
    float reach_before_ = 0.0f;
};
