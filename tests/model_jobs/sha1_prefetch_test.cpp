// The start-up SHA-1 on its own thread (here also under ThreadSanitizer).
#include "lumora/model/checksums.h"
#include "lumora/model/content_identification.h"
#include "lumora/model/file_digests.h"
#include "model/model_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

using namespace model_test;

namespace {

class Sha1Prefetch : public WorkingFolderTest {};

}  // namespace

// The SHA-1 taken at start-up on its own thread is the one identification uses, for that
// file only, once.
TEST_F(Sha1Prefetch, APrefetchedDigestIsTakenForItsFileOnly) {
    const auto random = testing_support::random_bytes(kDigestChunk + 4097, 9);
    const std::string content(random.begin(), random.end());
    const std::string path = make_file("prefetched.nds", content);
    const std::string other = make_file("other.nds", content);

    prefetch_file_sha1(path.c_str(), kContentReadMax);
    int fd = ::open(other.c_str(), O_RDONLY | O_CLOEXEC);
    uint8_t digest[20];
    EXPECT_FALSE(take_prefetched_sha1(fd, digest));   // same bytes, another file
    ::close(fd);
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_TRUE(take_prefetched_sha1(fd, digest));
    char text[41];
    hex_digest(digest, text);
    EXPECT_EQ(text, sha1_of(content));
    EXPECT_FALSE(take_prefetched_sha1(fd, digest));   // taken once
    ::close(fd);

    // Identification takes it: the model's SHA-1 is right whether or not it read the file.
    prefetch_file_sha1(path.c_str(), kContentReadMax);
    MeridoLauncherCHostConfig host{};
    auto m = make_model(host, "nds");
    model_select_content(m.get(), path.c_str());
    EXPECT_EQ(m->content_sha1, sha1_of(content));

    // Nothing is prefetched above the limit, for an empty file, a folder or a missing one.
    for (const std::string& refused : {make_file("empty.nds", ""), path_of("missing.nds"), path_of("")}) {
        prefetch_file_sha1(refused.c_str(), kContentReadMax);
        fd = ::open(refused.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_FALSE(take_prefetched_sha1(fd, digest)) << refused;
        if (fd >= 0) ::close(fd);
    }
    prefetch_file_sha1(path.c_str(), 100);
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_FALSE(take_prefetched_sha1(fd, digest));
    ::close(fd);
}
