// Debug automation: QTB_SCRIPT holds a ';'-separated list of commands that switch views,
// start captures, resize the window, inject input into SDL's queue, wait frames, take PNG
// screenshots of the rendered frame and quit. The frame loop runs one command per frame,
// after rendering and before the swap.
#pragma once

struct PlatformWindow;
struct LauncherModel;

constexpr int kDebugScriptMaxCommands = 64;
constexpr int kDebugScriptTextSize = 2048;

// Loads QTB_SCRIPT (nothing happens when it is unset or empty).
void load_debug_script();
// The same from a text; null or empty leaves no script.
void load_debug_script_text(const char* text);
bool debug_script_active();
int debug_script_command_count();
const char* debug_script_command(int index);   // null outside the list
int debug_script_next();                       // index of the next command

// Runs the next command; true when the script is finished. Without a model only the
// commands that touch no model run ("size:", "click:", "key:", "text:", "wait:", "shot:",
// "quit"); another one stays in place and false is returned.
bool run_script_command(PlatformWindow* window, LauncherModel* model);
// Once per frame: counts a wait down or runs a command; a finished script sets Quit.
void debug_script_tick(PlatformWindow* window, LauncherModel* model);
// Once per frame while the commit job runs; true when the script is finished.
bool debug_script_tick_without_model(PlatformWindow* window);

// The frame just rendered (the current read buffer) as an 8-bit RGB PNG, top row first.
bool save_screenshot_png(const char* path, int width, int height);
bool save_screenshot_if_sized(const char* path, int width, int height);
