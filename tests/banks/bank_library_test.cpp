// The six banks as files: what the dynamic linker sees, what they export and import,
// and where their data lies.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "banks/bank_test_support.h"
#include "banks/elf_image.h"
#include "support/test_helpers.h"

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

// Control transfers are not translated yet: a bank imports its catalogue list less the
// names only they use. Its write helpers exist exactly where it stores through them.
TEST(BankLibrary, ImportsWhatItsCodeUsesAndHasOnlyTheWriteHelpersItNeeds) {
    const std::set<std::string> transfer_only = {
        "arm9_refill_cycles", "g_runtime_live_transfer_trace", "runtime_live_transfer_slow",
        "runtime_call_push_return", "runtime_call_should_return", "runtime_call_cancel_return",
        "runtime_link_call", "runtime_link_branch", "runtime_dispatch", "runtime_dispatch_with_exchange"};
    for (const BankCatalogueEntry& bank : bank_catalogue()) {
        SCOPED_TRACE(bank.deliverable());
        std::set<std::string> want;
        for (std::string_view name : common_bank_imports()) want.emplace(name);
        for (std::string_view name : bank.extra_imports) want.emplace(name);
        std::erase_if(want, [&](const std::string& name) { return transfer_only.count(name) != 0; });
        EXPECT_EQ(nm_names(bank_tests::bank_file(bank), "--undefined-only"), want);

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
