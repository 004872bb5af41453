// Cover images: where they are looked for, which files count, their order, and the cache
// of their textures.
//
//   1. Keys, ranks and order
//   2. Listing a cover folder
//   3. The cache: refresh within the pixel budget, browsing, release
#include "lumora/pages/cover_cache.h"

#include "lumora/model/launcher_model.h"
#include "lumora/window/paths.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

CoverCache game_panel_cover_cache;

// ---- 1. Keys, ranks and order ----------------------------------------------------------

namespace {

std::string lower_ascii(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool cover_extension(const fs::path& path) {
    const std::string name = path.filename().string();
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string extension = lower_ascii(name.substr(dot));
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg" || extension == ".tga";
}

}  // namespace

bool cover_key_valid(const std::string& key) {
    if (key.empty() || key.size() > 64 || key[0] == '.') return false;
    for (char c : key)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_') return false;
    return true;
}

int cover_image_rank(const fs::path& path) {
    const std::string name = lower_ascii(path.filename().string());
    if (name.find("front") != std::string::npos) return 0;
    if (name.find("back") != std::string::npos) return 1;
    if (name.find("disc") != std::string::npos) return 2;
    return 3;
}

bool cover_image_less(const fs::path& a, const fs::path& b) {
    const int ra = cover_image_rank(a), rb = cover_image_rank(b);
    if (ra != rb) return ra < rb;
    return a.native() < b.native();
}

fs::path cover_root_folder() {
    fs::path base = fs::path(absolute_from_base_dir("")).lexically_normal();
    // "/opt/game/" and "/opt/game" name one folder.
    if (!base.has_filename() && base.has_parent_path() && base != base.root_path()) base = base.parent_path();
    return base / "artwork";
}

// ---- 2. Listing a cover folder ---------------------------------------------------------

std::vector<fs::path> list_cover_images(const fs::path& cover_root, const std::string& key) {
    if (!cover_key_valid(key)) return {};
    try {
        std::error_code ec;
        const fs::path folder = fs::absolute(cover_root / key, ec).lexically_normal();
        if (ec) return {};
        std::vector<fs::path> found;
        fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
        if (ec) return {};
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec) break;
            std::error_code entry_ec;
            // A link is judged by itself: a link to a picture is not a cover.
            if (it->is_symlink(entry_ec) || entry_ec) continue;
            if (!it->is_regular_file(entry_ec) || entry_ec) continue;
            if (!cover_extension(it->path())) continue;
            const uintmax_t size = it->file_size(entry_ec);
            if (entry_ec || size > kCoverFileSizeLimit) continue;
            found.push_back(it->path());
        }
        std::sort(found.begin(), found.end(), cover_image_less);
        return found;
    } catch (...) {
        return {};
    }
}

// ---- 3. The cache ----------------------------------------------------------------------

const CoverImageLoader& texture_cover_loader() {
    static const CoverImageLoader loader = {read_image_size, load_texture, delete_texture};
    return loader;
}

namespace {

void empty_cache(CoverCache& cache, void (*release)(LauncherTexture*)) {
    for (LauncherTexture& texture : cache.textures) release(&texture);
    cache.textures.clear();
    cache.paths.clear();
    cache.index = 0;
    cache.gallery_open = false;
}

}  // namespace

void refresh_cover_cache_from(LauncherModel* model, const fs::path& cover_root, const CoverImageLoader& loader) {
    CoverCache& cache = game_panel_cover_cache;
    const std::string serial = model ? std::string(model->disc_serial, strnlen(model->disc_serial, sizeof model->disc_serial))
                                     : std::string();
    if (serial == cache.key) return;
    empty_cache(cache, loader.release);
    cache.key = serial;
    cache.paths = list_cover_images(cover_root, serial);

    int64_t total = 0;
    for (const fs::path& path : cache.paths) {
        // The header says how large the image is; one that cannot fit what is left of the
        // budget is never decoded (a small file can declare an enormous image).
        int width = 0, height = 0;
        if (!loader.read_size(path.c_str(), &width, &height) || width <= 0 || height <= 0) continue;
        if (total + int64_t(width) * int64_t(height) > kCoverTextureBudget) continue;
        LauncherTexture texture = loader.load(path.c_str());
        if (texture.id == 0) continue;
        // The file may have changed since its header was read.
        const int64_t pixels = int64_t(texture.width) * int64_t(texture.height);
        if (texture.width <= 0 || texture.height <= 0 || total + pixels > kCoverTextureBudget) {
            loader.release(&texture);
            continue;
        }
        cache.textures.push_back(texture);
        total += pixels;
    }
}

void refresh_cover_cache(LauncherModel* model) {
    refresh_cover_cache_from(model, cover_root_folder(), texture_cover_loader());
}

void show_previous_cover() {
    CoverCache& cache = game_panel_cover_cache;
    const size_t count = cache.textures.size();
    if (count) cache.index = (cache.index + count - 1) % count;
}

void show_next_cover() {
    CoverCache& cache = game_panel_cover_cache;
    const size_t count = cache.textures.size();
    if (count) cache.index = (cache.index + 1) % count;
}

void release_cover_cache() {
    empty_cache(game_panel_cover_cache, delete_texture);
    game_panel_cover_cache.key.clear();
}
