// The game panel's cover images of disc consoles: the covers found for the identified
// game's serial and their textures, kept while the same game stays selected.
#pragma once
#include "lumora/window/textures.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The kept textures never hold more than this many pixels together.
constexpr int64_t kCoverTextureBudget = 33554432;

struct CoverCache {
    std::string key;                              // the serial the cache was built for
    std::vector<std::filesystem::path> paths;     // cover files in display order
    std::vector<LauncherTexture> textures;        // the covers loaded and shown
    size_t index = 0;                             // the cover shown
    bool gallery_open = false;                    // the "Cover gallery" modal is open
};

extern CoverCache game_panel_cover_cache;

// Deletes every cover texture, empties the lists and resets the shown cover and the key,
// so the next frame loop builds the cache again in its own GUI context.
void release_cover_cache();
