// Mod option rows.
//
//   1. Rules          integer parse, clamp and snap, switch text, choice preview
//   2. Edit state     the pending text and integer of each row, by item id
//   3. Editors        free text, integer
//   4. The row        the control by kind with its tooltip, the feature row
#include "lumora/window/mod_option_rows.h"

#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/mod_records.h"

#include "imgui.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

// ---- 1. Rules --------------------------------------------------------------------------

int64_t parse_mod_integer(const char* text, int64_t min_value) {
    if (!text) return min_value;
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text, &end, 10);
    // "12x" leaves end at the "x" and gives min_value, while "" leaves it at the terminator and
    // gives 0.
    if (errno != 0 || !end || *end != '\0') return min_value;
    return int64_t(parsed);
}

int64_t clamp_mod_integer(int64_t value, int64_t min_value, int64_t max_value) {
    // The outer max decides when the range is reversed: with min 5 and max 3 each value gives 5.
    // std::clamp has no defined result there.
    return std::max(min_value, std::min(max_value, value));
}

int64_t snap_mod_integer(int64_t value, int64_t min_value, int64_t max_value, int64_t step) {
    const int64_t clamped = clamp_mod_integer(value, min_value, max_value);
    const uint64_t grid = uint64_t(step < 1 ? 1 : step);
    // clamped >= min_value, so the distance fits in 64 unsigned bits on any range.
    const uint64_t distance = uint64_t(clamped) - uint64_t(min_value);
    // With min 10, max 50 and step 15, 47 lies 37 above min, the remainder is 7 and the result 40.
    // A value of 60 is clamped to 50 first and also ends at 40, so max is reached only when it
    // lies on the grid.
    return int64_t(uint64_t(clamped) - distance % grid);
}

bool mod_switch_on(const char* value) { return value && std::strcmp(value, "true") == 0; }

void mod_choice_preview(const MeridoLauncherCModOption& option, const ModChoiceFetch& choices, char* out) {
    // Copied first, so each way out below leaves a usable text. out must have room for sizeof
    // option.value bytes.
    copy_text_bounded(out, sizeof option.value, option.value);
    if (!choices) return;
    for (int i = 0; i < option.choice_count; ++i) {
        MeridoLauncherCModChoice choice;
        if (!choices(i, &choice) || std::strcmp(choice.value, option.value) != 0) continue;
        copy_text_bounded(out, sizeof option.value, choice.label[0] ? choice.label : choice.value);
        return;
    }
}

namespace {

ModChoiceFetch feature_choices(const MeridoLauncherCModHost* host, const MeridoLauncherCModFeature& feature,
                               const MeridoLauncherCModOption& option) {
    if (!host || !host->get_feature_option_choice) return {};
    // The lambda keeps references to feature and option and the bare host pointer, so it may be
    // used only while all three live.
    return [host, &feature, &option](int index, MeridoLauncherCModChoice* out) {
        return fetch_mod_choice(host, feature.package_id, feature.feature_id, option.option_id, index, out);
    };
}

}  // namespace

void mod_choice_preview(const MeridoLauncherCModHost* host, const MeridoLauncherCModFeature& feature,
                        const MeridoLauncherCModOption& option, char* out) {
    mod_choice_preview(option, feature_choices(host, feature, option), out);
}

// ---- 2. Edit state ---------------------------------------------------------------------

namespace {

constexpr size_t kValueSize = sizeof MeridoLauncherCModOption::value;

struct TextEdit {
    char buffer[kValueSize] = "";
    char start[kValueSize] = "";   // the text when the user entered the row
    bool editing = false;
    int last_frame = -1;
};

// value is what the field shows and edits. It is read again from the host only when the host's
// text differs from last_seen, so a pending edit survives the frames between.
struct IntegerEdit {
    int64_t value = 0;
    std::string last_seen;   // the host's text the value was last taken from
    bool seeded = false;
    bool dirty = false;      // changed by the user, not yet handed over
    int last_frame = -1;
};

// One entry per row ever drawn, for the whole run.
std::unordered_map<ImGuiID, TextEdit> mod_text_edits;
std::unordered_map<ImGuiID, IntegerEdit> mod_integer_edits;

// A row that was not drawn in the frame before has lost its edit.
bool drawn_last_frame(int last_frame) { return last_frame >= 0 && last_frame + 1 >= ImGui::GetFrameCount(); }

void row_label(const char* label) {
    const float start = ImGui::GetCursorPosX();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    // Item rectangles are in screen space and SameLine wants a window-local x, hence the window
    // position and scroll. With start 8 the control begins at 268; a label whose end plus spacing
    // comes to 308 pushes it to 308 instead of being overlapped.
    const float after_label = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x + ImGui::GetScrollX() +
                              ImGui::GetStyle().ItemSpacing.x;
    ImGui::SameLine(std::max(start + kModOptionControlOffset, after_label));
    ImGui::SetNextItemWidth(kModOptionControlWidth);
}

}  // namespace

// ---- 3. Editors ------------------------------------------------------------------------

bool draw_mod_text_option(const MeridoLauncherCModOption* option, char* value_out) {
    if (!option || !value_out) return false;
    row_label(option->label);
    // This hashes the same name under the same id stack as the InputText below, so the state
    // follows the caller's id scopes; two rows in equal scopes would share one entry.
    const ImGuiID id = ImGui::GetID("##text");
    TextEdit& edit = mod_text_edits[id];
    if (edit.editing && !drawn_last_frame(edit.last_frame)) edit.editing = false;
    edit.last_frame = ImGui::GetFrameCount();
    // A row the user is not in shows the host's value.
    if (!edit.editing) copy_text_bounded(edit.buffer, sizeof edit.buffer, option->value);
    ImGui::InputText("##text", edit.buffer, sizeof edit.buffer);
    if (ImGui::IsItemActivated()) {
        edit.editing = true;
        copy_text_bounded(edit.start, sizeof edit.start, edit.buffer);
    }
    bool committed = false;
    if (ImGui::IsItemDeactivatedAfterEdit() && std::strcmp(edit.buffer, edit.start) != 0) {
        copy_text_bounded(value_out, kValueSize, edit.buffer);
        committed = true;
    }
    // From the next frame the buffer is filled from option->value again, so a value the host did
    // not take disappears from the row.
    if (!ImGui::IsItemActive()) edit.editing = false;
    return committed;
}

bool draw_mod_integer_option(const MeridoLauncherCModOption* option, char* value_out) {
    if (!option || !value_out) return false;
    row_label(option->label);
    const ImGuiID id = ImGui::GetID("##integer");
    IntegerEdit& edit = mod_integer_edits[id];
    if (!drawn_last_frame(edit.last_frame)) edit.dirty = false;
    edit.last_frame = ImGui::GetFrameCount();
    // seeded matters for an empty host text, which equals a fresh last_seen: with min 5 the first
    // draw still parses "" to 0 and clamps it to 5. Seeding does not set dirty, so merely showing
    // a clamped value commits nothing.
    if (!edit.seeded || edit.last_seen != option->value) {
        edit.value = clamp_mod_integer(parse_mod_integer(option->value, option->min_value), option->min_value,
                                       option->max_value);
        edit.last_seen = option->value;
        edit.seeded = true;
    }
    // InputScalar needs an address, and a step below 1 is raised to 1 just as snap_mod_integer
    // does, so buttons and grid agree.
    int64_t step = option->step < 1 ? 1 : option->step;
    if (ImGui::InputScalar("##integer", ImGuiDataType_S64, &edit.value, &step, nullptr)) edit.dirty = true;
    // Typing waits for the user to leave the field; a "-" or "+" click hands over at once.
    if (!edit.dirty || ImGui::IsItemActive()) return false;
    edit.dirty = false;
    // Range and grid apply only at the hand-over, so a half-typed 4 on the way to 47 is not pulled
    // up to a min of 10.
    edit.value = snap_mod_integer(edit.value, option->min_value, option->max_value, option->step);
    char text[kValueSize];
    std::snprintf(text, sizeof text, "%" PRId64, edit.value);
    // If the host reports this same text next, the value is left alone; if it keeps another, say
    // "25" after "40" was sent, the texts differ and the field is read from the host again.
    edit.last_seen = text;
    // Committed is committed, also when the grid brings it back to the host's value.
    copy_text_bounded(value_out, kValueSize, text);
    return true;
}

// ---- 4. The row ------------------------------------------------------------------------

namespace {

bool draw_choice_option(const MeridoLauncherCModOption& option, const ModChoiceFetch& choices, char* work) {
    row_label(option.label);
    char preview[kValueSize];
    mod_choice_preview(option, choices, preview);
    bool changed = false;
    if (ImGui::BeginCombo("##choice", preview)) {
        // Calling an empty std::function throws, so the source is tested before each fetch.
        for (int i = 0; choices && i < option.choice_count; ++i) {
            MeridoLauncherCModChoice choice;
            if (!choices(i, &choice)) continue;
            const bool selected = std::strcmp(choice.value, option.value) == 0;
            // The index scope and the fixed id after ### keep entries apart when two choices have
            // the same label.
            ImGui::PushID(i);
            char label[kValueSize + 16];
            std::snprintf(label, sizeof label, "%s###choice_item", choice.label[0] ? choice.label : choice.value);
            if (ImGui::Selectable(label, selected)) {
                copy_text_bounded(work, kValueSize, choice.value);
                changed = true;
            }
            if (selected) ImGui::SetItemDefaultFocus();
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    return changed;
}

}  // namespace

bool draw_mod_option_control(const MeridoLauncherCModOption& option, const ModChoiceFetch& choices, bool read_only,
                             char* work) {
    if (!work) return false;
    if (read_only) ImGui::BeginDisabled();
    bool changed = false;
    switch (option.kind) {
    case 0: {
        bool on = mod_switch_on(option.value);
        char label[sizeof option.label + 16];
        std::snprintf(label, sizeof label, "%s###switch", option.label);
        if (ImGui::Checkbox(label, &on)) {
            copy_text_bounded(work, kValueSize, on ? "true" : "false");
            changed = true;
        }
        break;
    }
    case 1: changed = draw_choice_option(option, choices, work); break;
    case 3: changed = draw_mod_text_option(&option, work); break;
    // Kinds other than 0, 1 and 3 are edited as integers, so a new kind needs its own case.
    default: changed = draw_mod_integer_option(&option, work); break;
    }
    // This asks about the last item drawn, so it must follow the editor directly. The flag lets
    // read-only rows show their help too.
    if (option.help[0] && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(kModOptionHelpWrap);
        ImGui::TextUnformatted(option.help);
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
    if (read_only) ImGui::EndDisabled();
    return changed && !read_only;
}

void draw_mod_option_row(LauncherModel* model, const MeridoLauncherCModFeature* feature,
                         const MeridoLauncherCModOption* option) {
    if (!model || !feature || !option) return;
    const MeridoLauncherCModHost* host = model->mod_host;
    // The editors key their pending state on ids inside this scope, so option ids must differ
    // within a feature.
    ImGui::PushID(option->option_id);
    char work[kValueSize];
    copy_text_bounded(work, sizeof work, option->value);
    const bool changed =
        draw_mod_option_control(*option, feature_choices(host, *feature, *option), option->read_only != 0, work);
    if (changed && host && host->set_feature_option) {
        if (!host->set_feature_option(host->user, feature->package_id, feature->feature_id, option->option_id, work))
            set_mod_failure_status(model);
        note_mod_host_change();
        refresh_bios_after_mod_change(model);
    }
    ImGui::PopID();
}
