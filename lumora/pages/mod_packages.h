// The Mods view's Installed packages tab: whole mod packages as the host lists them, with
// a search, the selected package's credits, links and license, its switch, the installed
// versions to roll back to, Remove, and the package's own options. Every change goes to
// the host at once; nothing is kept between frames but the selection and the search text
// in the model. Decisions are plain functions; the drawer only asks them.
#pragma once
#include "lumora/launcher_c_api.h"

#include <string>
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
    std::vector<ModPackageListEntry> entries;   // visible and matching the search, host order
    int visible = 0;                            // visible packages, matching or not
};
// The list for one frame. Packages the host cannot fetch or hides are left out. The
// selection (a host index) stays where it is while it names a visible package, even one
// the search hides; otherwise it moves to the first visible package, and stays as it is
// when none is visible.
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

// draw_mod_packages, the tab itself, is one of the views in page_views.h.
