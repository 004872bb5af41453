// The in-game overlay menu: sections and rows from the caller's items, the cursor, input,
// activation of a row, the toast and confirm-twice rule, texts for the renderers.
//
// Sections:
//   1. Memory            the allocator seam
//   2. Paths and rows    item paths, sections at creation, rows of a level on every query
//   3. Life and state    create, destroy, open, close, sections, dim, toast, notice
//   4. Values            value texts, stepping and storing values, texts, confirm-twice
//   5. Input             the cursor, Back, sub-levels, runtime_menu_input and activation
//   6. Queries           rows, breadcrumb, the flat section view
#include "lumora/overlay/runtime_menu.h"

#include "lumora/model/file_helpers.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---- 1. Memory ---------------------------------------------------------------------------

namespace {

// The default blocks are zeroed, and the menu relies on that: runtime_menu_create sets just a few
// fields by hand, and add_section leaves its terminator to the zero fill. A replacement allocator
// has to return zeroed memory too.
void* default_allocate(void*, size_t size) { return std::calloc(1, size); }
void default_release(void*, void* block) { std::free(block); }

// Shared by the whole process, and a block does not remember which allocator made it. Release goes
// through whatever is installed at that moment, so swap allocators while no menu is alive.
RuntimeMenuAllocator g_allocator = {default_allocate, default_release, nullptr};

}  // namespace

// Both callbacks are needed for a replacement to take effect. A null or half-filled allocator
// restores the default pair, so a null argument works as a reset.
void runtime_menu_set_allocator(const RuntimeMenuAllocator* allocator) {
    if (allocator && allocator->allocate && allocator->release)
        g_allocator = *allocator;
    else
        g_allocator = {default_allocate, default_release, nullptr};
}

void* runtime_menu_alloc(size_t count, size_t size) {
    // Dividing detects the overflow before the product is formed; a wrapped product would yield a
    // block smaller than the caller believes.
    if (count != 0 && size > SIZE_MAX / count) return nullptr;
    size_t bytes = count * size;
    // A zero-sized request asks for one byte, so a null result can be read as failure.
    return g_allocator.allocate(g_allocator.context, bytes ? bytes : 1);
}

void runtime_menu_free(void* block) {
    if (block) g_allocator.release(g_allocator.context, block);
}

// ---- 2. Paths and rows -------------------------------------------------------------------

namespace {

// Items without a path are grouped under "Settings". The result is non-empty, which path_valid
// depends on when it starts its scan at the second character.
const char* effective_path(const RuntimeMenuItem& item) {
    return item.path && *item.path ? item.path : "Settings";
}

// No leading '/', and no empty component after the first character ("a//b", "a/").
bool path_valid(const char* path) {
    if (path[0] == '/') return false;
    for (size_t i = 1; path[i]; ++i)
        if (path[i] == '/' && (path[i + 1] == '/' || path[i + 1] == '\0')) return false;
    return true;
}

// current_section can be out of range when no item had a valid path, since section_count is then
// 0. Check this before indexing sections; place_in_level does not do so itself.
bool section_valid(const RuntimeMenu* m) { return m->current_section < m->section_count; }

// Item is a row of the current level itself, Sublevel a row that opens a deeper level, and None a
// path that has no row here.
enum class Place { None, Item, Sublevel };

// Where a path lies relative to the current level: the section's name and then each piece
// of level_path must match whole components; what follows decides the kind of row.
Place place_in_level(const RuntimeMenu* m, const char* path, const char** component, size_t* length) {
    const char* section = m->sections[m->current_section];
    size_t section_length = std::strlen(section);
    if (std::strncmp(path, section, section_length) != 0) return Place::None;
    const char* rest = path + section_length;
    size_t level_length = std::strlen(m->level_path);
    if (level_length) {
        if (*rest != '/' || std::strncmp(rest + 1, m->level_path, level_length) != 0) return Place::None;
        rest += 1 + level_length;
    }
    // Whatever follows the matched prefix must be the end or a '/'. This rejects a longer name
    // that merely starts the same way: "VideoExtra" leaves "Extra" after section "Video".
    if (*rest == '\0') return Place::Item;
    if (*rest != '/' || rest[1] == '\0' || rest[1] == '/') return Place::None;
    *component = rest + 1;
    *length = std::strcspn(rest + 1, "/");
    return Place::Sublevel;
}

// An item before `index` already leads into the sub-level of this name at this level.
bool sublevel_listed_before(const RuntimeMenu* m, size_t index, const char* name, size_t length) {
    for (size_t j = 0; j < index; ++j) {
        const char* path = effective_path(m->desc.items[j]);
        const char* other = nullptr;
        size_t other_length = 0;
        if (path_valid(path) && place_in_level(m, path, &other, &other_length) == Place::Sublevel &&
            other_length == length && std::memcmp(other, name, length) == 0)
            return true;
    }
    return false;
}

// Doubles as the "count the rows" request, so it cannot serve as a row index;
// runtime_menu_level_row refuses it for that reason.
constexpr size_t kCountRows = SIZE_MAX;

// One pass over the items: the row count (want == kCountRows), or row `want` into out.
size_t enumerate_level(const RuntimeMenu* m, size_t want, RuntimeMenuLevelRow* out) {
    if (!section_valid(m)) return 0;
    size_t row = 0;
    for (size_t k = 0; k < m->desc.item_count; ++k) {
        const RuntimeMenuItem& item = m->desc.items[k];
        const char* path = effective_path(item);
        if (!path_valid(path)) continue;
        const char* name = nullptr;
        size_t length = 0;
        Place place = place_in_level(m, path, &name, &length);
        if (place == Place::None) continue;
        if (place == Place::Sublevel && sublevel_listed_before(m, k, name, length)) continue;
        if (row == want) {
            if (out) *out = place == Place::Item ? RuntimeMenuLevelRow{&item, nullptr, 0}
                                                 : RuntimeMenuLevelRow{nullptr, name, length};
            return 1;
        }
        ++row;
    }
    return want == kCountRows ? row : 0;
}

// A sub-level row has no item and counts as selectable, even if the items inside it are disabled.
bool row_selectable(RuntimeMenu* m, size_t row) {
    RuntimeMenuLevelRow info;
    if (!runtime_menu_level_row(m, row, &info)) return false;
    return !info.item || runtime_menu_item_enabled(m, info.item);
}

// Cuts the name to fit and terminates it. Needed because component names are slices of a longer
// path, so a plain string copy would run on into the following components.
void copy_component(char* out, size_t size, const char* name, size_t length) {
    if (!out || size == 0) return;
    if (length > size - 1) length = size - 1;
    std::memcpy(out, name, length);
    out[length] = '\0';
}

}  // namespace

bool runtime_menu_level_row(const RuntimeMenu* menu, size_t index, RuntimeMenuLevelRow* out) {
    if (!menu || index == kCountRows) return false;
    return enumerate_level(menu, index, out) != 0;
}

size_t runtime_menu_level_rows(const RuntimeMenu* menu) {
    return menu ? enumerate_level(menu, kCountRows, nullptr) : 0;
}

// Without the skip-disabled flag the cursor goes to row 0. With it, the first selectable row is
// taken, and row 0 remains the fallback when no row qualifies.
void runtime_menu_select_first_row(RuntimeMenu* menu) {
    if (!menu) return;
    menu->selected_row = 0;
    if (!section_valid(menu) || !(menu->desc.nav_flags & kRuntimeMenuNavSkipDisabled)) return;
    size_t count = runtime_menu_level_rows(menu);
    for (size_t row = 0; row < count; ++row)
        if (row_selectable(menu, row)) {
            menu->selected_row = row;
            return;
        }
}

// ---- 3. Life and state -------------------------------------------------------------------

namespace {

// Also cleans up a half-built menu: sections may still be null, and section_count covers just the
// names stored so far. The menu block goes last because its fields are read up to that point.
void free_menu(RuntimeMenu* m) {
    if (m->sections)
        for (size_t i = 0; i < m->section_count; ++i) runtime_menu_free(m->sections[i]);
    runtime_menu_free(m->sections);
    runtime_menu_free(m->default_items);
    runtime_menu_free(m->view_mode_names);
    runtime_menu_free(m->view_mode_values);
    runtime_menu_free(m->confirm_texts);
    runtime_menu_free(m);
}

// Adds the section of one item when it is new; false only when its name cannot be stored.
bool add_section(RuntimeMenu* m, const char* path) {
    size_t length = std::strcspn(path, "/");
    for (size_t i = 0; i < m->section_count; ++i)
        if (std::strlen(m->sections[i]) == length && std::memcmp(m->sections[i], path, length) == 0)
            return true;
    char* name = static_cast<char*>(runtime_menu_alloc(length + 1, 1));
    if (!name) return false;
    std::memcpy(name, path, length);
    // No bounds check is needed: the array has one slot per item, and each item adds at most one
    // section.
    m->sections[m->section_count++] = name;
    return true;
}

void clear_level(RuntimeMenu* m) {
    m->level_path[0] = '\0';
    m->depth = 0;
}

}  // namespace

// Returns null for an empty description or when memory runs out. Otherwise the menu starts closed,
// on the first section.
RuntimeMenu* runtime_menu_create(const RuntimeMenuDesc* desc) {
    if (!desc || !desc->items || desc->item_count == 0) return nullptr;
    auto* m = static_cast<RuntimeMenu*>(runtime_menu_alloc(1, sizeof(RuntimeMenu)));
    if (!m) return nullptr;
    // A shallow copy: the item array and its strings stay the caller's and must outlive the menu,
    // because rows, paths and labels are read from them on each query.
    m->desc = *desc;
    m->dim = kRuntimeMenuDefaultDim;
    m->opacity = 1.0f;
    m->sections = static_cast<char**>(runtime_menu_alloc(desc->item_count, sizeof(char*)));
    if (!m->sections) {
        free_menu(m);
        return nullptr;
    }
    for (size_t k = 0; k < desc->item_count; ++k) {
        const char* path = effective_path(desc->items[k]);
        // An item with an invalid path adds no section here and gets no row in enumerate_level, so
        // it is left out without failing the creation.
        if (path_valid(path) && !add_section(m, path)) {
            free_menu(m);  // a menu without one of its sections would hide its items
            return nullptr;
        }
    }
    return m;
}

void runtime_menu_destroy(RuntimeMenu* menu) {
    if (!menu) return;
    if (menu->open) {
        // The flag drops before the callback, so a host that queries the menu from open_changed
        // already sees it closed. The memory is released after the callback returns.
        menu->open = 0;
        if (menu->desc.open_changed) menu->desc.open_changed(menu->desc.user, 0);
    }
    free_menu(menu);
}

int runtime_menu_is_open(RuntimeMenu* menu) { return menu && menu->open; }

void runtime_menu_end_edit(RuntimeMenu* menu) {
    if (menu) menu->editing = 0;
}

// Opening returns the cursor to the section list even if the menu is already open, but the host is
// notified just on the change from closed to open. current_section is kept, so the previous
// section is highlighted again.
void runtime_menu_open(RuntimeMenu* menu) {
    if (!menu) return;
    runtime_menu_end_edit(menu);
    clear_level(menu);
    menu->in_section = 0;
    menu->selected_row = 0;
    if (menu->open) return;
    menu->open = 1;
    if (menu->desc.open_changed) menu->desc.open_changed(menu->desc.user, 1);
}

void runtime_menu_close(RuntimeMenu* menu) {
    if (!menu) return;
    runtime_menu_end_edit(menu);
    // A set pending_confirm means the toast holds its question, because runtime_menu_set_toast
    // clears the pointer for other texts. Both are withdrawn together, while an ordinary toast
    // such as "Saved" survives closing. This happens before the open check, so it also covers a
    // question asked while the menu was closed.
    if (menu->pending_confirm) {
        menu->pending_confirm = nullptr;
        menu->toast_text[0] = '\0';
        menu->toast_frames = 0;
        menu->toast_fraction = 0.0f;
    }
    if (!menu->open) return;
    menu->open = 0;
    menu->in_section = 0;
    clear_level(menu);
    if (menu->desc.open_changed) menu->desc.open_changed(menu->desc.user, 0);
}

// Jumps straight into a section by its exact, case-sensitive name, opening the menu if necessary.
// An unknown name returns 0 and changes nothing.
int runtime_menu_open_section(RuntimeMenu* menu, const char* name) {
    if (!menu || !name) return 0;
    size_t index = 0;
    while (index < menu->section_count && std::strcmp(menu->sections[index], name) != 0) ++index;
    if (index == menu->section_count) return 0;
    runtime_menu_end_edit(menu);
    clear_level(menu);
    int was_open = menu->open;
    menu->open = 1;
    menu->current_section = index;
    menu->in_section = 1;
    runtime_menu_select_first_row(menu);
    // Notification comes last, once section, level and cursor are settled, so the callback sees
    // the final state.
    if (!was_open && menu->desc.open_changed) menu->desc.open_changed(menu->desc.user, 1);
    return 1;
}

// An index out of range is ignored. The level is cleared before the first row is chosen, because
// the rows are looked up through level_path.
void runtime_menu_enter_section(RuntimeMenu* menu, size_t index) {
    if (!menu || index >= menu->section_count) return;
    runtime_menu_end_edit(menu);
    menu->current_section = index;
    clear_level(menu);
    menu->in_section = 1;
    runtime_menu_select_first_row(menu);
}

// Returns to the section list without closing, notifying the host or changing which section is
// highlighted.
void runtime_menu_reset(RuntimeMenu* menu) {
    if (!menu) return;
    runtime_menu_end_edit(menu);
    menu->in_section = 0;
    menu->selected_row = 0;
    clear_level(menu);
}

// Both values are clamped to 0..1 independently; a NaN leaves that one's previous value in place.
void runtime_menu_set_dim(RuntimeMenu* menu, float dim, float opacity) {
    if (!menu) return;
    // A NaN would pass every comparison and reach the renderers' alpha arithmetic.
    if (!std::isnan(dim)) menu->dim = dim < 0.0f ? 0.0f : dim > 1.0f ? 1.0f : dim;
    if (!std::isnan(opacity)) menu->opacity = opacity < 0.0f ? 0.0f : opacity > 1.0f ? 1.0f : opacity;
}

void runtime_menu_set_toast(RuntimeMenu* menu, const char* text, uint32_t frames) {
    if (!menu) return;
    copy_text_bounded(menu->toast_text, sizeof menu->toast_text, text);
    // An empty text gets no frames, so a zero toast_frames can stand for "nothing to show".
    menu->toast_frames = menu->toast_text[0] ? frames : 0;
    menu->toast_fraction = 0.0f;
    // A new toast cancels an open question, since its text is no longer on screen to be answered.
    // runtime_menu_confirm therefore has to set pending_confirm after calling this.
    menu->pending_confirm = nullptr;
}

void runtime_menu_show_toast(RuntimeMenu* menu, const char* text) {
    runtime_menu_set_toast(menu, text, kRuntimeMenuToastFrames);
}

void runtime_menu_set_notice(RuntimeMenu* menu, const char* title, const char* text) {
    if (!menu) return;
    copy_text_bounded(menu->notice_title, sizeof menu->notice_title, title);
    copy_text_bounded(menu->notice_text, sizeof menu->notice_text, text);
}

int runtime_menu_has_notice(RuntimeMenu* menu) {
    return menu && (menu->notice_title[0] || menu->notice_text[0]);
}

int runtime_menu_is_editing(RuntimeMenu* menu) { return menu && menu->open && menu->editing; }

// ---- 4. Values ---------------------------------------------------------------------------

namespace {

// Entries of a Choice: choice_count, or max - min + 1 (in 64 bits, so a full int range
// does not wrap).
int64_t choice_entries(const RuntimeMenuItem& item) {
    // The cap keeps a huge unsigned count from turning negative in the signed result. A count of 0
    // falls through to the min..max form, where max below min gives zero or less and callers treat
    // it as no entries.
    if (item.choice_count) return item.choice_count > size_t(INT64_MAX) ? INT64_MAX : int64_t(item.choice_count);
    return int64_t(item.max) - int64_t(item.min) + 1;
}

void copy_choice_name(char* out, const RuntimeMenuItem& item, size_t index) {
    copy_text_bounded(out, RUNTIME_MENU_ROW_TEXT, item.choice_names[index]);
}

// Compares id texts, reading a null id as empty. Items that ask for confirmation need distinct ids
// for one question not to answer another.
bool ids_equal(const RuntimeMenuItem* a, const RuntimeMenuItem* b) {
    return std::strcmp(a->id ? a->id : "", b->id ? b->id : "") == 0;
}

// The value Left (direction < 0), Right or Accept gives; false when the step gives no
// value the item can store.
bool stepped_value(const RuntimeMenuItem& item, int value, int direction, int repeat, int* out) {
    int64_t result = 0;
    switch (item.kind) {
    case RUNTIME_MENU_TOGGLE:
        // A held key would flip the toggle back and forth, so just the first press counts.
        // Direction does not matter here.
        if (repeat) return false;
        result = value == 0 ? 1 : 0;
        break;
    case RUNTIME_MENU_CHOICE: {
        int64_t n = choice_entries(item);
        if (n <= 0) return false;
        if (item.choice_values) {
            uint64_t count = uint64_t(n), i = 0;
            while (i < count && item.choice_values[i] != value) ++i;
            // A value missing from the list is treated as entry 0 before stepping: with {1, 2, 4}
            // and value 3, Right gives 2 and Left gives 4. The modulo wraps at both ends, so Right
            // from 4 gives 1.
            if (i == count) i = 0;
            i = direction < 0 ? (i + count - 1) % count : (i + 1) % count;
            result = item.choice_values[i];
        } else {
            // A non-negative remainder lands on an entry even from a value far outside.
            int64_t r = (int64_t(value) - item.min + (direction < 0 ? -1 : 1)) % n;
            // C++ remainders take the dividend's sign. With min 0 and four entries, Left from 0
            // gives -1 % 4 = -1, which becomes 3, the last entry.
            if (r < 0) r += n;
            // Tested before the addition because choice_count may be far larger than an int can
            // index; the sum must fit an int to be stored.
            if (r > int64_t(INT_MAX) - item.min) return false;
            result = item.min + r;
        }
        break;
    }
    default: {  // Range and unknown kinds
        // A step below 1 counts as 1. Ranges stop at their ends instead of wrapping: with 0..10
        // and step 4, Right from 8 gives 12, clamped to 10, and Left from 10 gives 6. The 64-bit
        // sum cannot wrap near the int limits.
        int64_t step = item.step < 1 ? 1 : item.step;
        result = direction < 0 ? int64_t(value) - step : int64_t(value) + step;
        if (result < item.min) result = item.min;
        if (result > item.max) result = item.max;
        break;
    }
    }
    if (result < INT_MIN || result > INT_MAX) return false;
    *out = int(result);
    return true;
}

void mark_stored(RuntimeMenu* m) {
    // The toast is set before the host hears of the change, so a toast the host sets in its
    // changed callback replaces "Saved".
    runtime_menu_set_toast(m, "Saved", kRuntimeMenuStatusFrames);
    if (m->desc.changed) m->desc.changed(m->desc.user);
}

void step_item_value(RuntimeMenu* m, const RuntimeMenuItem* item, int direction, int repeat) {
    if (!m->desc.set_value) return;
    int value = 0, next = 0;
    if (!runtime_menu_get_value(m, item, &value)) return;
    // An unchanged value, such as Right on a range already at its maximum, is not sent to the host
    // and shows no "Saved".
    if (!stepped_value(*item, value, direction, repeat, &next) || next == value) return;
    if (m->desc.set_value(m->desc.user, item, next)) mark_stored(m);
}

// The item is one of the menu's rows, so it lies in the item array.
const char* confirm_text(const RuntimeMenu* m, const RuntimeMenuItem* item) {
    if (!m->confirm_texts) return nullptr;
    // confirm_texts runs parallel to the item array, so the item's position selects its text. A
    // null entry means the action runs without asking.
    size_t index = size_t(item - m->desc.items);
    return index < m->desc.item_count ? m->confirm_texts[index] : nullptr;
}

void run_item_action(RuntimeMenu* m, const RuntimeMenuItem* item) {
    if (!m->desc.run_action) return;
    const char* confirm = confirm_text(m, item);
    // The first press puts up the question and stops here; the second press, while the toast still
    // shows, goes on to run the action.
    if (confirm && !runtime_menu_confirm(m, item, confirm)) return;
    // Remembered because the action may close the menu through its own calls. The menu is read
    // again after a successful action, so such an action must not destroy it.
    int was_open = m->open;
    if (!m->desc.run_action(m->desc.user, item)) return;
    // runtime_menu_close cannot remove the answered question, because runtime_menu_confirm has
    // already cleared pending_confirm. Comparing the toast with the question leaves alone any
    // other toast the action put up itself.
    if (was_open && !m->open) {
        // The action closed the menu (Resume): neither "Done" nor the question just
        // answered may greet the next opening.
        if (confirm && std::strcmp(m->toast_text, confirm) == 0) runtime_menu_set_toast(m, "", 0);
        m->pending_confirm = nullptr;
        return;
    }
    runtime_menu_set_toast(m, "Done", kRuntimeMenuStatusFrames);
}

// Loads the current text into the edit buffer and raises the flag. Storing is a separate step
// through runtime_menu_set_text, which does not end the edit.
void start_text_edit(RuntimeMenu* m, const RuntimeMenuItem* item) {
    runtime_menu_get_text(m, item, m->edit_buffer, sizeof m->edit_buffer);
    m->editing = 1;
}

}  // namespace

int runtime_menu_item_enabled(RuntimeMenu* menu, const RuntimeMenuItem* item) {
    if (!menu || !item) return 0;
    // Without an is_enabled callback, each item counts as enabled.
    if (!menu->desc.is_enabled) return 1;
    return menu->desc.is_enabled(menu->desc.user, item) != 0;
}

int runtime_menu_get_value(RuntimeMenu* menu, const RuntimeMenuItem* item, int* out) {
    if (!menu || !item || !out || !menu->desc.get_value) return 0;
    return menu->desc.get_value(menu->desc.user, item, out) != 0;
}

void runtime_menu_get_text(RuntimeMenu* menu, const RuntimeMenuItem* item, char* buf, size_t size) {
    if (!buf || size == 0) return;
    buf[0] = '\0';
    if (!menu || !item || !menu->desc.get_text) return;
    int ok = menu->desc.get_text(menu->desc.user, item, buf, size);
    buf[size - 1] = '\0';  // the host may fill the buffer without ending it
    // A failed read discards whatever the host had already written, so callers see an empty text
    // and not a partial one.
    if (!ok) buf[0] = '\0';
}

// Returns 1 just when the host accepted the text; a refusal shows no toast and does not call
// changed.
int runtime_menu_set_text(RuntimeMenu* menu, const RuntimeMenuItem* item, const char* text) {
    if (!menu || !item || !text || !menu->desc.set_text) return 0;
    if (!menu->desc.set_text(menu->desc.user, item, text)) return 0;
    mark_stored(menu);
    return 1;
}

// Writes at most RUNTIME_MENU_ROW_TEXT bytes. "?" marks a value that cannot be read or that
// matches no named entry; a Choice without names shows its number, as a Range does.
void runtime_menu_value_text(RuntimeMenu* menu, const RuntimeMenuItem* item, char out[RUNTIME_MENU_ROW_TEXT]) {
    if (!out) return;
    out[0] = '\0';
    if (!menu || !item) return;
    if (item->kind == RUNTIME_MENU_ACTION) {
        copy_text_bounded(out, RUNTIME_MENU_ROW_TEXT, ">");
        return;
    }
    if (item->kind == RUNTIME_MENU_TEXT) {
        runtime_menu_get_text(menu, item, out, RUNTIME_MENU_ROW_TEXT);
        return;
    }
    int value = 0;
    if (!runtime_menu_get_value(menu, item, &value)) {
        copy_text_bounded(out, RUNTIME_MENU_ROW_TEXT, "?");
        return;
    }
    if (item->kind == RUNTIME_MENU_TOGGLE) {
        copy_text_bounded(out, RUNTIME_MENU_ROW_TEXT, value ? "On" : "Off");
        return;
    }
    if (item->kind == RUNTIME_MENU_CHOICE && item->choice_names) {
        size_t index = 0;
        if (runtime_menu_choice_index(item, value, &index))
            copy_choice_name(out, *item, index);
        else
            copy_text_bounded(out, RUNTIME_MENU_ROW_TEXT, "?");
        return;
    }
    std::snprintf(out, RUNTIME_MENU_ROW_TEXT, "%d", value);
}

// Turns a stored value into its position among the entries. With explicit values the first match
// wins; otherwise it is the distance from min, so for 5..8 the value 7 gives 2, while 9 gives 4
// and is refused. The item must not be null.
bool runtime_menu_choice_index(const RuntimeMenuItem* item, int value, size_t* index) {
    const int64_t n = choice_entries(*item);
    if (n <= 0) return false;
    if (item->choice_values) {
        for (uint64_t i = 0; i < uint64_t(n); ++i)
            if (item->choice_values[i] == value) {
                *index = size_t(i);
                return true;
            }
        return false;
    }
    const int64_t at = int64_t(value) - item->min;
    if (at < 0 || at >= n) return false;
    *index = size_t(at);
    return true;
}

// Call it once per press and act when it returns 1. The first call shows the question and returns
// 0; a second call for the same id succeeds only while that toast has frames left. After that, or
// after another toast, the question is asked anew.
int runtime_menu_confirm(RuntimeMenu* menu, const RuntimeMenuItem* item, const char* text) {
    if (!menu || !item) return 0;
    if (menu->pending_confirm && menu->toast_frames && ids_equal(menu->pending_confirm, item)) {
        menu->pending_confirm = nullptr;
        return 1;
    }
    runtime_menu_set_toast(menu, text ? text : "Press again to confirm", kRuntimeMenuToastFrames);
    menu->pending_confirm = item;
    return 0;
}

// ---- 5. Input ----------------------------------------------------------------------------

namespace {

void move_cursor(RuntimeMenu* m, int direction) {
    runtime_menu_end_edit(m);
    if (!m->in_section) {
        size_t n = m->section_count;
        if (n == 0) return;
        // A cursor beyond the end is pulled back to the last entry first. Adding n - 1 moves one
        // up without unsigned underflow: with three sections, Up from 0 gives (0 + 2) % 3 = 2.
        size_t at = m->current_section < n ? m->current_section : n - 1;
        m->current_section = direction < 0 ? (at + n - 1) % n : (at + 1) % n;
        return;
    }
    size_t count = runtime_menu_level_rows(m);
    if (count == 0) return;
    bool skip = m->desc.nav_flags & kRuntimeMenuNavSkipDisabled;
    size_t at = m->selected_row < count ? m->selected_row : count - 1;
    // At most one full round, ending on the starting row. If skipping is on and no row is
    // selectable, the loop ends and the cursor stays where it was.
    for (size_t tries = 0; tries < count; ++tries) {
        at = direction < 0 ? (at + count - 1) % count : (at + 1) % count;
        if (!skip || row_selectable(m, at)) {
            m->selected_row = at;
            return;
        }
    }
}

// Back undoes one stage per press: sub-level to its parent, top level of a section to the section
// list, and the section list to a closed menu.
void go_back(RuntimeMenu* m) {
    if (!m->in_section) {
        runtime_menu_close(m);
        return;
    }
    runtime_menu_end_edit(m);
    if (runtime_menu_leave_sublevel(m)) return;
    m->in_section = 0;
    m->selected_row = 0;
    m->depth = 0;
}

}  // namespace

// The row is stored unchecked; runtime_menu_level_row rejects a bad one when it is used. Selecting
// the current row again within a section keeps a running text edit.
void runtime_menu_select_row(RuntimeMenu* menu, size_t row) {
    if (!menu) return;
    if (row != menu->selected_row || !menu->in_section) runtime_menu_end_edit(menu);
    menu->selected_row = row;
    menu->in_section = 1;
}

int runtime_menu_enter_sublevel(RuntimeMenu* menu, size_t index) {
    if (!menu || menu->depth >= kRuntimeMenuMaxDepth) return 0;
    RuntimeMenuLevelRow row;
    if (!runtime_menu_level_row(menu, index, &row) || row.item) return 0;
    size_t length = std::strlen(menu->level_path);
    // Counts the joining '/' when a level is already open: "A" plus "BC" needs 4 characters, and
    // one more is reserved for the terminator. A name that does not fit is refused instead of cut,
    // because place_in_level would find no rows for a shortened path.
    size_t needed = length ? length + 1 + row.name_length : row.name_length;
    if (needed > kRuntimeMenuLevelPath - 1) return 0;
    runtime_menu_end_edit(menu);
    if (length) menu->level_path[length++] = '/';
    std::memcpy(menu->level_path + length, row.name, row.name_length);
    menu->level_path[length + row.name_length] = '\0';
    // The parent's row is saved before the cursor moves, so leaving can return to it. The depth
    // check at the top keeps this write inside row_stack.
    menu->row_stack[menu->depth++] = menu->selected_row;
    runtime_menu_select_first_row(menu);
    return 1;
}

int runtime_menu_leave_sublevel(RuntimeMenu* menu) {
    if (!menu || !menu->level_path[0]) return 0;
    runtime_menu_end_edit(menu);
    // Drops the last component: "A/B" becomes "A", and "A" becomes empty, which is the section's
    // top level.
    char* slash = std::strrchr(menu->level_path, '/');
    if (slash)
        *slash = '\0';
    else
        menu->level_path[0] = '\0';
    menu->selected_row = menu->depth ? menu->row_stack[--menu->depth] : 0;
    return 1;
}

// Returns 1 when the menu took the input. While closed, that is just a fresh press of Menu; while
// open, it includes releases and unknown codes.
int runtime_menu_input(RuntimeMenu* menu, int code, int pressed, int repeat) {
    if (!menu) return 0;
    if (!menu->open) {
        if (code != RUNTIME_MENU_INPUT_MENU || !pressed || repeat) return 0;
        runtime_menu_open(menu);
        return 1;
    }
    if (!pressed) return 1;
    switch (code) {
    case RUNTIME_MENU_INPUT_MENU:
        // Without the repeat check, holding the key that opened the menu would close it again.
        if (!repeat) runtime_menu_close(menu);
        break;
    case RUNTIME_MENU_INPUT_BACK:
        // A held Back would otherwise run through the levels and close the menu.
        if (!repeat) go_back(menu);
        break;
    case RUNTIME_MENU_INPUT_UP:
    case RUNTIME_MENU_INPUT_DOWN:
        move_cursor(menu, code == RUNTIME_MENU_INPUT_UP ? -1 : 1);
        break;
    case RUNTIME_MENU_INPUT_LEFT:
    case RUNTIME_MENU_INPUT_RIGHT:
        // Left and Right have no effect in the section list. Inside a section, repeats are passed
        // on so that held keys keep stepping a value.
        if (menu->in_section) runtime_menu_activate(menu, code == RUNTIME_MENU_INPUT_LEFT ? -1 : 1, 0, repeat);
        break;
    case RUNTIME_MENU_INPUT_ACCEPT:
        if (menu->in_section)
            runtime_menu_activate(menu, 1, 1, repeat);
        else if (!repeat)
            runtime_menu_enter_section(menu, menu->current_section);
        break;
    default:
        break;
    }
    return 1;
}

void runtime_menu_activate(RuntimeMenu* menu, int direction, int accept, int repeat) {
    if (!menu) return;
    RuntimeMenuLevelRow row;
    if (!runtime_menu_level_row(menu, menu->selected_row, &row)) return;
    if (!row.item) {
        // Sub-levels open on Accept alone; Left and Right leave them closed.
        if (accept && !repeat) runtime_menu_enter_sublevel(menu, menu->selected_row);
        return;
    }
    const RuntimeMenuItem* item = row.item;
    if (!runtime_menu_item_enabled(menu, item)) return;
    switch (item->kind) {
    case RUNTIME_MENU_ACTION:
        if (accept && !repeat) run_item_action(menu, item);
        break;
    case RUNTIME_MENU_TEXT:
        if (accept && !repeat) start_text_edit(menu, item);
        break;
    default:
        // Accept arrives with direction 1, so on toggles, choices and ranges it acts like Right.
        step_item_value(menu, item, direction, repeat);
        break;
    }
}

// ---- 6. Queries --------------------------------------------------------------------------

size_t runtime_menu_row_count(RuntimeMenu* menu) {
    if (!menu) return 0;
    // This count, runtime_menu_cursor and runtime_menu_row_info switch on in_section alike, so a
    // renderer can walk one list without knowing whether it shows sections or rows.
    return menu->in_section ? runtime_menu_level_rows(menu) : menu->section_count;
}

size_t runtime_menu_cursor(RuntimeMenu* menu) {
    if (!menu) return 0;
    return menu->in_section ? menu->selected_row : menu->current_section;
}

size_t runtime_menu_level_row_count(RuntimeMenu* menu) { return runtime_menu_level_rows(menu); }

int runtime_menu_row_info(RuntimeMenu* menu, size_t index, RuntimeMenuRow* out) {
    if (!out) return 0;
    // Cleared first, so an invalid index leaves an empty row and the section and sub-level cases
    // need to fill in just the label and enabled.
    std::memset(out, 0, sizeof *out);
    if (!menu) return 0;
    if (!menu->in_section) {
        if (index >= menu->section_count) return 0;
        copy_text_bounded(out->label, sizeof out->label, menu->sections[index]);
        out->enabled = 1;
        return 1;
    }
    RuntimeMenuLevelRow row;
    if (!runtime_menu_level_row(menu, index, &row)) return 0;
    if (!row.item) {
        copy_component(out->label, sizeof out->label, row.name, row.name_length);
        out->enabled = 1;
        return 1;
    }
    out->item = row.item;
    copy_text_bounded(out->label, sizeof out->label, row.item->label);
    out->enabled = runtime_menu_item_enabled(menu, row.item);
    runtime_menu_value_text(menu, row.item, out->value);
    return 1;
}

// A null result has two meanings: a non-empty name marks a sub-level, an empty one means there is
// no such row. Pass a name buffer to tell them apart.
const RuntimeMenuItem* runtime_menu_row_item(RuntimeMenu* menu, size_t index, char* name, size_t size) {
    if (name && size) name[0] = '\0';
    RuntimeMenuLevelRow row;
    if (!runtime_menu_level_row(menu, index, &row)) return nullptr;
    if (row.item) return row.item;
    copy_component(name, size, row.name, row.name_length);
    return nullptr;
}

void runtime_menu_breadcrumb(RuntimeMenu* menu, char* out, size_t size) {
    if (!out || size == 0) return;
    out[0] = '\0';
    if (!menu || !section_valid(menu)) return;
    size_t at = 0;
    // Each source character is copied while at + 4 < size, which leaves room for " > ".
    auto put = [&](const char* text) {
        for (; *text; ++text) {
            // Three bytes for the separator and one for the terminator are reserved even for a
            // plain character. With size 8, copying stops after four characters.
            if (at + 4 >= size) return false;
            if (*text == '/') {
                std::memcpy(out + at, " > ", 3);
                at += 3;
            } else {
                out[at++] = *text;
            }
        }
        return true;
    };
    // The "/" joins section and level and is expanded like the ones inside level_path: "Video"
    // with "Shadows/Soft" gives "Video > Shadows > Soft". Once the buffer is full, put returns
    // false and the remaining parts are skipped.
    if (put(menu->sections[menu->current_section]) && menu->level_path[0] && put("/")) put(menu->level_path);
    out[at] = '\0';
}

void runtime_menu_get_breadcrumb(RuntimeMenu* menu, char* out, size_t size) { runtime_menu_breadcrumb(menu, out, size); }

// The flat view matches the full path against the section's name, so items in sub-levels are not
// counted, and the menu's current level plays no part.
size_t runtime_menu_section_item_count(RuntimeMenu* menu, size_t section) {
    if (!menu || section >= menu->section_count) return 0;
    size_t count = 0;
    for (size_t k = 0; k < menu->desc.item_count; ++k) {
        const char* path = menu->desc.items[k].path;
        if (std::strcmp(path ? path : "", menu->sections[section]) == 0) ++count;
    }
    return count;
}

const RuntimeMenuItem* runtime_menu_section_item(RuntimeMenu* menu, size_t section, size_t n) {
    if (!menu || section >= menu->section_count) return nullptr;
    for (size_t k = 0; k < menu->desc.item_count; ++k) {
        const char* path = menu->desc.items[k].path;
        // n counts down on matches alone, because it is evaluated after the comparison succeeds.
        // The test and order are those of runtime_menu_section_item_count, so indices below that
        // count find an item.
        if (std::strcmp(path ? path : "", menu->sections[section]) == 0 && n-- == 0) return &menu->desc.items[k];
    }
    return nullptr;
}
