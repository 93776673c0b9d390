// The calculator's variables and the address tables the debugger reaches them through.
#pragma once

#include "runtime/core/debug_cells.h"

#include <span>

struct StringDesc;

struct CalculatorVariables {
    float* percentage = nullptr;
    float* amount = nullptr;
    StringDesc* key_text = nullptr; // permanent: the last key read, empty when none
    float* column = nullptr;        // the frame loops' counter
};

inline CalculatorVariables calculator;

// Takes the variables from the StaticPool, all zero or empty, and fills the tables.
void create_calculator_variables();

// One entry of the global table as the debugger tools show it: the variable's name, its type's
// name (as variable requests give it) and how far the debugger may reach into it.
struct GlobalVariableInfo {
    const char* name;
    const char* type_name;
    VariableShape shape;
};
// In the order of the global table: entry i describes variable i.
std::span<const GlobalVariableInfo> calculator_global_variables();

VariableTable calculator_global_table();
VariableTable calculator_local_table();
