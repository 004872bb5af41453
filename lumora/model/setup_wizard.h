// The model side of the first-run setup wizard, the BIOS prompt and PLAY: the predicates
// that decide what may run and what blocks it, the prompt's texts, and the setup chain that
// turns the user's answer into the next setup job or closes the wizard.
//
// Predicates answer 0 (or null) for a null model; actions do nothing with one. GUI thread
// only: the predicates read job_running and never touch the job record.
#pragma once
#include "lumora/model/launcher_model.h"

// ---- Predicates
int model_play_needs_bios_prompt(const LauncherModel* model);
// The build is already generated and the wizard only confirms the picks.
int model_setup_confirm_mode(const LauncherModel* model);
int model_bios_needs_prepare(const LauncherModel* model);
int model_can_prepare_bios(const LauncherModel* model);
// Why Generate cannot run, or null when it may (or there is nothing to generate).
const char* model_generate_blocker(const LauncherModel* model);
int model_generate_ready(const LauncherModel* model);
int model_selection_ready(const LauncherModel* model);
int model_mods_available(const LauncherModel* model);
int model_can_play(const LauncherModel* model);
int model_can_use_netplay(const LauncherModel* model);
int model_toolchain_step_done(const LauncherModel* model);

// ---- Texts of the BIOS prompt (the host's, else the built-in ones; also for a null model)
const char* model_prepare_bios_title(const LauncherModel* model);
const char* model_prepare_bios_help(const LauncherModel* model);
const char* model_prepare_bios_button(const LauncherModel* model);

// ---- Actions
void model_open_bios_prompt(LauncherModel* model);
void model_close_bios_prompt(LauncherModel* model);
void model_use_builtin_bios(LauncherModel* model);
void model_keep_current_toolchain(LauncherModel* model);
void model_confirm_selection(LauncherModel* model);

// ---- The setup chain: prepare the BIOS, else install the toolchain, else prepare the disc
void run_setup_chain(LauncherModel* model);                    // from the BIOS prompt of PLAY
void run_setup_chain_with_pending_bios(LauncherModel* model);  // adopts the picked BIOS first
void run_setup_chain_from_wizard(LauncherModel* model);        // for a BIOS that needs preparing
