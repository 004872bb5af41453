// Starting the game: the ROM check, stagehost's argument vector and its spawn, and the
// process helpers the launch uses for its error dialogs.
#pragma once
#include "lumora/model/content_identification.h"
#include "shell/mod_settings.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The largest ROM read for the check; a bigger file is not the supported dump. The
// launcher window's verdict takes the same limit.
constexpr uint64_t kRomSizeMax = kContentReadMax;

// The variable's value, or "" when it is unset or empty.
std::string getenv_text(const char* name);

// Relative paths are taken against the current folder; "" means the current folder.
std::filesystem::path absolute_from_current(const std::filesystem::path& path);

// The executable folder, or ZVN_MERIDO_DATA_DIR made absolute when it is set and not empty.
std::filesystem::path data_folder_for(const std::filesystem::path& executable_folder);

// The absolute path of a program found through the PATH text, or "" when none is found.
// Empty and relative elements are skipped: the working folder is never searched.
std::string find_program_on_path(const char* name, const std::string& path_variable);

// Runs the program found through PATH with [name, arguments...] and the launcher's
// environment, and waits for it. True when it started; its exit status is not looked at.
bool run_and_wait(const char* program, const char* const* arguments, int count);

// Shows the text in the first desktop message program that starts (zenity, kdialog,
// xmessage) and waits for it to close. The text also goes to standard error: a dialog
// program can start and still show nothing.
void show_error_dialog(const char* text);

// Holds NDS_3D_RENDERER as it was and puts it back (or unsets it) when it goes.
class RendererEnvGuard {
public:
    RendererEnvGuard();
    ~RendererEnvGuard();
    RendererEnvGuard(const RendererEnvGuard&) = delete;
    RendererEnvGuard& operator=(const RendererEnvGuard&) = delete;

private:
    std::string saved_;
    bool was_set_ = false;
};

enum class RomCheck { NoPath, CannotOpen, TooLarge, Mismatch, Match };

// Compares the ROM's SHA-1 text with expected_sha1: the one the window identified when the
// file is unchanged since (same device, inode, size and times), else read a chunk at a time.
// An empty expected text skips only that comparison and says so on standard error.
// Anything but a regular file cannot be opened; a file above max_size is too large and
// never read; an empty file and a read failure are a mismatch.
RomCheck check_rom(const char* rom_path, const char* expected_sha1, uint64_t max_size = kRomSizeMax);

// Everything stagehost's argument vector takes besides the shell settings. Paths are
// absolute; the live-overlay texts are the two variables as read.
struct StagehostInputs {
    std::filesystem::path executable_folder;
    std::filesystem::path data_folder;
    std::filesystem::path rom_path;
    std::filesystem::path bios_folder;
    bool generated_firmware = false;
    int screen_layout = 1;
    int fullscreen_mode = 0;
    bool widescreen = false;
    int supersampling = 1;
    int antialiasing = 0;
    bool live_overlay_script = false;  // overlay_toolchain/compile_live_shards.py is present
    std::string live_overlay_command;
    std::string live_overlay_cache;
};

// stagehost's whole argument vector, argument 0 first, in its fixed order.
std::vector<std::string> stagehost_arguments(const StagehostInputs& inputs, const LauncherModSettings& settings);

// Checks the ROM and the release, then starts stagehost in the data folder without
// waiting for it. Every failure is shown here through show_error_dialog, naming the file
// or folder and the reason. True when stagehost was started.
bool launch_game(const std::filesystem::path& executable_folder, const char* rom_path, int screen_layout,
                 int fullscreen_mode, bool widescreen, const LauncherModSettings& settings, int supersampling,
                 int antialiasing);
