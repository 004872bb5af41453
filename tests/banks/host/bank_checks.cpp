// Bank checks of the stand-in stagehost.
//
//   1. Loading and raw reads
//   2. Exports and the info record
//   3. Dispatch table, validation records, closure array, expected bytes
//   4. Entering region functions
#include "tests/banks/host/bank_checks.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/banks/host/stagehost_standin.h"

namespace bankhost {
namespace {

// ------------------------------------------------------ 1. loading and raw reads

template <typename T>
T read_at(const void* record, size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
    return value;
}

const uint8_t* pointer_at(const void* record, size_t offset) { return read_at<const uint8_t*>(record, offset); }

std::string hex(uint32_t value) { return "0x" + guest_address_text(value); }

bool is_lower_hex(const char* text, size_t digits) {
    if (!text || std::strlen(text) != digits) return false;
    for (size_t i = 0; i < digits; ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string text_or_null(const uint8_t* text) { return text ? reinterpret_cast<const char*>(text) : "(null)"; }

std::string region_function_name(const BankCatalogueEntry& entry, const CatalogueRegion& region) {
    return entry.module_name() + "_afunc_" + guest_address_text(region.start);
}

const uint8_t* overlay_bytes(const BankExpectations& expect, uint32_t start, uint32_t length) {
    const uint64_t offset = uint64_t{start} - expect.entry->base;
    if (start < expect.entry->base || offset + length > expect.overlay.size()) return nullptr;
    return expect.overlay.data() + offset;
}

// Offsets of the records (the interface is fixed at these, whatever a header says).
constexpr size_t info_size = 96, dispatch_entry_size = 24, closure_entry_size = 16;

}  // namespace

LoadedBank::LoadedBank(const std::string& path) {
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = ::dlerror();
        error_ = why ? why : "dlopen failed";
    }
}

LoadedBank::~LoadedBank() {
    if (handle_) ::dlclose(handle_);
}

void* LoadedBank::symbol(const std::string& name) const { return handle_ ? ::dlsym(handle_, name.c_str()) : nullptr; }

bool LoadedBank::holds(const void* address) const {
    Dl_info bank{}, at{};
    void* known = symbol("nds_live_bank_info");
    return known && address && ::dladdr(known, &bank) != 0 && ::dladdr(address, &at) != 0 &&
           at.dli_fbase == bank.dli_fbase;
}

bool CheckReport::expect(bool ok, const std::string& what) {
    ++checks;
    if (!ok) failures.push_back(what);
    return ok;
}

const BankCatalogueEntry* bank_for_file(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    for (const BankCatalogueEntry& entry : bank_catalogue()) {
        if (name == entry.deliverable()) return &entry;
    }
    return nullptr;
}

bool read_overlay_file(const std::string& path, std::vector<uint8_t>& bytes, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + " cannot be opened";
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// ------------------------------------------------- 2. exports and the info record

void check_bank_records(const LoadedBank& bank, const BankExpectations& expect, CheckReport& report) {
    const BankCatalogueEntry& entry = *expect.entry;
    const std::string module = entry.module_name();
    using InfoFunction = const void* (*)();
    using TextFunction = const char* (*)();
    using VersionFunction = int (*)();
    auto info_function = reinterpret_cast<InfoFunction>(bank.symbol("nds_live_bank_info"));
    auto generation_function = reinterpret_cast<TextFunction>(bank.symbol("nds_live_generation_id"));
    auto version_function = reinterpret_cast<VersionFunction>(bank.symbol("nds_live_codegen_version"));
    const void* dispatch = bank.symbol("g_dispatch_" + module);
    const void* dispatch_len = bank.symbol("g_dispatch_" + module + "_len");
    bool exported = report.expect(info_function, "nds_live_bank_info is exported");
    exported &= report.expect(generation_function, "nds_live_generation_id is exported");
    exported &= report.expect(version_function, "nds_live_codegen_version is exported");
    exported &= report.expect(dispatch, "g_dispatch_" + module + " is exported");
    exported &= report.expect(dispatch_len, "g_dispatch_" + module + "_len is exported");
    for (const CatalogueRegion& region : entry.regions) {
        exported &= report.expect(bank.symbol(region_function_name(entry, region)),
                                  region_function_name(entry, region) + " is exported");
    }
    if (!exported) return;

    report.expect(version_function() == 3, "nds_live_codegen_version returns 3");
    report.expect(is_lower_hex(generation_function(), 40), "the generation id is 40 lower-case hexadecimal digits");

    const void* info = info_function();
    if (!report.expect(info, "nds_live_bank_info returns a record")) return;
    uint8_t first[info_size];
    std::memcpy(first, info, info_size);
    report.expect(info_function() == info, "nds_live_bank_info returns the same record on every call");
    report.expect(std::memcmp(first, info, info_size) == 0, "a second call leaves the info record as it was");

    const uint32_t count = read_at<uint32_t>(dispatch_len, 0);
    report.expect(read_at<uint32_t>(info, 0) == 6, "info fixed_a is 6");
    report.expect(read_at<uint32_t>(info, 4) == 1, "info fixed_b is 1");
    report.expect(text_or_null(pointer_at(info, 8)) == module, "info module_name is " + module);
    report.expect(is_lower_hex(reinterpret_cast<const char*>(pointer_at(info, 16)), 20),
                  "info bank_id is 20 lower-case hexadecimal digits");
    report.expect(text_or_null(pointer_at(info, 24)) == expect.rom_sha1,
                  "info rom_sha1 is " + expect.rom_sha1 + ", not " + text_or_null(pointer_at(info, 24)));
    report.expect(read_at<uint64_t>(info, 32) == 0, "info fixed_c is 0");
    report.expect(read_at<uint32_t>(info, 40) == 0xFFFF0000u, "info fixed_d is 0xFFFF0000");
    report.expect(read_at<uint32_t>(info, 44) == 0, "info reserved word at 44 is zero");
    report.expect(pointer_at(info, 48) == dispatch, "info dispatch is the exported table");
    report.expect(read_at<uint32_t>(info, 56) == count, "info dispatch_count equals the exported length");
    report.expect(read_at<uint32_t>(info, 60) == 0, "info reserved word at 60 is zero");
    report.expect(pointer_at(info, 64) == reinterpret_cast<const uint8_t*>(&g_cpu), "info cpu is g_cpu");
    report.expect(pointer_at(info, 72) == reinterpret_cast<const uint8_t*>(&g_busf_main), "info bus_main is g_busf_main");
    report.expect(pointer_at(info, 80) == reinterpret_cast<const uint8_t*>(&g_busf_itcm), "info bus_itcm is g_busf_itcm");
    report.expect(pointer_at(info, 88) == reinterpret_cast<const uint8_t*>(&g_runtime_cycles),
                  "info cycles is g_runtime_cycles");

    // -------------- 3. dispatch table, validation records, closure array, bytes
    report.expect(count == entry.dispatch_entries,
                  "the dispatch table has " + std::to_string(entry.dispatch_entries) + " entries, not " +
                      std::to_string(count));
    std::vector<uint32_t> want_pcs;
    for (const CatalogueRegion& region : entry.regions) {
        for (uint32_t pc = region.start; pc < region.start + region.length; pc += 4) want_pcs.push_back(pc);
    }
    if (!report.expect(count == want_pcs.size(), "the dispatch count is the sum of the region lengths / 4")) return;

    const uint8_t* closure = nullptr;
    std::vector<const uint8_t*> validations(entry.regions.size(), nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = static_cast<const uint8_t*>(dispatch) + size_t{i} * dispatch_entry_size;
        const uint32_t pc = read_at<uint32_t>(e, 0);
        const std::string at = "dispatch entry " + std::to_string(i) + " (" + hex(pc) + ")";
        if (!report.expect(pc == want_pcs[i], at + " is the instruction " + hex(want_pcs[i]))) continue;
        report.expect(read_at<uint32_t>(e, 4) == 0, at + ": reserved word is zero");
        size_t r = 0;
        while (pc - entry.regions[r].start >= entry.regions[r].length) ++r;
        const CatalogueRegion& region = entry.regions[r];
        report.expect(pointer_at(e, 8) == bank.symbol(region_function_name(entry, region)),
                      at + " calls " + region_function_name(entry, region));
        const uint8_t* validation = pointer_at(e, 16);
        if (!report.expect(validation, at + " has a validation record")) continue;
        if (!validations[r]) validations[r] = validation;
        report.expect(validation == validations[r], at + " shares its region's validation record");
        const uint32_t start = read_at<uint32_t>(validation, 0), length = read_at<uint32_t>(validation, 4);
        report.expect(start == region.start && length == region.length,
                      at + ": validation covers " + hex(region.start) + ", " + std::to_string(region.length));
        report.expect(pc - start < length, at + " lies inside its validation record");
        if (!closure) closure = pointer_at(validation, 16);
        report.expect(pointer_at(validation, 16) == closure, at + ": every validation record has the one closure");
        report.expect(read_at<uint32_t>(validation, 24) == entry.regions.size(),
                      at + ": closure_count is " + std::to_string(entry.regions.size()));
        report.expect(read_at<uint32_t>(validation, 28) == 0, at + ": validation reserved word is zero");
    }
    for (size_t r = 0; r < entry.regions.size(); ++r) {
        if (!validations[r]) continue;
        for (size_t o = 0; o < r; ++o) {
            report.expect(validations[o] != validations[r], "each region has a validation record of its own");
        }
    }
    if (!report.expect(closure, "the bank has a closure array")) return;

    for (size_t k = 0; k < entry.regions.size(); ++k) {
        const CatalogueRegion& region = entry.regions[k];
        const uint8_t* element = closure + k * closure_entry_size;
        const std::string at = "closure element " + std::to_string(k);
        report.expect(read_at<uint32_t>(element, 0) == region.start, at + " starts at " + hex(region.start));
        report.expect(read_at<uint32_t>(element, 4) == region.length,
                      at + " is " + std::to_string(region.length) + " bytes");
        const uint8_t* copy = pointer_at(element, 8);
        const uint8_t* expected = validations[k] ? pointer_at(validations[k], 8) : nullptr;
        if (!report.expect(copy && expected, at + " and its validation record hold bytes")) continue;
        report.expect(copy != expected, at + " holds a copy of its own of the region's bytes");
        report.expect(std::memcmp(copy, expected, region.length) == 0, at + " equals the validation bytes");
        if (!expect.overlay.empty()) {
            const uint8_t* guest = overlay_bytes(expect, region.start, region.length);
            if (!report.expect(guest, "the overlay image holds region " + hex(region.start))) continue;
            report.expect(std::memcmp(expected, guest, region.length) == 0,
                          "the validation bytes of region " + hex(region.start) + " are the guest code");
        }
    }
}

// ------------------------------------------------------ 4. entering region functions

void check_bank_entries(const LoadedBank& bank, const BankExpectations& expect, CheckReport& report) {
    const BankCatalogueEntry& entry = *expect.entry;
    // The first instruction start yields: the switch has chosen a block, nothing runs.
    auto enter = [](void* function, uint32_t r15) {
        reset_stagehost();
        stagehost_answers().yield_from = 1;
        g_cpu.r[15] = r15;
        reinterpret_cast<void (*)()>(function)();
    };
    for (size_t r = 0; r < entry.regions.size(); ++r) {
        const CatalogueRegion& region = entry.regions[r];
        void* function = bank.symbol(region_function_name(entry, region));
        if (!report.expect(function, region_function_name(entry, region) + " is exported")) continue;

        std::vector<uint32_t> strangers = {region.start + 2, region.start + region.length, region.start - 4, 0};
        for (const CatalogueRegion& other : entry.regions) {
            if (other.start != region.start) strangers.push_back(other.start);
        }
        for (uint32_t r15 : strangers) {
            enter(function, r15);
            const std::vector<HostCallRecord>& calls = stagehost_calls();
            const std::string at = region_function_name(entry, region) + " entered at " + hex(r15);
            const bool one_call = calls.size() == 1 && calls[0].call == HostCall::runtime_dispatch_bad_entry;
            report.expect(one_call && calls[0].args[0] == r15,
                          at + " hands the address to runtime_dispatch_bad_entry and does nothing else");
            report.expect(g_cpu.r[15] == r15 && g_runtime_cycles == 0 && g_insn_count == 0,
                          at + " leaves r15 and the counters alone");
        }
        for (uint32_t pc = region.start; pc < region.start + region.length; pc += 4) {
            enter(function, pc);
            bool bad_entry = false;
            for (const HostCallRecord& call : stagehost_calls()) bad_entry |= call.call == HostCall::runtime_dispatch_bad_entry;
            report.expect(!bad_entry, region_function_name(entry, region) + " accepts its instruction " + hex(pc));
        }
    }
    reset_stagehost();
}

}  // namespace bankhost
