// A mod host table for tests: the commit and preparation slots with scripted answers,
// throws and counters, and a latch that holds a commit on the worker thread until the test
// opens it. Slots a test does not want are set to null on `table` directly.
//
// Feature, option, choice, resource, validation, Quick Mods, install, package and version
// slots come in groups a test switches on (offer_features() and the like); their answers
// come from the features and packages the test adds. Every call that changes something is
// logged in order, as "set_feature_enabled pkg/feature 1", "set_feature_option
// pkg/feature option=value", "set_resource pkg/feature resource=path", "set_quick_mod
// pkg/feature 1", "install_package path", "set_package_enabled pkg 1",
// "set_package_option pkg option=value", "remove_package pkg version" or
// "select_version pkg version"; refuse() makes one such call fail with a last_error text.
#pragma once
#include "lumora/launcher_c_api.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

// Copies a text into a fixed field of a record, cut to fit.
template <size_t N>
void set_text(char (&field)[N], const std::string& text) {
    // snprintf writes at most N bytes with the terminator, so a text that fills or exceeds the
    // field loses its tail: with N = 4, "abcd" is stored as "abc". An id cut this way no longer
    // equals the full id a test passes to a lookup.
    std::snprintf(field, N, "%s", text.c_str());
}

// Options with their choices, for a feature or a package (Owner has a record with an
// option_count, kept equal to the number of options).
template <typename Owner>
struct FakeModOptions {
    // The order here is the index order the option slots report, so tests choose it by the order
    // of their add_option calls.
    std::vector<MeridoLauncherCModOption> options;
    std::map<std::string, std::vector<MeridoLauncherCModChoice>> choices;   // by option id

    // Owner must derive from FakeModOptions<Owner> and have a `record`; the cast below relies on
    // it. An empty label falls back to the id. The id isn't checked for duplicates, and option()
    // finds the first match.
    MeridoLauncherCModOption& add_option(const std::string& id, int kind, const std::string& value,
                                         const std::string& label = "", const std::string& group = "") {
        // The braces zero every field, so those not set below, choice_count among them, start as 0
        // or empty.
        MeridoLauncherCModOption o{};
        set_text(o.option_id, id);
        set_text(o.label, label.empty() ? id : label);
        set_text(o.group, group);
        set_text(o.value, value);
        o.kind = kind;
        options.push_back(o);
        // Slots hand out copies of the record, so the count has to be current in it before the
        // next fetch. Code that pushes to `options` directly must set it too.
        static_cast<Owner*>(this)->record.option_count = int(options.size());
        // The reference points into the vector and may dangle after the next add_option; finish
        // with one option before adding another.
        return options.back();
    }
    // Add the option first: the count is written only to options that exist now. Two calls for the
    // same option leave its choice_count at 2, while choices for an id without an option are
    // stored but counted nowhere.
    void add_choice(const std::string& option_id, const std::string& value, const std::string& label) {
        MeridoLauncherCModChoice c{};
        set_text(c.value, value);
        set_text(c.label, label);
        choices[option_id].push_back(c);
        // The count is taken again from the list instead of incremented, so it can't drift from
        // what get_choice serves.
        for (MeridoLauncherCModOption& o : options)
            if (option_id == o.option_id) o.choice_count = int(choices[option_id].size());
    }
    // The pointer is into the vector, good for changing the option in place, but only until
    // options are added.
    MeridoLauncherCModOption* option(const char* id) {
        for (MeridoLauncherCModOption& o : options)
            if (std::strcmp(o.option_id, id) == 0) return &o;
        return nullptr;
    }
    // Returns 1 and fills `out`, or returns 0 and leaves `out` untouched. With three choices,
    // indexes 0 to 2 succeed and 3 or -1 fail. The negative check comes before the cast to size_t,
    // which would turn -1 into a huge number.
    int get_choice(const char* option_id, int index, MeridoLauncherCModChoice* out) {
        auto list = choices.find(option_id);
        if (list == choices.end() || index < 0 || size_t(index) >= list->second.size()) return 0;
        *out = list->second[size_t(index)];
        return 1;
    }
};

// One feature as the host sees it: the record copied out by get_feature, plus the lists the
// option, resource and validation slots index. Everything is held by value, so copying a feature
// into the host's vector takes its options and choices along.
struct FakeModFeature : FakeModOptions<FakeModFeature> {
    MeridoLauncherCModFeature record{};
    std::vector<MeridoLauncherCModResource> resources;
    // Tests push these directly; validation_count reports the size of the vector.
    std::vector<MeridoLauncherCModValidation> validations;

    // The "package/feature" form is also how features are named in the call log, so the same text
    // serves for feature() and for building a refusal.
    std::string key() const { return std::string(record.package_id) + "/" + record.feature_id; }

    // A path given here is stored without setting `ok`, which stays 0 until set_resource runs or
    // the test sets it on the returned reference. That reference lasts until the next
    // add_resource.
    MeridoLauncherCModResource& add_resource(const std::string& id, const std::string& label, bool required,
                                             const std::string& path = "") {
        MeridoLauncherCModResource r{};
        set_text(r.resource_id, id);
        set_text(r.label, label);
        set_text(r.path, path);
        r.required = required;
        resources.push_back(r);
        return resources.back();
    }
};

// One package: the record copied out by get_package, with options from the shared base and a
// separate list of versions. Giving the record a version doesn't add an entry to that list.
struct FakeModPackage : FakeModOptions<FakeModPackage> {
    MeridoLauncherCModPackage record{};
    std::vector<MeridoLauncherCModVersion> versions;   // installed versions, in host order

    // Another installed version; the current one is also the record's version.
    void add_version(const std::string& version, bool current = false) {
        // Marking a version current leaves the flags of earlier entries alone, so pass true for
        // one entry at most. Switching later goes through select_version, which rewrites all
        // flags.
        MeridoLauncherCModVersion v{};
        set_text(v.version, version);
        v.current = current;
        versions.push_back(v);
        if (current) set_text(record.version, version);
    }
};

// Tests pass `table` to the code under test. Each slot gets the table's user pointer back, turns
// it into this object with self(), and answers from the public members. The object must therefore
// stay alive and in place as long as the table is used, including by a commit still running on a
// worker thread.
class FakeModHost {
public:
    // Standard is a std::runtime_error; Other is a plain int, which a handler for std::exception
    // doesn't catch and only a catch-all or int handler does.
    enum class Throw { Nothing, Standard, Other };

    FakeModHost() {
        // Zeroing makes every slot null, and only the four below are then filled. The other groups
        // stay null until their offer function runs, so to remove a single slot, call the offer
        // function first and set the slot to null afterwards.
        std::memset(&table, 0, sizeof table);
        table.user = this;
        table.commit = &FakeModHost::commit_slot;
        table.last_error = &FakeModHost::last_error_slot;
        table.prepare = &FakeModHost::prepare_slot;
        table.preparation_token = &FakeModHost::token_slot;
    }
    // A copied table would still carry the address of the first host as its user pointer, and
    // calls through the copy would change the wrong object.
    FakeModHost(const FakeModHost&) = delete;
    FakeModHost& operator=(const FakeModHost&) = delete;

    MeridoLauncherCModHost table;

    // Answers.
    int commit_result = 1;
    // The commit slot reads this and commit_result on the calling thread, outside the mutex but
    // after the latch. Set them before the commit starts or before open_latch(), whose lock orders
    // the writes ahead of the reads.
    Throw commit_throws = Throw::Nothing;
    // A refused call overwrites this. Successful calls don't clear it, so the text stays until the
    // next refusal or until the test changes it.
    std::string last_error;           // what last_error returns
    bool last_error_null = false;     // last_error returns null
    int prepare_result = 1;
    Throw prepare_throws = Throw::Nothing;
    uint64_t token = 1;
    Throw token_throws = Throw::Nothing;

    // What was asked (commits come from the worker thread).
    std::atomic<int> commits{0};
    // These counters and vectors are neither atomic nor locked, unlike `commits`; they suit slots
    // called on the test's own thread.
    int prepares = 0;
    int tokens = 0;
    // One entry per prepare call, in the form "path|again", with "(null)" for a null pointer so
    // that it differs from an empty text.
    std::vector<std::string> prepare_paths;
    std::vector<int> prepare_play_flags;
    // Returns a copy made under the lock. The path is stored before the latch wait, so it can be
    // read while the commit is still held.
    std::string committed_path() {
        std::lock_guard<std::mutex> lock(mutex_);
        return committed_path_;
    }

    // ---- Features and the rest of the mod slots

    std::vector<FakeModFeature> features;
    // A listed index still counts in feature_count, which gives a host that announces a feature
    // and then fails to deliver it.
    std::set<int> failing_fetches;        // get_feature refuses these indexes
    // Counted before the index is checked, so failed and out-of-range fetches are included. That
    // lets a test see repeated fetching of a failing entry.
    std::map<int, int> feature_fetches;   // get_feature calls by index
    // Refused calls are logged as well, and so are calls that name an unknown feature or package.
    std::vector<std::string> calls;       // the changing calls, in order
    std::map<std::string, std::string> refusals;

    // The returned reference, like pointers from feature(), may dangle once another feature is
    // added. Add options and resources right away, or look the feature up again by key.
    FakeModFeature& add_feature(const std::string& package_id, const std::string& feature_id, const std::string& name,
                                const std::string& group = "", bool enabled = false) {
        FakeModFeature f;
        set_text(f.record.package_id, package_id);
        set_text(f.record.feature_id, feature_id);
        set_text(f.record.name, name);
        set_text(f.record.group, group);
        f.record.enabled = enabled;
        features.push_back(f);
        return features.back();
    }
    // Takes "package/feature" and returns the first match, or null.
    FakeModFeature* feature(const std::string& key) {
        for (FakeModFeature& f : features)
            if (f.key() == key) return &f;
        return nullptr;
    }
    std::vector<FakeModPackage> packages;
    std::set<int> failing_package_fetches;   // get_package refuses these indexes
    std::map<int, int> package_fetches;      // get_package calls by index

    FakeModPackage& add_package(const std::string& id, const std::string& name, const std::string& version = "1.0",
                                bool enabled = true) {
        FakeModPackage p;
        set_text(p.record.package_id, id);
        set_text(p.record.name, name);
        set_text(p.record.version, version);
        p.record.enabled = enabled;
        packages.push_back(p);
        return packages.back();
    }
    // Accepts null and returns null for it, so slots can pass on the caller's id unchecked.
    FakeModPackage* package(const char* id) {
        for (FakeModPackage& p : packages)
            if (id && std::strcmp(p.record.package_id, id) == 0) return &p;
        return nullptr;
    }

    // The call (as logged) fails and last_error says why.
    void refuse(const std::string& call, const std::string& error) { refusals[call] = error; }

    // The lambdas capture nothing, which lets them convert to the plain function pointers of the
    // table; state comes through the user pointer. Being written inside a member function, they
    // may use the private self(), find() and log().
    void offer_features() {
        table.feature_count = [](void* u) { return int(self(u)->features.size()); };
        table.get_feature = [](void* u, int i, MeridoLauncherCModFeature* out, int) {
            FakeModHost* h = self(u);
            ++h->feature_fetches[i];
            if (i < 0 || size_t(i) >= h->features.size() || h->failing_fetches.count(i)) return 0;
            *out = h->features[size_t(i)].record;
            return 1;
        };
        table.get_feature_option = [](void* u, const char* p, const char* f, int i, MeridoLauncherCModOption* out) {
            FakeModFeature* feature = self(u)->find(p, f);
            if (!feature || i < 0 || size_t(i) >= feature->options.size()) return 0;
            *out = feature->options[size_t(i)];
            return 1;
        };
        table.get_feature_option_choice = [](void* u, const char* p, const char* f, const char* o, int i,
                                             MeridoLauncherCModChoice* out) {
            FakeModFeature* feature = self(u)->find(p, f);
            // The null check on the option id matters because get_choice builds a std::string map
            // key from it.
            return feature && o ? feature->get_choice(o, i, out) : 0;
        };
        table.set_feature_enabled = [](void* u, const char* p, const char* f, int on) {
            FakeModHost* h = self(u);
            // The setters log first and look up second, so a test can refuse a call without adding
            // the feature. The flag is logged as the number passed. Ids must be non-null here, as
            // they are joined into the text before find() checks them.
            if (!h->log(std::string("set_feature_enabled ") + p + "/" + f + " " + std::to_string(on))) return 0;
            FakeModFeature* feature = h->find(p, f);
            if (!feature) return 0;
            feature->record.enabled = on;
            return 1;
        };
        table.set_feature_option = [](void* u, const char* p, const char* f, const char* o, const char* value) {
            FakeModHost* h = self(u);
            if (!h->log(std::string("set_feature_option ") + p + "/" + f + " " + o + "=" + value)) return 0;
            FakeModFeature* feature = h->find(p, f);
            MeridoLauncherCModOption* option = feature ? feature->option(o) : nullptr;
            if (!option) return 0;
            // The value isn't compared with the option's choices; the next get_feature_option
            // returns whatever was stored, cut to the field's size.
            set_text(option->value, value);
            return 1;
        };
    }
    void offer_resources() {
        table.resource_count = [](void* u, const char* p, const char* f) {
            FakeModFeature* feature = self(u)->find(p, f);
            return feature ? int(feature->resources.size()) : 0;
        };
        table.get_resource = [](void* u, const char* p, const char* f, int i, MeridoLauncherCModResource* out) {
            FakeModFeature* feature = self(u)->find(p, f);
            if (!feature || i < 0 || size_t(i) >= feature->resources.size()) return 0;
            *out = feature->resources[size_t(i)];
            return 1;
        };
        table.set_resource = [](void* u, const char* p, const char* f, const char* r, const char* path) {
            FakeModHost* h = self(u);
            if (!h->log(std::string("set_resource ") + p + "/" + f + " " + r + "=" + path)) return 0;
            FakeModFeature* feature = h->find(p, f);
            if (!feature) return 0;
            for (MeridoLauncherCModResource& resource : feature->resources)
                if (std::strcmp(resource.resource_id, r) == 0) {
                    set_text(resource.path, path);
                    // A resource counts as ok when any path is set; the file isn't looked at.
                    // Setting an empty path clears it again.
                    resource.ok = path[0] != '\0';
                    return 1;
                }
            return 0;
        };
    }
    void offer_validations() {
        table.validation_count = [](void* u, const char* p, const char* f) {
            FakeModFeature* feature = self(u)->find(p, f);
            return feature ? int(feature->validations.size()) : 0;
        };
        table.get_validation = [](void* u, const char* p, const char* f, int i, MeridoLauncherCModValidation* out) {
            FakeModFeature* feature = self(u)->find(p, f);
            if (!feature || i < 0 || size_t(i) >= feature->validations.size()) return 0;
            *out = feature->validations[size_t(i)];
            return 1;
        };
    }
    void offer_quick_mods() {
        table.set_quick_mod = [](void* u, const char* p, const char* f, int on) {
            FakeModHost* h = self(u);
            if (!h->log(std::string("set_quick_mod ") + p + "/" + f + " " + std::to_string(on))) return 0;
            FakeModFeature* feature = h->find(p, f);
            if (!feature) return 0;
            // Separate from `enabled`: changing one leaves the other as it was.
            feature->record.quick_mod = on;
            return 1;
        };
    }
    void offer_install() {
        table.install_package = [](void* u, const char* path) {
            FakeModHost* h = self(u);
            // Only the log and the refusal decide the answer. No package is added, so a test that
            // expects a new one after the install must call add_package itself.
            return h->log(std::string("install_package ") + path) ? 1 : 0;
        };
    }

    // The packages with their options, the switch, option changes and Remove (which takes
    // the whole package away).
    void offer_packages() {
        // Counts are read from the vector at each call, so packages added or removed between two
        // calls show at once.
        table.package_count = [](void* u) { return int(self(u)->packages.size()); };
        table.get_package = [](void* u, int i, MeridoLauncherCModPackage* out) {
            FakeModHost* h = self(u);
            ++h->package_fetches[i];
            if (i < 0 || size_t(i) >= h->packages.size() || h->failing_package_fetches.count(i)) return 0;
            *out = h->packages[size_t(i)].record;
            return 1;
        };
        table.get_package_option = [](void* u, const char* p, int i, MeridoLauncherCModOption* out) {
            FakeModPackage* package = self(u)->package(p);
            if (!package || i < 0 || size_t(i) >= package->options.size()) return 0;
            *out = package->options[size_t(i)];
            return 1;
        };
        table.get_package_option_choice = [](void* u, const char* p, const char* o, int i,
                                             MeridoLauncherCModChoice* out) {
            FakeModPackage* package = self(u)->package(p);
            return package && o ? package->get_choice(o, i, out) : 0;
        };
        table.set_package_enabled = [](void* u, const char* p, int on) {
            FakeModHost* h = self(u);
            if (!h->log(std::string("set_package_enabled ") + p + " " + std::to_string(on))) return 0;
            FakeModPackage* package = h->package(p);
            if (!package) return 0;
            package->record.enabled = on;
            return 1;
        };
        table.set_package_option = [](void* u, const char* p, const char* o, const char* value) {
            FakeModHost* h = self(u);
            if (!h->log(std::string("set_package_option ") + p + " " + o + "=" + value)) return 0;
            FakeModPackage* package = h->package(p);
            MeridoLauncherCModOption* option = package ? package->option(o) : nullptr;
            if (!option) return 0;
            set_text(option->value, value);
            return 1;
        };
        table.remove_package = [](void* u, const char* p, const char* version) {
            FakeModHost* h = self(u);
            // The version appears in the log and plays no part in the search, so a refusal must
            // include it: "remove_package pkg 1.0".
            if (!h->log(std::string("remove_package ") + p + " " + version)) return 0;
            for (auto it = h->packages.begin(); it != h->packages.end(); ++it)
                if (std::strcmp(it->record.package_id, p) == 0) {
                    // Later packages move down one index, and pointers or references to the erased
                    // package and those after it become invalid. The loop must end here, since the
                    // iterator is invalid too.
                    h->packages.erase(it);
                    return 1;
                }
            return 0;
        };
    }
    // The installed versions of each package and the rollback.
    void offer_versions() {
        table.version_count = [](void* u, const char* p) {
            FakeModPackage* package = self(u)->package(p);
            return package ? int(package->versions.size()) : 0;
        };
        table.get_version = [](void* u, const char* p, int i, MeridoLauncherCModVersion* out) {
            FakeModPackage* package = self(u)->package(p);
            if (!package || i < 0 || size_t(i) >= package->versions.size()) return 0;
            *out = package->versions[size_t(i)];
            return 1;
        };
        table.select_version = [](void* u, const char* p, const MeridoLauncherCModVersion* version) {
            FakeModHost* h = self(u);
            if (!h->log(std::string("select_version ") + p + " " + version->version)) return 0;
            FakeModPackage* package = h->package(p);
            if (!package) return 0;
            // Rewriting every flag by comparison moves the mark in one pass: with 1.0 current,
            // selecting 2.0 clears 1.0 and sets 2.0. The record is updated next so that
            // get_package agrees with the list.
            for (MeridoLauncherCModVersion& v : package->versions) v.current = std::strcmp(v.version, version->version) == 0;
            set_text(package->record.version, version->version);
            return 1;
        };
    }

    // The latch: while closed, a commit waits inside the slot.
    void close_latch() {
        // Call this before the commit starts; a commit that has already passed its wait isn't
        // held. Each test that closes the latch must open it again, or the worker thread never
        // leaves the slot.
        std::lock_guard<std::mutex> lock(mutex_);
        latch_closed_ = true;
    }
    void open_latch() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            latch_closed_ = false;
        }
        // The condition variable is shared by the waiting commit and by wait_for_commit_entered(),
        // so all waiters are woken and each checks its own condition.
        cv_.notify_all();
    }
    // Waits until a commit has entered the slot (true) or a second passed.
    bool wait_for_commit_entered() {
        std::unique_lock<std::mutex> lock(mutex_);
        // The limit is five seconds, and the result is the condition's value at the end. The flag
        // is never reset, so after a first commit this returns true at once and can't signal a
        // second one.
        return cv_.wait_for(lock, std::chrono::seconds(5), [&] { return in_commit_; });
    }

private:
    static FakeModHost* self(void* user) { return static_cast<FakeModHost*>(user); }

    // Both ids are checked because building the key from a null pointer would be undefined.
    FakeModFeature* find(const char* package_id, const char* feature_id) {
        if (!package_id || !feature_id) return nullptr;
        return feature(std::string(package_id) + "/" + feature_id);
    }
    // Logs the call; false (with last_error set) when the test refuses it.
    bool log(const std::string& call) {
        calls.push_back(call);
        // The whole text must match what refuse() was given, including the value: refusing
        // "set_quick_mod a/b 1" still lets "set_quick_mod a/b 0" through. The refusal stays in
        // place for repeated calls.
        auto refusal = refusals.find(call);
        if (refusal == refusals.end()) return true;
        last_error = refusal->second;
        return false;
    }

    // Returns normally for Nothing, so slots call it without a condition just before their result.
    static void raise(Throw what, const char* text) {
        if (what == Throw::Standard) throw std::runtime_error(text);
        if (what == Throw::Other) throw 42;
    }

    static int commit_slot(void* user, const char* path) {
        FakeModHost* h = self(user);
        {
            // The lock covers publishing the path and the flag, and is released while waiting so
            // that the test can read the path and open the latch. It ends with this block, before
            // the count and a possible throw.
            std::unique_lock<std::mutex> lock(h->mutex_);
            h->committed_path_ = path ? path : "(null)";
            h->in_commit_ = true;
            h->cv_.notify_all();
            // The condition is checked before sleeping, so with the latch open the commit passes
            // straight through.
            h->cv_.wait(lock, [&] { return !h->latch_closed_; });
        }
        // Counted after the latch and before the throw: a held commit isn't in the count yet,
        // while one that throws is.
        ++h->commits;
        raise(h->commit_throws, "commit exploded");
        return h->commit_result;
    }
    static const char* last_error_slot(void* user) {
        FakeModHost* h = self(user);
        // The pointer is into last_error itself and is valid only until that string changes, for
        // example by the next refusal.
        return h->last_error_null ? nullptr : h->last_error.c_str();
    }
    static int prepare_slot(void* user, const char* path, const char* again, int play_after) {
        FakeModHost* h = self(user);
        // The call is recorded in full before raise(), so a throwing prepare still leaves its
        // count, paths and play flag for the test to check.
        ++h->prepares;
        h->prepare_paths.push_back(std::string(path ? path : "(null)") + "|" + (again ? again : "(null)"));
        h->prepare_play_flags.push_back(play_after);
        raise(h->prepare_throws, "prepare exploded");
        return h->prepare_result;
    }
    static uint64_t token_slot(void* user) {
        FakeModHost* h = self(user);
        ++h->tokens;
        raise(h->token_throws, "token exploded");
        return h->token;
    }

    // Guards latch_closed_, in_commit_ and committed_path_, the members shared between the test
    // and the worker thread that aren't atomic or scripted in advance.
    std::mutex mutex_;
    std::condition_variable cv_;
    bool latch_closed_ = false;
    bool in_commit_ = false;
    std::string committed_path_;
};

}  // namespace testing_support
