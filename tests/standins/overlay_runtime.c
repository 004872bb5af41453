/* A game runtime in miniature for the overlay menu: it keeps its settings in a C record,
 * builds the default menu plus two items of its own, and feeds it the steps of a script.
 * Every callback that stores, acts or reports prints one line, so a test (or a person)
 * sees what the runtime was asked to do. It also presents frames: a moving game picture,
 * ghosted while LCD ghosting is on, flash-limited at the Flash limit, the menu drawn over
 * it by the software renderer. Never installed.
 *
 *   overlay_runtime [--console ID] [--subtitle TEXT] [--size WxH] [--script "step;..."]
 *
 * The subtitle defaults to the console id, the frame size to 256x384 (a DS frame pair).
 * Without --script the steps are read from standard input, one or more a line. Steps:
 * menu back up down left right accept (each with "+r" for a repeat), release:CODE,
 * open:SECTION, type:TEXT, notice:TITLE|TEXT ("\n" in TEXT breaks the line), rows,
 * frames:N (presents N frames) and shot:FILE (the last frame as an RGBA PNG). An unknown
 * step exits with 2, a shot that cannot be written with 1. */
#include "lumora/launcher_c_api.h"

#include <stb_image_write.h>

#include <stddef.h>
#include <stdint.h>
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
    int failed;          /* a step could not do its job */
    /* The presented frame and its effects. */
    int width, height;
    uint32_t* frame;     /* 0xAARRGGBB, rows 4 x width bytes apart */
    unsigned frame_number;
    int presented;       /* frames presented so far */
    LcdGhost* ghost;
    FlashLimiter* limiter;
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
    /* Ghosting switched on starts from the next frame, not from one seen long ago. */
    if (is_id(item, "graphics.lcd_ghosting") && value) lcd_ghost_reset(rt->ghost);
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

/* The game's picture: the two screens of a frame pair in their own colours, a checker
 * pattern scrolling by two pixels a frame and a white block crossing the top screen. */
static void draw_game(Runtime* rt) {
    const int w = rt->width, h = rt->height;
    const unsigned n = rt->frame_number;
    const int block = h / 8 > 4 ? h / 8 : 4;
    const int block_x = (int)((n * 3u) % (unsigned)(w + block)) - block;
    const int block_y = h / 8;
    for (int y = 0; y < h; ++y) {
        const int bottom = y >= h / 2;
        for (int x = 0; x < w; ++x) {
            /* Eight bands of colour each way keep the pictures small as PNG files. */
            unsigned r = (unsigned)(x * 8 / w) * 32u + 16u, g = (unsigned)(y * 8 / h) * 32u + 16u;
            unsigned b = bottom ? 170u : 70u;
            if ((((unsigned)x + n * 2u) / 16u + (unsigned)y / 16u) & 1u) {
                r = r * 3u / 4u;
                g = g * 3u / 4u;
                b = b * 3u / 4u;
            }
            if (x >= block_x && x < block_x + block && y >= block_y && y < block_y + block) r = g = b = 255u;
            rt->frame[(size_t)y * (size_t)w + (size_t)x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
}

static void present_frame(Runtime* rt) {
    const size_t stride = 4 * (size_t)rt->width;
    draw_game(rt);
    if (rt->settings.lcd_ghosting) lcd_ghost_apply(rt->ghost, rt->frame, rt->width, rt->height, stride);
    flash_limiter_set_threshold(rt->limiter, rt->settings.flash_limit);
    flash_limiter_apply(rt->limiter, rt->frame, rt->width, rt->height, stride);
    runtime_menu_render(rt->menu, rt->frame, rt->width, rt->height, (int)stride);
    ++rt->frame_number;
    ++rt->presented;
}

static int write_shot(Runtime* rt, const char* path) {
    if (!rt->presented) present_frame(rt);
    const size_t count = (size_t)rt->width * (size_t)rt->height;
    unsigned char* rgba = malloc(count * 4);
    if (!rgba) return 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = rt->frame[i];
        rgba[4 * i + 0] = (unsigned char)(p >> 16);
        rgba[4 * i + 1] = (unsigned char)(p >> 8);
        rgba[4 * i + 2] = (unsigned char)p;
        rgba[4 * i + 3] = (unsigned char)(p >> 24);
    }
    const int ok = stbi_write_png(path, rt->width, rt->height, 4, rgba, rt->width * 4);
    free(rgba);
    return ok;
}

/* "\n" (a backslash and n) becomes a line break, in place. */
static void unescape_lines(char* text) {
    char* out = text;
    for (const char* in = text; *in; ++in) {
        if (in[0] == '\\' && in[1] == 'n') {
            *out++ = '\n';
            ++in;
        } else {
            *out++ = *in;
        }
    }
    *out = '\0';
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
        if (bar) {
            *bar = '\0';
            unescape_lines(bar + 1);
        }
        runtime_menu_set_notice(menu, step + 7, bar ? bar + 1 : "");
        return 1;
    }
    if (strncmp(step, "frames:", 7) == 0) {
        char* end = NULL;
        long count = strtol(step + 7, &end, 10);
        if (end == step + 7 || *end || count < 0 || count > 100000) return 0;
        for (long i = 0; i < count; ++i) present_frame(rt);
        return 1;
    }
    if (strncmp(step, "shot:", 5) == 0) {
        if (!step[5] || !write_shot(rt, step + 5)) {
            fprintf(stderr, "overlay_runtime: cannot write the shot '%s'\n", step + 5);
            rt->failed = 1;
        }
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

/* "WxH" with both sides from 1 to 8192. */
static int parse_size(const char* text, int* width, int* height) {
    char* end = NULL;
    long w = strtol(text, &end, 10);
    if (end == text || *end != 'x') return 0;
    const char* rest = end + 1;
    long h = strtol(rest, &end, 10);
    if (end == rest || *end || w < 1 || h < 1 || w > 8192 || h > 8192) return 0;
    *width = (int)w;
    *height = (int)h;
    return 1;
}

int main(int argc, char** argv) {
    const char* console = "nds";
    const char* subtitle = NULL;
    char* script = NULL;
    static Runtime rt;
    rt.width = 256;
    rt.height = 384;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--console") == 0 && i + 1 < argc)
            console = argv[++i];
        else if (strcmp(argv[i], "--subtitle") == 0 && i + 1 < argc)
            subtitle = argv[++i];
        else if (strcmp(argv[i], "--script") == 0 && i + 1 < argc)
            script = argv[++i];
        else if (!(strcmp(argv[i], "--size") == 0 && i + 1 < argc && parse_size(argv[++i], &rt.width, &rt.height))) {
            fprintf(stderr, "usage: overlay_runtime [--console ID] [--subtitle TEXT] [--size WxH] "
                            "[--script \"step;step;...\"]\n");
            return 2;
        }
    }

    Settings defaults = {0, 2, 0, 0, 60, 100, 1, 0, 0, 1, 1, 0, 0, 1, 80, 1, 1, 12, "Player", 0};
    rt.settings = defaults;

    RuntimeMenuOptions options = {0};
    options.title = "Settings";
    options.subtitle = subtitle ? subtitle : console;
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
    rt.frame = calloc((size_t)rt.width * (size_t)rt.height, sizeof *rt.frame);
    rt.ghost = lcd_ghost_create();
    rt.limiter = flash_limiter_create();
    if (!rt.menu || !rt.frame || !rt.ghost || !rt.limiter) {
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
    lcd_ghost_destroy(rt.ghost);
    flash_limiter_destroy(rt.limiter);
    free(rt.frame);
    return !ok ? 2 : rt.failed ? 1 : 0;
}
