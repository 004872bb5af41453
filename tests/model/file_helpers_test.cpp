#include "lumora/model/file_helpers.h"
#include "lumora/model/safe_write.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {
size_t file_count(const fs::path& dir) {
    size_t n = 0;
    for (auto& e : fs::directory_iterator(dir)) { (void)e; ++n; }
    return n;
}
}  // namespace

TEST(JoinFolderPath, Cases) {
    struct Case { const char* folder; const char* name; int result; const char* out; };
    const Case cases[] = {
        {"saves", "rom.cfg", 1, "saves/rom.cfg"},
        {"saves", "sub/rom.cfg", 1, "sub/rom.cfg"},
        {"saves", "sub\\rom.cfg", 1, "sub\\rom.cfg"},
        {"", "rom.cfg", 1, "rom.cfg"},
        {nullptr, "rom.cfg", 1, "rom.cfg"},
        {"saves", "", 0, "untouched"},
        {"saves", nullptr, 0, "untouched"},
    };
    for (const Case& c : cases) {
        char out[64];
        std::strcpy(out, "untouched");
        EXPECT_EQ(join_folder_path(c.folder, c.name, out, sizeof out), c.result) << c.out;
        EXPECT_STREQ(out, c.out);
    }
    char small[13];  // "saves/rom.cfg" needs 14 bytes
    EXPECT_EQ(join_folder_path("saves", "rom.cfg", small, sizeof small), 0);
    char exact[14];
    EXPECT_EQ(join_folder_path("saves", "rom.cfg", exact, sizeof exact), 1);
}

TEST(AppendFormat, TruncatesAndStopsWhenFull) {
    char buf[8] = "ab";
    append_format(buf, sizeof buf, "%d-%s", 12, "xyzzy");
    EXPECT_STREQ(buf, "ab12-xy");
    append_format(buf, sizeof buf, "more");
    EXPECT_STREQ(buf, "ab12-xy");
}

TEST(TextCompare, CaseFoldsAsciiOnly) {
    EXPECT_TRUE(equals_ignore_case("Disc 1.CUE", "disc 1.cue"));
    EXPECT_FALSE(equals_ignore_case("abc", "abcd"));
    EXPECT_FALSE(equals_ignore_case("\xC3\x84", "\xC3\xA4"));  // not ASCII: compared as is
    EXPECT_TRUE(file_names_equal("/a/b/Game.NDS", "C:\\roms\\game.nds"));
    EXPECT_FALSE(file_names_equal("/a/b/", "/a/b/game.nds"));
    EXPECT_TRUE(file_names_equal("/a/b/", "c\\"));
}

TEST(CopyTextBounded, CutsAtSizeMinusOne) {
    char buf[4];
    copy_text_bounded(buf, sizeof buf, "abcdef");
    EXPECT_STREQ(buf, "abc");
    copy_text_bounded(buf, sizeof buf, nullptr);
    EXPECT_STREQ(buf, "");
    char one[1] = {'x'};
    copy_text_bounded(one, 1, "abc");
    EXPECT_EQ(one[0], '\0');
}

TEST(LowerFileStem, Cases) {
    struct Case { const char* path; const char* stem; };
    const Case cases[] = {
        {"/games/Disc 1.CUE", "disc 1"}, {".hidden", ".hidden"}, {"a.b.c", "a.b"},
        {"C:\\x\\ROM.Nds", "rom"}, {"", ""}, {"dir.d/noext", "noext"},
    };
    for (const Case& c : cases) {
        char buf[128];
        EXPECT_EQ(lower_file_stem(c.path, buf), std::strlen(c.stem)) << c.path;
        EXPECT_STREQ(buf, c.stem);
    }
    std::string long_name(300, 'A');
    char buf[128];
    EXPECT_EQ(lower_file_stem(long_name.c_str(), buf), 127u);
}

TEST(LineFiles, WriteReadRemove) {
    TempDir dir;
    std::string folder = dir.str() + "/";
    ASSERT_TRUE(write_line_file(folder.c_str(), "rom.cfg", "/roms/game.nds"));
    EXPECT_EQ(read_file(dir / "rom.cfg"), "/roms/game.nds\n");
    char line[1024];
    EXPECT_EQ(read_first_line((dir / "rom.cfg").c_str(), line), 1);
    EXPECT_STREQ(line, "/roms/game.nds");
    // An empty value leaves no file behind.
    EXPECT_TRUE(write_line_file(dir.str().c_str(), "rom.cfg", ""));
    EXPECT_FALSE(fs::exists(dir / "rom.cfg"));
    // A value with a line break would turn into two lines: refused, the old file kept.
    ASSERT_TRUE(write_line_file(dir.str().c_str(), "rom.cfg", "old"));
    EXPECT_FALSE(write_line_file(dir.str().c_str(), "rom.cfg", "a\nb"));
    EXPECT_FALSE(write_line_file(dir.str().c_str(), "rom.cfg", "a\rb"));
    EXPECT_EQ(read_file(dir / "rom.cfg"), "old\n");
    EXPECT_FALSE(write_line_file(dir.str().c_str(), "", "x"));
    std::string long_folder(1100, 'd');
    EXPECT_FALSE(write_line_file(long_folder.c_str(), "rom.cfg", "x"));
}

TEST(LineFiles, SeveralLines) {
    TempDir dir;
    const char* lines[] = {"/discs/one.cue", "", "two.cue"};
    ASSERT_TRUE(write_lines_file(dir.str().c_str(), "disc.cfg", lines, 3));
    EXPECT_EQ(read_file(dir / "disc.cfg"), "/discs/one.cue\n\ntwo.cue\n");
    // One line with a break in it refuses the whole file.
    const char* broken[] = {"/discs/one.cue", "two\n.cue"};
    EXPECT_FALSE(write_lines_file(dir.str().c_str(), "disc.cfg", broken, 2));
    EXPECT_EQ(read_file(dir / "disc.cfg"), "/discs/one.cue\n\ntwo.cue\n");
    EXPECT_TRUE(write_lines_file(dir.str().c_str(), "disc.cfg", nullptr, 0));
    EXPECT_FALSE(fs::exists(dir / "disc.cfg"));
}

TEST(FileOpensForReading, FilesOnly) {
    TempDir dir;
    write_file(dir / "file", "x");
    write_file(dir / "empty", "");
    fs::create_directories(dir / "folder");
    EXPECT_TRUE(file_opens_for_reading((dir / "file").c_str()));
    EXPECT_TRUE(file_opens_for_reading((dir / "empty").c_str()));
    EXPECT_FALSE(file_opens_for_reading((dir / "folder").c_str()));
    EXPECT_FALSE(file_opens_for_reading((dir / "missing").c_str()));
    EXPECT_FALSE(file_opens_for_reading(""));
    EXPECT_FALSE(file_opens_for_reading(nullptr));
}

TEST(ReadFirstLine, LineEndingsAndEmptyFiles) {
    TempDir dir;
    char line[1024];
    write_file(dir / "crlf", "first\r\nsecond\n");
    EXPECT_EQ(read_first_line((dir / "crlf").c_str(), line), 1);
    EXPECT_STREQ(line, "first");
    write_file(dir / "lf", "\n");
    std::strcpy(line, "junk");
    EXPECT_EQ(read_first_line((dir / "lf").c_str(), line), 0);
    EXPECT_STREQ(line, "");
    write_file(dir / "empty", "");
    std::strcpy(line, "junk");
    EXPECT_EQ(read_first_line((dir / "empty").c_str(), line), 0);
    EXPECT_STREQ(line, "");
    std::strcpy(line, "kept");
    EXPECT_EQ(read_first_line((dir / "missing").c_str(), line), 0);
    EXPECT_STREQ(line, "kept");
    fs::create_directory(dir / "folder");
    EXPECT_EQ(read_first_line((dir / "folder").c_str(), line), 0);
    EXPECT_STREQ(line, "kept");
}

TEST(ReadWholeFile, EmptyMissingFolderAndCap) {
    TempDir dir;
    uint8_t* data = nullptr;
    size_t size = 99;
    write_file(dir / "empty", "");
    ASSERT_EQ(read_whole_file((dir / "empty").c_str(), &data, &size), 1);
    EXPECT_EQ(size, 0u);
    ASSERT_NE(data, nullptr);
    std::free(data);

    write_file(dir / "five", "12345");
    data = nullptr;
    ASSERT_EQ(read_whole_file((dir / "five").c_str(), &data, &size), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "12345");
    std::free(data);

    data = nullptr;
    EXPECT_EQ(read_whole_file((dir / "five").c_str(), &data, &size, 4), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(read_whole_file((dir / "missing").c_str(), &data, &size), 0);
    fs::create_directory(dir / "folder");
    EXPECT_EQ(read_whole_file((dir / "folder").c_str(), &data, &size), 0);
    EXPECT_EQ(data, nullptr);
}

TEST(CopyFile, ReportsResultAndNeverLeavesHalfAFile) {
    TempDir dir;
    auto bytes = random_bytes(100000, 3);
    write_file(dir / "src", std::string(bytes.begin(), bytes.end()));
    EXPECT_TRUE(copy_file((dir / "src").c_str(), (dir / "dst").c_str()));
    EXPECT_EQ(read_file(dir / "dst"), read_file(dir / "src"));

    EXPECT_FALSE(copy_file((dir / "missing").c_str(), (dir / "dst2").c_str()));
    EXPECT_FALSE(fs::exists(dir / "dst2"));
    fs::create_directory(dir / "srcdir");
    EXPECT_FALSE(copy_file((dir / "srcdir").c_str(), (dir / "dst2").c_str()));
    // A folder where the destination should be: refused, the folder stays.
    fs::create_directory(dir / "in_the_way");
    EXPECT_FALSE(copy_file((dir / "src").c_str(), (dir / "in_the_way").c_str()));
    EXPECT_TRUE(fs::is_directory(dir / "in_the_way"));
    EXPECT_FALSE(copy_file((dir / "src").c_str(), (dir / "no/such/folder/dst").c_str()));
}

TEST(SafeWrite, ReplacesAtomicallyAndKeepsMode) {
    TempDir dir;
    auto target = dir / "mods.ini";
    write_file(target, "old\n");
    ::chmod(target.c_str(), 0640);
    std::string err;
    ASSERT_TRUE(safe_write_file(target.string(), "new\n", &err)) << err;
    EXPECT_EQ(read_file(target), "new\n");
    struct stat st{};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(file_count(dir.path()), 1u);  // no temporary file left over

    auto fresh = dir / "fresh.ini";
    ASSERT_TRUE(safe_write_file(fresh.string(), "x"));
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~current_umask());
}

TEST(SafeWrite, FollowsSymbolicLinksToTheRealFile) {
    TempDir dir;
    fs::create_directory(dir / "real");
    write_file(dir / "real/keybinds.ini", "old");
    fs::create_symlink(dir / "real/keybinds.ini", dir / "link.ini");
    ASSERT_TRUE(safe_write_file((dir / "link.ini").string(), "new"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(read_file(dir / "real/keybinds.ini"), "new");
    EXPECT_EQ(file_count(dir / "real"), 1u);
}

TEST(SafeWrite, FailuresLeaveTheOldFileIntact) {
    TempDir dir;
    std::string err;
    // A folder in the way of the target.
    fs::create_directory(dir / "mods.ini");
    EXPECT_FALSE(safe_write_file((dir / "mods.ini").string(), "data", &err));
    EXPECT_NE(err.find("mods.ini"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_directory(dir / "mods.ini"));

    // A target name so long that no temporary name fits beside it.
    std::string name(250, 'n');
    write_file(dir / name, "old");
    EXPECT_FALSE(safe_write_file((dir / name).string(), "new", &err));
    EXPECT_EQ(read_file(dir / name), "old");

    // A folder that does not exist.
    EXPECT_FALSE(safe_write_file((dir / "missing/file").string(), "new", &err));
    EXPECT_FALSE(err.empty());

    // An abandoned writer removes its temporary file.
    {
        SafeFileWriter w((dir / "abandoned").string());
        ASSERT_TRUE(w.ok());
        w.write("partial");
    }
    EXPECT_FALSE(fs::exists(dir / "abandoned"));
    EXPECT_EQ(file_count(dir.path()), 2u);  // the folder and the long-named file
}

TEST(ReadFileChecked, OnlyAMissingFileIsMissing) {
    TempDir dir;
    std::string out, err;
    EXPECT_EQ(read_file_checked((dir / "none").string(), out, 100, &err), ReadResult::Missing);
    write_file(dir / "f", "abc");
    EXPECT_EQ(read_file_checked((dir / "f").string(), out, 100, &err), ReadResult::Ok);
    EXPECT_EQ(out, "abc");
    EXPECT_EQ(read_file_checked((dir / "f").string(), out, 2, &err), ReadResult::Failed);
    EXPECT_TRUE(out.empty());
    fs::create_directory(dir / "d");
    EXPECT_EQ(read_file_checked((dir / "d").string(), out, 100, &err), ReadResult::Failed);
    EXPECT_NE(err.find("folder"), std::string::npos) << err;
    write_file(dir / "file", "x");
    EXPECT_EQ(read_file_checked((dir / "file/below").string(), out, 100, &err), ReadResult::Failed);
}
