// bankgen: guest code of one overlay in, the three C units of its live bank out.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lumora/model/checksums.h"
#include "tools/bankgen/bank_plan.h"
#include "tools/bankgen/emit_units.h"
#include "tools/bankgen/rom_input.h"

namespace {

const char usage[] =
    "usage: bankgen --bank BASE (--rom ROM | --overlay FILE) [--out FOLDER] [--rom-sha1 DIGEST]\n"
    "\n"
    "Decodes the regions of the bank for the ARM9 overlay at BASE (8 hexadecimal digits)\n"
    "and checks them against the bank catalogue. With --out, writes the bank's three C\n"
    "units to FOLDER.\n"
    "\n"
    "  --rom ROM          a DS ROM: its ARM9 overlay at BASE whose code the catalogue\n"
    "                     describes, decompressed when stored compressed\n"
    "  --overlay FILE     the overlay as it lies in guest memory from BASE on\n"
    "  --rom-sha1 DIGEST  the ROM digest (40 hexadecimal digits) the bank carries, and with\n"
    "                     --rom the one the ROM must have; by default the build's\n"
    "                     ZELVANE_ROM_SHA1: with --rom, the ROM's own when the build has\n"
    "                     none; with --overlay, 40 zeros\n";

// Accepts a bank name or a bare address: "live_bank_0x02029368", "0x02029368" and "2029368" all
// give 0x02029368. The bank prefix is removed before the 0x, so the order of the two tests
// matters. On failure base keeps its value.
bool parse_base(std::string text, uint32_t& base) {
    if (text.rfind("live_bank_", 0) == 0) text.erase(0, 10);
    if (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0) text.erase(0, 2);
    // At most 8 digits, so the value fits 32 bits and strtoul cannot overflow.
    if (text.empty() || text.size() > 8) return false;
    for (char c : text) {
        // Checking each character first keeps out what strtoul would accept or skip, such as a
        // sign, leading spaces or trailing text. The cast is needed because isxdigit is undefined
        // for negative char values.
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    base = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
    return true;
}

// Lower-cases the digits because resolve_rom_digest compares strings exactly and rom_digest
// produces lower case. digest is set only on success.
bool parse_digest(std::string text, std::string& digest) {
    if (text.size() != 40) return false;
    for (char& c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    digest = text;
    return true;
}

// Prints one line per error and returns exit code 1, for a bank that could not be made. Misuse of
// the command line returns 2.
int fail(const std::string& bank, const std::vector<std::string>& errors) {
    for (const std::string& error : errors) std::fprintf(stderr, "bankgen: %s: %s\n", bank.c_str(), error.c_str());
    return 1;
}

// The ROM's SHA-1 as 40 lower-case hexadecimal digits.
std::string rom_digest(const DsRom& rom) {
    uint8_t digest[20];
    // 40 digits and the terminating zero.
    char text[41];
    sha1(reinterpret_cast<const uint8_t*>(rom.bytes.data()), rom.bytes.size(), digest);
    hex_digest(digest, text);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::string bank_text, overlay, rom_path, out, given_sha1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument whatever it looks like and advances the loop's own i, so the
        // loop does not read it again as an option. Returns false when nothing follows.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (arg == "--bank") ok = value(bank_text);
        else if (arg == "--overlay") ok = value(overlay);
        else if (arg == "--rom") ok = value(rom_path);
        else if (arg == "--out") ok = value(out);
        else if (arg == "--rom-sha1") {
            std::string text;
            // A missing value and a malformed one both end in this message, not in the usage text.
            ok = value(text) && parse_digest(text, given_sha1);
            if (!ok) {
                std::fprintf(stderr, "bankgen: --rom-sha1 needs 40 hexadecimal digits\n");
                return 2;
            }
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return 0;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fputs(usage, stderr);
            return 2;
        }
    }
    uint32_t base = 0;
    // Both paths empty or both set makes the two sides equal, so exactly one of --rom and
    // --overlay gets through.
    if (bank_text.empty() || overlay.empty() == rom_path.empty() || !parse_base(bank_text, base)) {
        std::fputs(usage, stderr);
        return 2;
    }
    const BankCatalogueEntry* entry = find_bank(base);
    if (!entry) {
        std::fprintf(stderr, "bankgen: no bank of the catalogue has the overlay base 0x%08X\n",
                     static_cast<unsigned>(base));
        return 1;
    }
    const std::string name = entry->deliverable();

    std::string error;
    BankPlan plan;
    std::vector<std::string> errors;
    if (!rom_path.empty()) {
        DsRom rom;
        if (!read_ds_rom(rom_path, rom, &error)) return fail(name, {error});
        // Settled before any planning, so a ROM with the wrong digest is refused without decoding
        // its overlays.
        const RomDigest digest = resolve_rom_digest(rom_digest(rom), given_sha1, configured_rom_sha1());
        if (!digest.error.empty()) return fail(name, {rom_path + ": " + digest.error});
        // A note is no failure: it goes to standard error and the run goes on.
        if (!digest.note.empty()) std::fprintf(stderr, "bankgen: %s: %s\n", name.c_str(), digest.note.c_str());
        if (!plan_bank_from_rom(*entry, rom, digest.digest, plan, errors)) return fail(name, errors);
    } else {
        GuestImage image;
        if (!read_guest_image(overlay, base, image, &error)) return fail(name, {error});
        // There is no ROM to hash on this path, so the digest is taken on trust from the command
        // line or the default.
        const std::string rom_sha1 = given_sha1.empty() ? default_bank_rom_sha1() : given_sha1;
        if (!plan_bank(*entry, image, rom_sha1, plan, errors)) return fail(name, errors);
        // plan_bank alone does not compare with the catalogue, so this path does it here.
        // plan_bank_from_rom has already done it for each overlay it tries.
        errors = check_plan_against_catalogue(plan);
        if (!errors.empty()) return fail(name, errors);
    }
    // Without --out the run ends here as a check only, with exit code 0 when the plan matches the
    // catalogue.
    if (!out.empty() && !write_bank_units(emit_bank_units(plan), out, &error)) return fail(name, {error});
    return 0;
}
