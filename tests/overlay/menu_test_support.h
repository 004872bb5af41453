// Items, menus and row listings for the overlay menu tests.
#pragma once
#include "lumora/overlay/runtime_menu.h"
#include "support/fake_runtime_host.h"

#include <memory>
#include <string>
#include <vector>

namespace menu_test {

struct MenuDeleter {
    void operator()(RuntimeMenu* menu) const { runtime_menu_destroy(menu); }
};
using MenuPtr = std::unique_ptr<RuntimeMenu, MenuDeleter>;

// An item whose label is its id.
inline RuntimeMenuItem item(const char* id, const char* path, RuntimeMenuItemKind kind = RUNTIME_MENU_TOGGLE,
                            int min = 0, int max = 1, int step = 1) {
    RuntimeMenuItem it{};
    it.id = id;
    it.path = path;
    it.label = id;
    it.kind = kind;
    it.min = min;
    it.max = max;
    it.step = step;
    return it;
}

inline MenuPtr make_menu(testing_support::FakeRuntimeHost& host, const std::vector<RuntimeMenuItem>& items,
                         uint32_t nav_flags = 0) {
    RuntimeMenuDesc desc = host.desc_for(items.data(), items.size());
    desc.nav_flags = nav_flags;
    return MenuPtr(runtime_menu_create(&desc));
}

// The rows as the renderers see them: "label = value" for items ("!" before a disabled
// one), "label >" for sections and sub-levels.
inline std::vector<std::string> rows(RuntimeMenu* menu) {
    std::vector<std::string> out;
    RuntimeMenuRow row;
    for (size_t i = 0; runtime_menu_row_info(menu, i, &row); ++i) {
        if (row.item)
            out.push_back(std::string(row.enabled ? "" : "!") + row.label + " = " + row.value);
        else
            out.push_back(std::string(row.label) + " >");
    }
    return out;
}

inline std::vector<std::string> sections(RuntimeMenu* menu) {
    std::vector<std::string> out;
    for (size_t i = 0; i < menu->section_count; ++i) out.push_back(menu->sections[i]);
    return out;
}

inline std::string crumb(RuntimeMenu* menu) {
    char text[512];
    runtime_menu_breadcrumb(menu, text, sizeof text);
    return text;
}

// Feeds inputs named by letters: m(enu) b(ack) u(p) d(own) l(eft) r(ight) a(ccept); an
// upper-case letter is a repeat.
inline void press(RuntimeMenu* menu, const std::string& keys) {
    const std::string names = "mbudlra";
    for (char key : keys) {
        bool repeat = key >= 'A' && key <= 'Z';
        char lower = repeat ? char(key - 'A' + 'a') : key;
        runtime_menu_input(menu, int(names.find(lower)), 1, repeat);
    }
}

}  // namespace menu_test
