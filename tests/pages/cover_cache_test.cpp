// Cover images: which files of a cover folder count and in what order, and the cache that
// keeps their textures within the pixel budget, refusing by the header before decoding.
#include "lumora/model/file_helpers.h"
#include "lumora/pages/cover_cache.h"
#include "lumora/pages/game_panel.h"
#include "lumora/pages/page_layouts.h"
#include "pages_test_support.h"
#include "support/page_harness.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::write_file;

std::vector<std::string> names(const std::vector<fs::path>& paths) {
    std::vector<std::string> out;
    for (const fs::path& p : paths) out.push_back(p.filename().string());
    return out;
}

// A loader that knows each file's size from a table and counts what it decodes.
struct FakeImages {
    static inline std::map<std::string, std::pair<int, int>> header;    // what read_size says
    static inline std::map<std::string, std::pair<int, int>> decoded;   // what load gives, when it differs
    static inline std::vector<std::string> loads;
    static inline int released = 0;
    static inline unsigned next_id = 1;

    static void reset() {
        header.clear();
        decoded.clear();
        loads.clear();
        released = 0;
    }
    static std::string name_of(const char* path) { return fs::path(path).filename().string(); }
    static bool read_size(const char* path, int* w, int* h) {
        auto it = header.find(name_of(path));
        if (it == header.end()) return false;
        *w = it->second.first;
        *h = it->second.second;
        return true;
    }
    static LauncherTexture load(const char* path) {
        loads.push_back(name_of(path));
        auto it = decoded.find(name_of(path));
        auto size = it != decoded.end() ? it->second : header.at(name_of(path));
        return {next_id++, size.first, size.second};
    }
    static void release(LauncherTexture* t) {
        ++released;
        t->id = 0;
    }
    static constexpr CoverImageLoader loader{read_size, load, release};
};

// The smallest PNG header stb_image will size: signature and an IHDR chunk.
std::string png_header(uint32_t width, uint32_t height) {
    auto be32 = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    std::string png = "\x89PNG\r\n\x1a\n";
    png += be32(13) + "IHDR" + be32(width) + be32(height);
    png += std::string("\x08\x06\x00\x00\x00", 5);
    png += be32(0);   // CRC, not checked for sizing
    return png;
}

class CoverCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeImages::reset();
        game_panel_cover_cache = CoverCache{};
        model = pages_test::make_ds_model();
        model->profile = nullptr;
    }
    void TearDown() override {
        select("");   // releases what the test loaded
        game_panel_cover_cache = CoverCache{};
    }
    void select(const char* serial) {
        copy_text_bounded(model->disc_serial, sizeof model->disc_serial, serial);
        refresh_cover_cache_from(model.get(), root.path(), FakeImages::loader);
    }
    std::vector<int> shown_widths() const {
        std::vector<int> out;
        for (const LauncherTexture& t : game_panel_cover_cache.textures) out.push_back(t.width);
        return out;
    }

    TempDir root;
    std::unique_ptr<LauncherModel> model;
};

}  // namespace

TEST(CoverListing, RanksAndOrder) {
    TempDir root;
    for (const char* name : {"back.png", "front.jpg", "disc.tga", "z.png", "a.png"}) write_file(root / "SLUS-1" / name, "x");
    EXPECT_EQ(names(list_cover_images(root.path(), "SLUS-1")),
              (std::vector<std::string>{"front.jpg", "back.png", "disc.tga", "a.png", "z.png"}));
    EXPECT_EQ(cover_image_rank("/c/disc_front.png"), 0);   // "front" is tested first
    EXPECT_EQ(cover_image_rank("/c/BackCover.PNG"), 1);
    EXPECT_EQ(cover_image_rank("/c/Disc.png"), 2);
    EXPECT_EQ(cover_image_rank("/c/spine.png"), 3);
    // Equal ranks go by the whole path's bytes, a prefix first.
    EXPECT_TRUE(cover_image_less("/c/a.png", "/c/a.png.png"));
    EXPECT_FALSE(cover_image_less("/c/a.png.png", "/c/a.png"));
    EXPECT_TRUE(cover_image_less("/c/B.png", "/c/a.png"));
    EXPECT_TRUE(cover_image_less("/c/z_front.png", "/c/a_back.png"));
    EXPECT_FALSE(cover_image_less("/c/a.png", "/c/a.png"));
}

TEST(CoverListing, WhichFilesCount) {
    TempDir root;
    const fs::path folder = root / "SLUS-2";
    for (const char* name : {"FRONT.PNG", "Cover.JPEG", "cover.gif", "cover.png.bak", "noextension", ".png"})
        write_file(folder / name, "x");
    write_file(root / "elsewhere/picture.png", "x");
    fs::create_symlink(root / "elsewhere/picture.png", folder / "linked.png");
    fs::create_directories(folder / "folder.png");
    // The size limit and one byte over (sparse files).
    write_file(folder / "limit.png", "");
    fs::resize_file(folder / "limit.png", kCoverFileSizeLimit);
    write_file(folder / "over.png", "");
    fs::resize_file(folder / "over.png", kCoverFileSizeLimit + 1);
    EXPECT_EQ(names(list_cover_images(root.path(), "SLUS-2")),
              (std::vector<std::string>{"FRONT.PNG", ".png", "Cover.JPEG", "limit.png"}));
}

TEST(CoverListing, KeysThatNameNoFolder) {
    // The covers lie one level down, so that the key ".." still names a folder of the test's own.
    TempDir dir;
    const fs::path root = dir / "covers";
    const std::string longest(64, 'K');
    for (const std::string& key : {longest, std::string(".hidden"), std::string("a b"), std::string("a/b"),
                                   std::string(65, 'K'), std::string("..")})
        write_file(root / key / "front.png", "x");
    EXPECT_EQ(list_cover_images(root, longest).size(), 1u);
    for (const std::string& key : {std::string(65, 'K'), std::string(".hidden"), std::string("a b"),
                                   std::string("a/b"), std::string(".."), std::string()}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(cover_key_valid(key));
        EXPECT_TRUE(list_cover_images(root, key).empty());
    }
    EXPECT_TRUE(cover_key_valid("SLUS_01234.v2-b"));
    // A missing folder, and a key that names a file.
    write_file(root / "file-key", "x");
    EXPECT_TRUE(list_cover_images(root, "missing").empty());
    EXPECT_TRUE(list_cover_images(root, "file-key").empty());
    // The root for the launcher: artwork/ in the executable's folder.
    const fs::path artwork = cover_root_folder();
    EXPECT_TRUE(artwork.is_absolute());
    EXPECT_EQ(artwork.filename(), "artwork");
    EXPECT_FALSE(artwork.parent_path().filename().empty());
}

TEST_F(CoverCacheTest, ThePixelBudget) {
    // In display order: a, b (too large for what is left), c (fills the budget exactly),
    // d (one pixel over). Only a and c are ever decoded.
    for (const char* name : {"a_front.png", "b_back.png", "c_disc.png", "d.png"}) write_file(root / "SLUS-3" / name, "x");
    FakeImages::header = {{"a_front.png", {4096, 4096}}, {"b_back.png", {5000, 4000}},
                          {"c_disc.png", {4096, 4096}}, {"d.png", {1, 1}}};
    select("SLUS-3");
    EXPECT_EQ(FakeImages::loads, (std::vector<std::string>{"a_front.png", "c_disc.png"}));
    EXPECT_EQ(shown_widths(), (std::vector<int>{4096, 4096}));
    EXPECT_EQ(game_panel_cover_cache.paths.size(), 4u);

    // A later, smaller image still fits after a large one was refused.
    write_file(root / "SLUS-4/a_front.png", "x");
    write_file(root / "SLUS-4/b_back.png", "x");
    write_file(root / "SLUS-4/c_disc.png", "x");
    FakeImages::header = {{"a_front.png", {4096, 4096}}, {"b_back.png", {5000, 5000}}, {"c_disc.png", {100, 50}}};
    select("SLUS-4");
    EXPECT_EQ(FakeImages::released, 2);   // the last serial's two textures
    EXPECT_EQ(shown_widths(), (std::vector<int>{4096, 100}));

    // A file that no longer matches its header when decoded is measured again.
    write_file(root / "SLUS-5/front.png", "x");
    FakeImages::header = {{"front.png", {10, 10}}};
    FakeImages::decoded = {{"front.png", {8192, 8192}}};
    FakeImages::released = 0;
    select("SLUS-5");
    EXPECT_TRUE(game_panel_cover_cache.textures.empty());
    EXPECT_EQ(FakeImages::released, 2 + 1);   // SLUS-4's two, then the oversized one
}

// A few bytes of header can declare an image of 240 million pixels (nearly 1 GB to
// decode): it is refused by its header, never decoded.
TEST_F(CoverCacheTest, AHugeDeclaredImageIsNeverDecoded) {
    write_file(root / "SLUS-6/front.png", png_header(20000, 12000));
    write_file(root / "SLUS-6/small.png", png_header(64, 32));
    write_file(root / "SLUS-6/broken.png", "not a picture");
    int w = 0, h = 0;
    ASSERT_TRUE(read_image_size((root / "SLUS-6/front.png").c_str(), &w, &h));
    EXPECT_EQ(w, 20000);
    EXPECT_FALSE(read_image_size((root / "SLUS-6/broken.png").c_str(), &w, &h));
    static std::vector<std::string> loads;
    loads.clear();
    const CoverImageLoader real_headers = {
        read_image_size,
        [](const char* path) {
            loads.push_back(fs::path(path).filename().string());
            return LauncherTexture{9, 64, 32};
        },
        [](LauncherTexture* t) { t->id = 0; },
    };
    copy_text_bounded(model->disc_serial, sizeof model->disc_serial, "SLUS-6");
    refresh_cover_cache_from(model.get(), root.path(), real_headers);
    EXPECT_EQ(loads, (std::vector<std::string>{"small.png"}));
    EXPECT_EQ(game_panel_cover_cache.textures.size(), 1u);
    model->disc_serial[0] = '\0';
    refresh_cover_cache_from(model.get(), root.path(), real_headers);
    EXPECT_TRUE(game_panel_cover_cache.textures.empty());
}

TEST_F(CoverCacheTest, TheSameGameKeepsItsTexturesAnotherStartsOver) {
    for (const char* name : {"front.png", "back.png", "disc.png"}) write_file(root / "SLUS-7" / name, "x");
    FakeImages::header = {{"front.png", {10, 10}}, {"back.png", {20, 10}}, {"disc.png", {30, 10}}};
    // An unidentified game lists nothing.
    select("");
    EXPECT_TRUE(FakeImages::loads.empty());
    select("SLUS-7");
    ASSERT_EQ(game_panel_cover_cache.textures.size(), 3u);
    show_previous_cover();
    EXPECT_EQ(game_panel_cover_cache.index, 2u);
    show_next_cover();
    show_next_cover();
    EXPECT_EQ(game_panel_cover_cache.index, 1u);
    game_panel_cover_cache.gallery_open = true;
    select("SLUS-7");
    EXPECT_EQ(FakeImages::loads.size(), 3u);   // nothing read again
    EXPECT_EQ(game_panel_cover_cache.index, 1u);
    EXPECT_TRUE(game_panel_cover_cache.gallery_open);
    select("SLUS-8");
    EXPECT_EQ(game_panel_cover_cache.key, "SLUS-8");
    EXPECT_EQ(game_panel_cover_cache.index, 0u);
    EXPECT_FALSE(game_panel_cover_cache.gallery_open);
    EXPECT_TRUE(game_panel_cover_cache.textures.empty());
    EXPECT_EQ(FakeImages::released, 3);
}

// Only disc consoles show covers: a cartridge game never lists its folder.
TEST(CoverListing, ACartridgeNeverListsCovers) {
    testing_support::PageHarness page;
    auto m = pages_test::make_ds_model();
    copy_text_bounded(m->disc_serial, sizeof m->disc_serial, "SLUS-9");
    page.draw_in_window([&] {
        dashboard_body_height = 900.0f;
        draw_game_panel(m.get(), page.theme, false);
    });
    page.step(2);
    EXPECT_EQ(game_panel_cover_cache.key, "");
}
