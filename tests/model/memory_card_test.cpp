/*
 * Checks the function that writes a blank memory card image by reading the finished file back from
 * a temporary folder and comparing it byte by byte. The image is treated as 128-byte frames: the
 * first 64 make up the directory block, and the rest is the data area. The other tests cover names
 * that have to be refused and a write that is cut short, where the return value and what is left
 * on disk must agree.
 */
#include "lumora/model/memory_card.h"

#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::read_file;
using testing_support::TempDir;

namespace {

// Frame 63 starts at byte 63 * 128 = 8064. A start beyond the end makes substr throw, so the image
// size is asserted before the first call.
std::string frame(const std::string& image, size_t index) { return image.substr(index * kMemcardFrameSize, kMemcardFrameSize); }

// Where char is signed, 0xA0 would read as -96 and never equal the expected 160; the cast prevents
// that.
uint8_t byte_at(const std::string& s, size_t i) { return uint8_t(s[i]); }

}  // namespace

TEST(BlankMemoryCard, LayoutOfTheDirectoryBlockAndTheDataArea) {
    TempDir dir;
    std::string path = (dir / "card.mcr").string();
    ASSERT_EQ(write_blank_memcard(path.c_str()), 0);
    std::string image = read_file(path);
    ASSERT_EQ(image.size(), 131072u);

    std::string header = frame(image, 0);
    EXPECT_EQ(header.substr(0, 2), "MC");
    EXPECT_EQ(header.substr(2, 125), std::string(125, '\0'));
    // The checksum of the two letters: 0x4D ^ 0x43 = 0x0E, and the zeros between add nothing.
    EXPECT_EQ(byte_at(header, 127), 0x0E);
    EXPECT_EQ(frame(image, 63), header);

    for (size_t f = 1; f <= 15; ++f) {
        std::string d = frame(image, f);
        EXPECT_EQ(byte_at(d, 0), 0xA0) << f;
        EXPECT_EQ(d.substr(1, 7), std::string(7, '\0')) << f;
        EXPECT_EQ(byte_at(d, 8), 0xFF) << f;
        EXPECT_EQ(byte_at(d, 9), 0xFF) << f;
        EXPECT_EQ(d.substr(10, 117), std::string(117, '\0')) << f;
        EXPECT_EQ(byte_at(d, 127), 0xA0) << f;
    }
    for (size_t f = 16; f <= 35; ++f) {
        std::string b = frame(image, f);
        EXPECT_EQ(b.substr(0, 4), std::string(4, '\xFF')) << f;
        EXPECT_EQ(b.substr(4, 4), std::string(4, '\0')) << f;
        EXPECT_EQ(b.substr(8, 2), std::string(2, '\xFF')) << f;
        // Six bytes of 0xFF cancel out in pairs, so the checksum is zero here.
        EXPECT_EQ(byte_at(b, 127), 0x00) << f;
    }
    for (size_t f = 36; f <= 62; ++f) EXPECT_EQ(frame(image, f), std::string(128, '\0')) << f;
    EXPECT_EQ(image.substr(8192), std::string(131072 - 8192, '\xFF'));
    // Every directory frame's last byte is the XOR of the rest.
    for (size_t f = 0; f < 64; ++f) {
        std::string d = frame(image, f);
        uint8_t x = 0;
        for (size_t i = 0; i < 127; ++i) x ^= byte_at(d, i);
        EXPECT_EQ(byte_at(d, 127), x) << f;
    }
}

TEST(BlankMemoryCard, RefusesExistingFilesAndPathsItCannotCreate) {
    TempDir dir;
    std::string path = (dir / "card.mcr").string();
    testing_support::write_file(path, "keep me");
    EXPECT_EQ(write_blank_memcard(path.c_str()), -1);
    EXPECT_EQ(read_file(path), "keep me");

    std::filesystem::create_directory(dir / "folder");
    EXPECT_EQ(write_blank_memcard((dir / "folder").c_str()), -1);
    EXPECT_EQ(write_blank_memcard((dir / "missing" / "card.mcr").c_str()), -1);
    EXPECT_EQ(write_blank_memcard(""), -1);
    EXPECT_EQ(write_blank_memcard(nullptr), -1);

    // A dangling link is an existing name too: nothing is created through it.
    std::filesystem::create_symlink(dir / "target.mcr", dir / "link.mcr");
    EXPECT_EQ(write_blank_memcard((dir / "link.mcr").c_str()), -1);
    EXPECT_FALSE(std::filesystem::exists(dir / "target.mcr"));
}

// A file size limit below the image makes the write fail halfway; the card that could not
// be finished is gone, so the retry succeeds.
TEST(BlankMemoryCard, FailedWriteLeavesNoPartialCard) {
    TempDir dir;
    std::string path = (dir / "card.mcr").string();
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The default action of SIGXFSZ ends the process. Ignored, it lets the write return an
        // error that the function can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Half of the 8192-byte directory block. The limit is set in the forked child, so the
        // parent's retry below runs without it.
        limit.rlim_cur = 4096;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
        int result = write_blank_memcard(path.c_str());
        bool left = std::filesystem::exists(path);
        ::_exit(result == -1 && !left ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(write_blank_memcard(path.c_str()), 0);
    EXPECT_EQ(read_file(path).size(), kMemcardImageSize);
}
