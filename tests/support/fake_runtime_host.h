// A game runtime's side of the overlay menu for tests: values and texts kept by item id,
// a log of every callback that stores, acts or reports, and callbacks that fail on
// request. Callbacks a test does not want are set to null in `desc` or `options`.
#pragma once
#include "lumora/launcher_c_api.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace testing_support {

class FakeRuntimeHost {
public:
    FakeRuntimeHost();
    FakeRuntimeHost(const FakeRuntimeHost&) = delete;
    FakeRuntimeHost& operator=(const FakeRuntimeHost&) = delete;

    // All eight callbacks with this host as user data; items as given.
    RuntimeMenuDesc desc_for(const RuntimeMenuItem* items, size_t count);
    // The same callbacks in a zero-filled options record.
    RuntimeMenuOptions options();

    std::map<std::string, int> values;        // get_value fails for ids not listed
    std::map<std::string, std::string> texts;  // get_text fails for ids not listed
    std::set<std::string> disabled;           // ids is_enabled rejects
    // Callback names that answer 0: "get_value", "set_value", "run_action", "get_text",
    // "set_text".
    std::set<std::string> failing;
    bool unterminated_text = false;           // get_text fills the whole buffer, no NUL
    // Run inside run_action (after logging), e.g. to close the menu.
    std::function<void(const RuntimeMenuItem*)> on_action;
    std::function<void(int open)> on_open_changed;

    // "set <id> <value>", "text <id> <text>", "action <id>", "changed", "open <0|1>".
    std::vector<std::string> log;
    int queries = 0;  // get_value, is_enabled and get_text calls
    std::string take_log();  // the log joined by '\n', then cleared

private:
    template <typename Record>
    void fill(Record& record);
    static int get_value(void* user, const RuntimeMenuItem* item, int* out);
    static int set_value(void* user, const RuntimeMenuItem* item, int value);
    static int run_action(void* user, const RuntimeMenuItem* item);
    static int is_enabled(void* user, const RuntimeMenuItem* item);
    static void changed(void* user);
    static void open_changed(void* user, int open);
    static int get_text(void* user, const RuntimeMenuItem* item, char* buf, size_t size);
    static int set_text(void* user, const RuntimeMenuItem* item, const char* text);
};

}  // namespace testing_support
