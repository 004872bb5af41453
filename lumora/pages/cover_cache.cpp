// The cover cache record.
#include "lumora/pages/cover_cache.h"

CoverCache game_panel_cover_cache;

void release_cover_cache() {
    CoverCache& cache = game_panel_cover_cache;
    for (LauncherTexture& texture : cache.textures) delete_texture(&texture);
    cache.textures.clear();
    cache.paths.clear();
    cache.key.clear();
    cache.index = 0;
    cache.gallery_open = false;
}
