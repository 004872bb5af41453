// Retail BIOS and firmware dumps: the table of the three expected files, the check of one
// dump, and the launcher's BIOS-status callback.
#pragma once
#include "lumora/launcher_c_api.h"

#include <cstdint>
#include <filesystem>

struct BiosDump {
    const char* file_name;
    uint64_t size;
    const char* sha1;  // 40 lower-case hex digits; "" when this build has no digest for it
};
constexpr int kBiosDumpCount = 3;
// biosnds9.rom, biosnds7.rom, firmware.bin, with this build's digests.
extern const BiosDump kBiosDumps[kBiosDumpCount];

enum BiosDumpCheck { kBiosDumpMissing = 0, kBiosDumpVerified = 1, kBiosDumpWrong = 2 };

// Missing only when the file does not exist; wrong for a wrong size, a read failure or a
// wrong SHA-1. A dump whose digest is not configured is judged by its size alone.
int verify_bios_dumps(const std::filesystem::path& folder, const BiosDump& dump);

// The host configuration's BIOS-status callback. The text may name a file inside the
// folder. 0 only when out is null.
int describe_bios_folder(const char* folder, MeridoLauncherCBiosStatus* out);
// The same check against a given table.
int describe_bios_folder_with(const BiosDump (&table)[kBiosDumpCount], const char* folder,
                              MeridoLauncherCBiosStatus* out);

// What the check of a folder found, dump by dump.
struct BiosFolderCount {
    int missing = 0;
    int wrong = 0;               // wrong size, unreadable or wrong SHA-1
    int wrong_size = 0;          // of those, the size (or not a regular file)
    int wrong_with_digest = 0;   // of those, dumps this build has a digest for
    int size_only = 0;           // verified by their size alone (no digest in this build)
};
BiosFolderCount count_bios_dumps(const BiosDump (&table)[kBiosDumpCount], const std::filesystem::path& folder);

// No BIOS chosen: whether the launch takes the folder's dumps, or the built-in FreeBIOS,
// and why (ok is always 1: FreeBIOS needs nothing).
void describe_default_bios_folder(const BiosDump (&table)[kBiosDumpCount], const std::filesystem::path& folder,
                                  MeridoLauncherCBiosStatus* out);

// Where the launch looks for dumps when no BIOS is selected. describe_bios_folder says
// whether the dumps found there are used, and why not.
void set_default_bios_folder(const std::filesystem::path& folder);
// True when the folder's three dumps pass the same check as a chosen BIOS folder's (size,
// and SHA-1 where this build has a digest): only then does the game start with them.
bool bios_folder_dumps_usable(const std::filesystem::path& folder);
