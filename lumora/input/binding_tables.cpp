// The binding tables of the controller screen.
//
//   1. Shared pieces              the name column, resets, saved notices
//   2. Generic table              cells and Auto Map
//   3. PlayStation gamepad table
//   4. PlayStation keyboard table
//   5. draw_binding_tables
#include "lumora/input/binding_tables.h"

#include "lumora/input/binding_bridge.h"
#include "lumora/input/binding_labels.h"
#include "lumora/input/binding_table_rules.h"
#include "lumora/input/capture_targets.h"
#include "lumora/input/controller_screen.h"
#include "lumora/input/controller_widgets.h"
#include "lumora/input/psx_bindings.h"
#include "lumora/model/binding_capture.h"
#include "lumora/model/console_profiles.h"
#include "lumora/model/launcher_model.h"
#include "lumora/window/redraw_requests.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"

#include "imgui.h"

#include <algorithm>
#include <cstdio>

namespace {

// ---- 1. Shared pieces ------------------------------------------------------------------

constexpr float kPsxPadButtonWidth = 140.0f;
constexpr float kPsxKeyButtonWidth = 112.0f;
// Used both to place the button at the right edge and to size it; the two have to match.
constexpr float kSaveProfileWidth = 120.0f;

// Measures the translated names, because cell_name draws those; widths of the untranslated ones
// would not line the buttons up.
float label_width(const ConsoleProfile* profile, int count, float minimum) {
    return binding_label_width(profile, count, minimum,
                               [](const char* name) { return ImGui::CalcTextSize(translate_text(name)).x; });
}

// The button's name on the frame's text line, and the gap that lines the cells' buttons up.
void cell_name(const ConsoleProfile* profile, int button, float width, const LauncherTheme& theme) {
    const char* name = translate_text(binding_button_name(profile, button));
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(theme_colour(theme, 12), "%s", name);
    // With a width of 94 and a name 40 wide the gap is 54, so the buttons of a column start at one
    // x; a name too wide for the column still gets 6.
    ImGui::SameLine(0.0f, std::max(6.0f, width - ImGui::CalcTextSize(name).x));
}

void title_line(const char* words, int player, const LauncherTheme& theme) {
    char title[64];
    std::snprintf(title, sizeof title, "%s %d", translate_text(words), player + 1);
    ImGui::TextColored(theme_colour(theme, 10), "%s", title);
}

void saved_notice_line(const SavedNotice& notice, const LauncherTheme& theme) {
    int colour = 10;
    if (const char* text = saved_notice_text(notice, ImGui::GetTime(), &colour)) {
        ImGui::TextColored(theme_colour(theme, colour), "%s", translate_text(text));
        request_redraw_at(notice.until);   // the frame that takes it away
    }
}

bool button_capture(const LauncherModel* m, int button) {
    // capture_active does not tell a button capture from a shortcut capture, so without the second
    // test a cell could show its prompt during a shortcut capture.
    return m->capture_active && !m->shortcut_capture && m->capture_button == button;
}

// The PlayStation gamepad table waits for the pad's release when it is held as the
// capture starts.
void wait_for_release(LauncherModel* m, int p) {
    // Has to follow the model_begin call, since it looks at capture_active. A pad id of 0 means no
    // wait, and a pad at rest leaves map_all_pad as it was.
    if (m->capture_active && m->pad_id[p] != 0 && !binding_pad_idle(m->pad_id[p])) m->map_all_pad = true;
}

const char* map_all_suffix(const LauncherModel* m) { return m->map_all_active ? " \u2014 Map All" : ""; }

// A PlayStation table: three columns of eight buttons in the PlayStation order, each cell
// under the id of its button with the button's name, then `cell` (b) draws its buttons.
template <typename Cell>
void draw_psx_table(const char* id, const ConsoleProfile* profile, float label_width, float buttons_width,
                    const LauncherTheme& theme, Cell&& cell) {
    // ImGui wants EndTable only after a BeginTable that returned true, hence the early return.
    if (!ImGui::BeginTable(id, kPsxTableColumns, ImGuiTableFlags_SizingFixedFit)) return;
    for (int c = 0; c < kPsxTableColumns; ++c)
        ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, label_width + buttons_width + 16.0f);
    // TableNextColumn fills a row from left to right, so rows are the outer loop although the
    // button order is kept by column.
    for (int r = 0; r < kPsxTableRows; ++r)
        for (int c = 0; c < kPsxTableColumns; ++c) {
            ImGui::TableNextColumn();
            const int b = psx_table_button(r, c);
            // Cells reuse widget names such as "pad" and "slot"; the button number in the id stack
            // keeps them apart.
            ImGui::PushID(b);
            cell_name(profile, b, label_width, theme);
            cell(b);
            ImGui::PopID();
        }
    ImGui::EndTable();
}

// ---- 2. Generic table ------------------------------------------------------------------

void draw_generic_cell(LauncherModel* m, const LauncherTheme& theme, int p, int b, const GenericTableShape& shape) {
    // Two-slot cells take keys and return from this branch, so gamepad_cells has no say in them.
    if (shape.slots >= 2) {
        for (int slot = 0; slot < 2; ++slot) {
            if (slot) ImGui::SameLine(0.0f, 6.0f);
            ImGui::PushID(slot);
            const ImVec2 size(kBindingSlotButtonWidth, 0.0f);
            const bool pressed = button_capture(m, b) && m->capture_slot == slot
                                     ? prompt_button("slot", "[ press a key... ]", size, theme)
                                     : text_button("slot", slot ? m->alt_key_label[p][b] : m->key_label[p][b], size);
            if (pressed) model_begin_binding_capture(m, b, slot);
            ImGui::PopID();
        }
        return;
    }
    const ImVec2 size(kBindingButtonWidth, 0.0f);
    char label[48];
    // With model_held the codes in the settings are turned into text; otherwise the model's label
    // is shown, and an empty pad label reads "(unbound)".
    if (shape.gamepad_cells) {
        if (shape.model_held) binding_display_name(m->settings.pad_bindings[p][b], label, sizeof label);
        else std::snprintf(label, sizeof label, "%s", m->pad_label[p][b][0] ? m->pad_label[p][b] : "(unbound)");
        // capture_pad tells a pad capture from a key capture of the same button number.
        const bool pressed = button_capture(m, b) && m->capture_pad
                                 ? prompt_button("pad", "[ press a button... ]", size, theme)
                                 : text_button("pad", label, size);
        if (pressed) model_begin_pad_capture(m, b);
        return;
    }
    if (shape.model_held) key_binding_label(m->settings.key_bindings[p][b], label);
    else std::snprintf(label, sizeof label, "%s", m->key_label[p][b]);
    const bool pressed = button_capture(m, b) && !m->capture_pad ? prompt_button("key", "[ press a key... ]", size, theme)
                                                                 : text_button("key", label, size);
    if (pressed) model_begin_key_capture(m, b);
}

void reset_to_defaults(LauncherModel* m, int p, bool model_held) {
    if (!ImGui::Button(translate_text("Reset to Defaults"))) return;
    // model_reset_player_bindings takes the 0-based player, reset_player_bindings the 1-based one.
    if (model_held) model_reset_player_bindings(m, p);
    else reset_player_bindings(m, p + 1);
}

// Runs once per drawn frame: it lets auto_map_advance pick the next button, opens that button's
// capture and shows the prompt. A run started by the button gets its first capture in a later
// frame, since the idle branch returns.
void draw_auto_map(LauncherModel* m, const LauncherTheme& theme, int p, const GenericTableShape& shape) {
    const ConsoleProfile* profile = m->profile;
    const int pad = m->pad_id[p];
    // Escape during one of Auto Map's captures went to the capture; the model says so.
    const bool escape = ImGui::IsKeyPressed(ImGuiKey_Escape, true) || m->capture_cancelled;
    // Cleared even when no run is going, so the cancel of a plain cell capture cannot end a run
    // started later.
    m->capture_cancelled = false;
    if (!auto_map_running(auto_map, p)) {
        if (ImGui::Button(translate_text("Auto Map All"))) auto_map_start(auto_map, p);
        ImGui::SameLine();
        reset_to_defaults(m, p, shape.model_held);
        if (m->capture_active) listening_line(theme);
        return;
    }
    // Key cells and a player without a pad need no wait. Otherwise a button still held from the
    // last capture could be taken for the next one.
    const bool input_free = pad == 0 || !shape.gamepad_cells || binding_pad_idle(pad);
    const int button = auto_map_advance(auto_map, p, profile, shape.count, escape, m->capture_active, input_free);
    if (button >= 0) {
        if (shape.gamepad_cells) model_begin_pad_capture(m, button);
        else model_begin_key_capture(m, button);
    }
    if (ImGui::Button(translate_text("Cancel Auto Map"))) auto_map_end(auto_map);
    ImGui::SameLine();
    reset_to_defaults(m, p, shape.model_held);
    // The advance or the cancel button may have ended the run in this frame; step is then -1 and
    // the prompt would name the first button.
    if (!auto_map_running(auto_map, p)) return;
    controller_screen_listening = p;
    // Between two captures a pad that is not at rest holds the run back, and this line takes the
    // place of the button prompt.
    if (shape.gamepad_cells && pad != 0 && !m->capture_active && !binding_pad_idle(pad)) {
        ImGui::TextColored(theme_colour(theme, 14), "%s", translate_text("Auto Map - release the controller to continue"));
        return;
    }
    const char* name = translate_text(binding_button_name(profile, auto_map_prompt_button(auto_map, profile, shape.count)));
    // The translated text is the format itself, so a translation has to keep two %d and then two
    // %s. step already counts the button being captured: the third of 12 reads 3/12.
    ImGui::TextColored(theme_colour(theme, 7), translate_text("Auto Map %d/%d - press %s%s"), auto_map.step, shape.count,
                       name, shape.gamepad_cells ? translate_text(" on the controller") : "");
}

void draw_generic_table(LauncherModel* m, const LauncherTheme& theme, int p) {
    refresh_all_binding_labels(m);
    const GenericTableShape shape = generic_table_shape(m, p);
    title_line(shape.keyboard_title ? "KEYBOARD BINDINGS - PLAYER" : "INPUT BINDINGS - PLAYER", p, theme);
    ImGui::Spacing();
    const ConsoleProfile* profile = m->profile;
    const float width = label_width(profile, shape.count, 70.0f);
    // The label width sets the cell width, and that sets how many columns fit, so the three are
    // worked out in this order.
    const float cell = binding_cell_width(width, shape.slots);
    const int columns = binding_table_columns(profile, shape.count, ImGui::GetContentRegionAvail().x, cell);
    if (shape.count > 0 && ImGui::BeginTable("binds", columns, ImGuiTableFlags_SizingFixedFit)) {
        for (int c = 0; c < columns; ++c) ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, cell);
        for (int n = 0; n < shape.count; ++n) {
            ImGui::TableNextColumn();
            const int b = binding_cell_button(profile, shape.count, columns, n);
            // A button number outside the range leaves an empty cell; its column is already taken,
            // so the cells after it keep their places.
            if (b < 0 || b >= kMaxBindingButtons) continue;
            ImGui::PushID(b);
            cell_name(profile, b, width, theme);
            draw_generic_cell(m, theme, p, b, shape);
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    ImGui::Spacing();
    // Stands outside the table's test, so Auto Map and the reset are offered even when no table is
    // drawn.
    draw_auto_map(m, theme, p, shape);
}

// ---- 3. PlayStation gamepad table ------------------------------------------------------

void draw_psx_pad_table(LauncherModel* m, const LauncherTheme& theme, int p) {
    const ConsoleProfile* profile = m->profile;
    title_line("GAMEPAD BINDINGS - PLAYER", p, theme);
    ImGui::Spacing();
    const float width = label_width(profile, kPsxButtonCount, 90.0f);
    draw_psx_table("psx_pad_binds", profile, width, kPsxPadButtonWidth, theme, [&](int b) {
        const ImVec2 size(kPsxPadButtonWidth, 0.0f);
        // map_all_pad turns the prompt of a single capture into "release" as well, since
        // wait_for_release can set it there too.
        const bool pressed =
            button_capture(m, b) && m->capture_pad
                ? prompt_button("pad", m->map_all_pad ? "[ release button... ]" : "[ press a button... ]", size, theme)
                : text_button("pad", m->pad_label[p][b][0] ? m->pad_label[p][b] : "(unbound)", size);
        if (!pressed) return;
        // A click on one cell leaves Map All. Both flags are cleared before the capture begins, as
        // wait_for_release may set map_all_pad again; clearing it afterwards would drop the wait.
        m->map_all_active = false;
        m->map_all_pad = false;
        model_begin_pad_capture(m, b);
        wait_for_release(m, p);
    });
    ImGui::Spacing();
    if (ImGui::Button(translate_text("Map All Bindings"))) {
        model_begin_map_all(m);
        wait_for_release(m, p);
    }
    ImGui::SameLine();
    if (ImGui::Button(translate_text("Reset to Defaults"))) reset_player_bindings(m, p + 1);
    same_line_right_aligned(kSaveProfileWidth);
    // The save runs in the frame of the click and its result decides the notice's text and colour;
    // the time comes from the same ImGui clock that saved_notice_line compares with.
    if (ImGui::Button(translate_text("Save Profile"), ImVec2(kSaveProfileWidth, 0.0f)))
        note_saved(psx_pad_saved, psx_save_pad_info(m, p + 1), ImGui::GetTime());
    if (m->capture_active && m->capture_pad && !m->shortcut_capture) {
        if (m->map_all_pad)
            ImGui::TextColored(theme_colour(theme, 14), translate_text("Release Button (Esc cancels, Backspace unbinds)%s"),
                               map_all_suffix(m));
        else
            ImGui::TextColored(theme_colour(theme, 14),
                               translate_text("Map an input to %s (Esc cancels, Backspace unbinds)%s"),
                               translate_text(binding_button_name(profile, m->capture_button)), map_all_suffix(m));
    }
    // The notice belongs to the table and not to a player, so it stays up when another player with
    // a gamepad table is shown within its time.
    saved_notice_line(psx_pad_saved, theme);
}

// ---- 4. PlayStation keyboard table -----------------------------------------------------

void key_slot_tooltip(const LauncherModel* m, int p, int b, int slot, const char* label, bool repeated) {
    const char* which = translate_text(slot ? "Alternate" : "Primary");
    if (!repeated) {
        ImGui::SetTooltip(translate_text("%s bind: %s\nClick to rebind (key or mouse button), right-click to clear"),
                          which, label);
        return;
    }
    // Room for the 159 characters psx_also_bound_to keeps, plus the terminator.
    char others[160];
    psx_also_bound_to(m, p, b, slot, others, sizeof others);
    ImGui::SetTooltip(
        translate_text("%s bind: %s\nAlso bound to: %s\nClick to rebind (key or mouse button), right-click to clear"),
        which, label, others);
}

void draw_key_slot(LauncherModel* m, const LauncherTheme& theme, int p, int b, int slot) {
    ImGui::PushID(slot);
    const ImVec2 size(kPsxKeyButtonWidth, 0.0f);
    // The slot is compared too, so the button's other slot keeps showing its label during the
    // capture.
    if (button_capture(m, b) && !m->capture_pad && m->capture_slot == slot) {
        if (prompt_button("slot", "[ press... ]", size, theme)) {
            m->map_all_active = false;
            model_begin_binding_capture(m, b, slot);
        }
        ImGui::PopID();
        return;
    }
    const char* label = slot ? m->alt_key_label[p][b] : m->key_label[p][b];
    const bool unbound = psx_label_unbound(label);
    const bool repeated = psx_label_repeated(m, p, label);
    const bool muted = unbound && slot == 1;
    // muted needs an unbound label and repeated a bound one, so the two do not meet. The same test
    // stands before the push and the pop, which keeps ImGui's style stack level.
    if (muted || repeated) ImGui::PushStyleColor(ImGuiCol_Text, theme_colour(theme, muted ? 12 : 14));
    const bool pressed = text_button("slot", unbound ? (slot ? "-" : "(unbound)") : label, size);
    if (muted || repeated) ImGui::PopStyleColor();
    if (pressed) {
        m->map_all_active = false;
        model_begin_binding_capture(m, b, slot);
    }
    // An unbound slot has nothing to clear.
    if (!m->capture_active && !unbound && ImGui::IsItemClicked(ImGuiMouseButton_Right))
        set_key_binding_slot(m, p + 1, b, slot, 0);
    // ImGui answers hover and click queries for the last item, so a widget drawn between the
    // button and these tests would take over the tooltip and the right-click.
    if (ImGui::IsItemHovered()) key_slot_tooltip(m, p, b, slot, unbound ? "(unbound)" : label, repeated);
    ImGui::PopID();
}

void draw_psx_key_table(LauncherModel* m, const LauncherTheme& theme, int p) {
    const ConsoleProfile* profile = m->profile;
    title_line("KEYBOARD BINDINGS - PLAYER", p, theme);
    ImGui::SameLine();
    ImGui::TextColored(theme_colour(theme, 12), "%s",
                       translate_text("  (click to rebind, right-click to clear; yellow = bound more than once)"));
    ImGui::Spacing();
    const float width = label_width(profile, kPsxButtonCount, 90.0f);
    // The buttons take 112 + 6 + 112 = 230. The 6 has to equal the gap given to SameLine below, or
    // the column width would no longer fit its two slots.
    draw_psx_table("psx_key_binds", profile, width, kPsxKeyButtonWidth + 6.0f + kPsxKeyButtonWidth, theme, [&](int b) {
        draw_key_slot(m, theme, p, b, 0);
        ImGui::SameLine(0.0f, 6.0f);
        draw_key_slot(m, theme, p, b, 1);
    });
    ImGui::Spacing();
    if (ImGui::Button(translate_text("Map All Bindings"))) model_begin_map_all(m);
    ImGui::SameLine();
    if (ImGui::Button(translate_text("Reset to Defaults"))) reset_player_bindings(m, p + 1);
    same_line_right_aligned(kSaveProfileWidth);
    if (ImGui::Button(translate_text("Save Profile"), ImVec2(kSaveProfileWidth, 0.0f)))
        note_saved(psx_keys_saved, psx_save_keybinds(m, p + 1), ImGui::GetTime());
    // Tested after the buttons above, so a capture begun in this frame shows its line at once.
    if (m->capture_active && !m->capture_pad && !m->shortcut_capture)
        ImGui::TextColored(theme_colour(theme, 14), translate_text("Map %s to %s (Esc cancels, Backspace unbinds)%s"),
                           translate_text(m->capture_slot == 1 ? "an alternate key / mouse button" : "a key"),
                           translate_text(binding_button_name(profile, m->capture_button)), map_all_suffix(m));
    saved_notice_line(psx_keys_saved, theme);
}

}  // namespace

// ---- 5. draw_binding_tables ------------------------------------------------------------

void draw_binding_tables(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    // The drawing code below indexes the model's per-player arrays with p and relies on this
    // clamp.
    const int p = std::clamp(model->controller_player, 0, kMaxPlayers - 1);
    // EndChild is due whatever BeginChild returns, unlike EndTable, so it stands outside the if.
    if (ImGui::BeginChild("cfg_binds", ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY)) {
        // The kind is worked out anew on each draw, so a change of input source or gamepad swaps
        // the table without further steps.
        switch (binding_table_kind(model, p)) {
        case BindingTableKind::PsxPad: draw_psx_pad_table(model, theme, p); break;
        case BindingTableKind::PsxKeys: draw_psx_key_table(model, theme, p); break;
        case BindingTableKind::Generic: draw_generic_table(model, theme, p); break;
        }
    }
    ImGui::EndChild();
}
