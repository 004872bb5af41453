// Small steps shared by the model accessors: fixed value cycles, list indexes, flag flips.
#pragma once
#include <cstdint>

namespace model_cycles {

// The value after `value` in a fixed table (the last wraps to the first); a value not in
// the table gives `other`.
template <int N>
inline int32_t next_in_table(const int32_t (&table)[N], int32_t value, int32_t other) {
    for (int i = 0; i < N; ++i)
        if (table[i] == value) return table[(i + 1) % N];
    return other;
}

template <int N>
inline bool in_table(const int32_t (&table)[N], int32_t value) {
    for (int i = 0; i < N; ++i)
        if (table[i] == value) return true;
    return false;
}

// The index after `index` in a list of `count` entries, wrapping; an index below the list
// counts as its first entry, one beyond it wraps. count must be positive.
inline int32_t next_index(int32_t index, int32_t count) {
    if (index < 0) index = 0;
    return int32_t((int64_t(index) + 1) % count);
}

// The index clamped into a list of `count` entries; count must be positive.
inline int32_t clamp_index(int32_t index, int32_t count) {
    if (index < 0) return 0;
    return index >= count ? count - 1 : index;
}

inline int32_t clamp_value(int64_t value, int32_t low, int32_t high) {
    return value < low ? low : value > high ? high : int32_t(value);
}

inline void flip(int32_t& flag) { flag = flag ? 0 : 1; }

}  // namespace model_cycles
