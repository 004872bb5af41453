/*
 * Checks what picking a file leaves in the launcher model: a verdict, a note for the player,
 * digests and a size text, and then what builds on them, such as the status line, the copied
 * report, the permission to play and the launch check. A typical test fills a host configuration
 * with acceptance rules, makes a model from it, hands a path in a working folder to
 * model_select_content and reads the model's fields back. Rules are set before the model is made.
 * The configuration holds plain pointers, so the lists and strings behind them are kept alive
 * meanwhile.
 */
#include "lumora/model/content_identification.h"

#include "lumora/model/checksums.h"
#include "lumora/model/file_digests.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/setup_wizard.h"
#include "model_test_support.h"
#include "shell/launch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace model_test;
using testing_support::read_file;

namespace {

// Writes 32 raw bytes, the form the host's SHA-256 list takes, whereas accepted SHA-1 digests are
// passed as text. The caller owns the array.
void sha256_of(const std::string& bytes, uint8_t out[32]) {
    sha256(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
}

uint32_t crc_of(const std::string& bytes) {
    return crc32(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The given values come first and random filler brings the total up to pad_to, so four values with
// pad_to 300 get 296 filler bytes. The comparison before the subtraction keeps the unsigned size
// from wrapping when the list is already longer than pad_to; one value with no padding stays a
// one-byte file.
std::string bytes_of(std::initializer_list<int> values, size_t pad_to = 0, uint32_t seed = 1) {
    std::string out;
    for (int v : values) out += char(v);
    auto rest = testing_support::random_bytes(pad_to > out.size() ? pad_to - out.size() : 0, seed);
    out.append(rest.begin(), rest.end());
    return out;
}

class ContentIdentificationTest : public WorkingFolderTest {
protected:
    // The base class goes first because it prepares the working folder the later file helpers
    // write into. The host gets no acceptance rule here; each test adds the ones it is about.
    void SetUp() override {
        WorkingFolderTest::SetUp();
        rom_ = read_file(fixture_path("rom/Zelvane.nds"));
        // 16,384 is 16 times 1,024. The header tests need this remainder of zero: with 512 bytes
        // put in front, the size becomes 512 modulo 1,024, while the bare ROM must not look
        // headed.
        ASSERT_EQ(rom_.size(), 16384u);
        rom_sha1_ = sha1_of(rom_);
        // Borrows the text inside rom_sha1_, so that string must not be changed or reassigned
        // after this point.
        accepted_sha1_[0] = rom_sha1_.c_str();
        host_.title = "Zelvane";
        host_.media_noun = "ROM";
        host_.console_name = "NINTENDO DS";
    }

    // Every call builds a fresh model from host_ as it stands, so nothing carries over from an
    // earlier selection and changes to host_ have to be made before the call. Without a profile
    // code the tests expect the model to settle on "nds", given the console name from SetUp.
    std::unique_ptr<LauncherModel> select(const std::string& path, const char* profile = nullptr) {
        auto m = make_model(host_, profile);
        model_select_content(m.get(), path.c_str());
        return m;
    }

    std::string rom_;
    std::string rom_sha1_;
    const char* accepted_sha1_[1] = {};
    MeridoLauncherCHostConfig host_{};
};

}  // namespace

TEST_F(ContentIdentificationTest, VerdictTable) {
    // 4,096 zero bytes plus 16 characters make 4,112 bytes, a readable file that is neither empty
    // nor an archive and whose digests differ from the ROM's.
    const std::string other = std::string(4096, '\0') + "another revision";
    // The order must stay in step with the enum below, whose values index this array. "one.nds"
    // holds just the first of gzip's two signature bytes, to show that a file shorter than a
    // signature is not taken for an archive. "missing.nds" is named but not created.
    const std::string paths[] = {
        make_file("rom.nds", rom_),
        make_file("other.nds", other),
        make_file("game.zip", bytes_of({'P', 'K', 3, 4}, 300)),
        make_file("game.7z", bytes_of({0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C}, 300)),
        make_file("game.rar", bytes_of({0x52, 0x61, 0x72, 0x21, 0x1A, 0x07}, 300)),
        make_file("game.gz", bytes_of({0x1F, 0x8B}, 300)),
        make_file("one.nds", bytes_of({0x1F})),
        make_file("empty.nds", ""),
        path_of("missing.nds"),
        path_of("folder.nds"),
    };
    // Index 9 is kFolder: a directory that carries a ROM's extension, so that the path exists but
    // cannot be read as a file.
    std::filesystem::create_directories(paths[9]);
    enum { kRom, kOther, kZip, k7z, kRar, kGzip, kOneByte, kEmpty, kMissing, kFolder };

    uint8_t rom_sha256[32];
    sha256_of(rom_, rom_sha256);
    // Points at a single 32-byte array, which makes it a list of length one in the type the host
    // configuration expects.
    const uint8_t (*sha256_list)[32] = &rom_sha256;
    const std::string other_sha1 = sha1_of(other);
    // The fields are name, SHA-256, SHA-1, CRC32, accepted flag and note. The second dump is known
    // by its SHA-1 but has the flag at 0, so a match with it names the file without accepting it.
    const MeridoLauncherCKnownDump dumps[] = {
        {"Zelvane (USA)", nullptr, rom_sha1_.c_str(), nullptr, 1, nullptr},
        {"Bad Dump", nullptr, other_sha1.c_str(), nullptr, 0, "Trimmed."},
    };
    const MeridoLauncherCKnownDump rejected_only[] = {dumps[1]};

    using Setup = std::function<void(MeridoLauncherCHostConfig&)>;
    // The setups capture by reference and write into whichever configuration they are given, so
    // the digests and tables declared above must stay in scope until the last selection.
    const Setup sha1_rule = [&](MeridoLauncherCHostConfig& h) {
        h.accepted_sha1 = accepted_sha1_;
        h.accepted_sha1_count = 1;
    };
    const Setup no_rules = [](MeridoLauncherCHostConfig&) {};
    // Flipping the lowest bit guarantees a CRC32 that differs from the ROM's while the SHA-1 still
    // fits. This shows that one matching digest is not enough when both rules are set: the verdict
    // is "not recognized".
    const Setup crc_wrong_sha1_right = [&](MeridoLauncherCHostConfig& h) {
        sha1_rule(h);
        h.accepted_crc32 = crc_of(rom_) ^ 1;
        h.accepted_crc32_set = 1;
    };
    const Setup crc_and_sha1 = [&](MeridoLauncherCHostConfig& h) {
        sha1_rule(h);
        h.accepted_crc32 = crc_of(rom_);
        h.accepted_crc32_set = 1;
    };
    const Setup sha256_rule = [&](MeridoLauncherCHostConfig& h) {
        h.accepted_sha256 = sha256_list;
        h.accepted_sha256_count = 1;
    };
    // Adds the host's closing remark as well, which the table expects at the end of the "wrong"
    // and "not recognized" notes but not in the archive note.
    const Setup known_dumps = [&](MeridoLauncherCHostConfig& h) {
        h.known_dumps = dumps;
        h.known_dump_count = 2;
        h.identify_note = "See the manual.";
    };
    const Setup only_rejected_dump = [&](MeridoLauncherCHostConfig& h) {
        h.known_dumps = rejected_only;
        h.known_dump_count = 1;
    };

    // With no dump table there is no name to offer, so the note falls back to "the ROM it was
    // built from" and quotes the accepted SHA-1.
    const std::string not_recognized_sha1 =
        "This file matches no known dump: it may be another revision or region, a hack, a translation or a bad "
        "dump. Zelvane needs the ROM it was built from (SHA-1 " + rom_sha1_ + ").";
    auto archive_note = [](const char* kind) {
        return std::string("This is a ") + kind +
               " archive, not a ROM. Extract it first, then select the ROM file that was inside.";
    };
    // The setup is held by pointer, so a row refers to one of the named functions above and
    // several rows can share it.
    struct Case {
        const char* host_name;
        const Setup* setup;
        int file;
        int verdict;
        std::string note;
    };
    // Rows without rules still expect the archive and empty-file verdicts, so those checks come
    // before any digest comparison. For the known dumps, kOther hits "Bad Dump" by SHA-1 and its
    // note joins four parts: the dump's name, what is needed, the dump's own note "Trimmed." and
    // the host's "See the manual."
    const Case cases[] = {
        {"sha1", &sha1_rule, kRom, kVerdictVerified, ""},
        {"sha1", &sha1_rule, kOther, kVerdictNotRecognized, not_recognized_sha1},
        {"sha1", &sha1_rule, kZip, kVerdictArchive, archive_note("ZIP")},
        {"sha1", &sha1_rule, k7z, kVerdictArchive, archive_note("7-Zip")},
        {"sha1", &sha1_rule, kRar, kVerdictArchive, archive_note("RAR")},
        {"sha1", &sha1_rule, kGzip, kVerdictArchive, archive_note("gzip")},
        {"sha1", &sha1_rule, kOneByte, kVerdictNotRecognized, not_recognized_sha1},
        {"sha1", &sha1_rule, kEmpty, kVerdictUnreadable, "This file is empty."},
        {"sha1", &sha1_rule, kMissing, kVerdictUnreadable,
         "This file could not be opened. It may have been moved or deleted."},
        {"sha1", &sha1_rule, kFolder, kVerdictUnreadable, "This file could not be read."},
        {"none", &no_rules, kRom, kVerdictNotVerified, ""},
        {"none", &no_rules, kOther, kVerdictNotVerified, ""},
        {"none", &no_rules, kZip, kVerdictArchive, archive_note("ZIP")},
        {"none", &no_rules, kEmpty, kVerdictUnreadable, "This file is empty."},
        {"crc wrong + sha1", &crc_wrong_sha1_right, kRom, kVerdictNotRecognized,
         "This file matches no known dump: it may be another revision or region, a hack, a translation or a bad "
         "dump. Zelvane needs the ROM it was built from (SHA-1 " + rom_sha1_ + ")."},
        {"crc + sha1", &crc_and_sha1, kRom, kVerdictVerified, ""},
        {"sha256", &sha256_rule, kRom, kVerdictVerified, ""},
        {"known dumps", &known_dumps, kRom, kVerdictVerified, ""},
        {"known dumps", &known_dumps, kOther, kVerdictWrong,
         "This is Bad Dump. Zelvane needs Zelvane (USA) (SHA-1 " + rom_sha1_ + "). Trimmed. See the manual."},
        {"known dumps", &known_dumps, kOneByte, kVerdictNotRecognized,
         "This file matches no known dump: it may be another revision or region, a hack, a translation or a bad "
         "dump. Zelvane needs Zelvane (USA) (SHA-1 " + rom_sha1_ + "). See the manual."},
        {"known dumps", &known_dumps, kZip, kVerdictArchive, archive_note("ZIP")},
        // Nothing is accepted, so nothing can be checked: not verified, though the dump is known.
        {"rejected dump only", &only_rejected_dump, kOther, kVerdictNotVerified, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host_name) + " / " + paths[c.file]);
        // Starts each row from an empty configuration; otherwise a rule set by the row before
        // would still apply. This also drops the console name and the media noun, which is why the
        // profile is passed by code below, and why the notes must say "ROM" without being told.
        host_ = MeridoLauncherCHostConfig{};
        host_.title = "Zelvane";
        (*c.setup)(host_);
        auto m = select(paths[c.file], "nds");
        EXPECT_EQ(m->content_verdict, c.verdict);
        EXPECT_EQ(std::string(m->content_note), c.note);
        // Holds for unreadable files too: the path counts as selected whatever the verdict, so the
        // window can show what was picked and why it fails.
        EXPECT_TRUE(m->content_selected);
        if (c.verdict == kVerdictUnreadable) {
            EXPECT_STREQ(m->content_sha1, "");
            // The size a system reports for a directory depends on the file system, so its size
            // text is left open.
            if (c.file != kFolder) {
                EXPECT_STREQ(m->content_size_text, "--");
            }
        }
    }

    // The rule flags of the CRC + SHA-1 case, and the texts of a verified file.
    host_ = MeridoLauncherCHostConfig{};
    // Both flags are checked separately because the verdict alone would not tell which of the two
    // rules failed.
    crc_wrong_sha1_right(host_);
    auto m = select(paths[kRom], "nds");
    EXPECT_TRUE(m->sha1_matched);
    EXPECT_FALSE(m->crc_matched);
    EXPECT_STREQ(m->content_sha1, rom_sha1_.c_str());
    // Eight hexadecimal digits and the terminator. The model shows the CRC32 in upper case with
    // leading zeros.
    char crc_text[9];
    std::snprintf(crc_text, sizeof crc_text, "%08X", crc_of(rom_));
    EXPECT_STREQ(m->content_crc32, crc_text);
    // No rule compares SHA-256: it is taken when the details are copied.
    EXPECT_STREQ(m->content_sha256, "");
    // Fills in the digests that the selection did not need. The SHA-256 appears as 64 hexadecimal
    // digits, and the CRC32 that was already there must come out unchanged.
    EXPECT_TRUE(model_complete_content_digests(m.get()));
    EXPECT_EQ(std::strlen(m->content_sha256), 64u);
    EXPECT_STREQ(m->content_crc32, crc_text);
    EXPECT_STREQ(m->content_display_name, "rom.nds");
    // 16,384 bytes are 0.0156 MB, shown as 0.02, and 0.125 Mbit, shown as a whole number and
    // therefore 0.
    EXPECT_STREQ(m->content_size_text, "0.02 MB (0 Mbit)");

    host_ = MeridoLauncherCHostConfig{};
    known_dumps(host_);
    // A rejected dump still gives its name to the file, which the "wrong" verdict relies on for
    // its note.
    m = select(paths[kOther], "nds");
    EXPECT_STREQ(m->identified_name, "Bad Dump");
}

// The same bytes get different verdicts under two profiles: "nds" hashes the file whole, while
// "gba" skips 512 leading bytes when the size calls for it. If the window skipped them for a DS
// ROM, it would call a file verified that the launch then refuses.
TEST_F(ContentIdentificationTest, DsRomIsHashedWholeLikeTheLaunchCheck) {
    host_.accepted_sha1 = accepted_sha1_;
    host_.accepted_sha1_count = 1;
    // 512 bytes in front of the supported ROM: the size is 512 modulo 1,024.
    const std::string headed = std::string(512, '\x55') + rom_;
    const std::string path = make_file("headed.nds", headed);

    auto ds = select(path);
    EXPECT_STREQ(ds->profile->code, "nds");
    EXPECT_EQ(ds->content_verdict, kVerdictNotRecognized);
    EXPECT_EQ(ds->content_sha1, sha1_of(headed));  // what the launch compares

    // 16,896 bytes leave 512 when divided by 1,024, so this profile hashes from offset 512, which
    // is exactly the supported ROM.
    auto gba = select(path, "gba");
    EXPECT_EQ(gba->content_verdict, kVerdictVerified);
    EXPECT_EQ(gba->content_sha1, rom_sha1_);

    auto plain = select(make_file("plain.nds", rom_), "gba");  // a multiple of 1,024: hashed whole
    EXPECT_EQ(plain->content_verdict, kVerdictVerified);
}

TEST_F(ContentIdentificationTest, NesHeaderWinsOverTheCopierHeader) {
    // The size of 1,536 also leaves 512 modulo 1,024, so the file qualifies for both header rules.
    // The four signature bytes decide: 16 bytes are dropped and 1,520 are hashed, not 1,024.
    std::string nes = bytes_of({'N', 'E', 'S', 0x1A}, 1024 + 512, 7);
    const std::string path = make_file("game.nes", nes);
    EXPECT_EQ(select(path, "nes")->content_sha1, sha1_of(nes.substr(16)));
    EXPECT_EQ(select(path, "nds")->content_sha1, sha1_of(nes));
    // The fourth byte now comes from the filler, and a new seed must keep it different from 0x1A.
    // Without the full signature the size rule applies, so 512 bytes are dropped.
    const std::string headerless = bytes_of({'N', 'E', 'S'}, 1024 + 512, 7);
    EXPECT_EQ(select(make_file("odd.nes", headerless), "nes")->content_sha1, sha1_of(headerless.substr(512)));
}

// All the dumps are looked at, not just up to the first hit. "Beta" matches by CRC32 but is not
// accepted, "Release" is accepted and takes over, and "Also release" matches as well yet does not
// displace it. An entry without digests must match nothing, even with its accepted flag set.
TEST_F(ContentIdentificationTest, LaterAcceptedDumpReplacesAnEarlierMatch) {
    const std::string crc = [&] {
        char t[9];
        std::snprintf(t, sizeof t, "%08x", crc_of(rom_));  // compared without regard to case
        return std::string(t);
    }();
    // The entries point into crc and rom_sha1_, so both strings have to outlive the table.
    const MeridoLauncherCKnownDump dumps[] = {
        {"Beta", nullptr, nullptr, crc.c_str(), 0, nullptr},
        {"Release", nullptr, rom_sha1_.c_str(), crc.c_str(), 1, nullptr},
        {"Also release", nullptr, rom_sha1_.c_str(), nullptr, 1, nullptr},
        {"No digest", nullptr, nullptr, nullptr, 1, nullptr},
    };
    host_.known_dumps = dumps;
    host_.known_dump_count = 4;
    auto m = select(make_file("rom.nds", rom_));
    EXPECT_EQ(m->content_verdict, kVerdictVerified);
    EXPECT_STREQ(m->identified_name, "Release");
}

TEST_F(ContentIdentificationTest, HostIdentifiesWhatMatchesNothing) {
    host_.accepted_sha1 = accepted_sha1_;
    host_.accepted_sha1_count = 1;
    // Static because the callback below is a plain function pointer: its lambda may not capture,
    // so it cannot write to an ordinary local.
    static size_t seen_size;
    // The host is asked after the rules have failed. It finds its output empty and returns 1 to
    // say that it wrote an answer, which then stands in the note in place of the general guess
    // about revisions, hacks and bad dumps.
    host_.identify_content = [](void* user, const uint8_t*, size_t size, char* out, int out_size) {
        EXPECT_EQ(user, reinterpret_cast<void*>(0x1234));
        EXPECT_EQ(out[0], '\0');
        seen_size = size;
        std::snprintf(out, size_t(out_size), "It is the demo.");
        return 1;
    };
    // An arbitrary value that is compared but never dereferenced; it shows that the user pointer
    // is handed through untouched.
    host_.identify_user = reinterpret_cast<void*>(0x1234);
    auto m = select(make_file("demo.sfc", std::string(1024 + 512, 'd')), "snes");
    EXPECT_EQ(seen_size, 1024u);  // the bytes after the copier header
    EXPECT_EQ(std::string(m->content_note),
              "This file matches no known dump. It is the demo. Zelvane needs the ROM it was built from (SHA-1 " +
                  rom_sha1_ + ").");
}

// A file above the limit the game's launch check also applies is refused unread, says why,
// and cannot be played: also in a build without digests, where nothing else would stop it.
TEST_F(ContentIdentificationTest, FilesAboveTheRomLimitAreTooLargeAndCannotPlay) {
    const std::string path = path_of("huge.nds");
    int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // The cast matters: 2 shifted left by 30 does not fit a 32-bit int. The result is four times
    // the limit of 512 MiB checked below.
    ASSERT_EQ(::ftruncate(fd, off_t(2) << 30), 0);  // 2 GiB, sparse: nothing is written
    ::close(fd);
    EXPECT_EQ(kContentReadMax, uint64_t(512) << 20);
    // Without a digest nothing is compared, so the refusal to play has to come from the size
    // alone.
    for (bool with_digest : {false, true}) {
        SCOPED_TRACE(with_digest ? "with a digest" : "without a digest");
        host_.accepted_sha1 = with_digest ? accepted_sha1_ : nullptr;
        host_.accepted_sha1_count = with_digest ? 1 : 0;
        auto m = select(path);
        EXPECT_EQ(m->content_verdict, kVerdictUnreadable);
        EXPECT_TRUE(m->content_too_large);
        EXPECT_STREQ(m->content_note, "This file is too large to be the supported ROM (over 512 MiB).");
        // The size is known without reading the content: 2,048 MB times 8 gives 16,384 Mbit.
        EXPECT_STREQ(m->content_size_text, "2048.00 MB (16384 Mbit)");
        EXPECT_STREQ(m->content_sha1, "");
        char status[64];
        model_rom_status_text(m.get(), status, sizeof status);
        EXPECT_STREQ(status, "ROM too large");
        EXPECT_EQ(model_can_play(m.get()), 0);

        // The next selection forgets it.
        model_select_content(m.get(), make_file("rom.nds", rom_).c_str());
        EXPECT_FALSE(m->content_too_large);
        // In the round without digests the ROM is merely "not verified", and that does not prevent
        // playing.
        EXPECT_EQ(model_can_play(m.get()), 1);
    }
    // Unreadable for any other reason is no game either, with or without digests.
    host_.accepted_sha1 = nullptr;
    host_.accepted_sha1_count = 0;
    // Shares the verdict with the oversized file but not the flag, so the two cases can be told
    // apart in the status text.
    auto m = select(make_file("empty.nds", ""));
    EXPECT_EQ(m->content_verdict, kVerdictUnreadable);
    EXPECT_FALSE(m->content_too_large);
    EXPECT_EQ(model_can_play(m.get()), 0);
}

// A named pipe, a device or a link to nothing picked as the ROM answers at once: the
// pipe is never opened (it would wait for a writer), the device never read.
TEST_F(ContentIdentificationTest, FilesThatAreNotRegularAreNeverRead) {
    ::alarm(20);
    // If an open or read blocks, the alarm set above ends the process after 20 seconds instead of
    // leaving the run hanging. It is cancelled after the loop so that it cannot strike a later
    // test.
    for (testing_support::SpecialFile kind : testing_support::kSpecialFiles) {
        SCOPED_TRACE(testing_support::special_file_name(kind));
        const std::string path = path_of(std::string("special-") + testing_support::special_file_name(kind));
        testing_support::make_special_file(path, kind);
        auto m = select(path);
        EXPECT_TRUE(m->content_selected);
        EXPECT_EQ(m->content_verdict, kVerdictUnreadable);
        // A dangling link fails at the path lookup, just like a missing file. The other kinds do
        // exist, so they get the message about reading.
        EXPECT_STREQ(m->content_note, kind == testing_support::SpecialFile::DanglingLink
                                          ? "This file could not be opened. It may have been moved or deleted."
                                          : "This file could not be read.");
        EXPECT_STREQ(m->content_size_text, "--");
        EXPECT_EQ(model_can_play(m.get()), 0);
    }
    ::alarm(0);
}

TEST_F(ContentIdentificationTest, SelectionResetsWhatTheLastOneComputed) {
    host_.accepted_sha1 = accepted_sha1_;
    host_.accepted_sha1_count = 1;
    auto m = make_model(host_);
    model_select_content(m.get(), make_file("rom.nds", rom_).c_str());
    // Stand in for what later steps would have left behind. Both belong to the old ROM and must go
    // with it, or a patched copy of the previous file could be used for the next one.
    copy_text_bounded(m->patched_rom_path, sizeof m->patched_rom_path, "/cache/patched.nds");
    copy_text_bounded(m->setup_notice, sizeof m->setup_notice, "old notice");
    ASSERT_EQ(m->content_verdict, kVerdictVerified);

    // A null path clears the selection, and the texts return to their placeholders instead of
    // keeping the old file's values.
    model_select_content(m.get(), nullptr);
    EXPECT_FALSE(m->content_selected);
    EXPECT_STREQ(m->content_path, "");
    EXPECT_STREQ(m->content_display_name, "(none)");
    EXPECT_STREQ(m->content_size_text, "--");
    EXPECT_EQ(m->content_verdict, kVerdictNone);
    EXPECT_STREQ(m->content_sha1, "");
    EXPECT_STREQ(m->patched_rom_path, "");
    EXPECT_STREQ(m->setup_notice, "");
    EXPECT_FALSE(m->sha1_matched);
}

TEST_F(ContentIdentificationTest, LockedContentOnlyTakesTheSamePathAgain) {
    host_.accepted_sha1 = accepted_sha1_;
    host_.accepted_sha1_count = 1;
    const std::string rom = make_file("rom.nds", rom_);
    auto m = make_model(host_);
    model_select_content(m.get(), rom.c_str());
    // Set after the first selection, so that there is a path to hold on to. From here on, both
    // another path and a null path must be ignored.
    m->content_locked = true;

    model_select_content(m.get(), make_file("other.nds", "x").c_str());
    model_select_content(m.get(), nullptr);
    EXPECT_STREQ(m->content_path, rom.c_str());
    EXPECT_EQ(m->content_verdict, kVerdictVerified);

    // The lock holds the path, not the result: selecting the same path again reads the file
    // afresh, so the changed bytes lose the verified verdict.
    testing_support::write_file(rom, "changed");
    model_select_content(m.get(), rom.c_str());
    EXPECT_EQ(m->content_verdict, kVerdictNotRecognized);
}

TEST_F(ContentIdentificationTest, SbiFilesGoToTheHost) {
    const std::string rom = make_file("rom.nds", rom_);
    auto m = make_model(host_);
    model_select_content(m.get(), rom.c_str());
    // The extension is recognized in upper case too. No such file exists here; the path is
    // diverted before it is treated as content, and with no callback set the notice is all that
    // happens.
    model_select_content(m.get(), "/discs/GAME.SBI");
    EXPECT_STREQ(m->setup_notice, "Select a supported disc first, then select its matching SBI file.");
    EXPECT_STREQ(m->content_path, rom.c_str());  // the selection stays

    // Without a selection the host is never asked.
    static int calls;
    // A static keeps its value when the test is repeated in one process, so it is reset by hand.
    calls = 0;
    // The callback has two outputs: a message for the notice and a path to select next. Returning
    // the disc's own path makes the model select it again, which is what clears the message in the
    // last check.
    host_.match_sbi = [](const char* disc, const char* sbi, char* out, int out_size, char* message, int size) {
        ++calls;
        EXPECT_STREQ(sbi, "/discs/game.sbi");
        std::snprintf(message, size_t(size), "Matched.");
        std::snprintf(out, size_t(out_size), "%s", disc);  // select the disc again
        return 1;
    };
    auto fresh = make_model(host_);
    model_select_content(fresh.get(), "/discs/game.sbi");
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(fresh->content_selected);

    m = make_model(host_);
    model_select_content(m.get(), rom.c_str());
    model_select_content(m.get(), "/discs/game.sbi");
    EXPECT_EQ(calls, 1);
    EXPECT_STREQ(m->content_path, rom.c_str());
    // The host's message stood until the selection it asked for cleared the notice.
    EXPECT_STREQ(m->setup_notice, "");
}

TEST_F(ContentIdentificationTest, RequiredRomText) {
    char text[640];
    uint8_t digest[32];
    // The counting bytes 00 to 1f make a digest whose text shows at once if bytes are swapped,
    // dropped or printed without a leading zero.
    for (int i = 0; i < 32; ++i) digest[i] = uint8_t(i);
    const uint8_t (*list)[32] = &digest;

    // Rules are added to this one configuration step by step and never removed. Each newer text
    // therefore shows which digest takes precedence: SHA-1 over CRC32, then SHA-256 over both.
    MeridoLauncherCHostConfig host{};
    model_required_rom_text(make_model(host).get(), text);
    EXPECT_STREQ(text, "");

    host.accepted_crc32 = 0xABCDEF01;
    host.accepted_crc32_set = 1;
    model_required_rom_text(make_model(host).get(), text);
    EXPECT_STREQ(text, "the ROM it was built from (CRC32 ABCDEF01)");

    host.accepted_sha1 = accepted_sha1_;
    host.accepted_sha1_count = 1;
    model_required_rom_text(make_model(host).get(), text);
    EXPECT_EQ(std::string(text), "the ROM it was built from (SHA-1 " + rom_sha1_ + ")");

    host.accepted_sha256 = list;
    host.accepted_sha256_count = 1;
    model_required_rom_text(make_model(host).get(), text);
    EXPECT_STREQ(text,
                 "the ROM it was built from (SHA-256 000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f)");

    // The dump table replaces the single rules in the text. Each accepted dump gives its strongest
    // digest, so "USA" shows "aa" and leaves out "bb" and "cc". "Beta" is not accepted and is
    // skipped, and the entry without a name becomes "the supported ROM".
    const MeridoLauncherCKnownDump dumps[] = {
        {"USA", "aa", "bb", "cc", 1, nullptr},
        {"Beta", nullptr, "dd", nullptr, 0, nullptr},
        {nullptr, nullptr, "ee", "ff", 1, nullptr},
        {"Europe", nullptr, nullptr, "12345678", 1, nullptr},
    };
    host.known_dumps = dumps;
    host.known_dump_count = 4;
    model_required_rom_text(make_model(host).get(), text);
    EXPECT_STREQ(text, "USA (SHA-256 aa) or the supported ROM (SHA-1 ee) or Europe (CRC32 12345678)");
}

TEST_F(ContentIdentificationTest, StatusTextAndReport) {
    auto m = make_model(host_);
    char line[64];
    // The fields are written straight into the model, so no file is needed. The numbers are
    // spelled out on purpose: a reordered verdict enum would break this table. A null or empty
    // noun must read as "ROM".
    struct Case { bool selected; int verdict; const char* noun; const char* text; };
    const Case cases[] = {
        {false, 0, "ROM", "No ROM loaded"},        {true, 0, "ROM", "ROM not recognized"},
        {true, 1, "ROM", "ROM verified"},          {true, 2, "ROM", "ROM not verified"},
        {true, 3, "Disc", "Wrong Disc"},           {true, 4, nullptr, "ROM not recognized"},
        {true, 5, "", "Archive, not a ROM"},       {true, 6, "ROM", "ROM unreadable"},
    };
    for (const Case& c : cases) {
        m->content_selected = c.selected;
        m->content_verdict = c.verdict;
        m->media_noun = c.noun;
        // The return value is the length of the text without its terminator.
        EXPECT_EQ(model_rom_status_text(m.get(), line, sizeof line), int(std::strlen(c.text)));
        EXPECT_STREQ(line, c.text);
    }

    host_.accepted_sha1 = accepted_sha1_;
    host_.accepted_sha1_count = 1;
    m = make_model(host_);
    char report[2048];
    // With nothing selected the report leaves out the digest lines and the note, but still says
    // what is required.
    size_t length = model_rom_report(m.get(), report, sizeof report);
    EXPECT_EQ(length, std::strlen(report));
    EXPECT_EQ(std::string(report),
              "Zelvane: No ROM loaded\nFile: (none)\nRequired: the ROM it was built from (SHA-1 " + rom_sha1_ + ")\n");

    const std::string other = make_file("other.nds", "other");
    model_select_content(m.get(), other.c_str());
    // Before "Copy details" takes the other digests, the report has the SHA-1 alone.
    model_rom_report(m.get(), report, sizeof report);
    EXPECT_EQ(std::string(report), "Zelvane: ROM not recognized\nFile: " + other + "\nSHA-1: " + m->content_sha1 +
                                       "\nRequired: the ROM it was built from (SHA-1 " + rom_sha1_ + ")\n" +
                                       m->content_note + "\n");
    ASSERT_TRUE(model_complete_content_digests(m.get()));
    model_rom_report(m.get(), report, sizeof report);
    EXPECT_EQ(std::string(report), "Zelvane: ROM not recognized\nFile: " + other + "\nSHA-256: " + m->content_sha256 +
                                       "\nSHA-1: " + m->content_sha1 + "\nCRC32: " + m->content_crc32 +
                                       "\nRequired: the ROM it was built from (SHA-1 " + rom_sha1_ + ")\n" +
                                       m->content_note + "\n");
    // Seven characters and the terminator fit. The return value counts what was written, not the
    // length the full report would have had.
    char small[8];
    EXPECT_EQ(model_rom_report(m.get(), small, sizeof small), 7u);
    EXPECT_STREQ(small, "Zelvane");
    EXPECT_EQ(model_rom_report(m.get(), nullptr, 10), 0u);
}

// The offer needs a matching CRC32, a patch path and a question not yet answered. The test takes
// these away one at a time and selects again each time, because the prompt is decided on
// selection.
TEST_F(ContentIdentificationTest, Msu1OfferFollowsTheCrcMatch) {
    host_.accepted_crc32 = crc_of(rom_);
    host_.accepted_crc32_set = 1;
    host_.msu1_choice = 1;
    host_.msu1_patch_path = "/patches/msu1.ips";
    const std::string rom = make_file("rom.sfc", rom_);
    const std::string other = make_file("other.sfc", "other");
    auto m = make_model(host_, "snes");
    model_select_content(m.get(), rom.c_str());
    EXPECT_TRUE(m->msu1_prompt);
    model_select_content(m.get(), other.c_str());
    EXPECT_FALSE(m->msu1_prompt);
    m->msu1_prompt_answered = true;  // asked once per run
    model_select_content(m.get(), rom.c_str());
    EXPECT_FALSE(m->msu1_prompt);
    // Opens the question again, so that the empty patch path is the one thing left that can hold
    // the prompt back.
    m->msu1_prompt_answered = false;
    m->msu1_patch_path = "";
    model_select_content(m.get(), rom.c_str());
    EXPECT_FALSE(m->msu1_prompt);
}

// The launch check takes the window's SHA-1 only for the very file identified; a file put
// in its place, even of the same size and time, is read again. So are the late digests.
TEST_F(ContentIdentificationTest, TheLaunchCheckReusesTheWindowsDigestOnlyForTheSameFile) {
    host_.accepted_sha1 = accepted_sha1_;
    host_.accepted_sha1_count = 1;
    const std::string path = make_file("Zelvane.nds", rom_);
    auto m = select(path);
    ASSERT_EQ(m->content_verdict, kVerdictVerified);
    EXPECT_EQ(check_rom(path.c_str(), rom_sha1_.c_str()), RomCheck::Match);

    // Taken, not read: a digest remembered for this file's stamp is what the check compares.
    const std::string planted(40, 'a');
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    remember_identified_sha1(file_stamp_of(fd), planted.c_str());
    ::close(fd);
    EXPECT_EQ(check_rom(path.c_str(), planted.c_str()), RomCheck::Match);
    EXPECT_EQ(check_rom(path.c_str(), rom_sha1_.c_str()), RomCheck::Mismatch);

    // Another file of the same size and modification time renamed over it.
    struct stat before{};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    std::string other = rom_;
    // Changing one byte alters the digest and keeps the size, so size cannot give the replacement
    // away.
    other[100] ^= 0x5A;
    const std::string replacement = make_file("replacement.nds", other);
    // The old times are put on the replacement before the rename, which does not touch a file's
    // modification time. The path then leads to a different file with the same size and time.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, replacement.c_str(), times, 0), 0);
    ASSERT_EQ(std::rename(replacement.c_str(), path.c_str()), 0);
    EXPECT_EQ(check_rom(path.c_str(), planted.c_str()), RomCheck::Mismatch);
    EXPECT_EQ(check_rom(path.c_str(), sha1_of(other).c_str()), RomCheck::Match);
    // The window's late digests are refused for it too.
    EXPECT_FALSE(model_complete_content_digests(m.get()));
    EXPECT_STREQ(m->content_sha256, "");

    // Rewritten in place with the same bytes and the old modification time: still another stamp.
    model_select_content(m.get(), path.c_str());
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    remember_identified_sha1(file_stamp_of(fd), planted.c_str());
    ::close(fd);
    struct stat now{};
    ASSERT_EQ(::stat(path.c_str(), &now), 0);
    // This mode writes over the existing bytes without truncating or replacing the file. Its
    // identity, size and content all stay the same, and the modification time is put back below;
    // the change time is set by the system and moves on.
    FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fwrite(other.data(), 1, other.size(), f);
    std::fclose(f);
    const timespec kept[2] = {now.st_atim, now.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), kept, 0), 0);
    EXPECT_EQ(check_rom(path.c_str(), planted.c_str()), RomCheck::Mismatch);
    // The remembered digest lives outside the model, so it would otherwise outlast this test with
    // its planted value.
    forget_identified_sha1();
}
