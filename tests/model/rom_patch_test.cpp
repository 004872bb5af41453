/*
 * Checks the IPS, IPS32 and BPS patch readers against small patches built in memory. Most calls go
 * through run, which gives a reader sentinel outputs, copies and frees the image on success, and
 * returns nullopt on refusal after checking that the outputs were left alone. Tables of cases pass
 * through check_cases, which compares each result with an expected image or an expected refusal.
 * The BPS tests go in through apply_rom_patch, so header dispatch is exercised along with
 * decoding, while most IPS tests call their reader directly.
 */
#include "lumora/model/rom_patch.h"

#include "rom_patch_builders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

using namespace patch_test;

namespace {

using Reader = int (*)(const uint8_t*, size_t, const uint8_t*, size_t, uint8_t**, size_t*);

// The pointer borrows the string's storage, so it is good just while that string lives unchanged.
const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// The patched image, or nullopt; a failure must leave both outputs untouched.
std::optional<std::string> run(Reader reader, const std::string& source, const std::string& patch) {
    uint8_t sentinel = 0;
    uint8_t* out = &sentinel;
    size_t out_size = 12345;
    // An empty source goes in as a null pointer with size 0, a pair the readers must accept; null
    // with a non-zero size is refused.
    if (!reader(source.empty() ? nullptr : bytes(source), source.size(), bytes(patch), patch.size(), &out, &out_size)) {
        EXPECT_EQ(out, &sentinel);
        EXPECT_EQ(out_size, 12345u);
        return std::nullopt;
    }
    // Holds for an empty image too: success with zero bytes still hands back a buffer.
    EXPECT_NE(out, nullptr);
    std::string image(reinterpret_cast<const char*>(out), out_size);
    // The caller owns the buffer and releases it with free, so the image is copied into a string
    // first.
    std::free(out);
    return image;
}

std::optional<std::string> ips(const std::string& source, const std::string& patch) {
    return run(apply_ips_patch, source, patch);
}
// Goes through the dispatching reader, so a patch with a wrong header is refused here even where
// apply_bps_patch would take it.
std::optional<std::string> bps(const std::string& source, const std::string& patch) {
    return run(apply_rom_patch, source, patch);
}

struct Case {
    const char* name;
    std::string source;
    std::string patch;
    std::optional<std::string> expected;  // nullopt: rejected
};

// The ASSERT returns from this helper on a mismatch, so the remaining cases of that table are
// skipped while the calling test goes on. It also guarantees that expected holds a value wherever
// it is dereferenced.
void check_cases(Reader reader, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto got = run(reader, c.source, c.patch);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.expected);
        }
    }
}

}  // namespace

// Uses the dispatching reader for every sample, so the header alone has to select the right
// format.
TEST(RomPatch, SamplePatchesBuildTheirTargets) {
    for (const SamplePatch& s : sample_patches()) {
        SCOPED_TRACE(s.name);
        auto got = run(apply_rom_patch, s.source, s.patch);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, s.target);
    }
}

TEST(RomPatch, SniffAndDispatch) {
    struct Sniff {
        std::string patch;
        int format;
    } sniffs[] = {
        {"PATCHEOF", kRomPatchIps}, {"PATCH", kRomPatchIps},  {"IPS32", kRomPatchIps32}, {"BPS1", kRomPatchBps},
        {"PATC", kRomPatchUnknown}, {"IPS3", kRomPatchUnknown}, {"BPS", kRomPatchUnknown}, {"UPS1xxxx", kRomPatchUnknown},
    };
    // Five bytes are enough to recognise IPS or IPS32 and four for BPS, even where the patch is
    // too short to apply. One byte less gives kRomPatchUnknown.
    for (const Sniff& s : sniffs) EXPECT_EQ(sniff_patch_format(bytes(s.patch), s.patch.size()), s.format) << s.patch;
    EXPECT_EQ(sniff_patch_format(nullptr, 8), kRomPatchUnknown);

    const std::string src = sample_source();
    // BPS needs more than 18 bytes: the header, three numbers and the footer at least.
    EXPECT_FALSE(run(apply_rom_patch, src, "BPS1"));
    const std::string empty_target = bps_patch("", "", "");
    ASSERT_EQ(empty_target.size(), 19u);
    // An empty image is a success and compares equal to an empty string, which nullopt would not.
    // The patch has 4 header bytes, three one-byte numbers and 12 footer bytes, 19 in all; the
    // next check cuts it to 18.
    EXPECT_EQ(run(apply_rom_patch, "", empty_target), std::string());
    EXPECT_FALSE(run(apply_rom_patch, "", empty_target.substr(0, 18)));
    // At 44 bytes the patch passes any minimum length, which leaves the header as the reason for
    // refusal.
    EXPECT_FALSE(run(apply_rom_patch, src, "UPS1" + std::string(40, '\0')));

    // apply_bps_patch trusts its caller with the header; the checked form does not.
    std::string headerless = bps_patch(src, "x", bps_target_read("x"), BpsOverrides().with_header("XXXX"));
    // bps_seal computes the patch CRC over the changed header, so the checksums agree and the
    // header is the one thing wrong.
    EXPECT_EQ(run(apply_bps_patch, src, headerless), "x");
    EXPECT_FALSE(run(apply_bps_patch_checked, src, headerless));
    EXPECT_FALSE(run(apply_rom_patch, src, headerless));

    // Every reader refuses missing outputs and a missing source of non-zero size.
    const std::string ips_ok = ips_patch({ips_record(0, "z")});
    const std::string bps_ok = bps_patch(src, "x", bps_target_read("x"));
    size_t size = 0;
    uint8_t* out = nullptr;
    // Pairs every reader with both patches, including pairs whose formats do not match, because a
    // missing pointer has to be refused whichever patch comes with it.
    for (Reader r : {apply_rom_patch, apply_ips_patch, apply_bps_patch, apply_bps_patch_checked}) {
        for (const std::string* p : {&ips_ok, &bps_ok}) {
            EXPECT_EQ(r(bytes(src), src.size(), bytes(*p), p->size(), nullptr, &size), 0);
            EXPECT_EQ(r(bytes(src), src.size(), bytes(*p), p->size(), &out, nullptr), 0);
            EXPECT_EQ(r(nullptr, src.size(), bytes(*p), p->size(), &out, &size), 0);
            EXPECT_EQ(r(bytes(src), src.size(), nullptr, p->size(), &out, &size), 0);
        }
    }
    // One pointer is shared by all the calls above, so this shows that none of them stored a
    // buffer before refusing.
    EXPECT_EQ(out, nullptr);
}

TEST(RomPatch, IpsRecords) {
    const std::string src = sample_source();
    std::string overwritten = src;
    overwritten.replace(10, 2, "!!");
    // The source ends at 64 and the record starts at 70, so six zeros fill the gap and the image
    // is 73 bytes long.
    std::string grown = src + std::string(6, '\0') + "end";
    // Where the patch ends decides between success and refusal. Without an end marker, the patch
    // may stop after a whole record, and leftovers too short for an offset, such as two bytes in
    // IPS, are ignored. Once an offset is complete, the size and data must follow in full. An
    // empty run at 5 on a two-byte source still grows the image to five bytes.
    check_cases(apply_ips_patch, {
        {"header then EOF copies the source", src, "PATCHEOF", src},
        {"no end marker, last record ends the file", src, ips_patch({ips_record(10, "!!")}, false, false), overwritten},
        {"bytes after EOF are ignored", src, ips_patch({ips_record(10, "!!")}) + ips_record(0, "??"), overwritten},
        {"fewer bytes than an offset remain", src, ips_patch({ips_record(10, "!!")}, false, false) + "EO", overwritten},
        {"record past the end zero-fills the gap", src, ips_patch({ips_record(70, "end")}), grown},
        {"record inside the source keeps its size", src, ips_patch({ips_run(60, 4, '-')}),
         src.substr(0, 60) + "----"},
        {"empty run past the end still extends", "ab", ips_patch({ips_run(5, 0, 'x')}), std::string("ab\0\0\0", 5)},
        {"later records win", src, ips_patch({ips_record(10, "ab"), ips_record(11, "!")}),
         src.substr(0, 10) + "a!" + src.substr(12)},
        {"IPS32 stops at EEOF", src, "IPS32EEOF" + ips_record(0, "no", true), src},
        {"IPS32 record past the end", "", ips_patch({ips_record(0x100000, "far", true)}, true),
         std::string(0x100000, '\0') + "far"},
        // Rejected: headers and lengths.
        {"unknown header", src, "PATHCEOF", std::nullopt},
        {"header only", src, "PATCH", std::nullopt},
        {"four bytes", src, "PATC", std::nullopt},
        {"IPS shorter than 8 bytes", src, "PATCHEO", std::nullopt},
        {"IPS32 shorter than 9 bytes", src, "IPS32EEO", std::nullopt},
        // Rejected: records cut off by the end of the patch.
        {"offset without a size", src, "PATCH" + big_endian(10, 3), std::nullopt},
        {"size without all its data", src, "PATCH" + big_endian(10, 3) + big_endian(4, 2) + "abc", std::nullopt},
        {"run without its fill byte", src, "PATCH" + big_endian(10, 3) + big_endian(0, 2) + big_endian(4, 2),
         std::nullopt},
        {"IPS32 offset without a size", src, "IPS32" + big_endian(10, 4) + "x", std::nullopt},
    });
}

TEST(RomPatch, IpsEmptySourceStartsFromRecords) {
    // Many records past a 4,096-byte start: the block doubles as the output grows.
    std::vector<std::string> records;
    std::string expected;
    for (uint32_t i = 0; i < 40; ++i) {
        records.push_back(ips_record(i * 1000, "r" + std::to_string(i)));
        // Each record starts beyond the end of the one before, so the resize adds the zeros of the
        // gap. The last starts at 39,000 and holds three bytes, giving 39,003 in all.
        expected.resize(i * 1000, '\0');
        expected += "r" + std::to_string(i);
    }
    EXPECT_EQ(ips("", ips_patch(records)), expected);
    // With neither source nor records the result is an empty image, not a refusal.
    EXPECT_EQ(ips("", "PATCHEOF"), std::string());
}

TEST(RomPatch, OutputLimitRefusesHugeImages) {
    // The four values fit one rule: four times the source plus 64 MiB, capped at 1 GiB but never
    // below the source's own size. For 512 MiB the sum would be 2,112 MiB, so the cap applies; a 3
    // GiB source is above the cap and keeps its size.
    EXPECT_EQ(rom_patch_output_limit(0), uint64_t(64) << 20);
    EXPECT_EQ(rom_patch_output_limit(1000), 4000 + (uint64_t(64) << 20));
    EXPECT_EQ(rom_patch_output_limit(uint64_t(512) << 20), uint64_t(1) << 30);
    EXPECT_EQ(rom_patch_output_limit(uint64_t(3) << 30), uint64_t(3) << 30);

    const std::string src(1000, 's');
    const uint64_t limit = rom_patch_output_limit(src.size());
    // An IPS32 offset near 4 GiB asks for an image the reader will not build.
    EXPECT_FALSE(ips(src, ips_patch({ips_record(0xFFFFFFF0u, "x", true)}, true)));
    // One byte at limit - 1 makes an image of exactly limit bytes, the largest accepted. The same
    // byte at limit, or 11 bytes from limit - 10, would end one byte beyond it.
    auto at_limit = ips(src, ips_patch({ips_record(uint32_t(limit - 1), "x", true)}, true));
    ASSERT_TRUE(at_limit.has_value());
    EXPECT_EQ(at_limit->size(), limit);
    EXPECT_EQ(at_limit->back(), 'x');
    EXPECT_FALSE(ips(src, ips_patch({ips_record(uint32_t(limit), "x", true)}, true)));
    EXPECT_FALSE(ips(src, ips_patch({ips_run(uint32_t(limit - 10), 11, 'x', true)}, true)));

    // A BPS target size is refused before anything is allocated for it.
    for (uint64_t declared : {uint64_t(1) << 40, limit + 1})
        EXPECT_FALSE(bps(src, bps_patch(src, "x", bps_target_read("x"), BpsOverrides().with_target_size(declared))));
}

TEST(RomPatch, BpsChecksums) {
    const std::string src = sample_source();
    const std::string target = "patched";
    const std::string good = bps_patch(src, target, bps_target_read(target));
    EXPECT_EQ(bps(src, good), target);

    // Built for another revision: the source CRC fails before the body is decoded.
    std::string other = src;
    // Changes one byte and keeps the length, so the source still has the declared 64 bytes and
    // just its CRC differs.
    other[0] ^= 1;
    EXPECT_FALSE(bps(other, good));
    // The patch CRC is computed over the overridden source CRC, so it still matches and the source
    // check is what refuses the patch.
    EXPECT_FALSE(bps(src, bps_patch(src, target, bps_target_read(target), BpsOverrides().with_source_crc(1))));
    // The target is built whole, then its CRC fails.
    EXPECT_FALSE(bps(src, bps_patch(src, target, bps_target_read(target), BpsOverrides().with_target_crc(1))));
    EXPECT_FALSE(bps(src, bps_patch(src, target, bps_target_read(target), BpsOverrides().with_patch_crc(1))));
    std::string flipped = good;
    // Offsets 0-3 hold the header, 4-6 the three one-byte numbers and 7 the action, so the literal
    // starts at 8 and this turns its 'a' into 'A'.
    flipped[9] ^= 0x20;  // a literal byte, under the patch CRC
    EXPECT_FALSE(bps(src, flipped));
}

TEST(RomPatch, BpsActions) {
    const std::string src = sample_source();
    // Sizes and CRCs come from the target given here, so a rejected case needs a plausible target:
    // otherwise the checksums, not the action under test, could explain the refusal.
    auto make = [&](const std::string& target, const std::string& actions, BpsOverrides o = {}) {
        return bps_patch(src, target, actions, o);
    };
    auto size = [](uint64_t n) { return BpsOverrides().with_target_size(n); };
    const std::string ten = src.substr(0, 10);
    // A target copy has to start before the output position: after "abc", offset 0 is accepted and
    // 3 is refused. It may run on into its own output, so 16 bytes from offset 3 of "xyzabc"
    // repeat "abc". Source reads and copies must stay inside the 64 source bytes; a copy of two
    // from 63 would need byte 64. The actions must fill the target exactly and end where the
    // footer begins, so a stray byte after a full target is refused too.
    check_cases(apply_rom_patch, {
        {"metadata is skipped", src, make("ok", bps_target_read("ok"), BpsOverrides().with_metadata("meta")), "ok"},
        {"empty target", src, make("", ""), ""},
        {"source copy cursor persists", src, make(src.substr(5, 3) + src.substr(8, 2), bps_source_copy(3, 5) + bps_source_copy(2, 0)),
         src.substr(5, 3) + src.substr(8, 2)},
        {"target copy of the byte just written", src, make("aaaaa", bps_target_read("a") + bps_target_copy(4, 0)), "aaaaa"},
        {"target copy before the output", src, make("abcab", bps_target_read("abc") + bps_target_copy(2, 0)), "abcab"},
        {"long run of a three-byte pattern", src,
         make("xyzabcabcabcabcabcabca", bps_target_read("xyzabc") + bps_target_copy(16, 3)), "xyzabcabcabcabcabcabca"},
        // Rejected actions.
        {"target copy at the output position", src, make("abcab", bps_target_read("abc") + bps_target_copy(2, 3)),
         std::nullopt},
        {"target copy past the output position", src, make("abcab", bps_target_read("abc") + bps_target_copy(2, 9)),
         std::nullopt},
        {"target copy before the start", src, make("abcab", bps_target_read("abc") + bps_target_copy(2, -1)),
         std::nullopt},
        {"target copy on an empty output", src, make("aa", bps_target_copy(2, 0)), std::nullopt},
        {"source read past the source", src, make(src + "x", bps_source_read(65)), std::nullopt},
        {"source copy past the source", src, make("xy", bps_source_copy(2, 63)), std::nullopt},
        {"source copy before the source", src, make("xy", bps_source_copy(2, -1)), std::nullopt},
        {"length past the target", src, make(ten, bps_source_read(11), size(10)), std::nullopt},
        {"literal bytes into the footer", src,
         make("abcdefghijklmnop", bps_action(1, 16) + "abc"), std::nullopt},
        {"actions end before the footer", src, make(ten, bps_source_read(10) + "\x80"), std::nullopt},
        {"actions missing", src, make(ten, "", size(10)), std::nullopt},
        {"declared source size differs", src, make(ten, bps_source_read(10), BpsOverrides().with_source_size(63)),
         std::nullopt},
        {"metadata runs into the footer", src,
         bps_seal(src, "", "BPS1" + bps_number(64) + bps_number(0) + bps_number(40) + "abc"), std::nullopt},
    });
}

TEST(RomPatch, BpsNumbers) {
    const std::string src = sample_source();
    // Lets a test write the three numbers by hand while the CRCs stay correct, so a refusal comes
    // from the number itself.
    auto with_body = [&](const std::string& body) { return bps_seal(src, "x", "BPS1" + body); };
    // What follows the source size in these bodies: a target of one byte, no metadata, and the
    // literal "x".
    const std::string tail = bps_number(1) + bps_number(0) + bps_target_read("x");
    // The one encoding of 64 is 0xC0. The bytes 40 00 80 in the next check decode to 64 + 128 +
    // 16,384 = 16,576, which is not the source size.
    EXPECT_EQ(bps(src, with_body(bps_number(64) + tail)), "x");
    // 64 with needless continuation bytes is a different, larger number: the encoding has one form.
    EXPECT_FALSE(bps(src, with_body(std::string("\x40\x00\x80", 3) + tail)));
    // Ten bytes at most, and the value must fit in 64 bits.
    EXPECT_EQ(bps_number(UINT64_MAX).size(), 10u);
    // This value decodes within 64 bits, but it is not the 64 bytes the source has.
    EXPECT_FALSE(bps(src, with_body(bps_number(UINT64_MAX) + tail)));
    // Ten continuation bytes put the final one in eleventh place, one more than a number may have.
    EXPECT_FALSE(bps(src, with_body(std::string(10, '\0') + "\x80" + tail)));
    // Here the length is allowed, but the tenth byte adds 127 shifted left by 63, which does not
    // fit in 64 bits.
    EXPECT_FALSE(bps(src, with_body(std::string(9, '\0') + "\xFF" + tail)));
    // A number cut off by the footer.
    EXPECT_FALSE(bps(src, with_body(std::string(3, '\0'))));
    // A relative offset whose sum with the cursor passes the signed 64-bit range.
    const std::string past_range = bps_action(3, 1) + bps_number(UINT64_MAX - 1);  // + (2^63 - 1)
    // The literal and the one-byte copy leave the target cursor at 1. Adding 2^63 - 1 gives 2^63,
    // one more than a signed 64-bit value holds, so the reader has to refuse before using the sum
    // as a position.
    EXPECT_FALSE(bps(src, with_body(bps_number(64) + bps_number(3) + bps_number(0) + bps_target_read("a") +
                                    bps_target_copy(1, 0) + past_range)));
}
