// Setup wizard state, launch gates and the setup chain
//   terms ........ size known, disc profile, accepted disc, located discs
//   predicates ... BIOS prompt, Generate, selection, mods, PLAY, netplay, toolchain step
//   texts ........ the BIOS prompt's title, help and button
//   actions ...... the BIOS prompt, the toolchain choice, confirming the selection
//   setup chain .. its three entries and its one body
#include "lumora/model/setup_wizard.h"

#include "lumora/model/bios_status.h"
#include "lumora/model/console_profiles.h"
#include "lumora/model/content_rules.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/remembered_selection.h"
#include "lumora/model/setup_jobs.h"

#include <cstring>

namespace {

// Decides from the LauncherModel fields what the setup wizard, the BIOS prompt and PLAY may do
// next. The small helpers hold the shared conditions, and the model_ predicates combine them
// without changing the model, so the GUI can ask them again at will. The run_ entries check for a
// running job, record where the request came from and pass control to setup_chain. That one starts
// a BIOS or disc job, reopens the wizard or gives the BIOS pick back. A chain started from the
// wizard carries that fact in prompt_from_wizard, because the chain closes the wizard before it
// decides.
bool size_known(const LauncherModel* m) { return std::strcmp(m->content_size_text, "--") != 0; }
bool file_with_size(const LauncherModel* m) { return m->content_selected && size_known(m); }
bool disc_profile(const LauncherModel* m) { return m->profile && m->profile->disc_based; }
// Verdicts 0 and 3 are refused and the others pass, so a disc with verdict 2 may be played while
// mods and netplay still ask for exactly 1.
bool disc_accepted(const LauncherModel* m) { return m->disc_verdict != 0 && m->disc_verdict != 3; }
bool has_prepare_callback(const LauncherModel* m) { return m->prepare_content_with_progress || m->prepare_content; }
bool bios_chosen(const LauncherModel* m) { return m->settings.bios_path[0] != '\0'; }
bool every_disc_located(const LauncherModel* m) {
    // A count of 0 or 1 passes without looking for files; a set of 3 passes once
    // count_present_discs gives 3.
    return m->disc_count <= 1 || count_present_discs(m) >= m->disc_count;
}
// An offered update reopens the toolchain step even when a toolchain is ready, until the user
// chooses to keep the current one.
bool update_mode(const LauncherModel* m) { return m->toolchain_update_available && !m->toolchain_keep_current; }
const char* text_or(const char* text, const char* fallback) { return text && *text ? text : fallback; }

// Generate applies only to a chosen BIOS that must be compiled into the build.
bool bios_to_generate(const LauncherModel* m) {
    return m->setup_jobs_on && m->needs_bios && bios_chosen(m) && m->bios_needs_prepare;
}

bool selection_complete(const LauncherModel* m) {
    if (m->job_running || !m->content_selected || !m->content_path[0]) return false;
    if (m->needs_bios && !m->bios_ok) return false;
    if (!every_disc_located(m)) return false;
    if (m->setup_required && !m->content_generated) return false;
    // Track checks matter here only while netplay is on; without it an accepted disc is enough.
    if (disc_profile(m) && (!disc_accepted(m) || (m->netplay_on && !m->disc_tracks_ok))) return false;
    return true;
}

// Starts at most one job per call, since each branch that starts one returns at once. The callers
// make sure that no job is running.
void setup_chain(LauncherModel* m) {
    if (!m->setup_jobs_on) {
        restore_previous_bios(m);
        m->prompt_from_wizard = false;
        return;
    }
    // All three are cleared before any branch, so a started job never has the wizard or prompt
    // flagged open over it. The branches that need the user again open the wizard themselves.
    m->setup_wizard_open = false;
    m->bios_prompt_pending = false;
    m->bios_prompt_open = false;
    if (m->prepare_bios && bios_chosen(m)) {
        start_bios_prepare_job(m);
        return;
    }
    if (m->toolchain_offered) {
        // A successful probe is kept in toolchain_ready. A failed probe does not clear it, so a
        // toolchain already marked ready still lets the chain go on to the disc.
        if (m->toolchain_present && m->toolchain_present()) {
            m->toolchain_ready = true;
        } else if (!m->toolchain_ready) {
            // The toolchain comes first.
            if (m->prompt_from_wizard || m->setup_required) {
                open_setup_wizard(m, 0);
                m->prompt_from_wizard = false;
            } else {
                // Outside the wizard, with no setup required, the chain ends here without opening
                // the wizard.
                restore_previous_bios(m);
            }
            return;
        }
    }
    // Reached only when no toolchain is offered or it is ready, and no BIOS job was started.
    if (m->content_selected && m->content_path[0] && has_prepare_callback(m)) {
        remember_selection(m);
        start_disc_prepare_job(m, m->content_path);
        return;
    }
    restore_previous_bios(m);
    if (m->prompt_from_wizard || m->setup_required) {
        open_setup_wizard(m, 1);
        m->prompt_from_wizard = false;
    } else if (!m->setup_wizard_open) {
        open_setup_wizard(m, 1);
    }
}

}  // namespace

// ---- Predicates -------------------------------------------------------------------------

int model_play_needs_bios_prompt(const LauncherModel* m) {
    if (!m || !m->needs_bios || m->job_running || !file_with_size(m)) return 0;
    if (disc_profile(m) && !disc_accepted(m)) return 0;
    if (!bios_chosen(m)) return 0;
    // A BIOS that needs preparing prompts even when bios_ok is set. One that is merely not ok
    // prompts only if the model names no built-in BIOS.
    return m->bios_needs_prepare || (!m->builtin_bios_name && !m->bios_ok);
}

int model_setup_confirm_mode(const LauncherModel* m) {
    return m && m->setup_jobs_on && !m->setup_required && has_prepare_callback(m);
}

int model_bios_needs_prepare(const LauncherModel* m) {
    return m && m->setup_jobs_on && m->needs_bios && bios_chosen(m) && m->bios_needs_prepare;
}

int model_can_prepare_bios(const LauncherModel* m) { return m && m->setup_jobs_on && m->prepare_bios; }

const char* model_generate_blocker(const LauncherModel* m) {
    // Null also means that there is nothing to generate, so callers that want to start something
    // must ask bios_to_generate as well.
    if (!m || !bios_to_generate(m)) return nullptr;
    // The first reason that applies is the one shown, so the order runs from what stops everything
    // to what concerns the disc alone.
    if (m->job_running) return "Wait for the current job to finish";
    if (m->prepare_bios) return nullptr;  // the BIOS can be prepared without a disc
    if (!has_prepare_callback(m)) return "Generate is unavailable (project/SDK not found)";
    if (!m->content_selected || !m->content_path[0] || !size_known(m)) return "Select a disc image first";
    if (!every_disc_located(m)) return "Locate every disc of the set first";
    if (disc_profile(m) && !disc_accepted(m)) return "Disc image not accepted";
    return nullptr;
}

int model_generate_ready(const LauncherModel* m) {
    return m && bios_to_generate(m) && !model_generate_blocker(m);
}

int model_selection_ready(const LauncherModel* m) { return m && selection_complete(m); }

int model_mods_available(const LauncherModel* m) {
    if (!m || m->host_requested_exit || m->job_running) return 0;
    // Without a disc profile no content has to be selected; with one, the verdict must be exactly
    // 1.
    return !disc_profile(m) || (m->content_selected && m->disc_verdict == 1);
}

int model_can_play(const LauncherModel* m) {
    if (!m || !file_with_size(m) || m->job_running) return 0;
    if (m->patching_offered && m->settings.patch_enabled && !m->settings.patch_path[0]) return 0;
    if (disc_profile(m)) {
        if (!disc_accepted(m)) return 0;
    } else if (m->content_verdict == kVerdictUnreadable) {
        return 0;  // a file that could not be read (or is too large) never reaches the game
    } else if (model_has_content_rules(m) && m->content_verdict != kVerdictVerified) {
        // Content rules demand the verified verdict; without rules, any verdict but unreadable
        // passes.
        return 0;
    }
    return !m->needs_bios || m->bios_ok;
}

int model_can_use_netplay(const LauncherModel* m) {
    if (!m || !m->netplay_on) return 0;
    if (!disc_profile(m)) return 1;
    return m->content_selected && m->disc_verdict == 1 && m->disc_tracks_ok && m->disc_identity[0];
}

int model_toolchain_step_done(const LauncherModel* m) {
    if (!m) return 0;
    if (!m->toolchain_offered) return 1;
    // A running job keeps the step open even when the toolchain is already marked ready.
    if (m->job_running) return 0;
    if (!update_mode(m) && m->toolchain_ready) return 1;
    // A choice counts as done before anything is installed: automatic download or a picked zip is
    // enough.
    return m->toolchain_auto_download || m->toolchain_zip_path[0];
}

// ---- Texts ------------------------------------------------------------------------------

const char* model_prepare_bios_title(const LauncherModel* m) {
    return text_or(m ? m->bios_prepare_title : nullptr, "Prepare this BIOS");
}

const char* model_prepare_bios_help(const LauncherModel* m) {
    return text_or(m ? m->bios_prepare_help : nullptr,
                   "This BIOS is not part of the build yet. Preparing it compiles a backend from your own image on "
                   "this machine, once; no disc or rebuild is needed. Or switch back to OpenBIOS to play now.");
}

const char* model_prepare_bios_button(const LauncherModel* m) {
    return text_or(m ? m->bios_prepare_button : nullptr, "Prepare BIOS");
}

// ---- Actions ----------------------------------------------------------------------------

void model_open_bios_prompt(LauncherModel* m) {
    if (m) m->bios_prompt_open = true;
}

void model_close_bios_prompt(LauncherModel* m) {
    if (m) m->bios_prompt_open = false;
}

void model_use_builtin_bios(LauncherModel* m) {
    if (!m) return;
    m->bios_prompt_open = false;
    // An empty path is what bios_chosen reads as no BIOS picked.
    model_select_bios(m, "");
}

void model_keep_current_toolchain(LauncherModel* m) {
    if (!m || !m->toolchain_offered || !m->toolchain_ready || !m->toolchain_update_available) return;
    // Turns update_mode off, so model_toolchain_step_done accepts the ready toolchain again once
    // no job runs.
    m->toolchain_keep_current = true;
    m->setup_wizard_step = 1;
    copy_text_bounded(m->job_message, sizeof m->job_message,
                      "Keeping current toolchain — continue with BIOS and disc.");
    m->setup_notice[0] = '\0';
}

void model_confirm_selection(LauncherModel* m) {
    // An incomplete selection leaves the wizard open and its messages in place.
    if (!m || !selection_complete(m)) return;
    remember_selection(m);
    m->setup_wizard_open = false;
    m->job_message[0] = '\0';
    m->setup_notice[0] = '\0';
}

// ---- The setup chain --------------------------------------------------------------------

void run_setup_chain(LauncherModel* m) {
    if (!m || m->job_running) return;
    m->bios_prompt_open = false;
    setup_chain(m);
}

void run_setup_chain_with_pending_bios(LauncherModel* m) {
    if (!m || m->job_running) return;
    m->bios_prompt_pending = false;
    // The old path must be saved before the next line overwrites it, or there would be nothing to
    // go back to.
    copy_text_bounded(m->previous_bios_path, sizeof m->previous_bios_path, m->settings.bios_path);
    copy_text_bounded(m->settings.bios_path, sizeof m->settings.bios_path, m->pending_bios_path);
    m->previous_bios_saved = true;
    // The BIOS status fields still describe the old path until this refresh.
    model_refresh_bios_status(m);
    if (!m->job_running) setup_chain(m);
}

void run_setup_chain_from_wizard(LauncherModel* m) {
    if (!m || !bios_to_generate(m) || model_generate_blocker(m)) return;
    // Must come before setup_chain, which clears setup_wizard_open first and could no longer tell
    // that the wizard was the origin.
    if (m->setup_wizard_open) m->prompt_from_wizard = true;
    if (!m->job_running) setup_chain(m);
}
