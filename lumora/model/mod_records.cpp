// Records fetched from the mod host table and the rules on them.
//
//   1. Records          fetching and terminating
//   2. Visibility       restricted features, packages, the visible count
//   3. Resources        folders, the dialog patterns
//   4. After a change   the BIOS check, the failure status, the count of changes
#include "lumora/model/mod_records.h"

#include "lumora/model/bios_status.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"

#include <atomic>
#include <cstring>
#include <unordered_map>

// ---- 1. Records ------------------------------------------------------------------------

namespace {

// Taking the array by reference lets the compiler deduce N, so a bare pointer won't compile here.
// The last byte is overwritten unconditionally: in a char[8] field, eight characters without a
// terminator become the first seven, while a shorter terminated text reads the same as before.
template <size_t N>
void end_text(char (&text)[N]) {
    text[N - 1] = '\0';
}

}  // namespace

// One overload per record type, so fetch_record picks the right one from the type of its out
// pointer. A text field added to a record needs a line in its overload, or a host that fills it to
// the last byte leaves it unterminated.
void terminate_mod_texts(MeridoLauncherCModFeature& f) {
    end_text(f.feature_id);
    end_text(f.package_id);
    end_text(f.version);
    end_text(f.title);
    end_text(f.name);
    end_text(f.author);
    // Every element of the links array is terminated, used or not, so nobody reading a link has to
    // consult a count first.
    for (MeridoLauncherCModLink& link : f.links) {
        end_text(link.name);
        end_text(link.url);
    }
    end_text(f.description);
    end_text(f.credit_name);
    end_text(f.credit_url);
    end_text(f.group);
    end_text(f.status);
}

void terminate_mod_texts(MeridoLauncherCModOption& o) {
    end_text(o.option_id);
    end_text(o.label);
    end_text(o.help);
    end_text(o.group);
    end_text(o.value);
    end_text(o.default_value);
}

void terminate_mod_texts(MeridoLauncherCModChoice& c) {
    end_text(c.value);
    end_text(c.label);
}

void terminate_mod_texts(MeridoLauncherCModResource& r) {
    end_text(r.resource_id);
    end_text(r.label);
    end_text(r.description);
    end_text(r.path);
    end_text(r.status);
    end_text(r.patterns);
    end_text(r.filter_description);
    end_text(r.kind);
}

void terminate_mod_texts(MeridoLauncherCModValidation& v) {
    end_text(v.resource);
    end_text(v.message);
    end_text(v.involved_package);
    end_text(v.involved_feature);
}

void terminate_mod_texts(MeridoLauncherCModPackage& p) {
    end_text(p.package_id);
    end_text(p.version);
    end_text(p.name);
    end_text(p.author);
    for (MeridoLauncherCModLink& link : p.links) {
        end_text(link.name);
        end_text(link.url);
    }
    end_text(p.description);
    end_text(p.license);
    end_text(p.project_page_name);
    end_text(p.project_page_url);
    end_text(p.status);
}

void terminate_mod_texts(MeridoLauncherCModVersion& v) { end_text(v.version); }

namespace {

// Zero-fills the record, lets the slot fill it and ends every text inside its field.
template <typename Record, typename Ask>
bool fetch_record(Record* out, Ask ask) {
    // Clearing first means a field the slot leaves alone reads as zero or empty instead of
    // whatever the caller's memory held. It also requires the records to stay plain data: a member
    // such as std::string would be corrupted by the memset.
    std::memset(out, 0, sizeof *out);
    const bool ok = ask() != 0;
    // Done even when the slot refused, since it may have written part of the record before giving
    // up.
    terminate_mod_texts(*out);
    return ok;
}

}  // namespace

// The guard returns before the record is touched, so with a missing host or slot an uninitialised
// `out` stays uninitialised. Callers must check the result before reading any field. The other
// fetch functions keep the same order.
bool fetch_mod_feature(const MeridoLauncherCModHost* host, int index, MeridoLauncherCModFeature* out) {
    if (!host || !host->get_feature || !out) return false;
    return fetch_record(out, [&] { return host->get_feature(host->user, index, out, 0); });
}

bool fetch_mod_option(const MeridoLauncherCModHost* host, const char* package_id, const char* feature_id, int index,
                      MeridoLauncherCModOption* out) {
    if (!host || !host->get_feature_option || !out) return false;
    return fetch_record(out, [&] { return host->get_feature_option(host->user, package_id, feature_id, index, out); });
}

bool fetch_mod_choice(const MeridoLauncherCModHost* host, const char* package_id, const char* feature_id,
                      const char* option_id, int index, MeridoLauncherCModChoice* out) {
    if (!host || !host->get_feature_option_choice || !out) return false;
    return fetch_record(out, [&] {
        return host->get_feature_option_choice(host->user, package_id, feature_id, option_id, index, out);
    });
}

bool fetch_mod_resource(const MeridoLauncherCModHost* host, const char* package_id, const char* feature_id, int index,
                        MeridoLauncherCModResource* out) {
    if (!host || !host->get_resource || !out) return false;
    return fetch_record(out, [&] { return host->get_resource(host->user, package_id, feature_id, index, out); });
}

bool fetch_mod_validation(const MeridoLauncherCModHost* host, const char* package_id, const char* feature_id,
                          int index, MeridoLauncherCModValidation* out) {
    if (!host || !host->get_validation || !out) return false;
    return fetch_record(out, [&] { return host->get_validation(host->user, package_id, feature_id, index, out); });
}

bool fetch_mod_package(const MeridoLauncherCModHost* host, int index, MeridoLauncherCModPackage* out) {
    if (!host || !host->get_package || !out) return false;
    return fetch_record(out, [&] { return host->get_package(host->user, index, out); });
}

bool fetch_mod_version(const MeridoLauncherCModHost* host, const char* package_id, int index,
                       MeridoLauncherCModVersion* out) {
    if (!host || !host->get_version || !out) return false;
    return fetch_record(out, [&] { return host->get_version(host->user, package_id, index, out); });
}

bool fetch_mod_package_option(const MeridoLauncherCModHost* host, const char* package_id, int index,
                              MeridoLauncherCModOption* out) {
    if (!host || !host->get_package_option || !out) return false;
    return fetch_record(out, [&] { return host->get_package_option(host->user, package_id, index, out); });
}

bool fetch_mod_package_choice(const MeridoLauncherCModHost* host, const char* package_id, const char* option_id,
                              int index, MeridoLauncherCModChoice* out) {
    if (!host || !host->get_package_option_choice || !out) return false;
    return fetch_record(out, [&] {
        return host->get_package_option_choice(host->user, package_id, option_id, index, out);
    });
}

// ---- 2. Visibility ---------------------------------------------------------------------

int mod_feature_restricted(const MeridoLauncherCModHost* host, const MeridoLauncherCModFeature* feature) {
    return feature && feature->restricted && host && host->restrict_flagged;
}

int mod_feature_visible(const MeridoLauncherCModHost* host, const MeridoLauncherCModFeature* feature) {
    if (!feature) return 0;
    if (!feature->restricted) return 1;
    // A null host counts as one that does not hide, so a restricted feature then falls through to
    // its own switch: enabled 0 gives 0, enabled 5 gives 1.
    if (host && host->restrict_flagged) return 0;
    return feature->enabled != 0;
}

int mod_package_visible(const MeridoLauncherCModHost* host, const char* package_id) {
    // Anything that prevents the question from being asked counts as visible, so a host without
    // feature slots keeps its packages on screen.
    if (!host || !host->feature_count || !host->get_feature || !package_id || !host->restrict_flagged) return 1;
    const int count = host->feature_count(host->user);
    bool found = false;
    for (int i = 0; i < count; ++i) {
        MeridoLauncherCModFeature feature;
        // The fetch must come first: the short circuit keeps strcmp away from a record that was
        // not delivered. A feature that fails to fetch is skipped and counts neither for nor
        // against the package.
        if (!fetch_mod_feature(host, i, &feature) || std::strcmp(feature.package_id, package_id) != 0) continue;
        // One unrestricted feature settles it, so the remaining ones are not fetched.
        if (!feature.restricted) return 1;
        found = true;
    }
    // Zero needs at least one fetched feature of this package, all of them restricted. If none
    // matched, or every matching fetch failed, the package shows.
    return found ? 0 : 1;
}

// Must stay in step with mod_package_visible. Asking that function for each package would fetch
// the features again every time; here each is fetched once.
std::unordered_set<std::string> hidden_mod_packages(const MeridoLauncherCModHost* host) {
    std::unordered_set<std::string> hidden;
    if (!host || !host->feature_count || !host->get_feature || !host->restrict_flagged) return hidden;
    const int count = host->feature_count(host->user);
    // By package: whether one of its fetched features is unrestricted.
    std::unordered_map<std::string, bool> open;
    for (int i = 0; i < count; ++i) {
        MeridoLauncherCModFeature feature;
        if (!fetch_mod_feature(host, i, &feature)) continue;
        // try_emplace inserts false only for a package not seen before and otherwise returns the
        // existing entry, so an earlier true survives. Restricted a, open a, restricted b leaves a
        // true and b false, and only b ends up hidden.
        bool& any_open = open.try_emplace(feature.package_id, false).first->second;
        if (!feature.restricted) any_open = true;
    }
    for (const auto& [package, any_open] : open)
        if (!any_open) hidden.insert(package);
    return hidden;
}

int count_visible_mod_features(const MeridoLauncherCModHost* host) {
    if (!host || !host->feature_count || !host->get_feature) return 0;
    const int count = host->feature_count(host->user);
    int visible = 0;
    for (int i = 0; i < count; ++i) {
        MeridoLauncherCModFeature feature;
        if (fetch_mod_feature(host, i, &feature) && mod_feature_visible(host, &feature)) ++visible;
    }
    return visible;
}

// ---- 3. Resources ----------------------------------------------------------------------

bool mod_resource_is_folder(const MeridoLauncherCModResource& r) {
    // The match is exact and case-sensitive; any other kind, including an empty one, counts as not
    // a folder.
    return std::strcmp(r.kind, "directory") == 0 || std::strcmp(r.kind, "folder") == 0;
}

std::vector<std::string> split_resource_patterns(const char* patterns) {
    std::vector<std::string> pieces;
    if (!patterns) return pieces;
    std::string piece;
    // The loop has no end condition because the terminator must pass through the same branch as a
    // comma, or the last piece would be lost. "*.bin,, *.cue" gives "*.bin" and " *.cue", the
    // space kept.
    for (const char* p = patterns;; ++p) {
        if (*p == ',' || *p == '\0') {
            if (!piece.empty()) pieces.push_back(piece);
            piece.clear();
            if (*p == '\0') break;
        } else {
            piece += *p;
        }
    }
    return pieces;
}

// ---- 4. After a change -----------------------------------------------------------------

void refresh_bios_after_mod_change(LauncherModel* model) {
    if (model && model->needs_bios && model->bios_status) model_refresh_bios_status(model);
}

void set_mod_failure_status(LauncherModel* model) {
    if (!model) return;
    const MeridoLauncherCModHost* host = model->mod_host;
    // The conditional covers the whole && test, so a missing host or slot yields null, which the
    // next line treats like an empty text.
    const char* text = host && host->last_error ? host->last_error(host->user) : nullptr;
    copy_text_bounded(model->status_line, sizeof model->status_line, text && *text ? text : kModOperationFailed);
}

namespace {

// Only a difference from a remembered value means something: the unsigned count wraps to 0 after
// its maximum, so a later count can be the smaller one.
std::atomic<unsigned> mod_host_changes{0};

}  // namespace

// Relaxed order is enough to lose no increment between threads, but it publishes nothing else: a
// reader that sees the new count cannot rely on seeing other data the counting thread wrote.
void note_mod_host_change() { mod_host_changes.fetch_add(1, std::memory_order_relaxed); }

unsigned mod_host_change_count() { return mod_host_changes.load(std::memory_order_relaxed); }
