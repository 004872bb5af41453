// What one bank will hold: its regions decoded from guest code, every transfer classified,
// its link cells, stores and the stagehost names its code uses, plus its identifiers.
// Built from a catalogue entry and an overlay image, then checked against the catalogue.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "banks/catalogue/bank_catalogue.h"
#include "tools/bankgen/arm_decode.h"

// An overlay as it lies in guest memory from its base on.
struct GuestImage {
    uint32_t base = 0;
    std::vector<uint8_t> bytes;
};

// Reads an overlay image file (at most the 4 MiB of main RAM).
bool read_guest_image(const std::string& path, uint32_t base, GuestImage& image, std::string* error);

enum class TransferClass : uint8_t {
    None,
    BranchSameRegion,
    BranchOtherRegion,
    BranchOutOfBank,
    Call,
    ReturnBxLr,
    CallRegister,
    PcWrite,
};

struct PlannedInstruction {
    ArmInstruction instruction;
    TransferClass transfer = TransferClass::None;
    int target_region = -1;  // B inside the bank: index of the region it enters
};

struct PlannedRegion {
    uint32_t start = 0;
    uint32_t length = 0;
    uint32_t validation_n = 0;
    std::vector<uint8_t> bytes;  // the expected guest code
    std::vector<PlannedInstruction> instructions;
    bool branches_within = false;  // a B back into this region needs the switch in a loop
};

struct BankPlan {
    const BankCatalogueEntry* entry = nullptr;
    std::vector<PlannedRegion> regions;
    std::vector<CatalogueLinkCell> link_cells;  // ascending by site
    CatalogueTransfers transfers;
    std::vector<CatalogueChainEnding> chain_endings;
    std::vector<CatalogueBranch> further_branches;  // ascending by region, then target
    CatalogueStores stores;
    std::set<std::string> imports;  // stagehost names the translated code uses
    std::string rom_sha1;           // 40 lower-case hexadecimal digits
    std::string bank_id;            // 20
    std::string generation_id;      // 40

    unsigned dispatch_count() const;
};

// Decodes the catalogue's regions out of the image. Fails, with one sentence per fault,
// when a region lies outside the image, holds an instruction outside the translated
// subset or breaks a structural rule (a region must end in an unconditional B or BX LR;
// BL may not enter the bank).
bool plan_bank(const BankCatalogueEntry& entry, const GuestImage& image, const std::string& rom_sha1,
               BankPlan& plan, std::vector<std::string>& errors);

// Every difference between the planned bank and its catalogue entry, one sentence each.
std::vector<std::string> check_plan_against_catalogue(const BankPlan& plan);

// The stagehost names that the translation of these regions uses.
std::set<std::string> stagehost_names_used(const BankPlan& plan);
