// The built-in file browser: the launcher's own file dialog, drawn inside the launcher
// window when no desktop picker can run. One browser exists; its state lives at file scope
// and survives from frame to frame. The launcher window hosts it in a modal popup
// (draw_builtin_browser_popup), or the setup wizard draws it in its own modal when the
// request asked for embed.
#pragma once
#include "lumora/window/file_dialogs.h"
#include "lumora/window/theme.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct LauncherModel;

struct BuiltinBrowserState {
    bool open = false;
    bool embed = false;             // drawn inside the setup wizard, not in a popup of its own
    bool focus_name = false;        // the name field takes the keyboard focus when next drawn
    int mode = kPickerKindOpen;     // PickerKind; any other value behaves as Open
    char title[96] = "Select file";
    char folder[1024] = "";         // the folder listed; the folder field's text
    char selected[1024] = "";       // the name field's text
    char status[256] = "";          // message line, empty for none
    bool overwrite_armed = false;   // Save asked once to confirm an existing file
    std::vector<std::string> patterns;
    std::string description;
    PickerCallback on_result;
};

struct BrowserEntry {
    std::filesystem::path path;     // the folder joined with the entry's name
    bool is_folder = false;
};

// Opens the browser for a request (the model may be null), replacing any open one: the
// older callback is dropped uncalled. Moves the patterns, description and callback out.
void open_builtin_browser(LauncherModel* model, LauncherPickerRequest& request);
// One frame at the current position; in_popup: closes its own popup when it finishes.
void draw_builtin_browser(const LauncherTheme& theme, bool in_popup);
// The launcher window's hosting: while open and not embedded, the centred modal popup
// "##builtin_picker_modal", 720 wide, with the browser inside.
void draw_builtin_browser_popup(const LauncherTheme& theme);
// Closes the browser, then hands the path (or null) to the request's callback.
void finish_builtin_browser(const char* path);
bool browser_filter_match(const std::filesystem::path& entry);
bool browser_entry_less(const BrowserEntry& a, const BrowserEntry& b);

// The state and the decisions of one frame, for the hosts and for tests.
BuiltinBrowserState& builtin_browser_state();
std::vector<BrowserEntry> list_builtin_browser_folder();   // sets "Unable to open..." itself
void builtin_browser_folder_entered();                      // Enter in the folder field
void builtin_browser_up();
void builtin_browser_home();
void builtin_browser_pick_entry(const BrowserEntry& entry); // a click on a row
bool builtin_browser_row_highlighted(const BrowserEntry& entry);
const char* builtin_browser_primary_label();
// How often the drawn browser has read its folder since the start: once when the folder,
// the filter or the folder's contents change (and after a second), for tests.
int builtin_browser_listings_read();
// The primary button: the path to finish with, or nothing with the status line set.
std::optional<std::string> builtin_browser_accept();
