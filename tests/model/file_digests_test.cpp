#include "lumora/model/file_digests.h"

#include "lumora/model/checksums.h"
#include "lumora/model/content_identification.h"
#include "model_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

using namespace model_test;

namespace {

std::string hex(const uint8_t* d, size_t n) {
    std::string s;
    char pair[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", d[i]);
        s += pair;
    }
    return s;
}

const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

class FileDigestsTest : public WorkingFolderTest {};

}  // namespace

// Chunk by chunk gives the digests of the whole buffer, with the file's size and the
// hashed start on, before and after chunk edges.
TEST_F(FileDigestsTest, ChunksGiveTheWholeBuffersDigests) {
    constexpr size_t chunk = 4096;
    const auto random = testing_support::random_bytes(2 * chunk + 600, 3);
    const std::string all(random.begin(), random.end());
    for (size_t size : {size_t(0), size_t(1), chunk - 1, chunk, chunk + 1, 2 * chunk + 513}) {
        const std::string content = all.substr(0, size);
        const std::string path = make_file("f" + std::to_string(size), content);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        for (size_t offset : {size_t(0), size_t(16), size_t(512)}) {
            if (offset > size) continue;
            SCOPED_TRACE(std::to_string(size) + " bytes from " + std::to_string(offset));
            const std::string hashed = content.substr(offset);
            FileDigests d;
            ASSERT_TRUE(digest_file_range(fd, offset, size - offset, kDigestSha1 | kDigestSha256 | kDigestCrc32, &d,
                                          chunk));
            uint8_t sha1_whole[20], sha256_whole[32];
            sha1(bytes(hashed), hashed.size(), sha1_whole);
            sha256(bytes(hashed), hashed.size(), sha256_whole);
            EXPECT_EQ(hex(d.sha1, 20), hex(sha1_whole, 20));
            EXPECT_EQ(hex(d.sha256, 32), hex(sha256_whole, 32));
            EXPECT_EQ(d.crc32, crc32(bytes(hashed), hashed.size()));
            // Only what was asked for is taken.
            FileDigests only;
            ASSERT_TRUE(digest_file_range(fd, offset, size - offset, kDigestSha1, &only, chunk));
            EXPECT_EQ(only.kinds, unsigned(kDigestSha1));
            EXPECT_EQ(hex(only.sha1, 20), hex(sha1_whole, 20));
        }
        // A file that ends before the range does is a read failure, also for an empty range
        // that starts past the end; an empty range at the end is the digest of nothing.
        FileDigests d;
        EXPECT_FALSE(digest_file_range(fd, 0, size + 1, kDigestSha1, &d, chunk));
        ASSERT_TRUE(digest_file_range(fd, size, 0, kDigestSha1, &d, chunk));
        EXPECT_EQ(hex(d.sha1, 20), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
        for (uint64_t past : {uint64_t(size) + 1, uint64_t(size) + chunk, uint64_t(1) << 62}) {
            SCOPED_TRACE("empty range at " + std::to_string(past));
            EXPECT_FALSE(digest_file_range(fd, past, 0, kDigestSha1, &d, chunk));
        }
        EXPECT_FALSE(digest_file_range(fd, UINT64_MAX, 1, kDigestSha1, &d, chunk)) << "a range past every offset";
        ::close(fd);
    }
}

// The real chunk size, through identification: one chunk and one byte.
TEST_F(FileDigestsTest, IdentificationHashesAcrossTheChunkEdge) {
    const auto random = testing_support::random_bytes(kDigestChunk + 1, 5);
    const std::string content(random.begin(), random.end());
    const std::string path = make_file("big.nds", content);
    MeridoLauncherCHostConfig host{};
    auto m = make_model(host, "nds");
    model_select_content(m.get(), path.c_str());
    EXPECT_EQ(m->content_sha1, sha1_of(content));
    // No rule compares them, so they wait for "Copy details".
    EXPECT_STREQ(m->content_sha256, "");
    EXPECT_STREQ(m->content_crc32, "");
    ASSERT_TRUE(model_complete_content_digests(m.get()));
    uint8_t sha256_whole[32];
    sha256(bytes(content), content.size(), sha256_whole);
    EXPECT_EQ(m->content_sha256, hex(sha256_whole, 32));
    char crc_text[9];
    std::snprintf(crc_text, sizeof crc_text, "%08X", crc32(bytes(content), content.size()));
    EXPECT_STREQ(m->content_crc32, crc_text);
}
