// Decimal numbers in the values of the binding files.
#include "lumora/input/binding_numbers.h"

#include <climits>

namespace {

// Digits from `at`; the value saturates instead of overflowing. `digits` gets their count.
long long read_digits(std::string_view text, size_t& at, size_t& digits) {
    long long value = 0;
    digits = 0;
    // A digit that no longer fits is still consumed and counted, so `at` ends behind the whole run
    // while the frozen value stays far above the int range.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits)
        if (value <= LLONG_MAX / 10 - 10) value = value * 10 + (text[at] - '0');
    return value;
}

long long signed_number(std::string_view text, size_t& at, size_t& digits) {
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    const long long value = read_digits(text, at, digits);
    return negative ? -value : value;
}

}  // namespace

bool parse_whole_decimal(std::string_view text, int min, int max, int* out) {
    size_t at = 0, digits = 0;
    const long long value = signed_number(text, at, digits);
    // Reading stops at the first character that is not a digit, so "12x" fails with `at` at 2, and
    // "" or "-" fail for want of digits; `out` then keeps its old value.
    if (digits == 0 || at != text.size() || value < min || value > max) return false;
    if (out) *out = int(value);
    return true;
}

int leading_decimal(std::string_view text) {
    size_t at = 0, digits = 0;
    const long long value = signed_number(text, at, digits);
    if (digits == 0) return 0;
    // "-7px" gives -7 and "99999999999" gives INT_MAX.
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : int(value);
}
