// bankgen: guest code of one overlay in, the three C units of its live bank out.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/bankgen/bank_plan.h"
#include "tools/bankgen/emit_units.h"

namespace {

const char usage[] =
    "usage: bankgen --bank BASE --overlay FILE [--out FOLDER] [--rom-sha1 DIGEST]\n"
    "\n"
    "Decodes the regions of the bank for the ARM9 overlay at BASE (8 hexadecimal digits)\n"
    "from FILE, the overlay as it lies in guest memory from BASE on, and checks them\n"
    "against the bank catalogue. With --out, writes the bank's three C units to FOLDER.\n"
    "\n"
    "  --rom-sha1 DIGEST  the ROM digest the bank carries (40 hexadecimal digits); by\n"
    "                     default the build's ZELVANE_ROM_SHA1, or 40 zeros without one\n";

bool parse_base(std::string text, uint32_t& base) {
    if (text.rfind("live_bank_", 0) == 0) text.erase(0, 10);
    if (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0) text.erase(0, 2);
    if (text.empty() || text.size() > 8) return false;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    base = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
    return true;
}

bool parse_digest(std::string text, std::string& digest) {
    if (text.size() != 40) return false;
    for (char& c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    digest = text;
    return true;
}

int fail(const std::string& bank, const std::vector<std::string>& errors) {
    for (const std::string& error : errors) std::fprintf(stderr, "bankgen: %s: %s\n", bank.c_str(), error.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string bank_text, overlay, out;
    std::string rom_sha1 = default_bank_rom_sha1();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (arg == "--bank") ok = value(bank_text);
        else if (arg == "--overlay") ok = value(overlay);
        else if (arg == "--out") ok = value(out);
        else if (arg == "--rom-sha1") {
            std::string text;
            ok = value(text) && parse_digest(text, rom_sha1);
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
    if (bank_text.empty() || overlay.empty() || !parse_base(bank_text, base)) {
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

    GuestImage image;
    std::string error;
    if (!read_guest_image(overlay, base, image, &error)) return fail(name, {error});
    BankPlan plan;
    std::vector<std::string> errors;
    if (!plan_bank(*entry, image, rom_sha1, plan, errors)) return fail(name, errors);
    errors = check_plan_against_catalogue(plan);
    if (!errors.empty()) return fail(name, errors);
    if (!out.empty() && !write_bank_units(emit_bank_units(plan), out, &error)) return fail(name, {error});
    return 0;
}
