// Loading a bank the way stagehost does and checking what it offers: its records read at
// raw byte offsets (not through the interface header's structs) against the catalogue and
// the guest code, and its region functions entered at good and bad addresses.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "banks/catalogue/bank_catalogue.h"

namespace bankhost {

// A bank opened with RTLD_NOW | RTLD_LOCAL: every import bound at once, nothing shared.
class LoadedBank {
public:
    explicit LoadedBank(const std::string& path);
    ~LoadedBank();
    LoadedBank(const LoadedBank&) = delete;
    LoadedBank& operator=(const LoadedBank&) = delete;

    bool ok() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }
    void* symbol(const std::string& name) const;  // null when the bank does not export it
    // Whether code or data at this address belongs to the bank's file.
    bool holds(const void* address) const;

private:
    void* handle_ = nullptr;
    std::string error_;
};

struct BankExpectations {
    const BankCatalogueEntry* entry = nullptr;
    std::string rom_sha1;          // the digest every bank must carry
    std::vector<uint8_t> overlay;  // guest code from the overlay base on; empty: not compared
};

struct CheckReport {
    unsigned checks = 0;
    std::vector<std::string> failures;
    bool expect(bool ok, const std::string& what);  // counts, records what failed
};

// The bank for a file named live_bank_<base>; null for any other name.
const BankCatalogueEntry* bank_for_file(const std::string& path);
bool read_overlay_file(const std::string& path, std::vector<uint8_t>& bytes, std::string* error);

// Exports, info record, dispatch table, validation records, closure array, expected bytes.
void check_bank_records(const LoadedBank& bank, const BankExpectations& expect, CheckReport& report);
// Region functions entered with an r15 of their own and with addresses they do not hold.
void check_bank_entries(const LoadedBank& bank, const BankExpectations& expect, CheckReport& report);

}  // namespace bankhost
