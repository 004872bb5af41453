// Catalogue data of the six banks, then the lookups.
#include "banks/catalogue/bank_catalogue.h"

#include <array>
#include <cstdio>

#include "nds_live_bank.h"
#include "zelvane/build_settings.h"

namespace {

using Kind = LinkSiteKind;

// ------------------------------------------------------------ live_bank_02029000
constexpr CatalogueRegion regions_02029000[] = {
    {0x02029368, 200, 0}, {0x0202943C, 4, 5}, {0x0202954C, 364, 6}};
// There is one cell per calling instruction, not per target: 0x020293C0 and 0x020293E4 both call
// 0x0205EBE4 and still have a row each. The eight rows must equal the bank's BL count plus its
// out-of-bank branches, here 8 + 0.
constexpr CatalogueLinkCell cells_02029000[] = {
    {0x020293C0, Kind::Call, 0x0205EBE4}, {0x020293E4, Kind::Call, 0x0205EBE4},
    {0x02029554, Kind::Call, 0x02088E18}, {0x0202956C, Kind::Call, 0x02088C5C},
    {0x02029610, Kind::Call, 0x02060604}, {0x0202966C, Kind::Call, 0x0205D150},
    {0x02029698, Kind::Call, 0x020606A0}, {0x0202969C, Kind::Call, 0x0205F6A4}};
// A chain target need not be a region's start. 0x02029584 lies 56 bytes into the region at
// 0x0202954C.
constexpr CatalogueChainEnding endings_02029000[] = {
    {0x02029368, false, 0x02029584}, {0x0202943C, false, 0x0202954C}, {0x0202954C, true, 0}};
// Together with the chain endings that branch, these counts give the bank's branch_other_region
// figure: 4 + 1 + 1 here and two endings make 8. Change one side and the other must follow.
constexpr CatalogueBranch branches_02029000[] = {
    {0x02029368, 0x02029598, 4}, {0x02029368, 0x02029564, 1}, {0x0202954C, 0x02029368, 1}};
// Names already in common_imports must stay out of this list, because import_count is the sum of
// both: 13 here + 38 shared = 51.
constexpr std::string_view imports_02029000[] = {
    "arm_set_nzcv_sub", "arm_set_nzc_logic", "bus_read_u8_slow", "bus_write_u8_slow",
    "bus_write_u16_slow", "bus_write_u32_slow", "runtime_note_live_write",
    "runtime_note_code_write_pages", "runtime_trace_event_slow", "runtime_call_push_return",
    "runtime_call_cancel_return", "runtime_link_call", "runtime_dispatch"};

// ------------------------------------------------------------ live_bank_02090000
constexpr CatalogueRegion regions_02090000[] = {
    {0x020902B8, 208, 0}, {0x0209076C, 44, 8}, {0x020907C4, 100, 11}};
constexpr CatalogueChainEnding endings_02090000[] = {
    {0x020902B8, false, 0x0209076C}, {0x0209076C, false, 0x020907C4}, {0x020907C4, true, 0}};
// Both branches enter past a region's first instruction: 0x02090780 is 20 bytes into the second
// region, 0x020907C8 is 4 bytes into the third.
constexpr CatalogueBranch branches_02090000[] = {
    {0x020902B8, 0x02090780, 1}, {0x0209076C, 0x020907C8, 1}};
// No runtime_link_call here, since the bank has no link cells; its three calls go through a
// register. runtime_dispatch is listed just for the two banks that count PC writes.
constexpr std::string_view imports_02090000[] = {
    "arm_set_nzcv_sub", "bus_write_u32_slow", "runtime_note_live_write",
    "runtime_note_code_write_pages", "runtime_trace_event_slow", "runtime_call_push_return",
    "runtime_call_cancel_return", "runtime_dispatch"};

// ------------------------------------------------------------ live_bank_0201a000
constexpr CatalogueRegion regions_0201a000[] = {{0x0201A1C8, 40, 0}, {0x0201A400, 60, 2}};
// The Branch row is a B that leaves the bank, to 0x02019C00, below the bank's base. It accounts
// for branch_out_of_bank = 1 and for runtime_link_branch in the imports.
constexpr CatalogueLinkCell cells_0201a000[] = {
    {0x0201A1E8, Kind::Call, 0x02071F24}, {0x0201A40C, Kind::Call, 0x021075D8},
    {0x0201A42C, Kind::Branch, 0x02019C00}};
constexpr CatalogueChainEnding endings_0201a000[] = {
    {0x0201A1C8, false, 0x0201A400}, {0x0201A400, true, 0}};
// These two branches go to the same address as the first region's chain ending, which is counted
// separately, so the bank's total is 3.
constexpr CatalogueBranch branches_0201a000[] = {{0x0201A1C8, 0x0201A400, 2}};
constexpr std::string_view imports_0201a000[] = {
    "arm_set_nzcv_sub", "bus_read_u8_slow", "bus_read_u16_slow", "runtime_call_push_return",
    "runtime_call_cancel_return", "runtime_link_call", "runtime_link_branch"};

// ------------------------------------------------------------ live_bank_02148000
constexpr CatalogueRegion regions_02148000[] = {
    {0x02148C84, 4, 0}, {0x02148CB0, 60, 1}, {0x02148E8C, 24, 5}};
constexpr CatalogueLinkCell cells_02148000[] = {
    {0x02148CD0, Kind::Call, 0x02134B44}, {0x02148CE4, Kind::Call, 0x02134B44},
    {0x02148E94, Kind::Call, 0x02134A90}};
// The first region is 4 bytes long, so its closing B is its only instruction.
constexpr CatalogueChainEnding endings_02148000[] = {
    {0x02148C84, false, 0x02148CB0}, {0x02148CB0, false, 0x02148E8C}, {0x02148E8C, true, 0}};
constexpr CatalogueBranch branches_02148000[] = {{0x02148CB0, 0x02148E8C, 1}};
constexpr std::string_view imports_02148000[] = {
    "arm_set_nzc_logic", "bus_read_u8_slow", "runtime_call_push_return",
    "runtime_call_cancel_return", "runtime_link_call"};

// ------------------------------------------------------------ live_bank_0202d000
constexpr CatalogueRegion regions_0202d000[] = {{0x0202D1B0, 4, 0}, {0x0202DD24, 16, 1}};
constexpr CatalogueLinkCell cells_0202d000[] = {{0x0202DD24, Kind::Call, 0x02034CC0}};
constexpr CatalogueChainEnding endings_0202d000[] = {
    {0x0202D1B0, false, 0x0202DD24}, {0x0202DD24, true, 0}};
constexpr std::string_view imports_0202d000[] = {
    "runtime_call_push_return", "runtime_call_cancel_return", "runtime_link_call"};

// ------------------------------------------------------------ live_bank_0213c000
constexpr CatalogueRegion regions_0213c000[] = {{0x0213CC40, 20, 0}};
// With returns set, target has no meaning and stays 0.
constexpr CatalogueChainEnding endings_0213c000[] = {{0x0213CC40, true, 0}};
constexpr std::string_view imports_0213c000[] = {"bus_read_u8_slow"};

// ------------------------------------------------------------------ the banks
// Transfers: same region, other region, out of the bank, BL, BX LR, BLX, PC write.
// Stores: byte, word, PUSH words, halfword.
const BankCatalogueEntry banks[] = {
    {0x02029000, regions_02029000, 142, cells_02029000, {7, 8, 0, 8, 3, 0, 1}, endings_02029000,
     branches_02029000, {11, 4, 0, 1}, imports_02029000, 51},
    {0x02090000, regions_02090000, 88, {}, {2, 4, 0, 0, 7, 3, 2}, endings_02090000,
     branches_02090000, {0, 7, 3, 0}, imports_02090000, 46},
    {0x0201A000, regions_0201a000, 25, cells_0201a000, {1, 3, 1, 2, 2, 0, 0}, endings_0201a000,
     branches_0201a000, {}, imports_0201a000, 45},
    {0x02148000, regions_02148000, 22, cells_02148000, {1, 3, 0, 3, 1, 0, 0}, endings_02148000,
     branches_02148000, {}, imports_02148000, 43},
    {0x0202D000, regions_0202d000, 5, cells_0202d000, {0, 1, 0, 1, 1, 0, 0}, endings_0202d000, {},
     {}, imports_0202d000, 41},
    {0x0213C000, regions_0213c000, 5, {}, {0, 0, 0, 0, 1, 0, 0}, endings_0213c000, {}, {},
     imports_0213c000, 39},
};

// Turns each name of the header's lists into a string literal; the trailing comma lets the two
// lists join into one initializer.
#define NDS_LIVE_NAME_TEXT(name) std::string_view(#name),
constexpr std::string_view stagehost_names[] = {
    NDS_LIVE_STAGEHOST_DATA(NDS_LIVE_NAME_TEXT) NDS_LIVE_STAGEHOST_FUNCTIONS(NDS_LIVE_NAME_TEXT)};
#undef NDS_LIVE_NAME_TEXT
// Stops the build when a name is added to or dropped from the lists without updating the count: 27
// data names + 26 functions = 53.
static_assert(std::size(stagehost_names) == NDS_LIVE_STAGEHOST_SYMBOL_COUNT);

// Each bank's import_count is these 38 plus its own list, so moving a name between the two changes
// the figures of several banks.
constexpr std::string_view common_imports[] = {
    "arm9_refill_cycles", "bus_read_u32_slow", "g_arm9_code_class_shift", "g_arm9_code_pub_gen",
    "g_arm9_itcm_code_limit", "g_busf_dtcm", "g_busf_dtcm_base", "g_busf_dtcm_limit",
    "g_busf_itcm", "g_busf_itcm_limit", "g_busf_main", "g_busf_wram_hi", "g_busf_wram_lo",
    "g_cp15_class_ready", "g_cp15_dcache_page", "g_cp15_timing_generation", "g_cpu",
    "g_insn_count", "g_insn_hook_armed", "g_last_code_pc", "g_last_data_addr",
    "g_memt_dtcm_base", "g_memt_dtcm_size", "g_memt_itcm_limit", "g_nds_fast_limit",
    "g_nds_unwinding", "g_runtime_cycles", "g_runtime_deep_trace",
    "g_runtime_live_transfer_trace", "runtime_call_should_return", "runtime_code_cycles",
    "runtime_dispatch_bad_entry", "runtime_dispatch_with_exchange", "runtime_insn_slow",
    "runtime_live_transfer_slow", "runtime_mem_cycles_slow", "runtime_should_yield_slow",
    "runtime_tick_slow"};
static_assert(std::size(common_imports) == 38);

}  // namespace

// Eight lower-case digits with leading zeros, so 0x0201A000 gives "0201a000". The module and
// deliverable names are built on this spelling, while guest_address_text uses upper case.
std::string BankCatalogueEntry::base_text() const {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(base));
    return text;
}

std::string BankCatalogueEntry::module_name() const { return "nds_live_arm9_" + base_text(); }
std::string BankCatalogueEntry::deliverable() const { return "live_bank_" + base_text(); }

// Relies on regions being ascending and not empty, as back() on an empty span is undefined. For
// 0x02029000 it gives 0x0202954C + 364 = 0x020296B8.
uint32_t BankCatalogueEntry::end_of_regions() const {
    const CatalogueRegion& last = regions.back();
    return last.start + last.length;
}

std::span<const BankCatalogueEntry> bank_catalogue() { return banks; }

// Matches the exact base only: 0x02029368, an address inside a bank, finds nothing. The pointer
// refers to the static table, so it stays valid and the caller must not free it.
const BankCatalogueEntry* find_bank(uint32_t base) {
    for (const BankCatalogueEntry& bank : banks) {
        if (bank.base == base) return &bank;
    }
    return nullptr;
}

std::span<const std::string_view> stagehost_symbol_names() { return stagehost_names; }
std::span<const std::string_view> common_bank_imports() { return common_imports; }

std::string guest_address_text(uint32_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(address));
    return text;
}

std::string configured_rom_sha1() { return ZELVANE_ROM_SHA1; }

// The substitute has 40 digits, the length of a SHA-1 in hexadecimal, so the field keeps its
// width. Only emptiness is tested; other configured text is returned unchanged.
std::string default_bank_rom_sha1() {
    const std::string configured = configured_rom_sha1();
    return configured.empty() ? std::string(40, '0') : configured;
}
