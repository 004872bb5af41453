// A bank's guest code taken from the user's own DS ROM: the digest the bank carries, and
// the ARM9 overlay at the bank's base whose code is the one the catalogue describes.
#pragma once
#include <string>
#include <vector>

#include "tools/bankgen/bank_plan.h"
#include "tools/bankgen/ds_rom.h"

struct RomDigest {
    std::string digest;  // what the bank carries; empty when the ROM is refused
    std::string note;    // said on standard error when not empty
    std::string error;   // why the ROM is refused
};

// The ROM's own SHA-1 (actual) against the digest given on the command line, or else the
// build's (configured). Without either, the bank carries the ROM's own and says so.
RomDigest resolve_rom_digest(const std::string& actual, const std::string& given, const std::string& configured);

// Reads a ROM file (at most max_ds_rom_bytes) and its overlay table.
bool read_ds_rom(const std::string& path, DsRom& rom, std::string* error);

// Plans the bank from the first ARM9 overlay whose RAM address is the bank's base and
// whose guest code passes every check against the catalogue. Fails with a sentence for
// each overlay that was tried, or one saying that none lies at the base.
bool plan_bank_from_rom(const BankCatalogueEntry& entry, const DsRom& rom, const std::string& rom_sha1,
                        BankPlan& plan, std::vector<std::string>& errors);
