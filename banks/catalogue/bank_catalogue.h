// The six live overlay banks by the numbers a build must reproduce: regions, validation
// numbering, link cells, transfer counts, chain endings, store helpers and imports.
// The generator checks guest code against it; the tests check the built banks.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct CatalogueRegion {
    uint32_t start;
    uint32_t length;        // bytes, 4 per instruction
    uint32_t validation_n;  // suffix of g_validation_<module>__<n>
};

enum class LinkSiteKind : char { Call = 'c', Branch = 'b' };

struct CatalogueLinkCell {
    uint32_t site;  // the BL or B instruction
    LinkSiteKind kind;
    uint32_t target;
};

// Transfers by kind; branch counts include conditional branches.
struct CatalogueTransfers {
    unsigned branch_same_region = 0;
    unsigned branch_other_region = 0;
    unsigned branch_out_of_bank = 0;
    unsigned call = 0;           // BL
    unsigned return_bx_lr = 0;   // BX LR
    unsigned call_register = 0;  // BLX Rm
    unsigned pc_write = 0;       // ADD PC, PC, Rm, LSL #2

    bool operator==(const CatalogueTransfers&) const = default;
};

// The last instruction of a region: an unconditional B to target, or BX LR.
struct CatalogueChainEnding {
    uint32_t region;
    bool returns;     // BX LR
    uint32_t target;  // for a B
};

// Branches between regions of one bank other than the chain endings.
struct CatalogueBranch {
    uint32_t from_region;
    uint32_t target;
    unsigned count;
};

struct CatalogueStores {
    unsigned byte_stores = 0;      // STRB, through bus_write_u8
    unsigned word_stores = 0;      // STR, through bus_write_u32
    unsigned push_words = 0;       // words of PUSH, through bus_write_u32
    unsigned halfword_stores = 0;  // STRH, written inline

    bool operator==(const CatalogueStores&) const = default;
    bool needs_write_u8() const { return byte_stores > 0; }
    bool needs_write_u32() const { return word_stores + push_words > 0; }
};

struct BankCatalogueEntry {
    uint32_t base;
    std::span<const CatalogueRegion> regions;  // ascending
    unsigned dispatch_entries;
    std::span<const CatalogueLinkCell> link_cells;
    CatalogueTransfers transfers;
    std::span<const CatalogueChainEnding> chain_endings;  // one per region, same order
    std::span<const CatalogueBranch> further_branches;
    CatalogueStores stores;
    std::span<const std::string_view> extra_imports;  // beyond the imports all six share
    unsigned import_count;

    std::string base_text() const;    // "02029000"
    std::string module_name() const;  // "nds_live_arm9_02029000"
    std::string deliverable() const;  // "live_bank_02029000"
    uint32_t end_of_regions() const;  // one past the last region's last byte
};

// The six banks in the order of their deliverables.
std::span<const BankCatalogueEntry> bank_catalogue();
// By overlay base; null when no bank has that base.
const BankCatalogueEntry* find_bank(uint32_t base);

// The 53 names stagehost exports, and the ones every bank imports.
std::span<const std::string_view> stagehost_symbol_names();
std::span<const std::string_view> common_bank_imports();

// The ROM digest the banks carry: the build's ZELVANE_ROM_SHA1, or 40 zeros when the
// build has none (banks made from the guest-code fixture).
std::string default_bank_rom_sha1();
// The build's ZELVANE_ROM_SHA1, empty when it has none.
std::string configured_rom_sha1();

// Guest addresses as the bank names spell them: 8 upper-case hexadecimal digits.
std::string guest_address_text(uint32_t address);
