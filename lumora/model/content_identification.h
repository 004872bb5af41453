// Content identification: the verdict on the selected ROM or disc image, the disc-set
// operations that select and locate discs, and the texts that explain the verdict.
#pragma once
#include <cstddef>
#include <cstdint>

struct LauncherModel;

// Content is read on the GUI thread, hashed a chunk at a time; a larger file is refused as
// unreadable, too large to be a supported ROM. The game's own launch check takes the same limit.
constexpr uint64_t kContentReadMax = uint64_t(512) << 20;

// Selects and identifies a ROM or disc image (null: an empty selection).
void model_select_content(LauncherModel* model, const char* path);
// Identification takes SHA-1 and only the digests the host's rules and known dumps compare;
// this adds the others, from the same file (unchanged since, and giving the same SHA-1).
// True when all three are there.
bool model_complete_content_digests(LauncherModel* model);
void model_select_disc(LauncherModel* model, int index);
// Stores a located path for a disc of the set (or takes an SBI file for it).
void model_set_disc_path(LauncherModel* model, int index, const char* path);
// Locates the set's other discs beside a located one; returns how many were found.
int model_find_sibling_discs(LauncherModel* model);

void model_required_rom_text(const LauncherModel* model, char out[640]);
// The one-line verdict text; returns the formatting result.
int model_rom_status_text(const LauncherModel* model, char* buffer, size_t size);
// The multi-line report for copying; returns its length.
size_t model_rom_report(const LauncherModel* model, char* buffer, size_t size);
