// The catalogue states most facts twice (counts and the lists they count); the two must
// agree, and the stand-in stagehost must export every name a bank may import.
#include "banks/catalogue/bank_catalogue.h"
#include "nds_live_bank.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>

namespace {

// Cross-checks the bank catalogue against itself and against the names stagehost offers. Each
// count a bank states is computed again from the lists in its entry, with in_bank deciding whether
// an address belongs to a region of that bank. Names are compared as sets, so their order does not
// matter, and the last test asks the dynamic linker for each name at run time.
bool in_bank(const BankCatalogueEntry& bank, uint32_t address) {
    for (const CatalogueRegion& region : bank.regions) {
        // One unsigned comparison covers both ends, since an address below the start wraps to a
        // huge number. For 20 bytes at 0x0213CC40, 0x0213CC3C gives 0xFFFFFFFC and is outside,
        // 0x0213CC50 gives 16 and is inside, and 0x0213CC54 gives 20 and is outside.
        if (address - region.start < region.length) return true;
    }
    return false;
}

TEST(BankCatalogue, EveryBankAgreesWithItself) {
    for (const BankCatalogueEntry& bank : bank_catalogue()) {
        SCOPED_TRACE(bank.deliverable());
        unsigned instructions = 0;
        // Starting at the base also keeps the first region from lying before the overlay.
        uint32_t previous_end = bank.base;
        for (size_t i = 0; i < bank.regions.size(); ++i) {
            const CatalogueRegion& region = bank.regions[i];
            EXPECT_EQ(region.start % 4, 0u);
            EXPECT_TRUE(region.length > 0 && region.length % 4 == 0);
            EXPECT_GE(region.start, previous_end) << "regions ascend and do not overlap";
            previous_end = region.start + region.length;
            if (i == 0) EXPECT_EQ(region.validation_n, 0u);
            else EXPECT_GT(region.validation_n, bank.regions[i - 1].validation_n);
            instructions += region.length / 4;
        }
        EXPECT_EQ(instructions, bank.dispatch_entries);

        // The loop below uses one index for both lists, so it cannot go on with different sizes.
        ASSERT_EQ(bank.chain_endings.size(), bank.regions.size());
        unsigned returns = 0;
        for (size_t i = 0; i < bank.regions.size(); ++i) {
            const CatalogueChainEnding& ending = bank.chain_endings[i];
            EXPECT_EQ(ending.region, bank.regions[i].start);
            if (ending.returns) ++returns;
            else EXPECT_TRUE(in_bank(bank, ending.target)) << "a chain ends in a region of the bank";
        }
        EXPECT_EQ(returns, 1u) << "exactly one region ends in the overlay's return";

        unsigned calls = 0, branches_out = 0;
        // A cell whose kind is not Call counts as a branch out of the bank.
        for (const CatalogueLinkCell& cell : bank.link_cells) {
            EXPECT_TRUE(in_bank(bank, cell.site));
            EXPECT_FALSE(in_bank(bank, cell.target)) << "cells are only for targets outside the bank";
            (cell.kind == LinkSiteKind::Call ? calls : branches_out) += 1;
        }
        EXPECT_EQ(calls, bank.transfers.call);
        EXPECT_EQ(branches_out, bank.transfers.branch_out_of_bank);

        // Branches between regions come from two lists: each chain ending that does not return
        // adds one, and a further branch adds its count, so an entry seen twice adds 2.
        unsigned between = 0;
        for (const CatalogueChainEnding& ending : bank.chain_endings) between += ending.returns ? 0 : 1;
        for (const CatalogueBranch& branch : bank.further_branches) {
            EXPECT_TRUE(in_bank(bank, branch.target));
            between += branch.count;
        }
        EXPECT_EQ(between, bank.transfers.branch_other_region);

        std::set<std::string_view> imports(common_bank_imports().begin(), common_bank_imports().end());
        // insert reports false for a name already present, so an extra import must not repeat a
        // common one or another extra.
        for (std::string_view name : bank.extra_imports) EXPECT_TRUE(imports.insert(name).second) << name;
        EXPECT_EQ(imports.size(), bank.import_count);
    }
}

TEST(BankCatalogue, TheBanksTogetherImportAllFiftyThreeNames) {
    const std::set<std::string_view> all(stagehost_symbol_names().begin(), stagehost_symbol_names().end());
    EXPECT_EQ(all.size(), 53u);
    std::set<std::string_view> used(common_bank_imports().begin(), common_bank_imports().end());
    for (const BankCatalogueEntry& bank : bank_catalogue()) {
        for (std::string_view name : bank.extra_imports) {
            EXPECT_TRUE(all.count(name)) << name;
            used.insert(name);
        }
    }
    // Equality works both ways: no bank imports an unknown name, and no stagehost name is left
    // without a user.
    EXPECT_EQ(used, all);

    for (std::string_view name : {std::string_view("runtime_link_branch"), std::string_view("bus_read_u16_slow")}) {
        unsigned importers = 0;
        for (const BankCatalogueEntry& bank : bank_catalogue()) {
            for (std::string_view extra : bank.extra_imports) importers += extra == name;
        }
        EXPECT_EQ(importers, 1u) << name << " is imported by live_bank_0201a000 alone";
    }
}

// A bank binds its imports to the names the loading program exports; this program links
// the stand-in stagehost, which must define every one of them.
TEST(BankCatalogue, TheStandInExportsEveryStagehostName) {
    struct Name {
        const char* text;
        const void* address;
    };
// The header's lists apply these macros to each name, giving its text and its linked address.
// Functions need a cast of their own, because static_cast does not turn a function pointer into a
// data pointer.
#define NAME_OF_DATA(name) {#name, static_cast<const void*>(&name)},
#define NAME_OF_FUNCTION(name) {#name, reinterpret_cast<const void*>(&name)},
    const Name names[] = {NDS_LIVE_STAGEHOST_DATA(NAME_OF_DATA) NDS_LIVE_STAGEHOST_FUNCTIONS(NAME_OF_FUNCTION)};
#undef NAME_OF_DATA
#undef NAME_OF_FUNCTION
    ASSERT_EQ(std::size(names), size_t{NDS_LIVE_STAGEHOST_SYMBOL_COUNT});
    std::set<std::string_view> header_names;
    for (const Name& name : names) {
        header_names.insert(name.text);
        // dlsym searches the dynamic symbols of the running program and its libraries. Finding the
        // very address linked here shows that the name is exported and that no other definition
        // comes first.
        EXPECT_EQ(::dlsym(RTLD_DEFAULT, name.text), name.address) << name.text;
    }
    EXPECT_EQ(header_names, std::set<std::string_view>(stagehost_symbol_names().begin(), stagehost_symbol_names().end()));
}

}  // namespace
