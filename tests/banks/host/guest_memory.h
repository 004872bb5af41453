// Host memory of the five fast areas as the stand-in stagehost keeps it: every buffer
// (guest bytes, written map, page counters) lies between inaccessible guard pages, so a
// bank that reaches one byte past an area faults at once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "nds_live_bank.h"

namespace bankhost {

// size bytes, zero-filled, ending exactly where an inaccessible page starts (and with
// another one before the first page).
class GuardedBuffer {
public:
    explicit GuardedBuffer(size_t size);
    ~GuardedBuffer();
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    uint8_t* bytes() const { return bytes_; }
    size_t size() const { return size_; }

private:
    void* mapping_ = nullptr;
    size_t mapping_size_ = 0;
    uint8_t* bytes_ = nullptr;
    size_t size_ = 0;
};

enum class AreaId : uint8_t { Itcm, Dtcm, Main, WramLo, WramHi };
constexpr int area_count = 5;
const char* area_name(AreaId area);
BusFastArea& area_record(AreaId area);  // g_busf_itcm ... g_busf_wram_hi

// Sizes of the five areas, powers of two of at least 4 KiB.
struct AreaSizes {
    uint32_t size[area_count] = {32u << 10, 16u << 10, 128u << 10, 32u << 10, 64u << 10};
};

class GuestMemory {
public:
    explicit GuestMemory(const AreaSizes& sizes = {});
    ~GuestMemory();
    GuestMemory(const GuestMemory&) = delete;
    GuestMemory& operator=(const GuestMemory&) = delete;

    uint32_t size(AreaId area) const;
    uint8_t* data(AreaId area) const;  // the host memory the area has now
    uint8_t* written(AreaId area) const;
    uint32_t* counts(AreaId area) const;  // one per 4 KiB page
    uint32_t page_count(AreaId area) const { return size(area) >> 12; }

    // Gives the area new host memory with the same bytes (as stagehost may when it is
    // told of a live write); the record's data pointer follows when it is open.
    void move_area(AreaId area);

    // Guest bytes, written maps and counters of other; every area back in its first memory.
    void copy_from(const GuestMemory& other);
    // The first difference in bytes, written maps or counters (or in the guest bytes
    // alone), as a sentence; empty when equal.
    std::string first_difference(const GuestMemory& other, bool guest_bytes_only = false) const;

    // Points the five records at this memory; a closed area gets a null data pointer.
    void install(const bool open[area_count]);
    // Which area and counter a page-counter pointer designates; false for none.
    bool locate_counter(const void* pointer, AreaId& area, uint32_t& index) const;

private:
    struct Area;
    std::unique_ptr<Area> areas_[area_count];
};

}  // namespace bankhost
