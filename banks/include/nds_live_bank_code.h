/* The steps that the blocks of translated code share, included by a bank's code unit.
 *
 *   1. Cycle accounting: fetch cost, data cost, memory total, charge
 *   2. Second operands that need more than one C operator
 *   3. Area selection
 *   4. Loads, with their slow fallbacks
 *   5. Stores: the value at the instruction, and the fast write
 *   6. Control transfers: the steps their blocks share
 *
 * Everything here is static and always inlined, so a block calls nothing on its fast
 * path and constants of the block (addresses, sizes) fold into the tests. Every
 * stagehost variable is read afresh at each use: any host call may change any of them. */
#ifndef NDS_LIVE_BANK_CODE_H
#define NDS_LIVE_BANK_CODE_H

#include "nds_live_bank.h"

#define NDS_LIVE_INLINE static inline __attribute__((always_inline))
/* The host's side of every test is the rare one: keep the common path straight. */
#define NDS_LIVE_UNLIKELY(condition) __builtin_expect(!!(condition), 0)
#define NDS_LIVE_LIKELY(condition) __builtin_expect(!!(condition), 1)

/* The guest window noted before any fast write that touches it. */
#define NDS_LIVE_WINDOW_START 0x027E0000u
#define NDS_LIVE_WINDOW_LAST 0x027E003Fu

/* ------------------------------------------------------ 1. cycle accounting */

/* Fetch cost of the instruction at pc; packed holds one cost per class shift. */
NDS_LIVE_INLINE uint32_t nds_live_fetch_cost(uint32_t pc, uint32_t packed)
{
    if (NDS_LIVE_UNLIKELY(g_cp15_timing_generation != g_arm9_code_pub_gen))
        return runtime_code_cycles(pc);
    g_last_code_pc = pc;
    if (pc < g_arm9_itcm_code_limit)
        return 1u;
    return (packed >> (g_arm9_code_class_shift & 31u)) & 0xFFu;
}

/* What is left of the fetch cost for an unconditional B, BL, BX or BLX, whose total
 * does not use it: the address noted, or stagehost asked and its answer dropped. */
NDS_LIVE_INLINE void nds_live_fetch_noted(uint32_t pc)
{
    if (NDS_LIVE_UNLIKELY(g_cp15_timing_generation != g_arm9_code_pub_gen))
        (void)runtime_code_cycles(pc);
    else
        g_last_code_pc = pc;
}

/* Data cost of one access; writes g_last_data_addr first. Sequential accesses are the
 * second and later words of a multiple transfer. */
NDS_LIVE_INLINE uint32_t nds_live_data_cost(uint32_t a, uint32_t size, uint32_t sequential)
{
    g_last_data_addr = a;
    if (a < g_memt_itcm_limit)
        return 1u;
    if (g_memt_dtcm_size != 0u && a >= g_memt_dtcm_base && a - g_memt_dtcm_base < g_memt_dtcm_size)
        return 1u;
    if (NDS_LIVE_UNLIKELY(g_cp15_class_ready == 0u))
        return runtime_mem_cycles_slow(a, size, sequential);
    if ((g_cp15_dcache_page[a >> 15] >> ((a >> 12) & 7u)) & 1u)
        return sequential ? 1u : 3u;
    if (NDS_LIVE_UNLIKELY(a >= 0x08000000u && a <= 0x0AFFFFFFu))
        return runtime_mem_cycles_slow(a, size, sequential);
    if ((a >> 24) == 0x02u)
        return sequential ? 4u : size == 4u ? 18u : 16u;
    if (a >= 0x05000000u && a <= 0x06FFFFFFu)
        return sequential ? 4u : size == 4u ? 10u : 8u;
    return sequential ? 2u : 8u;
}

/* Fetch and data overlap by up to 6 cycles. */
NDS_LIVE_INLINE uint32_t nds_live_memory_total(uint32_t f, uint32_t d)
{
    uint32_t t = f > d ? f : d;
    if (f + d > 6u && f + d - 6u > t)
        t = f + d - 6u;
    return t;
}

/* Adds inline while the counter stays below the fast limit; stagehost takes the rest. */
NDS_LIVE_INLINE void nds_live_charge(uint32_t t)
{
    const uint64_t s = g_runtime_cycles + t;
    if (NDS_LIVE_LIKELY(s < g_nds_fast_limit))
        g_runtime_cycles = s;
    else
        runtime_tick_slow(t);
}

/* ----------------------------------------------------- 2. second operands */

/* LSL by a register: the amount is its low byte; 32 and more shift everything out. */
NDS_LIVE_INLINE uint32_t nds_live_lsl_register(uint32_t value, uint32_t amount_register)
{
    const uint32_t amount = amount_register & 0xFFu;
    return amount < 32u ? value << amount : 0u;
}

NDS_LIVE_INLINE uint32_t nds_live_asr(uint32_t value, uint32_t amount)
{
    return (uint32_t)((int32_t)value >> amount);
}

NDS_LIVE_INLINE uint32_t nds_live_rotate_right(uint32_t value, uint32_t amount)
{
    return amount == 0u ? value : (value >> amount) | (value << (32u - amount));
}

/* ----------------------------------------------------------- 3. area selection */

/* The fast area that serves size bytes at a, and the offset into it; null for the slow
 * path. The first window that holds a decides; halfwords and words may not run past
 * the area's end. */
NDS_LIVE_INLINE BusFastArea *nds_live_area(uint32_t a, uint32_t size, uint32_t *offset)
{
    BusFastArea *area;
    uint32_t at;
    if (a < g_busf_itcm_limit) {
        area = &g_busf_itcm;
        at = a & area->mask;
    } else if (a - g_busf_dtcm_base < g_busf_dtcm_limit) {
        area = &g_busf_dtcm;
        at = a - g_busf_dtcm_base;
    } else if ((a >> 24) == 0x02u) {
        area = &g_busf_main;
        at = a & area->mask;
    } else if ((a >> 23) == 0x06u) {
        area = &g_busf_wram_lo;
        at = a & area->mask;
    } else if ((a >> 23) == 0x07u) {
        area = &g_busf_wram_hi;
        at = a & area->mask;
    } else {
        return 0;
    }
    if (NDS_LIVE_UNLIKELY(area->data == 0))
        return 0;
    if (size > 1u && NDS_LIVE_UNLIKELY(at + size > area->mask + 1u))
        return 0;
    *offset = at;
    return area;
}

/* ------------------------------------------------------------------- 4. loads */

/* size bytes (1, 2 or 4) at a, aligned to size, zero-extended. */
NDS_LIVE_INLINE uint32_t nds_live_read(uint32_t a, uint32_t size)
{
    uint32_t at;
    BusFastArea *area;
    if (NDS_LIVE_LIKELY(g_runtime_deep_trace == 0u && (area = nds_live_area(a, size, &at)) != 0)) {
        uint32_t value = 0u;
        __builtin_memcpy(&value, area->data + at, size);
        return value;
    }
    if (size == 1u)
        return bus_read_u8_slow(a);
    if (size == 2u)
        return bus_read_u16_slow(a);
    return bus_read_u32_slow(a);
}

/* ------------------------------------------------------------------ 5. stores */

/* The value a store writes: the register, read again after the trace event that deep
 * trace asks for. a is the address handed to the bus. */
NDS_LIVE_INLINE uint32_t nds_live_store_value(uint32_t pc, uint32_t a, uint32_t size, unsigned reg)
{
    uint32_t value = g_cpu.r[reg];
    if (NDS_LIVE_UNLIKELY(g_runtime_deep_trace != 0u)) {
        runtime_trace_event_slow(4u, pc, a, value, size);
        value = g_cpu.r[reg];
    }
    return value;
}

/* The fast write of size bytes (1, 2 or 4) of v at a, with its notes, page counters and
 * written map; a is aligned to size. */
NDS_LIVE_INLINE void nds_live_write(uint32_t a, uint32_t v, uint32_t size)
{
    uint32_t at;
    BusFastArea *area;
    if (NDS_LIVE_UNLIKELY(g_runtime_deep_trace != 0u || (area = nds_live_area(a, size, &at)) == 0)) {
        if (size == 1u)
            bus_write_u8_slow(a, v & 0xFFu);
        else if (size == 2u)
            bus_write_u16_slow(a, v & 0xFFFFu);
        else
            bus_write_u32_slow(a, v);
        return;
    }
    const uint32_t low = size == 4u ? v : v & ((1u << (8u * size)) - 1u);
    /* One unsigned comparison: a up to the window's last byte, a + size - 1 from its start. */
    if (NDS_LIVE_UNLIKELY(a - (NDS_LIVE_WINDOW_START - (size - 1u)) <=
                          (NDS_LIVE_WINDOW_LAST - NDS_LIVE_WINDOW_START) + (size - 1u))) {
        uint32_t old = 0u;
        __builtin_memcpy(&old, area->data + at, size);
        runtime_note_live_write(a, size, old, low);
    }
    /* The note may have given the area new host memory; the offset stays. */
    __builtin_memcpy(area->data + at, &low, size);
    uint32_t *counts = area->page_counts;
    const uint32_t first = at >> 12, last = (at + size - 1u) >> 12;
    for (uint32_t page = first; page <= last; ++page) {
        if (NDS_LIVE_UNLIKELY(++counts[page] == 0u))
            counts[page] = 1u;
    }
    runtime_note_code_write_pages(&counts[first], last - first + 1u);
    __builtin_memset(area->written + at, 1, size);
}

/* ------------------------------------------------------- 6. control transfers */

#define NDS_LIVE_THUMB_BIT 0x20u

/* Traced only while stagehost asks for it. */
NDS_LIVE_INLINE void nds_live_trace_transfer(uint32_t from, uint32_t to, uint32_t kind)
{
    if (NDS_LIVE_UNLIKELY(g_runtime_live_transfer_trace != 0u))
        runtime_live_transfer_slow(from, to, kind);
}

/* r15 for a BX or BLX to v: bit 0 selects Thumb, and the state's alignment is cleared. */
NDS_LIVE_INLINE uint32_t nds_live_exchange_target(uint32_t v)
{
    return (v & 1u) ? v & ~1u : v & ~3u;
}

NDS_LIVE_INLINE void nds_live_set_thumb(uint32_t v)
{
    if (v & 1u)
        g_cpu.cpsr |= NDS_LIVE_THUMB_BIT;
    else
        g_cpu.cpsr &= ~NDS_LIVE_THUMB_BIT;
}

/* After a native call the region function returns at once when unwinding, and hands the
 * return address to stagehost in tail position when the call came back elsewhere.
 * Otherwise the instruction at the return address runs next, after a tick of 0 when the
 * call came back at or past the fast limit. */
#define NDS_LIVE_AFTER_NATIVE_CALL(return_address)                        \
    do {                                                                   \
        if (NDS_LIVE_UNLIKELY(g_nds_unwinding != 0u))                      \
            return;                                                        \
        if (NDS_LIVE_UNLIKELY(g_cpu.r[15] != (return_address))) {          \
            runtime_call_cancel_return(return_address);                    \
            return;                                                        \
        }                                                                  \
        if (NDS_LIVE_UNLIKELY(g_runtime_cycles >= g_nds_fast_limit)) {     \
            runtime_tick_slow(0u);                                         \
            if (g_nds_unwinding != 0u)                                     \
                return;                                                    \
        }                                                                  \
    } while (0)

#endif /* NDS_LIVE_BANK_CODE_H */
