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

// Where the launch looks for dumps when no BIOS is selected. describe_bios_folder mentions
// the dumps found there, since the game will use them.
void set_default_bios_folder(const std::filesystem::path& folder);
// True when all three dump names are regular files in the folder (sizes and digests aside).
bool bios_folder_has_dumps(const std::filesystem::path& folder);
