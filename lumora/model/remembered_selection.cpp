// Remembered selections and disc sets
//   executable folder ........ /proc/self/exe, or the folder tests put in its place
//   disc-set accessors ....... numbers, labels, paths, presence
//   remember_selection ....... rom.cfg, disc.cfg, bios.cfg in three folders, then the host
//   resolve_remembered_path .. the first line of a remembered file, if it still opens
//   remember_verified_rom .... the verified ROM's real path
//   content getters
#include "lumora/model/remembered_selection.h"

#include "lumora/model/console_profiles.h"
#include "lumora/model/content_rules.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

// Empty optional means "ask the system"; a held "" is different and makes executable_folder report
// an unknown folder.
std::optional<std::string> g_executable_folder_override;

constexpr const char* kRomFile = "rom.cfg";
constexpr const char* kDiscFile = "disc.cfg";
constexpr const char* kBiosFile = "bios.cfg";
// The joined disc text of disc.cfg stays below this many characters.
constexpr size_t kDiscTextLimit = 4159;

// Guards the accessors below: disc_count can be used as a bound only once disc_set is known to be
// non-null.
bool in_disc_set(const LauncherModel* model, int index) {
    return model && model->disc_set && index >= 0 && index < model->disc_count;
}

bool holds_line_break(const char* text) { return text && std::strpbrk(text, "\r\n"); }

// The folder part of a path (before its last separator), or "" when it has none.
std::string folder_part(const char* path) {
    // Both kinds of separator count, so "a/b\c.bin" gives "a/b". A file directly in the root, such
    // as "/x.bin", gives "" because nothing precedes its separator.
    const char* cut = nullptr;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') cut = p;
    if (!cut) return {};
    std::string folder(path, size_t(cut - path));
    if (folder.size() > 1023) folder.resize(1023);
    return folder;
}

const char* remembered_name(const LauncherModel* model) {
    const char* name = model->remembered_file_name;
    return name && *name ? name : kRomFile;
}

// All or nothing: one path with a line break and the host hears nothing about this selection.
void tell_host(LauncherModel* model, const char* content, const char* bios) {
    // The host keeps these in line-based files too.
    if (holds_line_break(content) || holds_line_break(bios)) return;
    // A set goes to the disc-set callback when there is one; without it, even a multi-disc
    // selection is reported through the single-content callback.
    if (model->disc_count > 1 && model->remember_disc_set) {
        const char* paths[kMaxDiscs];
        // paths holds kMaxDiscs entries, so a larger disc_count is cut here and the host gets only
        // the first kMaxDiscs discs.
        int count = model->disc_count < kMaxDiscs ? model->disc_count : kMaxDiscs;
        for (int i = 0; i < count; ++i) {
            paths[i] = model_disc_path(model, i);
            if (holds_line_break(paths[i])) return;
        }
        model->remember_disc_set(model->user, paths, count, bios, count);
    } else if (model->remember_selection) {
        model->remember_selection(model->user, content, bios);
    }
}

}  // namespace

// ---------------------------------------------------------------------------- executable folder

std::string executable_folder() {
    if (g_executable_folder_override) return *g_executable_folder_override;
    char path[PATH_MAX];
    // readlink does not terminate what it writes, so one byte of the buffer is kept back for the
    // zero added below.
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    path[n] = '\0';
    char* slash = std::strrchr(path, '/');
    if (!slash) return {};
    *slash = '\0';
    return path;
}

void set_executable_folder_override(const char* folder) {
    if (folder) g_executable_folder_override = folder;
    else g_executable_folder_override.reset();
}

// ---------------------------------------------------------------------------- disc set

int model_disc_count(const LauncherModel* model) { return model ? model->disc_count : 0; }

// Returns -1 for no discs, otherwise an index that is in range whatever current_disc holds: with 3
// discs, 7 becomes 2 and -4 becomes 0.
int model_current_disc_index(const LauncherModel* model) {
    if (!model || model->disc_count <= 0) return -1;
    int index = model->current_disc;
    if (index < 0) return 0;
    return index < model->disc_count ? index : model->disc_count - 1;
}

int model_disc_number(const LauncherModel* model, int index) {
    if (!in_disc_set(model, index)) return 0;
    int number = model->disc_set[index].number;
    // A set that gives no positive number falls back to its order, so index 0 is disc 1.
    return number > 0 ? number : index + 1;
}

const char* model_disc_label(LauncherModel* model, int index) {
    if (!in_disc_set(model, index)) return "";
    const char* label = model->disc_set[index].label;
    if (label && *label) return label;
    // The text is built in the model's own buffer for this disc, so the pointer stays usable after
    // the return. This is why the function takes a model it can change.
    std::snprintf(model->disc_labels[index], sizeof model->disc_labels[index], "Disc %d",
                  model_disc_number(model, index));
    return model->disc_labels[index];
}

const char* model_disc_path(const LauncherModel* model, int index) {
    if (!in_disc_set(model, index)) return "";
    // A path stored in the model for this disc wins over the file named by the set.
    if (model->disc_paths[index][0]) return model->disc_paths[index];
    const char* file = model->disc_set[index].file;
    return file ? file : "";
}

// Works on the set's own file entry, not on a path stored in disc_paths, and returns a pointer
// into that string rather than a copy.
const char* model_disc_file_name(const LauncherModel* model, int index) {
    if (!in_disc_set(model, index)) return "";
    const char* file = model->disc_set[index].file;
    if (!file) return "";
    const char* name = file;
    for (const char* p = file; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    return name;
}

// Tests the path model_disc_path picks, so a disc whose stored path does not open counts as absent
// even if the set's own file would open.
bool model_disc_present(const LauncherModel* model, int index) {
    return in_disc_set(model, index) && file_opens_for_reading(model_disc_path(model, index));
}

int count_present_discs(const LauncherModel* model) {
    if (!model || !model->disc_set) return 0;
    int present = 0;
    for (int i = 0; i < model->disc_count; ++i)
        if (model_disc_present(model, i)) ++present;
    return present;
}

int model_present_disc_count(const LauncherModel* model) {
    return model && model->disc_count > 0 ? count_present_discs(model) : 0;
}

// ---------------------------------------------------------------------------- remember_selection

void remember_selection(LauncherModel* model) {
    if (!model) return;
    const char* content = model->content_path;
    // When no BIOS is needed an empty value goes to both the file and the host, whatever path the
    // settings still hold.
    const char* bios = model->needs_bios ? model->settings.bios_path : "";

    // disc.cfg: one line per disc of a set, else the single content path.
    std::vector<const char*> disc_lines;
    if (model->disc_count > 1) {
        size_t length = 0;
        bool fits = true;
        for (int i = 0; i < model->disc_count && fits; ++i) {
            const char* path = model_disc_path(model, i);
            size_t n = std::strlen(path);
            // Tested before the path is added, with two characters to spare. Paths of 2000 and
            // 2100 characters fit (2000 + 2 + 2100 = 4102), leaving length at 4101; a third of 60
            // would need 4163 and fails.
            fits = length + 2 + n <= kDiscTextLimit;
            if (fits) {
                disc_lines.push_back(path);
                // From the second disc on, one more character is counted for the line break that
                // joins the paths.
                length += (i > 0 ? 1 : 0) + n;
            }
        }
        // A partial list is never written: if one path does not fit, or no disc of the set can be
        // opened, the whole list is dropped and the single content path below takes its place.
        if (!fits || count_present_discs(model) == 0) disc_lines.clear();
    }
    if (disc_lines.empty() && *content) disc_lines.push_back(content);

    // A host that remembers selections itself gets no files written here, but tell_host below
    // still runs.
    if (!model->host_remembers_selection) {
        // The empty entry is the working folder. The other two are added only when known, since an
        // empty name would write to the working folder again.
        std::vector<std::string> folders = {""};
        if (std::string exe = executable_folder(); !exe.empty()) folders.push_back(exe);
        // relaunch_message is read as a path here; text without a separator gives no folder and
        // adds nothing.
        if (std::string built = folder_part(model->relaunch_message); !built.empty()) folders.push_back(built);
        // A value that cannot be written as one line leaves its old file in place.
        for (const std::string& folder : folders) {
            write_line_file(folder.c_str(), kRomFile, content);
            write_lines_file(folder.c_str(), kDiscFile, disc_lines.data(), disc_lines.size());
            write_line_file(folder.c_str(), kBiosFile, bios);
        }
    }
    tell_host(model, content, bios);
}

// ---------------------------------------------------------------------------- resolve_remembered_path

int resolve_remembered_path(const char* file_name, char out[1024]) {
    if (!file_name || !*file_name || !out) return 0;
    // out is written only after the remembered path has opened, so a failed attempt leaves the
    // caller's buffer as it was.
    auto try_file = [out](const char* path) {
        char line[1024];
        if (!read_first_line(path, line) || !file_opens_for_reading(line)) return false;
        copy_text_bounded(out, 1024, line);
        return true;
    };
    // The name as given, relative to the working folder unless absolute, is tried before the
    // executable's folder. A file there whose remembered path no longer opens does not end the
    // search.
    if (try_file(file_name)) return 1;
    std::string folder = executable_folder();
    char joined[1024];
    if (!folder.empty() && join_folder_path(folder.c_str(), file_name, joined, sizeof joined) && try_file(joined))
        return 1;
    return 0;
}

// ---------------------------------------------------------------------------- remember_verified_rom

void remember_verified_rom(LauncherModel* model) {
    // Only a single ROM is handled here; disc sets, disc-based profiles and models with setup jobs
    // on leave the remembered file alone.
    if (!model || model->setup_jobs_on || model->disc_count > 1) return;
    if (model->profile && model->profile->disc_based) return;
    if (!model->content_path[0] || !file_opens_for_reading(model->content_path)) return;
    // With something to verify against, only a verified ROM is remembered.
    if (model_has_content_rules(model) && !model_rom_verified(model)) return;
    // The absolute, link-free path still opens when the next start has another working folder.
    // With a null buffer realpath allocates the result, which is freed at the end.
    char* real = ::realpath(model->content_path, nullptr);
    if (!real) return;
    const char* name = remembered_name(model);
    write_line_file("", name, real);
    std::string exe = executable_folder();
    if (!exe.empty()) write_line_file(exe.c_str(), name, real);
    std::free(real);
}

// ---------------------------------------------------------------------------- content getters

const char* model_selected_path(const LauncherModel* model) { return model ? model->content_path : ""; }

// An empty patched_rom_path means no patched ROM is prepared, so the user's own file is launched.
const char* model_launch_path(const LauncherModel* model) {
    if (!model) return "";
    return model->patched_rom_path[0] ? model->patched_rom_path : model->content_path;
}

// The verdict alone is not enough: content must also be selected.
bool model_rom_verified(const LauncherModel* model) {
    return model && model->content_selected && model->content_verdict == kVerdictVerified;
}
