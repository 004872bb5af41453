// The code unit of a bank: its write helpers and one region function per region, each
// instruction a block of the fixed frame (r15, yield test, count, hook, fetch cost,
// condition, body, r15, charge, unwinding test).
#pragma once
#include <string>

#include "tools/bankgen/bank_plan.h"

std::string emit_code_unit(const BankPlan& plan);

// The packed fetch-cost constant of the instruction at pc: one cost per class shift.
uint32_t packed_fetch_cost(uint32_t pc);
