// The lobby's mod plan on this machine: the mods the room's host picked are named by the
// netplay host table, the data files each needs by the mod host table. From the two:
// which required files this machine still lacks, the file names behind a member's plan
// text, and the "Mod files needed" popup that asks for the missing files.
//
// A plan text is a list of entries separated by ';', each a package id, '/' and a feature
// id (the package id ends at the first '/'); empty entries and entries without '/' name
// nothing. Ids go to the mod host byte for byte; the names that come back, and mod titles
// from the room's host, are cleaned (peer_text.h).
#pragma once
#include "lumora/launcher_c_api.h"

#include <string>
#include <vector>

struct LauncherModel;
struct LauncherTheme;

// One file this machine still needs.
struct LobbyModRequirement {
    std::string package_id;   // the lobby mod's feature_id, as the mod host knows its package
    std::string feature_id;   // one piece of the lobby mod's resources
    std::string mod_title;    // cleaned
    MeridoLauncherCModResource resource;
};

// The required, not accepted (ok 0) resources of every installed lobby mod's features, each
// label once in order of first appearance. Empty unless host is the table the model may
// call and both tables have the slots the walk needs.
std::vector<LobbyModRequirement> collect_lobby_mod_requirements(LauncherModel* model, MeridoLauncherCNetplayHost* host);

// The file names of plan entries, each once, in order.
struct LobbyFileNameCollector {
    const MeridoLauncherCModHost* mod_host = nullptr;
    std::vector<std::string> names;
};
// Adds the labels of the entry's required resources, chosen or not; a feature without any
// (or a host without the resource slots) stands for its files by its feature id.
void add_feature_resource_names(LobbyFileNameCollector& collector, const std::string& entry);
// The file names of a whole plan joined with ", "; "" for an empty or null plan.
std::string lobby_mod_plan_file_names(LauncherModel* model, const char* plan);

// ---- "Mod files needed"

// What the popup's list is: package id "/" feature id "/" resource id ";" per entry.
std::string mod_files_needed_signature(const std::vector<LobbyModRequirement>& entries);
// Takes this frame's signature; true while the popup is wanted. An empty list forgets the
// last one; a list that grew raises the popup again; one that only shrank or changed
// without growing leaves a dismissed popup dismissed.
bool note_mod_files_needed(const std::string& signature);
// "Later" or the popup's close button.
void dismiss_mod_files_needed();
// The popup, every frame of the lobby room; host_view picks the wording for the room's
// host. Held back while the built-in file browser is open.
void draw_mod_files_needed_popup(LauncherModel* model, const LauncherTheme& theme, MeridoLauncherCNetplayHost* host,
                                 bool host_view);
// The popup's signature and flag back at their start.
void reset_mod_files_needed_popup();
