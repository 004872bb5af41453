// The network settings file and the local address candidates. The file remembers the
// lobby server's URL and the preferred address and port between runs: plain text, one
// "key=value" line each for lobby_url, preferred_ip and preferred_port. It is read once,
// in the lobby browser's first frame of a run, and written at once after every change
// the host form or "Network Settings" makes.
#pragma once

struct LauncherModel;

// Relative to the process's working folder; the name holds a space and no extension.
extern const char kNetworkSettingsFolder[];
extern const char kNetworkSettingsFile[];

// The first browser frame of the run: reads the file into the model (a missing one
// leaves the model's values), hands a non-empty URL to the host, begins browsing
// (prepare_browsing, then start_browsing) and gathers the address candidates. A line ends
// at its line feed whatever bytes it holds; one longer than 319 bytes counts only with its
// first 319 (the rest is dropped), and one holding a NUL is skipped whole. Values lose
// their control characters; an empty one leaves its field as it was. Only a regular
// file is read: a named pipe, a device or a folder in its place is a file that cannot be
// read, and a file that exists but cannot be read is never overwritten afterwards.
void load_network_settings(LauncherModel* model);
bool network_settings_loaded();

// Writes the three lines (the preferred address, or the advertised one when it is empty),
// each value without control characters, through the safe-write helper. Nothing on
// screen when that fails: false, with a "[lum]" line on standard error.
bool save_network_settings(LauncherModel* model);

// Gathers up to eight local address candidates from the host (each ip once, cleaned),
// else its primary address as "Local network", and picks the advertised address: the
// preferred (else the advertised) one when it is a candidate, else the first. Without
// any candidate the advertised address reads "Unavailable". Nothing without netplay.
void refresh_lan_addresses(LauncherModel* model);

// The file-scope state back at its start: the next browser frame reads the file again.
void reset_network_settings_state();
