// What the Mods view's lists keep between frames, and their rows drawn where in view.
#include "lumora/pages/mod_list_cache.h"

#include "lumora/model/mod_records.h"
#include "lumora/window/list_rows.h"

#include "imgui.h"
#include "imgui_internal.h"

#include <algorithm>
#include <cmath>

ModListSource mod_list_source(const MeridoLauncherCModHost* host) {
    ModListSource source;
    if (!host) return source;
    source.host = host;
    source.user = host->user;
    source.feature_count = host->feature_count;
    source.get_feature = host->get_feature;
    source.package_count = host->package_count;
    source.get_package = host->get_package;
    if (host->feature_count) source.features = host->feature_count(host->user);
    if (host->package_count) source.packages = host->package_count(host->user);
    source.restrict_flagged = host->restrict_flagged;
    source.changes = mod_host_change_count();
    return source;
}

ModListWork ModListWatch::next(const ModListSource& source, const char* search, double time, int frame) {
    const char* text = search ? search : "";
    // Drawn in the frame before (or already in this one): otherwise the list has been away.
    const bool drawn_just_before = read_ && (frame == frame_ || frame == frame_ + 1);
    frame_ = frame;
    const bool due = time - read_at_ >= kModListRefreshSeconds || time < read_at_;
    if (!drawn_just_before || stale_ || due || !(source == source_)) {
        read_ = true;
        stale_ = false;
        source_ = source;
        search_ = text;
        read_at_ = time;
        return ModListWork::Read;
    }
    if (search_ != text) {
        search_ = text;
        return ModListWork::Search;
    }
    return ModListWork::None;
}

void draw_mod_list_rows(int count, int keep, const std::function<void(int row)>& draw_row) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    int row = 0;
    float top = 0.0f;
    for (; row < count && row < 2; ++row) {
        top = window->DC.CursorPos.y;
        draw_row(row);
    }
    if (row >= count) return;
    const float height = window->DC.CursorPos.y - top;
    if (height <= 0.0f) {
        // Nothing moved (a window that skips its items): nothing to measure by.
        for (; row < count; ++row) draw_row(row);
        return;
    }
    const int rest = count - row;
    ImGuiListClipper clipper;
    clipper.Begin(rest, height);
    const float start = window->DC.CursorPos.y;
    // The rows from top to bottom, with one more on each side.
    auto include = [&](float top_y, float bottom_y) {
        const int first = int(std::floor((top_y - start) / height)) - 1;
        const int last = int(std::ceil((bottom_y - start) / height)) + 1;
        const int from = std::clamp(first, 0, rest), to = std::clamp(last, 0, rest);
        if (from < to) clipper.IncludeItemsByIndex(from, to);
    };
    if (list_rows_all_needed()) clipper.IncludeItemsByIndex(0, rest);
    include(window->ClipRect.Min.y, window->ClipRect.Max.y);
    // The kept row and the one navigation starts from, out of view too, with the rows a move
    // from them goes to.
    if (keep >= row && keep < count) {
        const float keep_top = start + float(keep - row) * height;
        include(keep_top, keep_top + height);
    }
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    if (g.NavId != 0 && window->NavLastIds[0] == g.NavId) {
        const ImRect nav = ImGui::WindowRectRelToAbs(window, window->NavRectRel[0]);
        include(nav.Min.y, nav.Max.y);
    }
    while (clipper.Step())
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) draw_row(row + i);
}

void reach_mod_list_width(float right) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (!window->SkipItems) window->DC.CursorMaxPos.x = std::max(window->DC.CursorMaxPos.x, right);
}

float mod_list_line_start() { return ImGui::GetCurrentWindow()->DC.CursorPos.x; }
