// One row per mod option: a switch, a choice list, a free text or an integer. Rows always
// show the value the host reports, except a text or integer row while the user edits it;
// each of those keeps its own pending value, keyed by its item id inside the caller's id
// scopes, and hands a value over only when the user commits it.
#pragma once
#include "lumora/launcher_c_api.h"

#include <cstdint>
#include <functional>

struct LauncherModel;

constexpr float kModOptionControlOffset = 260.0f;   // the control starts here in the row
constexpr float kModOptionControlWidth = 230.0f;
constexpr float kModOptionHelpWrap = 420.0f;

// One feature option; a committed change goes to the host's set_feature_option. The
// caller has pushed id scopes that tell the feature apart.
void draw_mod_option_row(LauncherModel* model, const MeridoLauncherCModFeature* feature,
                         const MeridoLauncherCModOption* option);
// Where a row's choices come from: choice index into out, false when there is none. An
// empty one (the host has no choice slot) gives no choices.
using ModChoiceFetch = std::function<bool(int index, MeridoLauncherCModChoice* out)>;
// The control of one row by its kind, with the help tooltip, drawn disabled when read_only;
// true when the user changed the value, the new text then in work (128 bytes). The caller
// has pushed the option's id scope and sends the value.
bool draw_mod_option_control(const MeridoLauncherCModOption& option, const ModChoiceFetch& choices, bool read_only,
                             char* work);
// The editors, also used by package option rows: true when a value was committed, the
// new text then in value_out (128 bytes). An integer commit counts even when its value is
// the host's own; a text left as it started commits nothing.
bool draw_mod_integer_option(const MeridoLauncherCModOption* option, char* value_out);
bool draw_mod_text_option(const MeridoLauncherCModOption* option, char* value_out);

// ---- Rules the rows follow

// A decimal value; min_value when it does not parse whole or is out of range, 0 for "".
int64_t parse_mod_integer(const char* text, int64_t min_value);
// Into min..max; a min above max gives min.
int64_t clamp_mod_integer(int64_t value, int64_t min_value, int64_t max_value);
// Clamped, then down onto the grid of step (below 1 reads as 1) that starts at min.
int64_t snap_mod_integer(int64_t value, int64_t min_value, int64_t max_value, int64_t step);
// A switch is on for exactly "true".
bool mod_switch_on(const char* value);
// The combo's preview: the label (else the value) of the first choice whose value is the
// current value; the value itself when none matches or the host has no choice slot.
// Writes at most 128 bytes.
void mod_choice_preview(const MeridoLauncherCModHost* host, const MeridoLauncherCModFeature& feature,
                        const MeridoLauncherCModOption& option, char* out);
void mod_choice_preview(const MeridoLauncherCModOption& option, const ModChoiceFetch& choices, char* out);
