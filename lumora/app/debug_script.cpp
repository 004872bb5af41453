// Debug automation and screenshots.
//
//   1. Script state     loading and splitting QTB_SCRIPT
//   2. Injected input   the SDL events the commands push
//   3. Commands         run_script_command and the two ticks
//   4. Screenshots      save_screenshot_png
#include "lumora/app/debug_script.h"

#include "lumora/model/binding_capture.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_views_display.h"
#include "lumora/model/safe_write.h"
#include "lumora/window/platform_window.h"

#include <SDL3/SDL.h>
#include <SDL3/SDL_opengl.h>
#include <stb_image_write.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// ---- 1. Script state -------------------------------------------------------------------

namespace {

// The entries of commands point into text, so a copy of a loaded script would still point into the
// original's buffer. next is the index of the command to run, and wait_frames counts down before
// it may run.
struct DebugScript {
    bool active = false;
    int wait_frames = 0;
    int next = 0;
    int count = 0;
    const char* commands[kDebugScriptMaxCommands] = {};
    char text[kDebugScriptTextSize] = {};
};

DebugScript g_script;
char g_text_input[256];   // the text the last "text:" event points to

bool starts_with(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

}  // namespace

// Splits its own copy in place by turning each semicolon into a terminator. "view:mods;
// wait:10;;quit" gives three commands: the leading space is skipped and the empty piece dropped.
// Trailing spaces stay part of a command.
void load_debug_script_text(const char* source) {
    // Resetting first means that an empty source also removes the script loaded before it.
    g_script = DebugScript{};
    if (!source || !*source) return;
    copy_text_bounded(g_script.text, sizeof g_script.text, source);
    char* p = g_script.text;
    // Pieces beyond kDebugScriptMaxCommands are not taken.
    while (*p && g_script.count < kDebugScriptMaxCommands) {
        char* end = std::strchr(p, ';');
        if (end) *end = '\0';
        while (*p == ' ') ++p;
        if (*p) g_script.commands[g_script.count++] = p;
        if (!end) break;
        p = end + 1;
    }
    g_script.active = g_script.count > 0;
    if (g_script.active) std::fprintf(stderr, "[dbg] script: %d commands\n", g_script.count);
}

// With the variable unset or empty, a script that was loaded earlier stays in place.
void load_debug_script() {
    const char* text = SDL_getenv("QTB_SCRIPT");
    if (!text || !*text) return;
    load_debug_script_text(text);
}

bool debug_script_active() { return g_script.active; }
int debug_script_command_count() { return g_script.count; }
int debug_script_next() { return g_script.next; }
const char* debug_script_command(int index) {
    return index >= 0 && index < g_script.count ? g_script.commands[index] : nullptr;
}

// ---- 2. Injected input -----------------------------------------------------------------

namespace {

// Scripted pad events carry this id, so during a capture they pass route_pad only if the expected
// pad has the same id, or if no pad is expected and the console accepts any.
constexpr SDL_JoystickID kScriptGamepad = 42;

// Without a window the events carry id 0.
SDL_WindowID window_id(const PlatformWindow* window) {
    return window && window->window ? SDL_GetWindowID(window->window) : 0;
}

// SDL copies the event into its queue, so callers may pass a local variable.
void push(SDL_Event& event) { SDL_PushEvent(&event); }

// Every pushed button and key event carries a down flag that agrees with its type.
void push_gamepad_button(int button) {
    // Press and release are queued together, and the frame loop drains both in the same pass.
    for (bool down : {true, false}) {
        SDL_Event e;
        // Zeroing gives the fields that are not set below a defined value.
        SDL_zero(e);
        e.type = down ? SDL_EVENT_GAMEPAD_BUTTON_DOWN : SDL_EVENT_GAMEPAD_BUTTON_UP;
        e.gbutton.which = kScriptGamepad;
        e.gbutton.button = Uint8(button);
        e.gbutton.down = down;
        push(e);
    }
}

void push_gamepad_axis(int axis, int value) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
    e.gaxis.which = kScriptGamepad;
    e.gaxis.axis = Uint8(axis);
    e.gaxis.value = Sint16(value);
    push(e);
}

// Coordinates are window points, as SDL would report them; the frame loop later converts them to
// logical units, so with a factor of 2 "click:640,360" lands on 320,180.
void push_click(PlatformWindow* window, float x, float y) {
    const SDL_WindowID id = window_id(window);
    // The real pointer moves too, because override_display_for_density may read the global mouse
    // position and would otherwise pull the GUI's pointer away from the click.
    if (window && window->window) SDL_WarpMouseInWindow(window->window, x, y);
    SDL_Event motion;
    SDL_zero(motion);
    motion.type = SDL_EVENT_MOUSE_MOTION;
    motion.motion.windowID = id;
    motion.motion.x = x;
    motion.motion.y = y;
    // Movement goes ahead of the press, so the GUI knows what lies under the pointer when the
    // button goes down.
    push(motion);
    for (bool down : {true, false}) {
        SDL_Event e;
        SDL_zero(e);
        e.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.down = down;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
}

void push_key(PlatformWindow* window, const char* name) {
    SDL_Keycode key = std::strcmp(name, "escape") == 0 ? SDLK_ESCAPE : SDL_GetKeyFromName(name);
    // A name SDL does not know is reported and queues nothing.
    if (key == SDLK_UNKNOWN) {
        std::fprintf(stderr, "[dbg] unknown key: %s\n", name);
        return;
    }
    SDL_Keymod modifiers = SDL_KMOD_NONE;
    // SDL also reports which modifiers the key would need. They are not passed on: the events
    // below carry none.
    const SDL_Scancode scancode = SDL_GetScancodeFromKey(key, &modifiers);
    for (bool down : {true, false}) {
        SDL_Event e;
        SDL_zero(e);
        e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
        e.key.windowID = window_id(window);
        // Both codes are filled in because a capture reads the keycode for Escape, Backspace and
        // hotkeys, but the scancode for key bindings.
        e.key.key = key;
        e.key.scancode = scancode;
        e.key.mod = SDL_KMOD_NONE;
        e.key.down = down;
        push(e);
    }
}

void push_text(PlatformWindow* window, const char* text) {
    // The event stores only a pointer and is read after this function has returned, so the text
    // has to sit in a static buffer. It holds 255 bytes plus the terminator, and the next "text:"
    // command overwrites it.
    copy_text_bounded(g_text_input, sizeof g_text_input, text);
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_EVENT_TEXT_INPUT;
    e.text.windowID = window_id(window);
    e.text.text = g_text_input;
    push(e);
}

// ---- 3. Commands -----------------------------------------------------------------------

long number(const char* text) { return std::strtol(text, nullptr, 10); }

// Every view has a name; an unknown one is reported like an unknown command.
void set_view(LauncherModel* model, const char* name) {
    // Names are matched whole and with case, so "Mods" is reported as unknown.
    static const struct { const char* name; int view; } kViews[] = {
        {"dashboard", kViewDashboard},  {"settings", kViewSettings},          {"controller", kViewController},
        {"assist_tools", kViewAssistTools}, {"credits", kViewCredits},        {"netplay_mode", kViewNetplayMode},
        {"netplay", kViewLobbyBrowser}, {"lobby", kViewLobbyRoom},            {"mods", kViewMods},
        {"sign_in", kViewSignIn},
    };
    for (const auto& v : kViews) {
        if (std::strcmp(name, v.name) != 0) continue;
        // The lobby browser asks for a fresh list when it is next drawn.
        if (v.view == kViewLobbyBrowser) model->lobby_list_requested = false;
        model_set_view(model, v.view);
        return;
    }
    std::fprintf(stderr, "[dbg] unknown view: %s\n", name);
}

// Lists the commands that work without a model, as happens while a commit job runs. A new command
// that touches the model must stay off this list, since run_script_command would then reach it
// with a null pointer.
bool model_free_command(const char* command) {
    return starts_with(command, "size:") || starts_with(command, "click:") || starts_with(command, "key:") ||
           starts_with(command, "text:") || starts_with(command, "wait:") || starts_with(command, "shot:") ||
           std::strcmp(command, "quit") == 0;
}

}  // namespace

// Runs at most one command and returns true when the script is over, by "quit" or because no
// command is left. Both ticks treat that as a request to end the launcher, so a script needs no
// closing "quit".
bool run_script_command(PlatformWindow* window, LauncherModel* model) {
    if (g_script.next >= g_script.count) return true;
    const char* command = g_script.commands[g_script.next];
    // A command that needs the model stays next in line and is tried again on later ticks, until a
    // tick brings a model.
    if (!model && !model_free_command(command)) return false;
    // Moving on before the command runs means that one which fails or is unknown is not repeated.
    ++g_script.next;

    auto argument = [command](const char* prefix) { return command + std::strlen(prefix); };
    if (starts_with(command, "view:")) {
        set_view(model, argument("view:"));
    } else if (starts_with(command, "player:")) {
        long player = number(argument("player:"));
        // Limits the player to 0 through 7, so "player:9" selects 7.
        model->controller_player = int(player < 0 ? 0 : player > 7 ? 7 : player);
    } else if (starts_with(command, "capbtn:")) {
        model_begin_key_capture(model, int(number(argument("capbtn:"))));
    } else if (starts_with(command, "cappad:")) {
        model_begin_pad_capture(model, int(number(argument("cappad:"))));
    } else if (starts_with(command, "padbutton:")) {
        long button = number(argument("padbutton:"));
        // Numbers outside 0 to 31 are dropped without a message; the range matches the 32 bits of
        // a button mask.
        if (button >= 0 && button <= 31) push_gamepad_button(int(button));
    } else if (starts_with(command, "padaxis:")) {
        int axis = 0, value = 0;
        // Both numbers have to be present and in range, the value being limited to what Sint16 can
        // hold. "padaxis:1,-32768" pushes axis 1 fully negative.
        if (std::sscanf(argument("padaxis:"), "%d,%d", &axis, &value) == 2 && axis >= 0 && axis <= 5 &&
            value >= -32768 && value <= 32767)
            push_gamepad_axis(axis, value);
    } else if (starts_with(command, "caphk:")) {
        model_begin_hotkey_capture(model, int(number(argument("caphk:"))));
    } else if (starts_with(command, "size:")) {
        int w = 0, h = 0;
        if (std::sscanf(argument("size:"), "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && window && window->window) {
            SDL_SetWindowSize(window->window, w, h);
            // Brings the scale up to date at once, not only at the start of the next frame.
            platform_update_scale(window);
        }
    } else if (starts_with(command, "click:")) {
        float x = 0, y = 0;
        if (std::sscanf(argument("click:"), "%f,%f", &x, &y) == 2) push_click(window, x, y);
    } else if (starts_with(command, "key:")) {
        push_key(window, argument("key:"));
    } else if (starts_with(command, "text:")) {
        push_text(window, argument("text:"));
    } else if (starts_with(command, "wait:")) {
        long frames = number(argument("wait:"));
        // Where long is wider than int, a large count is clamped so that the conversion cannot
        // wrap. Zero and negative counts do not wait at all, since the ticks test for more than 0.
        g_script.wait_frames = int(frames < INT_MIN ? INT_MIN : frames > INT_MAX ? INT_MAX : frames);
    } else if (starts_with(command, "shot:")) {
        // Reads the frame that was just rendered and not yet swapped; without known pixel sizes
        // the command does nothing.
        if (window && window->pixel_width > 0 && window->pixel_height > 0)
            save_screenshot_png(argument("shot:"), window->pixel_width, window->pixel_height);
    } else if (std::strcmp(command, "quit") == 0) {
        return true;
    } else {
        std::fprintf(stderr, "[dbg] unknown command: %s\n", command);
    }
    return false;
}

// Called once per frame. After "wait:3" three ticks only count down and the fourth runs the next
// command. Once an action is set the script stands still, so it cannot overwrite that choice.
void debug_script_tick(PlatformWindow* window, LauncherModel* model) {
    if (!g_script.active || !model || model->action != kActionNone) return;
    if (g_script.wait_frames > 0) {
        --g_script.wait_frames;
        return;
    }
    if (run_script_command(window, model)) model->action = kActionQuit;
}

// The tick for frames in which a job holds the model. It shares the countdown and the position
// with debug_script_tick, so a script carries on across the change. True asks for a close once the
// job is done; without a script it is always false.
bool debug_script_tick_without_model(PlatformWindow* window) {
    if (!g_script.active) return false;
    if (g_script.wait_frames > 0) {
        --g_script.wait_frames;
        return false;
    }
    return run_script_command(window, nullptr);
}

// ---- 4. Screenshots --------------------------------------------------------------------

bool save_screenshot_png(const char* path, int width, int height) {
    auto fail = [path] {
        std::fprintf(stderr, "[dbg] shot FAILED -> %s\n", path ? path : "");
        return false;
    };
    // The limit of 2^28 pixels, for example 16384 by 16384, keeps the RGBA buffer at 1 GiB or
    // less. Multiplying as size_t avoids int overflow in the check itself.
    if (!path || !*path || width <= 0 || height <= 0 || size_t(width) * size_t(height) > (size_t(1) << 28))
        return fail();
    std::vector<unsigned char> pixels;
    try {
        pixels.resize(size_t(width) * size_t(height) * 4);
    } catch (...) {
        // A failed allocation counts as a failed shot and does not end the program.
        return fail();
    }
    // Rows must follow each other without padding, because the steps below compute each position
    // from the width alone.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // RGBA to RGB in place, then the bottom-up GL rows to top-down image rows.
    const size_t count = size_t(width) * size_t(height);
    // Pixel i moves from byte 4i to byte 3i. Going upwards, writing never gets ahead of reading,
    // and memmove is needed because neighbouring ranges overlap: pixel 1 goes from bytes 4-6 to
    // 3-5.
    for (size_t i = 0; i < count; ++i) std::memmove(&pixels[i * 3], &pixels[i * 4], 3);
    const size_t stride = size_t(width) * 3;
    std::vector<unsigned char> row(stride);
    // Swaps rows from the outside in. With an odd height the middle row stays where it is: height
    // 5 swaps 0 with 4 and 1 with 3.
    for (int y = 0; y < height / 2; ++y) {
        unsigned char* top = &pixels[size_t(y) * stride];
        unsigned char* bottom = &pixels[size_t(height - 1 - y) * stride];
        std::memcpy(row.data(), top, stride);
        std::memcpy(top, bottom, stride);
        std::memcpy(bottom, row.data(), stride);
    }
    // Nothing may throw through the encoder's C frames.
    struct Output {
        std::string bytes;
        bool failed = false;
    } png;
    // The encoder may hand over its output in several pieces, so each one is appended. A failed
    // append is only recorded here and looked at after the encoder returns.
    auto append = [](void* context, void* data, int size) {
        Output* out = static_cast<Output*>(context);
        try {
            out->bytes.append(static_cast<const char*>(data), size_t(size));
        } catch (...) {
            out->failed = true;
        }
    };
    // The encoder cannot know that an append failed, so its own result and the flag are both
    // checked.
    if (!stbi_write_png_to_func(append, &png, width, height, 3, pixels.data(), int(stride)) || png.failed)
        return fail();
    // The file is written only once the whole image has been encoded in memory, so an encoding
    // failure does not touch an existing file.
    if (!safe_write_file(path, png.bytes)) return fail();
    std::fprintf(stderr, "[dbg] shot -> %s (%dx%d)\n", path, width, height);
    return true;
}

// Returns false quietly when there is no size yet, where save_screenshot_png would print a failure
// line.
bool save_screenshot_if_sized(const char* path, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    return save_screenshot_png(path, width, height);
}
