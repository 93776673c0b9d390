// The calculator's variables: numeric cells from the StaticPool and one permanent string.
#include "app/calculator_variables.h"

#include "runtime/core/static_pool.h"
#include "runtime/values/string_desc.h"
#include "runtime/values/string_ops.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

// Entry i of the global table is the address of cell i; cell i holds the address of the
// variable's storage. The debugger's requests name variables by this order.
enum GlobalVariable { percentage_entry, amount_entry, key_text_entry, column_entry, count };

std::array<uint64_t, count> storage_cells{};
std::array<uint64_t, count> global_cells{};

// The debugger may reach the single cells' four bytes, and key_text only through its own
// descriptor.
constexpr VariableShape single_shape{VariableKind::plain, sizeof(float)};
constexpr VariableShape string_shape{VariableKind::string, sizeof(StringDesc)};

constexpr std::array<GlobalVariableInfo, count> global_variables{{
    {"percentage", "SINGLE", single_shape},
    {"amount", "SINGLE", single_shape},
    {"key_text", "STRING", string_shape},
    {"column", "SINGLE", single_shape},
}};

constexpr std::array<VariableShape, count> shapes_of_globals() {
    std::array<VariableShape, count> shapes{};
    for (std::size_t entry = 0; entry < count; ++entry)
        shapes[entry] = global_variables[entry].shape;
    return shapes;
}
constexpr std::array<VariableShape, count> global_shapes = shapes_of_globals();

const VariableTableRecord global_table{global_cells.data(), global_shapes.data(), count};

// The main module has no local variables.
const VariableTableRecord local_table{nullptr, nullptr, 0};

uint64_t address_of(const void* pointer) {
    return reinterpret_cast<uintptr_t>(pointer);
}

float* new_single_cell() {
    return static_cast<float*>(static_alloc(sizeof(float)));
}

} // namespace

void create_calculator_variables() {
    calculator.percentage = new_single_cell();
    calculator.amount = new_single_cell();
    calculator.key_text = string_permanent_copy("");
    calculator.column = new_single_cell();

    storage_cells[percentage_entry] = address_of(calculator.percentage);
    storage_cells[amount_entry] = address_of(calculator.amount);
    storage_cells[key_text_entry] = address_of(calculator.key_text);
    storage_cells[column_entry] = address_of(calculator.column);
    for (int entry = 0; entry < count; ++entry)
        global_cells[entry] = address_of(&storage_cells[entry]);
}

std::span<const GlobalVariableInfo> calculator_global_variables() {
    return global_variables;
}

VariableTable calculator_global_table() {
    return &global_table;
}
VariableTable calculator_local_table() {
    return &local_table;
}
