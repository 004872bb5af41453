// bankgen on DS ROM images: the backward LZ format, the header and tables, the ROM
// digest, and a mini-ROM built here around the fixture's guest code, compressed and
// not, from which the units must come out byte for byte as from the fixture itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "banks/bank_test_support.h"
#include "lumora/model/checksums.h"
#include "support/test_helpers.h"
#include "tools/bankgen/ds_rom.h"
#include "tools/bankgen/rom_input.h"

using testing_support::read_file;
using testing_support::run_process;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

using Bytes = std::vector<uint8_t>;

// Stores value low byte first and fills with zeros when the buffer is too short, so put32(b,
// b.size(), v) appends four bytes: 0x0C000070 becomes 70 00 00 0C. It never shortens the buffer.
void put32(Bytes& bytes, size_t at, uint32_t value) {
    if (bytes.size() < at + 4) bytes.resize(at + 4);
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The encoder the tests need: greedy, the longest match first. The encoded part is
// raw[head..] taken from its end; the first head bytes are stored as they are; the footer
// is padded with 0xFF to footer bytes.
Bytes compress_backward_lz(const Bytes& raw, size_t head, unsigned footer = 8) {
    // Holds the bytes to encode from the last one down to raw[head], because the format is decoded
    // from the end towards the front. With 200 bytes and a head of 16 it has 184 bytes. head may
    // not exceed raw.size().
    const Bytes reversed(raw.rbegin(), raw.rend() - static_cast<std::ptrdiff_t>(head));
    Bytes stream;  // in reading order: from the encoded part's end down
    for (size_t i = 0; i < reversed.size();) {
        // Remembers the flag byte by index, since the push_back calls below may move the vector's
        // storage. One flag byte covers up to eight items, its top bit standing for the first; a
        // bit left at 0 means a plain byte.
        const size_t flags_at = stream.size();
        stream.push_back(0);
        for (int bit = 0; bit < 8 && i < reversed.size(); ++bit) {
            size_t best = 0, best_distance = 0;
            // The token keeps distance - 3 in 12 bits, which gives the range 3 to 0xFFF + 3 =
            // 0x1002, and length - 3 in 4 bits, which caps a match at 18. distance <= i keeps the
            // source within bytes that are decoded before position i.
            for (size_t distance = 3; distance <= 0x1002 && distance <= i; ++distance) {
                size_t length = 0;
                // A match may run past position i into itself: at distance 3 a long run of zeros
                // matches for all 18 bytes. This works for a decoder that copies one byte at a
                // time.
                while (length < 18 && i + length < reversed.size() &&
                       reversed[i + length] == reversed[i + length - distance]) {
                    ++length;
                }
                if (length > best) {
                    best = length;
                    best_distance = distance;
                }
            }
            if (best >= 3) {
                stream[flags_at] |= static_cast<uint8_t>(0x80 >> bit);
                // Length 5 at distance 10 gives (2 << 12) | 7 = 0x2007, pushed as 0x20 and then
                // 0x07. The high byte comes first in reading order and so lies at the higher
                // address once the stream is turned round.
                const unsigned token = static_cast<unsigned>(((best - 3) << 12) | (best_distance - 3));
                stream.push_back(static_cast<uint8_t>(token >> 8));
                stream.push_back(static_cast<uint8_t>(token));
                i += best;
            } else {
                stream.push_back(reversed[i++]);
            }
        }
    }
    Bytes out(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(head));
    out.insert(out.end(), stream.rbegin(), stream.rend());
    // footer counts this padding and the two words below, so it must be at least 8; a smaller
    // value would wrap the unsigned subtraction. A footer of 12 adds four bytes of 0xFF.
    out.insert(out.end(), footer - 8, 0xFF);
    const size_t size = out.size() + 8;
    EXPECT_LT(size, raw.size()) << "the test data does not compress";
    // The low 24 bits hold the encoded length, padding and footer included, counted back from the
    // file's end; the top 8 bits hold the footer length. A stream of 100 bytes with a footer of 12
    // gives 112 = 0x70, so 0x0C000070. The word after it is the growth from packed to raw size.
    put32(out, out.size(), static_cast<uint32_t>(stream.size() + footer) | (footer << 24));
    put32(out, out.size(), static_cast<uint32_t>(raw.size() - size));
    return out;
}

Bytes fixture_bytes(const BankCatalogueEntry& bank) {
    const std::string image = read_file(bank_tests::fixture_image(bank));
    return Bytes(image.begin(), image.end());
}

// Compressible data of every kind: runs, repeats near and far, noise.
Bytes sample(uint32_t seed, size_t size) {
    std::mt19937 random(seed);
    Bytes bytes;
    while (bytes.size() < size) {
        switch (random() % 4) {
        case 0: bytes.insert(bytes.end(), 1 + random() % 40, static_cast<uint8_t>(random())); break;
        case 1:
            if (bytes.size() > 8) {
                const size_t from = random() % bytes.size(), length = 1 + random() % 30;
                // bytes grows by one each turn, so the copy can run on into bytes it has just
                // added. Starting two bytes before the end repeats those two bytes, which gives
                // the encoder overlapping matches.
                for (size_t k = 0; k < length; ++k) bytes.push_back(bytes[from + k % (bytes.size() - from)]);
            }
            break;
        default:
            for (int k = random() % 6; k > 0; --k) bytes.push_back(static_cast<uint8_t>(random()));
        }
    }
    bytes.resize(size);
    return bytes;
}

TEST(BackwardLz, DecodesWhatTheFormatEncodes) {
    // 12000 bytes leave room for matches at the full distance of 0x1002 = 4098, and 300 zeros give
    // overlapping copies of the greatest length. The fixture images add guest code.
    std::vector<Bytes> inputs = {sample(1, 200), sample(2, 5000), sample(3, 12000), Bytes(300, 0)};
    for (const BankCatalogueEntry& bank : bank_catalogue()) inputs.push_back(fixture_bytes(bank));
    for (size_t i = 0; i < inputs.size(); ++i) {
        for (const auto& [head, footer] : {std::pair<size_t, unsigned>{0, 8}, {16, 11}, {inputs[i].size() / 3, 8}}) {
            SCOPED_TRACE("input " + std::to_string(i) + ", head " + std::to_string(head) + ", footer " +
                         std::to_string(footer));
            const Bytes packed = compress_backward_lz(inputs[i], head, footer);
            Bytes out;
            std::string error;
            ASSERT_TRUE(decompress_backward_lz(packed, out, max_overlay_image_bytes, &error)) << error;
            EXPECT_EQ(out, inputs[i]);
        }
    }
    // A last word of zero: stored without encoding.
    Bytes plain = sample(4, 64);
    // Appends a growth of zero. The decoder then hands back the whole input, this word included,
    // so out is compared with all 68 bytes. The call below also passes no error string, which a
    // caller may leave out.
    put32(plain, plain.size(), 0);
    Bytes out;
    EXPECT_TRUE(decompress_backward_lz(plain, out, 1000, nullptr));
    EXPECT_EQ(out, plain);
}

TEST(BackwardLz, RefusesBrokenFootersAndStreams) {
    const Bytes good = compress_backward_lz(sample(5, 4000), 0);
    // The offsets below count from the end: n - 8 to n - 6 hold the encoded length, n - 5 the
    // footer length, and n - 4 to n - 1 the growth.
    const size_t n = good.size();
    struct Case {
        const char* what;
        std::function<void(Bytes&)> change;
        uint32_t limit;
        const char* error;
    };
    // Each row changes a fresh copy of good or its limit. The limit row leaves the data whole and
    // allows one byte less than the 4000 it needs. A growth of 0xFFFFFFF0 would wrap to n - 16 in
    // 32-bit arithmetic, so it has to be refused from a sum that does not wrap.
    const Case cases[] = {
        {"shorter than a footer", [](Bytes& b) { b.resize(7); }, max_overlay_image_bytes, "shorter than its footer"},
        {"footer length below 8", [n](Bytes& b) { b[n - 5] = 7; }, max_overlay_image_bytes, "footer length of 7"},
        {"encoded length past the file", [n](Bytes& b) { put32(b, n - 8, (8u << 24) | static_cast<uint32_t>(n + 1)); },
         max_overlay_image_bytes, "encoded length of"},
        {"growth past the limit", [](Bytes&) {}, 3999, "would grow to 4000 bytes"},
        {"huge growth", [n](Bytes& b) { put32(b, n - 4, 0xFFFFFFF0u); }, max_overlay_image_bytes, "would grow to"},
        {"growth the data does not fill",
         [n](Bytes& b) { put32(b, n - 4, (b[n - 4] | (b[n - 3] << 8) | (b[n - 2] << 16)) + 100u); },
         max_overlay_image_bytes,
         "ends 100 bytes before the output is full"},
        {"a copy from past the output's end",
         [](Bytes& b) {
             // The stream's first token, read from the encoded part's end: a copy at once.
             const size_t end = b.size() - 8;
             // Flag byte 0x80 makes the first item a copy, and token 0x0FFF means length 3 at
             // distance 0xFFF + 3 = 4098, at a point where nothing has been written yet to copy
             // from.
             b[end - 1] = 0x80;
             b[end - 2] = 0x0F;
             b[end - 3] = 0xFF;
         },
         max_overlay_image_bytes, "past the output's end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes broken = good;
        c.change(broken);
        Bytes out;
        std::string error;
        EXPECT_FALSE(decompress_backward_lz(broken, out, c.limit, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// ------------------------------------------------------------------ the mini-ROM

struct MiniOverlay {
    uint32_t id, ram_address, file_id;
    Bytes image;
};

// A DS ROM of a header, the ARM9 overlay table, the file allocation table and the files
// (every file at a 512-byte boundary), overlays compressed when asked.
Bytes mini_rom(const std::vector<MiniOverlay>& overlays, bool compressed) {
    Bytes rom(0x200, 0);
    const char title[] = "ZELVANE\0\0\0\0\0KQZT01";
    std::copy(title, title + 18, rom.begin());
    const uint32_t table = 0x200, table_size = static_cast<uint32_t>(overlays.size() * 32);
    uint32_t files = 0;
    // The allocation table reaches up to the highest file id, and ids that no overlay uses keep
    // zero entries from the resize below. With a highest id of 19 it has 20 entries, 160 bytes.
    for (const MiniOverlay& o : overlays) files = std::max(files, o.file_id + 1);
    const uint32_t fat = table + table_size, fat_size = files * 8;
    put32(rom, 0x48, fat);
    put32(rom, 0x4C, fat_size);
    put32(rom, 0x50, table);
    put32(rom, 0x54, table_size);
    rom.resize(fat + fat_size, 0);
    for (size_t k = 0; k < overlays.size(); ++k) {
        const MiniOverlay& o = overlays[k];
        const Bytes file = compressed ? compress_backward_lz(o.image, 0x40, 12) : o.image;
        // Rounds up to the next multiple of 512: a ROM of 0x3A0 bytes puts the next file at 0x400,
        // and the gap is filled with 0xFF.
        const uint32_t at = static_cast<uint32_t>((rom.size() + 0x1FF) & ~size_t{0x1FF});
        rom.resize(at, 0xFF);
        rom.insert(rom.end(), file.begin(), file.end());
        const size_t entry = table + 32 * k;
        put32(rom, entry, o.id);
        put32(rom, entry + 4, o.ram_address);
        // The size in RAM is the unpacked one in both forms. The word at entry + 28 tells them
        // apart: bit 24 marks a compressed file and the low 24 bits give its stored size. The
        // words at offsets 12 to 20 stay zero.
        put32(rom, entry + 8, static_cast<uint32_t>(o.image.size()));
        put32(rom, entry + 24, o.file_id);
        put32(rom, entry + 28, compressed ? (1u << 24) | static_cast<uint32_t>(file.size()) : 0);
        put32(rom, fat + 8 * o.file_id, at);
        put32(rom, fat + 8 * o.file_id + 4, at + static_cast<uint32_t>(file.size()));
    }
    // The checksum covers the first 0x15E bytes, so it has to come after the four table words at
    // 0x48 to 0x54, and a test that changes the header afterwards must compute it again to get
    // past this check.
    const uint16_t crc = ds_header_crc16(rom.data(), 0x15E);
    rom[0x15E] = static_cast<uint8_t>(crc);
    rom[0x15F] = static_cast<uint8_t>(crc >> 8);
    return rom;
}

// live_bank_02029000's overlay with its first call sent elsewhere: same base, other code.
Bytes decoy_02029000() {
    Bytes image = fixture_bytes(*find_bank(0x02029000));
    // Encodes a BL at base + 0x3C0, whose offset counts in words from the instruction's address
    // plus 8. 0x0205EBE8 - 0x020293C0 - 8 = 0x35820, divided by 4 is 0xD608, so the word is
    // 0xEB00D608.
    put32(image, 0x3C0, 0xEB000000u | (((0x0205EBE8u - 0x020293C0u - 8) >> 2) & 0x00FFFFFFu));
    return image;
}

// The six overlays under file ids of their own, a decoy before the real overlay at one
// base, and an overlay elsewhere.
std::vector<MiniOverlay> all_overlays() {
    std::vector<MiniOverlay> overlays = {{0, 0x02029000, 9, decoy_02029000()}};
    uint32_t id = 1;
    for (const BankCatalogueEntry& bank : bank_catalogue()) {
        // File ids fall while overlay ids rise: overlay 1 has file 19. A reader that took the
        // overlay id for the file id would fetch the wrong file.
        overlays.push_back({id, bank.base, 20 - id, fixture_bytes(bank)});
        ++id;
    }
    overlays.push_back({id, 0x02200000, 2, sample(6, 3000)});
    return overlays;
}

std::string sha1_of(const Bytes& bytes) {
    uint8_t digest[20];
    char text[41];
    sha1(bytes.data(), bytes.size(), digest);
    hex_digest(digest, text);
    return text;
}

std::string write_rom(const TempDir& dir, const std::string& name, const Bytes& rom) {
    const std::string path = (dir / name).string();
    write_file(path, std::string(rom.begin(), rom.end()));
    return path;
}

TEST(BankgenRom, UnitsFromAMiniRomEqualThoseFromTheFixture) {
    TempDir dir;
    for (bool compressed : {false, true}) {
        const Bytes rom = mini_rom(all_overlays(), compressed);
        // Both runs below get this digest because it is written into the units; with two different
        // digests the texts could not be equal.
        const std::string digest = sha1_of(rom);
        const std::string path = write_rom(dir, compressed ? "compressed.nds" : "plain.nds", rom);
        for (const BankCatalogueEntry& bank : bank_catalogue()) {
            SCOPED_TRACE(bank.deliverable() + (compressed ? " from the compressed ROM" : " from the plain ROM"));
            const std::string from_rom = (dir / ("rom-" + bank.base_text())).string();
            const std::string from_fixture = (dir / ("fixture-" + bank.base_text())).string();
            const auto by_rom = run_process({NDS_LIVE_BANKGEN, "--bank", bank.base_text(), "--rom", path,
                                             "--rom-sha1", digest, "--out", from_rom});
            ASSERT_EQ(by_rom.exit_code, 0) << by_rom.err;
            EXPECT_EQ(by_rom.err, "");
            const auto by_fixture = run_process({NDS_LIVE_BANKGEN, "--bank", bank.base_text(), "--overlay",
                                                 bank_tests::fixture_image(bank), "--rom-sha1", digest, "--out",
                                                 from_fixture});
            ASSERT_EQ(by_fixture.exit_code, 0) << by_fixture.err;
            for (const char* suffix : {"", "_dispatch", "_live"}) {
                const std::string name = "/" + bank.module_name() + suffix + ".c";
                const std::string units = read_file(from_rom + name);
                EXPECT_FALSE(units.empty());
                EXPECT_EQ(units, read_file(from_fixture + name)) << name;
            }
            EXPECT_NE(read_file(from_rom + "/" + bank.module_name() + "_live.c").find(digest), std::string::npos);
        }
    }
}

TEST(BankgenRom, RefusesRomsThatDoNotHoldTheBank) {
    TempDir dir;
    const Bytes good = mini_rom(all_overlays(), true);
    const std::string good_path = write_rom(dir, "good.nds", good);
    std::vector<MiniOverlay> decoy_only = {{0, 0x02029000, 0, decoy_02029000()}};
    const Bytes decoy = mini_rom(decoy_only, false);
    Bytes bad_crc = good;
    bad_crc[0x20] ^= 1;
    Bytes bad_table = good;
    put32(bad_table, 0x54, static_cast<uint32_t>(good.size()));
    // The checksum is made to fit again, so that the run gets past that check and is refused for
    // the table size.
    const uint16_t crc = ds_header_crc16(bad_table.data(), 0x15E);
    bad_table[0x15E] = static_cast<uint8_t>(crc);
    bad_table[0x15F] = static_cast<uint8_t>(crc >> 8);
    Bytes bad_file = mini_rom({{0, 0x0213C000, 0, fixture_bytes(*find_bank(0x0213C000))}}, true);
    // Two bytes are enough: with a single overlay the allocation table starts at 0x200 + 32 =
    // 0x220. The end of file 0 is the second word there, and the header checksum does not cover
    // it.
    const size_t fat = bad_file[0x48] | (bad_file[0x49] << 8);
    put32(bad_file, fat + 4, static_cast<uint32_t>(bad_file.size() + 4));  // the file runs past the ROM

    struct Case {
        const char* what;
        std::string bank;
        std::string path;
        std::string digest;  // empty: the ROM's own
        std::vector<std::string> errors;
    };
    const std::string fixture = bank_tests::fixture_image(*find_bank(0x0213C000));
    const Case cases[] = {
        {"only a decoy at the base", "02029000", write_rom(dir, "decoy.nds", decoy), "",
         {"ARM9 overlay 0 at 0x02029000 is not the code of live_bank_02029000: link cell _lnk_020293C0_c",
          "no ARM9 overlay at 0x02029000 holds the code of live_bank_02029000"}},
        {"no overlay at the base", "0213c000", write_rom(dir, "decoy2.nds", decoy), "",
         {"the ROM has no ARM9 overlay at 0x0213C000 (it has 1 ARM9 overlays)"}},
        {"a wrong digest", "0213c000", good_path, std::string(40, 'a'),
         {"the ROM's SHA-1 is " + sha1_of(good) + ", not aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}},
        {"a header checksum that does not hold", "0213c000", write_rom(dir, "crc.nds", bad_crc), "",
         {"crc.nds is not a DS ROM: its header checksum is"}},
        {"a raw overlay image", "0213c000", fixture, "", {"is not a DS ROM"}},
        {"an overlay table past the end", "0213c000", write_rom(dir, "table.nds", bad_table), "",
         {"has an ARM9 overlay table"}},
        {"an overlay file past the end", "0213c000", write_rom(dir, "file.nds", bad_file), "",
         {"overlay 0 (file 0) lies at", "outside the file"}},
        {"a folder", "0213c000", dir.str(), "", {"is a folder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string content = std::filesystem::is_regular_file(c.path) ? read_file(c.path) : "";
        const std::string digest = c.digest.empty() ? sha1_of(Bytes(content.begin(), content.end())) : c.digest;
        const auto run = run_process({NDS_LIVE_BANKGEN, "--bank", c.bank, "--rom", c.path, "--rom-sha1", digest,
                                      "--out", (dir / "out").string()});
        EXPECT_EQ(run.exit_code, 1);
        for (const std::string& error : c.errors) EXPECT_NE(run.err.find(error), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "out")) << "a refused ROM writes no units";

    // Without --rom-sha1 the build's digest decides; a build without one takes the ROM's own.
    const auto run = run_process({NDS_LIVE_BANKGEN, "--bank", "0213c000", "--rom", good_path});
    // The outcome depends on how the tool was built, so the test asks configured_rom_sha1() which
    // one to expect: a note and success without a configured digest, a refusal naming the setting
    // with one.
    if (configured_rom_sha1().empty()) {
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_NE(run.err.find("the bank carries this ROM's own"), std::string::npos) << run.err;
    } else {
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_NE(run.err.find("(ZELVANE_ROM_SHA1)"), std::string::npos) << run.err;
    }
    const auto both = run_process({NDS_LIVE_BANKGEN, "--bank", "0213c000", "--rom", good_path, "--overlay", fixture});
    EXPECT_EQ(both.exit_code, 2) << "one source of guest code";
}

TEST(BankgenRom, TheRomDigestFollowsTheCommandLineThenTheBuild) {
    const std::string rom(40, 'b'), other(40, 'c');
    struct Case {
        std::string given, configured;
        std::string digest;
        bool note;
        std::string error;
    };
    const Case cases[] = {
        {"", "", rom, true, ""},
        {rom, "", rom, false, ""},
        {"", rom, rom, false, ""},
        {rom, other, rom, false, ""},  // the command line wins
        {other, "", "", false, "not " + other},
        {"", other, "", false, "not " + other + " (ZELVANE_ROM_SHA1)"},
    };
    for (const Case& c : cases) {
        const RomDigest result = resolve_rom_digest(rom, c.given, c.configured);
        EXPECT_EQ(result.digest, c.digest);
        EXPECT_EQ(!result.note.empty(), c.note);
        if (c.note) {
            EXPECT_NE(result.note.find(rom), std::string::npos);
        }
        EXPECT_EQ(result.error.empty(), c.error.empty());
        // For rows without an error c.error is empty and find returns 0, so this line passes; the
        // check above is the one that demands an empty message there.
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    }
}

}  // namespace
