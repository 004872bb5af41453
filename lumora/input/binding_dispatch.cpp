// The console dispatch table of the binding files.
#include "lumora/input/binding_dispatch.h"

#include "lumora/input/genesis_gb_bindings.h"
#include "lumora/input/n64_bindings.h"
#include "lumora/input/nes_bindings.h"
#include "lumora/input/psx_bindings.h"
#include "lumora/input/snes_bindings.h"
#include "lumora/model/console_profiles.h"
#include "lumora/model/launcher_model.h"

#include <cstring>

namespace {

struct ConsoleEntry {
    const char* id;
    const BindingConsoleRow* row;
};

// Every id not listed uses the generic keybinds.ini ("nds", "gba", "smsgg", "vb"); the
// SNES row adds the runtime config file's gamepad map to the generic keys.
constexpr ConsoleEntry kConsoles[] = {
    {"psx", &psx_binding_row},
    {"n64", &n64_binding_row},
    {"nes", &nes_binding_row},
    {"genesis", &genesis_binding_row},
    {"gb", &gb_binding_row},
    {"gbc", &gb_binding_row},
    {"snes", &snes_binding_row},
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
