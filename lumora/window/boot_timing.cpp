/*
 * Prints the time between start-up marks to standard error. The first mark reads the environment
 * once and, if timing is wanted, sets both stored times. That mark and later ones then print the
 * gap since the last printed mark and the total since the first.
 */
#include "lumora/window/boot_timing.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

int timing_state = -1;  // -1 undecided, 0 off, 1 on; decided once per process
timespec first_mark{};
timespec last_mark{};

// A negative nanosecond part is fine: 1.9 s to 2.1 s gives 1000 - 800 = 200 ms.
double millis_between(const timespec& from, const timespec& to) {
    const double seconds = double(to.tv_sec - from.tv_sec);
    const double nanos = double(to.tv_nsec - from.tv_nsec);
    return seconds * 1000.0 + nanos / 1000000.0;
}

}  // namespace

bool boot_timing_wanted(const char* psx_value, const char* qtb_value) {
    char first = 0;
    if (psx_value && psx_value[0]) first = psx_value[0];
    else if (qtb_value) first = qtb_value[0];
    else return false;
    // "0" in the first variable therefore beats "1" in the second.
    return first != '0' && first != 0;
}

void boot_timing_mark(const char* tag) {
    if (timing_state < 0) {
        timing_state = 0;
        if (boot_timing_wanted(std::getenv("PSX_LAUNCHER_BOOT_TIMING"), std::getenv("QTB_BOOT_TIMING")) &&
            clock_gettime(CLOCK_MONOTONIC, &first_mark) == 0) {
            last_mark = first_mark;
            timing_state = 1;
        }
    }
    if (timing_state != 1) return;
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return;
    std::fprintf(stderr, "[boot-timing] +%7.1f ms  total %7.1f ms  %s\n", millis_between(last_mark, now),
                 millis_between(first_mark, now), (tag && tag[0]) ? tag : "?");
    std::fflush(stderr);
    last_mark = now;
}
