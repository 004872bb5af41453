/* The interface between a live overlay bank and stagehost, the game runtime that loads it.
 *
 *   1. Records that cross the library boundary (layout fixed by static assertions)
 *   2. stagehost's state the banks read and write
 *   3. stagehost's functions the banks call
 *   4. The list of all 53 stagehost names (for tables and checks)
 *
 * Plain C (the generated banks are C) that C++ includes as well. Only freestanding
 * headers: a bank links nothing. */
#ifndef NDS_LIVE_BANK_H
#define NDS_LIVE_BANK_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define NDS_LIVE_STATIC_ASSERT(what, why) static_assert(what, why)
#define NDS_LIVE_ALIGNOF(type) alignof(type)
extern "C" {
#else
#define NDS_LIVE_STATIC_ASSERT(what, why) _Static_assert(what, why)
#define NDS_LIVE_ALIGNOF(type) _Alignof(type)
#endif

/* The names a bank exports; everything else it defines stays hidden. */
#define NDS_LIVE_EXPORT __attribute__((visibility("default")))

/* Version of the generated code that every bank reports. */
#define NDS_LIVE_CODEGEN_VERSION 3

/* ---------------------------------------------------------------- 1. records */

typedef struct NdsLiveClosureEntry {
    uint32_t start;       /* guest start address of one region */
    uint32_t length;      /* its length in bytes */
    const uint8_t *bytes; /* a copy of its own of the region's expected guest code */
} NdsLiveClosureEntry;

typedef struct NdsLiveValidation {
    uint32_t start;  /* guest address of the region's first instruction */
    uint32_t length; /* 4 times its instruction count */
    const uint8_t *bytes;
    const NdsLiveClosureEntry *closure; /* the bank's one closure array */
    uint32_t closure_count;             /* number of regions of the bank */
    uint32_t reserved;
} NdsLiveValidation;

typedef void (*NdsLiveRegionFunction)(void);

typedef struct NdsLiveDispatchEntry {
    uint32_t pc; /* one ARM instruction of a region */
    uint32_t reserved;
    NdsLiveRegionFunction func; /* the region function that holds it */
    const NdsLiveValidation *validation;
} NdsLiveDispatchEntry;

/* Writable; everything but target belongs to stagehost once the bank is loaded. */
typedef struct NdsLiveLinkCell {
    uint64_t reserved0;
    uint32_t reserved1;
    uint32_t target; /* guest address the call or branch goes to */
    uint64_t reserved2;
} NdsLiveLinkCell;

typedef struct ArmCpuState {
    uint32_t r[16]; /* r15: address of the next instruction to run */
    uint32_t cpsr;  /* N, Z, C, V in bits 31 to 28, Thumb in bit 5 */
} ArmCpuState;

/* One guest memory area that translated code may reach directly. */
typedef struct BusFastArea {
    uint8_t *data;         /* null closes the fast path */
    uint8_t *written;      /* one byte per byte of the area, set to 1 by fast writes */
    uint32_t *page_counts; /* one write counter per 4 KiB page */
    uint32_t mask;         /* area size - 1, a power of two less one */
} BusFastArea;

typedef struct NdsLiveBankInfo {
    uint32_t fixed_a; /* 6 */
    uint32_t fixed_b; /* 1 */
    const char *module_name;
    const char *bank_id;  /* 20 lower-case hexadecimal digits */
    const char *rom_sha1; /* 40 lower-case hexadecimal digits */
    uint64_t fixed_c;     /* 0 */
    uint32_t fixed_d;     /* 0xFFFF0000 */
    uint32_t reserved_44;
    const NdsLiveDispatchEntry *dispatch;
    uint32_t dispatch_count;
    uint32_t reserved_60;
    ArmCpuState *cpu;
    BusFastArea *bus_main;
    BusFastArea *bus_itcm;
    uint64_t *cycles;
} NdsLiveBankInfo;

#define NDS_LIVE_LAYOUT(type, field, offset) \
    NDS_LIVE_STATIC_ASSERT(offsetof(type, field) == (offset), #type "." #field " moved")

NDS_LIVE_STATIC_ASSERT(sizeof(NdsLiveBankInfo) == 96, "NdsLiveBankInfo is 96 bytes");
NDS_LIVE_LAYOUT(NdsLiveBankInfo, fixed_a, 0);
NDS_LIVE_LAYOUT(NdsLiveBankInfo, fixed_b, 4);
NDS_LIVE_LAYOUT(NdsLiveBankInfo, module_name, 8);
NDS_LIVE_LAYOUT(NdsLiveBankInfo, bank_id, 16);
NDS_LIVE_LAYOUT(NdsLiveBankInfo, rom_sha1, 24);
NDS_LIVE_LAYOUT(NdsLiveBankInfo, fixed_c, 32);
NDS_LIVE_LAYOUT(NdsLiveBankInfo, fixed_d, 40);
NDS_LIVE_LAYOUT(NdsLiveBankInfo, reserved_44, 44);
NDS_LIVE_LAYOUT(NdsLiveBankInfo, dispatch, 48);
NDS_LIVE_LAYOUT(NdsLiveBankInfo, dispatch_count, 56);
NDS_LIVE_LAYOUT(NdsLiveBankInfo, reserved_60, 60);
NDS_LIVE_LAYOUT(NdsLiveBankInfo, cpu, 64);
NDS_LIVE_LAYOUT(NdsLiveBankInfo, bus_main, 72);
NDS_LIVE_LAYOUT(NdsLiveBankInfo, bus_itcm, 80);
NDS_LIVE_LAYOUT(NdsLiveBankInfo, cycles, 88);

NDS_LIVE_STATIC_ASSERT(sizeof(NdsLiveDispatchEntry) == 24, "NdsLiveDispatchEntry is 24 bytes");
NDS_LIVE_LAYOUT(NdsLiveDispatchEntry, pc, 0);
NDS_LIVE_LAYOUT(NdsLiveDispatchEntry, reserved, 4);
NDS_LIVE_LAYOUT(NdsLiveDispatchEntry, func, 8);
NDS_LIVE_LAYOUT(NdsLiveDispatchEntry, validation, 16);

NDS_LIVE_STATIC_ASSERT(sizeof(NdsLiveValidation) == 32, "NdsLiveValidation is 32 bytes");
NDS_LIVE_LAYOUT(NdsLiveValidation, start, 0);
NDS_LIVE_LAYOUT(NdsLiveValidation, length, 4);
NDS_LIVE_LAYOUT(NdsLiveValidation, bytes, 8);
NDS_LIVE_LAYOUT(NdsLiveValidation, closure, 16);
NDS_LIVE_LAYOUT(NdsLiveValidation, closure_count, 24);
NDS_LIVE_LAYOUT(NdsLiveValidation, reserved, 28);

NDS_LIVE_STATIC_ASSERT(sizeof(NdsLiveClosureEntry) == 16, "NdsLiveClosureEntry is 16 bytes");
NDS_LIVE_LAYOUT(NdsLiveClosureEntry, start, 0);
NDS_LIVE_LAYOUT(NdsLiveClosureEntry, length, 4);
NDS_LIVE_LAYOUT(NdsLiveClosureEntry, bytes, 8);

NDS_LIVE_STATIC_ASSERT(sizeof(NdsLiveLinkCell) == 24, "NdsLiveLinkCell is 24 bytes");
NDS_LIVE_STATIC_ASSERT(NDS_LIVE_ALIGNOF(NdsLiveLinkCell) == 8, "NdsLiveLinkCell is 8-byte aligned");
NDS_LIVE_LAYOUT(NdsLiveLinkCell, reserved0, 0);
NDS_LIVE_LAYOUT(NdsLiveLinkCell, reserved1, 8);
NDS_LIVE_LAYOUT(NdsLiveLinkCell, target, 12);
NDS_LIVE_LAYOUT(NdsLiveLinkCell, reserved2, 16);

NDS_LIVE_STATIC_ASSERT(sizeof(ArmCpuState) == 68, "ArmCpuState: r0-r15 and the CPSR");
NDS_LIVE_LAYOUT(ArmCpuState, r, 0);
NDS_LIVE_LAYOUT(ArmCpuState, cpsr, 64);

NDS_LIVE_STATIC_ASSERT(sizeof(BusFastArea) == 32, "BusFastArea is 32 bytes");
NDS_LIVE_LAYOUT(BusFastArea, data, 0);
NDS_LIVE_LAYOUT(BusFastArea, written, 8);
NDS_LIVE_LAYOUT(BusFastArea, page_counts, 16);
NDS_LIVE_LAYOUT(BusFastArea, mask, 24);

/* ------------------------------------------------------ 2. stagehost's state */

extern ArmCpuState g_cpu;

/* Memory areas, tested in this order: ITCM, DTCM, main RAM, work RAM low and high. */
extern BusFastArea g_busf_itcm;
extern BusFastArea g_busf_dtcm;
extern BusFastArea g_busf_main;
extern BusFastArea g_busf_wram_lo;
extern BusFastArea g_busf_wram_hi;
extern uint32_t g_busf_itcm_limit;
extern uint32_t g_busf_dtcm_base;
extern uint32_t g_busf_dtcm_limit;
extern uint32_t g_runtime_deep_trace;
extern uint32_t g_last_data_addr;

/* Cycles and instruction accounting. */
extern uint64_t g_runtime_cycles;
extern uint64_t g_nds_fast_limit;
extern uint64_t g_insn_count;
extern uint32_t g_insn_hook_armed;
extern uint32_t g_cp15_timing_generation;
extern uint32_t g_arm9_code_pub_gen;
extern uint32_t g_arm9_itcm_code_limit;
extern uint32_t g_arm9_code_class_shift;
extern uint32_t g_last_code_pc;
extern uint32_t g_memt_itcm_limit;
extern uint32_t g_memt_dtcm_base;
extern uint32_t g_memt_dtcm_size;
extern uint32_t g_cp15_class_ready;
extern uint8_t g_cp15_dcache_page[]; /* one bit per 4 KiB page: byte A >> 15, bit (A >> 12) & 7 */

/* Control. */
extern uint8_t g_nds_unwinding; /* non-zero: translated code returns at once */
extern uint32_t g_runtime_live_transfer_trace;

/* -------------------------------------------------- 3. stagehost's functions */

uint8_t bus_read_u8_slow(uint32_t address);
uint16_t bus_read_u16_slow(uint32_t address);
uint32_t bus_read_u32_slow(uint32_t address);
void bus_write_u8_slow(uint32_t address, uint32_t value);
void bus_write_u16_slow(uint32_t address, uint32_t value);
void bus_write_u32_slow(uint32_t address, uint32_t value);
void runtime_note_live_write(uint32_t address, uint32_t size, uint32_t old_value, uint32_t new_value);
void runtime_note_code_write_pages(uint32_t *first_page_count, uint32_t page_count);
void runtime_trace_event_slow(uint32_t kind, uint32_t pc, uint32_t address, uint32_t value, uint32_t size);

bool runtime_should_yield_slow(void);
void runtime_tick_slow(uint32_t cycles);
void runtime_insn_slow(void);
uint32_t runtime_code_cycles(uint32_t pc);
uint32_t runtime_mem_cycles_slow(uint32_t address, uint32_t size, uint32_t sequential);
uint32_t arm9_refill_cycles(uint32_t target);

void runtime_call_push_return(uint32_t return_address);
int runtime_call_should_return(uint32_t new_r15);
void runtime_call_cancel_return(uint32_t return_address);
void runtime_link_call(NdsLiveLinkCell *cell);
void runtime_link_branch(NdsLiveLinkCell *cell);
void runtime_dispatch(uint32_t target);
void runtime_dispatch_with_exchange(uint32_t target);
void runtime_dispatch_bad_entry(uint32_t r15);
void runtime_live_transfer_slow(uint32_t from, uint32_t to, uint32_t kind);

void arm_set_nzcv_sub(uint32_t a, uint32_t b, uint32_t result);
void arm_set_nzc_logic(uint32_t result, uint32_t carry);

/* ------------------------------------------------------ 4. the 53 names */

#define NDS_LIVE_STAGEHOST_DATA(X)                                                          \
    X(g_cpu) X(g_busf_itcm) X(g_busf_dtcm) X(g_busf_main) X(g_busf_wram_lo) X(g_busf_wram_hi) \
    X(g_busf_itcm_limit) X(g_busf_dtcm_base) X(g_busf_dtcm_limit) X(g_runtime_deep_trace)      \
    X(g_last_data_addr) X(g_runtime_cycles) X(g_nds_fast_limit) X(g_insn_count)                \
    X(g_insn_hook_armed) X(g_cp15_timing_generation) X(g_arm9_code_pub_gen)                    \
    X(g_arm9_itcm_code_limit) X(g_arm9_code_class_shift) X(g_last_code_pc)                     \
    X(g_memt_itcm_limit) X(g_memt_dtcm_base) X(g_memt_dtcm_size) X(g_cp15_class_ready)         \
    X(g_cp15_dcache_page) X(g_nds_unwinding) X(g_runtime_live_transfer_trace)

#define NDS_LIVE_STAGEHOST_FUNCTIONS(X)                                                      \
    X(bus_read_u8_slow) X(bus_read_u16_slow) X(bus_read_u32_slow) X(bus_write_u8_slow)        \
    X(bus_write_u16_slow) X(bus_write_u32_slow) X(runtime_note_live_write)                    \
    X(runtime_note_code_write_pages) X(runtime_trace_event_slow) X(runtime_should_yield_slow) \
    X(runtime_tick_slow) X(runtime_insn_slow) X(runtime_code_cycles) X(runtime_mem_cycles_slow) \
    X(arm9_refill_cycles) X(runtime_call_push_return) X(runtime_call_should_return)           \
    X(runtime_call_cancel_return) X(runtime_link_call) X(runtime_link_branch)                 \
    X(runtime_dispatch) X(runtime_dispatch_with_exchange) X(runtime_dispatch_bad_entry)       \
    X(runtime_live_transfer_slow) X(arm_set_nzcv_sub) X(arm_set_nzc_logic)

#define NDS_LIVE_STAGEHOST_SYMBOL_COUNT 53

#ifdef __cplusplus
}
#endif

#endif /* NDS_LIVE_BANK_H */
