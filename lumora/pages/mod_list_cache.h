// What the Mods view's two lists keep between frames. Each reads the host's records once,
// orders and searches them once, and reads them again only when something they come from
// changes; each frame it draws only the rows in view.
//
// What tells of a change: the table's count and fetch slots and the two counts, the
// restrict flag, the launcher's own calls that change the host (mod_host_change_count),
// the search text (which only searches the kept records again), a frame in which the list
// was not drawn (the view was left or the tab switched), and a record the detail pane read
// that differs from the kept copy. A host may also change its records on its own (a
// download, its own checks) and its table has nothing that tells of that: the records
// are read again at least every kModListRefreshSeconds while the list shows.
#pragma once
#include "lumora/launcher_c_api.h"

#include <cstdint>
#include <functional>
#include <string>

constexpr double kModListRefreshSeconds = 1.0;

// What a list is read from that is cheap to ask every frame.
struct ModListSource {
    const MeridoLauncherCModHost* host = nullptr;
    void* user = nullptr;
    decltype(MeridoLauncherCModHost::feature_count) feature_count = nullptr;
    decltype(MeridoLauncherCModHost::get_feature) get_feature = nullptr;
    decltype(MeridoLauncherCModHost::package_count) package_count = nullptr;
    decltype(MeridoLauncherCModHost::get_package) get_package = nullptr;
    int features = -1;   // the counts the slots give, -1 without the slot
    int packages = -1;
    uint32_t restrict_flagged = 0;
    unsigned changes = 0;
    bool operator==(const ModListSource&) const = default;
};
ModListSource mod_list_source(const MeridoLauncherCModHost* host);

enum class ModListWork {
    None,     // draw what is kept
    Search,   // search the kept records again
    Read,     // read the records from the host again
};

class ModListWatch {
public:
    // What this frame must do before it draws the list (time in seconds and the frame
    // number, as Dear ImGui counts them), taken as done.
    ModListWork next(const ModListSource& source, const char* search, double time, int frame);
    // A record read this frame differs from the kept one: read the records next frame.
    void mark_stale() { stale_ = true; }

private:
    bool read_ = false;
    bool stale_ = false;
    ModListSource source_;
    std::string search_;
    double read_at_ = 0.0;
    int frame_ = 0;
};

// Rows 0..count-1 of equal height one under the other, only those in view drawn (through
// Dear ImGui's list clipper). The first two are always drawn: the second starts on a whole
// pixel, as every later row does, and gives the height. One row past each edge of the view
// is drawn too: a selectable's padding reaches half the item spacing beyond its row. Row
// keep (the selected one; -1 for none) and the row keyboard or gamepad navigation stands on
// are drawn wherever they are, with a row on each side, so that a move from them finds
// the row it goes to. Every row is drawn while list_rows_all_needed says so (a row held,
// a navigation move looking for its target, text logged).
void draw_mod_list_rows(int count, int keep, const std::function<void(int row)>& draw_row);
// The right end of a row that was not drawn, so that the list's content keeps the width it
// has with every row drawn.
void reach_mod_list_width(float right);
// The cursor's x at the start of a row, where the replayed widths begin.
float mod_list_line_start();
