// The Mods view's Installed packages tab: whole mod packages as the host lists them, with
// a search, the selected package's credits, links and license, its switch, the installed
// versions to roll back to, Remove, and the package's own options. Every change goes to
// the host at once. The selection and the search text live in the model; the list is kept
// between frames and read again when the host's records change. Decisions are plain
// functions; the drawer only asks them.
#pragma once
#include "lumora/launcher_c_api.h"

#include <string>
#include <unordered_set>
#include <vector>

struct LauncherModel;

// ---- Search

// Case-blind substring search over name, id, author and description.
bool mod_package_matches(const char* query, const MeridoLauncherCModPackage& package);
// An option of the package shows while searching when the package matches with the
// option's label as its name and the option's help and group as its description.
bool mod_package_option_matches(const char* query, const MeridoLauncherCModPackage& package,
                                const MeridoLauncherCModOption& option);

// ---- The list

struct ModPackageListEntry {
    int index;   // in the host
    MeridoLauncherCModPackage package;
};
struct ModPackageList {
    std::vector<ModPackageListEntry> entries;   // the visible packages, in host order
    std::vector<int> shown;                     // entries matching the search, in host order
    std::vector<int> row_of;                    // by entry: its row in shown, or -1
    std::vector<int> position;                  // by host index: its entry, or -1 when not visible
    std::unordered_set<std::string> hidden;     // ids of the packages mod_package_visible rejects
    int count = 0;                              // packages the host counted
    int visible = 0;                            // visible packages, matching or not
    int first_visible = -1;                     // host index
    const ModPackageListEntry& row(size_t i) const { return entries[size_t(shown[i])]; }
    // The row of shown that holds the host index, or -1.
    int row_at(int index) const {
        const int at = index >= 0 && index < count ? position[size_t(index)] : -1;
        return at >= 0 ? row_of[size_t(at)] : -1;
    }
    bool shows(const MeridoLauncherCModPackage& package) const { return !hidden.count(package.package_id); }
};
// The list: every package fetched once with its visibility from one pass over the
// features; packages the host cannot fetch or hides are left out; then the ones the search
// finds. The selection (a host index) stays where it is while it names a visible package,
// even one the search hides; otherwise it moves to the first visible package, and stays as
// it is when none is visible.
ModPackageList read_mod_package_list(const MeridoLauncherCModHost* host);
void search_mod_package_list(ModPackageList& list, const char* search);
void keep_mod_package_selection(const ModPackageList& list, int* selection);
// The three at once.
ModPackageList build_mod_package_list(const MeridoLauncherCModHost* host, const char* search, int* selection);
// The two lines of a list row: name, then version and, unless the host offers features
// (which switch packages per feature), "[enabled]" or "[disabled]". At most 195 bytes.
std::string mod_package_row_text(const MeridoLauncherCModPackage& package, bool features_mode);

// ---- Actions (failures go into the status line)

// The package switch; the BIOS is checked again whatever the host answered.
void set_mod_package_enabled(LauncherModel* model, const MeridoLauncherCModPackage& package, bool on);
// Whether the version picker shows: the three version slots and two versions or more.
bool mod_package_versions_offered(const MeridoLauncherCModHost* host, const MeridoLauncherCModPackage& package);
// Makes that installed version the one in use.
void select_mod_package_version(LauncherModel* model, const MeridoLauncherCModPackage& package,
                                const MeridoLauncherCModVersion& version);
// Removes the package's version in use; on success the selection moves one up (not below
// 0). True when the host removed it.
bool remove_mod_package(LauncherModel* model, const MeridoLauncherCModPackage& package);
int mod_package_selection_after_removal(int selection);
// Stores one package option; the BIOS is checked again whatever the host answered.
void set_mod_package_option(LauncherModel* model, const MeridoLauncherCModPackage& package,
                            const MeridoLauncherCModOption& option, const char* value);
// The install dialog's result: the host installs the picked file; null does nothing.
void on_mod_package_picked(LauncherModel* model, MeridoLauncherCModHost* host, const char* path);

// draw_mod_packages, the tab itself, is one of the views in page_views.h. It keeps its list
// between frames (lumora/pages/mod_list_cache.h); this forgets it.
void forget_mod_package_list();
