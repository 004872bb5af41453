// Decimal numbers in the values of the binding files.
#pragma once
#include <string_view>

// The whole text is one base-10 number (an optional sign, then digits) within [min, max].
bool parse_whole_decimal(std::string_view text, int min, int max, int* out);
// The number the text begins with (an optional sign, then digits), held to the int range;
// 0 when it does not begin with one.
int leading_decimal(std::string_view text);
