// The game panel's cover images of disc consoles: the covers found for the identified
// game's serial and their textures, kept while the same game stays selected, within a
// fixed pixel budget.
#pragma once
#include "lumora/window/textures.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct LauncherModel;

// The kept textures never hold more than this many pixels together.
constexpr int64_t kCoverTextureBudget = 33554432;
// Larger files are not listed.
constexpr uintmax_t kCoverFileSizeLimit = 33554432;

struct CoverCache {
    std::string key;                              // the serial the cache was built for
    std::vector<std::filesystem::path> paths;     // cover files in display order
    std::vector<LauncherTexture> textures;        // the covers loaded and shown
    size_t index = 0;                             // the cover shown
    bool gallery_open = false;                    // the "Cover gallery" modal is open
};

extern CoverCache game_panel_cover_cache;

// A serial that may name a cover folder: 1-64 of A-Z a-z 0-9 - . _, not starting with ".".
bool cover_key_valid(const std::string& key);
// The sorted cover files of the key under the root, or nothing.
std::vector<std::filesystem::path> list_cover_images(const std::filesystem::path& cover_root, const std::string& key);
// 0 "front", 1 "back", 2 "disc", 3 anything else, by the lower-cased file name.
int cover_image_rank(const std::filesystem::path& path);
bool cover_image_less(const std::filesystem::path& a, const std::filesystem::path& b);
// The folder that holds the per-game cover folders: artwork/ in the executable's folder.
std::filesystem::path cover_root_folder();

// How cover files become textures: the image's size from its header, the decode into a
// texture, and its release. The frame loop uses the texture functions of the window.
struct CoverImageLoader {
    bool (*read_size)(const char* path, int* width, int* height);
    LauncherTexture (*load)(const char* path);
    void (*release)(LauncherTexture* texture);
};
const CoverImageLoader& texture_cover_loader();

// Brings the cache up to the model's serial; nothing happens while the serial is the same.
void refresh_cover_cache(LauncherModel* model);
void refresh_cover_cache_from(LauncherModel* model, const std::filesystem::path& cover_root,
                              const CoverImageLoader& loader);
// Browsing the loaded covers, wrapping at both ends.
void show_previous_cover();
void show_next_cover();

// Deletes every cover texture, empties the lists and resets the shown cover and the key,
// so the next frame loop builds the cache again in its own GUI context.
void release_cover_cache();
