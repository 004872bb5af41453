// The launcher program's whole road: folders, mods.ini, the host configuration, the
// launcher window, then saving and starting the game. The program's main() only finds its
// folder and hands the real window entry to shell_main; tests hand it a scripted one.
#pragma once
#include "lumora/launcher_c_api.h"
#include "shell/mod_settings.h"

#include <filesystem>
#include <string>

using RunWindowFunction = decltype(&run_window);

constexpr size_t kChosenRomBufferSize = 1024;

// Runs the launcher with the given window entry and returns the exit status: 0 after
// stagehost was started or when the window closed without PLAY, 2 when no window could
// be shown, 3 when mods.ini could not be saved or the launch failed.
int shell_main(RunWindowFunction run_window, const std::filesystem::path& executable_folder);

// The folder of the running program file (symbolic links resolved), so that a launcher
// started through PATH or a link finds what stands beside the real program. argv0 is the
// fallback when the system cannot tell.
std::filesystem::path find_executable_folder(const char* argv0);

// The settings block as the DS game starts it, before mods.ini is applied.
void fill_settings_block_defaults(LauncherUserSettings* block);

// $XDG_CONFIG_HOME/ZelvaneMerido/mods.ini, else $HOME/.config/ZelvaneMerido/mods.ini (empty
// variables count as unset, and so does a relative XDG_CONFIG_HOME, which the base
// directory rules call invalid), else the same under the home folder of the user database,
// else mods.ini in a folder of the user's own in the temporary folder. Empty, with the
// reason in *why, when that folder is a link or another user's.
std::filesystem::path launcher_settings_path(std::string* why = nullptr);
// The same from given values (the variables, the user database's home folder, the
// temporary folder and the user id), for tests.
std::filesystem::path launcher_settings_path_from(const std::string& config_home, const std::string& home,
                                                  const std::string& user_home, const std::filesystem::path& temp,
                                                  unsigned uid, std::string* why);
// <temp>/ZelvaneMerido-<uid>, made with mode 0700 when missing. A symbolic link, anything
// but a folder, or a folder of another user is refused: empty, with the reason in *why.
std::filesystem::path private_settings_folder(const std::filesystem::path& temp, unsigned uid, std::string* why);
// The home folder the user database gives for this user; "" when it has none, or names a
// folder that is not there (such as "/nonexistent").
std::string home_from_user_database();

// mods.ini values into the block before the window, and the user's choices back after it.
void copy_settings_to_block(const LauncherModSettings& settings, LauncherUserSettings* block);
// chosen_rom replaces rom_path when not empty. A player name the game would refuse is
// reported on standard error and stored as empty.
void copy_settings_from_block(const LauncherUserSettings& block, const char* chosen_rom, LauncherModSettings* settings);

// The console MAC line: from the firmware state file beside mods.ini, else (for generated
// firmware) from generated-identity.bin in the BIOS folder, else a fallback sentence.
std::string console_identity_note(const std::filesystem::path& settings_path, const std::filesystem::path& bios_folder,
                                  bool generated);

// The stored ROM path when it names a regular file, else <data folder>/Zelvane.nds, else
// the first .nds/.NDS/.srl/.SRL file of the folder listing; each only when it is a regular
// file. Empty when there is none.
std::filesystem::path find_default_rom(const std::filesystem::path& data_folder, const std::string& stored_rom_path);
