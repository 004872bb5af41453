// The Settings view's DISPLAY block (the "video" section) in its short and full forms, and
// the shader row with the presets found under assets/shaders. The rules are plain
// functions: which form a host gets, the preset scan, names, preview and stored path.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

struct LauncherModel;
struct LauncherTheme;

struct ShaderPreset {
    std::string name;   // display name
    std::string path;   // absolute, "/" separators
};

// The presets the shader row offers, rebuilt by list_shader_presets.
extern std::vector<ShaderPreset> shader_presets;
// The absolute path of assets/shaders; filled on first use when empty.
extern std::string shader_folder;

void draw_display_controls(LauncherModel* model, const LauncherTheme& theme);
// Nothing unless the host offers the shader row.
void draw_shader_row(LauncherModel* model, const LauncherTheme& theme);
// Rebuilds shader_presets from shader_folder.
void list_shader_presets();

// ---- Rules

// The host declares one of the larger display capabilities: the full form.
bool display_uses_full_form(const LauncherModel* model);
// Every preset file under the folder: .glsl and .glslp files (links to files count, links
// to folders are not walked), none under a name starting with "." or "_"; sorted by name.
std::vector<ShaderPreset> scan_shader_presets(const std::filesystem::path& folder);
// "crt/crt-geom_fast" -> "Crt Crt Geom Fast" (the relative path without its extension).
std::string shader_preset_display_name(const std::string& relative_without_extension);
// The preset naming the same file as the stored path, or -1.
int matching_shader_preset(const std::vector<ShaderPreset>& presets, const char* stored_path);
// What choosing a preset stores: under "assets/shaders" on the console "SUPER NINTENDO",
// else relative to the working folder; the full path when no relative path exists.
std::string shader_path_to_store(const std::string& preset_path, const std::string& folder, const char* console_name,
                                 const std::filesystem::path& working_folder);
// The last part of a folder path, a trailing separator kept: "packs/hires/" -> "hires/".
const char* last_path_component(const char* path);
