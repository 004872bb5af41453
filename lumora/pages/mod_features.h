// The Mods view's Features tab and the queries on the mod host table that the pages ask:
// the search and the order of the list, the selection kept on a visible feature, Disable
// all, the package install flow, the credits line with its links, and the rules of a file
// row (the records themselves and which of them show: lumora/model/mod_records.h).
// Decisions are plain functions; the drawers only ask them.
#pragma once
#include "lumora/launcher_c_api.h"
#include "lumora/window/theme.h"

#include <string>
#include <vector>

struct LauncherModel;

// ---- Search and order

// Case-blind substring search over the feature's texts and its maturity word.
bool mod_feature_matches(const char* query, const MeridoLauncherCModFeature& feature);
// The search itself: true for an empty query, else whether the query occurs in the
// haystack, both lower-cased byte by byte (C locale).
bool mod_search_matches(const char* query, std::string haystack);
// Whether the host offers mod features: all five slots the Features tab needs.
bool mod_features_offered(const MeridoLauncherCModHost* host);
// Whether the host lists installed packages (the Installed packages tab has content).
bool mod_packages_listed(const MeridoLauncherCModHost* host);
// Whether the host installs package files: only then is "Install <extension>" offered.
bool mod_package_install_offered(const MeridoLauncherCModHost* host);

struct ModFeatureListEntry {
    int index;   // in the host
    MeridoLauncherCModFeature feature;
};
// Group, name, package id, feature id (byte order); the list is sorted stably with it.
bool mod_feature_less(const ModFeatureListEntry& a, const ModFeatureListEntry& b);

struct ModFeatureList {
    std::vector<ModFeatureListEntry> entries;   // the visible features, in host order
    std::vector<int> order;                     // entries in the list's order
    std::vector<int> shown;                     // entries matching the search, in the list's order
    std::vector<int> row_of;                    // by entry: its row in shown, or -1
    std::vector<int> position;                  // by host index: its entry, or -1 when not visible
    int count = 0;                              // features the host counted
    int visible = 0;                            // visible features, matching or not
    int first_visible = -1;                     // host index
    const ModFeatureListEntry& row(size_t i) const { return entries[size_t(shown[i])]; }
    // The row of shown that holds the host index, or -1.
    int row_at(int index) const {
        const int at = index >= 0 && index < count ? position[size_t(index)] : -1;
        return at >= 0 ? row_of[size_t(at)] : -1;
    }
};
// The tab's list: every feature fetched once, the visible ones kept and ordered, then the
// ones the search finds. The selection (a host index) is kept on a visible feature: past
// the end it moves to the last index; on a feature that is gone or hidden, to the first
// entry of the list, or to the first visible feature when the search hides all; with no
// feature it becomes 0.
ModFeatureList read_mod_feature_list(const MeridoLauncherCModHost* host);
void search_mod_feature_list(ModFeatureList& list, const char* search);
void keep_mod_feature_selection(const ModFeatureList& list, int* selection);
// The three at once.
ModFeatureList build_mod_feature_list(const MeridoLauncherCModHost* host, const char* search, int* selection);

// ---- Actions

// Switches every enabled, unrestricted feature off. On the first refusal the ones already
// switched go back on, last first, and the status line tells the host's reason.
void disable_all_mod_features(LauncherModel* model);
// The picked package file goes to the host, which unpacks and checks it; null does nothing.
void on_feature_package_picked(LauncherModel* model, MeridoLauncherCModHost* host, const char* path);
using ModPackagePicked = void (*)(LauncherModel* model, MeridoLauncherCModHost* host, const char* path);
// "Install <extension>": the package file dialog, then picked with the chosen path.
void request_mod_package_install(LauncherModel* model, const char* title,
                                 ModPackagePicked picked = on_feature_package_picked);
// What both tabs do with a picked package: the host installs it, success_text or the
// host's reason goes into the status line; null does nothing.
void install_mod_package(LauncherModel* model, MeridoLauncherCModHost* host, const char* path,
                         const char* success_text);
// The package dialog's extension and description, with the defaults for missing texts.
const char* mod_package_extension(const MeridoLauncherCModHost* host);
const char* mod_package_description(const MeridoLauncherCModHost* host);

// ---- Credits and links

struct ModCreditPiece {
    std::string text;
    int link = -1;   // the link entry the piece names, or -1 for plain text
};
// The author text cut into plain runs and link names: at each point the link whose name
// comes first (the lower entry on a tie); entries without a name or an address are
// skipped, and at most eight are read.
std::vector<ModCreditPiece> split_mod_credits(const char* author, const MeridoLauncherCModLink* links, int link_count);
// "by: " and the pieces on one line; nothing for an empty author.
void draw_mod_credits_line(const char* author, const MeridoLauncherCModLink* links, int link_count,
                           const LauncherTheme& theme);
// A hyperlink that opens the address through the URL opener; an address that is not http
// or https is shown as plain text and never opened.
void draw_mod_link(const char* label, const char* url);

// ---- File rows

// The state line's colour and the button's label (translated where the label is).
ImVec4 mod_resource_state_colour(const MeridoLauncherCModResource& resource, const LauncherTheme& theme);
const char* mod_resource_button_label(const MeridoLauncherCModResource& resource);
// The part of a path after its last '/' or '\'.
const char* mod_path_last_component(const char* path);
// "Open folder": the folder as a file URL through the URL opener; the outcome goes into
// the status line.
void open_mod_resource_folder(LauncherModel* model, const MeridoLauncherCModResource& resource);
// "Clear selection": the host forgets the path of an optional file.
void clear_mod_resource(LauncherModel* model, const MeridoLauncherCModFeature& feature,
                        const MeridoLauncherCModResource& resource);

// ---- The tab

// draw_mod_features, the tab itself, is one of the views in page_views.h. It keeps its list
// between frames (lumora/pages/mod_list_cache.h); this forgets it.
void forget_mod_feature_list();
