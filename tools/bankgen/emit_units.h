// The three C source units of a bank, written from its plan.
#pragma once
#include <string>

#include "tools/bankgen/bank_plan.h"

struct BankUnit {
    std::string name;  // nds_live_arm9_<base>, ..._dispatch, ..._live (the file adds ".c")
    std::string text;
};

struct BankUnits {
    BankUnit code;      // region functions
    BankUnit dispatch;  // validation records, closure, dispatch table
    BankUnit live;      // info record and metadata functions
};

BankUnits emit_bank_units(const BankPlan& plan);

// Writes the three units as <folder>/<name>.c through the safe-write helper.
bool write_bank_units(const BankUnits& units, const std::string& folder, std::string* error);
