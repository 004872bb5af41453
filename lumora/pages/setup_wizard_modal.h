// The first-run setup wizard ("First-run setup") and the "Setup progress" modal, for hosts
// that hand build work to the launcher through the setup-job block. What the drawers show
// is decided by the plain functions below: the console family, the heading and its intro,
// the step numbers and texts, the confirm button's tooltip, the progress status's warning
// test and its two-line cut. None of these texts pass through the translation hook.
#pragma once
#include <functional>
#include <string>

struct LauncherModel;
struct LauncherTheme;

// ---- Drawers

// Every frame, first of the global modals: polls the running setup job and shows it in
// "Setup progress" (with or without the setup-job block), else the wizard while the block
// is on and the wizard is open.
void draw_setup_wizard_modal(LauncherModel* model, const LauncherTheme& theme);
// Drawn by the wizard's drawer only, while a job runs.
void draw_setup_progress_modal(LauncherModel* model, const LauncherTheme& theme);
// The game-file dialog for one disc of the set; the chosen path becomes that disc's.
void request_disc_slot_picker(LauncherModel* model, int disc);

// ---- Text rules

// The needle occurs in the haystack, ASCII A-Z folded; false for an empty haystack (even
// with an empty needle), true for an empty needle otherwise. Both must be non-null.
bool contains_ignore_case(const char* haystack, const char* needle);

enum class SetupFamily { Generic, PlayStation, GameBoyAdvance, SuperNintendo };
// From the host's console name; null is generic.
SetupFamily setup_console_family(const char* console_name);
// The medium's word ("ROM" when the host gives none) and the game ("this game").
const char* setup_media_noun(const LauncherModel* model);
const char* setup_game_name(const LauncherModel* model);

// 0 for a step that is not shown.
struct SetupStepNumbers {
    int bios;
    int image;
    int disc;
};
SetupStepNumbers setup_step_numbers(bool bios_step);

// The main page's heading. prepare: the page offers the BIOS preparation actions (false
// when the heading alone tells of the preparation a disc step does).
struct SetupHeading {
    std::string title;
    std::string intro;
    bool prepare;
};
SetupHeading setup_main_heading(const LauncherModel* model);

struct SetupBiosStepTexts {
    const char* label;
    const char* hint;
    const char* dialog_title;
    const char* empty_path;
};
SetupBiosStepTexts setup_bios_step_texts(SetupFamily family);

// The hint under the image step's title.
std::string setup_image_hint(SetupFamily family);
// The "(?)" tooltip of a disc set.
std::string setup_disc_set_help();
// "OK" for the image step: a readable image and, for disc consoles, an accepted disc.
bool setup_image_ok(const LauncherModel* model);
// The extension as written (".BIN") when the selected PlayStation image is a track image
// (.bin or .img, the last "." of the path), else "".
std::string setup_track_image_extension(const LauncherModel* model);

// The optional disc step: shown when the build is not yet generated and the host can
// prepare a disc; its title, help and button in the host's words or the defaults.
bool setup_disc_step_shown(const LauncherModel* model);
std::string setup_disc_step_title(const LauncherModel* model);
const char* setup_disc_step_help(const LauncherModel* model);
const char* setup_disc_step_button(const LauncherModel* model);

// The confirm button's label, and its tooltip while disabled ("" for none).
std::string setup_confirm_label(const LauncherModel* model);
std::string setup_confirm_tooltip(const LauncherModel* model);

// The toolchain page shows its update variant.
bool toolchain_update_variant(const LauncherModel* model);
// "Installed: %s   Latest: %s", an unknown version reading "—".
std::string toolchain_version_line(const LauncherModel* model);

// ---- The progress modal

// The title: the job's, else the host's disc-step button, else "Setup".
const char* setup_progress_title(const LauncherModel* model);
// The status line: the job's message, or "Working…".
const char* setup_progress_status(const LauncherModel* model);
// A warning: starts with "WARNING", or holds "Do not close" or "DO NOT" (case kept).
bool setup_status_is_warning(const char* text);
// The bar's value: the job's fraction when it is 0 or more, else the pulse.
float setup_progress_value(const LauncherModel* model);

// The drawn height of the bytes [begin, end) wrapped at the box's width.
using TextHeightFunction = std::function<float(const char* begin, const char* end)>;
// The text when it fits the box's height, else its longest prefix (cut between characters)
// that still fits followed by "…"; at most 259 bytes.
std::string fit_status_to_box(const char* text, float box_height, const TextHeightFunction& height);

// ---- Links

// The toolchain repository's and the disc dumper's web addresses and the repository's
// owner, from the build's settings; empty ones show as plain text.
struct SetupLinks {
    std::string toolchain_owner;
    std::string toolchain_url;
    std::string toolchain_releases_url;
    std::string redumper_url;
};
const SetupLinks& setup_links();
// Tests put links of their own in place of the build's.
void set_setup_links(const SetupLinks& links);
// "<owner>/Kilnmark-toolchains", or "Kilnmark-toolchains" without an owner.
std::string toolchain_repository_path();
