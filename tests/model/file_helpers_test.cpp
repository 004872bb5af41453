/*
 * Checks path, text and file functions and the safe-write functions, the file tests working on
 * real files in a TempDir. The text functions run through tables or through buffers sized right at
 * the limit. The file functions are judged by their result and by what is on disk afterwards, so a
 * refusal must also leave the old content, link or folder as it was. safe_write_refusals returns
 * its failures as text because two tests share it: one calls it directly, the other also from a
 * forked child without root rights, which hands the text back through a pipe. The last test puts
 * the readers before each kind of special file.
 */
#include "lumora/model/file_helpers.h"
#include "lumora/model/safe_write.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {
// Counts the entries directly in the folder, subfolders and dot names included, so a forgotten
// temporary file shows up as one entry too many.
size_t file_count(const fs::path& dir) {
    size_t n = 0;
    for (auto& e : fs::directory_iterator(dir)) { (void)e; ++n; }
    return n;
}
}  // namespace

// A name that already holds a separator, / or \, is taken as a path of its own and the folder is
// dropped. A missing or empty folder gives the bare name, while a missing or empty name is
// refused.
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
        // Filled beforehand so that the refused rows can show that the buffer was not written to.
        std::strcpy(out, "untouched");
        EXPECT_EQ(join_folder_path(c.folder, c.name, out, sizeof out), c.result) << c.out;
        EXPECT_STREQ(out, c.out);
    }
    char small[13];  // "saves/rom.cfg" needs 14 bytes
    EXPECT_EQ(join_folder_path("saves", "rom.cfg", small, sizeof small), 0);
    // Exactly enough: 5 for "saves", 1 for the slash, 7 for "rom.cfg" and 1 for the terminator.
    char exact[14];
    EXPECT_EQ(join_folder_path("saves", "rom.cfg", exact, sizeof exact), 1);
}

// The text already in the buffer counts against its size. After "ab", 8 bytes leave room for five
// characters and the terminator, so "12-xyzzy" is cut to "12-xy". The second call finds the buffer
// full and changes nothing.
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
    // A path that ends in a separator has an empty file name, which equals only another empty one,
    // as in the next check.
    EXPECT_FALSE(file_names_equal("/a/b/", "/a/b/game.nds"));
    EXPECT_TRUE(file_names_equal("/a/b/", "c\\"));
}

// The size includes the terminator: 4 bytes hold three characters, 1 byte holds none. A null
// source gives an empty text instead of leaving the old one.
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

// The stem loses its folder and whatever follows the last dot, so "a.b.c" gives "a.b". A dot that
// starts the name is no extension, and a dot in a folder's name does not count.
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
    // The result is the length of the stored text, not of the source: 300 letters are cut to the
    // 127 that fit beside the terminator.
    EXPECT_EQ(lower_file_stem(long_name.c_str(), buf), 127u);
}

TEST(LineFiles, WriteReadRemove) {
    TempDir dir;
    // The slash at the end is deliberate: the calls below pass the folder without one and must
    // reach the same file.
    std::string folder = dir.str() + "/";
    ASSERT_TRUE(write_line_file(folder.c_str(), "rom.cfg", "/roms/game.nds"));
    EXPECT_EQ(read_file(dir / "rom.cfg"), "/roms/game.nds\n");
    char line[1024];
    // The reader drops the line break that the writer added, so a value comes back as it was
    // given.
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
    // A folder path this long must be reported as a failure.
    std::string long_folder(1100, 'd');
    EXPECT_FALSE(write_line_file(long_folder.c_str(), "rom.cfg", "x"));
}

// Each entry ends in its own line break and an empty entry stays as an empty line, so the position
// of an entry in the array is also its line number in the file.
TEST(LineFiles, SeveralLines) {
    TempDir dir;
    const char* lines[] = {"/discs/one.cue", "", "two.cue"};
    ASSERT_TRUE(write_lines_file(dir.str().c_str(), "disc.cfg", lines, 3));
    EXPECT_EQ(read_file(dir / "disc.cfg"), "/discs/one.cue\n\ntwo.cue\n");
    // One line with a break in it refuses the whole file.
    const char* broken[] = {"/discs/one.cue", "two\n.cue"};
    EXPECT_FALSE(write_lines_file(dir.str().c_str(), "disc.cfg", broken, 2));
    EXPECT_EQ(read_file(dir / "disc.cfg"), "/discs/one.cue\n\ntwo.cue\n");
    // No lines at all count as success and remove the file, just as an empty value does with
    // write_line_file.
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
    // On Linux a plain open of a folder for reading succeeds, so a successful open alone would not
    // be enough to tell a file.
    EXPECT_FALSE(file_opens_for_reading((dir / "folder").c_str()));
    EXPECT_FALSE(file_opens_for_reading((dir / "missing").c_str()));
    EXPECT_FALSE(file_opens_for_reading(""));
    EXPECT_FALSE(file_opens_for_reading(nullptr));
}

// A result of 0 has two forms. If the file was read but its first line is empty, the buffer is
// cleared; if there is no file to read, the buffer keeps its old text. A caller that wants a
// default on failure can therefore set it before the call.
TEST(ReadFirstLine, LineEndingsAndEmptyFiles) {
    TempDir dir;
    char line[1024];
    write_file(dir / "crlf", "first\r\nsecond\n");
    EXPECT_EQ(read_first_line((dir / "crlf").c_str(), line), 1);
    EXPECT_STREQ(line, "first");
    write_file(dir / "lf", "\n");
    // Old text in the buffer proves that the call clears it.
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

// On success the caller owns the memory and releases it with std::free. On failure the pointer
// stays null.
TEST(ReadWholeFile, EmptyMissingFolderAndCap) {
    TempDir dir;
    uint8_t* data = nullptr;
    // A value that no file here has, so the 0 below must come from the call.
    size_t size = 99;
    write_file(dir / "empty", "");
    ASSERT_EQ(read_whole_file((dir / "empty").c_str(), &data, &size), 1);
    EXPECT_EQ(size, 0u);
    // Even an empty file gives a pointer that is not null, so null cannot be mistaken for "read,
    // but empty".
    ASSERT_NE(data, nullptr);
    std::free(data);

    write_file(dir / "five", "12345");
    data = nullptr;
    ASSERT_EQ(read_whole_file((dir / "five").c_str(), &data, &size), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "12345");
    std::free(data);

    data = nullptr;
    // The last argument is a cap on the size. Five bytes against a cap of 4 are refused as a
    // whole, not cut to four.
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
    // The source has to be found unreadable without leaving an empty destination behind.
    EXPECT_FALSE(fs::exists(dir / "dst2"));
    fs::create_directory(dir / "srcdir");
    EXPECT_FALSE(copy_file((dir / "srcdir").c_str(), (dir / "dst2").c_str()));
    // A folder where the destination should be: refused, the folder stays.
    fs::create_directory(dir / "in_the_way");
    EXPECT_FALSE(copy_file((dir / "src").c_str(), (dir / "in_the_way").c_str()));
    EXPECT_TRUE(fs::is_directory(dir / "in_the_way"));
    // Missing parent folders make the copy fail.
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
    // The mask drops the file type and keeps the permission and special bits. Since the content
    // arrives in a new file, the old mode has to be carried over to it.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(file_count(dir.path()), 1u);  // no temporary file left over

    auto fresh = dir / "fresh.ini";
    ASSERT_TRUE(safe_write_file(fresh.string(), "x"));
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    // A new file gets the rights of an ordinary create: with a umask of 022 that is 0644. A
    // temporary file made by mkstemp would have 0600, which must not show through here.
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~current_umask());
}

// Replacing the path as given would put a plain file where the link was and leave the real file
// old. The count at the end looks for temporary files in the real file's folder.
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
    // The error has to name the target, so that a message shown to the user says which file
    // failed.
    EXPECT_NE(err.find("mods.ini"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_directory(dir / "mods.ini"));

    // A target name so long that no temporary name fits beside it.
    std::string name(250, 'n');
    // Where names may have 255 bytes, 250 are still allowed, but only five are left for what a
    // temporary name adds.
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
        // Nothing completes the write before the block ends, so the cleanup falls to the
        // destructor, and the target must not appear either.
        w.write("partial");
    }
    EXPECT_FALSE(fs::exists(dir / "abandoned"));
    EXPECT_EQ(file_count(dir.path()), 2u);  // the folder and the long-named file
}

// The refusals of the safe-write helper, as lines of failures (empty when all hold), so that
// a child process that dropped its rights can run them too.
std::string safe_write_refusals(const fs::path& dir) {
    std::string failures;
    // Adds one line for a check that does not hold. A gtest assertion would not do here: in a
    // forked child it would be recorded only in the child's own copy of the results.
    auto check = [&](bool ok, const std::string& what) {
        if (!ok) failures += what + "\n";
    };
    std::string err;
    // A file its user marked read-only stays as it is.
    write_file(dir / "readonly.ini", "old");
    ::chmod((dir / "readonly.ini").c_str(), 0444);
    // Replacing a file by renaming needs rights on the folder only, and root may write to it
    // whatever its mode, so the system would not stop either case. The refusal has to come from
    // looking at the file itself.
    check(!safe_write_file((dir / "readonly.ini").string(), "new", &err), "a 0444 file was replaced");
    check(err == (dir / "readonly.ini").string() + " is read-only", "0444 text: " + err);
    check(read_file(dir / "readonly.ini") == "old", "0444 content changed");

    // A link to a file that does not exist yet: the file is made where the link points,
    // the link stays. Relative links count from the link's folder, chains are followed.
    fs::create_directory(dir / "real");
    fs::create_symlink("real/made.ini", dir / "dangling.ini");
    check(safe_write_file((dir / "dangling.ini").string(), "new", &err), "dangling link: " + err);
    check(fs::is_symlink(dir / "dangling.ini"), "the dangling link was replaced");
    check(fs::exists(dir / "real/made.ini") && read_file(dir / "real/made.ini") == "new", "no file behind the link");
    // The first link is made while its target does not exist yet, which symbolic links allow. The
    // write then goes from chain-a over chain-b to real/chained.ini.
    fs::create_symlink(dir / "chain-b.ini", dir / "chain-a.ini");
    fs::create_symlink(dir / "real/chained.ini", dir / "chain-b.ini");
    check(safe_write_file((dir / "chain-a.ini").string(), "chained", &err), "link chain: " + err);
    check(fs::is_symlink(dir / "chain-a.ini") && fs::is_symlink(dir / "chain-b.ini"), "a chained link was replaced");
    check(fs::exists(dir / "real/chained.ini") && read_file(dir / "real/chained.ini") == "chained",
          "no file at the chain's end");

    // A loop of links is refused and left alone.
    fs::create_symlink(dir / "loop-b.ini", dir / "loop-a.ini");
    fs::create_symlink(dir / "loop-a.ini", dir / "loop-b.ini");
    check(!safe_write_file((dir / "loop-a.ini").string(), "new", &err), "a link loop was written");
    // This is the system's text for ELOOP.
    check(err.find("Too many levels of symbolic links") != std::string::npos, "loop text: " + err);
    check(fs::is_symlink(dir / "loop-a.ini") && fs::is_symlink(dir / "loop-b.ini"), "the loop was replaced");

    // A device or a FIFO is never replaced by a file.
    fs::create_symlink("/dev/null", dir / "null.ini");
    check(!safe_write_file((dir / "null.ini").string(), "new", &err), "a link to /dev/null was written");
    // The text names the device the link leads to, not the link.
    check(err == "/dev/null is not a regular file", "device text: " + err);
    check(fs::is_character_file("/dev/null"), "/dev/null was replaced");
    ::mkfifo((dir / "fifo.ini").c_str(), 0644);
    // A plain open of a FIFO for writing waits until someone reads it, and nobody does here.
    check(!safe_write_file((dir / "fifo.ini").string(), "new", &err), "a FIFO was replaced");
    check(fs::is_fifo(dir / "fifo.ini"), "the FIFO is gone");

    // A leading dot is taken as the mark of a temporary file, so no file that the table itself
    // creates may have a name starting with one.
    for (auto& e : fs::directory_iterator(dir))
        check(e.path().filename().string()[0] != '.', "a temporary file was left: " + e.path().string());
    for (auto& e : fs::directory_iterator(dir / "real"))
        check(e.path().filename().string()[0] != '.', "a temporary file was left: " + e.path().string());
    return failures;
}

TEST(SafeWrite, RefusesReadOnlyAndSpecialTargetsAndWritesThroughDanglingLinks) {
    TempDir dir;
    // An empty text means that every check held; otherwise the comparison prints the failed lines.
    // The folder must be fresh, since the table creates fixed names in it.
    EXPECT_EQ(safe_write_refusals(dir.path()), "");
}

namespace {
// Whether every folder from / down to `path` lets others through.
bool others_reach(const fs::path& path) {
    // Grows by one part per round: /tmp/a is checked as /, then /tmp, then /tmp/a.
    fs::path at;
    for (const fs::path& part : fs::absolute(path)) {
        at /= part;
        struct stat st {};
        // The execute bit of a folder is the right to pass through it. One folder without it
        // closes everything below, whatever rights that has.
        if (::stat(at.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !(st.st_mode & S_IXOTH)) return false;
    }
    return true;
}
}  // namespace

// The same table as an ordinary user: run as root, a child drops to uid 65534 first. A
// file of another user, which the folder's rights alone would let it replace, is refused.
// The child's files lie in a folder of the system's temporary folder: the build tree may
// lie where only root enters (a checkout in root's home folder).
TEST(SafeWrite, RefusalsHoldForAnOrdinaryUser) {
    // Without root there is no user to switch to, so the table runs in this process, and the check
    // with another user's file is left out.
    if (::geteuid() != 0) {
        TempDir dir;
        const fs::path folder = dir / "user";
        fs::create_directory(folder);
        EXPECT_EQ(safe_write_refusals(folder), "");
        return;
    }
    fs::path base = fs::temp_directory_path();
    // The system's temporary folder can be set by the environment and may lie in a closed place.
    if (!others_reach(base)) base = "/tmp";
    ASSERT_TRUE(others_reach(base)) << "no temporary folder that uid 65534 can reach";
    TempDir dir(base);
    const fs::path folder = dir / "user";
    fs::create_directory(folder);
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(folder.c_str(), 0777);
    // Root owns this file and its mode lets others only read it. The folder is open to everyone,
    // so a rename by the child could still replace it.
    write_file(folder / "roots.ini", "old");
    ::chmod((folder / "roots.ini").c_str(), 0644);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(out[0]);
        std::string failures;
        // The group has to go first: once the user id is dropped, the process no longer has the
        // right to change its group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            failures = "could not drop to uid 65534\n";
        } else {
            std::string err;
            // Both the refusal and its exact text are needed; a failure for some other reason
            // counts as an error.
            if (safe_write_file((folder / "roots.ini").string(), "new", &err) ||
                err != (folder / "roots.ini").string() + " is read-only")
                failures += "another user's file: " + err + "\n";
            // Created after the rights were dropped, so the child owns this folder and the files
            // the table puts in it.
            fs::create_directory(folder / "table");
            failures += safe_write_refusals(folder / "table");
        }
        // The child leaves through _exit, so neither the destructors of its forked copies, TempDir
        // among them, nor the remaining tests run in it. A short write gives exit code 1.
        ssize_t written = ::write(out[1], failures.data(), failures.size());
        ::_exit(written == ssize_t(failures.size()) ? 0 : 1);
    }
    ::close(out[1]);
    // The parent closed its own write end first: read returns 0 only when no process holds that
    // end open, and otherwise this loop would wait for ever.
    std::string failures;
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) failures.append(buffer, size_t(n));
    ::close(out[0]);
    // The child is waited for only after the pipe has been drained, so it cannot be stuck writing
    // to a full pipe meanwhile.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal may send no text at all, which would look like success without
    // this check.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(failures, "");
    EXPECT_EQ(read_file(folder / "roots.ini"), "old");
}

TEST(ReadFileChecked, OnlyAMissingFileIsMissing) {
    TempDir dir;
    std::string out, err;
    EXPECT_EQ(read_file_checked((dir / "none").string(), out, 100, &err), ReadResult::Missing);
    write_file(dir / "f", "abc");
    EXPECT_EQ(read_file_checked((dir / "f").string(), out, 100, &err), ReadResult::Ok);
    EXPECT_EQ(out, "abc");
    EXPECT_EQ(read_file_checked((dir / "f").string(), out, 2, &err), ReadResult::Failed);
    // The failed read empties the text, so the "abc" of the read before cannot pass for the file's
    // content.
    EXPECT_TRUE(out.empty());
    fs::create_directory(dir / "d");
    EXPECT_EQ(read_file_checked((dir / "d").string(), out, 100, &err), ReadResult::Failed);
    EXPECT_NE(err.find("folder"), std::string::npos) << err;
    write_file(dir / "file", "x");
    // The path runs through a regular file. That is an obstacle, not an absent file, so a caller
    // must not treat it as "nothing saved yet".
    EXPECT_EQ(read_file_checked((dir / "file/below").string(), out, 100, &err), ReadResult::Failed);
}

// Every reader refuses what is not a regular file, at once: a named pipe would otherwise
// wait for a writer for ever, a device would never end. The alarm turns a block into a
// failure instead of a hung test.
TEST(RegularFilesOnly, EveryReaderRefusesWhatIsNotARegularFile) {
    TempDir dir;
    ::alarm(20);
    // One limit of 20 seconds covers all kinds together. It is lifted after the loop, as it would
    // otherwise end the process during a later test.
    for (SpecialFile kind : kSpecialFiles) {
        SCOPED_TRACE(special_file_name(kind));
        const fs::path path = dir / special_file_name(kind);
        make_special_file(path, kind);
        // A link to nothing is the one kind where no file exists, so it alone counts as missing.
        const bool dangling = kind == SpecialFile::DanglingLink;

        ReadResult result = ReadResult::Ok;
        std::string error;
        EXPECT_EQ(open_regular_file(path.c_str(), &result, &error), -1);
        EXPECT_EQ(result, dangling ? ReadResult::Missing : ReadResult::Failed);
        if (!dangling) {
            EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        }
        // Only these two kinds have this wording fixed; for the others the test leaves the text
        // open.
        if (kind == SpecialFile::Fifo || kind == SpecialFile::Device) {
            EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
        }
        EXPECT_EQ(fopen_regular_file(path.c_str()), nullptr);

        std::string text = "old";
        // Compared with the result of open_regular_file, so both functions must judge the same
        // path alike.
        EXPECT_EQ(read_file_checked(path.string(), text, 100, &error), result);
        EXPECT_TRUE(text.empty());
        EXPECT_FALSE(file_opens_for_reading(path.c_str()));
        uint8_t* data = nullptr;
        size_t size = 0;
        EXPECT_EQ(read_whole_file(path.c_str(), &data, &size), 0);
        EXPECT_EQ(data, nullptr);
        char line[1024] = "kept";
        EXPECT_EQ(read_first_line(path.c_str(), line), 0);
        EXPECT_STREQ(line, "kept");
        EXPECT_FALSE(copy_file(path.c_str(), (dir / "copy").c_str()));
        EXPECT_FALSE(fs::exists(dir / "copy"));
        // Being refused must not have changed or replaced the special file either.
        EXPECT_TRUE(is_special_file(path, kind));
    }
    ::alarm(0);

    // A regular file behind a link reads as usual, and its descriptor blocks again.
    write_file(dir / "real", "abc");
    fs::create_symlink(dir / "real", dir / "link");
    int fd = open_regular_file((dir / "link").c_str());
    ASSERT_GE(fd, 0);
    // Opening a FIFO without waiting for its writer takes O_NONBLOCK, but the descriptor handed
    // out must not keep that flag.
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    // Programs started through exec must not inherit the descriptor.
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    ::close(fd);
    std::string text;
    EXPECT_EQ(read_file_checked((dir / "link").string(), text, 100), ReadResult::Ok);
    EXPECT_EQ(text, "abc");
}
