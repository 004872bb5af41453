// The library's standard settings menu: one item per capability bit, in a fixed order,
// followed by the runtime's own items.
#include "lumora/overlay/runtime_menu.h"

#include <bit>
#include <cstring>

namespace {

// Most rows carry their upper limit in the table. The other three values name limits that the
// caller's options supply and bound_max resolves.
enum class Bound { Fixed, WindowScale, ResolutionScale, StateSlots };

// One row of kDefaults. default_item turns it into a menu item; bit decides whether the row
// appears at all, and confirm goes to a separate array instead of the item.
struct DefaultItem {
    // Position in the options' capabilities mask, below 64. Two rows may share a bit, and then
    // they appear or vanish together.
    unsigned bit;
    const char* id;
    const char* path;
    const char* label;
    const char* help;
    RuntimeMenuItemKind kind;
    int min, max, step;
    // For a value other than Fixed, the row's max is ignored and written as 0 in the table.
    Bound bound;                 // where max comes from
    const char* const* names;
    size_t name_count;
    bool view_modes;             // entries from the view-mode lists
    // Text asking for the second press, null for rows that act at once.
    const char* confirm;
};

// These lists have no value array, so an entry's position is its value minus the row's min. With
// min 0, "Exclusive" is value 2; reordering the names would change what a stored value means.
const char* const kFullscreen[] = {"Windowed", "Borderless", "Exclusive"};
const char* const kTextureFilter[] = {"Nearest", "Linear"};
const char* const kFmvFilter[] = {"Nearest", "Bilinear", "Sharp", "Bicubic"};

constexpr RuntimeMenuItemKind kToggle = RUNTIME_MENU_TOGGLE, kRange = RUNTIME_MENU_RANGE,
                              kChoice = RUNTIME_MENU_CHOICE, kAction = RUNTIME_MENU_ACTION;

// TOGGLE and ACTION fill a row from kind to confirm, and NAMES only its last four fields. They
// follow the field order of DefaultItem, so a field added or moved there has to be matched here.
// NAMES needs a real array, since sizeof on a pointer would give a wrong count.
#define TOGGLE kToggle, 0, 1, 1, Bound::Fixed, nullptr, 0, false, nullptr
#define ACTION kAction, 0, 0, 0, Bound::Fixed, nullptr, 0, false, nullptr
#define NAMES(list) list, sizeof list / sizeof *list, false, nullptr

// Row order is menu order and is independent of the bit numbers: bit 19 sits between 3 and 4. Bit
// 19 has two rows, which the capacity sum in runtime_menu_create_default counts by hand. Another
// row on an already used bit needs the same treatment there, or the item array would be too short.
const DefaultItem kDefaults[] = {
    {0, "display.fullscreen", "Display", "Fullscreen", "Choose windowed or fullscreen output.",
     kChoice, 0, 2, 1, Bound::Fixed, NAMES(kFullscreen)},
    {1, "display.window_scale", "Display", "Window scale", "Resize the window in native-size steps.",
     kRange, 1, 0, 1, Bound::WindowScale, nullptr, 0, false, nullptr},
    {2, "display.view_mode", "Display", "View mode", "Native, fixed widescreen, or live window aspect.",
     kChoice, 0, 2, 1, Bound::Fixed, nullptr, 0, true, nullptr},
    {3, "display.widescreen_hud", "Display", "Edge HUD", "Anchor status groups to widescreen edges.", TOGGLE},
    {19, "display.menu_dim", "Display", "Game dimming", "How dark the game gets behind a menu.",
     kRange, 0, 100, 10, Bound::Fixed, nullptr, 0, false, nullptr},
    {19, "display.menu_opacity", "Display", "Menu opacity", "How solid the menus' backgrounds are.",
     kRange, 0, 100, 10, Bound::Fixed, nullptr, 0, false, nullptr},
    {4, "graphics.integer_scale", "Graphics", "Integer scaling", "Snap output to whole native-pixel multiples.", TOGGLE},
    {5, "graphics.linear_filter", "Graphics", "Linear filter", "Smooth the final game image.", TOGGLE},
    {6, "graphics.texture_filter", "Graphics", "Texture filtering", "Choose nearest or linear sampling.",
     kChoice, 0, 1, 1, Bound::Fixed, NAMES(kTextureFilter)},
    {16, "graphics.fmv_filter", "Graphics", "FMV filtering", "Choose how full-motion video is scaled up.",
     kChoice, 0, 3, 1, Bound::Fixed, NAMES(kFmvFilter)},
    {7, "graphics.resolution_scale", "Graphics", "Resolution scale", "Set the internal rendering resolution.",
     kRange, 1, 0, 1, Bound::ResolutionScale, nullptr, 0, false, nullptr},
    {8, "graphics.color_correction", "Graphics", "Color correction", "Use display-aware handheld color correction.",
     TOGGLE},
    {9, "graphics.lcd_ghosting", "Graphics", "LCD ghosting", "Simulate the original LCD response.", TOGGLE},
    {10, "audio.enabled", "Audio", "Audio", "Enable or mute game audio output.", TOGGLE},
    {11, "audio.volume", "Audio", "Volume", "Set the in-game mixer volume.",
     kRange, 0, 100, 5, Bound::Fixed, nullptr, 0, false, nullptr},
    {12, "system.resume", "System", "Resume game", "Close settings and return to the game.", ACTION},
    {21, "system.state_slot", "System", "State slot", "The slot Save state and Load state use.",
     kRange, 1, 0, 1, Bound::StateSlots, nullptr, 0, false, nullptr},
    {13, "system.save_state", "System", "Save state", "Save the current state.", ACTION},
    {14, "system.load_state", "System", "Load state", "Load the current state slot.", ACTION},
    {20, "system.pause_in_menu", "System", "Pause in menu", "Hold the game while a menu is open.", TOGGLE},
    {15, "system.reset", "System", "Reset game", "Reset the emulated machine.", ACTION},
    {17, "system.return_to_launcher", "System", "Return to launcher", "Close the game, open the launcher. Press twice.",
     kAction, 0, 0, 0, Bound::Fixed, nullptr, 0, false, "Press again for the launcher"},
    {18, "system.quit", "System", "Quit game", "Close the game. Press twice.",
     kAction, 0, 0, 0, Bound::Fixed, nullptr, 0, false, "Press again to quit"},
};

#undef TOGGLE
#undef ACTION
#undef NAMES

// The cast comes before the shift so that the mask is built in 64 bits, matching the capabilities
// it is tested against.
constexpr uint64_t bit(unsigned n) { return uint64_t(1) << n; }

// An option below 1 counts as unset and selects the fallback: state_slots of 0 gives slots 1 to
// 10, while 3 gives 1 to 3.
int bound_max(const DefaultItem& d, const RuntimeMenuOptions& o) {
    switch (d.bound) {
    case Bound::WindowScale: return o.window_scale_max < 1 ? 8 : o.window_scale_max;
    case Bound::ResolutionScale: return o.resolution_scale_max < 1 ? 8 : o.resolution_scale_max;
    case Bound::StateSlots: return o.state_slots < 1 ? 10 : o.state_slots;
    case Bound::Fixed: break;
    }
    return d.max;
}

// Collects the allocations until a menu takes them over. There is no destructor, so each failure
// path has to call release itself, and a successful handover needs no reset.
struct Owned {
    RuntimeMenuItem* items = nullptr;
    const char** confirm_texts = nullptr;
    const char** view_names = nullptr;
    int* view_values = nullptr;
    size_t view_count = 0;

    // Pointers are not cleared afterwards, so this may run only once per set. Arrays that were not
    // needed are still null here.
    void release() {
        runtime_menu_free(items);
        runtime_menu_free(confirm_texts);
        runtime_menu_free(view_names);
        runtime_menu_free(view_values);
    }
};

// Builds parallel name and value lists. Native is present whatever the mask says; bit 1 adds the
// fixed mode and bit 2 the adaptive one. A mask of 4 gives two entries with values 0 and 2, so the
// position alone could not tell the value. On failure, one list may already be allocated; it stays
// in owned for the caller to release.
bool build_view_modes(Owned& owned, const RuntimeMenuOptions& o) {
    size_t n = 1 + ((o.view_modes & 2u) ? 1 : 0) + ((o.view_modes & 4u) ? 1 : 0);
    owned.view_names = static_cast<const char**>(runtime_menu_alloc(n, sizeof(const char*)));
    owned.view_values = static_cast<int*>(runtime_menu_alloc(n, sizeof(int)));
    if (!owned.view_names || !owned.view_values) return false;
    size_t i = 0;
    // Only the label's pointer is stored, so a caller's string has to live as long as the list.
    owned.view_names[i] = o.native_label ? o.native_label : "Native";
    owned.view_values[i++] = 0;
    if (o.view_modes & 2u) {
        owned.view_names[i] = o.fixed_label ? o.fixed_label : "16:9 fixed";
        owned.view_values[i++] = 1;
    }
    if (o.view_modes & 4u) {
        owned.view_names[i] = o.adaptive_label ? o.adaptive_label : "Adaptive";
        owned.view_values[i++] = 2;
    }
    owned.view_count = n;
    return true;
}

// For the view-mode row the lists in owned must already be built, because their pointers and count
// are copied here.
RuntimeMenuItem default_item(const DefaultItem& d, const RuntimeMenuOptions& o, const Owned& owned) {
    RuntimeMenuItem item{};
    item.id = d.id;
    item.path = d.path;
    item.label = d.label;
    item.help = d.help;
    item.kind = d.kind;
    item.min = d.min;
    item.max = bound_max(d, o);
    item.step = d.step;
    if (d.view_modes) {
        item.choice_names = owned.view_names;
        item.choice_count = owned.view_count;
        item.choice_values = owned.view_values;
    } else {
        // choice_values stays null from the zero initialization, which makes the entry index value
        // minus min.
        item.choice_names = d.names;
        item.choice_count = d.name_count;
    }
    return item;
}

RuntimeMenuDesc desc_from_options(const RuntimeMenuOptions& o, const RuntimeMenuItem* items, size_t count) {
    RuntimeMenuDesc desc{};
    desc.title = o.title;
    desc.subtitle = o.subtitle;
    desc.items = items;
    desc.item_count = count;
    desc.user = o.user;
    desc.get_value = o.get_value;
    desc.set_value = o.set_value;
    desc.run_action = o.run_action;
    desc.is_enabled = o.is_enabled;
    desc.changed = o.changed;
    desc.open_changed = o.open_changed;
    desc.get_text = o.get_text;
    desc.set_text = o.set_text;
    desc.console_id = o.console_id;
    desc.select_label = o.select_label;
    desc.back_label = o.back_label;
    desc.layout_flags = o.layout_flags;
    desc.nav_flags = o.nav_flags;
    return desc;
}

}  // namespace

// Sizes and fills the item array, creates the menu from it, then hands the arrays over. Returns
// null for null options, for no items, and when an allocation or runtime_menu_create fails.
RuntimeMenu* runtime_menu_create_default(const RuntimeMenuOptions* options) {
    if (!options) return nullptr;
    const RuntimeMenuOptions& o = *options;
    const uint64_t caps = o.capabilities;
    // An upper limit, not the final count: bits 0 and 19 give 2 + 1 = 3 rows, while a bit without
    // a row in kDefaults only leaves a spare slot.
    size_t defaults = size_t(std::popcount(caps)) + ((caps & bit(19)) ? 1 : 0);
    // A null extra_items makes extra_count irrelevant.
    size_t extras = o.extra_items ? o.extra_count : 0;
    if (extras > SIZE_MAX - defaults) return nullptr;  // a wrapped capacity would under-allocate
    size_t capacity = defaults + extras;
    if (capacity == 0) return nullptr;

    Owned owned;
    owned.items = static_cast<RuntimeMenuItem*>(runtime_menu_alloc(capacity, sizeof(RuntimeMenuItem)));
    bool ok = owned.items != nullptr;
    // Bits 17 and 18 are the ones whose rows have a confirm text. Giving another row such a text
    // means adding its bit here, or the fill loop would write through a null pointer.
    if (ok && (caps & (bit(17) | bit(18))))
        ok = (owned.confirm_texts = static_cast<const char**>(runtime_menu_alloc(capacity, sizeof(const char*))));
    if (ok && (caps & bit(2))) ok = build_view_modes(owned, o);
    if (!ok) {
        owned.release();
        return nullptr;
    }

    size_t count = 0;
    for (const DefaultItem& d : kDefaults) {
        if (!(caps & bit(d.bit))) continue;
        // Written before count advances, so text and item share an index. With only bits 12 and 18
        // set, the quit text lands at index 1; index 0 keeps the null of the zero-filled array.
        if (d.confirm) owned.confirm_texts[count] = d.confirm;
        owned.items[count++] = default_item(d, o, owned);
    }
    // A shallow copy: strings and lists the extra items point to still belong to the caller. The
    // test keeps a null source away from memcpy.
    if (extras) std::memcpy(owned.items + count, o.extra_items, extras * sizeof(RuntimeMenuItem));
    count += extras;

    RuntimeMenuDesc desc = desc_from_options(o, owned.items, count);
    RuntimeMenu* menu = runtime_menu_create(&desc);
    // Without a menu, the arrays still belong to this function.
    if (!menu) {
        owned.release();
        return nullptr;
    }
    // From here the menu owns the four arrays; those its capabilities did not call for are null.
    menu->default_items = owned.items;
    menu->confirm_texts = owned.confirm_texts;
    menu->view_mode_names = owned.view_names;
    menu->view_mode_values = owned.view_values;
    return menu;
}
