// The "Report Message" dialog.
#include "lumora/netplay/message_report.h"

#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/netplay_host_calls.h"
#include "lumora/netplay/netplay_entry.h"
#include "lumora/netplay/netplay_views.h"
#include "lumora/netplay/peer_text.h"
#include "lumora/window/emoji_glyphs.h"
#include "lumora/window/screen_widgets.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"

#include "imgui.h"

using Table = MeridoLauncherCNetplayHost;

// The model stores a position in this table, so reordering the rows changes what a stored choice
// means. The ids go to the server and must stay as they are, while the labels serve as translation
// keys.
const ReportReason report_reasons[kReportReasonCount] = {
    {"harassment", "Harassment"},         {"hate_speech", "Hate speech"}, {"threats", "Threats"},
    {"sexual_content", "Sexual content"}, {"spam", "Spam"},               {"cheating_claim", "Cheating claim"},
    {"other", "Something else"},
};

// Guards the table lookups in the dialog and in the sending: -1 and 7 both become 0, while 6 stays
// 6.
int report_reason_index(int stored) { return stored >= 0 && stored < kReportReasonCount ? stored : 0; }

bool report_can_send(const LauncherModel* model) {
    // The host check comes first, so the model is only read once netplay_offers has accepted it.
    return netplay_offers<&Table::report_message>(model) && model->report_message_id[0];
}

void send_message_report(LauncherModel* model) {
    // Repeats the check behind the disabled button, so a call from elsewhere cannot send a report
    // without a message id.
    if (!report_can_send(model)) return;
    // The host call takes a list of ids with its count; this dialog reports a single message,
    // hence the array of one.
    const char* ids[] = {model->report_message_id};
    const ReportReason& reason = report_reasons[report_reason_index(model->report_reason)];
    // Nonzero means the report did not go out. The dialog then stays open with the reason and note
    // untouched, so the player can press Send Report again.
    if (netplay_report_message(model, ids, 1, reason.id, model->report_note) != 0) {
        copy_text_bounded(model->report_error, sizeof model->report_error,
                          translate_text("Could not send the report. Are you still connected?"));
        return;
    }
    // Clearing the flag does not end the modal by itself; draw_report_modal hands the flag to
    // end_flag_modal at the end of the same frame.
    model->report_open = false;
    set_lobby_message(model, "Report sent to the moderation queue.");
}

void draw_report_modal(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    // Only for a Begin that follows, so the size never reaches another window.
    if (model->report_open) ImGui::SetNextWindowSize(ImVec2(520.0f, 0.0f), ImGuiCond_Appearing);
    // Nothing below may run when the modal is not being drawn, and end_flag_modal is reached only
    // after a successful begin.
    if (!begin_flag_modal("Report Message", model->report_open)) return;

    ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text("Reporting a message from"));
    ImGui::SameLine(0.0f, 5.0f);
    char sender[96];
    // The sender's name comes from another player, so it is cleaned before the emoji conversion
    // and drawn unformatted, which keeps a percent sign in it from being read as a format.
    text_to_glyph_codes(clean_peer_field(model->report_sender).c_str(), sender, sizeof sender);
    ImGui::TextUnformatted(sender);
    ImGui::Spacing();

    // Written back into the model before the combo uses it as an index, so a stale stored value
    // shows the same reason that send_message_report would send.
    model->report_reason = report_reason_index(model->report_reason);
    ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text("Reason"));
    ImGui::SetNextItemWidth(260.0f);
    if (ImGui::BeginCombo("##report_reason", translate_text(report_reasons[model->report_reason].label))) {
        for (int i = 0; i < kReportReasonCount; ++i) {
            // The loop index gives each row its own ImGui id, so two labels that translate to the
            // same text remain separate choices.
            ImGui::PushID(i);
            if (ImGui::Selectable(translate_text(report_reasons[i].label), i == model->report_reason))
                model->report_reason = i;
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }

    ImGui::Spacing();
    ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text("Anything to add (optional)"));
    ImGui::SetNextItemWidth(460.0f);
    // ImGui edits the model's buffer directly, and its size limits the length of the note. The
    // text therefore survives from frame to frame and after a refused report.
    ImGui::InputTextWithHint("##report_note", translate_text("What happened, in a sentence"), model->report_note,
                             sizeof model->report_note);

    ImGui::Spacing();
    draw_wrapped_text(theme, 460.0f, 12,
                      translate_text("The server already has the message and records its own copy, along with a "
                                     "little of the conversation around it. Nothing is sent from here except the "
                                     "reason and your note."));
    // Drawn before the buttons, so a refusal from a press in this frame appears on the next one.
    if (model->report_error[0]) {
        ImGui::Spacing();
        ImGui::TextColored(theme_colour(theme, 14), "%s", model->report_error);
    }

    ImGui::Spacing();
    if (ImGui::Button(translate_text("Cancel"), ImVec2(120.0f, 0.0f))) model->report_open = false;
    ImGui::SameLine();
    // Disabled without a message id or without host support; Cancel lies outside this pair and
    // always works.
    ImGui::BeginDisabled(!report_can_send(model));
    if (ImGui::Button(translate_text("Send Report"), ImVec2(150.0f, 0.0f))) send_message_report(model);
    ImGui::EndDisabled();
    // Comes after both buttons, so it sees a flag that Cancel or a successful send has just
    // cleared.
    end_flag_modal(model->report_open);
}
