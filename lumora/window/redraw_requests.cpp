// Redraw requests.
#include "lumora/window/redraw_requests.h"

#include <algorithm>

namespace {

bool redraw_asked = false;
// On the GUI clock; negative means no deadline is set.
double redraw_deadline = -1.0;

}  // namespace

void request_redraw() { redraw_asked = true; }

void request_redraw_at(double gui_time) {
    // The earliest request wins: 5.0 followed by 4.2 leaves 4.2.
    if (redraw_deadline < 0.0 || gui_time < redraw_deadline) redraw_deadline = gui_time;
}

bool take_redraw_request(double now, double* seconds_to_deadline) {
    const bool asked = redraw_asked;
    // Read before the reset below; a deadline already past gives 0, none gives -1.
    if (seconds_to_deadline) *seconds_to_deadline = redraw_deadline < 0.0 ? -1.0 : std::max(0.0, redraw_deadline - now);
    redraw_asked = false;
    redraw_deadline = -1.0;
    return asked;
}
