// Text helpers of the unit writers: formatting into a string and the names of a bank.
#pragma once
#include <cstdint>
#include <string>

#include "tools/bankgen/bank_plan.h"

void append_text_format(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

std::string u32_literal(uint32_t value);  // "0x02029368u"
// The opening comment and include of a generated unit.
std::string unit_header(const BankPlan& plan, const char* what, const char* include);
std::string region_function_name(const BankPlan& plan, const PlannedRegion& region);
