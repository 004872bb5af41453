// The built-in enhancements behind the mod host table's feature slots.
//
//   1. Tables     features, choice lists
//   2. Options    what each option of a feature shows, built from the settings
//   3. Slots      the feature functions the launcher calls
//   4. Shortcut   the host shortcut kept as a Kesh Controls binding
//   5. Table      filling the shell's mod host table
#include "shell/enhancements.h"

#include "lumora/model/file_helpers.h"

#include <cstring>
#include <iterator>
#include <string>

namespace {

using S = LauncherModSettings;

// ---- 1. Tables ---------------------------------------------------------------------

enum Feature { kWidescreen, kKeshControls, kHdRendering, kDiagnostics, kFrameInterpolation };

// One row of the feature table. package_id and feature_id together are the key that the launcher's
// calls are matched on, while the other texts are only copied out for display.
struct FeatureInfo {
    const char* package_id;
    const char* feature_id;
    const char* title;
    const char* name;
    const char* group;
    const char* author;
    const char* description;
    // Upper bound for option indices: describe_option refuses anything at or past it, so a feature
    // with 0 here has no options to list, read or set.
    int option_count;
};

// Keyboard-action and gamepad-action options of Kesh Controls follow its five fixed ones.
constexpr int kKeshFirstKeyOption = 5;
// The gamepad options start right after one key option per action. If there were 20 actions, keys
// would take indices 5 to 24, gamepad bindings 25 to 44 and the restore switch 45, which gives an
// option_count of 46.
constexpr int kKeshFirstPadOption = kKeshFirstKeyOption + kControlActionCount;
constexpr int kKeshRestoreOption = kKeshFirstPadOption + kControlActionCount;

// Rows are indexed by the Feature enum, so the order here must match it. The launcher's feature
// index is used as the same number, and the switches on a feature rely on it too.
const FeatureInfo kFeatures[kBuiltinFeatureCount] = {
    {"zvn-widescreen", "widescreen", "ZVN Widescreen", "Widescreen", "Display enhancements", "corvale",
     "Expands the upper gameplay screen and anchors its HUD while keeping the lower touchscreen native and "
     "clickable.",
     1},
    {"zvn-kesh-controls", "kesh-controls", "ZVN Kesh Controls", "Kesh Controls", "Controls",
     "corvale, based on an earlier keyboard-and-mouse controls project",
     "Plays the game with keyboard and mouse: mouse aim, and keys for movement, weapons and the touchscreen "
     "helpers in place of the DS buttons, with gamepad bindings for the same actions. The default keys follow "
     "the project these controls are based on.",
     kKeshRestoreOption + 1},
    {"zvn-hd-rendering", "hd-rendering", "ZVN HD Rendering", "HD Rendering", "Display enhancements", "corvale",
     "Renders the 3D engine above one sample per DS pixel and filters decoded textures, so the widescreen image "
     "gains detail instead of just area. The 2D layers stay native, exactly as the hardware draws them.",
     3},
    {"zvn-diagnostics", "diagnostics", "ZVN Diagnostics", "Diagnostics", "Testing", "corvale",
     "Writes performance, coverage, and dispatch-miss diagnostics that can be attached to bug reports.", 0},
    {"zvn-frame-interpolation", "frame-interpolation", "ZVN Frame Interpolation",
     "Frame Interpolation (experimental)", "Display enhancements", "corvale",
     "Presentation-only smoothing for 120 Hz and faster displays. Blends between finished DS frames on the way to "
     "the screen; game logic, timing, and multiplayer are unaffected. May ghost fast motion. NOT available in "
     "split-screen (separate window) mode with the OpenGL renderer, and has no effect on 60 Hz displays. Use "
     "stacked layout (or the Software renderer) to enable it.",
     0},
};

// The feature both ids name, or -1. The widescreen feature also answers to its old ids.
int find_feature(const char* package_id, const char* feature_id) {
    // A null id matches nothing. Callers can pass the resulting -1 straight on, because
    // describe_option and find_option both refuse a negative feature.
    if (!package_id || !feature_id) return -1;
    for (int i = 0; i < kBuiltinFeatureCount; ++i) {
        bool package_ok = std::strcmp(package_id, kFeatures[i].package_id) == 0;
        bool feature_ok = std::strcmp(feature_id, kFeatures[i].feature_id) == 0;
        // Each id is widened on its own, so an old package id paired with the current feature id,
        // or the reverse, still finds widescreen. New names are what get_builtin_feature reports.
        if (i == kWidescreen) {
            package_ok = package_ok || std::strcmp(package_id, "zvn-adaptive-widescreen") == 0;
            feature_ok = feature_ok || std::strcmp(feature_id, "adaptive-widescreen") == 0;
        }
        if (package_ok && feature_ok) return i;
    }
    return -1;
}

// The default branch answers for frame interpolation, so a feature added to the enum needs its own
// case here and in set_builtin_feature_enabled, or it would read and switch that flag instead.
bool feature_enabled(const S& s, int feature) {
    switch (feature) {
    case kWidescreen: return s.adaptive_widescreen;
    case kKeshControls: return s.kesh_controls;
    case kHdRendering: return s.hd_rendering;
    case kDiagnostics: return s.diagnostics;
    default: return s.frame_interpolation;
    }
}

// value is the text that is compared and kept in the settings, label is what the player sees. They
// can differ: the key stored as "Return" is shown as "Enter".
struct Choice {
    const char* value;
    const char* label;
};

// A view of one of the constant tables below. It owns nothing, and a null items pointer goes with
// a count of 0.
struct ChoiceList {
    const Choice* items;
    int count;
};

// Takes the length from the array type, so adding a row to a choice table also updates its count;
// kResolutionChoices gives 7.
template <int N>
constexpr ChoiceList list_of(const Choice (&items)[N]) { return {items, N}; }

// The values offered here are repeated as numbers in store_option, which doesn't read this table.
// A new resolution, upscale or antialiasing step has to be added in both places, or it would be
// shown and then refused.
const Choice kResolutionChoices[] = {{"1", "1x (native)"}, {"2", "2x"}, {"3", "3x"}, {"4", "4x"},
                                     {"6", "6x (experimental)"}, {"8", "8x (experimental)"},
                                     {"12", "12x (4K widescreen, experimental)"}};
const Choice kUpscaleChoices[] = {{"1", "Off"}, {"2", "2x"}, {"4", "4x"}};
const Choice kAntialiasingChoices[] = {{"0", "Off"}, {"2", "2 samples"}, {"4", "4 samples"}, {"8", "8 samples"}};
// Values are hundredths of the multiplier, so "13" is 0.13x. These are suggestions only:
// store_sensitivity takes any whole number from 10 to 400, so a stored 110 is shown as "110"
// though no choice carries it.
const Choice kSensitivityChoices[] = {{"13", "0.13x"},  {"20", "0.20x"},  {"25", "0.25x"},  {"30", "0.30x"},
                                      {"50", "0.50x"},  {"75", "0.75x"},  {"100", "1.00x"}, {"125", "1.25x"},
                                      {"150", "1.50x"}, {"200", "2.00x"}, {"300", "3.00x"}, {"400", "4.00x"}};
// The value texts are what action_keys holds. Rewording one makes bindings already stored under
// the old text unknown, and get_host_shortcut_binding would then report them as 0.
const Choice kKeyChoices[] = {
    {"None", "Unbound"},  {"W", "W"},
    {"A", "A"},           {"S", "S"},
    {"D", "D"},           {"Q", "Q"},
    {"E", "E"},           {"F", "F"},
    {"C", "C"},           {"V", "V"},
    {"1", "1"},           {"2", "2"},
    {"3", "3"},           {"4", "4"},
    {"5", "5"},           {"6", "6"},
    {"Tab", "Tab"},       {"Space", "Space"},
    {"Left Ctrl", "Left Ctrl"},   {"Right Ctrl", "Right Ctrl"},
    {"Left Shift", "Left Shift"}, {"Right Shift", "Right Shift"},
    {"Mouse Left", "Mouse Left"}, {"Mouse Right", "Mouse Right"},
    {"Mouse Middle", "Mouse Middle"}, {"Mouse 4", "Mouse 4"},
    {"Mouse 5", "Mouse 5"},       {"Return", "Enter"},
    {"Backspace", "Backspace"},
};
const Choice kPadChoices[] = {
    {"None", "Unbound"},        {"Pad A", "A"},
    {"Pad B", "B"},             {"Pad X", "X"},
    {"Pad Y", "Y"},             {"Pad LB", "Left bumper"},
    {"Pad RB", "Right bumper"}, {"Pad LT", "Left trigger"},
    {"Pad RT", "Right trigger"}, {"Pad L3", "Left stick click"},
    {"Pad R3", "Right stick click"}, {"Pad Up", "D-pad up"},
    {"Pad Down", "D-pad down"}, {"Pad Left", "D-pad left"},
    {"Pad Right", "D-pad right"}, {"Pad Start", "Start"},
    {"Pad Back", "Back / Select"},
};
// Pins the row counts, so an edit to either choice table stops the build here and draws attention
// to the code tables below, which must change with it.
static_assert(sizeof kKeyChoices / sizeof kKeyChoices[0] == 29);
static_assert(sizeof kPadChoices / sizeof kPadChoices[0] == 17);

// The launcher's code of each choice, in the order above: SDL scancodes, 512 + the SDL
// mouse button; an SDL gamepad button + 1, 100 + 2 x axis + 1 for a trigger pulled.
constexpr int kKeyCodes[] = {0,  26, 4,  22, 7,  20, 8,   9,   6,   25,  30,  31,  32,  33, 34,
                             35, 43, 44, 224, 228, 225, 229, 513, 515, 514, 516, 517, 40, 42};
// Worked from the rule above: "Pad A" is SDL button 0, so 1; "Pad LB" is button 9, so 10; "Pad LT"
// is axis 4, so 100 + 8 + 1 = 109, and "Pad RT" on axis 5 is 111. Code 0 is left free for "None".
constexpr int kPadCodes[] = {0, 1, 2, 3, 4, 10, 11, 109, 111, 8, 9, 12, 13, 14, 15, 7, 5};
// Equal lengths let the shortcut functions walk both arrays with one index. The asserts can't
// catch a wrong order, so a row inserted in the middle of one table must go to the same place in
// the other.
static_assert(sizeof kKeyCodes / sizeof kKeyCodes[0] == sizeof kKeyChoices / sizeof kKeyChoices[0]);
static_assert(sizeof kPadCodes / sizeof kPadCodes[0] == sizeof kPadChoices / sizeof kPadChoices[0]);

// Does no range check; the index must already have been tested against kWidescreenModeCount, as
// get_builtin_feature_option_choice does through choice_count.
Choice widescreen_choice(int index) { return {kWidescreenModes[index].id, kWidescreenModes[index].label}; }

// The match is exact and case-sensitive: "w" is not found where the list has "W", and a label such
// as "Enter" is not accepted for "Return".
bool in_list(const ChoiceList& list, const char* value) {
    for (int i = 0; i < list.count; ++i)
        if (std::strcmp(list.items[i].value, value) == 0) return true;
    return false;
}

// ---- 2. Options --------------------------------------------------------------------

enum OptionKind { kSwitch = 0, kChoiceList = 1 };

// A snapshot of one option, built afresh for each call. The const char pointers refer to constant
// texts, while value is a string of its own because it is often made from a number or taken from
// settings that may change later.
struct OptionView {
    std::string id;
    const char* label = "";
    const char* group = "";
    const char* help = "";
    int kind = kSwitch;
    ChoiceList choices{nullptr, 0};
    bool widescreen_choices = false;  // the choices are the widescreen mode table
    std::string value;
    std::string default_value;
};

// A switch has an empty choice list, so this gives 0 for it and any request for one of its choices
// is refused.
int choice_count(const OptionView& option) {
    return option.widescreen_choices ? kWidescreenModeCount : option.choices.count;
}

// value is taken as a string by value, so callers can hand over a temporary such as the result of
// std::to_string without it dying before the view is used.
OptionView choice_option(const char* id, const char* label, const char* group, ChoiceList choices,
                         std::string value, const char* default_value, const char* help) {
    OptionView o;
    o.id = id;
    o.label = label;
    o.group = group;
    o.help = help;
    o.kind = kChoiceList;
    o.choices = choices;
    o.value = std::move(value);
    o.default_value = default_value;
    return o;
}

// Switches carry their state as the texts "true" and "false", the same two that store_switch
// accepts. The default shown is "false" for all of them, and kind keeps its initial kSwitch.
OptionView switch_option(const char* id, const char* label, const char* group, bool value, const char* help) {
    OptionView o;
    o.id = id;
    o.label = label;
    o.group = group;
    o.help = help;
    o.value = value ? "true" : "false";
    o.default_value = "false";
    return o;
}

// Option `index` of `feature` as it stands in the settings; false past the feature's options.
bool describe_option(const S& s, int feature, int index, OptionView* out) {
    // The negative test comes first because feature indexes kFeatures in the same condition. It
    // also lets a failed find_feature lookup end here as an ordinary refusal.
    if (feature < 0 || index < 0 || index >= kFeatures[feature].option_count) return false;
    switch (feature) {
    case kWidescreen: {
        // An unknown stored mode is displayed as "adaptive", but the setting itself is left alone;
        // it is replaced only when the feature is switched on or a valid mode is chosen.
        const char* mode = find_widescreen_mode(s.widescreen_mode.c_str()) ? s.widescreen_mode.c_str() : "adaptive";
        *out = choice_option("widescreen-mode", "Mode", "Aspect ratio", {nullptr, 0}, mode, "adaptive",
                             "Dynamic follows the window. Fixed ratios keep the upper screen at a specific aspect "
                             "ratio.");
        // The choices passed above are empty, since the mode table has another element type. This
        // flag makes choice_count and the choice slot read that table instead.
        out->widescreen_choices = true;
        return true;
    }
    case kHdRendering:
        if (index == 0)
            *out = choice_option("internal-resolution", "Internal resolution", "Resolution", list_of(kResolutionChoices),
                                 std::to_string(s.internal_resolution), "4",
                                 "Sample density of the 3D engine. Costs GPU time and VRAM; 2D layers are unaffected. "
                                 "Above 4x is experimental. 12x supports a 4K widescreen view; lower this if play "
                                 "slows down.");
        else if (index == 1)
            *out = choice_option("texture-upscale", "Texture upscaling", "Textures", list_of(kUpscaleChoices),
                                 std::to_string(s.texture_upscale), "2",
                                 "Filters each decoded DS texture once when it enters the cache, so higher internal "
                                 "resolution shows detail rather than larger texels.");
        else
            *out = choice_option("antialiasing", "Anti-aliasing (SSAA)", "", list_of(kAntialiasingChoices),
                                 std::to_string(s.hd_antialiasing), "8",
                                 "Smooths 3D edges using the higher-resolution image. Use 4x internal resolution for "
                                 "best results; HUD text stays sharp. Restart the game to apply.");
        return true;
    // Kesh Controls leaves the switch and is handled by the second one below, where the indices
    // are split into fixed options, key bindings, gamepad bindings and the restore switch.
    case kKeshControls:
        break;
    default:
        return false;
    }
    switch (index) {
    case 0:
        *out = choice_option("aim-sensitivity", "Aim sensitivity", "Mouse aim", list_of(kSensitivityChoices),
                             std::to_string(s.mouse_sensitivity), "13",
                             "Multiplier for the native ZVN relative-aim delta.");
        return true;
    case 1:
        *out = switch_option("invert-y", "Invert Y axis", "Mouse aim", s.mouse_invert_y,
                             "Reverse vertical relative mouse motion.");
        return true;
    case 2:
        *out = switch_option("cross-window-mouse-capture", "Mouse aim on both windows", "Mouse aim",
                             s.cross_window_mouse_capture,
                             "Allow Kesh Controls mouse aim capture to stay active when either DS screen window is "
                             "focused.");
        return true;
    case 3:
        *out = choice_option("virtual-stylus-sensitivity", "Virtual stylus sensitivity", "Touchscreen helpers",
                             list_of(kSensitivityChoices), std::to_string(s.virtual_stylus_sensitivity), "20",
                             "Multiplier for mouse motion while holding virtual stylus.");
        return true;
    case 4:
        *out = choice_option("pad-aim-sensitivity", "Pad aim sensitivity", "Gamepad", list_of(kSensitivityChoices),
                             std::to_string(s.pad_aim_sensitivity), "100",
                             "Multiplier for right-stick camera aim on a gamepad.");
        return true;
    // This switch works as a button: it is built with false whatever the settings hold, so after a
    // restore it reads as off again and can be used once more.
    case kKeshRestoreOption:
        *out = switch_option("restore-gamepad-defaults", "Restore gamepad defaults", "Gamepad", false,
                             "Reset all Kesh Controls gamepad bindings and gamepad aim sensitivity to their shipped "
                             "defaults.");
        return true;
    default:
        break;
    }
    // The restore index was dealt with above, so what remains is a key or a gamepad option. With
    // 20 actions, index 7 would be the key of action 2 and index 27 the gamepad binding of that
    // same action.
    if (index < kKeshFirstPadOption) {
        int a = index - kKeshFirstKeyOption;
        const ControlAction& action = kControlActions[a];
        *out = choice_option(action.id, action.label, action.group, list_of(kKeyChoices), s.action_keys[a],
                             action.default_key, "Keyboard or mouse input for this Kesh Controls action.");
    } else {
        int a = index - kKeshFirstPadOption;
        const ControlAction& action = kControlActions[a];
        *out = choice_option(action.pad_id, action.label, "Gamepad", list_of(kPadChoices), s.action_pads[a],
                             action.default_pad, "Gamepad button for this Kesh Controls action.");
    }
    return true;
}

// The index of the option called `option_id` in `feature`, or -1.
int find_option(const S& s, int feature, const char* option_id, OptionView* view) {
    if (feature < 0 || !option_id) return -1;
    for (int i = 0; i < kFeatures[feature].option_count; ++i)
        if (describe_option(s, feature, i, view) && view->id == option_id) return i;
    return -1;
}

bool store_sensitivity(int& field, const char* value) {
    int n;
    // n is compared only once parsing has succeeded, and the field is written only after the range
    // test, so a refused value such as "9" or "401" keeps the old sensitivity.
    if (!parse_whole_int(value, &n) || n < 10 || n > 400) return false;
    field = n;
    return true;
}

// Only the exact texts "true" and "false" count; "1" or "True" is refused and the field stays as
// it was.
bool store_switch(bool& field, const char* value) {
    if (std::strcmp(value, "true") == 0) field = true;
    else if (std::strcmp(value, "false") == 0) field = false;
    else return false;
    return true;
}

// Checks and stores one option value; false leaves the settings as they were.
bool store_option(S& s, int feature, int index, const OptionView& option, const char* value) {
    if (feature == kWidescreen) {
        if (!find_widescreen_mode(value)) return false;
        s.widescreen_mode = value;
        return true;
    }
    if (feature == kHdRendering) {
        int n;
        // Parsed once for all three HD options. Each branch then tests n against its own list
        // before writing, so a number between steps, such as 5 for the resolution, changes
        // nothing.
        if (!parse_whole_int(value, &n)) return false;
        if (index == 0) {
            if (n != 1 && n != 2 && n != 3 && n != 4 && n != 6 && n != 8 && n != 12) return false;
            s.internal_resolution = n;
            if (n == 1) s.hd_antialiasing = 0;  // supersampling needs samples to smooth from
        } else if (index == 1) {
            if (n != 1 && n != 2 && n != 4) return false;
            s.texture_upscale = n;
        } else {
            if (n != 0 && n != 2 && n != 4 && n != 8) return false;
            s.hd_antialiasing = n;
            // The mirror of the rule for 1x: antialiasing never ends up on at native resolution
            // through these two branches. From 4x with 8 samples, choosing 1x sets samples to 0;
            // choosing 4 samples next raises the resolution to 2x. Going back to a higher
            // resolution does not bring the old sample count back.
            if (n != 0 && s.internal_resolution <= 1) s.internal_resolution = 2;
        }
        return true;
    }
    switch (index) {
    case 0: return store_sensitivity(s.mouse_sensitivity, value);
    case 1: return store_switch(s.mouse_invert_y, value);
    case 2: return store_switch(s.cross_window_mouse_capture, value);
    case 3: return store_sensitivity(s.virtual_stylus_sensitivity, value);
    case 4: return store_sensitivity(s.pad_aim_sensitivity, value);
    case kKeshRestoreOption:
        // Storing "false" succeeds without doing anything, so a launcher that writes back the
        // value it was shown does not reset the bindings.
        if (std::strcmp(value, "false") == 0) return true;
        if (std::strcmp(value, "true") != 0) return false;
        // The same 100 that describe_option gives as the default of the gamepad aim sensitivity;
        // the two must be changed together. Keyboard bindings and both mouse sensitivities are not
        // touched by a restore.
        s.pad_aim_sensitivity = 100;
        for (int a = 0; a < kControlActionCount; ++a) s.action_pads[a] = kControlActions[a].default_pad;
        return true;
    default:
        break;
    }
    // Bindings are limited to the listed texts, including "None" to unbind. No other action is
    // looked at, so one key or button may be bound to several actions at once.
    if (!in_list(option.choices, value)) return false;
    if (index < kKeshFirstPadOption) s.action_keys[index - kKeshFirstKeyOption] = value;
    else s.action_pads[index - kKeshFirstPadOption] = value;
    return true;
}

}  // namespace

// ---- 3. Slots ----------------------------------------------------------------------

int count_builtin_features(void* /*user*/) { return kBuiltinFeatureCount; }

int get_builtin_feature(void* user, int index, MeridoLauncherCModFeature* out, int /*flag*/) {
    // The index is checked before it reaches kFeatures, and out is not written on a refusal.
    if (!user || !out || index < 0 || index >= kBuiltinFeatureCount) return 0;
    const S& s = *static_cast<const S*>(user);
    const FeatureInfo& info = kFeatures[index];
    // Cleared first, so members not set below read as zero and no bytes of an earlier feature
    // remain in the record.
    std::memset(out, 0, sizeof *out);
    copy_text_bounded(out->feature_id, sizeof out->feature_id, info.feature_id);
    copy_text_bounded(out->package_id, sizeof out->package_id, info.package_id);
    copy_text_bounded(out->version, sizeof out->version, "0.1.0");
    copy_text_bounded(out->title, sizeof out->title, info.title);
    copy_text_bounded(out->name, sizeof out->name, info.name);
    copy_text_bounded(out->author, sizeof out->author, info.author);
    copy_text_bounded(out->description, sizeof out->description, info.description);
    copy_text_bounded(out->group, sizeof out->group, info.group);
    bool on = feature_enabled(s, index);
    const char* status = on ? "Enabled" : "Disabled";
    if (on && index == kWidescreen) {
        // The status shows the chosen mode's label while widescreen is on. An unknown mode falls
        // back to "Dynamic", in line with describe_option presenting it as "adaptive".
        const WidescreenMode* mode = find_widescreen_mode(s.widescreen_mode.c_str());
        status = mode ? mode->label : "Dynamic";
    } else if (on && index == kKeshControls) {
        status = "Enabled - click top screen to capture";
    }
    copy_text_bounded(out->status, sizeof out->status, status);
    out->enabled = on ? 1 : 0;
    out->option_count = info.option_count;
    out->capture_hint = index == kKeshControls ? 1 : 0;
    return 1;
}

int get_builtin_feature_option(void* user, const char* package_id, const char* feature_id, int index,
                               MeridoLauncherCModOption* out) {
    if (!user || !out) return 0;
    OptionView option;
    // One call covers unknown ids, a negative index and an index past the last option, so a
    // launcher can count upwards until it gets 0. The user pointer has been tested by then, as it
    // is dereferenced here.
    if (!describe_option(*static_cast<const S*>(user), find_feature(package_id, feature_id), index, &option)) return 0;
    std::memset(out, 0, sizeof *out);
    copy_text_bounded(out->option_id, sizeof out->option_id, option.id.c_str());
    copy_text_bounded(out->label, sizeof out->label, option.label);
    copy_text_bounded(out->help, sizeof out->help, option.help);
    copy_text_bounded(out->group, sizeof out->group, option.group);
    copy_text_bounded(out->value, sizeof out->value, option.value.c_str());
    copy_text_bounded(out->default_value, sizeof out->default_value, option.default_value.c_str());
    out->kind = option.kind;
    out->choice_count = choice_count(option);
    return 1;
}

int get_builtin_feature_option_choice(void* user, const char* package_id, const char* feature_id,
                                      const char* option_id, int index, MeridoLauncherCModChoice* out) {
    if (!user || !out) return 0;
    OptionView option;
    // The option is looked up by its id and rebuilt to learn which list it uses; its current value
    // plays no part in the answer.
    if (find_option(*static_cast<const S*>(user), find_feature(package_id, feature_id), option_id, &option) < 0)
        return 0;
    // choice_count picks the length of the same table that the next line reads, which keeps the
    // index in range for widescreen modes and ordinary lists alike.
    if (index < 0 || index >= choice_count(option)) return 0;
    Choice choice = option.widescreen_choices ? widescreen_choice(index) : option.choices.items[index];
    std::memset(out, 0, sizeof *out);
    copy_text_bounded(out->value, sizeof out->value, choice.value);
    copy_text_bounded(out->label, sizeof out->label, choice.label);
    return 1;
}

int set_builtin_feature_enabled(void* user, const char* package_id, const char* feature_id, int on) {
    int feature = find_feature(package_id, feature_id);
    if (!user || feature < 0) return 0;
    S& s = *static_cast<S*>(user);
    // Any nonzero value switches the feature on.
    bool value = on != 0;
    switch (feature) {
    case kWidescreen:
        s.adaptive_widescreen = value;
        // Switching on repairs a mode the table doesn't know, so an enabled widescreen feature
        // starts with a valid one. Switching off keeps the stored mode for the next time.
        if (value && !find_widescreen_mode(s.widescreen_mode.c_str())) s.widescreen_mode = "adaptive";
        break;
    case kKeshControls:
        s.kesh_controls = value;
        // Mouse aim has no option of its own here and follows the feature, so both flags must be
        // set together.
        s.mouse_aim = value;
        break;
    case kHdRendering: s.hd_rendering = value; break;
    case kDiagnostics: s.diagnostics = value; break;
    default: s.frame_interpolation = value; break;
    }
    return 1;
}

int set_builtin_feature_option(void* user, const char* package_id, const char* feature_id, const char* option_id,
                               const char* value) {
    if (!user || !value) return 0;
    S& s = *static_cast<S*>(user);
    int feature = find_feature(package_id, feature_id);
    OptionView option;
    // find_option also fills the view that store_option needs for its list check, so the lookup
    // has to come first. An unknown feature arrives as -1 and is refused by it.
    int index = find_option(s, feature, option_id, &option);
    if (index < 0) return 0;
    return store_option(s, feature, index, option, value) ? 1 : 0;
}

// ---- 4. Host shortcut --------------------------------------------------------------

namespace {

// The launcher's one host shortcut, "Virtual Stylus", is this action's binding pair.
int virtual_stylus_action() {
    for (int a = 0; a < kControlActionCount; ++a)
        if (std::strcmp(kControlActions[a].id, "virtual-stylus") == 0) return a;
    return -1;
}

// Returns a pointer to the live settings string, not a copy. A shortcut stored through it is
// therefore the same binding that the Kesh Controls option shows, and the reverse. Any nonzero pad
// selects the gamepad text.
std::string* shortcut_text(void* user, int shortcut, int pad) {
    const int a = virtual_stylus_action();
    if (!user || shortcut != 0 || a < 0) return nullptr;
    S& s = *static_cast<S*>(user);
    return pad ? &s.action_pads[a] : &s.action_keys[a];
}

}  // namespace

int get_host_shortcut_binding(void* user, int shortcut, int pad) {
    const std::string* text = shortcut_text(user, shortcut, pad);
    // -1 means there is no such shortcut, which differs from 0, a shortcut that exists but is
    // unbound.
    if (!text) return -1;
    const Choice* choices = pad ? kPadChoices : kKeyChoices;
    const int* codes = pad ? kPadCodes : kKeyCodes;
    const int count = pad ? int(std::size(kPadCodes)) : int(std::size(kKeyCodes));
    // The text's position in the choice table is its position in the code table: "Pad LT" is entry
    // 7, and kPadCodes[7] is 109. "None" is entry 0 and gives 0 in both tables.
    for (int i = 0; i < count; ++i)
        if (*text == choices[i].value) return codes[i];
    return 0;   // a text the game does not know binds nothing
}

int store_host_shortcut_binding(void* user, int shortcut, int pad, int code, char* reason, int reason_size) {
    std::string* text = shortcut_text(user, shortcut, pad);
    // A wrong shortcut index or null user is refused without writing a reason; the buffer is
    // filled only for a code that isn't in the table.
    if (!text) return 0;
    const Choice* choices = pad ? kPadChoices : kKeyChoices;
    const int* codes = pad ? kPadCodes : kKeyCodes;
    const int count = pad ? int(std::size(kPadCodes)) : int(std::size(kKeyCodes));
    for (int i = 0; i < count; ++i) {
        // The reverse of the lookup above: code 513 is found at the entry for "Mouse Left", and
        // that text is stored. Code 0 stores "None", which clears the binding. Codes are unique
        // within each table, so the first match is the only one.
        if (codes[i] != code) continue;
        *text = choices[i].value;
        return 1;
    }
    // The reason buffer is optional. Its size is tested as an int before the cast, since a
    // negative size would turn into a huge size_t.
    if (reason && reason_size > 0)
        copy_text_bounded(reason, size_t(reason_size),
                          pad ? "The game takes one of A, B, X, Y, a bumper, a trigger, a stick click, the d-pad, "
                                "Start or Back."
                              : "The game takes W, A, S, D, Q, E, F, C, V, 1 to 6, Tab, Space, Ctrl, Shift, Return "
                                "or a mouse button (Mods view, Kesh Controls).");
    return 0;
}

// ---- 5. Table ----------------------------------------------------------------------

void fill_mod_host_table(MeridoLauncherCModHost* table, LauncherModSettings* settings) {
    if (!table) return;
    // Must come before the assignments below, as it wipes the whole table, including anything a
    // caller had put there.
    std::memset(table, 0, sizeof *table);
    // Only the pointer is kept, so the settings record must outlive the launcher's use of the
    // table. It is handed back as the user argument, which the slots in this file cast to
    // LauncherModSettings; a pointer to any other type would be misread.
    table->user = settings;
    table->commit = commit_launcher_settings;
    table->last_error = get_settings_error;
    table->feature_count = count_builtin_features;
    table->get_feature = get_builtin_feature;
    table->get_feature_option = get_builtin_feature_option;
    table->get_feature_option_choice = get_builtin_feature_option_choice;
    table->set_feature_enabled = set_builtin_feature_enabled;
    table->set_feature_option = set_builtin_feature_option;
    table->package_extension = ".corvpak";
    table->package_description = "Nintendo DS mod package";
}
