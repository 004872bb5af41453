/*
 * Builds the dialogs for game files and BIOS images and sends them to open_file_dialog. Each
 * request gets its title, filter and start path from the arguments or the model, with fixed
 * fallbacks, and then a callback that passes the chosen path on to the model.
 * request_rom_picker_for_profile picks the noun and filter first, then goes through
 * request_rom_picker like other game-file requests.
 */
#include "lumora/window/game_file_pickers.h"

#include "lumora/model/console_profiles.h"
#include "lumora/model/launcher_model.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// Null and empty paths are turned down before the filesystem is asked. With the error_code
// overload, an unreadable path gives false instead of an exception.
bool names_regular_file(const char* path) {
    std::error_code ec;
    return path && *path && std::filesystem::is_regular_file(path, ec);
}

std::vector<std::string> copy_patterns(const char* const* patterns, int count) {
    std::vector<std::string> out;
    if (!patterns) return out;
    for (int i = 0; i < count; ++i)
        if (patterns[i]) out.emplace_back(patterns[i]);
    return out;
}

}  // namespace

void make_game_file_request(LauncherPickerRequest& out, LauncherModel* model, const char* title,
                            const char* const* patterns, int count, const char* description, bool embed) {
    // Starting from a fresh request clears whatever out held, including an old callback.
    out = LauncherPickerRequest{};
    out.title = title && *title ? title : "Select game file";
    out.patterns = copy_patterns(patterns, count);
    if (description) out.description = description;
    const char* hint = std::getenv("MERIDO_DISC_HINT");
    // The current game file comes first and the environment hint second. If neither names an
    // existing file, the start path stays empty.
    if (model && names_regular_file(model->content_path)) out.default_path = model->content_path;
    else if (names_regular_file(hint)) out.default_path = hint;
    out.embed = embed;
}

void request_rom_picker(LauncherModel* model, const char* title, const char* const* patterns, int count,
                        const char* description, bool embed) {
    LauncherPickerRequest request;
    make_game_file_request(request, model, title, patterns, count, description, embed);
    // The lambda holds the bare model pointer, so the model must outlive the dialog, which may
    // answer after this function has returned.
    request.on_result = [model](const char* path) { on_game_file_picked(model, path); };
    open_file_dialog(model, request);
}

GameFileFilter game_file_filter(const LauncherModel* model) {
    const ConsoleProfile* profile = model ? model->profile : nullptr;
    // A list counts only with a non-null pointer and a positive count; otherwise the next source
    // is tried. The result borrows its pointers, so it must be used while their owner still holds
    // them.
    if (model && model->rom_patterns && model->rom_pattern_count > 0)
        return {model->rom_patterns, model->rom_pattern_count, model->rom_pattern_description};
    if (profile && profile->file_patterns && profile->file_pattern_count > 0)
        return {profile->file_patterns, profile->file_pattern_count, profile->file_filter_text};
    return {};
}

void request_rom_picker_for_profile(LauncherModel* model) {
    // "Select " takes 7 of the 64 bytes and the terminator one, so a noun longer than 56
    // characters is cut.
    char title[64];
    const char* noun = model && model->media_noun && *model->media_noun ? model->media_noun : "ROM";
    std::snprintf(title, sizeof title, "Select %s", noun);
    const GameFileFilter filter = game_file_filter(model);
    request_rom_picker(model, title, filter.patterns, filter.count, filter.description, false);
}

void request_bios_picker(LauncherModel* model, const char* title, bool embed) {
    LauncherPickerRequest request;
    request.title = title && *title ? title : "Select BIOS file";
    // A null model or an empty host list gets the stock .bin and .rom filter.
    if (model && model->bios_patterns && model->bios_pattern_count > 0) {
        request.patterns = copy_patterns(model->bios_patterns, model->bios_pattern_count);
        request.description = model->bios_pattern_description ? model->bios_pattern_description : "BIOS image";
    } else {
        request.patterns = {"*.bin", "*.rom"};
        request.description = "BIOS image (.bin .rom)";
    }
    if (model && model->settings.bios_path[0]) request.default_path = model->settings.bios_path;
    request.embed = embed;
    request.on_result = [model](const char* path) { on_bios_picked(model, path); };
    open_file_dialog(model, request);
}
