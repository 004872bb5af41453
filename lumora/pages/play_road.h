// The PLAY road: what pressing PLAY (or RESUME) does once no BIOS prompt is needed —
// the patched ROM, the mod commit (on the GUI thread, or through the commit job for hosts
// that ask for background commits) and the Play action that ends the frame loop.
#pragma once

struct LauncherModel;
struct LauncherModCommitJob;

// The mod host's commit (when it has one) with the launch path, then the BIOS check of a
// game that needs one. False with the reason in the status line. A null model gives true.
bool prepare_mods_for_play(LauncherModel* model);
// PLAY was pressed. job is the frame loop's commit job; null means there is none.
void run_play_road(LauncherModel* model, LauncherModCommitJob* job);
