// File dialog requests and their one dispatch: a desktop picker when one can run, else the
// built-in file browser drawn by the launcher window. The chosen path reaches the
// requester through the request's callback, on the GUI thread, at most once.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct LauncherModel;

enum PickerKind : int {
    kPickerKindOpen = 0,    // an existing file
    kPickerKindSave = 1,    // a file name to write (it may exist)
    kPickerKindFolder = 2,  // an existing folder
};

// Receives the chosen path (valid only during the call) or null for a cancel.
using PickerCallback = std::function<void(const char*)>;

struct LauncherPickerRequest {
    int kind = kPickerKindOpen;          // PickerKind
    std::string title;                   // empty: the kind's default title
    std::vector<std::string> patterns;   // "*.nds"; "*" and "*.*" mean any file; empty: no filter
    std::string description;             // words for the filter
    std::string default_path;            // a file (its folder is shown) or a folder
    bool embed = false;                  // drawn inside the setup wizard's modal
    PickerCallback on_result;            // may be empty

    LauncherPickerRequest() = default;
    // A move leaves the source with empty texts, no patterns and no callback.
    LauncherPickerRequest(LauncherPickerRequest&& other) noexcept;
    LauncherPickerRequest& operator=(LauncherPickerRequest&& other) noexcept;
    LauncherPickerRequest(const LauncherPickerRequest&) = delete;
    LauncherPickerRequest& operator=(const LauncherPickerRequest&) = delete;
};

// Set once a desktop picker was found but gave no answer; kept for the rest of the run.
extern bool desktop_picker_failed;

// LUMORA_BUILTIN_FILE_PICKER set to anything but "", "0", "false" or "FALSE".
bool builtin_file_picker_forced();

// Runs the request. The dispatch may move the patterns, description and callback out of it.
void open_file_dialog(LauncherModel* model, LauncherPickerRequest& request);
void request_open_file(LauncherModel* model, const char* title, std::vector<std::string> patterns,
                       const char* description, PickerCallback on_result);
void request_folder(LauncherModel* model, const char* title, PickerCallback on_result);

// Result callbacks: a chosen path goes to the model operation; a cancel does nothing.
void on_game_file_picked(LauncherModel* model, const char* path);   // model_select_content
void on_bios_picked(LauncherModel* model, const char* path);        // model_select_bios
void on_rom_patch_picked(LauncherModel* model, const char* path);   // model_set_patch_path
void on_disc_image_picked(LauncherModel* model, const char* path);  // start_disc_prepare_job
void on_disc_slot_picked(LauncherModel* model, int disc, const char* path);  // model_set_disc_path
