// Records fetched from the mod host table (zero-filled before, every text terminated
// after) and the rules on them that every screen with mods asks: which features and
// packages show, what a resource is, the BIOS check after a change and the failure status.
#pragma once
#include "lumora/launcher_c_api.h"

#include <string>
#include <unordered_set>
#include <vector>

struct LauncherModel;

// What the status line says when the host gives no reason.
constexpr const char kModOperationFailed[] = "The mod operation failed.";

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

// ---- Visibility

// A restricted feature while the host hides restricted ones.
int mod_feature_restricted(const MeridoLauncherCModHost* host, const MeridoLauncherCModFeature* feature);
// Unrestricted features always show; a restricted one only while the host lets restricted
// features show and it is switched on, so the user can still switch it off.
int mod_feature_visible(const MeridoLauncherCModHost* host, const MeridoLauncherCModFeature* feature);
// False only when the host hides restricted features and every feature of the package is
// restricted; a package without features shows.
int mod_package_visible(const MeridoLauncherCModHost* host, const char* package_id);
// The ids of every package mod_package_visible rejects, found in one pass over the features.
std::unordered_set<std::string> hidden_mod_packages(const MeridoLauncherCModHost* host);
int count_visible_mod_features(const MeridoLauncherCModHost* host);

// ---- Resources

bool mod_resource_is_folder(const MeridoLauncherCModResource& resource);
// The dialog patterns of a resource: the pieces between commas, empty ones dropped, as
// written (no trimming).
std::vector<std::string> split_resource_patterns(const char* patterns);

// ---- After a change

// After a change a BIOS-needing console checks its BIOS again through the host's hook.
void refresh_bios_after_mod_change(LauncherModel* model);
// The host's last error, or "The mod operation failed.", into the status line.
void set_mod_failure_status(LauncherModel* model);
// Calls of slots that may change what the host reports (switches, options, files,
// installs, removals, versions, commits) are counted, whatever the host answered, so that
// lists built from the host's records know to read them again; a list that was not drawn
// while a call was made reads them again anyway. Any thread may count.
void note_mod_host_change();
unsigned mod_host_change_count();
