// The six banks as files: what the dynamic linker sees, what they export and import,
// and where their data lies.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>

#include "banks/bank_test_support.h"
#include "banks/elf_image.h"
#include "support/test_helpers.h"
#include "tests/banks/host/bank_checks.h"
#include "tests/banks/host/stagehost_standin.h"

using bankhost::HostCall;
using testing_support::run_process;

namespace {

std::set<std::string> nm_names(const std::string& file, const char* which) {
    const auto run = run_process({"nm", "-D", which, file});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    std::set<std::string> names;
    std::istringstream lines(run.out);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t space = line.find_last_of(' ');
        if (space != std::string::npos) names.insert(line.substr(space + 1));
    }
    return names;
}

TEST(BankLibrary, NeedsNothingHasNoNameAndRunsNoCodeWhenLoaded) {
    for (const BankCatalogueEntry& bank : bank_catalogue()) {
        SCOPED_TRACE(bank.deliverable());
        const auto run = run_process({"readelf", "-d", "-W", bank_tests::bank_file(bank)});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        for (const char* tag : {"(NEEDED)", "(SONAME)", "(INIT)", "(FINI)", "(INIT_ARRAY)", "(FINI_ARRAY)",
                                "(PREINIT_ARRAY)", "(TEXTREL)"}) {
            EXPECT_EQ(run.out.find(tag), std::string::npos) << tag << " in\n" << run.out;
        }
        ElfImage elf;
        std::string error;
        ASSERT_TRUE(elf.load(bank_tests::bank_file(bank), &error)) << error;
        for (const ElfSection& section : elf.sections) {
            for (const char* name : {".init", ".fini", ".init_array", ".fini_array", ".preinit_array", ".ctors", ".dtors"}) {
                EXPECT_NE(section.name, name);
            }
        }
    }
}

TEST(BankLibrary, ExportsExactlyItsMetadataDispatchTableAndRegions) {
    const std::set<std::string_view> stagehost(stagehost_symbol_names().begin(), stagehost_symbol_names().end());
    for (const BankCatalogueEntry& bank : bank_catalogue()) {
        SCOPED_TRACE(bank.deliverable());
        EXPECT_EQ(nm_names(bank_tests::bank_file(bank), "--defined-only"), bank_tests::bank_exports(bank));
        const std::set<std::string> imports = nm_names(bank_tests::bank_file(bank), "--undefined-only");
        EXPECT_FALSE(imports.empty());
        for (const std::string& name : imports) {
            EXPECT_TRUE(stagehost.count(name)) << name << " is not a stagehost name (a library call?)";
        }
    }
}

// A bank imports exactly the catalogue's list of stagehost names. Its write helpers exist
// exactly where it stores through them.
TEST(BankLibrary, ImportsExactlyItsCatalogueListAndHasOnlyTheWriteHelpersItNeeds) {
    for (const BankCatalogueEntry& bank : bank_catalogue()) {
        SCOPED_TRACE(bank.deliverable());
        std::set<std::string> want;
        for (std::string_view name : common_bank_imports()) want.emplace(name);
        for (std::string_view name : bank.extra_imports) want.emplace(name);
        const std::set<std::string> imports = nm_names(bank_tests::bank_file(bank), "--undefined-only");
        EXPECT_EQ(imports, want);
        EXPECT_EQ(imports.size(), bank.import_count);

        ElfImage elf;
        std::string error;
        ASSERT_TRUE(elf.load(bank_tests::bank_file(bank), &error)) << error;
        const std::optional<ElfSymbol> u8 = elf.symbol("bus_write_u8"), u32 = elf.symbol("bus_write_u32");
        EXPECT_EQ(u8.has_value(), bank.stores.needs_write_u8());
        EXPECT_EQ(u32.has_value(), bank.stores.needs_write_u32());
        for (const std::optional<ElfSymbol>& helper : {u8, u32}) {
            if (helper) {
                EXPECT_EQ(helper->binding, STB_LOCAL);
            }
        }
    }
}

// One writable 24-byte cell per site that leaves the bank, a local object of its own even
// where two sites share a target, holding nothing but its target; the site hands exactly
// that cell to stagehost.
TEST(BankLibrary, LinkCellsAreWritableObjectsOfTheirOwnOnePerSite) {
    unsigned cells_seen = 0;
    for (const BankCatalogueEntry& bank : bank_catalogue()) {
        SCOPED_TRACE(bank.deliverable());
        ElfImage elf;
        std::string error;
        ASSERT_TRUE(elf.load(bank_tests::bank_file(bank), &error)) << error;
        const auto cells_in_file = std::count_if(elf.symbols.begin(), elf.symbols.end(), [](const ElfSymbol& s) {
            return s.name.rfind("_lnk_", 0) == 0;
        });
        EXPECT_EQ(static_cast<size_t>(cells_in_file), bank.link_cells.size());

        bankhost::LoadedBank loaded(bank_tests::bank_file(bank));
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        Dl_info where{};
        ASSERT_NE(::dladdr(loaded.symbol("nds_live_bank_info"), &where), 0);
        const uint8_t* base = static_cast<const uint8_t*>(where.dli_fbase);
        std::set<const void*> addresses;
        for (const CatalogueLinkCell& cell : bank.link_cells) {
            const std::string name = "_lnk_" + guest_address_text(cell.site) + "_" + static_cast<char>(cell.kind);
            SCOPED_TRACE(name);
            const std::optional<ElfSymbol> symbol = elf.symbol(name);
            ASSERT_TRUE(symbol) << "no symbol (or more than one) named " << name;
            EXPECT_EQ(symbol->binding, STB_LOCAL);
            EXPECT_EQ(symbol->type, STT_OBJECT);
            EXPECT_EQ(symbol->size, 24u);
            EXPECT_EQ(symbol->value % 8, 0u);
            EXPECT_NE(elf.section_of(*symbol)->flags & SHF_WRITE, 0u);
            EXPECT_FALSE(elf.read_only(*symbol)) << "a cell stays writable after relocation";

            const uint8_t* bytes = base + symbol->value;
            uint32_t target = 0;
            std::memcpy(&target, bytes + 12, 4);
            EXPECT_EQ(target, cell.target);
            EXPECT_EQ(std::count(bytes, bytes + 12, 0) + std::count(bytes + 16, bytes + 24, 0), 20);
            addresses.insert(bytes);

            // Entered at its site with clear flags (a conditional branch out is taken), the
            // bank passes this cell; the instruction after a call then yields.
            bankhost::reset_stagehost();
            bankhost::stagehost_answers().yield_from = 2;
            g_cpu.r[15] = cell.site;
            g_cpu.r[14] = cell.site + 4;
            size_t r = 0;
            while (cell.site - bank.regions[r].start >= bank.regions[r].length) ++r;
            reinterpret_cast<void (*)()>(
                loaded.symbol(bank.module_name() + "_afunc_" + guest_address_text(bank.regions[r].start)))();
            const HostCall passes =
                cell.kind == LinkSiteKind::Call ? HostCall::runtime_link_call : HostCall::runtime_link_branch;
            unsigned passed = 0;
            for (const bankhost::HostCallRecord& call : bankhost::stagehost_calls()) {
                if (call.call != passes) continue;
                ++passed;
                EXPECT_EQ(call.pointer, bytes);
                EXPECT_EQ(call.args[0], cell.target);
            }
            EXPECT_EQ(passed, 1u);
            ++cells_seen;
        }
        EXPECT_EQ(addresses.size(), bank.link_cells.size()) << "every cell is an object of its own";
        bankhost::reset_stagehost();
    }
    EXPECT_EQ(cells_seen, 15u);
}

TEST(BankLibrary, ConstantTablesAreReadOnlyAndTheInfoRecordIsZeroFilled) {
    for (const BankCatalogueEntry& bank : bank_catalogue()) {
        SCOPED_TRACE(bank.deliverable());
        ElfImage elf;
        std::string error;
        ASSERT_TRUE(elf.load(bank_tests::bank_file(bank), &error)) << error;
        const std::string module = bank.module_name();
        std::vector<std::string> read_only = {"g_dispatch_" + module, "g_dispatch_" + module + "_len",
                                              "g_validation_closure_" + module + "_", "module_name", "bank_id",
                                              "rom_sha1", "generation_id"};
        for (size_t k = 0; k < bank.regions.size(); ++k) {
            const std::string n = std::to_string(bank.regions[k].validation_n);
            read_only.push_back("g_validation_" + module + "__" + n);
            read_only.push_back("g_validation_" + module + "__" + n + "_bytes");
            read_only.push_back("g_validation_closure_" + module + "__" + std::to_string(k) + "_bytes");
        }
        for (const std::string& name : read_only) {
            const std::optional<ElfSymbol> symbol = elf.symbol(name);
            ASSERT_TRUE(symbol) << name << " is not in the symbol table";
            EXPECT_TRUE(elf.read_only(*symbol)) << name << " is writable after relocation";
        }
        for (const CatalogueRegion& region : bank.regions) {
            const std::optional<ElfSymbol> bytes =
                elf.symbol("g_validation_" + module + "__" + std::to_string(region.validation_n) + "_bytes");
            ASSERT_TRUE(bytes);
            EXPECT_EQ(bytes->size, region.length);
            EXPECT_EQ(elf.section_of(*bytes)->flags & SHF_WRITE, 0u) << "expected bytes are plain read-only data";
        }
        const std::optional<ElfSymbol> info = elf.symbol("info");
        ASSERT_TRUE(info) << "the info record is a static object of nds_live_bank_info";
        EXPECT_EQ(info->binding, STB_LOCAL);
        EXPECT_EQ(info->size, 96u);
        EXPECT_EQ(elf.section_of(*info)->type, static_cast<uint32_t>(SHT_NOBITS)) << "zero-filled at load";
        EXPECT_NE(elf.section_of(*info)->flags & SHF_WRITE, 0u);
    }
}

TEST(BankLibrary, TheInfoRecordStaysZeroUntilTheFirstCall) {
    testing_support::TempDir dir;
    for (const BankCatalogueEntry& bank : bank_catalogue()) {
        SCOPED_TRACE(bank.deliverable());
        // A copy of its own, so no earlier test of this process has called it.
        const std::string copy = (dir / bank.deliverable()).string();
        std::filesystem::copy_file(bank_tests::bank_file(bank), copy);
        ElfImage elf;
        std::string error;
        ASSERT_TRUE(elf.load(copy, &error)) << error;
        const std::optional<ElfSymbol> info = elf.symbol("info");
        ASSERT_TRUE(info);

        void* handle = ::dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << ::dlerror();
        void* function = ::dlsym(handle, "nds_live_bank_info");
        Dl_info where{};
        ASSERT_NE(::dladdr(function, &where), 0);
        const uint8_t* record = static_cast<const uint8_t*>(where.dli_fbase) + info->value;
        EXPECT_EQ(std::count(record, record + 96, 0), 96) << "the record is written by nothing but the call";
        const void* returned = reinterpret_cast<const void* (*)()>(function)();
        EXPECT_EQ(returned, record);
        EXPECT_NE(std::count(record, record + 96, 0), 96);
        ::dlclose(handle);
    }
}

}  // namespace
