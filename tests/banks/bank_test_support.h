// Where the bank tests find the built banks, the guest-code fixture and the tools.
#pragma once
#include <set>
#include <string>

#include "banks/catalogue/bank_catalogue.h"

namespace bank_tests {

// Builds the paths and the export list that the bank tests share, all from one catalogue entry and
// folders the build defines as string macros. Nothing here touches the disk, so a path may name a
// file that does not exist.
inline std::string bank_file(const BankCatalogueEntry& bank) {
    return std::string(NDS_LIVE_BANK_DIR) + "/" + bank.deliverable();
}
inline std::string fixture_image(const BankCatalogueEntry& bank) {
    return std::string(NDS_LIVE_FIXTURE_DIR) + "/overlay_" + bank.base_text() + ".bin";
}
inline std::string fixture_elf(const BankCatalogueEntry& bank) {
    return std::string(NDS_LIVE_FIXTURE_DIR) + "/overlay_" + bank.base_text() + ".elf";
}
inline std::string bankhost_program() { return std::string(LUMORA_BINARY_DIR) + "/tests/banks-host/bankhost"; }

// Exactly the names a bank exports.
inline std::set<std::string> bank_exports(const BankCatalogueEntry& bank) {
    const std::string module = bank.module_name();
    std::set<std::string> names = {"nds_live_bank_info", "nds_live_generation_id", "nds_live_codegen_version",
                                   "g_dispatch_" + module, "g_dispatch_" + module + "_len"};
    // One function for each region, named by its start address, joins the five fixed names; a set
    // makes the order irrelevant to a comparison.
    for (const CatalogueRegion& region : bank.regions) {
        names.insert(module + "_afunc_" + guest_address_text(region.start));
    }
    return names;
}

}  // namespace bank_tests
