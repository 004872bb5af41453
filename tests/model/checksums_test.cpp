/*
 * Checks CRC-32, SHA-1 and SHA-256 against known digests, against sha1sum, sha256sum and python3
 * run as processes, and checks the streaming forms against the one-shot functions. The
 * parameterised tests run once with the CPU's SHA instructions requested and once with the
 * portable code. That switch is shared state, which the fixture sets before each test and puts
 * back after it. The comparisons with system tools need those programs installed.
 */
#include "lumora/model/checksums.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// Writes the high half of each byte first, so 0xAB becomes "ab".
std::string hex(const uint8_t* d, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) { s += digits[d[i] >> 4]; s += digits[d[i] & 15]; }
    return s;
}
std::string sha1_text(const std::string& s) {
    uint8_t d[20];
    sha1(reinterpret_cast<const uint8_t*>(s.data()), s.size(), d);
    // Room for 40 digits and the terminator that hex_digest writes.
    char out[41];
    hex_digest(d, out);
    return out;
}
std::string sha256_text(const std::string& s) {
    uint8_t d[32];
    sha256(reinterpret_cast<const uint8_t*>(s.data()), s.size(), d);
    return hex(d, 32);
}
// The tools print the digest, a space and then the file name, so the text before the first space
// is the digest.
std::string tool_digest(const std::string& tool, const std::string& path) {
    ProcessResult r = run_process({tool, path});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out.substr(0, r.out.find(' '));
}

// Both the SHA-extension transforms and the portable ones must give the published digests.
class ChecksumPaths : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The return value tells whether the extensions are really in use, so a CPU without them
        // skips the true case; the false case runs everywhere.
        bool active = checksums_use_cpu_extensions(GetParam());
        if (GetParam() && !active) GTEST_SKIP() << "this CPU has no SHA extensions";
    }
    // Without this, the portable choice of one test would stay in force for whatever runs next in
    // the process.
    void TearDown() override { checksums_use_cpu_extensions(true); }
};

}  // namespace

TEST(Crc32, CheckValueAndEmpty) {
    EXPECT_EQ(crc32(reinterpret_cast<const uint8_t*>("123456789"), 9), 0xCBF43926u);
    // A null pointer is allowed when the length is 0. A single zero byte, below, does change the
    // result.
    EXPECT_EQ(crc32(nullptr, 0), 0u);
    uint8_t one = 0;
    EXPECT_EQ(crc32(&one, 0), 0u);
    EXPECT_EQ(crc32(&one, 1), 0xD202EF8Du);
}

TEST(HexDigest, LowerCaseOnly) {
    uint8_t d[20];
    std::memset(d, 0xAB, sizeof d);
    char out[41];
    // The filler makes the terminator check meaningful, since untouched memory might happen to
    // hold a zero.
    std::memset(out, 'X', sizeof out);
    hex_digest(d, out);
    std::string expected;
    for (int i = 0; i < 20; ++i) expected += "ab";
    EXPECT_EQ(std::string(out), expected);
    EXPECT_EQ(out[40], '\0');
}

// The 56-byte message is the telling one: with the padding byte and the 8-byte length it comes to
// 65 bytes, one too many for a 64-byte block. The million letters fill exactly 15625 blocks before
// padding.
TEST_P(ChecksumPaths, Fips180Vectors) {
    EXPECT_EQ(sha1_text(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(sha1_text("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(sha1_text("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(sha256_text(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_text("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256_text("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    std::string million(1000000, 'a');
    EXPECT_EQ(sha1_text(million), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
    EXPECT_EQ(sha256_text(million), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST_P(ChecksumPaths, PaddingBoundariesMatchSystemTools) {
    TempDir dir;
    // Padding adds at least 9 bytes, so 55 bytes still fit one block (55 + 9 = 64) and 56 need a
    // second. The same step comes between 119 and 120, one block later.
    for (size_t n : {size_t(0), size_t(1), size_t(55), size_t(56), size_t(57), size_t(63), size_t(64),
                     size_t(65), size_t(119), size_t(120), size_t(127), size_t(128), size_t(129)}) {
        std::string data(n, '\0');
        for (size_t i = 0; i < n; ++i) data[i] = char('a' + i % 26);
        auto path = dir / ("pad" + std::to_string(n));
        write_file(path, data);
        EXPECT_EQ(sha1_text(data), tool_digest("sha1sum", path.string())) << n << " bytes";
        EXPECT_EQ(sha256_text(data), tool_digest("sha256sum", path.string())) << n << " bytes";
    }
}

TEST_P(ChecksumPaths, LargeRandomBuffersMatchSystemTools) {
    TempDir dir;
    uint32_t seed = 7;
    // The shift binds tighter than the bar, so the last size is 65536 | 1 = 65537. The first size
    // is a whole number of blocks; the other two end inside one.
    for (size_t n : {size_t(3) << 20, (size_t(5) << 20) + 37, size_t(1) << 16 | 1}) {
        auto bytes = random_bytes(n, seed++);
        std::string data(bytes.begin(), bytes.end());
        // Each round reuses this name, and the last buffer is shorter than the one before, so
        // write_file must replace the whole content.
        auto path = dir / "random.bin";
        write_file(path, data);
        EXPECT_EQ(sha1_text(data), tool_digest("sha1sum", path.string())) << n;
        EXPECT_EQ(sha256_text(data), tool_digest("sha256sum", path.string())) << n;
        ProcessResult py = run_process({"python3", "-c",
            "import sys, zlib; print('%08x' % zlib.crc32(open(sys.argv[1], 'rb').read()))", path.string()});
        ASSERT_EQ(py.exit_code, 0) << py.err;
        char ours[9];
        // Eight padded digits, as in the Python format, keep leading zeros; the newline added
        // below is the one print writes.
        std::snprintf(ours, sizeof ours, "%08x", crc32(bytes.data(), bytes.size()));
        EXPECT_EQ(std::string(ours) + "\n", py.out) << n;
    }
}

// Fed in pieces that start and end inside, on and across block edges, the streams give the
// one-shot digests.
TEST_P(ChecksumPaths, PiecesGiveTheOneShotDigests) {
    // 12365 bytes are 193 blocks and 13 bytes over, so finish has a partial block to deal with.
    const std::vector<uint8_t> bytes = random_bytes(3 * 4096 + 77, 11);
    uint8_t whole1[20], whole256[32];
    sha1(bytes.data(), bytes.size(), whole1);
    sha256(bytes.data(), bytes.size(), whole256);
    const uint32_t whole_crc = crc32(bytes.data(), bytes.size());
    // Pieces of 64 stay on block edges, while 63 and 65 drift by one byte each time. The last
    // entry passes everything in one piece.
    for (size_t piece : {size_t(1), size_t(7), size_t(55), size_t(63), size_t(64), size_t(65), size_t(128),
                         size_t(4095), size_t(4097), bytes.size()}) {
        Sha1Stream s1;
        Sha256Stream s256;
        // Zero is the CRC of no bytes, and each result is the starting value for the next piece.
        uint32_t crc = 0;
        for (size_t at = 0; at < bytes.size(); at += piece) {
            // The last piece may be short: three pieces of 4097 leave 74 bytes.
            const size_t n = std::min(piece, bytes.size() - at);
            s1.update(bytes.data() + at, n);
            s1.update(bytes.data() + at, 0);  // an empty piece changes nothing
            s256.update(bytes.data() + at, n);
            crc = crc32_update(crc, bytes.data() + at, n);
        }
        uint8_t d1[20], d256[32];
        s1.finish(d1);
        s256.finish(d256);
        EXPECT_EQ(hex(d1, 20), hex(whole1, 20)) << piece;
        EXPECT_EQ(hex(d256, 32), hex(whole256, 32)) << piece;
        EXPECT_EQ(crc, whole_crc) << piece;
    }
}

// The second argument names the runs, so a failure reads as Portable or CpuExtensions, not as a
// number.
INSTANTIATE_TEST_SUITE_P(Transforms, ChecksumPaths, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "CpuExtensions" : "Portable"; });
