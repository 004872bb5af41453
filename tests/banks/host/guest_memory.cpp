// Guarded host memory of the fast areas.
//
//   1. Guarded buffers
//   2. The five areas: copies, comparison, installation
#include "tests/banks/host/guest_memory.h"

#include "tests/banks/host/stagehost_standin.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bankhost {

// --------------------------------------------------------- 1. guarded buffers

GuardedBuffer::GuardedBuffer(size_t size) : size_(size) {
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t body = (size + page - 1) / page * page;
    mapping_size_ = body + 2 * page;
    mapping_ = ::mmap(nullptr, mapping_size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED) {
        std::perror("bankhost: mmap");
        std::abort();
    }
    uint8_t* first = static_cast<uint8_t*>(mapping_) + page;
    if (::mprotect(first, body, PROT_READ | PROT_WRITE) != 0) {
        std::perror("bankhost: mprotect");
        std::abort();
    }
    // The end touches the guard page: overruns fault on their first byte.
    bytes_ = first + (body - size);
}

GuardedBuffer::~GuardedBuffer() {
    if (mapping_) ::munmap(mapping_, mapping_size_);
}

// ------------------------------------------------------------ 2. the areas

const char* area_name(AreaId area) {
    static const char* const names[] = {"ITCM", "DTCM", "main RAM", "WRAM low", "WRAM high"};
    return names[static_cast<int>(area)];
}

BusFastArea& area_record(AreaId area) {
    static BusFastArea* const records[] = {&g_busf_itcm, &g_busf_dtcm, &g_busf_main, &g_busf_wram_lo, &g_busf_wram_hi};
    return *records[static_cast<int>(area)];
}

struct GuestMemory::Area {
    explicit Area(uint32_t size)
        : size(size), data{std::make_unique<GuardedBuffer>(size), std::make_unique<GuardedBuffer>(size)},
          written(size), counts((size >> 12) * sizeof(uint32_t)) {}
    uint32_t size;
    std::unique_ptr<GuardedBuffer> data[2];
    GuardedBuffer written;
    GuardedBuffer counts;
    int current = 0;
};

GuestMemory::GuestMemory(const AreaSizes& sizes) {
    for (int i = 0; i < area_count; ++i) areas_[i] = std::make_unique<Area>(sizes.size[i]);
}

// Memory that goes away stops being stagehost's: no record or slow access reaches it.
GuestMemory::~GuestMemory() {
    if (installed_guest_memory() != this) return;
    install_guest_memory(nullptr);
    for (int i = 0; i < area_count; ++i) area_record(static_cast<AreaId>(i)) = BusFastArea{};
}

uint32_t GuestMemory::size(AreaId area) const { return areas_[static_cast<int>(area)]->size; }

uint8_t* GuestMemory::data(AreaId area) const {
    const Area& a = *areas_[static_cast<int>(area)];
    return a.data[a.current]->bytes();
}

uint8_t* GuestMemory::written(AreaId area) const { return areas_[static_cast<int>(area)]->written.bytes(); }

uint32_t* GuestMemory::counts(AreaId area) const {
    return reinterpret_cast<uint32_t*>(areas_[static_cast<int>(area)]->counts.bytes());
}

void GuestMemory::move_area(AreaId area) {
    Area& a = *areas_[static_cast<int>(area)];
    uint8_t* from = a.data[a.current]->bytes();
    a.current ^= 1;
    std::memcpy(a.data[a.current]->bytes(), from, a.size);
    BusFastArea& record = area_record(area);
    if (record.data == from) record.data = a.data[a.current]->bytes();
}

void GuestMemory::copy_from(const GuestMemory& other) {
    for (int i = 0; i < area_count; ++i) {
        Area& to = *areas_[i];
        const Area& from = *other.areas_[i];
        to.current = 0;
        const size_t size = std::min(to.size, from.size);
        std::memcpy(to.data[0]->bytes(), from.data[from.current]->bytes(), size);
        std::memcpy(to.written.bytes(), from.written.bytes(), size);
        std::memcpy(to.counts.bytes(), from.counts.bytes(), std::min(to.counts.size(), from.counts.size()));
    }
}

std::string GuestMemory::first_difference(const GuestMemory& other, bool guest_bytes_only) const {
    char text[200];
    for (int i = 0; i < area_count; ++i) {
        const AreaId id = static_cast<AreaId>(i);
        if (size(id) != other.size(id)) return std::string(area_name(id)) + ": sizes differ";
        struct Part {
            const char* what;
            const uint8_t* a;
            const uint8_t* b;
            size_t size;
        } parts[] = {{"byte", data(id), other.data(id), size(id)},
                     {"written-map byte", written(id), other.written(id), size(id)},
                     {"page-counter byte", reinterpret_cast<const uint8_t*>(counts(id)),
                      reinterpret_cast<const uint8_t*>(other.counts(id)), page_count(id) * sizeof(uint32_t)}};
        for (const Part& part : parts) {
            if (guest_bytes_only && part.a != data(id)) continue;
            if (std::memcmp(part.a, part.b, part.size) == 0) continue;
            size_t at = 0;
            while (part.a[at] == part.b[at]) ++at;
            std::snprintf(text, sizeof text, "%s %s at offset 0x%zX: 0x%02X against 0x%02X", area_name(id), part.what,
                          at, part.a[at], part.b[at]);
            return text;
        }
    }
    return {};
}

void GuestMemory::install(const bool open[area_count]) {
    for (int i = 0; i < area_count; ++i) {
        const AreaId id = static_cast<AreaId>(i);
        BusFastArea& record = area_record(id);
        record.data = open[i] ? data(id) : nullptr;
        record.written = written(id);
        record.page_counts = counts(id);
        record.mask = size(id) - 1;
    }
}

bool GuestMemory::locate_counter(const void* pointer, AreaId& area, uint32_t& index) const {
    const uint8_t* p = static_cast<const uint8_t*>(pointer);
    for (int i = 0; i < area_count; ++i) {
        const uint8_t* first = areas_[i]->counts.bytes();
        if (p >= first && p < first + areas_[i]->counts.size()) {
            area = static_cast<AreaId>(i);
            index = static_cast<uint32_t>((p - first) / sizeof(uint32_t));
            return true;
        }
    }
    return false;
}

}  // namespace bankhost
