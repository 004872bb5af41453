// The console dispatch table of the binding files.
#include "lumora/input/binding_dispatch.h"

#include "lumora/input/psx_bindings.h"
#include "lumora/model/console_profiles.h"
#include "lumora/model/launcher_model.h"

#include <cstring>

namespace {

struct ConsoleEntry {
    const char* id;
    const BindingConsoleRow* row;  // null: the runtime's own files are not handled here
};

// Every id not listed uses the generic keybinds.ini ("nds", "gba", "smsgg", "vb",
// and the keys of "snes").
// The runtimes listed with a null row keep their bindings in files of their own formats.
constexpr ConsoleEntry kConsoles[] = {
    {"psx", &psx_binding_row},
    {"n64", nullptr},
    {"nes", nullptr},
    {"genesis", nullptr},
    {"gb", nullptr},
    {"gbc", nullptr},
};

}  // namespace

const char* binding_profile_id(const LauncherModel* model) {
    return model && model->profile && model->profile->code ? model->profile->code : "";
}

const BindingConsoleRow* binding_console_row(const LauncherModel* model) {
    const char* id = binding_profile_id(model);
    for (const ConsoleEntry& entry : kConsoles)
        if (std::strcmp(entry.id, id) == 0) return entry.row;
    return &generic_binding_row;
}
