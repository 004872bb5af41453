// The first-run setup wizard and its progress modal.
//
//   1. Text rules        family, nouns, step numbers, heading, step texts, confirm tooltip
//   2. Progress rules    title, status, warning test, bar value, the two-line cut
//   3. Links             the build's addresses and the link widget
//   4. Shared pieces     wrapped texts, framed status lines, padded buttons
//   5. Toolchain page
//   6. Main page         heading, BIOS step, image step (one image or a disc set), disc step,
//                        messages, actions
//   7. Drawers           the wizard's frame, the progress modal, the disc-slot dialog
#include "lumora/pages/setup_wizard_modal.h"

#include "lumora/model/bios_status.h"
#include "lumora/model/console_profiles.h"
#include "lumora/model/content_identification.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/remembered_selection.h"
#include "lumora/model/setup_jobs.h"
#include "lumora/model/setup_wizard.h"
#include "lumora/pages/page_views.h"
#include "lumora/pages/section_drawers.h"
#include "lumora/pages/setting_rows.h"
#include "lumora/setup_links.h"
#include "lumora/window/builtin_browser.h"
#include "lumora/window/file_dialogs.h"
#include "lumora/window/game_file_pickers.h"
#include "lumora/window/theme.h"
#include "lumora/window/url_opener.h"
#include "lumora/window/widgets.h"

#include "imgui.h"
#include "imgui_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Draws the first-run setup wizard and the modal that stands in for it while a setup job runs.
// Each frame draw_setup_wizard_modal polls the job, then shows either the progress modal or one
// wizard page, toolchain first when it is offered and still at step 0. Wording comes from small
// rule functions that read only the LauncherModel and the link table, so the drawers mostly lay
// out their results. Buttons change the model or start jobs. A job that starts during a page is
// noticed after that page is drawn, and the wizard popup is then closed in favour of the progress
// popup.
constexpr const char* kWizardPopup = "First-run setup";
constexpr const char* kProgressPopup = "Setup progress";
constexpr const char* kEllipsis = "…";
constexpr const char* kRepositoryName = "Kilnmark-toolchains";

bool non_empty(const char* text) { return text && *text; }

// Fills a pattern that has one or two %s places; with a single place the second argument is simply
// ignored. Output is cut at 1023 bytes, so longer wording loses its tail rather than overrunning
// the buffer.
std::string format(const char* pattern, const char* a, const char* b = "") {
    char out[1024];
    std::snprintf(out, sizeof out, pattern, a, b);
    return out;
}

bool disc_profile(const LauncherModel* m) { return m->profile && m->profile->disc_based; }
// Either of the two prepare callbacks counts. This decides whether the disc step appears and,
// through setup_main_heading, whether the action row gets a generate button.
bool hooked(const LauncherModel* m) { return m->prepare_content || m->prepare_content_with_progress; }
// The text "--" is the marker for a size that is not known. setup_image_ok and the disc step's
// button both refuse a selection in that state.
bool size_known(const LauncherModel* m) { return std::strcmp(m->content_size_text, "--") != 0; }
SetupFamily family_of(const LauncherModel* m) { return setup_console_family(m->console_name); }

// The redumper address in parentheses, or nothing without one.
std::string redumper_in_parentheses() {
    const std::string& url = setup_links().redumper_url;
    return url.empty() ? std::string() : " (" + url + ")";
}

}  // namespace

// ---- 1. Text rules ---------------------------------------------------------------------

bool contains_ignore_case(const char* haystack, const char* needle) {
    // An empty haystack gives false even for an empty needle, while an empty needle matches any
    // other haystack.
    if (!haystack || !needle || !*haystack) return false;
    // Folds ASCII letters only, independent of the locale; other bytes must match exactly.
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    const size_t n = std::strlen(needle), h = std::strlen(haystack);
    // Written as start + n <= h because both lengths are unsigned: h - n would wrap round to a
    // huge number when the needle is the longer one.
    for (size_t start = 0; start + n <= h; ++start) {
        size_t i = 0;
        while (i < n && fold(haystack[start + i]) == fold(needle[i])) ++i;
        if (i == n) return true;
    }
    return false;
}

// Derives the family from the console's display name by substring, first match wins. "Sony
// PlayStation" gives PlayStation and "Game Boy Advance" gives GameBoyAdvance, while "Game Boy
// Color" matches none of the tests and falls through to Generic, as does a null name.
SetupFamily setup_console_family(const char* name) {
    if (!name) return SetupFamily::Generic;
    if (contains_ignore_case(name, "PLAYSTATION") || contains_ignore_case(name, "PSX") ||
        contains_ignore_case(name, "PS1"))
        return SetupFamily::PlayStation;
    if (contains_ignore_case(name, "GAME BOY ADVANCE") || contains_ignore_case(name, "GBA"))
        return SetupFamily::GameBoyAdvance;
    if (contains_ignore_case(name, "SUPER NINTENDO") || contains_ignore_case(name, "SNES"))
        return SetupFamily::SuperNintendo;
    return SetupFamily::Generic;
}

// Falls back to "ROM" for a null model or a missing or empty noun, so callers can put the result
// straight into a sentence.
const char* setup_media_noun(const LauncherModel* m) {
    return m && non_empty(m->media_noun) ? m->media_noun : "ROM";
}

const char* setup_game_name(const LauncherModel* m) { return m && non_empty(m->title) ? m->title : "this game"; }

// Numbers run in the order BIOS, image, disc. Without a BIOS step the others move up by one and
// the BIOS number is 0, which is not displayed. The BIOS labels in setup_bios_step_texts carry a
// fixed "1.", so that step has to stay first.
SetupStepNumbers setup_step_numbers(bool bios_step) {
    return bios_step ? SetupStepNumbers{1, 2, 3} : SetupStepNumbers{0, 1, 2};
}

// Picks title, intro and the prepare flag in a fixed order: a BIOS that needs preparing, then
// confirm mode, then plain first-time setup. The prepare flag is what makes draw_main_actions
// offer the generate and OpenBIOS buttons instead of a confirmation.
SetupHeading setup_main_heading(const LauncherModel* m) {
    SetupHeading h{"", "", false};
    if (!m) return h;
    const SetupFamily family = family_of(m);
    const char* noun = setup_media_noun(m);
    const char* game = setup_game_name(m);
    const bool bios_step = m->needs_bios;
    // Confirm mode means the build exists and only the selections are to be confirmed; it also
    // hides the disc step through setup_disc_step_shown.
    const bool generate = model_setup_confirm_mode(m) != 0;
    if (model_bios_needs_prepare(m)) {
        h.prepare = true;
        if (model_can_prepare_bios(m)) {
            h.title = model_prepare_bios_title(m);
            h.intro = model_prepare_bios_help(m);
        } else {
            h.title = "Rebuild required for this BIOS";
            h.intro = format("%s was built against a different BIOS. Keep your selection below and choose Generate & "
                             "rebuild to compile this one in (you need a disc image for that), or switch back to "
                             "OpenBIOS to play now.",
                             game);
        }
        // Outside confirm mode a hooked host already gets the disc step with its own generate
        // button. Dropping the flag here avoids a second such button in the action row; the title
        // and intro set above are kept.
        if (!generate && hooked(m)) h.prepare = false;
        return h;
    }
    if (generate) {
        h.title = format(bios_step ? "Confirm BIOS and %s" : "Confirm %s", noun);
        if (!bios_step)
            h.intro = format("This build is already ready. Confirm a playable %s below — the previous pick was cleared "
                             "from settings.",
                             noun);
        else if (family == SetupFamily::PlayStation)
            h.intro = format("This build is already generated. Select a PlayStation BIOS (or keep OpenBIOS) and a "
                             "Redump-style .cue with sibling .bin tracks so %s can launch. Your previous disc/BIOS "
                             "picks were cleared from settings.",
                             game);
        else
            h.intro = format("This build is already ready. Confirm a BIOS image and a playable %s below — previous "
                             "picks were cleared from settings.",
                             noun);
        return h;
    }
    h.title = "Setup required";
    // Tested ahead of bios_step, so this family gets its own wording whether or not the model asks
    // for a BIOS.
    if (family == SetupFamily::SuperNintendo)
        h.intro = format("%s needs a playable Super Nintendo %s before you can launch. Pick your file below (you must "
                         "legally own this dump).",
                         game, noun);
    else if (!bios_step)
        h.intro = format("%s needs a playable %s before you can launch. Pick your file below (you must legally own "
                         "this dump).",
                         game, noun);
    else if (family == SetupFamily::PlayStation)
        h.intro = format("%s needs a %s to launch. You must legally own the dumps.", game, noun);
    else if (family == SetupFamily::GameBoyAdvance)
        h.intro = format("%s needs a Game Boy Advance BIOS dump and a playable %s before you can launch. Pick both "
                         "below (you must legally own these dumps).",
                         game, noun);
    else
        h.intro = format("%s needs a BIOS image and a playable %s before you can launch. Pick both below (you must "
                         "legally own these dumps).",
                         game, noun);
    return h;
}

// The returned texts are the step's label, its hint, the file dialog's title and the words shown
// in place of a path. For PlayStation the last one reads "OpenBIOS", because an empty path there
// is a usable choice and not a gap.
SetupBiosStepTexts setup_bios_step_texts(SetupFamily family) {
    switch (family) {
    case SetupFamily::GameBoyAdvance:
        return {"1. GBA BIOS (required)",
                "Browse for your gba_bios.bin dump (16 KB, SHA-1 300c20df… — dumped from a Game Boy Advance). Setup "
                "packages do not ship a redistributable GBA BIOS.",
                "Select GBA BIOS (gba_bios.bin)", "(none selected)"};
    case SetupFamily::PlayStation:
        return {"1. PlayStation BIOS (optional)",
                "Optional — OpenBIOS is used unless you browse for a retail dump (exactly 512 KB).",
                "Select PlayStation BIOS (SCPH1001.BIN)", "OpenBIOS"};
    default:
        return {"1. BIOS", "Browse for a BIOS image required by this console.", "Select BIOS file", "(none selected)"};
    }
}

// Only the PlayStation text is assembled at run time, since it takes in the redumper address from
// the current links; with no address the parentheses vanish too.
std::string setup_image_hint(SetupFamily family) {
    switch (family) {
    case SetupFamily::PlayStation:
        return "NOTE: brindle games require a .cue + .bin dump of the disc, a .chd compressed dump, or an official "
               "re-release image (.car, e.g. from the Steam Special Edition). Note the number of tracks required by "
               "this project; multitrack discs are often Redump-formatted dumps. You can generate your own from the "
               "original disc with redumper" +
               redumper_in_parentheses() + ". You cannot convert a single-track .bin or .iso to multitrack.";
    case SetupFamily::GameBoyAdvance: return "Select your verified Game Boy Advance ROM (.gba).";
    case SetupFamily::SuperNintendo: return "Select your Super Nintendo ROM (.sfc / .smc).";
    default: return "Select your game ROM file.";
    }
}

std::string setup_disc_set_help() {
    return "brindle games require a .cue + .bin dump of the disc, a .chd compressed dump, or an official re-release "
           "image (.car, e.g. from the Steam Special Edition).\n\nA single-track .bin or .iso cannot be converted to "
           "multitrack. Redump-style dumps are the usual source; you can make your own from the original disc with "
           "redumper" +
           redumper_in_parentheses() + ".\n\nAlways point Generate at the .cue when one exists.";
}

// Decides the "OK" or "Needed" word of the single-image step. Any content needs a selection with a
// known size; for disc profiles the verdict must also be something other than 0 or 3.
bool setup_image_ok(const LauncherModel* m) {
    if (!m || !m->content_selected || !size_known(m)) return false;
    return !disc_profile(m) || (m->disc_verdict != 0 && m->disc_verdict != 3);
}

// Returns the extension only when a PlayStation selection is a .bin or .img, and an empty string
// otherwise. A non-empty result makes the image step advise picking the .cue. The spelling is
// kept, so "GAME.BIN" gives ".BIN".
std::string setup_track_image_extension(const LauncherModel* m) {
    if (!m || family_of(m) != SetupFamily::PlayStation || !m->content_selected) return "";
    // Finds the last dot of the whole path, folders included. For "/my.games/disc" that yields
    // ".games/disc", which matches neither extension, so a dotted folder does no harm.
    const char* dot = std::strrchr(m->content_path, '.');
    if (!dot) return "";
    return equals_ignore_case(dot, ".bin") || equals_ignore_case(dot, ".img") ? dot : "";
}

// Must stay in step with the rule in setup_main_heading that clears the prepare flag: both rest on
// confirm mode being off and a prepare callback being present, so that the generate button appears
// in one place.
bool setup_disc_step_shown(const LauncherModel* m) { return m && !model_setup_confirm_mode(m) && hooked(m); }

// The host's own title in setup_texts[0] wins over the built-in ones, but the number is put in
// front either way. A PlayStation game with a BIOS step and no host title gets "3. Generate from
// disc"; without the BIOS step it is "2. Generate from disc".
std::string setup_disc_step_title(const LauncherModel* m) {
    if (!m) return "";
    const int number = setup_step_numbers(m->needs_bios).disc;
    char out[128];
    if (non_empty(m->setup_texts[0]))
        std::snprintf(out, sizeof out, "%d. %s", number, m->setup_texts[0]);
    else
        std::snprintf(out, sizeof out, family_of(m) == SetupFamily::PlayStation ? "%d. Generate from disc"
                                                                                 : "%d. Convert raw dump (optional)",
                      number);
    return out;
}

// A host text in setup_texts[1] replaces both built-in ones. The result points into the model or
// at a literal, so callers need not free it.
const char* setup_disc_step_help(const LauncherModel* m) {
    if (m && non_empty(m->setup_texts[1])) return m->setup_texts[1];
    if (m && family_of(m) == SetupFamily::PlayStation)
        return "Uses the selected disc image (.cue + track .bin files, or a single-file .bin/.car) with the local SDK, "
               "then verifies digests against the game identity. Always point Generate at the .cue when one exists.";
    return "If your disc image is a raw dump that this game cannot boot directly, convert it here. Output is written "
           "next to the game.";
}

// The host hands the button's text through its page hook.
const char* setup_disc_step_button(const LauncherModel* m) {
    if (!m) return "Convert raw dump…";
    // The hook pointer is read as a zero-terminated string, both here and in setup_progress_title,
    // so a host must not store anything else in it.
    const char* host = static_cast<const char*>(m->setup_page_hook);
    if (non_empty(host)) return host;
    // The label promises a rebuild only if one is wanted after preparing and a rebuild callback
    // exists; otherwise it names the preparation alone.
    if (m->build_after_prepare && m->rebuild) return "Generate & rebuild…";
    return family_of(m) == SetupFamily::PlayStation ? "Prepare disc…" : "Convert raw dump…";
}

// In confirm mode the label names what is being confirmed, for example "Confirm BIOS and ROM" when
// a BIOS is needed and no noun is set. In all other cases it is "Continue to launcher".
std::string setup_confirm_label(const LauncherModel* m) {
    if (!m || !model_setup_confirm_mode(m)) return "Continue to launcher";
    char out[64];
    std::snprintf(out, sizeof out, m->needs_bios ? "Confirm BIOS and %s" : "Confirm %s", setup_media_noun(m));
    return out;
}

// Explains a disabled confirm button with the first reason that applies, so the order matters: a
// missing selection comes before a running job, and a BIOS that needs preparing before the general
// BIOS check. Whether the button is enabled is decided separately by model_selection_ready; when
// no reason here fits, the empty result shows no tooltip.
std::string setup_confirm_tooltip(const LauncherModel* m) {
    if (!m) return "";
    if (!m->content_selected || !m->content_path[0]) return format("Select a %s first", setup_media_noun(m));
    if (m->job_running) return "Wait for the current job to finish";
    if (m->needs_bios && m->bios_needs_prepare)
        return model_can_prepare_bios(m) ? "Prepare this BIOS first, or switch to OpenBIOS"
                                         : "Generate & rebuild with this BIOS first, or switch to OpenBIOS";
    if (m->needs_bios && !m->bios_ok) return "BIOS check required";
    // The track layout is given as a reason only while netplay is on and the profile is a disc
    // one.
    if (m->netplay_on && disc_profile(m) && !m->disc_tracks_ok) return "Disc mount / track layout not accepted";
    return "";
}

bool toolchain_update_variant(const LauncherModel* m) {
    // An update is offered only over a toolchain that is ready. Once the player has chosen to keep
    // the current one the page no longer counts as an update, until the Back button clears that
    // choice.
    return m && m->toolchain_ready && m->toolchain_update_available && !m->toolchain_keep_current;
}

std::string toolchain_version_line(const LauncherModel* m) {
    if (!m) return "";
    char out[160];
    std::snprintf(out, sizeof out, "Installed: %s   Latest: %s",
                  m->toolchain_installed_version[0] ? m->toolchain_installed_version : "—",
                  m->toolchain_latest_version[0] ? m->toolchain_latest_version : "—");
    return out;
}

// ---- 2. Progress rules -----------------------------------------------------------------

const char* setup_progress_title(const LauncherModel* m) {
    if (!m) return "Setup";
    if (m->job_title[0]) return m->job_title;
    const char* host = static_cast<const char*>(m->setup_page_hook);
    return non_empty(host) ? host : "Setup";
}

const char* setup_progress_status(const LauncherModel* m) {
    return m && m->job_message[0] ? m->job_message : "Working…";
}

// Tells whether a status gets the warning colour. "WARNING" counts only at the very start, the
// other two phrases anywhere, and all three are case-sensitive.
bool setup_status_is_warning(const char* text) {
    if (!text) return false;
    return std::strncmp(text, "WARNING", 7) == 0 || std::strstr(text, "Do not close") || std::strstr(text, "DO NOT");
}

float setup_progress_value(const LauncherModel* m) {
    if (!m) return 0.0f;
    // A negative progress means the job cannot say how far it is, and the bar follows job_pulse
    // instead. Zero is a real value: 0.0 draws an empty bar, while -1.0 draws the pulse.
    return m->job_progress >= 0.0f ? m->job_progress : m->job_pulse;
}

// Shortens a status by binary search on its byte length, measuring each candidate through the
// height callback. The callback gets begin and end pointers, which keeps this function free of
// ImGui. Null gives an empty string, and text that already fits comes back unchanged, without the
// ellipsis or the byte limit below.
std::string fit_status_to_box(const char* text, float box_height, const TextHeightFunction& height) {
    if (!text) return "";
    const std::string_view t(text);
    if (height(t.data(), t.data() + t.size()) <= box_height) return std::string(t);
    // UTF-8 continuation bytes have the bit pattern 10xxxxxx, so cutting in front of one would
    // split a character. The end of the text is never treated as one.
    auto continuation = [&](size_t at) { return at < t.size() && (static_cast<unsigned char>(t[at]) & 0xC0) == 0x80; };
    auto fits = [&](size_t bytes) {
        // Measured with the ellipsis attached, since the ellipsis itself may push the last word
        // onto another line.
        const std::string candidate = std::string(t.substr(0, bytes)) + kEllipsis;
        return height(candidate.data(), candidate.data() + candidate.size()) <= box_height;
    };
    // The longest prefix that fits with "…" after it. A cut point never lands inside a
    // character: it moves back to the character's start, never below the best so far.
    size_t lo = 0, hi = t.size(), answer = 0;
    for (;;) {
        // Rounds up on purpose. With lo 6 and hi 7 this gives 7; rounding down would give 6, equal
        // to lo, and the loop would stop without ever trying 7.
        size_t mid = (lo + hi + 1) / 2;
        while (mid > lo && continuation(mid)) --mid;
        // Reached when lo and hi meet or when stepping back to a character start lands on lo.
        // Without this exit the same length would be tried for ever.
        if (mid <= lo) {
            answer = lo;
            break;
        }
        if (fits(mid)) {
            if (mid >= hi) {
                answer = mid;
                break;
            }
            lo = mid;
        } else {
            hi = mid - 1;
            if (lo >= hi) {
                answer = lo;
                break;
            }
        }
    }
    // At most 259 bytes with the ellipsis.
    const size_t limit = 259 - std::strlen(kEllipsis);
    if (answer > limit) answer = utf8_prefix_length(text, limit);
    return std::string(t.substr(0, answer)) + kEllipsis;
}

// ---- 3. Links --------------------------------------------------------------------------

namespace {

// Holds the one link table behind setup_links and set_setup_links. It is filled from the build's
// macros on the first call, so it is ready however early it is asked for.
SetupLinks& links_in_use() {
    static SetupLinks links{LUMORA_TOOLCHAIN_OWNER, LUMORA_TOOLCHAIN_URL, LUMORA_TOOLCHAIN_RELEASES_URL,
                            LUMORA_REDUMPER_URL};
    return links;
}

// A link that opens through the window's URL opener, with its address as the tooltip;
// without a usable web address the label is muted text.
void draw_url_link(const char* label, const std::string& url, const LauncherTheme& theme) {
    if (!is_web_address(url.c_str())) {
        ImGui::TextColored(theme_colour(theme, 12), "%s", label);
        return;
    }
    // The label doubles as the widget's ID, so two links in the same ID scope need different
    // labels.
    if (ImGui::TextLink(label)) {
        std::string error;
        open_url(url.c_str(), error);
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", url.c_str());
}

}  // namespace

// Returns a reference to the shared table and not a snapshot; a later set_setup_links changes what
// the holder of the reference sees.
const SetupLinks& setup_links() { return links_in_use(); }
// Replaces all the links at once. A caller who wants to change one address should copy
// setup_links(), edit the copy and pass it back.
void set_setup_links(const SetupLinks& links) { links_in_use() = links; }

// Used both as the visible link label and inside the zip hint. Without an owner the repository
// name stands alone, with no leading slash.
std::string toolchain_repository_path() {
    const std::string& owner = setup_links().toolchain_owner;
    return owner.empty() ? kRepositoryName : owner + "/" + kRepositoryName;
}

// ---- 4. Shared pieces ------------------------------------------------------------------

namespace {

// Wrapped at the content region's right edge.
void wrapped(const char* text, const ImVec4& colour) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

// ImGui adds its item spacing around the dummy as well, so the visible distance is larger than the
// number given.
void gap(float pixels) { ImGui::Dummy(ImVec2(0.0f, pixels)); }

// "OK" in the success colour or "Needed" in the warning colour, on a line of framed widgets.
void status_word(bool ok, const LauncherTheme& theme) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(theme_colour(theme, ok ? 13 : 14), "%s", ok ? "OK" : "Needed");
    ImGui::SameLine();
}

// A path cut from the left to the width, then the cursor on the same line.
void fitted_path(const char* text, float width, size_t max_bytes, const ImVec4& colour) {
    char out[260];
    fit_text_ellipsis_left(text, out, std::min(sizeof out, max_bytes + 1), width);
    ImGui::TextColored(colour, "%s", out);
}

bool padded_button(const char* label, ImVec2 size) {
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(12.0f, 6.0f));
    const bool pressed = ImGui::Button(label, size);
    ImGui::PopStyleVar();
    return pressed;
}

// Meant to be called right after the button's EndDisabled, while that button is still the last
// ImGui item. Null or empty text shows nothing.
void tooltip_when_disabled(bool disabled, const char* text) {
    if (disabled && non_empty(text)) hover_tooltip(text, true);
}

// Shows the last job message and the notice, one below the other, each only when it is set. Both
// pages call it after their steps, so a message written by a step's button appears in the same
// frame.
void messages(const LauncherModel* m, const LauncherTheme& theme) {
    if (m->job_message[0]) {
        gap(8.0f);
        wrapped(m->job_message, theme_colour(theme, 13));
    }
    if (m->setup_notice[0]) {
        gap(6.0f);
        wrapped(m->setup_notice, theme_colour(theme, 14));
    }
}

// Only records the wish in the model's action field; nothing is closed here.
void quit_button(LauncherModel* m) {
    if (ImGui::Button("Quit", ImVec2(100.0f, 34.0f))) m->action = kActionQuit;
}

// ---- 5. Toolchain page -----------------------------------------------------------------

void pick_toolchain_zip(LauncherModel* m) {
    LauncherPickerRequest request;
    request.kind = kPickerKindOpen;
    request.title = "Select cmake-clang-v1 toolchain zip";
    request.patterns = {"*.zip"};
    request.description = "Toolchain zip archives";
    if (m->toolchain_zip_path[0]) request.default_path = m->toolchain_zip_path;
    request.embed = true;
    request.on_result = [m](const char* path) { on_toolchain_zip_picked(m, path); };
    open_file_dialog(m, request);
}

// Lays out the first wizard page in either its install or its update wording. Next starts the
// toolchain job; draw_setup_wizard_modal sees job_running afterwards and switches to the progress
// modal, so this function must not close the popup itself.
void draw_toolchain_page(LauncherModel* m, const LauncherTheme& theme) {
    const bool update = toolchain_update_variant(m);
    const std::string repository = toolchain_repository_path();
    ImGui::TextColored(theme_colour(theme, 7), "%s", update ? "Toolchain update" : "Build tools");
    wrapped(format(update ? "%s found a newer portable cmake/clang pack. Update now (recommended), keep your current "
                            "install for this session, or install from an offline zip."
                          : "%s builds game sources on your machine. Install the portable cmake/clang pack "
                            "(cmake-clang-v1), or provide a matching zip for offline setup.",
                   setup_game_name(m))
                .c_str(),
            theme_colour(theme, 12));

    gap(12.0f);
    ImGui::TextUnformatted("1. Portable toolchain");
    wrapped("Automatic download pulls the latest cmake-clang-v1 release and caches it for reuse across titles (no "
            "per-game version pin). Uncheck to browse a local zip instead (for offline machines, grab a release asset "
            "from the repo below).",
            theme_colour(theme, 12));
    // With neither version known and no update pending the line would hold two dashes, so it is
    // left out.
    if (update || m->toolchain_installed_version[0] || m->toolchain_latest_version[0]) {
        gap(4.0f);
        ImGui::TextColored(theme_colour(theme, update ? 14 : 13), "%s", toolchain_version_line(m).c_str());
    }
    gap(4.0f);
    ImGui::TextColored(theme_colour(theme, 12), "%s", "Source / manual download:");
    ImGui::SameLine();
    draw_url_link(repository.c_str(), setup_links().toolchain_url, theme);

    gap(6.0f);
    // The checkbox edits a local copy that is written back only on a change. Switching automatic
    // download on also clears the notice.
    bool automatic = m->toolchain_auto_download;
    if (ImGui::Checkbox(update ? "Download toolchain update##tc" : "Download latest portable toolchain##tc", &automatic)) {
        m->toolchain_auto_download = automatic;
        if (automatic) m->setup_notice[0] = '\0';
    }
    // Read from the model again, so the zip section appears or disappears in the same frame as the
    // click.
    if (!m->toolchain_auto_download) {
        gap(8.0f);
        ImGui::TextUnformatted("Toolchain zip");
        wrapped(("Select a cmake-clang-v1-*.zip from " + repository + " releases.").c_str(), theme_colour(theme, 12));
        draw_url_link("Open Kilnmark-toolchains releases", setup_links().toolchain_releases_url, theme);
        gap(4.0f);
        const bool chosen = m->toolchain_zip_path[0] != '\0';
        status_word(chosen, theme);
        fitted_path(chosen ? m->toolchain_zip_path : "(none selected)", 320.0f, 219,
                    theme_colour(theme, chosen ? 11 : 12));
        ImGui::SameLine();
        if (padded_button("Browse zip…##tc", ImVec2(128.0f, 32.0f))) pick_toolchain_zip(m);
    }

    messages(m, theme);
    gap(14.0f);
    // Asked after the checkbox and the zip picker, so the Next button reflects what was changed
    // further up in this frame.
    const bool done = model_toolchain_step_done(m) != 0;
    ImGui::BeginDisabled(!done);
    const bool next = ImGui::Button(update ? "Update##tc_next" : "Next##tc_next", ImVec2(140.0f, 34.0f));
    ImGui::EndDisabled();
    tooltip_when_disabled(!done, "Enable automatic download or select a toolchain zip");
    if (next) start_toolchain_job(m);
    if (update) {
        ImGui::SameLine();
        if (ImGui::Button("Skip for now##tc_skip", ImVec2(140.0f, 34.0f))) model_keep_current_toolchain(m);
        hover_tooltip("Keep the installed toolchain for this session.");
    }
    ImGui::SameLine();
    quit_button(m);
}

// ---- 6. Main page ----------------------------------------------------------------------

void draw_bios_step(LauncherModel* m, const LauncherTheme& theme, SetupFamily family) {
    const SetupBiosStepTexts texts = setup_bios_step_texts(family);
    ImGui::TextUnformatted(texts.label);
    wrapped(texts.hint, theme_colour(theme, 12));
    const bool chosen = m->settings.bios_path[0] != '\0';
    // Follows bios_ok and not whether a path was chosen, because an empty path can stand for
    // OpenBIOS.
    status_word(m->bios_ok, theme);
    fitted_path(chosen ? m->settings.bios_path : texts.empty_path, 300.0f, 219, theme_colour(theme, chosen ? 11 : 12));
    ImGui::SameLine();
    // The padding covers both buttons, so the matching pop sits after the PlayStation branch and
    // runs for every family.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(12.0f, 6.0f));
    if (ImGui::Button("Browse BIOS##setup", ImVec2(120.0f, 32.0f))) request_bios_picker(m, texts.dialog_title, true);
    if (family == SetupFamily::PlayStation) {
        ImGui::SameLine();
        ImGui::BeginDisabled(!chosen);
        // An empty path is how OpenBIOS is selected. The button is disabled while the path is
        // already empty.
        if (ImGui::Button("Use OpenBIOS##setup", ImVec2(128.0f, 32.0f))) model_select_bios(m, "");
        ImGui::EndDisabled();
        hover_tooltip(chosen ? "Switch to bundled OpenBIOS (no rebuild)." : "OpenBIOS is already selected.", true);
    }
    ImGui::PopStyleVar();
    if (m->bios_status_text[0])
        wrapped(m->bios_status_text, theme_colour(theme, m->bios_refused || m->bios_needs_prepare ? 14 : 12));
    gap(12.0f);
}

void browse_content(LauncherModel* m, SetupFamily family) {
    char title[96];
    std::snprintf(title, sizeof title,
                  family == SetupFamily::PlayStation ? "Select %s (.cue/.bin/.car/.chd)" : "Select %s",
                  setup_media_noun(m));
    const GameFileFilter filter = game_file_filter(m);
    request_rom_picker(m, title, filter.patterns, filter.count, filter.description, true);
}

// Used when the model has at most one disc. The status word comes from setup_image_ok, and disc
// profiles also get the verdict panel below the path.
void draw_single_image_step(LauncherModel* m, const LauncherTheme& theme, SetupFamily family, int number) {
    char heading[160];
    std::snprintf(heading, sizeof heading, "%d. %s image", number, setup_media_noun(m));
    ImGui::TextUnformatted(heading);
    wrapped(setup_image_hint(family).c_str(), theme_colour(theme, 12));
    if (family == SetupFamily::PlayStation) draw_url_link("Open redumper", setup_links().redumper_url, theme);

    status_word(setup_image_ok(m), theme);
    fitted_path(m->content_selected ? m->content_path : "(none selected)", 360.0f, 219, theme_colour(theme, 11));
    ImGui::SameLine();
    char browse[48];
    std::snprintf(browse, sizeof browse, "Browse %s##setup", setup_media_noun(m));
    if (padded_button(browse, ImVec2(128.0f, 32.0f))) browse_content(m, family);

    if (disc_profile(m)) draw_disc_verdict_panel(m, theme, ImGui::GetContentRegionAvail().x);
    const std::string extension = setup_track_image_extension(m);
    if (!extension.empty())
        wrapped(format("You picked a track image (%s). Prefer the matching .cue in the same folder so multitrack discs "
                       "are handled correctly.",
                       extension.c_str())
                    .c_str(),
                theme_colour(theme, 14));
}

void draw_disc_row(LauncherModel* m, const LauncherTheme& theme, int disc) {
    // Every row has a button labelled "Browse"; the disc index on the ID stack keeps their IDs
    // apart.
    ImGui::PushID(disc);
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(theme_colour(theme, 11), "%s", model_disc_label(m, disc));
    ImGui::SameLine(72.0f);
    // Keeps room for the 88-pixel browse button and a 12-pixel margin: with 400 pixels left on the
    // line, the path gets 300.
    const float width = ImGui::GetContentRegionAvail().x - 88.0f - 12.0f;
    // Three cases in order: a located disc shows its path, a missing disc with a known file name
    // shows what to look for, and otherwise the row says nothing is selected.
    if (model_disc_present(m, disc)) {
        const char* path = model_disc_path(m, disc);
        fitted_path(path, width, 259, theme_colour(theme, 11));
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", path);
    } else if (const char* name = model_disc_file_name(m, disc); non_empty(name)) {
        fitted_path(name, width, 259, theme_colour(theme, 12));
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("Look for a file named:\n%s", name);
    } else {
        ImGui::TextColored(theme_colour(theme, 12), "%s", "(not selected)");
    }
    same_line_flush_right(88.0f, ImGui::GetStyle().ItemSpacing.x);
    if (ImGui::Button("Browse", ImVec2(88.0f, 0.0f))) request_disc_slot_picker(m, disc);
    ImGui::PopID();
}

// Draws the list for games with several discs, with a count of those located and a button that
// searches for the rest from one that was picked.
void draw_disc_set_step(LauncherModel* m, const LauncherTheme& theme, int number) {
    const int count = model_disc_count(m);
    const int located = model_present_disc_count(m);
    char line[96];
    std::snprintf(line, sizeof line, "%d. Disc images (%d)", number, count);
    ImGui::TextUnformatted(line);
    std::snprintf(line, sizeof line, "%d of %d located", located, count);
    ImGui::TextColored(theme_colour(theme, located >= count ? 13 : 14), "%s", line);
    ImGui::SameLine();
    ImGui::TextColored(theme_colour(theme, 12), "%s", "- all discs are required.");
    ImGui::SameLine();
    ImGui::TextColored(theme_colour(theme, 12), "%s", "(?)");
    if (ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(ImGui::GetFontSize() * 32.0f);
        ImGui::TextUnformatted(setup_disc_set_help().c_str());
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }

    const ImGuiStyle& style = ImGui::GetStyle();
    // One framed row per disc plus the child's padding at top and bottom. With 3 discs, rows of 23
    // pixels and padding of 8, that is 3 * 23 + 2 * 8 = 85. The child has no scrollbar, so a
    // taller row needs this sum changed too.
    const float height = float(count) * ImGui::GetFrameHeightWithSpacing() + 2.0f * style.WindowPadding.y;
    if (ImGui::BeginChild("##setup_discs", ImVec2(0.0f, height), ImGuiChildFlags_Borders, ImGuiWindowFlags_NoScrollbar))
        for (int disc = 0; disc < count; ++disc) draw_disc_row(m, theme, disc);
    // ImGui requires EndChild even when BeginChild returned false, which is why it stands outside
    // the condition.
    ImGui::EndChild();

    // Searching needs at least one disc to start from and one still missing: with 3 discs it is
    // enabled at 1 or 2 located. Only the case of none located gets a tooltip.
    const bool enabled = located > 0 && located < count;
    ImGui::BeginDisabled(!enabled);
    const bool find = ImGui::Button("Find other discs", ImVec2(150.0f, 28.0f));
    ImGui::EndDisabled();
    tooltip_when_disabled(located == 0, "Pick one disc first, then this looks for the rest.");
    if (find) {
        // The outcome goes into job_message although no job ran; draw_main_page calls messages
        // after this step, so it shows at once.
        const int found = model_find_sibling_discs(m);
        if (found > 0)
            std::snprintf(m->job_message, sizeof m->job_message, "Located %d more disc image(s).", found);
        else
            std::snprintf(m->job_message, sizeof m->job_message, "%s",
                          "No sibling disc images found next to the one you picked -- browse for them.");
    }
}

// Used when the disc step does not depend on the wizard's own selection. PlayStation gets a narrow
// filter, while other families also get "*.*", since a raw dump may have any extension.
void pick_disc_to_prepare(LauncherModel* m, SetupFamily family) {
    LauncherPickerRequest request;
    request.kind = kPickerKindOpen;
    if (family == SetupFamily::PlayStation) {
        request.title = "Select disc (.cue/.bin/.car)";
        request.patterns = {"*.cue", "*.bin", "*.car"};
        request.description = "PlayStation disc (.cue/.bin/.car)";
    } else {
        request.title = "Select raw disc dump to convert";
        request.patterns = {"*.cue", "*.iso", "*.bin", "*.img", "*.car", "*.chd", "*.*"};
        request.description = "Disc dump";
    }
    request.embed = true;
    request.on_result = [m](const char* path) { on_disc_image_picked(m, path); };
    open_file_dialog(m, request);
}

void draw_disc_step(LauncherModel* m, const LauncherTheme& theme, SetupFamily family) {
    gap(12.0f);
    ImGui::TextUnformatted(setup_disc_step_title(m).c_str());
    wrapped(setup_disc_step_help(m), theme_colour(theme, 12));
    char label[320];
    // The part after ### alone makes up the button's ID, so the button stays the same widget when
    // the host or the model changes its text.
    std::snprintf(label, sizeof label, "%s###setup_disc_step", setup_disc_step_button(m));
    // Two ways to get the disc: without this flag the button opens a file dialog, and the callback
    // carries on from there; with it the button starts the job directly on the content already
    // selected.
    if (!m->generate_needs_content) {
        if (ImGui::Button(label, ImVec2(240.0f, 32.0f))) pick_disc_to_prepare(m, family);
        return;
    }
    // Asks for a selection with a path and a known size. Unlike setup_image_ok, it does not look
    // at the disc verdict.
    const bool ready = m->content_selected && m->content_path[0] && size_known(m);
    ImGui::BeginDisabled(!ready);
    const bool pressed = ImGui::Button(label, ImVec2(240.0f, 32.0f));
    ImGui::EndDisabled();
    tooltip_when_disabled(!ready, format("Select a verified %s first", setup_media_noun(m)).c_str());
    if (pressed) start_disc_prepare_job(m, m->content_path);
}

// Draws the bottom row: Back if a toolchain page exists, then one of three forms (prepare,
// automatic confirmation, confirm button), then Quit. The heading is the one worked out at the top
// of the page, so title and buttons agree within a frame.
void draw_main_actions(LauncherModel* m, const SetupHeading& heading) {
    if (m->toolchain_offered) {
        if (ImGui::Button("Back", ImVec2(100.0f, 34.0f))) {
            m->setup_wizard_step = 0;
            // Clearing this lets the toolchain page offer the update again after an earlier "Skip
            // for now". The two messages are cleared so that they do not follow the player to the
            // other page.
            m->toolchain_keep_current = false;
            m->setup_notice[0] = '\0';
            m->job_message[0] = '\0';
        }
        ImGui::SameLine();
    }
    if (heading.prepare) {
        // A null blocker means that generating may start; otherwise its text is the reason shown
        // in the tooltip.
        const char* blocker = model_generate_blocker(m);
        ImGui::BeginDisabled(blocker != nullptr);
        char label[160];
        std::snprintf(label, sizeof label, "%s###setup_generate",
                      model_can_prepare_bios(m) ? model_prepare_bios_button(m) : "Generate & rebuild");
        const bool generate = ImGui::Button(label, ImVec2(220.0f, 34.0f));
        ImGui::EndDisabled();
        tooltip_when_disabled(blocker != nullptr, blocker);
        if (generate) run_setup_chain_from_wizard(m);
        ImGui::SameLine();
        if (ImGui::Button("Use OpenBIOS", ImVec2(130.0f, 34.0f))) model_select_bios(m, "");
        hover_tooltip("Play now with the bundled OpenBIOS (no rebuild).");
        ImGui::SameLine();
    } else if (m->setup_required) {
        // No confirm button: the selection is taken as soon as it is ready, except while a
        // finished job relaunches the game.
        if (model_selection_ready(m) && m->action != kActionRelaunch) {
            // Closing the popup is not enough by itself: draw_setup_wizard_modal opens it again in
            // the next frame for as long as setup_wizard_open is set.
            model_confirm_selection(m);
            ImGui::CloseCurrentPopup();
        }
    } else {
        const bool ready = model_selection_ready(m) != 0;
        const std::string label = setup_confirm_label(m) + "###setup_confirm";
        ImGui::BeginDisabled(!ready);
        const bool confirm = ImGui::Button(label.c_str(), ImVec2(220.0f, 34.0f));
        ImGui::EndDisabled();
        // The test comes first so that the tooltip text is built only when it is needed.
        if (!ready) tooltip_when_disabled(true, setup_confirm_tooltip(m).c_str());
        if (confirm) {
            model_confirm_selection(m);
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
    }
    quit_button(m);
}

// Draws the steps in the same order as setup_step_numbers counts them; moving one means changing
// both. Family, numbers and heading are taken before any button is drawn, so a click in this frame
// changes them in the next.
void draw_main_page(LauncherModel* m, const LauncherTheme& theme) {
    const SetupFamily family = family_of(m);
    const SetupStepNumbers numbers = setup_step_numbers(m->needs_bios);
    const SetupHeading heading = setup_main_heading(m);
    ImGui::TextColored(theme_colour(theme, 7), "%s", heading.title.c_str());
    wrapped(heading.intro.c_str(), theme_colour(theme, 12));
    gap(10.0f);

    if (m->needs_bios) draw_bios_step(m, theme, family);
    if (model_disc_count(m) > 1) draw_disc_set_step(m, theme, numbers.image);
    else draw_single_image_step(m, theme, family, numbers.image);
    if (setup_disc_step_shown(m)) draw_disc_step(m, theme, family);

    messages(m, theme);
    gap(14.0f);
    draw_main_actions(m, heading);
}

// A popup that is still open while its drawer shows nothing closes in this frame, so no
// stale modal is left in the popup stack.
void close_if_open(const char* popup) {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    // A popup's ID depends on the window and ID stack in force, so this has to be called from the
    // same level as the matching OpenPopup.
    const ImGuiID id = ImGui::GetID(popup);
    for (int level = 0; level < g.OpenPopupStack.Size; ++level)
        if (g.OpenPopupStack[level].PopupId == id) {
            // Closes this popup and any stacked above it, and gives focus back to the window
            // underneath. The stack has shrunk afterwards, so the loop must not go on.
            ImGui::ClosePopupToLevel(level, true);
            return;
        }
}

// The popup of a job that just started: the wizard makes way for the progress modal.
void hand_over_to_progress(LauncherModel* m, const LauncherTheme& theme) {
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    draw_setup_progress_modal(m, theme);
}

}  // namespace

// ---- 7. Drawers ------------------------------------------------------------------------

void draw_setup_wizard_modal(LauncherModel* m, const LauncherTheme& theme) {
    if (!m) return;
    // A running job is polled and shown even without the block: the FMV passes start
    // jobs in any host, and nothing else collects them.
    if (!(m->setup_jobs_on && m->setup_wizard_open) && !m->job_running) {
        close_if_open(kProgressPopup);
        close_if_open(kWizardPopup);
        return;
    }
    // Polling may finish the job, so job_running is read afresh below and not carried over from
    // the test above.
    poll_setup_job(m);
    if (m->job_running) {
        draw_setup_progress_modal(m, theme);
        return;
    }
    close_if_open(kProgressPopup);
    // Checked again because a running job alone is enough to get past the first test; once it has
    // ended, there may be no wizard to return to.
    if (!m->setup_jobs_on || !m->setup_wizard_open) {
        close_if_open(kWizardPopup);
        return;
    }

    const BuiltinBrowserState& browser = builtin_browser_state();
    const bool embedded = browser.open && browser.embed;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    if (!ImGui::IsPopupOpen(kWizardPopup)) ImGui::OpenPopup(kWizardPopup);
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(embedded ? 720.0f : 640.0f, 0.0f), ImGuiCond_Always);
    // The height follows the content but stops at 92 percent of the viewport: 920 pixels on a
    // viewport 1000 high.
    ImGui::SetNextWindowSizeConstraints(ImVec2(520.0f, 0.0f), ImVec2(FLT_MAX, viewport->Size.y * 0.92f));
    if (!ImGui::BeginPopupModal(kWizardPopup, nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize))
        return;
    // The embedded browser takes the place of the page inside the same popup, so the page's
    // widgets are not drawn while a file is being chosen.
    if (embedded) {
        // Finishing the browser leaves the wizard open; a picked disc may start its job.
        draw_builtin_browser(theme, false);
        if (m->job_running) {
            hand_over_to_progress(m, theme);
            return;
        }
        ImGui::EndPopup();
        return;
    }
    if (m->toolchain_offered && m->setup_wizard_step == 0) draw_toolchain_page(m, theme);
    else draw_main_page(m, theme);
    if (m->job_running) {
        hand_over_to_progress(m, theme);
        return;
    }
    // A page may have ended the wizard during this frame; closing here avoids showing it for one
    // frame more.
    if (!m->setup_wizard_open) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

// Opens its popup by itself and can be called on its own, but it must run outside any other popup.
// It does not poll the job; draw_setup_wizard_modal does that before calling it.
void draw_setup_progress_modal(LauncherModel* m, const LauncherTheme& theme) {
    if (!m) return;
    if (!ImGui::IsPopupOpen(kProgressPopup)) ImGui::OpenPopup(kProgressPopup);
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(480.0f, 0.0f), ImGuiCond_Always);
    if (!ImGui::BeginPopupModal(kProgressPopup, nullptr,
                                ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                    ImGuiWindowFlags_AlwaysAutoResize))
        return;
    ImGui::TextColored(theme_colour(theme, 7), "%s", setup_progress_title(m));
    wrapped(format("Please wait — %s is working. Do not close this window.", setup_game_name(m)).c_str(),
            theme_colour(theme, 12));
    gap(14.0f);

    // The status keeps a two-line box, so the bar stays put whatever the message's length.
    const char* status = setup_progress_status(m);
    // Two lines of text and one pixel to absorb rounding. At a font size of 16 the box is 33
    // pixels: two lines take 32 and fit, three take 48 and are cut.
    const float box = 2.0f * ImGui::GetFontSize() + 1.0f;
    const float wrap_width = ImGui::GetContentRegionAvail().x;
    const float top = ImGui::GetCursorPosY();
    const std::string shown = fit_status_to_box(status, box, [wrap_width](const char* begin, const char* end) {
        // Measures with the wrap width of the area the text is drawn in, so that the fitted text
        // breaks into the same lines on screen.
        return ImGui::CalcTextSize(begin, end, false, wrap_width).y;
    });
    // The warning test uses the full status, because the shortened text may have lost the phrase
    // it looks for.
    wrapped(shown.c_str(), theme_colour(theme, setup_status_is_warning(status) ? 14 : 7));
    // Moves to the bottom of the box however many lines were drawn, which is what holds the bar in
    // place.
    ImGui::SetCursorPosY(top + box);

    gap(8.0f);
    // The negative width stretches the bar to the right edge, and the empty overlay text
    // suppresses ImGui's own percentage.
    ImGui::ProgressBar(setup_progress_value(m), ImVec2(-FLT_MIN, 14.0f), "");
    if (m->setup_notice[0]) {
        gap(8.0f);
        wrapped(m->setup_notice, theme_colour(theme, 14));
    }
    if (!m->job_running) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void request_disc_slot_picker(LauncherModel* m, int disc) {
    if (!m) return;
    char title[96];
    std::snprintf(title, sizeof title, "Select %s (.cue/.bin/.car/.chd)", model_disc_label(m, disc));
    // The count passed below must match this array.
    static const char* const kPatterns[] = {"*.cue", "*.bin", "*.img", "*.iso", "*.car", "*.chd"};
    LauncherPickerRequest request;
    make_game_file_request(request, m, title, kPatterns, 6, "Disc image (.cue .bin .img .iso .car .chd)", true);
    // Set after make_game_file_request has filled the request, so this callback is the one that
    // stays. It captures the disc index by value, so the chosen file goes to the slot whose button
    // was pressed.
    request.on_result = [m, disc](const char* path) { on_disc_slot_picked(m, disc, path); };
    open_file_dialog(m, request);
}
