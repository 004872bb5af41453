// The built-in file browser.
//
// Index:
//   1. State, opening and finishing
//   2. Filter and listing order
//   3. The steps a frame takes (listing, navigation, the primary button)
//   4. Drawing and the popup host
#include "lumora/window/builtin_browser.h"

#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/window/list_rows.h"
#include "lumora/window/translate.h"
#include "lumora/window/widgets.h"

#include "imgui.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Opening and finishing assign a fresh value in place, so references to it stay valid but see
// reset fields.
BuiltinBrowserState state;

// File-type queries that report errors as codes: a failed query is a path that is not there.
bool is_regular_file_quietly(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_regular_file(p, ec);
}

bool is_folder_quietly(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

bool exists_quietly(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::exists(p, ec);
}

// An empty path stands for failure; the folder field is then empty and the listing reports that it
// can't be opened.
fs::path current_folder() {
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    return ec ? fs::path() : p;
}

// The limit comes from the array's own type, so it can't disagree with the field; a plain pointer
// does not compile here.
template <size_t N>
void set_text(char (&field)[N], const std::string& text) {
    copy_text_bounded(field, N, text.c_str());
}

std::string lower_ascii(std::string text) {
    // tolower is undefined for negative values, which bytes above 127 have where char is signed,
    // hence the cast.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// ---- 1. State, opening and finishing ------------------------------------------------------

BuiltinBrowserState& builtin_browser_state() { return state; }

void open_builtin_browser(LauncherModel* model, LauncherPickerRequest& request) {
    state = BuiltinBrowserState{};   // an older callback goes uncalled
    BuiltinBrowserState& s = state;
    s.mode = request.kind;
    s.open = true;
    s.embed = request.embed;
    // The exchanges leave the request's patterns, description and callback empty, so the caller
    // can't use them again afterwards.
    s.patterns = std::exchange(request.patterns, {});
    s.description = std::exchange(request.description, {});
    s.on_result = std::exchange(request.on_result, nullptr);
    if (!request.title.empty()) set_text(s.title, request.title);
    else set_text(s.title, request.kind == kPickerKindFolder ? "Select folder"
                           : request.kind == kPickerKindSave ? "Save file"
                                                              : "Select file");

    // The first usable start wins: the request's default path, the model's content file, the
    // folder holding the AppImage, the home folder, then the working directory. A default path
    // that does not exist is passed over as a whole, even if its parent folder exists.
    fs::path start;
    const char* appimage = std::getenv("MERIDO_APPIMAGE_PATH");
    const char* home = std::getenv("HOME");
    const fs::path default_path(request.default_path);
    if (is_regular_file_quietly(default_path) || is_folder_quietly(default_path)) {
        start = default_path;
    } else if (model && is_regular_file_quietly(model->content_path)) {
        start = model->content_path;
    } else if (appimage && exists_quietly(fs::path(appimage).parent_path())) {
        start = fs::path(appimage).parent_path();
    } else if (home) {
        start = home;
    } else {
        start = current_folder();
    }
    // A start file is split in two: "/games/a.bin" puts the whole path in the name field and
    // "/games" in the folder field. When a folder is being chosen, only the parent is used.
    if (is_regular_file_quietly(start)) {
        if (s.mode != kPickerKindFolder) set_text(s.selected, start.string());
        start = start.parent_path();
    }
    // Catches starts accepted without a folder test, such as a HOME that names a missing folder.
    if (!is_folder_quietly(start)) start = current_folder();
    set_text(s.folder, start.string());
    s.focus_name = true;
}

void finish_builtin_browser(const char* path) {
    // Closed before the callback runs, so the callback may open a new dialog.
    PickerCallback callback = std::exchange(state.on_result, nullptr);
    // Clears the text fields as well, so path must not point into the state; a null path tells the
    // callback that nothing was chosen.
    state = BuiltinBrowserState{};
    if (callback) callback(path);
}

// ---- 2. Filter and listing order ---------------------------------------------------------

bool browser_filter_match(const fs::path& entry) {
    if (state.patterns.empty()) return true;
    const std::string name = lower_ascii(entry.filename().string());
    for (const std::string& raw : state.patterns) {
        const std::string p = lower_ascii(raw);
        // "*.*" needs its own case, since the suffix test below would look for names ending in a
        // literal ".*".
        if (p.empty() || p == "*" || p == "*.*") return true;
        // Just a leading star is a wildcard; the rest must end the name literally. For "*.iso" and
        // "Game.ISO", both lowered, the last 4 of 8 characters are compared and match.
        if (p.size() > 1 && p[0] == '*') {
            const std::string_view rest = std::string_view(p).substr(1);
            // The length test comes first because the unsigned subtraction would wrap for a name
            // shorter than the suffix.
            if (name.size() >= rest.size() && name.compare(name.size() - rest.size(), rest.size(), rest) == 0)
                return true;
        } else if (p == name) {
            return true;
        }
    }
    return false;
}

// Folders come before files, then names go by their lower-case form. Names that differ only in
// case count as equal, which keeps the ordering valid for std::sort but leaves their mutual order
// open.
bool browser_entry_less(const BrowserEntry& a, const BrowserEntry& b) {
    if (a.is_folder != b.is_folder) return a.is_folder;
    return lower_ascii(a.path.filename().string()) < lower_ascii(b.path.filename().string());
}

// ---- 3. The steps a frame takes ------------------------------------------------------------

namespace {

std::vector<BrowserEntry> read_folder(bool* opened) {
    BuiltinBrowserState& s = state;
    std::vector<BrowserEntry> entries;
    std::error_code ec;
    fs::directory_iterator it(fs::path(s.folder), fs::directory_options::skip_permission_denied, ec);
    *opened = !ec;
    if (ec) {
        // A message already on show is kept, so the more specific one from
        // builtin_browser_folder_entered is not replaced.
        if (!s.status[0]) set_text(s.status, translate_text("Unable to open this folder."));
        return entries;
    }
    // An error in the middle of a listing ends it with the entries read so far.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::error_code type_ec;
        // symlink_status does not follow links, so a link is queried again with status to learn
        // what it points to. A broken link then gives not_found and is left out.
        fs::file_type type = it->symlink_status(type_ec).type();
        if (type_ec || type == fs::file_type::none || type == fs::file_type::symlink) {
            type_ec.clear();
            type = it->status(type_ec).type();
            if (type_ec || type == fs::file_type::none || type == fs::file_type::not_found) continue;
        }
        // Folders skip the filter so that the user can still move through them. Everything else
        // counts as a file here, even a device; Open mode tests for a regular file on accepting.
        const bool folder = type == fs::file_type::directory;
        if (folder) entries.push_back({it->path(), true});
        else if (s.mode != kPickerKindFolder && browser_filter_match(it->path())) entries.push_back({it->path(), false});
    }
    std::sort(entries.begin(), entries.end(), browser_entry_less);
    return entries;
}

}  // namespace

// Drops the opened flag: a folder that fails to open gives an empty list, and the status line
// tells it apart from an empty folder.
std::vector<BrowserEntry> list_builtin_browser_folder() {
    bool opened = false;
    return read_folder(&opened);
}

// The field already holds the new folder, so this just settles the message. Unlike go_to_folder it
// keeps the typed name, which then applies to the new folder.
void builtin_browser_folder_entered() {
    BuiltinBrowserState& s = state;
    if (is_folder_quietly(s.folder)) s.status[0] = '\0';
    else set_text(s.status, translate_text("That folder does not exist or cannot be opened."));
}

namespace {

// Moving to another folder forgets the name and any message; a confirmation given for a
// file no longer stands either.
void go_to_folder(const std::string& folder) {
    set_text(state.folder, folder);
    state.selected[0] = '\0';
    state.status[0] = '\0';
    state.overwrite_armed = false;
}

}  // namespace

void builtin_browser_up() {
    // "/data/" and "/data" both go up to "/"; the root stays the root.
    std::string text = state.folder;
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    // "/data//" is trimmed to "/data", whose parent is "/". A bare relative name such as "games"
    // has an empty parent, and the browser stays where it is.
    const fs::path parent = fs::path(text).parent_path();
    if (!parent.empty()) go_to_folder(parent.string());
}

void builtin_browser_home() {
    if (const char* home = std::getenv("HOME")) go_to_folder(home);
}

void builtin_browser_pick_entry(const BrowserEntry& entry) {
    if (entry.is_folder) {
        go_to_folder(entry.path.string());
        return;
    }
    // The whole path goes into the name field: builtin_browser_accept then uses it without
    // joining, and builtin_browser_row_highlighted finds the row by the same text.
    set_text(state.selected, entry.path.string());
    state.status[0] = '\0';
    state.overwrite_armed = false;
}

bool builtin_browser_row_highlighted(const BrowserEntry& entry) {
    // Compares whole paths, so a bare name typed by hand highlights no row even if that file is
    // listed.
    return !entry.is_folder && entry.path.string() == state.selected;
}

const char* builtin_browser_primary_label() {
    if (state.mode == kPickerKindFolder) return translate_text("Use this folder");
    if (state.mode == kPickerKindSave)
        return translate_text(state.overwrite_armed ? "Overwrite" : "Save here");
    return translate_text("Use selected file");
}

// Decides without closing the browser: a returned path is for the caller to finish with, while an
// empty result leaves the browser open with the reason in the status line.
std::optional<std::string> builtin_browser_accept() {
    BuiltinBrowserState& s = state;
    if (s.mode == kPickerKindFolder) {
        if (is_folder_quietly(s.folder)) return std::string(s.folder);
        set_text(s.status, translate_text("Open an existing folder first."));
        return std::nullopt;
    }
    // A relative name, typed or kept, is taken in the folder shown.
    fs::path target(s.selected);
    // A name ending in a separator, such as "roms/", has no file name part and counts as unnamed.
    const bool named = s.selected[0] && target.has_filename();
    // "game.sfc" with folder "/roms" becomes "/roms/game.sfc"; "/tmp/game.sfc" stays as typed.
    if (!target.has_root_directory()) target = fs::path(s.folder) / target;

    if (s.mode == kPickerKindSave) {
        if (!named) {
            set_text(s.status, translate_text("Type a file name to save as."));
            return std::nullopt;
        }
        fs::path parent = target.parent_path();
        if (parent.empty()) parent = s.folder;
        if (!is_folder_quietly(parent)) {
            set_text(s.status, translate_text("That folder does not exist."));
            return std::nullopt;
        }
        // Replacing takes two presses. The first arms the flag, which turns the button's label to
        // Overwrite, and the second gets past this test. Editing either field, picking a row or
        // changing folder disarms it, so the confirmation holds only for the path it was asked
        // about.
        if (exists_quietly(target) && !s.overwrite_armed) {
            s.overwrite_armed = true;
            set_text(s.status, translate_text("That file already exists. Press Overwrite to replace it."));
            return std::nullopt;
        }
        return target.string();
    }

    // The filter is applied again because a typed name need not come from the filtered listing.
    if (named && is_regular_file_quietly(target) && browser_filter_match(target)) return target.string();
    // The translated text serves as the format here, so a translation must keep exactly one %s.
    // Long descriptions are cut to fit the status field.
    if (!s.description.empty())
        std::snprintf(s.status, sizeof s.status, translate_text("Select an existing file matching: %s"),
                      s.description.c_str());
    else
        set_text(s.status, translate_text("Select an existing file of the right type."));
    return std::nullopt;
}

// ---- 4. Drawing and the popup host --------------------------------------------------------------

namespace {

// The listing the rows are drawn from, kept while its folder, filter and the folder's
// modification time stay the same. A folder on a file system with coarse times may change
// within one tick, so a kept listing is also read again after a second.
struct ShownListing {
    bool valid = false;
    std::string folder;
    int mode = 0;
    std::vector<std::string> patterns;
    fs::file_time_type modified;
    double read_at = 0.0;
    std::vector<BrowserEntry> entries;
    // Runs parallel to entries: labels[i] belongs to entries[i], so both must be rebuilt together.
    std::vector<std::string> labels;
};

ShownListing shown;
// Counts the reads made for drawing; list_builtin_browser_folder does not add to it.
int listings_read = 0;
constexpr double kListingMaxAge = 1.0;

void finish_from_frame(bool in_popup, const char* path) {
    // Must run while the popup is still being drawn, as ImGui closes the popup it is currently
    // inside, and before the callback, which may open another dialog.
    if (in_popup) ImGui::CloseCurrentPopup();
    const std::string kept = path ? path : "";
    finish_builtin_browser(path ? kept.c_str() : nullptr);
}

std::string row_label(const BrowserEntry& entry) {
    // The name as it can be shown; the hidden id keeps the path's own bytes.
    const std::string name = displayable_text(entry.path.filename().string());
    std::string label = entry.is_folder ? std::string(translate_text("[Folder] ")) + name : name;
    // ImGui shows the text before "##" but builds the id from the whole label. Two entries whose
    // displayable names come out the same thus still get separate ids through their paths.
    return label + "##" + entry.path.string();
}

const ShownListing& shown_listing() {
    const BuiltinBrowserState& s = state;
    const double now = ImGui::GetTime();
    std::error_code ec;
    // Taken before the folder is read: a change made during the reading leaves a newer time
    // behind, and the next frame's comparison notices it.
    const fs::file_time_type modified = fs::last_write_time(fs::path(s.folder), ec);
    // With a listing read at 10.0 s, a frame at 10.9 s may reuse it and one at 11.0 s reads again,
    // since 1.0 is not below the limit. A clock that has gone backwards also forces a read.
    if (!ec && shown.valid && shown.folder == s.folder && shown.mode == s.mode && shown.patterns == s.patterns &&
        shown.modified == modified && now >= shown.read_at && now - shown.read_at < kListingMaxAge)
        return shown;
    ++listings_read;
    bool opened = false;
    shown.entries = read_folder(&opened);
    shown.labels.clear();
    shown.labels.reserve(shown.entries.size());
    for (const BrowserEntry& entry : shown.entries) shown.labels.push_back(row_label(entry));
    // A folder that cannot be read is tried again every frame, as before.
    shown.valid = opened && !ec;
    shown.folder = s.folder;
    shown.mode = s.mode;
    shown.patterns = s.patterns;
    shown.modified = modified;
    shown.read_at = now;
    return shown;
}

}  // namespace

int builtin_browser_listings_read() { return listings_read; }

// Widgets act on the state as they are drawn, from top to bottom, so their order decides what the
// same frame shows. Input that sets the status line below its own position appears at once; the
// primary button's message appears on the next frame.
void draw_builtin_browser(const LauncherTheme& theme, bool in_popup) {
    BuiltinBrowserState& s = state;
    if (!s.open) return;

    ImGui::TextColored(theme.accent, "%s", translate_text(s.title));
    ImGui::TextColored(theme.text_muted, "%s",
                       translate_text("Built-in browser (no desktop file-picker service required)"));
    if (!s.description.empty())
        ImGui::TextColored(theme.text_muted, translate_text("Showing: %s"), s.description.c_str());

    ImGui::Dummy(ImVec2(0, 6));
    ImGui::TextUnformatted(translate_text("Folder"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(500);
    if (ImGui::InputText("##builtin_picker_directory", s.folder, sizeof s.folder,
                         ImGuiInputTextFlags_EnterReturnsTrue))
        builtin_browser_folder_entered();
    // With EnterReturnsTrue the field's result reports Enter alone, so typing has to be noticed
    // separately. A changed folder changes where a relative name would be saved.
    if (ImGui::IsItemEdited()) s.overwrite_armed = false;

    if (ImGui::Button(translate_text("Up"), ImVec2(82, 30))) builtin_browser_up();
    ImGui::SameLine();
    if (ImGui::Button(translate_text("Home"), ImVec2(82, 30))) builtin_browser_home();

    // Fetched after the folder field and both buttons, so the rows already belong to a folder
    // changed in this frame.
    const ShownListing& listing = shown_listing();
    if (ImGui::BeginChild("##builtin_picker_entries", ImVec2(0, 300), ImGuiChildFlags_Borders)) {
        // Only the rows in view are drawn (and the keyboard focus's); the rows are one high.
        const int count = int(listing.entries.size());
        ImGuiListClipper clipper;
        clipper.Begin(count);
        // Including the full range makes the clipper submit every row, in view or not, whenever
        // list_rows_all_needed asks for it.
        if (list_rows_all_needed()) clipper.IncludeItemsByIndex(0, count);
        int picked = -1;
        while (clipper.Step())
            for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i)
                if (ImGui::Selectable(listing.labels[size_t(i)].c_str(),
                                      builtin_browser_row_highlighted(listing.entries[size_t(i)]),
                                      ImGuiSelectableFlags_AllowDoubleClick))
                    picked = i;
        // Picking a folder moves to it: the listing is left alone while it is drawn.
        if (picked >= 0) builtin_browser_pick_entry(BrowserEntry(listing.entries[size_t(picked)]));
    }
    // ImGui requires EndChild even when BeginChild returned false, unlike EndPopup below, which is
    // called only after a successful begin.
    ImGui::EndChild();

    if (s.mode != kPickerKindFolder) {
        ImGui::TextUnformatted(translate_text(s.mode == kPickerKindSave ? "Save as" : "File"));
        ImGui::SameLine();
        ImGui::SetNextItemWidth(-FLT_MIN);
        // Focus is requested once and the flag cleared; asking each frame would keep pulling the
        // keyboard away from the folder field. The call applies to the next widget, so it must
        // stand directly before the input.
        if (s.focus_name) {
            ImGui::SetKeyboardFocusHere();
            s.focus_name = false;
        }
        if (ImGui::InputText("##builtin_picker_selected", s.selected, sizeof s.selected)) s.overwrite_armed = false;
    }

    if (s.status[0]) ImGui::TextColored(theme.warning, "%s", s.status);

    ImGui::Dummy(ImVec2(0, 6));
    if (ImGui::Button(builtin_browser_primary_label(), ImVec2(180, 34))) {
        if (std::optional<std::string> chosen = builtin_browser_accept()) {
            finish_from_frame(in_popup, chosen->c_str());
            // Finishing has reset the state, and the callback may already have opened another
            // request. Going on would draw a Cancel button that acts on that new one.
            return;
        }
    }
    ImGui::SameLine();
    if (ImGui::Button(translate_text("Cancel"), ImVec2(110, 34))) finish_from_frame(in_popup, nullptr);
}

void draw_builtin_browser_popup(const LauncherTheme& theme) {
    if (!state.open || state.embed) return;
    constexpr const char* kPopup = "##builtin_picker_modal";
    // The popup follows the state: if ImGui has closed it while the browser is still open, it is
    // opened again here.
    if (!ImGui::IsPopupOpen(kPopup)) ImGui::OpenPopup(kPopup);
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // A height of 0 lets the window fit its content, and the 0.5 pivot above keeps it centred as
    // that height changes.
    ImGui::SetNextWindowSize(ImVec2(720, 0), ImGuiCond_Always);
    // The browser draws its own title line: a title bar would stand empty above it.
    if (ImGui::BeginPopupModal(kPopup, nullptr,
                               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar)) {
        draw_builtin_browser(theme, true);
        ImGui::EndPopup();
    }
}
