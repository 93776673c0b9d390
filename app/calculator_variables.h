// The calculator's variables and the address tables the debugger reaches them through.
#pragma once

#include "runtime/core/debug_cells.h"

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

VariableTable calculator_global_table();
VariableTable calculator_local_table();
