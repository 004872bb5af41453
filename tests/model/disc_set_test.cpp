/*
 * Checks how the model handles a game on several discs: which entry of the host's set is current,
 * where its image lies, how it is identified and how the other discs are found beside it.
 * Selecting an image either switches to the entry whose file has the same stem or stores the path
 * for the current disc. A stored path then takes precedence over the configured file and serves as
 * the reference for the sibling search, so a disc must be located before that search can find
 * anything.
 */
#include "lumora/model/content_identification.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/remembered_selection.h"
#include "model_test_support.h"

#include <gtest/gtest.h>

using namespace model_test;

namespace {

// The host configuration points at the fixture's own disc array, so both live for the whole test.
// Tests that need other entries replace the pointer, and the count too where it differs.
class DiscSetTest : public WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        host_.console_name = "PLAYSTATION";
        host_.media_noun = "Disc";
        host_.disc_set = discs_;
        host_.disc_count = 3;
    }
    // An entry is a number, a label and a file. Number 0 means counting by position, and a missing
    // label is made from that number. The last file ends in a separator and so has no file name to
    // show.
    MeridoLauncherCDiscEntry discs_[3] = {
        {0, nullptr, "Game (Disc 1).cue"},
        {0, nullptr, "sets/Game (Disc 2).cue"},
        {0, "", "sets/"},
    };
    MeridoLauncherCHostConfig host_{};
};

}  // namespace

TEST_F(DiscSetTest, Accessors) {
    // A null model is allowed here and gives neutral answers: no discs and index -1.
    EXPECT_EQ(model_disc_count(nullptr), 0);
    EXPECT_EQ(model_current_disc_index(nullptr), -1);
    const MeridoLauncherCDiscEntry numbered[] = {{7, "Bonus", "a.cue"}, {0, nullptr, "b.cue"}, {0, nullptr, "c.cue"}};
    host_.disc_set = numbered;
    auto m = make_model(host_);
    EXPECT_EQ(model_disc_count(m.get()), 3);
    EXPECT_EQ(model_current_disc_index(m.get()), 0);  // clamped into the set
    // An index past the end is brought back to the last disc, so 9 becomes 2 in a set of three.
    m->current_disc = 9;
    EXPECT_EQ(model_current_disc_index(m.get()), 2);
    // A number given by the host wins; the third entry has 0 and takes its position, 3. An index
    // outside the set gives 0, or an empty label, instead of reading past the array.
    EXPECT_EQ(model_disc_number(m.get(), 0), 7);
    EXPECT_EQ(model_disc_number(m.get(), 2), 3);
    EXPECT_EQ(model_disc_number(m.get(), 3), 0);
    EXPECT_STREQ(model_disc_label(m.get(), 0), "Bonus");
    EXPECT_STREQ(model_disc_label(m.get(), 2), "Disc 3");
    EXPECT_STREQ(model_disc_label(m.get(), -1), "");
    EXPECT_STREQ(model_disc_path(m.get(), 1), "b.cue");
    EXPECT_EQ(model_present_disc_count(m.get()), 0);

    host_.disc_set = discs_;
    m = make_model(host_);
    EXPECT_STREQ(model_disc_file_name(m.get(), 1), "Game (Disc 2).cue");
    EXPECT_STREQ(model_disc_file_name(m.get(), 0), "Game (Disc 1).cue");
    EXPECT_STREQ(model_disc_file_name(m.get(), 2), "");  // ends in a separator

    // A located path wins over the configured file.
    const std::string located = make_file("found/disc2.bin", "bin");
    model_set_disc_path(m.get(), 1, located.c_str());
    EXPECT_EQ(std::string(model_disc_path(m.get(), 1)), located);
    EXPECT_TRUE(model_disc_present(m.get(), 1));
    EXPECT_FALSE(model_disc_present(m.get(), 0));
    EXPECT_EQ(count_present_discs(m.get()), 1);
    EXPECT_EQ(model_present_disc_count(m.get()), 1);
}

TEST_F(DiscSetTest, SelectingADiscIdentifiesIt) {
    host_.region = "USA";
    auto m = make_model(host_);
    ASSERT_TRUE(m->profile->disc_based);
    // The folder and the letter case differ from the configured "sets/Game (Disc 2).cue", and
    // neither may matter for the match. The size is 3 MiB, which gives 3.00 MB and 24 Mbit.
    const std::string second = make_file("elsewhere/game (disc 2).CUE", std::string(3 << 20, 'c'));

    model_select_content(m.get(), second.c_str());
    EXPECT_EQ(m->current_disc, 1);  // the same stem as the second disc's file
    EXPECT_EQ(m->settings.disc_number, 2);
    EXPECT_EQ(m->content_verdict, kVerdictNone);  // a disc is never read
    EXPECT_STREQ(m->content_sha1, "");
    EXPECT_STREQ(m->content_size_text, "3.00 MB (24 Mbit)");
    // No callback identifies discs in this test, so these are the fallback values, with the region
    // taken from the host configuration.
    EXPECT_STREQ(m->disc_serial, "SXQD-70031");
    EXPECT_STREQ(m->disc_region, "USA");
    EXPECT_TRUE(m->disc_header_ok);
    EXPECT_EQ(m->disc_verdict, 1);

    // An image that matches no disc becomes the current disc's located path.
    const std::string other = make_file("other.bin", "");
    model_select_content(m.get(), other.c_str());
    EXPECT_EQ(m->current_disc, 1);
    EXPECT_EQ(std::string(m->disc_paths[1]), other);
    EXPECT_EQ(m->content_verdict, kVerdictNone);
    EXPECT_STREQ(m->content_size_text, "--");

    // Nothing was located for this disc, so the configured path is used as it stands, although no
    // such file exists.
    model_select_disc(m.get(), 0);
    EXPECT_EQ(m->current_disc, 0);
    EXPECT_STREQ(m->content_path, "Game (Disc 1).cue");
    EXPECT_STREQ(m->disc_region, "USA");

    model_select_content(m.get(), nullptr);
    EXPECT_STREQ(m->disc_serial, "");
    EXPECT_EQ(m->disc_verdict, 0);
}

TEST_F(DiscSetTest, HostIdentifiesDiscs) {
    // The return value decides whether the answer counts: 0 sends the model to the fallback
    // identity. The words are searched for in the whole path, so the working folder's name must
    // contain neither "unknown" nor "exit".
    host_.identify_disc = [](const char* path, MeridoLauncherCDiscInfo* info, const void* profile) {
        EXPECT_STREQ(static_cast<const ConsoleProfile*>(profile)->code, "psx");
        if (std::strstr(path, "unknown")) return 0;
        // Fills the field to its last byte. The model must cut the text and terminate its own
        // copy, or reading the serial would run on into the next field.
        std::memset(info->serial, 'S', sizeof info->serial);  // not terminated
        std::snprintf(info->region, sizeof info->region, "NTSC-J");
        info->header_ok = 5;
        info->verdict = 3;
        info->track_count = 2;
        info->tracks_ok = 1;
        std::snprintf(info->identity, sizeof info->identity, "id-1");
        std::snprintf(info->track_note, sizeof info->track_note, "Track 2 is short.");
        info->sbi_state = 1;
        info->exit_launcher = std::strstr(path, "exit") != nullptr;
        return 1;
    };
    auto m = make_model(host_);
    model_select_content(m.get(), make_file("game.cue", "cue").c_str());
    EXPECT_STREQ(m->disc_serial, "SSSSSSSSSSSSSSS");
    EXPECT_STREQ(m->disc_region, "NTSC-J");
    EXPECT_TRUE(m->disc_header_ok);
    EXPECT_EQ(m->disc_verdict, 3);
    EXPECT_EQ(m->disc_track_count, 2);
    EXPECT_STREQ(m->disc_identity, "id-1");
    EXPECT_STREQ(m->disc_track_note, "Track 2 is short.");
    EXPECT_EQ(m->disc_sbi_state, 1);
    EXPECT_FALSE(m->host_requested_exit);

    model_select_content(m.get(), make_file("unknown.cue", "cue").c_str());
    EXPECT_STREQ(m->disc_serial, "SXQD-70031");  // no answer: the fallback identity
    EXPECT_STREQ(m->disc_region, "NTSC-U");

    // The host can ask to leave while identifying a disc; the request is recorded and also turned
    // into the quit action.
    model_select_content(m.get(), make_file("exit.cue", "cue").c_str());
    EXPECT_TRUE(m->host_requested_exit);
    EXPECT_EQ(m->action, kActionQuit);
}

TEST_F(DiscSetTest, SbiFilesForADiscSlot) {
    auto m = make_model(host_);
    // An SBI file is not a disc image, so it must not end up as the slot's path, even when no
    // callback can handle it.
    model_set_disc_path(m.get(), 1, "/x/game.sbi");
    EXPECT_STREQ(m->setup_notice, "Select a supported disc first, then select its matching SBI file.");
    EXPECT_STREQ(m->disc_paths[1], "");

    // On success the path written to out is stored for the slot. On failure the slot stays as it
    // was and the message becomes the notice.
    host_.match_sbi = [](const char* disc, const char* sbi, char* out, int out_size, char* message, int size) {
        if (std::strstr(sbi, "wrong")) {
            std::snprintf(message, size_t(size), "That SBI belongs to another disc.");
            return 0;
        }
        std::snprintf(out, size_t(out_size), "%s.with-sbi", disc);
        return 1;
    };
    m = make_model(host_);
    model_set_disc_path(m.get(), 1, "/x/wrong.SBI");
    EXPECT_STREQ(m->setup_notice, "That SBI belongs to another disc.");
    EXPECT_STREQ(m->disc_paths[1], "");
    model_set_disc_path(m.get(), 1, "/x/game.sbi");
    // The callback was given the configured path because the slot had no located one.
    EXPECT_STREQ(m->disc_paths[1], "sets/Game (Disc 2).cue.with-sbi");
    model_set_disc_path(m.get(), 5, "/x/outside.cue");  // outside the set: ignored
    model_set_disc_path(m.get(), 1, nullptr);
    EXPECT_STREQ(m->disc_paths[1], "");
}

TEST_F(DiscSetTest, FindSiblingDiscs) {
    // The fourth entry carries number 1, the same as the first. It must be passed over, or the
    // reference image would be found as its own sibling.
    const MeridoLauncherCDiscEntry discs[] = {
        {0, nullptr, "one.cue"}, {0, nullptr, "two.cue"}, {0, nullptr, "three.cue"}, {1, nullptr, "again.cue"},
    };
    host_.disc_set = discs;
    host_.disc_count = 4;
    auto m = make_model(host_);
    EXPECT_EQ(model_find_sibling_discs(m.get()), 0);  // nothing located yet

    // The name holds two numbered words, and the last one is the disc number. Replacing each 1 by
    // 2 would lead to "Saga Disc 20 - Disc 2.cue", which is why that file is laid out as a trap.
    const std::string first = make_file("set/Saga Disc 10 - Disc 1.cue", "1");
    const std::string second = make_file("set/Saga Disc 10 - Disc 2.cue", "2");
    make_file("set/Saga Disc 20 - Disc 2.cue", "wrong");
    // The stem matches no entry, so the image is stored as the path of the current disc, 0.
    model_select_content(m.get(), first.c_str());
    ASSERT_EQ(m->current_disc, 0);
    // The result counts newly located discs, so a second search over the same folder returns 0.
    EXPECT_EQ(model_find_sibling_discs(m.get()), 1);
    EXPECT_EQ(std::string(model_disc_path(m.get(), 1)), second);  // "Disc 10" left alone
    EXPECT_STREQ(m->disc_paths[2], "");  // no third image beside it
    EXPECT_STREQ(m->disc_paths[3], "");  // numbered like the reference: skipped
    EXPECT_EQ(model_find_sibling_discs(m.get()), 0);  // already located

    // Word and number without a separator, any case of the word.
    const MeridoLauncherCDiscEntry pair[] = {{0, nullptr, "a.bin"}, {0, nullptr, "b.bin"}};
    host_.disc_set = pair;
    host_.disc_count = 2;
    m = make_model(host_);
    model_select_content(m.get(), make_file("img/Quest_CD1.bin", "1").c_str());
    // Created after the selection, so the search has to look at the folder when it is called.
    const std::string cd2 = make_file("img/Quest_CD2.bin", "2");
    EXPECT_EQ(model_find_sibling_discs(m.get()), 1);
    EXPECT_EQ(std::string(model_disc_path(m.get(), 1)), cd2);
}
