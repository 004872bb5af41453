// The Mods view's Features tab and the small queries on the mod host table that every page
// with mods asks: fetching records (zero-filled before, every text terminated after),
// which features and packages show, the search and the order of the list, the selection
// kept on a visible feature, Disable all, the package install flow, the credits line with
// its links, and the rules of a file row. Decisions are plain functions; the drawers only
// ask them.
#pragma once
#include "lumora/launcher_c_api.h"
#include "lumora/window/theme.h"

#include <string>
#include <vector>

struct LauncherModel;

// ---- Records fetched from the host

// Each zero-fills the record, asks the slot (false when the host or the slot is missing or
// the slot refuses) and terminates every text field at its last byte.
bool fetch_mod_feature(const MeridoLauncherCModHost* host, int index, MeridoLauncherCModFeature* out);
bool fetch_mod_option(const MeridoLauncherCModHost* host, const char* package_id, const char* feature_id, int index,
                      MeridoLauncherCModOption* out);
bool fetch_mod_choice(const MeridoLauncherCModHost* host, const char* package_id, const char* feature_id,
                      const char* option_id, int index, MeridoLauncherCModChoice* out);
bool fetch_mod_resource(const MeridoLauncherCModHost* host, const char* package_id, const char* feature_id, int index,
                        MeridoLauncherCModResource* out);
bool fetch_mod_validation(const MeridoLauncherCModHost* host, const char* package_id, const char* feature_id,
                          int index, MeridoLauncherCModValidation* out);
bool fetch_mod_package(const MeridoLauncherCModHost* host, int index, MeridoLauncherCModPackage* out);
bool fetch_mod_version(const MeridoLauncherCModHost* host, const char* package_id, int index,
                       MeridoLauncherCModVersion* out);
bool fetch_mod_package_option(const MeridoLauncherCModHost* host, const char* package_id, int index,
                              MeridoLauncherCModOption* out);
bool fetch_mod_package_choice(const MeridoLauncherCModHost* host, const char* package_id, const char* option_id,
                              int index, MeridoLauncherCModChoice* out);
void terminate_mod_texts(MeridoLauncherCModFeature& feature);
void terminate_mod_texts(MeridoLauncherCModOption& option);
void terminate_mod_texts(MeridoLauncherCModChoice& choice);
void terminate_mod_texts(MeridoLauncherCModResource& resource);
void terminate_mod_texts(MeridoLauncherCModValidation& validation);
void terminate_mod_texts(MeridoLauncherCModPackage& package);
void terminate_mod_texts(MeridoLauncherCModVersion& version);
// A text field of a record as a string, never read past the field.
template <size_t N>
std::string mod_field_text(const char (&text)[N]) {
    size_t length = 0;
    while (length < N && text[length]) ++length;
    return std::string(text, length);
}

// ---- Visibility, search and order

// A restricted feature while the host hides restricted ones.
int mod_feature_restricted(const MeridoLauncherCModHost* host, const MeridoLauncherCModFeature* feature);
// Unrestricted features always show; a restricted one only while the host lets restricted
// features show and it is switched on, so the user can still switch it off.
int mod_feature_visible(const MeridoLauncherCModHost* host, const MeridoLauncherCModFeature* feature);
// False only when the host hides restricted features and every feature of the package is
// restricted; a package without features shows.
int mod_package_visible(const MeridoLauncherCModHost* host, const char* package_id);
int count_visible_mod_features(const MeridoLauncherCModHost* host);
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
    std::vector<ModFeatureListEntry> entries;   // visible, matching the search, sorted
    int visible = 0;                            // visible features, matching or not
};
// The tab's list for one frame. The selection (a host index) is kept on a visible feature:
// past the end it moves to the last index; on a feature that is gone or hidden, to the
// first entry of the list, or to the first visible feature when the search hides all;
// with no feature it becomes 0.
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
// After a change a BIOS-needing console checks its BIOS again through the host's hook.
void refresh_bios_after_mod_change(LauncherModel* model);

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

bool mod_resource_is_folder(const MeridoLauncherCModResource& resource);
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

// draw_mod_features, the tab itself, is one of the views in page_views.h.
