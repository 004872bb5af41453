// The "Report Message" dialog: a chat line sent to the lobby server's moderation queue with
// a reason and an optional note. The player menu opens it (chat_panel.h) with the message
// id and the sender; the window shell draws it every frame through draw_report_modal
// (netplay_views.h).
#pragma once

struct LauncherModel;

// One reason the dialog offers: the id is what the server receives, the label what the
// player sees (translated when drawn).
struct ReportReason {
    const char* id;
    const char* label;
};
constexpr int kReportReasonCount = 7;
extern const ReportReason report_reasons[kReportReasonCount];

// The reason the dialog shows and sends for a stored index: the index itself within 0-6,
// else the first reason.
int report_reason_index(int stored);

// "Send Report" can be pressed: the host takes reports and there is a message id.
bool report_can_send(const LauncherModel* model);
// Sends the message id with the reason and the note. Sent: the dialog closes and the lobby
// message says so. Refused: the report error says so and the dialog stays.
void send_message_report(LauncherModel* model);
