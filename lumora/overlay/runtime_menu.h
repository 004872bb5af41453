// The in-game overlay menu's object and the steps its renderers share. The C operations
// are declared in lumora/launcher_c_api.h; this header adds what C callers never see.
#pragma once
#include "lumora/launcher_c_api.h"

#include <cstddef>
#include <cstdint>

constexpr size_t kRuntimeMenuLevelPath = 192;   // sub-level path, NUL included
constexpr size_t kRuntimeMenuMaxDepth = 8;
constexpr size_t kRuntimeMenuToastText = 48;
constexpr size_t kRuntimeMenuEditBuffer = 128;
constexpr size_t kRuntimeMenuNoticeTitle = 96;
constexpr size_t kRuntimeMenuNoticeText = 320;
constexpr float kRuntimeMenuDefaultDim = 150.0f / 255.0f;
constexpr uint32_t kRuntimeMenuToastFrames = 180;    // show_toast and a confirmation
constexpr uint32_t kRuntimeMenuStatusFrames = 90;    // "Saved" and "Done"
constexpr uint32_t kRuntimeMenuNavSkipDisabled = 1u;
constexpr uint32_t kRuntimeMenuLayoutTouch = 1u;

struct RuntimeMenu {
    RuntimeMenuDesc desc;
    char** sections;             // owned names, fixed at creation
    size_t section_count;
    size_t current_section;      // the cursor in the section list
    size_t selected_row;         // the cursor inside a section
    int open;
    int in_section;
    char level_path[kRuntimeMenuLevelPath];   // "" at the section's top level
    size_t depth;
    size_t row_stack[kRuntimeMenuMaxDepth];   // cursor row of each outer level
    uint32_t toast_frames;       // shown while non-zero; renderers count it down
    float toast_fraction;
    char toast_text[kRuntimeMenuToastText];
    // Owned by a menu of runtime_menu_create_default, null otherwise.
    RuntimeMenuItem* default_items;
    const char** view_mode_names;
    int* view_mode_values;
    const char** confirm_texts;  // per item index; null where no second press is needed
    const RuntimeMenuItem* pending_confirm;
    int editing;
    char edit_buffer[kRuntimeMenuEditBuffer];
    float dim;                   // 0..1, how dark the game gets behind the open menu
    float opacity;               // 0..1, how solid the menu's backgrounds are
    char notice_title[kRuntimeMenuNoticeTitle];
    char notice_text[kRuntimeMenuNoticeText];
};

// One row of the current level: an item row (item set) or a sub-level row (name and
// length of the sub-level's component, not NUL-terminated).
struct RuntimeMenuLevelRow {
    const RuntimeMenuItem* item;
    const char* name;
    size_t name_length;
};

// Row `index` of the current level; false when there is none (section out of range,
// index not below the row count). Rows are enumerated from the item array every time.
bool runtime_menu_level_row(const RuntimeMenu* menu, size_t index, RuntimeMenuLevelRow* out);
// Rows of the current level (0 when the current section is out of range).
size_t runtime_menu_level_rows(const RuntimeMenu* menu);
// The cursor to row 0, or with nav_flags bit 0 to the first sub-level or enabled row.
void runtime_menu_select_first_row(RuntimeMenu* menu);
// Puts the cursor on a row inside the section (pointer input); a text edit on another
// row, or entered from the section list, ends unstored.
void runtime_menu_select_row(RuntimeMenu* menu, size_t row);
// The entry of a Choice whose value is `value` (with choice_values the first that equals
// it, else value - min); false when none is, or the Choice has no entries.
bool runtime_menu_choice_index(const RuntimeMenuItem* item, int value, size_t* index);
// Ends a text edit without storing it.
void runtime_menu_end_edit(RuntimeMenu* menu);
// A status text for `frames` display frames; clears the fraction and a pending
// confirmation (the toast a confirmation shows is set by runtime_menu_confirm).
void runtime_menu_set_toast(RuntimeMenu* menu, const char* text, uint32_t frames);

// Where the menu's memory comes from. Tests swap it to fail chosen allocations; the
// swap is process-wide and not thread-safe, so it is for tests only.
struct RuntimeMenuAllocator {
    void* (*allocate)(void* context, size_t size);   // zero-filled, null on failure
    void (*release)(void* context, void* block);
    void* context;
};
// Null puts the default (calloc and free) back.
void runtime_menu_set_allocator(const RuntimeMenuAllocator* allocator);
// count * size zero-filled bytes, null when the product wraps or memory runs out.
void* runtime_menu_alloc(size_t count, size_t size);
void runtime_menu_free(void* block);
