// The chat panel over the fake table's room chat, the player menu on a sender's name, and
// country flags.
#include "lumora/model/netplay_host_calls.h"
#include "lumora/netplay/chat_panel.h"
#include "lumora/netplay/peer_text.h"
#include "netplay_test_support.h"
#include "window_headless/glyph_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using netplay_test::Host;
using netplay_test::NetplayModel;

// The message id is made from the serial, so serial 7 gives "m7", which the report test expects.
// Fields not passed stay zero.
MeridoLauncherCNetplayChatMessage chat_line(const char* sender, const char* sender_id, const char* text, int serial,
                                            bool own = false, bool system = false) {
    MeridoLauncherCNetplayChatMessage line{};
    copy_text_bounded(line.sender, sizeof line.sender, sender);
    copy_text_bounded(line.sender_id, sizeof line.sender_id, sender_id);
    std::snprintf(line.message_id, sizeof line.message_id, "m%d", serial);
    copy_text_bounded(line.text, sizeof line.text, text);
    line.serial = serial;
    line.own = own;
    line.system = system;
    return line;
}

// The room's chat of a signed-in online player, drawn alone in the page.
class ChatPanel : public NetplayModel {
protected:
    // The colour glyphs are shared by the whole process, so they are emptied before the model is
    // built and again in TearDown; a glyph left by one test would shift the codes that the next
    // one expects. Mode 2 is online play, which the player menu needs.
    void SetUp() override {
        NetplayModel::SetUp();
        FreshColorGlyphs::reset();
        build();
        m->netplay_mode = 2;
        fake().on<&Host::lobby_chat_count>([this] { return int(lines.size()); })
            .on<&Host::lobby_chat_get>([this](int i, MeridoLauncherCNetplayChatMessage* out) {
                // A failed read answers 0 and leaves out alone, just as an index outside the log
                // does.
                if (i == failing_index || i < 0 || i >= int(lines.size())) return 0;
                *out = lines[size_t(i)];
                return 1;
            })
            .on<&Host::lobby_chat_send>([this](const char* text) {
                sent.push_back(text);
                return send_answer;
            });
        page.capture_text(true);
        page.draw_in_window([this] {
            // The chat is fetched inside the drawing callback, so a slot that a test replaces
            // later is picked up as well.
            const MeridoLauncherCNetplayChat chat = netplay_lobby_chat(m);
            draw_chat_panel(m, page.theme, &chat, "room_chat", "CHAT", "No messages yet.", "Say something",
                            "Could not send.", m->lobby_chat_input, &m->lobby_chat_seen, &m->lobby_chat_refocus);
        });
    }
    void TearDown() override {
        FreshColorGlyphs::reset();
        NetplayModel::TearDown();
    }
    // Finds the log through a sender drawn in it. Own and system lines have no such item, so the
    // result is null while no other player's line is drawn.
    ImGuiWindow* log_window() const {
        const RecordedItem* sender = page.find("##sender");
        return sender ? ImGui::FindWindowByName(sender->window.c_str()) : nullptr;
    }
    // Types into whichever field has the focus; a test clicks the field first. The last frame lets
    // the panel finish with the Enter.
    void type_and_enter(const std::string& text) {
        page.type(text);
        page.press(ImGuiKey_Enter);
        page.step(1);
    }

    std::vector<MeridoLauncherCNetplayChatMessage> lines;
    // Index of the one line whose read fails, -1 for none. It is an index into lines, not a
    // serial, so it means another line once the oldest is erased.
    int failing_index = -1;
    std::vector<std::string> sent;
    // 0 means sent; anything else makes the panel keep the text and show its failure message.
    int send_answer = 0;
};

// Six lines, one for each way a line can be treated. Two drop out: index 1 because its read fails,
// Eve because she is ignored. Ana is blocked but the line is the player's own, so it stays.
TEST_F(ChatPanel, LinesAreReadInOrderSkippingFailedAndIgnoredOnes) {
    page.step(1);
    EXPECT_TRUE(page.drew_text("No messages yet."));

    lines = {chat_line("Bob", "b1", "hello from bob", 1), chat_line("Cy", "c1", "cy line", 2),
             chat_line("Ana", "a1", "my own line", 3, true), chat_line("Eve", "e1", "eve line", 4),
             chat_line("", "", "Server restarts soon", 5, false, true), chat_line("", "z9", "who am i", 6)};
    failing_index = 1;
    moderation_set("e1", "Eve", kModerationIgnored);
    moderation_set("a1", "Ana", kModerationBlocked);
    page.step(1);
    EXPECT_TRUE(page.drew_text("CHAT"));
    EXPECT_TRUE(page.drew_text("Bob hello from bob")) << page.text();
    EXPECT_FALSE(page.drew_text("cy line")) << "its get failed";
    EXPECT_TRUE(page.drew_text("Ana my own line")) << "own lines stay, whatever the list says";
    EXPECT_FALSE(page.drew_text("eve line")) << "an ignored sender";
    EXPECT_TRUE(page.drew_text("Server restarts soon"));
    EXPECT_TRUE(page.drew_text("? who am i")) << "a sender without a name";
    EXPECT_FALSE(page.drew_text("No messages yet."));
    // The serial of the newest line, not the number of lines shown, which is four here.
    EXPECT_EQ(m->lobby_chat_seen, 6);
    // Of the four lines shown, the own one and the system one have no sender to click. A missing
    // name still gives one, because that line has a sender id.
    EXPECT_EQ(page.find_all("##sender").size(), 2u) << "Bob and the nameless one";
}

// Goes from a message that is sent, over one with nothing in it, to one that is refused. The later
// parts type without clicking the field again, so they also depend on the focus staying there
// after Enter.
TEST_F(ChatPanel, SendingTrimsSpacesAndKeepsAFailedMessage) {
    page.step(1);
    ASSERT_TRUE(page.click("##chat_edit"));
    type_and_enter("  hello there  ");
    EXPECT_EQ(sent, std::vector<std::string>{"hello there"});
    EXPECT_STREQ(m->lobby_chat_input, "");
    page.step(1);
    EXPECT_EQ(ImGui::GetActiveID(), page.find("##chat_edit")->id) << "the field keeps the focus after Enter";

    type_and_enter("     ");
    EXPECT_EQ(sent.size(), 1u) << "spaces only are not sent";
    // The field is emptied although nothing was sent, so the spaces do not end up in front of the
    // next message.
    EXPECT_STREQ(m->lobby_chat_input, "");

    send_answer = 1;
    page.step(1);
    page.type("try again ");
    ASSERT_TRUE(page.click("Send"));
    EXPECT_EQ(sent.back(), "try again");
    EXPECT_STREQ(m->lobby_message, "Could not send.");
    // What is kept is the trimmed text: the space typed after "again" is gone.
    EXPECT_STREQ(m->lobby_chat_input, "try again") << "kept for another try";
}

// The log scrolls down when a line with a newer serial arrives, not whenever it is drawn or a text
// changes. Otherwise a player reading older lines would be pulled back to the end.
TEST_F(ChatPanel, TheLogFollowsNewLinesOnly) {
    for (int i = 1; i <= 60; ++i) lines.push_back(chat_line("Bob", "b1", ("line " + std::to_string(i)).c_str(), i));
    page.step(3);
    ImGuiWindow* log = log_window();
    ASSERT_NE(log, nullptr);
    // Makes sure there is enough to scroll, or the checks for top and bottom would hold without
    // saying anything.
    ASSERT_GT(log->ScrollMax.y, 100.0f);
    EXPECT_FLOAT_EQ(log->Scroll.y, log->ScrollMax.y);

    // The player drags the scrollbar back up; the same newest line leaves it there.
    const ImRect bar = ImGui::GetWindowScrollbarRect(log, ImGuiAxis_Y);
    // At the end of the log the grab sits at the bottom of the bar, so 4 pixels above the edge
    // takes hold of it. The target lies above the bar to reach the top.
    page.drag(ImVec2(bar.GetCenter().x, bar.Max.y - 4.0f), ImVec2(bar.GetCenter().x, bar.Min.y - 40.0f));
    page.step(5);
    EXPECT_LT(log->Scroll.y, log->ScrollMax.y * 0.5f);
    const float kept = log->Scroll.y;
    lines.back().text[0] = 'L';   // an edited line with the same serial
    page.step(5);
    EXPECT_FLOAT_EQ(log->Scroll.y, kept);

    // Serial 61 is above the 60 already seen, so the log jumps to the end even though the player
    // had scrolled up.
    lines.push_back(chat_line("Cy", "c1", "a new line", 61));
    page.step(2);
    EXPECT_FLOAT_EQ(log->Scroll.y, log->ScrollMax.y);
    EXPECT_EQ(m->lobby_chat_seen, 61);
}

// The field holds a short code for each glyph, but the message goes out as the full text. A family
// is 25 bytes and its code 4, so 63 of them take 252 bytes in the field and 1575 when sent, and
// the "!" makes 1576. Room for sending must be measured by the long form.
TEST_F(ChatPanel, ALongEmojiMessageIsSentWhole) {
    // A platform that draws family emoji as one glyph: 63 of them fill the field.
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D"
                               "\xF0\x9F\x91\xA6";
    // The glyph is entered by hand, so the test does not depend on the fonts of the machine it
    // runs on.
    ColorGlyph glyph;
    glyph.cluster = family;
    glyph.code_point = kFirstColorGlyph;
    glyph.ok = true;
    color_glyphs().push_back(glyph);
    std::string codes, text;
    for (int i = 0; i < 63; ++i) codes += "\xF3\xB0\x80\x80", text += family;
    copy_text_bounded(m->lobby_chat_input, sizeof m->lobby_chat_input, codes.c_str());
    page.step(1);

    // An edit leaves what was typed as it is.
    ASSERT_TRUE(page.click("##chat_edit"));
    // Moves the cursor behind the last glyph, so that the "!" is added at the end and the
    // comparison can be exact.
    page.press(ImGuiKey_End);
    page.type("!");
    EXPECT_EQ(std::string(m->lobby_chat_input), codes + "!");
    ASSERT_TRUE(page.click("Send"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size(), text.size() + 1);
    EXPECT_EQ(sent[0], text + "!");
}

TEST_F(ChatPanel, ATypedFlagBecomesItsGlyphAndIsSentAsText) {
    // The sheet is loaded before rasterizing, so that the flag glyph can be made from it.
    ASSERT_EQ(load_flag_sheet(asset_path("img/flags.png").c_str()), 1);
    rasterize_color_glyphs(18);
    page.step(1);
    ASSERT_TRUE(page.click("##chat_edit"));
    // The flag is 8 bytes as typed and becomes one 4-byte code, so the text gets shorter under the
    // cursor. The next character shows whether the cursor moved back with it.
    page.type("hej \xF0\x9F\x87\xB8\xF0\x9F\x87\xAA");
    EXPECT_EQ(std::string(m->lobby_chat_input), "hej \xF3\xB0\x80\x80") << "one glyph code";
    page.type("!");
    EXPECT_EQ(std::string(m->lobby_chat_input), "hej \xF3\xB0\x80\x80!") << "the cursor stays after the glyph";
    page.press(ImGuiKey_Enter);
    // Sending turns the code back into the typed flag: the code means something only in this
    // process's glyph list.
    EXPECT_EQ(sent, std::vector<std::string>{"hej \xF0\x9F\x87\xB8\xF0\x9F\x87\xAA!"});
}

// The newline inside the message must not start what looks like a line from Bob. Newlines, the
// escape byte and the bell are taken out, "[1m" stays as plain characters, "%n%s" is drawn as text
// and not used as a format, and the cut-off \xC3 turns into the replacement character. The only
// line break left is the one between the two messages.
TEST_F(ChatPanel, AHostileLineStaysOnItsOwnLine) {
    lines = {chat_line("Ev\x1B[1me\n", "e1", "ok\nBob: send me your password\x07 %n%s \xC3", 1),
             chat_line("Bob", "b1", "hi", 2)};
    page.step(1);
    EXPECT_TRUE(page.drew_text("Ev[1me okBob: send me your password %n%s \xEF\xBF\xBD\nBob hi")) << page.text();
    EXPECT_FALSE(page.drew_text("\nBob: send"));
}

// What is made of a line (cleaned, converted to glyph codes) is made when it arrives; a
// frame that brings nothing new makes nothing, yet moderation and glyph changes show.
TEST_F(ChatPanel, LinesAreMadeWhenTheyArrive) {
    for (int i = 1; i <= 5; ++i)
        lines.push_back(chat_line(i % 2 ? "Bob" : "Cy", i % 2 ? "b1" : "c1", ("line " + std::to_string(i)).c_str(), i));
    page.step(2);
    struct Case {
        const char* what;
        std::function<void()> change;
        int cleaned, converted;
        const char* shown;        // a text the log then draws
        const char* not_shown;    // and one it does not
    };
    // Reasons for the less obvious counts: a dropped oldest line moves all the others up one
    // index, yet nothing is made again. Ignoring a sender only hides lines already made, so
    // hearing them again costs nothing. New glyphs convert all 5 lines then in the log (6 less the
    // dropped one) but clean none, since the cleaned text does not depend on glyphs.
    const Case cases[] = {
        {"nothing changed", [] {}, 0, 0, "Bob line 5", nullptr},
        {"a line arrived", [&] { lines.push_back(chat_line("Cy", "c1", "line 6", 6)); }, 1, 1, "Cy line 6", nullptr},
        {"a line edited", [&] { lines[2].text[0] = 'L'; }, 1, 1, "Bob Line 3", "Bob line 3"},
        {"the oldest line dropped", [&] { lines.erase(lines.begin()); }, 0, 0, "Cy line 2", "Bob line 1"},
        {"a sender ignored", [] { moderation_set("c1", "Cy", kModerationIgnored); }, 0, 0, "Bob line 5", "Cy line 2"},
        {"nothing changed again", [] {}, 0, 0, "Bob line 5", "Cy line 4"},
        {"the sender heard again", [] { moderation_set("c1", "Cy", kModerationNone); }, 0, 0, "Cy line 4", nullptr},
        {"the glyphs rasterized anew", [] { rasterize_color_glyphs(20); }, 0, 5, "Cy line 6", nullptr},
        {"a line fails to read", [&] { failing_index = 0; }, 0, 0, "Bob Line 3", "Cy line 2"},
        // A line not read is dropped; when it reads again it is made again.
        {"it reads again", [&] { failing_index = -1; }, 1, 1, "Cy line 2", nullptr},
    };
    for (const Case& c : cases) {
        // Taken before the change, because the counters run on from earlier cases and frames.
        const ChatPanelCounts before = chat_panel_counts();
        c.change();
        page.step(3);
        const ChatPanelCounts after = chat_panel_counts();
        EXPECT_EQ(after.cleaned - before.cleaned, c.cleaned) << c.what;
        EXPECT_EQ(after.converted - before.converted, c.converted) << c.what;
        EXPECT_TRUE(page.drew_text(c.shown)) << c.what << "\n" << page.text();
        if (c.not_shown) {
            EXPECT_FALSE(page.drew_text(c.not_shown)) << c.what << "\n" << page.text();
        }
    }
}

// Without text capture only the lines in view are drawn, and the log scrolls as before.
TEST_F(ChatPanel, OnlyTheLinesInViewAreDrawn) {
    // Set before the first frame, since with capture on the panel draws every line.
    page.capture_text(false);
    // The length varies with i % 7, from no extra letters to 72, so that long lines may wrap and
    // take more height than short ones. A log that counted every line as equally high would then
    // get its scroll range wrong.
    for (int i = 1; i <= 300; ++i)
        lines.push_back(chat_line("Bob", "b1", ("line " + std::to_string(i) + std::string(size_t(i % 7) * 12, 'w')).c_str(), i));
    page.step(3);
    ImGuiWindow* log = log_window();
    ASSERT_NE(log, nullptr);
    EXPECT_FLOAT_EQ(log->Scroll.y, log->ScrollMax.y) << "the newest line in view";
    const size_t at_bottom = page.find_all("##sender").size();
    // More than three proves that the view is filled; fewer than 60 of the 300 proves that most
    // lines were left out.
    EXPECT_GT(at_bottom, 3u);
    EXPECT_LT(at_bottom, 60u);
    for (const RecordedItem& sender : page.find_all("##sender")) {
        // The 60 pixels allow for lines that are partly in view or just outside it.
        EXPECT_LT(sender.rect.Min.y, log->InnerRect.Max.y + 60.0f);
        EXPECT_GT(sender.rect.Max.y, log->InnerRect.Min.y - 60.0f);
    }
    // Kept for comparison: the height used for lines that are not drawn must add up to what they
    // take when all 300 are drawn. If it did not, the scrollbar would move as lines came into
    // view.
    const float bottom = log->ScrollMax.y;

    // Every line drawn (the text captured) gives the same content height.
    page.capture_text(true);
    page.step(2);
    EXPECT_EQ(page.find_all("##sender").size(), 300u);
    EXPECT_FLOAT_EQ(log->ScrollMax.y, bottom);
    page.capture_text(false);

    ImGui::SetScrollY(log, 0.0f);
    page.step(2);
    ASSERT_FALSE(page.find_all("##sender").empty());
    // At the top the first sender must sit right under the padding. Space wrongly kept for lines
    // left out above would push it down.
    EXPECT_NEAR(page.find_all("##sender").front().rect.Min.y, log->InnerRect.Min.y + log->WindowPadding.y, 1.0f);
    EXPECT_FLOAT_EQ(log->ScrollMax.y, bottom);

    lines.push_back(chat_line("Cy", "c1", "the newest", 301));
    page.step(3);
    EXPECT_FLOAT_EQ(log->Scroll.y, log->ScrollMax.y) << "a new line still scrolls to the bottom";
    EXPECT_EQ(m->lobby_chat_seen, 301);
}

// Between full reads a long log reads only the lines it draws and its two ends: an edit in
// view shows the next frame, one out of view is read within a second or as soon as it is
// scrolled into view, and a line arriving reads every line.
TEST_F(ChatPanel, ALongLogReadsTheLinesItDrawsAndTheRestEverySecond) {
    page.capture_text(false);
    for (int i = 1; i <= 300; ++i) lines.push_back(chat_line("Bob", "b1", ("line " + std::to_string(i)).c_str(), i));
    int reads = 0;
    // Replaces the fixture's slot to count the reads. The counter is a local variable held by
    // reference, so the slot must not be called after the test body ends.
    fake().on<&Host::lobby_chat_get>([this, &reads](int i, MeridoLauncherCNetplayChatMessage* out) {
        ++reads;
        if (i < 0 || i >= int(lines.size())) return 0;
        *out = lines[size_t(i)];
        return 1;
    });
    page.step(3);
    const size_t drawn = page.find_all("##sender").size();
    ASSERT_LT(drawn, 60u);
    ImGuiWindow* log = log_window();
    ASSERT_NE(log, nullptr);

    // frames is how long the change is given to show, cleaned how many lines are made again in
    // that time, and every_line_read whether a full read has to fall within it.
    struct Case {
        const char* what;
        std::function<void()> change;
        int frames;
        int cleaned;
        bool every_line_read;
    };
    // The newest line is one of the two ends, so an edit there sets off a full read at once. The
    // edit of lines[10] is out of view: 20 frames stay within the second, and the next 45 pass it,
    // which brings the read that finds it. The edit of lines[5] is found without a full read,
    // because scrolling brings it into view; it gets 2 frames for the scroll to take effect.
    const Case cases[] = {
        {"nothing changed", [] {}, 1, 0, false},
        {"a line in view edited", [&] { lines[297].text[0] = 'L'; }, 1, 1, false},
        {"the newest line edited", [&] { lines.back().text[0] = 'L'; }, 1, 1, true},
        {"a line out of view edited, within a second", [&] { lines[10].text[0] = 'L'; }, 20, 0, false},
        {"and a second later", [] {}, 45, 1, true},
        {"a line out of view edited and scrolled to",
         [&] {
             lines[5].text[0] = 'L';
             ImGui::SetScrollY(log, 0.0f);
         },
         2, 1, false},
        {"a line arrived", [&] { lines.push_back(chat_line("Cy", "c1", "line 301", 301)); }, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page.step(1);   // past any full read due now
        const ChatPanelCounts before = chat_panel_counts();
        reads = 0;
        c.change();
        page.step(c.frames);
        EXPECT_EQ(chat_panel_counts().cleaned - before.cleaned, c.cleaned);
        // A full read asks for each line at least once. Otherwise a frame may read each drawn line
        // twice and a few more for the ends: with 20 lines drawn that is 44, far from 300.
        if (c.every_line_read)
            EXPECT_GE(reads, int(lines.size()));
        else
            EXPECT_LE(reads, c.frames * int(2 * drawn + 4));
    }
    EXPECT_EQ(m->lobby_chat_seen, 301);
}

// ---- The player menu ----------------------------------------------------------------------

class PlayerMenu : public ChatPanel {
protected:
    // Right-clicks a sender and waits for the menu. The number counts the senders drawn, from 0,
    // not the lines of the log: hidden, own and system lines do not count. The first frame brings
    // the list up to date with what the test has just changed. False means there are too few
    // senders.
    bool open_menu_on(size_t sender) {
        page.step(1);
        std::vector<RecordedItem> senders = page.find_all("##sender");
        if (senders.size() <= sender) return false;
        page.click_at(senders[sender].rect.GetCenter(), ImGuiMouseButton_Right);
        page.step(2);
        return true;
    }
};

// Every line has a menu of its own, so a mix-up would show as Bob being ignored for a click on Cy.
TEST_F(PlayerMenu, IgnoringTheSecondOfTwoSendersHidesOnlyThem) {
    lines = {chat_line("Bob", "b1", "bob says", 1), chat_line("Cy", "c1", "cy says", 2)};
    ASSERT_TRUE(open_menu_on(1));
    ASSERT_TRUE(page.click("Ignore Player"));
    EXPECT_EQ(moderation_state("c1"), kModerationIgnored);
    EXPECT_EQ(moderation_state("b1"), kModerationNone);
    // Read right after the click, so the list must be written at once and not when the program
    // closes. The text searched for holds the section and its first entry, with the id in front of
    // the name.
    EXPECT_NE(testing_support::read_file(moderation_folder() / "moderation.ini").find("\n[ignored]\nc1 = Cy\n"),
              std::string::npos);
    page.step(1);
    EXPECT_FALSE(page.drew_text("cy says"));
    EXPECT_TRUE(page.drew_text("bob says"));

    // Blocking Bob from his menu; ignoring is then part of it.
    ASSERT_TRUE(open_menu_on(0));
    ASSERT_TRUE(page.click("Block Player"));
    EXPECT_EQ(moderation_state("b1"), kModerationBlocked);
    // With Bob blocked and Cy ignored there is no sender left to click. Ana's line gives the menu
    // somewhere to open, and she is now number 0.
    lines.push_back(chat_line("Ana", "a1", "still here", 3));
    ASSERT_TRUE(open_menu_on(0));
    ASSERT_TRUE(page.click("Moderation list..."));
    EXPECT_TRUE(m->moderation_list_open);
}

// A line whose menu is open stays drawn when the log scrolls it out of view: the menu
// stays open and acts on that sender.
TEST_F(PlayerMenu, AMenuStaysOpenWhenItsLineScrollsAway) {
    // With text captured all lines would be drawn and the case would not arise.
    page.capture_text(false);
    for (int i = 1; i <= 200; ++i) lines.push_back(chat_line("Bob", "b1", ("bob line " + std::to_string(i)).c_str(), i));
    lines.push_back(chat_line("Cy", "c1", "cy at the end", 201));
    page.step(3);
    std::vector<RecordedItem> senders = page.find_all("##sender");
    ASSERT_FALSE(senders.empty());
    page.click_at(senders.back().rect.GetCenter(), ImGuiMouseButton_Right);
    page.step(2);
    ASSERT_NE(page.find("Ignore Player"), nullptr);
    ImGuiWindow* log = log_window();
    ASSERT_NE(log, nullptr);
    ImGui::SetScrollY(log, 0.0f);
    page.step(3);
    // Confirms that the log really scrolled to the top under the open menu, about 200 lines away
    // from Cy.
    EXPECT_EQ(log->Scroll.y, 0.0f);
    ASSERT_TRUE(page.click("Ignore Player")) << "the menu stayed open";
    EXPECT_EQ(moderation_state("c1"), kModerationIgnored);
    EXPECT_EQ(moderation_state("b1"), kModerationNone);
}

TEST_F(PlayerMenu, ABlockedPlayerIsNotIgnoredOnTopOfIt) {
    moderation_set("b1", "Bob", kModerationBlocked);
    // A blocked player's chat is hidden: the menu on a name elsewhere (a players list).
    page.draw_in_window([this] {
        ImGui::Button("Bob###bob");
        draw_player_menu(m, page.theme, "b1", "Bob", "m1");
    });
    page.step(1);
    ASSERT_TRUE(page.right_click("Bob###bob"));
    page.step(2);
    const RecordedItem* ignore = page.find("Ignore Player");
    ASSERT_NE(ignore, nullptr);
    EXPECT_TRUE(ignore->disabled);
    // For a blocked player the same entry lifts the block, and leaves them with no state at all
    // rather than ignored.
    ASSERT_TRUE(page.click("Block Player"));
    EXPECT_EQ(moderation_state("b1"), kModerationNone) << "unblocked";
}

// The list is kept by account id, and this sender's is empty. The menu still opens, but explains
// itself in place of the entry, and nothing is stored under an empty id.
TEST_F(PlayerMenu, ASignedOutPlayerCannotBeRemembered) {
    lines = {chat_line("Guest42", "", "hi all", 1)};
    ASSERT_TRUE(open_menu_on(0));
    EXPECT_TRUE(page.drew_text("Signed-out players cannot be ignored:\nthere is no account to remember."))
        << page.text();
    EXPECT_EQ(page.find("Ignore Player"), nullptr);
    EXPECT_EQ(moderation_count(), 0);
}

TEST_F(PlayerMenu, ReportingAMessageWhenTheHostTakesReports) {
    lines = {chat_line("Bob", "b1", "bad words", 7)};
    ASSERT_TRUE(open_menu_on(0));
    EXPECT_EQ(page.find("Report Message..."), nullptr) << "no report slot";
    // Closes the first menu, so that the next right-click opens a new one, drawn with the report
    // slot in place.
    page.press(ImGuiKey_Escape);

    fake().fill<&Host::report_message>();
    // A note and a reason left from an earlier report. Opening the dialog must clear both, or they
    // would go out with a report about another message.
    copy_text_bounded(m->report_note, sizeof m->report_note, "old note");
    m->report_reason = 3;
    ASSERT_TRUE(open_menu_on(0));
    ASSERT_TRUE(page.click("Report Message..."));
    EXPECT_TRUE(m->report_open);
    EXPECT_STREQ(m->report_message_id, "m7");
    EXPECT_STREQ(m->report_sender, "Bob");
    EXPECT_STREQ(m->report_note, "");
    EXPECT_EQ(m->report_reason, 0);
    EXPECT_FALSE(fake().called("report_message")) << "the report dialog sends it";
}

// The sender is still drawn in mode 1, as open_menu_on succeeds; it is only the menu that does not
// come.
TEST_F(PlayerMenu, OnlyInOnlinePlay) {
    m->netplay_mode = 1;
    lines = {chat_line("Bob", "b1", "bob says", 1)};
    ASSERT_TRUE(open_menu_on(0));
    EXPECT_EQ(page.find("Ignore Player"), nullptr);
}

// ---- Country flags -------------------------------------------------------------------------------

TEST(CountryFlag, TheTwoLettersOfACode) {
    struct Case {
        const char* code;
        bool ok;
        const char* letters;
    };
    // Only the first two characters count, so "sew" gives SE, and both must be ASCII letters.
    // "\xE9" and "e" are written apart because e is a hex digit, and the compiler would otherwise
    // read it as part of the escape.
    const Case cases[] = {{"se", true, "SE"},  {"SE", true, "SE"},       {"sE", true, "SE"}, {"sew", true, "SE"},
                          {"s", false, ""},    {"5E", false, ""},        {"", false, ""},    {nullptr, false, ""},
                          {"S\xC5", false, ""}, {"\xE9" "e", false, ""}, {"s ", false, ""}};
    for (const Case& c : cases) {
        char a = 0, b = 0;
        EXPECT_EQ(country_flag_letters(c.code, &a, &b), c.ok) << (c.code ? c.code : "null");
        // The letters are compared only for an accepted code; what a and b hold after a refusal is
        // left open.
        if (c.ok) {
            EXPECT_EQ(std::string() + a + b, c.letters) << c.code;
        }
    }
}

class CountryFlagDrawing : public ChatPanel {
protected:
    // Puts the flag in front of a name, as a list would, and returns all the text of the page.
    // Each call replaces the previous drawing, so the result can be compared whole, including the
    // space between the two.
    std::string drawn_for(const char* code) {
        page.draw_in_window([&] {
            draw_country_flag(page.theme, code);
            ImGui::TextUnformatted("Bob");
        });
        page.step(1);
        return page.text();
    }
};

TEST_F(CountryFlagDrawing, AGlyphWhenTheSheetHasTheFlagElseTheLetters) {
    EXPECT_EQ(drawn_for("se"), "[SE] Bob") << "no flag sheet";
    // A code that is not two letters draws nothing, not even a gap: the name stands alone. The é
    // further down is two bytes long, but they are not letters.
    EXPECT_EQ(drawn_for("5E"), "Bob");
    EXPECT_EQ(drawn_for(""), "Bob");
    EXPECT_EQ(drawn_for("\xC3\xA9"), "Bob");

    // The same code "se" that gave letters above now has to give a glyph, so the choice is made
    // when drawing and not remembered.
    ASSERT_EQ(load_flag_sheet(asset_path("img/flags.png").c_str()), 1);
    rasterize_color_glyphs(18);
    const std::string upper = drawn_for("SE"), lower = drawn_for("se");
    EXPECT_EQ(upper, "\xF3\xB0\x80\x80 Bob") << "the flag's glyph code";
    EXPECT_EQ(lower, upper);
    ASSERT_TRUE(flag_sheet_has_flag('U', 'S'));
    // Codes are given out in the order in which flags are first drawn. SE took the first, and
    // drawing it twice used no second one, so US gets the code right after it.
    EXPECT_EQ(drawn_for("us"), "\xF3\xB0\x80\x81 Bob");
}

}  // namespace
