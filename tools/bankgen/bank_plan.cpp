// Planning one bank from guest code.
//
//   1. Overlay images
//   2. Decoding the regions and classifying transfers
//   3. Counting what the catalogue lists (cells, transfers, endings, branches, stores)
//   4. Identifiers
//   5. Checking the plan against the catalogue
#include "tools/bankgen/bank_plan.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

#include "lumora/model/checksums.h"
#include "nds_live_bank.h"
#include "lumora/model/safe_write.h"

namespace {

std::string hex32(uint32_t value) { return "0x" + guest_address_text(value); }

// ------------------------------------------------------------ 1. overlay images

constexpr uint64_t max_overlay_bytes = 4u << 20;  // all of main RAM

// ------------------------------------ 2. decoding the regions, classifying transfers

int region_holding(const std::vector<PlannedRegion>& regions, uint32_t address) {
    for (size_t i = 0; i < regions.size(); ++i) {
        // One unsigned comparison tests both bounds, because an address below the start wraps to a
        // huge value. With start 0x1000 and length 0x20, 0x101C gives 0x1C and is inside, while
        // 0x1020 and 0xFFC are outside. If regions overlapped, the first in the list would win.
        if (address - regions[i].start < regions[i].length) return static_cast<int>(i);
    }
    return -1;
}

// A conditional B or BX LR can fall through, and calls come back to the next instruction, so none
// of these closes a region.
bool is_unconditional_exit(const ArmInstruction& in) {
    return in.condition == ArmCondition::AL &&
           (in.operation == ArmOperation::B || in.operation == ArmOperation::BxLr);
}

// Needs the complete region list, since a branch may lead to a region that comes later, and at
// least one instruction in the region. The index is the region's own position in that list and
// separates inner branches from those to other regions.
void classify(PlannedRegion& region, size_t index, const std::vector<PlannedRegion>& regions,
              std::vector<std::string>& errors) {
    for (PlannedInstruction& planned : region.instructions) {
        const ArmInstruction& in = planned.instruction;
        switch (in.operation) {
        case ArmOperation::B: {
            planned.target_region = region_holding(regions, in.target);
            if (planned.target_region < 0) {
                planned.transfer = TransferClass::BranchOutOfBank;
            } else if (static_cast<size_t>(planned.target_region) == index) {
                planned.transfer = TransferClass::BranchSameRegion;
                // Recorded once for the whole region, whether the branch goes forwards or
                // backwards.
                region.branches_within = true;
            } else {
                planned.transfer = TransferClass::BranchOtherRegion;
            }
            break;
        }
        case ArmOperation::Bl:
            planned.transfer = TransferClass::Call;
            // The instruction is still classified as a call; the added error is what makes
            // plan_bank fail. The loop goes on, so one run reports every such call.
            if (region_holding(regions, in.target) >= 0) {
                errors.push_back(hex32(in.address) + ": BL to " + hex32(in.target) +
                                 " enters the bank itself, which is not translated");
            }
            break;
        case ArmOperation::BxLr: planned.transfer = TransferClass::ReturnBxLr; break;
        case ArmOperation::BlxRegister: planned.transfer = TransferClass::CallRegister; break;
        case ArmOperation::JumpTable: planned.transfer = TransferClass::PcWrite; break;
        default: break;
        }
    }
    const ArmInstruction& last = region.instructions.back().instruction;
    // Without an unconditional exit, execution could run past the region's last word. A region
    // ending in BXNE LR is reported, because it falls through when the condition fails.
    if (!is_unconditional_exit(last)) {
        errors.push_back(hex32(last.address) + ": region " + hex32(region.start) + " ends in \"" +
                         disassemble_arm(last) + "\", not in an unconditional B or BX LR");
    }
}

// ------------------------------------------ 3. counting what the catalogue lists

void count(BankPlan& plan) {
    // Keyed by region start and target, so repeated branches add up to one entry, and the ordered
    // map delivers the entries sorted by region and then target.
    std::map<std::pair<uint32_t, uint32_t>, unsigned> branches;
    for (size_t r = 0; r < plan.regions.size(); ++r) {
        const PlannedRegion& region = plan.regions[r];
        for (size_t i = 0; i < region.instructions.size(); ++i) {
            const PlannedInstruction& planned = region.instructions[i];
            const ArmInstruction& in = planned.instruction;
            const bool last = i + 1 == region.instructions.size();
            switch (planned.transfer) {
            case TransferClass::BranchSameRegion: ++plan.transfers.branch_same_region; break;
            case TransferClass::BranchOtherRegion:
                ++plan.transfers.branch_other_region;
                // A branch in last place is recorded as the chain ending below, so it is left out
                // here, though it still counts in the transfer total.
                if (!last) ++branches[{region.start, in.target}];
                break;
            case TransferClass::BranchOutOfBank:
                ++plan.transfers.branch_out_of_bank;
                // Each B out of the bank and each BL gets its own cell keyed by the address of the
                // instruction, even when several share a target. A final B out of the bank
                // therefore appears both here and as a chain ending.
                plan.link_cells.push_back({in.address, LinkSiteKind::Branch, in.target});
                break;
            case TransferClass::Call:
                ++plan.transfers.call;
                plan.link_cells.push_back({in.address, LinkSiteKind::Call, in.target});
                break;
            case TransferClass::ReturnBxLr: ++plan.transfers.return_bx_lr; break;
            case TransferClass::CallRegister: ++plan.transfers.call_register; break;
            case TransferClass::PcWrite: ++plan.transfers.pc_write; break;
            case TransferClass::None: break;
            }
            switch (in.operation) {
            case ArmOperation::Strb: ++plan.stores.byte_stores; break;
            case ArmOperation::Str: ++plan.stores.word_stores; break;
            case ArmOperation::Strh: ++plan.stores.halfword_stores; break;
            // PUSH counts by words written, not by instructions: {r4, lr} adds 2.
            case ArmOperation::Push: plan.stores.push_words += in.register_count(); break;
            default: break;
            }
        }
        // classify() has already ensured that this is an unconditional B or BX LR, so whatever is
        // not a return has a valid branch target. Counting before that check could record a
        // meaningless ending.
        const ArmInstruction& end = region.instructions.back().instruction;
        const bool returns = end.operation == ArmOperation::BxLr;
        plan.chain_endings.push_back({region.start, returns, returns ? 0u : end.target});
    }
    for (const auto& [key, n] : branches) plan.further_branches.push_back({key.first, key.second, n});
}

// ------------------------------------------------------------- 4. identifiers

std::string sha1_text(const std::string& data) {
    uint8_t digest[20];
    // A SHA-1 digest of 20 bytes takes 40 hexadecimal digits, plus one place for the terminator
    // that the conversion to a string relies on.
    char text[41];
    sha1(reinterpret_cast<const uint8_t*>(data.data()), data.size(), digest);
    hex_digest(digest, text);
    return text;
}

void name_bank(BankPlan& plan) {
    const std::string module = plan.entry->module_name();
    // The first 20 digits of a hash over the module name and the ROM hash alone, so the identifier
    // stays the same when regions or the code generator version change. Those changes show up in
    // the generation identifier instead.
    plan.bank_id = sha1_text("live overlay bank\n" + module + "\n" + plan.rom_sha1).substr(0, 20);
    std::string generation = "codegen " + std::to_string(NDS_LIVE_CODEGEN_VERSION) + "\n" + module +
                             "\n" + plan.rom_sha1 + "\n";
    for (const PlannedRegion& region : plan.regions) {
        // Start and length come before the raw bytes and fix where they end, so bytes that happen
        // to look like a header cannot make two different region lists read the same. The regions
        // enter in plan order, so reordering them also changes the hash.
        generation += guest_address_text(region.start) + " " + std::to_string(region.length) + "\n";
        generation.append(region.bytes.begin(), region.bytes.end());
    }
    plan.generation_id = sha1_text(generation);
}

// ------------------------------------------- 5. checking against the catalogue

template <typename T, typename Key, typename Text>
void compare_lists(const std::vector<T>& got, std::span<const T> want, Key key, Text text,
                   const char* what, std::vector<std::string>& errors) {
    // Works on sorted copies, so the messages come out in key order and the caller's lists stay as
    // they are.
    auto sorted = [&](auto range) {
        std::vector<T> items(range.begin(), range.end());
        std::sort(items.begin(), items.end(), [&](const T& a, const T& b) { return key(a) < key(b); });
        return items;
    };
    // Items match only when their whole key is equal, so one differing field yields two messages.
    // A branch counted 2 times in the code and 3 times in the catalogue is reported once from each
    // side. Only presence is compared, not how often an item occurs.
    const std::vector<T> a = sorted(got), b = sorted(want);
    for (const T& item : a) {
        if (std::none_of(b.begin(), b.end(), [&](const T& o) { return key(o) == key(item); }))
            errors.push_back(std::string(what) + " " + text(item) + " is in the guest code but not in the catalogue");
    }
    for (const T& item : b) {
        if (std::none_of(a.begin(), a.end(), [&](const T& o) { return key(o) == key(item); }))
            errors.push_back(std::string(what) + " " + text(item) + " of the catalogue is not in the guest code");
    }
}

}  // namespace

bool read_guest_image(const std::string& path, uint32_t base, GuestImage& image, std::string* error) {
    std::string data;
    const ReadResult read = read_file_checked(path, data, max_overlay_bytes, error);
    // The caller may pass no error string, so the pointer is tested before it is written.
    if (read == ReadResult::Missing && error) *error = path + " does not exist";
    if (read != ReadResult::Ok) return false;
    // The image is changed only after a successful read; on failure it keeps its former contents.
    image.base = base;
    image.bytes.assign(data.begin(), data.end());
    return true;
}

unsigned BankPlan::dispatch_count() const {
    unsigned total = 0;
    // One entry for each four-byte instruction, so a region of 0x40 bytes adds 16.
    for (const PlannedRegion& region : regions) total += region.length / 4;
    return total;
}

bool plan_bank(const BankCatalogueEntry& entry, const GuestImage& image, const std::string& rom_sha1,
               BankPlan& plan, std::vector<std::string>& errors) {
    // The caller's list may already hold messages, so failure is judged by whether it has grown,
    // not by whether it is empty.
    const size_t errors_before = errors.size();
    plan = BankPlan{};
    // The plan keeps only a pointer, so the catalogue entry has to outlive it;
    // check_plan_against_catalogue() reads through it later.
    plan.entry = &entry;
    plan.rom_sha1 = rom_sha1;
    // The end is computed in 64 bits, as is the region's end below, so a range reaching the top of
    // the 32-bit address space does not wrap and pass the test by mistake.
    const uint64_t image_end = uint64_t{image.base} + image.bytes.size();
    for (const CatalogueRegion& from : entry.regions) {
        PlannedRegion region;
        region.start = from.start;
        region.length = from.length;
        region.validation_n = from.validation_n;
        if (from.start < image.base || uint64_t{from.start} + from.length > image_end) {
            errors.push_back("region " + hex32(from.start) + " (" + std::to_string(from.length) +
                             " bytes) lies outside the overlay image " + hex32(image.base) + " to " +
                             hex32(static_cast<uint32_t>(image_end)));
            // Goes on with the next region, so that a single run gathers the problems of all of
            // them.
            continue;
        }
        const size_t offset = from.start - image.base;
        region.bytes.assign(image.bytes.begin() + offset, image.bytes.begin() + offset + from.length);
        for (uint32_t at = 0; at < from.length; at += 4) {
            const uint8_t* p = region.bytes.data() + at;
            // Guest words are little-endian: the bytes 1E FF 2F E1 give 0xE12FFF1E, which is BX
            // LR. The top byte is widened to unsigned first, because shifting it as an int could
            // reach the sign bit.
            const uint32_t word = p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24);
            ArmDecodeResult decoded = decode_arm_instruction(from.start + at, word);
            if (!decoded.instruction) {
                errors.push_back(decoded.error);
                // A refused word leaves a gap in the instruction list. That does no harm here,
                // because the error count ends the planning before the list is used.
                continue;
            }
            region.instructions.push_back({*decoded.instruction});
        }
        plan.regions.push_back(std::move(region));
    }
    // Classification needs every region present and fully decoded: a skipped region would make
    // branches into it look like branches out of the bank. On any false return the plan may be
    // partly filled and is not to be used.
    if (errors.size() != errors_before) return false;
    // A second pass over the finished list, because targets can only be assigned once all regions
    // are known.
    for (size_t i = 0; i < plan.regions.size(); ++i) classify(plan.regions[i], i, plan.regions, errors);
    if (errors.size() != errors_before) return false;
    count(plan);
    plan.imports = stagehost_names_used(plan);
    // The names are hashed from the entry, the ROM hash and the region bytes, so these have to be
    // in the plan by now.
    name_bank(plan);
    return true;
}

std::vector<std::string> check_plan_against_catalogue(const BankPlan& plan) {
    std::vector<std::string> errors;
    // Expects a plan that plan_bank() completed, with the entry pointer set. Differences are
    // collected rather than stopping at the first one, and an empty result means that plan and
    // catalogue agree.
    const BankCatalogueEntry& entry = *plan.entry;
    auto differs = [&](const char* what, unsigned got, unsigned want) {
        if (got != want) {
            errors.push_back(std::string(what) + ": " + std::to_string(got) + " in the guest code, " +
                             std::to_string(want) + " in the catalogue");
        }
    };
    differs("dispatch entries", plan.dispatch_count(), entry.dispatch_entries);
    const CatalogueTransfers& t = plan.transfers;
    const CatalogueTransfers& w = entry.transfers;
    differs("B within a region", t.branch_same_region, w.branch_same_region);
    differs("B to another region", t.branch_other_region, w.branch_other_region);
    differs("B out of the bank", t.branch_out_of_bank, w.branch_out_of_bank);
    differs("BL", t.call, w.call);
    differs("BX LR", t.return_bx_lr, w.return_bx_lr);
    differs("BLX register", t.call_register, w.call_register);
    differs("PC writes", t.pc_write, w.pc_write);
    differs("byte stores", plan.stores.byte_stores, entry.stores.byte_stores);
    differs("word stores", plan.stores.word_stores, entry.stores.word_stores);
    differs("PUSH words", plan.stores.push_words, entry.stores.push_words);
    differs("halfword stores", plan.stores.halfword_stores, entry.stores.halfword_stores);

    // The key covers site, kind and target, so a cell at the right address with another kind or
    // target counts as a difference. The kind's value doubles as the character printed in the cell
    // name.
    compare_lists<CatalogueLinkCell>(
        plan.link_cells, entry.link_cells,
        [](const CatalogueLinkCell& c) { return std::make_tuple(c.site, static_cast<char>(c.kind), c.target); },
        [](const CatalogueLinkCell& c) {
            return std::string("_lnk_") + guest_address_text(c.site) + "_" + static_cast<char>(c.kind) +
                   " to " + hex32(c.target);
        },
        "link cell", errors);
    // count() stores target 0 for a BX LR ending, and the target belongs to the key, so a
    // catalogue ending of that type matches only with target 0 as well.
    compare_lists<CatalogueChainEnding>(
        plan.chain_endings, entry.chain_endings,
        [](const CatalogueChainEnding& e) { return std::make_tuple(e.region, e.returns, e.target); },
        [](const CatalogueChainEnding& e) {
            return "of region " + hex32(e.region) + (e.returns ? " (BX LR)" : " (B to " + hex32(e.target) + ")");
        },
        "ending", errors);
    compare_lists<CatalogueBranch>(
        plan.further_branches, entry.further_branches,
        [](const CatalogueBranch& b) { return std::make_tuple(b.from_region, b.target, b.count); },
        [](const CatalogueBranch& b) {
            return "from region " + hex32(b.from_region) + " to " + hex32(b.target) + " (" +
                   std::to_string(b.count) + " times)";
        },
        "branch", errors);

    // A set merges the common and the extra imports, so a name in both lists is expected once. The
    // two loops below then report names missing on either side.
    std::set<std::string> want;
    for (std::string_view name : common_bank_imports()) want.emplace(name);
    for (std::string_view name : entry.extra_imports) want.emplace(name);
    for (const std::string& name : plan.imports) {
        if (!want.count(name)) errors.push_back("import " + name + " is used by the code but not in the catalogue");
    }
    for (const std::string& name : want) {
        if (!plan.imports.count(name)) errors.push_back("import " + name + " of the catalogue is not used by the code");
    }
    // Checked apart from the names: the catalogue states its own total, which can disagree with
    // the plan even when both name lists match.
    differs("imports", static_cast<unsigned>(plan.imports.size()), entry.import_count);
    return errors;
}
