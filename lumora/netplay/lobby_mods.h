// The lobby room's "Lobby Mods" dialog: the room's host switches mod features on and off
// for everyone and sets their options; a guest sees the host's plan package by package and
// fetches the packages it lacks from the host. A downloaded mod runs the host's code here,
// so every download first asks in a small confirmation. Titles, versions, states, the
// host's run lines and transfer errors come from the netplay host and are peer texts
// (peer_text.h); package ids go back byte for byte.
#pragma once
#include "lumora/launcher_c_api.h"

#include <string>
#include <vector>

struct LauncherModel;
struct LauncherTheme;

// A plan row's muted text: its version, then "  — " and its state ("download failed" for
// a failed row download, else the local status, else "not installed" for a package this
// machine lacks), then "  [built-in]" for a package that comes with the game; cleaned.
std::string lobby_mod_row_detail(const MeridoLauncherCNetplayLobbyMod& mod, int row_progress);
// The host's run lines: the text split at '\n', each cleaned; an empty last piece is none.
std::vector<std::string> lobby_mod_host_runs(const MeridoLauncherCNetplayLobbyMod& mod);
// Whether some package this machine lacks was made for another dump of the game.
bool lobby_mods_need_other_image(LauncherModel* model, int count);

// The host switches a feature for the room: the host told of the change and, switched on,
// asked for its missing files; a refusal goes into the status line.
void switch_lobby_mod_feature(LauncherModel* model, const MeridoLauncherCModFeature& feature, bool on);

// ---- Downloads, each confirmed first

constexpr int kDownloadAllLobbyMods = -2;   // the pending download is "Download All"
// A download the player asked for: a row (its index) or every missing mod; nothing is
// started before confirm_lobby_mod_download.
void ask_lobby_mod_download(int index, const std::string& title);
// The pending download: -1 when none.
int pending_lobby_mod_download();
// "Download" in the confirmation: the host starts the download; its answer goes into the
// status line.
void confirm_lobby_mod_download(LauncherModel* model);
// "Cancel": nothing is started.
void cancel_lobby_mod_download();

// The dialog, while the model's mods flag is set and a mod host exists.
void draw_lobby_mods_dialog(LauncherModel* model, const LauncherTheme& theme, MeridoLauncherCNetplayHost* host,
                            bool host_view);
// The file-scope values of the dialog back at their start.
void reset_lobby_mods_state();
