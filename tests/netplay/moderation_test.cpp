// The moderation list: reading moderation.ini, changes and how they are written back.
#include "lumora/netplay/moderation.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Runs the moderation calls against a real moderation.ini in a temporary folder and checks both
// the entries held in memory and the exact text on disk. The calls take no list as an argument, so
// they share one list for the whole process, and each test loads its own folder before it asks or
// changes anything. Changes go through moderation_set, and entries() copies the list out for
// comparison. This header has to match what is written byte for byte, because whole files are
// compared with it.
const char kHeader[] =
    "# Players you have chosen not to hear from, or not to meet.\n"
    "#\n"
    "# The key on the left is an opaque account id from the lobby server.\n"
    "# The name on the right is only a LABEL, so this file is readable --\n"
    "# it is never matched on, and it is whatever the player was last\n"
    "# called. Renaming does not escape this list, and nobody inherits an\n"
    "# entry by taking a name.\n"
    "#\n"
    "#   [ignored]  their chat is hidden\n"
    "#   [blocked]  hidden everywhere, and the matchmaker is asked not to\n"
    "#              pair you\n"
    "#\n"
    "# Written by the launcher; safe to edit by hand while it is closed.\n";

struct Entry {
    std::string id, name;
    // 1 for an entry under [ignored], 2 for one under [blocked].
    int state;
    bool operator==(const Entry&) const = default;
};

// Copies the list out in its stored order, duplicates included, so a comparison also checks
// positions.
std::vector<Entry> entries() {
    std::vector<Entry> out;
    for (int i = 0; i < moderation_count(); ++i) {
        char id[kModerationIdSize], name[kModerationNameSize];
        // Starts at a value no expected entry has, so a call that leaves it unset shows up in the
        // comparison.
        int state = -1;
        EXPECT_EQ(moderation_entry(i, id, sizeof id, name, sizeof name, &state), 1);
        out.push_back({id, name, state});
    }
    return out;
}

class Moderation : public ::testing::Test {
protected:
    void load(const std::string& text) {
        write_file(file(), text);
        moderation_load(tmp.str().c_str());
    }
    fs::path file() const { return tmp / "moderation.ini"; }
    TempDir tmp;
};

TEST_F(Moderation, ReadingSectionsKeysAndNames) {
    // early stands before any section and m1 under an unknown one, so both are dropped. noname has
    // no equals sign and becomes an id with an empty name. Spaces around ids and names, the
    // carriage return after Blocked One and the space after [ignored] are trimmed.
    load("# comment\n"
         "early = before any section\n"
         "[ignored]\n"
         "  abc123   =   Some Name  \n"
         "; another comment\n"
         "\n"
         "noname\n"
         "[muted]\n"
         "m1 = muted\n"
         "[blocked]\n"
         "b1=Blocked One\r\n"
         "abc123 = again\n"
         "[ignored] \n"
         "late = Late\n");
    EXPECT_EQ(entries(), (std::vector<Entry>{{"abc123", "Some Name", 1},
                                             {"noname", "", 1},
                                             {"b1", "Blocked One", 2},
                                             {"abc123", "again", 2},
                                             {"late", "Late", 1}}));
    // The first of two entries decides.
    EXPECT_EQ(moderation_state("abc123"), kModerationIgnored);
    EXPECT_EQ(moderation_state("m1"), kModerationNone);
    EXPECT_EQ(moderation_state(""), kModerationNone);
    EXPECT_EQ(moderation_state(nullptr), kModerationNone);
    EXPECT_EQ(moderation_blocked("b1"), 1);
    EXPECT_EQ(moderation_listed("late"), 1);
    EXPECT_EQ(moderation_listed("nobody"), 0);
}

TEST_F(Moderation, KeyLengthsLongLinesAndControlCharacters) {
    // 39 characters is the longest id read from the file. With one more the whole entry is
    // skipped, not cut, unlike in moderation_set.
    const std::string id39(39, 'k'), id40(40, 'x');
    const std::string long_name(600, 'n');
    load("[blocked]\n" + id40 + " = too long\n" + id39 + " = fits\n" +
         // An over-long line: its rest must not turn into an entry of its own.
         "long = " + long_name + "=tail\n" +
         "ctl = Na\x01me\x7f\n"
         "semi;colon = split list\n"
         "next = Next\n");
    std::vector<Entry> got = entries();
    // Stops here on a wrong count, since the lines below index the vector. The 40-character id and
    // semi;colon are the two left out.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], (Entry{id39, "fits", 2}));
    EXPECT_EQ(got[1].id, "long");
    EXPECT_EQ(got[1].name, std::string(63, 'n'));
    EXPECT_EQ(got[2], (Entry{"ctl", "Name", 2}));
    EXPECT_EQ(got[3], (Entry{"next", "Next", 2}));
}

TEST_F(Moderation, AtMost512EntriesAreRead) {
    std::string text = "[ignored]\n";
    // Ids run from id0 to id519. The first 512 end at id511, so id512 to id519 are dropped.
    for (int i = 0; i < 520; ++i) text += "id" + std::to_string(i) + " = n\n";
    load(text);
    EXPECT_EQ(moderation_count(), kModerationMaxEntries);
    EXPECT_EQ(moderation_state("id511"), kModerationIgnored);
    EXPECT_EQ(moderation_state("id512"), kModerationNone);
    // A full list refuses further additions and keeps the file as it was.
    EXPECT_EQ(moderation_set("newcomer", "N", kModerationBlocked), -1);
    // The file still has all 520 lines. A save from memory would have lost the eight that were not
    // read.
    EXPECT_EQ(read_file(file()), text);
}

TEST_F(Moderation, ChangesAreWrittenWholeInTheFileLayout) {
    moderation_load(tmp.str().c_str());   // no file yet
    EXPECT_EQ(moderation_count(), 0);
    EXPECT_EQ(std::string(kHeader).size(), 561u);

    EXPECT_EQ(moderation_set("b1", "First", kModerationBlocked), 0);
    EXPECT_EQ(read_file(file()), std::string(kHeader) + "\n[blocked]\nb1 = First\n");

    EXPECT_EQ(moderation_set("i1", "Chatty", kModerationIgnored), 0);
    EXPECT_EQ(moderation_set("b2", "Second", kModerationBlocked), 0);
    // Blocking an ignored id keeps one entry; an empty name keeps the old label.
    EXPECT_EQ(moderation_set("i1", "", kModerationBlocked), 0);
    EXPECT_EQ(entries(), (std::vector<Entry>{{"b1", "First", 2}, {"i1", "Chatty", 2}, {"b2", "Second", 2}}));
    // Removal moves the last entry into the freed place.
    EXPECT_EQ(moderation_set("b1", nullptr, kModerationNone), 0);
    EXPECT_EQ(entries(), (std::vector<Entry>{{"b2", "Second", 2}, {"i1", "Chatty", 2}}));
    EXPECT_EQ(moderation_set("i1", "Quiet now", kModerationIgnored), 0);
    // [ignored] is written first whatever the order in memory, where b2 now stands before i1.
    EXPECT_EQ(read_file(file()), std::string(kHeader) + "\n[ignored]\ni1 = Quiet now\n\n[blocked]\nb2 = Second\n");

    // Removing what is not listed changes nothing.
    EXPECT_EQ(moderation_set("ghost", "G", kModerationNone), 0);
    EXPECT_EQ(moderation_count(), 2);

    // What was written reads back the same.
    moderation_load(tmp.str().c_str());
    EXPECT_EQ(entries(), (std::vector<Entry>{{"i1", "Quiet now", 1}, {"b2", "Second", 2}}));

    // Everything removed: the header alone.
    moderation_set("i1", nullptr, kModerationNone);
    moderation_set("b2", nullptr, kModerationNone);
    EXPECT_EQ(read_file(file()), kHeader);
}

TEST_F(Moderation, NamesLoseControlCharactersAndBadIdsAreRefused) {
    moderation_load(tmp.str().c_str());
    // A line break kept in the name would make the rest of it a separate line on the next load,
    // and so an entry of its own.
    EXPECT_EQ(moderation_set("p1", "Evil\nname\r[blocked]\tx", kModerationIgnored), 0);
    EXPECT_EQ(read_file(file()), std::string(kHeader) + "\n[ignored]\np1 = Evilname[blocked]x\n");

    // A semicolon would split the id list, an equals sign would end the key, a leading [ or # or ;
    // would read as a section or a comment, outer spaces would be trimmed on reading, and control
    // characters could break the line.
    const char* refused[] = {"a;b", "a=b", "[x", "#x", ";x", " x", "x ", "x\t", "a\nb", "a\x7f"};
    for (const char* id : refused) {
        SCOPED_TRACE(id);
        EXPECT_EQ(moderation_set(id, "N", kModerationBlocked), -1);
        EXPECT_EQ(moderation_state(id), kModerationNone);
    }
    // Characters that break neither the file nor the id list are kept.
    for (const char* id : {"x[y]", "a#b", "user name", "ünï-cødé", "discord:1234"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(moderation_set(id, "N", kModerationBlocked), 0);
        EXPECT_EQ(moderation_state(id), kModerationBlocked);
    }
    // A long id is kept at 39 characters and found by that.
    EXPECT_EQ(moderation_set(std::string(50, 'L').c_str(), "Long", kModerationIgnored), 0);
    EXPECT_EQ(moderation_state(std::string(39, 'L').c_str()), kModerationIgnored);
    EXPECT_EQ(moderation_set("p1", "N", 7), -1);

    moderation_load(tmp.str().c_str());
    // p1, the five ids of the loop above and the shortened L id: 1 + 5 + 1.
    EXPECT_EQ(moderation_count(), 7);
    EXPECT_EQ(moderation_state("user name"), kModerationBlocked);
}

TEST_F(Moderation, BlockedIdListFitsWholeIdsOnly) {
    load("[blocked]\na1 = A\n[ignored]\ni9 = I\n[blocked]\nb22 = B\n");
    char out[16];
    // The return value is the full length of a1;b22, 2 + 1 + 3 = 6 without the terminator,
    // whatever the buffer size. Four bytes fit a1 and its terminator, but not the next id.
    EXPECT_EQ(moderation_blocked_ids(out, 4), 6u);
    EXPECT_STREQ(out, "a1");
    EXPECT_EQ(moderation_blocked_ids(out, 7), 6u);
    EXPECT_STREQ(out, "a1;b22");
    // Six bytes leave no room for the terminator, so b22 is dropped whole, together with its
    // separator.
    EXPECT_EQ(moderation_blocked_ids(out, 6), 6u);
    EXPECT_STREQ(out, "a1");
    EXPECT_EQ(moderation_blocked_ids(out, 2), 6u);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(moderation_blocked_ids(nullptr, 0), 6u);
    load("");
    EXPECT_EQ(moderation_blocked_ids(out, sizeof out), 0u);
    EXPECT_STREQ(out, "");
}

TEST_F(Moderation, AnUnreadableFileIsNeverOverwritten) {
    // A folder in place of the file: it exists but cannot be read.
    fs::create_directories(file());
    moderation_load(tmp.str().c_str());
    EXPECT_EQ(moderation_count(), 0);
    testing::internal::CaptureStderr();
    // The failed read still counts at this point. Saving from the empty list would replace entries
    // that could not be read.
    EXPECT_EQ(moderation_set("x", "X", kModerationBlocked), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("was not saved"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(file()));
}

TEST_F(Moderation, AFailedSaveIsReportedAndTheChangeStaysInMemory) {
    moderation_load((tmp / "no-such-folder").string().c_str());
    testing::internal::CaptureStderr();
    // The same -1 that a refused id gives, but here the change is already in the list, so the
    // result alone does not tell whether the state changed.
    EXPECT_EQ(moderation_set("x", "X", kModerationBlocked), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("the moderation list was not saved"), std::string::npos);
    EXPECT_EQ(moderation_state("x"), kModerationBlocked);
}

}  // namespace
