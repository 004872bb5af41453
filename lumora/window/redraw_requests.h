// Redraw requests: drawing code that shows something changing with time asks for the next
// frame, or for a frame by a time on the GUI clock (ImGui::GetTime()); the frame loop
// reads and clears both.
#pragma once

void request_redraw();
void request_redraw_at(double gui_time);
bool take_redraw_request(double now, double* seconds_to_deadline);
