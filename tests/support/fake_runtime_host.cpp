/*
 * Plays the game's side of the menu callbacks from in-memory maps, so a test can set state up
 * front and read back what the menu did. Both kinds of record get this object's address as user
 * data, and each static callback casts it back to reach the maps, so the object must outlive the
 * records. Changes, actions and notifications go to the log, while queries only raise a counter.
 */
#include "support/fake_runtime_host.h"

#include <cstring>

namespace testing_support {

namespace {

FakeRuntimeHost& host(void* user) { return *static_cast<FakeRuntimeHost*>(user); }
// A null item or null id becomes the empty key, since a std::string must not be built from a null
// pointer.
std::string id_of(const RuntimeMenuItem* item) { return item && item->id ? item->id : ""; }

}  // namespace

FakeRuntimeHost::FakeRuntimeHost() = default;

// The eight callbacks stand at the same names in both records.
template <typename Record>
void FakeRuntimeHost::fill(Record& r) {
    // Clearing comes first, so members not assigned below stay zero or null.
    std::memset(&r, 0, sizeof r);
    r.user = this;
    r.get_value = get_value;
    r.set_value = set_value;
    r.run_action = run_action;
    r.is_enabled = is_enabled;
    r.changed = changed;
    r.open_changed = open_changed;
    r.get_text = get_text;
    r.set_text = set_text;
}

RuntimeMenuDesc FakeRuntimeHost::desc_for(const RuntimeMenuItem* items, size_t count) {
    RuntimeMenuDesc d;
    fill(d);
    // Set after fill(), which would wipe them. Only the pointer is stored, so the caller's array
    // must outlive the record.
    d.items = items;
    d.item_count = count;
    return d;
}

RuntimeMenuOptions FakeRuntimeHost::options() {
    RuntimeMenuOptions o;
    fill(o);
    return o;
}

std::string FakeRuntimeHost::take_log() {
    std::string joined;
    for (const std::string& line : log) joined += (joined.empty() ? "" : "\n") + line;
    log.clear();
    return joined;
}

int FakeRuntimeHost::get_value(void* user, const RuntimeMenuItem* item, int* out) {
    FakeRuntimeHost& h = host(user);
    // Counted before the failure check, so refused queries count too.
    ++h.queries;
    auto found = h.values.find(id_of(item));
    if (h.failing.count("get_value") || found == h.values.end()) return 0;
    *out = found->second;
    return 1;
}

int FakeRuntimeHost::set_value(void* user, const RuntimeMenuItem* item, int value) {
    FakeRuntimeHost& h = host(user);
    // Logged before the failure check: a refused change shows in the log but leaves the stored
    // value alone.
    h.log.push_back("set " + id_of(item) + " " + std::to_string(value));
    if (h.failing.count("set_value")) return 0;
    h.values[id_of(item)] = value;
    return 1;
}

int FakeRuntimeHost::run_action(void* user, const RuntimeMenuItem* item) {
    FakeRuntimeHost& h = host(user);
    h.log.push_back("action " + id_of(item));
    // The hook runs before `failing` is consulted, so it can still decide this call's result.
    if (h.on_action) h.on_action(item);
    return h.failing.count("run_action") ? 0 : 1;
}

int FakeRuntimeHost::is_enabled(void* user, const RuntimeMenuItem* item) {
    FakeRuntimeHost& h = host(user);
    ++h.queries;
    // Ids that are not listed count as enabled.
    return h.disabled.count(id_of(item)) ? 0 : 1;
}

void FakeRuntimeHost::changed(void* user) { host(user).log.push_back("changed"); }

void FakeRuntimeHost::open_changed(void* user, int open) {
    FakeRuntimeHost& h = host(user);
    h.log.push_back("open " + std::to_string(open));
    if (h.on_open_changed) h.on_open_changed(open);
}

int FakeRuntimeHost::get_text(void* user, const RuntimeMenuItem* item, char* buf, size_t size) {
    FakeRuntimeHost& h = host(user);
    ++h.queries;
    auto found = h.texts.find(id_of(item));
    // Comes before the lookup result is used, so even an unlisted id gets a full buffer: size 4
    // gives "xxxx".
    if (h.unterminated_text) {
        std::memset(buf, 'x', size);
        return h.failing.count("get_text") ? 0 : 1;
    }
    if (h.failing.count("get_text") || found == h.texts.end()) return 0;
    std::strncpy(buf, found->second.c_str(), size);  // unterminated when the text fills it
    return 1;
}

int FakeRuntimeHost::set_text(void* user, const RuntimeMenuItem* item, const char* text) {
    FakeRuntimeHost& h = host(user);
    h.log.push_back("text " + id_of(item) + " " + text);
    if (h.failing.count("set_text")) return 0;
    h.texts[id_of(item)] = text;
    return 1;
}

}  // namespace testing_support
