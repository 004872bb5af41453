// Writing a bank's three C units.
//
//   1. Names
//   2. Dispatch unit: expected bytes, validation records, closure, dispatch table
//   3. Live unit: the info record and the metadata functions
//   4. Files
//
// The code unit, with the region functions, is emit_code.cpp's.
#include "tools/bankgen/emit_units.h"

#include <filesystem>
#include <system_error>

#include "lumora/model/safe_write.h"
#include "tools/bankgen/emit_code.h"
#include "tools/bankgen/emit_text.h"

namespace {

// ------------------------------------------------------------ 1. names

std::string validation_name(const BankPlan& plan, const PlannedRegion& region) {
    // The number comes from the plan's validation_n, not from the region's place in the list,
    // while the closure's byte arrays are numbered by place. The two must not be swapped.
    return "g_validation_" + plan.entry->module_name() + "__" + std::to_string(region.validation_n);
}

// The name ends in an underscore and dispatch_unit adds another before the index, so the bytes of
// the first region are called g_validation_closure_<module>__0_bytes.
std::string closure_name(const BankPlan& plan) { return "g_validation_closure_" + plan.entry->module_name() + "_"; }
std::string dispatch_name(const BankPlan& plan) { return "g_dispatch_" + plan.entry->module_name(); }

// Writes one C array with its size taken from the vector, so declared size and contents cannot
// drift apart. Each byte gets a trailing comma, which C allows after the last element too.
void append_bytes(std::string& out, const std::string& name, const std::vector<uint8_t>& bytes) {
    append_text_format(out, "static const uint8_t %s[%zu] = {", name.c_str(), bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Twelve bytes go on a line: bytes 0, 12 and 24 start a new indented one, so 13 bytes take
        // two lines.
        out += i % 12 == 0 ? "\n    " : " ";
        append_text_format(out, "0x%02X,", static_cast<unsigned>(bytes[i]));
    }
    out += "\n};\n";
}

// --------------------------------------------------------- 2. dispatch unit

std::string dispatch_unit(const BankPlan& plan) {
    std::string out = unit_header(plan, "validation records, closure and dispatch table", "nds_live_bank.h");
    // The region functions are defined in the code unit. The table below stores their addresses,
    // so C needs the prototypes first.
    for (const PlannedRegion& region : plan.regions) {
        append_text_format(out, "NDS_LIVE_EXPORT void %s(void);\n", region_function_name(plan, region).c_str());
    }
    out += "\n";

    // The byte arrays come before the closure table because its entries name them. Both loops
    // count k over plan.regions in the same order, which is what pairs an entry's start and length
    // with its own bytes.
    const std::string closure = closure_name(plan);
    for (size_t k = 0; k < plan.regions.size(); ++k) {
        append_bytes(out, closure + "_" + std::to_string(k) + "_bytes", plan.regions[k].bytes);
    }
    append_text_format(out, "static const NdsLiveClosureEntry %s[%zu] = {\n", closure.c_str(), plan.regions.size());
    for (size_t k = 0; k < plan.regions.size(); ++k) {
        const PlannedRegion& region = plan.regions[k];
        append_text_format(out, "    {%s, %uu, %s_%zu_bytes},\n", u32_literal(region.start).c_str(),
                           static_cast<unsigned>(region.length), closure.c_str(), k);
    }
    out += "};\n\n";

    // Each record holds its own region's start, length and bytes, and also points to the closure
    // of all regions with its count. The bytes of a region are therefore written twice, once under
    // the closure's name and once under the record's.
    for (const PlannedRegion& region : plan.regions) {
        const std::string name = validation_name(plan, region);
        append_bytes(out, name + "_bytes", region.bytes);
        append_text_format(out, "static const NdsLiveValidation %s = {\n    %s, %uu, %s_bytes, %s, %zuu, 0u};\n\n",
                           name.c_str(), u32_literal(region.start).c_str(), static_cast<unsigned>(region.length),
                           name.c_str(), closure.c_str(), plan.regions.size());
    }

    const std::string dispatch = dispatch_name(plan);
    // The extern declarations carry the export macro, and the definitions that follow rely on them
    // instead of repeating it. The live unit declares the same two names, so both writers take
    // them from dispatch_name.
    append_text_format(out, "NDS_LIVE_EXPORT extern const NdsLiveDispatchEntry %s[%u];\n", dispatch.c_str(),
                       plan.dispatch_count());
    append_text_format(out, "NDS_LIVE_EXPORT extern const uint32_t %s_len;\n\n", dispatch.c_str());
    append_text_format(out, "const NdsLiveDispatchEntry %s[%u] = {\n", dispatch.c_str(), plan.dispatch_count());
    // One row per instruction, in plan order: a region of 3 instructions and one of 5 give 8 rows.
    // Rows of one region share its function and validation record and differ only in the address.
    // dispatch_count() must equal this total, since it sizes the array: a larger value would leave
    // zeroed rows at the end, a smaller one would not compile.
    for (const PlannedRegion& region : plan.regions) {
        const std::string function = region_function_name(plan, region);
        const std::string validation = validation_name(plan, region);
        for (const PlannedInstruction& planned : region.instructions) {
            append_text_format(out, "    {%s, 0u, %s, &%s},\n", u32_literal(planned.instruction.address).c_str(),
                               function.c_str(), validation.c_str());
        }
    }
    out += "};\n";
    // The length is an object of its own because the live unit declares the table without a size
    // and so cannot use sizeof on it.
    append_text_format(out, "const uint32_t %s_len = %uu;\n", dispatch.c_str(), plan.dispatch_count());
    return out;
}

// ------------------------------------------------------------- 3. live unit

std::string live_unit(const BankPlan& plan) {
    // Uses the same name helper as dispatch_unit. The live unit reaches the table only by name at
    // link time, so a name built differently here would fail there, not when this text is written.
    const std::string dispatch = dispatch_name(plan);
    std::string out = unit_header(plan, "info record and metadata", "nds_live_bank.h");
    append_text_format(out, "NDS_LIVE_EXPORT extern const NdsLiveDispatchEntry %s[];\n", dispatch.c_str());
    append_text_format(out, "NDS_LIVE_EXPORT extern const uint32_t %s_len;\n\n", dispatch.c_str());
    // The four strings are placed between C quotes as they are, with no escaping, so they must not
    // contain a quote, a backslash or a line break.
    append_text_format(out, "static const char module_name[] = \"%s\";\n", plan.entry->module_name().c_str());
    append_text_format(out, "static const char bank_id[] = \"%s\";\n", plan.bank_id.c_str());
    append_text_format(out, "static const char rom_sha1[] = \"%s\";\n", plan.rom_sha1.c_str());
    append_text_format(out, "static const char generation_id[] = \"%s\";\n\n", plan.generation_id.c_str());
    // The prototypes carry the export macro for the three definitions below, which are written
    // without it.
    out += "NDS_LIVE_EXPORT const NdsLiveBankInfo *nds_live_bank_info(void);\n"
           "NDS_LIVE_EXPORT const char *nds_live_generation_id(void);\n"
           "NDS_LIVE_EXPORT int nds_live_codegen_version(void);\n\n";
    // The record stays zero until the first call; every call stores every field again.
    out += "const NdsLiveBankInfo *nds_live_bank_info(void)\n{\n"
           "    static NdsLiveBankInfo info;\n"
           "    info.fixed_a = 6u;\n"
           "    info.fixed_b = 1u;\n"
           "    info.fixed_c = 0u;\n"
           "    info.fixed_d = 0xFFFF0000u;\n"
           "    info.module_name = module_name;\n"
           "    info.bank_id = bank_id;\n"
           "    info.rom_sha1 = rom_sha1;\n";
    // The count is read from the other unit's variable. C does not accept that as a static
    // initialiser, which is one reason the record is filled inside the function.
    append_text_format(out, "    info.dispatch = %s;\n    info.dispatch_count = %s_len;\n", dispatch.c_str(),
                       dispatch.c_str());
    // These four addresses are the ones the info list in stagehost_uses.cpp names. Adding or
    // removing one here needs the same change there, or the bank's list of imported names no
    // longer matches its code.
    out += "    info.cpu = &g_cpu;\n"
           "    info.bus_main = &g_busf_main;\n"
           "    info.bus_itcm = &g_busf_itcm;\n"
           "    info.cycles = &g_runtime_cycles;\n"
           "    return &info;\n}\n\n"
           "const char *nds_live_generation_id(void)\n{\n    return generation_id;\n}\n\n"
           "int nds_live_codegen_version(void)\n{\n    return NDS_LIVE_CODEGEN_VERSION;\n}\n";
    return out;
}

}  // namespace

// Builds all three texts in memory and touches no file. The braces fill BankUnits by position, so
// they must follow its field order: code, dispatch, live.
BankUnits emit_bank_units(const BankPlan& plan) {
    const std::string module = plan.entry->module_name();
    return {{module, emit_code_unit(plan)}, {module + "_dispatch", dispatch_unit(plan)}, {module + "_live", live_unit(plan)}};
}

// ------------------------------------------------------------------ 4. files

bool write_bank_units(const BankUnits& units, const std::string& folder, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // create_directories also returns false when the folder already exists, so only the error code
    // tells a failure.
    if (ec) {
        if (error) *error = folder + " cannot be created: " + ec.message();
        return false;
    }
    // Stops at the first unit that cannot be written. Units written before it stay in the folder,
    // so a false result can leave a mix of new and old files.
    for (const BankUnit* unit : {&units.code, &units.dispatch, &units.live}) {
        const std::string path = (std::filesystem::path(folder) / (unit->name + ".c")).string();
        if (!safe_write_file(path, unit->text, error)) return false;
    }
    return true;
}
