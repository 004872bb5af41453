// Peer texts: the cleaning rules, and hostile texts from the host as the player's account
// name reaches the header, the mode chooser and the name prompt.
#include "lumora/model/netplay_host_calls.h"
#include "lumora/netplay/netplay_views.h"
#include "lumora/netplay/peer_text.h"
#include "netplay_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using netplay_test::Host;
using netplay_test::NetplayModel;

// Peer text is tested in two stages: the cleaning functions alone, on a table of exact results and
// on random bytes, then the same kind of text arriving through the faked host. The fixture tests
// set what the host answers, redraw the page and compare what appears with clean_peer_text of the
// same input, so they rely on the table to fix the rules. The three bytes here are U+FFFD in
// UTF-8; a replacement can be longer than the byte it stands for, which is why the limits need
// care.
const std::string kFffd = "\xEF\xBF\xBD";

// Every byte sequence of the text decodes as UTF-8 and none is a control character.
bool clean_and_valid(const std::string& text) {
    // The lead byte gives the length n, and i moves on by whole sequences. The check of i + n
    // against the size comes before the continuation bytes are read, so a sequence cut off at the
    // end fails instead of being read past the text.
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        if (c < 0x20 || c == 0x7F || i + n > text.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        // U+0080 to U+009F are encoded as C2 80 to C2 9F. C2 A0, the no-break space, comes right
        // after them and has to pass.
        if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) return false;   // C1
        i += n;
    }
    return true;
}

TEST(PeerText, CleaningRules) {
    struct Case {
        const char* what;
        std::string text;
        // Limit in bytes, without a terminator. With 127 the two-byte accents stop at 126, since
        // the 64th would end at byte 128.
        size_t max;
        std::string clean;
    };
    const std::string e_acute = "\xC3\xA9";
    std::string accents;
    for (int i = 0; i < 150; ++i) accents += e_acute;   // 300 bytes
    // Some literals are split because a hex escape takes every hex digit after it: \x7F and e
    // would merge. A valid but unfinished start gives one U+FFFD, as E2 82 before A; where the
    // start is already impossible each byte gives its own, as the three for ED A0 80. In the row
    // with limit 4, ab and a replacement need 2 + 3 = 5 bytes, so the replacement is left out
    // whole.
    const Case cases[] = {
        {"plain", "Mira", 63, "Mira"},
        {"C0, DEL and line breaks", "a\x01" "b\nc\r\td\x7F" "e\x1B[31m", 63, "abcde[31m"},
        {"C1 (NEL, CSI)", "x\xC2\x85y\xC2\x9Bz", 63, "xyz"},
        {"a no-break space is text", "a\xC2\xA0" "b", 63, "a\xC2\xA0" "b"},
        {"format codes are only text", "%n%s%x", 63, "%n%s%x"},
        {"ids of labels are only text", "###player_name", 63, "###player_name"},
        {"a cut between characters", accents, 127, accents.substr(0, 126)},
        {"a cut at the limit", accents, 300, accents},
        {"a lone lead byte", "ab\xC3", 63, "ab" + kFffd},
        {"a cut-off sequence", "\xE2\x82" "A", 63, kFffd + "A"},
        {"a cut-off emoji", "\xF0\x9F\x98" "!", 63, kFffd + "!"},
        {"a lone continuation", "\x80" "a", 63, kFffd + "a"},
        {"an overlong slash", "\xC0\xAF", 63, kFffd + kFffd},
        {"a surrogate", "\xED\xA0\x80", 63, kFffd + kFffd + kFffd},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 63, kFffd + kFffd + kFffd + kFffd},
        {"four bytes at the top", "\xF4\x8F\xBF\xBF", 63, "\xF4\x8F\xBF\xBF"},
        {"a replacement that does not fit", "ab\xFF", 4, "ab"},
        {"room for every byte broken", "\xFF\xFE\x80", peer_text_room(3), kFffd + kFffd + kFffd},
        {"nothing at all", "", 63, ""},
    };
    for (const Case& c : cases) {
        const std::string got = clean_peer_text(c.text.c_str(), c.max);
        EXPECT_EQ(got, c.clean) << c.what;
        EXPECT_TRUE(clean_and_valid(got)) << c.what;
        EXPECT_LE(got.size(), c.max) << c.what;
    }
    EXPECT_EQ(clean_peer_text(nullptr, 63), "");

    // A field of a record is cleaned whole: its broken bytes push nothing out.
    const char record_field[6] = "abc\xFF\xFE";
    // Five bytes become 3 + 3 + 3 = 9, more than the array holds, so the array's size cannot be
    // the limit of the result.
    EXPECT_EQ(clean_peer_field(record_field), "abc" + kFffd + kFffd);

    char field[8];
    // The size includes the terminator. The control byte goes, abc and two accents fill 3 + 2 + 2
    // = 7 bytes, and xyz finds no room.
    copy_peer_text(field, sizeof field, "\x01" "abc\xC3\xA9\xC3\xA9xyz");
    EXPECT_STREQ(field, "abc\xC3\xA9\xC3\xA9") << "seven bytes, the last character whole";
    copy_peer_text(field, sizeof field, nullptr);
    EXPECT_STREQ(field, "");
}

TEST(PeerText, RandomBytesAlwaysComeOutCleanAndWithinTheLimit) {
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        std::vector<uint8_t> bytes = testing_support::random_bytes(300, seed);
        std::string text(bytes.begin(), bytes.end());
        // The text is passed as a C string, so a zero byte would end it early and leave the rest
        // untested.
        text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
        // Limit 0 allows only an empty result, and 5 has room for one replacement but not two. At
        // 1000 nothing is cut, since 300 bytes grow to at most 900.
        for (size_t max : {size_t(0), size_t(5), size_t(127), size_t(1000)}) {
            const std::string got = clean_peer_text(text.c_str(), max);
            ASSERT_LE(got.size(), max) << seed;
            ASSERT_TRUE(clean_and_valid(got)) << seed;
        }
    }
}

class HostileAccountName : public NetplayModel {};

TEST_F(HostileAccountName, IsCleanedWhereverItShows) {
    const std::string hostile = "Mi\n\x1B" "ra%n%s\xC3###x" + std::string(300, 'a');
    const std::string expected = clean_peer_text(hostile.c_str(), 63);
    // Guards the expected value itself: 8 bytes of text, 3 of replacement for the lone C3 and 3
    // number signs make 14.
    ASSERT_EQ(expected.substr(0, 14), "Mira%n%s" + kFffd + "###");
    int state = 2;
    build();
    fake().answer<&Host::sign_in_available>(1).answer<&Host::start_sign_in>(0).on<&Host::auth_state>(
        [&] { return state; });
    // The local name differs, so the matches below can only come from the host's answer.
    copy_text_bounded(m->settings.netplay_name, sizeof m->settings.netplay_name, "Ana");

    // As the name handed back.
    fake().answer_text<&Host::signed_in_name>(hostile);
    EXPECT_EQ(current_player_name(m), expected);
    open_player_name_prompt(m);
    EXPECT_EQ(std::string(m->name_field), expected);
    m->name_prompt_open = false;

    // On the header's button: the label ends in the button's own id, whatever the name holds.
    page.capture_text(true);
    show(kViewNetplayMode);
    const RecordedItem* button = page.find(expected + "###player_name");
    ASSERT_NE(button, nullptr);
    fake().answer_text<&Host::signed_in_name>("Mira");
    page.step(1);
    const RecordedItem* plain = page.find("Mira###player_name");
    ASSERT_NE(plain, nullptr);
    // The hostile name carries ### of its own, yet both labels must give the same id, or the
    // button would change identity with the name.
    EXPECT_EQ(plain->id, button->id);

    // On the mode chooser's status line: drawn as it is, on one line.
    fake().answer_text<&Host::signed_in_name>(hostile);
    page.step(1);
    // This line allows 127 bytes where the button and the prompt allow 63; the 300 trailing
    // letters make both limits bite.
    const std::string status = clean_peer_text(hostile.c_str(), 127);
    EXPECT_TRUE(page.drew_text("Signed in as")) << page.text();
    EXPECT_TRUE(page.drew_text(status)) << page.text();
}

TEST_F(HostileAccountName, AHostTextLongerThanItsReadIsCutBetweenCharacters) {
    build();
    fake().answer_text<&Host::auth_error>(std::string(4095, 'x') + "\xC3\xA9\xC3\xA9");
    // The limit of 5000 is above the read size, so the cut seen here comes from the read and not
    // from the cleaning.
    const std::string got = netplay_peer_text(netplay_auth_error, m, 5000);
    EXPECT_EQ(got, std::string(4095, 'x')) << "the table's read stops at 4,096 bytes, inside the first é";
    fake().answer_text<&Host::auth_error>(std::string(4094, 'x') + "\xC3\xA9\xC3\xA9");
    EXPECT_EQ(netplay_peer_text(netplay_auth_error, m, 5000), std::string(4094, 'x') + "\xC3\xA9");
    // Only 4,095 bytes, so the read reaches the end of the text. The same lone C3 that is dropped
    // after a cut is replaced here.
    fake().answer_text<&Host::auth_error>(std::string(4094, 'x') + "\xC3");
    EXPECT_EQ(netplay_peer_text(netplay_auth_error, m, 5000), std::string(4094, 'x') + kFffd)
        << "a broken byte the host sent whole is still shown";
    fake().clear<&Host::auth_error>();
    EXPECT_EQ(netplay_peer_text(netplay_auth_error, m, 100), "");
}

}  // namespace
