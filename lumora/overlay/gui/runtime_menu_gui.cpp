// The overlay menu's GUI renderer.
//
// Sections:
//   1. Layout rules   window, panes, touch sizes, as plain functions
//   2. Texts, time    value texts, the toast's countdown
//   3. Panes          the sections pane and the items pane
//   4. Notice         the notice window
//   5. Frame          runtime_menu_draw
#include "lumora/overlay/gui/runtime_menu_gui.h"

#include "lumora/model/file_helpers.h"

#include "imgui_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The row height that counts as scale 1 for touch: spacings and roundings grow by the touch row
// height divided by this.
constexpr float kNormalRowHeight = 44.0f;

// Packed for draw-list calls. The conversion does not apply Dear ImGui's style alpha, so text
// drawn with it is not dimmed by BeginDisabled; callers pass alpha_scale for that. The scale
// multiplies the alpha the theme colour already has.
ImU32 colour(const LauncherTheme& theme, int index, float alpha_scale = 1.0f) {
    ImVec4 c = theme_colour(theme, index);
    c.w *= alpha_scale;
    return ImGui::ColorConvertFloat4ToU32(c);
}

// The same scaling as colour(), left as a vector for PushStyleColor.
ImVec4 colour_vec(const LauncherTheme& theme, int index, float alpha_scale = 1.0f) {
    ImVec4 c = theme_colour(theme, index);
    c.w *= alpha_scale;
    return c;
}

bool touch_layout(const RuntimeMenu* menu) { return menu->desc.layout_flags & kRuntimeMenuLayoutTouch; }

// The layout cursor back where the row left it. Set directly, so that Dear ImGui does not
// take the restore for an attempt to grow the pane without an item.
void restore_cursor(ImVec2 at) { ImGui::GetCurrentWindow()->DC.CursorPos = at; }

}  // namespace

// ---- 1. Layout rules ---------------------------------------------------------------------

LauncherTheme runtime_menu_touch_theme(const LauncherTheme& theme, ImVec2 display) {
    LauncherTheme t = theme;
    // The shorter side decides, so turning the screen keeps the sizes. At 1920 x 1080 the product
    // is 91.8 and rises to 92, a scale of about 2.09; at 2560 x 1440 it is 122.4, a scale of about
    // 2.78.
    const float u = std::clamp(0.085f * std::min(display.x, display.y), 92.0f, 124.0f);
    const float k = u / kNormalRowHeight;
    // The row height is replaced outright, whereas the spacings and roundings below are multiplied
    // and so keep the theme's proportions.
    t.row_height = u;
    t.spacing_s *= k;
    t.spacing_m *= k;
    t.spacing_l *= k;
    t.rounding_s *= k;
    t.rounding_l *= k;
    return t;
}

// The size for a window that runtime_menu_draw centres, so the gap is shared by two opposite
// edges. A 1920 x 1080 touch display has a gap of 54 and gets 1866 x 1026; without touch it gets
// 780 x 680, and an 800 x 600 display gets 752 x 552.
ImVec2 runtime_menu_window_size(ImVec2 display, bool touch) {
    ImVec2 size;
    if (touch) {
        const float gap = std::max(40.0f, 0.05f * std::min(display.x, display.y));
        size = ImVec2(display.x - gap, display.y - gap);
    } else {
        size = ImVec2(std::min(display.x - 48.0f, 780.0f), std::min(display.y - 48.0f, 680.0f));
    }
    // Dear ImGui reads a size of 0 or less as "fit the contents".
    return ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f));
}

// Judged by the menu window's width, not the display's. A 1280 x 720 touch display gives a window
// 1240 wide and two panes; turned upright the window is 680 wide and there is one.
bool runtime_menu_two_panes(float window_width, bool touch) { return window_width >= (touch ? 900.0f : 640.0f); }

float runtime_menu_left_pane_width(float window_width, bool touch) {
    // A fifth of the window within limits: 1866 gives about 373, while 1240 gives 248 and is
    // raised to 280.
    return touch ? std::clamp(0.2f * window_width, 280.0f, 520.0f) : 190.0f;
}

// Used twice, for the room kept below the panes and for the height of the Resume button. Both must
// come from here, or the button outgrows the space left for it. The frame height as lower bound
// keeps the label inside the button.
float runtime_menu_touch_footer_height(const LauncherTheme& theme, float frame_height) {
    return std::max(0.82f * theme.row_height, frame_height);
}

float runtime_menu_pane_height(float available, bool touch, const LauncherTheme& theme, float line_with_spacing,
                               float frame_height) {
    // What the footer takes below the panes: in touch the tall button and two small spacings,
    // otherwise one text line with its margins. If draw_footer gets taller, this has to grow with
    // it, since the menu window shows no scrollbar.
    const float below = touch ? 2.0f * theme.spacing_s + runtime_menu_touch_footer_height(theme, frame_height)
                              : line_with_spacing + theme.spacing_l + 2.0f;
    // A negative height would mean "the rest minus" to Dear ImGui.
    return std::max(available - below, 1.0f);
}

float runtime_menu_touch_font_scale(ImVec2 display, float font_px) {
    // The wanted text height in pixels, turned into a factor on the current font: on a 1080-pixel
    // side it is 38.88, so a 16-pixel font is scaled by 2.43. The lower limit of 1 means a larger
    // font is not shrunk, and a font size of 0 skips the division.
    const float wanted = std::clamp(0.036f * std::min(display.x, display.y), 34.0f, 48.0f);
    return font_px > 0.0f ? std::clamp(wanted / font_px, 1.0f, 4.0f) : 1.0f;
}

// ---- 2. Texts, time ----------------------------------------------------------------------

void runtime_menu_gui_value_text(RuntimeMenu* menu, const RuntimeMenuItem* item, char out[kRuntimeMenuGuiValueText]) {
    if (!out) return;
    // Emptied first, so a null menu or item yields "" and the Text branch below can test the
    // buffer even if the getter wrote nothing.
    out[0] = '\0';
    if (!menu || !item) return;
    // Action and Text rows are settled before the numeric read below, whose failure would label
    // them "Unavailable".
    if (item->kind == RUNTIME_MENU_ACTION) {
        copy_text_bounded(out, kRuntimeMenuGuiValueText, "OPEN");
        return;
    }
    if (item->kind == RUNTIME_MENU_TEXT) {
        runtime_menu_get_text(menu, item, out, kRuntimeMenuGuiValueText);
        if (!out[0]) copy_text_bounded(out, kRuntimeMenuGuiValueText, "(not set)");
        return;
    }
    int value = 0;
    if (!runtime_menu_get_value(menu, item, &value)) {
        copy_text_bounded(out, kRuntimeMenuGuiValueText, "Unavailable");
        return;
    }
    if (item->kind == RUNTIME_MENU_TOGGLE) {
        copy_text_bounded(out, kRuntimeMenuGuiValueText, value ? "On" : "Off");
        return;
    }
    // A choice without names falls through to the plain number at the end. With names, the index
    // is used only when the value was found among the choices.
    if (item->kind == RUNTIME_MENU_CHOICE && item->choice_names) {
        size_t index = 0;
        const bool found = runtime_menu_choice_index(item, value, &index);
        copy_text_bounded(out, kRuntimeMenuGuiValueText, found ? item->choice_names[index] : "Unavailable");
        return;
    }
    // This one setting is held in hundredths and shown as a factor: 125 reads "1.25x".
    if (item->id && std::strcmp(item->id, "input.gyro_sensitivity") == 0)
        std::snprintf(out, kRuntimeMenuGuiValueText, "%.2fx", double(value) / 100.0);
    else
        std::snprintf(out, kRuntimeMenuGuiValueText, "%d", value);
}

// Toast time is counted in sixtieths of a second, whatever the real frame rate, and the part below
// one unit is carried in toast_fraction. At 144 frames a second each call adds about 0.417: two
// calls take nothing, the third reaches 1.25, takes one and keeps 0.25. At 30 frames a second each
// call takes two.
void runtime_menu_count_toast(RuntimeMenu* menu, float seconds) {
    if (!menu || !menu->toast_frames) return;
    float x = 60.0f * seconds;
    if (!(x > 0.0f)) return;   // a frame without time (or a NaN) takes nothing
    x += menu->toast_fraction;
    // Compared before subtracting, because toast_frames is unsigned and would wrap below zero. The
    // fraction is cleared too, so the next toast does not start with a leftover.
    if (x >= float(menu->toast_frames)) {
        menu->toast_frames = 0;
        menu->toast_fraction = 0.0f;
        return;
    }
    const float whole = std::floor(x);
    menu->toast_frames -= uint32_t(whole);
    menu->toast_fraction = x - whole;
}

// ---- 3. Panes ----------------------------------------------------------------------------

void draw_runtime_menu_sections(RuntimeMenu* menu, const LauncherTheme& theme, bool enter_on_click) {
    if (!menu) return;
    // While a text is edited, hovering does not change the section, so crossing the list with the
    // mouse does not take the edited row away. A click still changes it.
    const bool editing = runtime_menu_is_editing(menu);
    for (size_t i = 0; i < menu->section_count; ++i) {
        // The index serves as the id, so two sections with the same name remain separate widgets.
        ImGui::PushID(int(i));
        const bool current = i == menu->current_section;
        if (ImGui::Selectable(menu->sections[i], current, 0, ImVec2(0, theme.row_height))) {
            if (!current) {
                const int was_in_section = menu->in_section;
                runtime_menu_enter_section(menu, i);
                // Two panes: the right one shows the section without entering it.
                if (!enter_on_click) menu->in_section = was_in_section;
            } else if (enter_on_click) {
                // With one pane this list is drawn only while no section is entered, so a click on
                // the section already marked as current has to enter it as well.
                runtime_menu_enter_section(menu, i);
            }
        } else if (!current && !editing && ImGui::IsItemHovered()) {
            // Hovering previews a section: it becomes current, but in_section is put back. Without
            // that, the one-pane layout would jump into a section as soon as the mouse touched its
            // name.
            const int was_in_section = menu->in_section;
            runtime_menu_enter_section(menu, i);
            menu->in_section = was_in_section;
        }
        ImGui::PopID();
    }
}

namespace {

// Where a row's selectable landed. draw_item_row measures it, and the Range buttons and the editor
// are placed from it, because the layout cursor is already below the row by then.
struct RowGeometry {
    ImVec2 top_left;
    float right = 0.0f;     // the selectable's right edge
    float height = 0.0f;
};

// "-" and "+" of an enabled Range row, at the row's right end.
void draw_range_buttons(RuntimeMenu* menu, size_t row, const LauncherTheme& theme, bool touch, const RowGeometry& g,
                        float gap) {
    const float frame = ImGui::GetFrameHeight();
    // The same width as button_w in draw_item_row, which reserves the room for these buttons.
    // Change both together or the value text runs under them. In touch a row 100 high gives 90,
    // and one below about 84 gets the minimum of 76.
    const float w = touch ? std::max(76.0f, 0.9f * g.height) : 38.0f;
    const float h = touch ? std::max(0.72f * g.height, frame) : frame;
    const ImVec2 saved = ImGui::GetCursorScreenPos();
    // Counted back from the right edge: with the edge at 700, a small spacing of 8, width 38 and
    // gap 6, x is 610. "-" covers 610 to 648 and "+" 654 to 692.
    const float x = g.right - theme.spacing_s - 2.0f * w - gap;
    const float y = g.top_left.y + (g.height - h) * 0.5f;
    const int directions[2] = {-1, 1};
    const char* labels[2] = {"-", "+"};
    for (int k = 0; k < 2; ++k) {
        ImGui::SetCursorScreenPos(ImVec2(x + float(k) * (w + gap), y));
        if (ImGui::Button(labels[k], ImVec2(w, h))) {
            // runtime_menu_activate is given a direction but no row, so the row has to be selected
            // first.
            runtime_menu_select_row(menu, row);
            runtime_menu_activate(menu, directions[k], 1, 0);
        }
    }
    restore_cursor(saved);
}

// The editor of a Text row being edited, in place of its value.
void draw_text_editor(RuntimeMenu* menu, const RuntimeMenuItem* item, const LauncherTheme& theme, bool touch,
                      const RowGeometry& g) {
    const float frame = ImGui::GetFrameHeight();
    const float w = touch ? std::clamp(0.42f * (g.right - g.top_left.x), 240.0f, 520.0f) : 200.0f;
    const float h = touch ? std::max(0.72f * g.height, frame) : frame;
    const ImVec2 saved = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(g.right - theme.spacing_m - w, g.top_left.y + (g.height - h) * 0.5f));
    ImGui::SetNextItemWidth(w);
    // Asks for the focus for the input field that follows, as long as no widget is active. Once
    // the field has it the request stops, and it is not repeated while another widget is active,
    // so the editor does not pull the input back.
    if (!ImGui::IsAnyItemActive()) ImGui::SetKeyboardFocusHere();
    // An input field is as tall as its font plus twice this padding, so this stretches it to h: a
    // height of 66 with a 38-pixel font needs 14 above and below.
    const float pad_y = std::max(0.0f, (h - ImGui::GetFontSize()) * 0.5f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, pad_y));
    // Typing changes edit_buffer directly, but the call returns true on Enter alone, and that is
    // the one branch here that hands the text to the item. Escape and losing the input end the
    // edit without doing so. In the frame that asks for the focus nothing may be active yet, which
    // is why the last branch also requires some other active widget.
    const bool entered = ImGui::InputText("##edit", menu->edit_buffer, sizeof menu->edit_buffer,
                                          ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll);
    ImGui::PopStyleVar();
    if (entered) {
        runtime_menu_set_text(menu, item, menu->edit_buffer);
        runtime_menu_end_edit(menu);
    } else if (ImGui::IsKeyPressed(ImGuiKey_Escape, true)) {
        runtime_menu_end_edit(menu);
    } else if (!ImGui::IsItemActive() && ImGui::IsAnyItemActive()) {
        runtime_menu_end_edit(menu);   // another widget took the input
    }
    restore_cursor(saved);
}

// One item row: the selectable, label, value and help, and the Range buttons or the editor.
void draw_item_row(RuntimeMenu* menu, size_t row, const RuntimeMenuItem* item, const LauncherTheme& theme, bool touch,
                   float gap) {
    // Read once and used down to EndDisabled. Activating the row may change whether it is enabled,
    // and a second reading could then leave BeginDisabled without its partner.
    const bool enabled = runtime_menu_item_enabled(menu, item);
    const bool selected = menu->in_section && row == menu->selected_row;
    const bool has_help = item->help && item->help[0];
    const bool is_range = item->kind == RUNTIME_MENU_RANGE;
    const bool is_text = item->kind == RUNTIME_MENU_TEXT;
    RowGeometry g;
    g.height = theme.row_height + (has_help ? theme.spacing_s : 0.0f);
    // Taken before the selectable moves the layout cursor to the next row.
    g.top_left = ImGui::GetCursorScreenPos();

    if (!enabled) ImGui::BeginDisabled();
    // Range and Text rows put widgets on top of the selectable. Without the overlap flag the
    // selectable would keep the mouse and the buttons and the editor could not be used.
    const ImGuiSelectableFlags flags = is_range || is_text ? ImGuiSelectableFlags_AllowOverlap : 0;
    // The label is hidden and the same for each row; the row id pushed by the caller tells them
    // apart. The visible texts are painted over it further down.
    const bool clicked = ImGui::Selectable("##setting", selected, flags, ImVec2(0, g.height));
    const bool hovered = ImGui::IsItemHovered();
    // Has to follow the selectable directly, since it describes the last item submitted.
    g.right = ImGui::GetItemRectMax().x;
    if (clicked) {
        runtime_menu_select_row(menu, row);
        // A click on a Range row just selects it; its value is changed with "-" and "+". Other
        // kinds are activated at once.
        if (!is_range) runtime_menu_activate(menu, 1, 1, 0);
    } else if (hovered && !runtime_menu_is_editing(menu)) {
        runtime_menu_select_row(menu, row);   // a text being edited keeps the cursor
    }

    char value[kRuntimeMenuGuiValueText];
    // Read after the click was handled, so the row shows the state after an activation in the same
    // frame.
    runtime_menu_gui_value_text(menu, item, value);
    const float button_w = touch ? std::max(76.0f, 0.9f * g.height) : 38.0f;
    // Kept free for a disabled Range row too, although it gets no buttons, so its value does not
    // shift when the row is enabled or disabled.
    const float range_room = is_range ? 2.0f * button_w + gap + theme.spacing_s : 0.0f;
    // Worked out again because the click or hover above may have moved the selection to this row
    // since `selected` was set.
    const bool now_selected = menu->in_section && row == menu->selected_row;
    // The menu has a single editing flag and no record here of its row, so the edit is taken to
    // belong to the selected one.
    const bool editing_here = is_text && menu->editing && now_selected && enabled;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float text_y = g.top_left.y + theme.spacing_s;
    // Painted through the draw list, which neither moves the layout cursor nor adds an item that
    // could take the click. A disabled label is dimmed by hand, as BeginDisabled has no effect on
    // these colours.
    draw->AddText(ImVec2(g.top_left.x + theme.spacing_m, text_y), enabled ? colour(theme, 11) : colour(theme, 12, 0.65f),
                  item->label ? item->label : "");
    if (!editing_here) {
        const float value_x = g.right - theme.spacing_m - ImGui::CalcTextSize(value).x - range_room;
        draw->AddText(ImVec2(value_x, text_y), now_selected && enabled ? colour(theme, 10) : colour(theme, 12), value);
    }
    if (has_help)
        draw->AddText(ImVec2(g.top_left.x + theme.spacing_m, text_y + ImGui::GetTextLineHeight() + 2.0f),
                      colour(theme, 12), item->help);

    if (is_range && enabled) draw_range_buttons(menu, row, theme, touch, g, gap);
    if (editing_here) draw_text_editor(menu, item, theme, touch, g);
    if (!enabled) ImGui::EndDisabled();
}

}  // namespace

void draw_runtime_menu_items(RuntimeMenu* menu, const LauncherTheme& theme, bool touch) {
    if (!menu) return;
    // Passed down so that the room reserved beside a Range value and the buttons drawn there use
    // the same gap.
    const float gap = touch ? 12.0f : 6.0f;
    const size_t count = runtime_menu_level_rows(menu);
    // The count comes from before the loop, while handling a row can change the menu; a row that
    // can no longer be read ends the list.
    for (size_t row = 0; row < count; ++row) {
        RuntimeMenuLevelRow info;
        if (!runtime_menu_level_row(menu, row, &info)) break;
        ImGui::PushID(int(row));
        if (info.item) {
            draw_item_row(menu, row, info.item, theme, touch, gap);
            ImGui::PopID();
            continue;
        }
        char label[112];
        // The name is printed by length, so it need not end at a terminator. At most 100 bytes of
        // it, the three of the arrow and the terminator make 104, which fits the 112.
        std::snprintf(label, sizeof label, "%.*s  >", int(std::min<size_t>(info.name_length, 100)), info.name);
        const bool selected = menu->in_section && row == menu->selected_row;
        if (ImGui::Selectable(label, selected, 0, ImVec2(0, theme.row_height))) {
            runtime_menu_select_row(menu, row);
            // Leaving the loop here skips the shared PopID at its end, hence the separate one.
            // When no sublevel is entered, the remaining rows are still valid and drawing goes on.
            if (runtime_menu_enter_sublevel(menu, row)) {
                ImGui::PopID();
                break;   // the rows below belong to the level just left
            }
        } else if (!runtime_menu_is_editing(menu) && ImGui::IsItemHovered()) {
            runtime_menu_select_row(menu, row);
        }
        ImGui::PopID();
    }
}

// ---- 4. Notice ---------------------------------------------------------------------------

void draw_runtime_menu_toast(RuntimeMenu* menu, const LauncherTheme& theme) {
    if (!menu || !ImGui::GetCurrentContext()) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    if (display.x <= 0.0f || display.y <= 0.0f) return;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, theme.spacing_l), ImGuiCond_Always, ImVec2(0.5f, 0.0f));
    // Replaces the alpha of the window background colour pushed below, so the theme's own alpha
    // for that colour does not count here.
    ImGui::SetNextWindowBgAlpha(0.92f * menu->opacity);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, theme.rounding_l);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(theme.spacing_l, theme.spacing_m));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, colour_vec(theme, 2));
    ImGui::PushStyleColor(ImGuiCol_Border, colour_vec(theme, 10, 0.85f));
    ImGui::PushStyleColor(ImGuiCol_Text, colour_vec(theme, 11));
    // The notice takes neither mouse, navigation nor focus, so the menu or game beneath it stays
    // usable. Its size follows its texts.
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMouseInputs |
                                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_AlwaysAutoResize;
    if (ImGui::Begin("##merido-runtime-ui-toast", nullptr, flags)) {
        if (menu->notice_title[0]) {
            ImGui::PushStyleColor(ImGuiCol_Text, colour_vec(theme, 10));
            ImGui::TextUnformatted(menu->notice_title);
            ImGui::PopStyleColor();
        }
        if (menu->notice_title[0] && menu->notice_text[0]) ImGui::Separator();
        // Drawn unformatted, so a "%" in the notice appears as it is.
        if (menu->notice_text[0]) ImGui::TextUnformatted(menu->notice_text);
    }
    // Dear ImGui wants End after Begin even when Begin returned false, so it stands outside the
    // block.
    ImGui::End();
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar(3);
}

// ---- 5. Frame ----------------------------------------------------------------------------

LauncherTheme* runtime_menu_theme(LauncherTheme* out, const char* console_id) {
    if (out) *out = select_launcher_theme(console_id);
    return out;
}

namespace {

// "< Back" and the breadcrumb above a level's rows; the one-pane layout's Back leaves
// the section at its top level.
void draw_level_bar(RuntimeMenu* menu, const LauncherTheme& theme, bool one_pane) {
    if (ImGui::SmallButton("< Back")) {
        // Back climbs one sublevel at a time. When there was none to leave, the one-pane layout
        // resets the menu to get back to the section list; with two panes that list is already
        // beside the items, so nothing more happens.
        if (!runtime_menu_leave_sublevel(menu) && one_pane) runtime_menu_reset(menu);
    }
    ImGui::SameLine();
    char crumb[256];
    runtime_menu_get_breadcrumb(menu, crumb, sizeof crumb);
    if (one_pane) {
        ImGui::TextUnformatted(crumb);
    } else {
        ImGui::PushStyleColor(ImGuiCol_Text, colour_vec(theme, 10));
        ImGui::TextUnformatted(crumb);
        ImGui::PopStyleColor();
    }
    ImGui::Separator();
}

void draw_panes(RuntimeMenu* menu, const LauncherTheme& theme, bool touch, float pane_height) {
    // Read before a child window opens, because inside one the same call returns the child's
    // width.
    const float window_width = ImGui::GetWindowWidth();
    if (runtime_menu_two_panes(window_width, touch)) {
        ImGui::BeginChild("##sections", ImVec2(runtime_menu_left_pane_width(window_width, touch), pane_height),
                          ImGuiChildFlags_Borders);
        // Clicking here changes the section but keeps in_section as it was; the right pane shows
        // the new section in either case.
        draw_runtime_menu_sections(menu, theme, false);
        ImGui::EndChild();
        ImGui::SameLine();
        ImGui::BeginChild("##items", ImVec2(0, pane_height), ImGuiChildFlags_Borders);
        // At a section's top level the path is empty and the bar is left out. The one-pane layout
        // below draws it at each level, since its Back button is the way to the section list.
        if (menu->level_path[0]) draw_level_bar(menu, theme, false);
        draw_runtime_menu_items(menu, theme, touch);
        ImGui::EndChild();
        return;
    }
    ImGui::BeginChild("##content", ImVec2(0, pane_height), ImGuiChildFlags_Borders);
    if (menu->in_section) {
        draw_level_bar(menu, theme, true);
        draw_runtime_menu_items(menu, theme, touch);
    } else {
        draw_runtime_menu_sections(menu, theme, true);
    }
    ImGui::EndChild();
}

void draw_footer(RuntimeMenu* menu, const LauncherTheme& theme, bool touch) {
    ImGui::Separator();
    if (touch) {
        ImGui::TextDisabled("Tap a section or setting");
    } else {
        const char* select = menu->desc.select_label ? menu->desc.select_label : "Select";
        const char* back = menu->desc.back_label ? menu->desc.back_label : "Back";
        ImGui::TextDisabled("%s  Select    %s  Back    D-pad / Arrows  Navigate", select, back);
    }
    // The countdown runs from here, so a toast loses time only in frames that draw the menu. It is
    // drawn before it is counted, so even its last unit is seen once.
    if (menu->toast_frames) {
        ImGui::SameLine();
        ImGui::PushStyleColor(ImGuiCol_Text, colour_vec(theme, 10));
        ImGui::TextUnformatted(menu->toast_text);
        ImGui::PopStyleColor();
        runtime_menu_count_toast(menu, ImGui::GetIO().DeltaTime);
    }
    // Zero lets Dear ImGui pick its normal button height. The touch height is the one
    // runtime_menu_pane_height has already set aside.
    const float footer_h = touch ? runtime_menu_touch_footer_height(theme, ImGui::GetFrameHeight()) : 0.0f;
    float width = 2.0f * theme.spacing_l + ImGui::CalcTextSize("Resume").x;
    if (touch) width = std::max(width, 320.0f);
    ImGui::SameLine();
    // Places the button's right edge at the window's inner padding, on the line the hints began.
    ImGui::SetCursorPosX(ImGui::GetWindowWidth() - ImGui::GetStyle().WindowPadding.x - width);
    // Closing does not cut this frame short: the rest is still drawn, and the next call takes the
    // closed branch of runtime_menu_draw.
    if (ImGui::Button("Resume", ImVec2(width, footer_h))) runtime_menu_close(menu);
}

}  // namespace

void runtime_menu_draw(RuntimeMenu* menu) {
    if (!menu || !ImGui::GetCurrentContext()) return;
    LauncherTheme theme;
    runtime_menu_theme(&theme, menu->desc.console_id);
    if (!menu->open) {
        // A notice does not depend on the menu being open. On this path it uses the unscaled
        // theme, as the touch sizes are applied further down.
        if (runtime_menu_has_notice(menu)) draw_runtime_menu_toast(menu, theme);
        return;
    }
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 display = io.DisplaySize;
    if (display.x <= 0.0f || display.y <= 0.0f) return;
    const bool touch = touch_layout(menu);
    // Done before any size is taken from the theme, so the window, panes, rows and footer share
    // the same scale.
    if (touch) theme = runtime_menu_touch_theme(theme, display);

    // Darkens the picture behind the menu window. Adding 0.5 rounds the alpha: a dim of 0.5 gives
    // 128, and 1 gives 255.
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), display,
                                                  IM_COL32(0, 0, 0, int(255.0f * menu->dim + 0.5f)));
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(runtime_menu_window_size(display, touch), ImGuiCond_Always);

    // A reference, so it shows the pushed values later on: the subtitle is aligned with the
    // padding set below. The scrollbar and grab sizes are read here, before their own pushes.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float bar = touch ? std::max(30.0f, 1.5f * theme.spacing_l) : style.ScrollbarSize;
    const float grab = touch ? std::max(30.0f, 1.5f * theme.spacing_l) : style.GrabMinSize;
    // Seven style variables and eleven colours are pushed from here on, and the counts popped
    // after End must match. They are pushed before Begin because the window takes its rounding,
    // padding and background from them.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, theme.rounding_l);
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, theme.rounding_s);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, theme.rounding_s);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(theme.spacing_l, theme.spacing_l));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(theme.spacing_s, theme.spacing_s));
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, bar);
    ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, grab);
    ImGui::PushStyleColor(ImGuiCol_Text, colour_vec(theme, 11));
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, colour_vec(theme, 12));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, colour_vec(theme, 0, 0.98f * menu->opacity));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, colour_vec(theme, 2, 0.96f * menu->opacity));
    ImGui::PushStyleColor(ImGuiCol_Border, colour_vec(theme, 6));
    ImGui::PushStyleColor(ImGuiCol_Header, colour_vec(theme, 5));
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, colour_vec(theme, 3));
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, colour_vec(theme, 8));
    ImGui::PushStyleColor(ImGuiCol_Button, colour_vec(theme, 4));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, colour_vec(theme, 5));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, colour_vec(theme, 8));

    ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                             ImGuiWindowFlags_NoSavedSettings;
    // Keys and pads reach the menu through runtime_menu_input, except while a text is typed.
    if (!runtime_menu_is_editing(menu)) flags |= ImGuiWindowFlags_NoNavInputs;
    if (ImGui::Begin("##merido-runtime-ui", nullptr, flags)) {
        if (touch) ImGui::SetWindowFontScale(runtime_menu_touch_font_scale(display, ImGui::GetFontSize()));
        ImGui::PushStyleColor(ImGuiCol_Text, colour_vec(theme, 10));
        ImGui::TextUnformatted(menu->desc.title ? menu->desc.title : "Settings");
        ImGui::PopStyleColor();
        if (menu->desc.subtitle && menu->desc.subtitle[0]) {
            ImGui::SameLine();
            // Right-aligned by its measured width, on the same line as the title.
            ImGui::SetCursorPosX(ImGui::GetWindowWidth() - style.WindowPadding.x -
                                 ImGui::CalcTextSize(menu->desc.subtitle).x);
            ImGui::TextDisabled("%s", menu->desc.subtitle);
        }
        ImGui::Separator();
        // Measured after the title, its separator and the touch font scale, so the panes get what
        // is really left and the line heights are those the footer will use.
        const float pane_height = runtime_menu_pane_height(ImGui::GetContentRegionAvail().y, touch, theme,
                                                           ImGui::GetTextLineHeightWithSpacing(),
                                                           ImGui::GetFrameHeight());
        draw_panes(menu, theme, touch, pane_height);
        draw_footer(menu, theme, touch);
    }
    ImGui::End();
    ImGui::PopStyleColor(11);
    ImGui::PopStyleVar(7);
    // Comes after the pops, so the notice is styled by its own pushes alone. In touch layout its
    // spacings are the scaled ones.
    if (runtime_menu_has_notice(menu)) draw_runtime_menu_toast(menu, theme);
}
