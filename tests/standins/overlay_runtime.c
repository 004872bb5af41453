/* A game runtime in miniature for the overlay menu: it keeps its settings in a C record,
 * builds the default menu plus two items of its own, and feeds it the steps of a script.
 * Every callback that stores, acts or reports prints one line, so a test (or a person)
 * sees what the runtime was asked to do. Never installed.
 *
 *   overlay_runtime [--console ID] [--script "step;step;..."]
 *
 * Without --script the steps are read from standard input, one or more a line. Steps:
 * menu back up down left right accept (each with "+r" for a repeat), release:CODE,
 * open:SECTION, type:TEXT, notice:TITLE|TEXT, rows. An unknown step exits with 2. */
#include "lumora/launcher_c_api.h"

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct Settings {
    int fullscreen, window_scale, view_mode, widescreen_hud, menu_dim, menu_opacity;
    int integer_scale, linear_filter, texture_filter, fmv_filter, resolution_scale;
    int color_correction, lcd_ghosting, audio_enabled, volume, state_slot, pause_in_menu;
    int flash_limit;
    char player_name[64];
    int state_saved;  /* Load state is offered once a state exists */
} Settings;

typedef struct Runtime {
    Settings settings;
    RuntimeMenu* menu;
    int quit;
} Runtime;

static const struct {
    const char* id;
    size_t offset;
} kValues[] = {
    {"display.fullscreen", offsetof(Settings, fullscreen)},
    {"display.window_scale", offsetof(Settings, window_scale)},
    {"display.view_mode", offsetof(Settings, view_mode)},
    {"display.widescreen_hud", offsetof(Settings, widescreen_hud)},
    {"display.menu_dim", offsetof(Settings, menu_dim)},
    {"display.menu_opacity", offsetof(Settings, menu_opacity)},
    {"graphics.integer_scale", offsetof(Settings, integer_scale)},
    {"graphics.linear_filter", offsetof(Settings, linear_filter)},
    {"graphics.texture_filter", offsetof(Settings, texture_filter)},
    {"graphics.fmv_filter", offsetof(Settings, fmv_filter)},
    {"graphics.resolution_scale", offsetof(Settings, resolution_scale)},
    {"graphics.color_correction", offsetof(Settings, color_correction)},
    {"graphics.lcd_ghosting", offsetof(Settings, lcd_ghosting)},
    {"graphics.flash_limit", offsetof(Settings, flash_limit)},
    {"audio.enabled", offsetof(Settings, audio_enabled)},
    {"audio.volume", offsetof(Settings, volume)},
    {"system.state_slot", offsetof(Settings, state_slot)},
    {"system.pause_in_menu", offsetof(Settings, pause_in_menu)},
};

static int is_id(const RuntimeMenuItem* item, const char* id) { return item->id && strcmp(item->id, id) == 0; }

static int* value_of(Runtime* rt, const RuntimeMenuItem* item) {
    for (size_t i = 0; i < sizeof kValues / sizeof *kValues; ++i)
        if (is_id(item, kValues[i].id)) return (int*)((char*)&rt->settings + kValues[i].offset);
    return NULL;
}

static void apply_dim(Runtime* rt) {
    runtime_menu_set_dim(rt->menu, (float)rt->settings.menu_dim / 100.0f, (float)rt->settings.menu_opacity / 100.0f);
}

static int get_value(void* user, const RuntimeMenuItem* item, int* out) {
    int* value = value_of(user, item);
    if (!value) return 0;
    *out = *value;
    return 1;
}

static int set_value(void* user, const RuntimeMenuItem* item, int value) {
    Runtime* rt = user;
    int* field = value_of(rt, item);
    if (!field) return 0;
    *field = value;
    printf("set %s %d\n", item->id, value);
    if (is_id(item, "display.menu_dim") || is_id(item, "display.menu_opacity")) apply_dim(rt);
    return 1;
}

static int run_action(void* user, const RuntimeMenuItem* item) {
    Runtime* rt = user;
    printf("action %s\n", item->id ? item->id : "");
    if (is_id(item, "system.resume")) runtime_menu_close(rt->menu);
    if (is_id(item, "system.save_state")) rt->settings.state_saved = 1;
    if (is_id(item, "system.quit") || is_id(item, "system.return_to_launcher")) rt->quit = 1;
    return 1;
}

static int is_enabled(void* user, const RuntimeMenuItem* item) {
    Runtime* rt = user;
    return !is_id(item, "system.load_state") || rt->settings.state_saved;
}

static void changed(void* user) {
    (void)user;
    printf("changed\n");
}

static void open_changed(void* user, int open) {
    (void)user;
    printf("open %d\n", open);
}

static int get_text(void* user, const RuntimeMenuItem* item, char* buf, size_t size) {
    Runtime* rt = user;
    if (!is_id(item, "system.player_name")) return 0;
    snprintf(buf, size, "%s", rt->settings.player_name);
    return 1;
}

static int set_text(void* user, const RuntimeMenuItem* item, const char* text) {
    Runtime* rt = user;
    if (!is_id(item, "system.player_name")) return 0;
    snprintf(rt->settings.player_name, sizeof rt->settings.player_name, "%s", text);
    printf("set %s %s\n", item->id, rt->settings.player_name);
    return 1;
}

static const RuntimeMenuItem kOwnItems[] = {
    {"graphics.flash_limit", "Graphics/Effects", "Flash limit", "Limit sudden brightness changes.",
     RUNTIME_MENU_RANGE, 0, 64, 4, NULL, 0, NULL},
    {"system.player_name", "System", "Player name", "The name other players see.",
     RUNTIME_MENU_TEXT, 0, 0, 0, NULL, 0, NULL},
};

/* The C interface does not say whether the rows are the section list; they are not when
 * they are exactly the rows of the current level. */
static int showing_level(RuntimeMenu* menu) {
    size_t count = runtime_menu_row_count(menu);
    if (count != runtime_menu_level_row_count(menu)) return 0;
    for (size_t i = 0; i < count; ++i) {
        RuntimeMenuRow row;
        char name[RUNTIME_MENU_ROW_TEXT];
        runtime_menu_row_info(menu, i, &row);
        const RuntimeMenuItem* item = runtime_menu_row_item(menu, i, name, sizeof name);
        if (item != row.item || (!item && strcmp(name, row.label) != 0)) return 0;
    }
    return 1;
}

static void print_rows(Runtime* rt) {
    RuntimeMenu* menu = rt->menu;
    if (!runtime_menu_is_open(menu)) {
        printf("(menu closed)\n");
        return;
    }
    /* The section list names the menu, a section its level. */
    char crumb[256] = "Settings";
    if (showing_level(menu)) runtime_menu_breadcrumb(menu, crumb, sizeof crumb);
    printf("== %s ==\n", crumb);
    RuntimeMenuRow row;
    size_t cursor = runtime_menu_cursor(menu);
    for (size_t i = 0; runtime_menu_row_info(menu, i, &row); ++i) {
        const char* mark = i == cursor ? "> " : "  ";
        if (row.item)
            printf("%s%s = %s%s\n", mark, row.label, row.value, row.enabled ? "" : "  (disabled)");
        else
            printf("%s%s >\n", mark, row.label);
    }
}

static int input_code(const char* name) {
    static const char* const names[] = {"menu", "back", "up", "down", "left", "right", "accept"};
    for (int i = 0; i < 7; ++i)
        if (strcmp(name, names[i]) == 0) return i;
    return -1;
}

/* Runs one step; 0 when the step is unknown. */
static int run_step(Runtime* rt, char* step) {
    RuntimeMenu* menu = rt->menu;
    if (strcmp(step, "rows") == 0) {
        print_rows(rt);
        return 1;
    }
    if (strncmp(step, "release:", 8) == 0) {
        char* end = NULL;
        long code = strtol(step + 8, &end, 10);
        if (end == step + 8 || *end) code = input_code(step + 8);
        if (code < 0) return 0;
        runtime_menu_input(menu, (int)code, 0, 0);
        return 1;
    }
    if (strncmp(step, "open:", 5) == 0) {
        if (!runtime_menu_open_section(menu, step + 5)) printf("no section %s\n", step + 5);
        return 1;
    }
    if (strncmp(step, "type:", 5) == 0) {
        const RuntimeMenuItem* item = runtime_menu_row_item(menu, runtime_menu_cursor(menu), NULL, 0);
        if (!runtime_menu_set_text(menu, item, step + 5)) printf("not stored\n");
        return 1;
    }
    if (strncmp(step, "notice:", 7) == 0) {
        char* bar = strchr(step + 7, '|');
        if (bar) *bar = '\0';
        runtime_menu_set_notice(menu, step + 7, bar ? bar + 1 : "");
        return 1;
    }
    size_t length = strlen(step);
    int repeat = length > 2 && strcmp(step + length - 2, "+r") == 0;
    if (repeat) step[length - 2] = '\0';
    int code = input_code(step);
    if (code < 0) {
        if (repeat) step[length - 2] = '+';
        return 0;
    }
    runtime_menu_input(menu, code, 1, repeat);
    return 1;
}

/* Runs the ';'-separated steps of one text; 0 after an unknown step. */
static int run_steps(Runtime* rt, char* text) {
    for (char* step = strtok(text, ";\n"); step && !rt->quit; step = strtok(NULL, ";\n")) {
        while (*step == ' ') ++step;
        if (!*step) continue;
        if (!run_step(rt, step)) {
            fprintf(stderr, "overlay_runtime: unknown step '%s'\n", step);
            return 0;
        }
        fflush(stdout);
    }
    return 1;
}

int main(int argc, char** argv) {
    const char* console = "nds";
    char* script = NULL;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--console") == 0 && i + 1 < argc)
            console = argv[++i];
        else if (strcmp(argv[i], "--script") == 0 && i + 1 < argc)
            script = argv[++i];
        else {
            fprintf(stderr, "usage: overlay_runtime [--console ID] [--script \"step;step;...\"]\n");
            return 2;
        }
    }

    static Runtime rt;
    Settings defaults = {0, 2, 0, 0, 60, 100, 1, 0, 0, 1, 1, 0, 0, 1, 80, 1, 1, 12, "Player", 0};
    rt.settings = defaults;

    RuntimeMenuOptions options = {0};
    options.title = "Settings";
    options.subtitle = console;
    options.user = &rt;
    options.get_value = get_value;
    options.set_value = set_value;
    options.run_action = run_action;
    options.is_enabled = is_enabled;
    options.changed = changed;
    options.open_changed = open_changed;
    options.get_text = get_text;
    options.set_text = set_text;
    options.console_id = console;
    options.nav_flags = 1;
    options.capabilities = (UINT64_C(1) << 22) - 1;
    options.view_modes = 6;
    options.extra_items = kOwnItems;
    options.extra_count = sizeof kOwnItems / sizeof *kOwnItems;
    rt.menu = runtime_menu_create_default(&options);
    if (!rt.menu) {
        fprintf(stderr, "overlay_runtime: the menu could not be created\n");
        return 1;
    }
    apply_dim(&rt);

    int ok = 1;
    if (script) {
        ok = run_steps(&rt, script);
    } else {
        char line[1024];
        while (ok && !rt.quit && fgets(line, sizeof line, stdin)) ok = run_steps(&rt, line);
    }
    runtime_menu_destroy(rt.menu);
    return ok ? 0 : 2;
}
