// bankhost: a stand-in stagehost that loads one live overlay bank, checks what it offers
// and runs its region functions.
#include <cstdio>
#include <string>

#include "tests/banks/host/bank_checks.h"
#include "tests/banks/host/stagehost_standin.h"

namespace {

const char usage[] =
    "usage: bankhost [--overlay FILE] [--rom-sha1 DIGEST] BANK\n"
    "\n"
    "Loads the live overlay bank BANK (a file named live_bank_<base>) with every import\n"
    "bound to this program's stagehost names, checks its exports and records against the\n"
    "bank catalogue and enters its region functions. FILE is the overlay's guest code\n"
    "from its base on, to compare the expected bytes with; DIGEST the ROM digest the bank\n"
    "must carry (default: the build's).\n";

}  // namespace

int main(int argc, char** argv) {
    std::string bank_path, overlay_path;
    std::string rom_sha1 = default_bank_rom_sha1();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--overlay" || arg == "--rom-sha1") && i + 1 < argc) {
            (arg == "--overlay" ? overlay_path : rom_sha1) = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return 0;
        } else if (!arg.empty() && arg[0] != '-' && bank_path.empty()) {
            bank_path = arg;
        } else {
            std::fputs(usage, stderr);
            return 2;
        }
    }
    if (bank_path.empty()) {
        std::fputs(usage, stderr);
        return 2;
    }

    bankhost::BankExpectations expect;
    expect.entry = bankhost::bank_for_file(bank_path);
    expect.rom_sha1 = rom_sha1;
    if (!expect.entry) {
        std::fprintf(stderr, "bankhost: %s is not named after a bank of the catalogue\n", bank_path.c_str());
        return 2;
    }
    const std::string name = expect.entry->deliverable();
    std::string error;
    if (!overlay_path.empty() && !bankhost::read_overlay_file(overlay_path, expect.overlay, &error)) {
        std::fprintf(stderr, "bankhost: %s\n", error.c_str());
        return 2;
    }

    bankhost::reset_stagehost();
    bankhost::LoadedBank bank(bank_path);
    if (!bank.ok()) {
        std::fprintf(stderr, "bankhost: %s cannot be loaded: %s\n", name.c_str(), bank.error().c_str());
        return 1;
    }
    bankhost::CheckReport report;
    bankhost::check_bank_records(bank, expect, report);
    bankhost::check_bank_entries(bank, expect, report);
    for (const std::string& failure : report.failures) {
        std::fprintf(stderr, "bankhost: %s: failed: %s\n", name.c_str(), failure.c_str());
    }
    if (!report.failures.empty()) {
        std::printf("bankhost: %s: %zu of %u checks failed\n", name.c_str(), report.failures.size(), report.checks);
        return 1;
    }
    std::printf("bankhost: %s: all %u checks hold\n", name.c_str(), report.checks);
    return 0;
}
