// Start-up timing log: "[boot-timing]" lines on standard error, switched on by
// PSX_LAUNCHER_BOOT_TIMING or QTB_BOOT_TIMING.
#pragma once

void boot_timing_mark(const char* tag);

// Whether timing is on for these two variable values (null = unset). The first
// non-empty value of PSX_LAUNCHER_BOOT_TIMING wins over QTB_BOOT_TIMING.
bool boot_timing_wanted(const char* psx_value, const char* qtb_value);
