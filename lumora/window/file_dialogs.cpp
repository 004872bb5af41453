// The file dialog dispatch: desktop picker first, the built-in browser when none can run.
//
// Index:
//   1. The request record
//   2. Dispatch
//   3. Ready-made requests
//   4. Result callbacks
#include "lumora/window/file_dialogs.h"

#include "lumora/model/bios_status.h"
#include "lumora/model/content_identification.h"
#include "lumora/model/patched_rom_cache.h"
#include "lumora/model/setup_jobs.h"
#include "lumora/window/builtin_browser.h"
#include "lumora/window/desktop_pickers.h"

#include <cstdlib>
#include <cstring>
#include <utility>

// ---- 1. The request record ---------------------------------------------------------------

LauncherPickerRequest::LauncherPickerRequest(LauncherPickerRequest&& other) noexcept { *this = std::move(other); }

// Texts, patterns and callback go through std::exchange because a moved-from string or
// std::function is only valid, not surely empty. Exchanging each with an empty value guarantees
// that the source can't fire the callback a second time. kind and embed are plain values, so the
// source keeps them.
LauncherPickerRequest& LauncherPickerRequest::operator=(LauncherPickerRequest&& other) noexcept {
    if (this == &other) return *this;
    kind = other.kind;
    embed = other.embed;
    title = std::exchange(other.title, {});
    patterns = std::exchange(other.patterns, {});
    description = std::exchange(other.description, {});
    default_path = std::exchange(other.default_path, {});
    on_result = std::exchange(other.on_result, nullptr);
    return *this;
}

// ---- 2. Dispatch -------------------------------------------------------------------------

bool desktop_picker_failed = false;

namespace {

// One buffer serves all three desktop dialogs, so its text lasts only until the next dialog writes
// to it. The size passed with it counts the terminator, which leaves room for 511 characters.
char desktop_picker_result[512];

// The returned pointer borrows from the string, so the string must stay alive and unchanged while
// the pointer is in use.
const char* text_or_null(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// Hands the answer over once: the callback leaves the request before it runs.
void deliver(LauncherPickerRequest& request, const char* path) {
    // Emptying the slot first lets the callback store a new one in the same request without it
    // being wiped afterwards.
    PickerCallback callback = std::exchange(request.on_result, nullptr);
    // Calling an empty std::function throws, so a request without a callback simply drops its
    // answer.
    if (callback) callback(path);
}

}  // namespace

bool builtin_file_picker_forced() {
    const char* value = std::getenv("LUMORA_BUILTIN_FILE_PICKER");
    // Unset and empty both count as off. The comparison is case-sensitive, so "False" or "no"
    // still forces the built-in browser, as "1" does.
    return value && *value && std::strcmp(value, "0") != 0 && std::strcmp(value, "false") != 0 &&
           std::strcmp(value, "FALSE") != 0;
}

// There are three ways out: a chosen path and a cancel are delivered here, before the function
// returns, while every other result passes the request to the built-in browser with its callback
// still in place.
void open_file_dialog(LauncherModel* model, LauncherPickerRequest& request) {
    if (builtin_file_picker_forced() || !native_picker_available()) {
        open_builtin_browser(model, request);
        return;
    }
    const char* title = text_or_null(request.title);
    const char* description = text_or_null(request.description);
    // These pointers look into request.patterns, so the list must not change until the desktop
    // call has returned. Two patterns, "*.bin" and "*.rom", give a count of 2; an empty list
    // becomes a null pointer with count 0.
    std::vector<const char*> pattern_views;
    for (const std::string& p : request.patterns) pattern_views.push_back(p.c_str());
    const char* const* patterns = pattern_views.empty() ? nullptr : pattern_views.data();
    const int count = int(pattern_views.size());

    // Starting from "unavailable" means a kind outside the three cases ends in the built-in
    // browser instead of being read as an answer.
    int result = kPickerUnavailable;
    switch (request.kind) {
    case kPickerKindOpen:
        result = native_open_file(title, patterns, count, description, desktop_picker_result,
                                  sizeof desktop_picker_result);
        break;
    case kPickerKindSave:
        result = native_save_file(title, patterns, count, description, desktop_picker_result,
                                  sizeof desktop_picker_result);
        break;
    case kPickerKindFolder:
        // The folder call takes a start path where the other two take a filter.
        result = native_select_folder(title, text_or_null(request.default_path), desktop_picker_result,
                                      sizeof desktop_picker_result);
        break;
    default:
        break;
    }
    if (result == kPickerChosen) {
        // A copy: a dialog opened from the callback may overwrite the shared buffer.
        const std::string chosen = desktop_picker_result;
        deliver(request, chosen.c_str());
        return;
    }
    if (result == kPickerCancelled) {
        // A null path tells the requester about the cancel. Falling through instead would open a
        // second dialog right after the user closed the first.
        deliver(request, nullptr);
        return;
    }
    // Reached when the picker gave neither a path nor a cancel. The request hasn't been delivered
    // yet, so the browser can still answer it.
    desktop_picker_failed = true;
    open_builtin_browser(model, request);
}

// ---- 3. Ready-made requests -------------------------------------------------------------------

void request_open_file(LauncherModel* model, const char* title, std::vector<std::string> patterns,
                       const char* description, PickerCallback on_result) {
    // The request keeps its default kind, Open. It is a local that ends with this function, so
    // whatever the built-in browser needs later has to be taken out of it before open_file_dialog
    // returns.
    LauncherPickerRequest request;
    if (title) request.title = title;
    request.patterns = std::move(patterns);
    if (description) request.description = description;
    request.on_result = std::move(on_result);
    open_file_dialog(model, request);
}

void request_folder(LauncherModel* model, const char* title, PickerCallback on_result) {
    LauncherPickerRequest request;
    request.kind = kPickerKindFolder;
    if (title) request.title = title;
    request.on_result = std::move(on_result);
    open_file_dialog(model, request);
}

// ---- 4. Result callbacks ------------------------------------------------------------------------

void on_game_file_picked(LauncherModel* model, const char* path) {
    if (path) model_select_content(model, path);
}

void on_bios_picked(LauncherModel* model, const char* path) {
    if (path) model_select_bios(model, path);
}

void on_rom_patch_picked(LauncherModel* model, const char* path) {
    if (path) model_set_patch_path(model, path);
}

void on_disc_image_picked(LauncherModel* model, const char* path) {
    if (path) start_disc_prepare_job(model, path);
}

// A PickerCallback carries only a path, so the requester has to bind the model and the disc number
// itself, for instance in a lambda.
void on_disc_slot_picked(LauncherModel* model, int disc, const char* path) {
    if (path) model_set_disc_path(model, disc, path);
}
