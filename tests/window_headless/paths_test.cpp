// Asset paths, same-file tests and file URIs.
#include "lumora/window/paths.h"
#include "support/test_helpers.h"

#include <SDL3/SDL_filesystem.h>
#include <gtest/gtest.h>

namespace {

// SDL_GetBasePath can return null, and building a std::string from null is undefined, so an empty
// string stands in for it. SDL keeps ownership of the text; this returns a copy.
std::string base_dir() {
    const char* base = SDL_GetBasePath();
    return base ? base : "";
}

}  // namespace

TEST(AbsoluteFromBaseDir, ResolvesRelativeKeepsAbsolute) {
    const std::string base = base_dir();
    // Both checks must stop the test: back() on an empty string is undefined, and the expected
    // values below are plain concatenations that need the trailing slash.
    ASSERT_FALSE(base.empty());
    ASSERT_EQ(base.back(), '/');
    EXPECT_EQ(absolute_from_base_dir("assets\\img\\boxart.tga"), base + "assets/img/boxart.tga");
    EXPECT_EQ(absolute_from_base_dir("/usr/share/x.png"), "/usr/share/x.png");
    // A leading backslash counts as a root, so the base folder is not put in front.
    EXPECT_EQ(absolute_from_base_dir("\\srv\\x.png"), "/srv/x.png");
    EXPECT_EQ(absolute_from_base_dir("C:\\x\\y.png"), "C:/x/y.png");
    EXPECT_EQ(absolute_from_base_dir(""), base);
    // Null gives the same result as an empty text: the base folder itself.
    EXPECT_EQ(absolute_from_base_dir(nullptr), base);
    // A drive letter needs the separator after the colon.
    EXPECT_EQ(absolute_from_base_dir("C:x"), base + "C:x");
}

TEST(SameFile, EquivalentPathsAndRelativeToBase) {
    testing_support::TempDir dir;
    testing_support::write_file(dir / "shader.glsl", "x");
    const std::string path = (dir / "shader.glsl").string();
    // The two texts differ by "/./", so comparing them as strings would fail.
    EXPECT_TRUE(same_file(path, (dir.str() + "/./shader.glsl").c_str()));
    EXPECT_FALSE(same_file(path, (dir.str() + "/missing.glsl").c_str()));
    EXPECT_FALSE(same_file(path, ""));
    EXPECT_FALSE(same_file(path, nullptr));

    // A text relative to the executable's folder names the same file.
    const std::string base = base_dir();
    // The probe goes beside the executable, so that folder must be writable when the tests run.
    testing_support::write_file(base + "same_file_probe.txt", "y");
    EXPECT_TRUE(same_file(base + "same_file_probe.txt", "same_file_probe.txt"));
    // EXPECT_TRUE above lets the test continue after a mismatch, so the probe is still removed.
    std::filesystem::remove(base + "same_file_probe.txt");
}

TEST(PathToFileUri, EncodesAndNormalises) {
    struct Case { const char* path; const char* uri; };
    // Dot segments collapse, "mods" gains a root slash, and the two UTF-8 bytes C3 A9 become
    // %C3%A9. A colon turns into %3A except after a drive letter.
    const Case cases[] = {
        {"/home/u/My Games/a b", "file:///home/u/My%20Games/a%20b"},
        {"/home/u/x/../y", "file:///home/u/y"},
        {"mods", "file:///mods"},
        {"/a/\xC3\xA9", "file:///a/%C3%A9"},
        {"/a/b@c+d#e:f", "file:///a/b%40c%2Bd%23e%3Af"},
        {"C:/games", "file:///C:/games"},
        {"/keep-._~", "file:///keep-._~"},
    };
    for (const Case& c : cases) EXPECT_EQ(path_to_file_uri(c.path), c.uri) << c.path;
}

TEST(FolderToFileUrl, FoldersFilesAndEmpty) {
    testing_support::TempDir dir;
    testing_support::write_file(dir / "file.txt", "x");
    // Both outputs start with old text, so the checks below prove that a call overwrites them.
    std::string url = "stale", error = "stale";
    EXPECT_FALSE(folder_to_file_url("", url, error));
    EXPECT_EQ(url, "");
    EXPECT_EQ(error, "No folder selected.");
    EXPECT_FALSE(folder_to_file_url(nullptr, url, error));
    EXPECT_EQ(error, "No folder selected.");

    // An existing regular file gets the same message as a missing path.
    EXPECT_FALSE(folder_to_file_url((dir / "file.txt").c_str(), url, error));
    EXPECT_EQ(error, "The selected folder does not exist.");
    EXPECT_FALSE(folder_to_file_url((dir / "missing").c_str(), url, error));
    EXPECT_EQ(error, "The selected folder does not exist.");

    ASSERT_TRUE(folder_to_file_url(dir.str().c_str(), url, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(url, path_to_file_uri(dir.path()));
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(url.rfind("file:///", 0), 0u);

    // A path through a regular file cannot be queried: the system's own words.
    EXPECT_FALSE(folder_to_file_url((dir / "file.txt" / "sub").c_str(), url, error));
    // The wording depends on the system, so the test asks just for some text other than the fixed
    // message.
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error, "The selected folder does not exist.");
}
