// The "Report Message" dialog over the fake table, drawn by the whole launcher window:
// reasons outside the table, choosing a reason, sending, a refused report, and when
// "Send Report" cannot be pressed.
#include "lumora/netplay/message_report.h"
#include "netplay_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using netplay_test::Host;
using netplay_test::NetplayModel;

// Opens the dialog with a message id and a sender already in the model, presses its controls and
// keeps what the host's report_message slot receives. Some tests call send_message_report directly
// as well, to show that the rules hold without the button. The answer field decides how the host
// replies: 0 closes the dialog, anything else keeps it open with an error. The ids and texts are
// stored as strings because the slot is handed bare pointers.
struct SentReport {
    std::vector<std::string> ids;
    std::string reason, note;
};

// Leaves the dialog open with a valid message, so each test needs to break only the one thing it
// is about.
class MessageReport : public NetplayModel {
protected:
    void SetUp() override {
        NetplayModel::SetUp();
        build();
        page.capture_text(true);
        fake().on<&Host::report_message>(
            [this](const char* const* ids, int count, const char* reason, const char* note) {
                SentReport r;
                for (int i = 0; i < count; ++i) r.ids.push_back(ids[i]);
                r.reason = reason;
                r.note = note;
                sent.push_back(r);
                return answer;
            });
        // What the player menu's "Report Message..." leaves.
        copy_text_bounded(m->report_message_id, sizeof m->report_message_id, "m-1");
        // The sender holds an escape character. Drawing must drop that byte and may keep the
        // harmless rest, which gives Ro[1mok.
        copy_text_bounded(m->report_sender, sizeof m->report_sender, "Ro\x1b[1mok");
        m->report_open = true;
    }
    // Draws the window anew from the model and then steps, so changes a test made to the model
    // directly are on screen before it looks or clicks.
    void frames(int n = 2) {
        page.draw_launcher(m);
        page.step(n);
    }
    // Null while the dialog is not drawn, which is how tests see that it has closed.
    const RecordedItem* send_button() const { return page.find("Send Report"); }

    std::vector<SentReport> sent;
    int answer = 0;
};

// The stored index is brought back to 0 both when sending and when drawing, so it cannot read past
// the table of reasons. Valid indexes come back unchanged.
TEST_F(MessageReport, AReasonOutsideTheTableShowsAndSendsTheFirstOne) {
    // INT_MIN is written as a subtraction because 2147483648 does not fit an int before the minus
    // sign is applied.
    for (int stored : {9, -1, 7, -2147483647 - 1}) {
        SCOPED_TRACE(stored);
        sent.clear();
        m->report_reason = stored;
        EXPECT_EQ(report_reason_index(stored), 0);
        send_message_report(m);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].reason, "harassment");
        // The send above was accepted and closed the dialog. It is opened again with the bad index
        // restored, so that the drawing is tested on its own.
        m->report_open = true;
        m->report_reason = stored;
        frames();
        EXPECT_TRUE(page.drew_text("Harassment")) << page.text();
        // Drawing also writes the corrected index back to the model, so what is shown and what
        // would be sent agree.
        EXPECT_EQ(m->report_reason, 0);
    }
    for (int i = 0; i < kReportReasonCount; ++i) EXPECT_EQ(report_reason_index(i), i);
}

// Goes the whole way through the controls: the reason picked from the list, the note typed after a
// click gives its field the focus, and then the send.
TEST_F(MessageReport, SendHandsTheMessageReasonAndNoteToTheHostAndCloses) {
    frames();
    EXPECT_TRUE(page.drew_text("Reporting a message from"));
    EXPECT_TRUE(page.drew_text("Ro[1mok")) << "the sender is drawn cleaned";
    ASSERT_TRUE(page.click_id(page.id_in_window("Report Message", "##report_reason")));
    page.step(1);   // the list settles under the combo
    ASSERT_TRUE(page.click("Spam"));
    // The fifth entry, counted from 0. The host receives the word spam and not this number.
    EXPECT_EQ(m->report_reason, 4);
    ASSERT_TRUE(page.click("##report_note"));
    page.type("kept posting links");
    page.step(1);
    ASSERT_TRUE(page.click("Send Report"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ids, std::vector<std::string>{"m-1"});
    EXPECT_EQ(sent[0].reason, "spam");
    EXPECT_EQ(sent[0].note, "kept posting links");
    EXPECT_FALSE(m->report_open);
    EXPECT_STREQ(m->lobby_message, "Report sent to the moderation queue.");
    // The flag is cleared by the click, but the button leaves the recorded items only once new
    // frames are drawn.
    page.step(2);
    EXPECT_FALSE(send_button()) << "the dialog closed";
}

// Staying open keeps the player's choice and note for another try. The error belongs to the
// dialog, so the lobby message stays empty.
TEST_F(MessageReport, ARefusedReportKeepsTheDialogWithItsError) {
    answer = 1;
    frames();
    ASSERT_TRUE(page.click("Send Report"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(m->report_open);
    EXPECT_STREQ(m->report_error, "Could not send the report. Are you still connected?");
    page.step(1);
    EXPECT_TRUE(page.drew_text("Could not send the report. Are you still connected?"));
    EXPECT_TRUE(send_button());
    EXPECT_STREQ(m->lobby_message, "");

    ASSERT_TRUE(page.click("Cancel"));
    EXPECT_FALSE(m->report_open);
    page.step(2);
    EXPECT_FALSE(send_button());
}

TEST_F(MessageReport, SendIsDisabledWithoutTheSlotOrAMessageId) {
    frames();
    ASSERT_TRUE(send_button());
    EXPECT_FALSE(send_button()->disabled);

    m->report_message_id[0] = '\0';
    frames();
    EXPECT_TRUE(send_button()->disabled);
    // The click on the disabled button and the direct call must both send nothing: the message id
    // is checked in the function too, not only where the button is drawn.
    page.click("Send Report");
    send_message_report(m);
    EXPECT_TRUE(sent.empty());

    // The id is put back so that the missing slot is the only cause for the disabled button.
    copy_text_bounded(m->report_message_id, sizeof m->report_message_id, "m-1");
    fake().clear<&Host::report_message>();
    frames();
    EXPECT_TRUE(send_button()->disabled);
    send_message_report(m);
    // Nothing was tried, so the dialog stays open and no failed report is announced.
    EXPECT_TRUE(m->report_open);
    EXPECT_STREQ(m->report_error, "");
}

}  // namespace
