// Guest code from a DS ROM: its digest, the file, and the choice of the overlay.
#include "tools/bankgen/rom_input.h"

#include <cstdio>

#include "lumora/model/safe_write.h"

namespace {

std::string hex32(uint32_t value) { return "0x" + guest_address_text(value); }

}  // namespace

RomDigest resolve_rom_digest(const std::string& actual, const std::string& given, const std::string& configured) {
    RomDigest result;
    // A given digest replaces the configured one entirely: when both exist, the configured one is
    // not compared.
    const std::string& wanted = given.empty() ? configured : given;
    if (wanted.empty()) {
        result.digest = actual;
        result.note = "no ROM digest is configured (ZELVANE_ROM_SHA1); the bank carries this ROM's own, " + actual;
        return result;
    }
    if (wanted != actual) {
        // digest stays empty here. The suffix tells the user that the expected value came from the
        // build, not from the command line.
        result.error = "the ROM's SHA-1 is " + actual + ", not " + wanted + (given.empty() ? " (ZELVANE_ROM_SHA1)" : "");
        return result;
    }
    result.digest = actual;
    return result;
}

bool read_ds_rom(const std::string& path, DsRom& rom, std::string* error) {
    std::string bytes;
    const ReadResult read = read_file_checked(path, bytes, max_ds_rom_bytes, error);
    // A missing file gets its sentence here, and the next line then returns false for it as for
    // every other result but Ok.
    if (read == ReadResult::Missing && error) *error = path + " does not exist";
    if (read != ReadResult::Ok) return false;
    std::string why;
    // The bytes are moved into the parser, so the local string must not be used afterwards. The
    // parser's reason lacks the path, which is put in front below.
    if (!parse_ds_rom(std::move(bytes), rom, &why)) {
        if (error) *error = path + " " + why;
        return false;
    }
    return true;
}

bool plan_bank_from_rom(const BankCatalogueEntry& entry, const DsRom& rom, const std::string& rom_sha1,
                        BankPlan& plan, std::vector<std::string>& errors) {
    std::vector<std::string> tried;
    for (const DsOverlayEntry& overlay : rom.arm9_overlays) {
        // Several overlays can share one RAM address, so a match on the address is only a
        // candidate, and a failed one moves on to the next.
        if (overlay.ram_address != entry.base) continue;
        const std::string name = "ARM9 overlay " + std::to_string(overlay.id) + " at " + hex32(overlay.ram_address);
        GuestImage image;
        image.base = overlay.ram_address;
        std::string why;
        if (!ds_overlay_image(rom, overlay, image.bytes, &why)) {
            tried.push_back(why);
            continue;
        }
        std::vector<std::string> faults;
        // An empty list is the only sign of success, so plan_bank must add a fault whenever it
        // returns false. When it succeeds, the catalogue's findings replace the list.
        if (plan_bank(entry, image, rom_sha1, plan, faults)) faults = check_plan_against_catalogue(plan);
        if (faults.empty()) return true;
        // Only the first fault is quoted: with three, the sentence ends in "(and 2 more)".
        tried.push_back(name + " is not the code of " + entry.deliverable() + ": " + faults.front() +
                        (faults.size() > 1 ? " (and " + std::to_string(faults.size() - 1) + " more)" : ""));
    }
    if (tried.empty()) {
        errors.push_back("the ROM has no ARM9 overlay at " + hex32(entry.base) + " (it has " +
                         std::to_string(rom.arm9_overlays.size()) + " ARM9 overlays)");
    } else {
        errors.insert(errors.end(), tried.begin(), tried.end());
        errors.push_back("no ARM9 overlay at " + hex32(entry.base) + " holds the code of " + entry.deliverable());
    }
    // The last overlay tried may have left its plan here, so the caller gets an empty one with the
    // failure.
    plan = BankPlan{};
    return false;
}
