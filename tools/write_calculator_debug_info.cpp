// Writes what the debugger tools know of the calculator, from the calculator's own tables: its
// global variables and its statements' lines and texts, as one JSON file.
#include "app/calculator.h"
#include "app/calculator_variables.h"
#include "runtime/values/string_desc.h"

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace {

// A variable request for a string reads its descriptor up to the end of the length field: the
// text's address and its length.
constexpr std::size_t string_request_bytes = offsetof(StringDesc, length) + sizeof(int32_t);

std::string json_text(std::string_view text) {
    std::string quoted = "\"";
    for (const char character : text) {
        if (character == '"' || character == '\\') {
            quoted += '\\';
            quoted += character;
        } else if (static_cast<unsigned char>(character) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", character);
            quoted += escaped;
        } else {
            quoted += character;
        }
    }
    return quoted + '"';
}

std::size_t request_bytes(const VariableShape& shape) {
    return shape.kind == VariableKind::string ? string_request_bytes : shape.storage_bytes;
}

void write_variables(std::ostream& out) {
    out << "  \"variables\": [";
    int table_index = 0;
    for (const GlobalVariableInfo& variable : calculator_global_variables()) {
        out << (table_index == 0 ? "\n" : ",\n") << "    {\"name\": " << json_text(variable.name)
            << ", \"table_index\": " << table_index
            << ", \"type_name\": " << json_text(variable.type_name)
            << ", \"storage\": " << request_bytes(variable.shape) << "}";
        ++table_index;
    }
    out << "\n  ]";
}

// Statements without a text (the module's end) are not part of the listing.
void write_statements(std::ostream& out) {
    out << "  \"statements\": [";
    bool first = true;
    for (const Statement& statement : calculator_statements()) {
        if (statement.source == nullptr) continue;
        out << (first ? "\n" : ",\n") << "    {\"line\": " << statement.line
            << ", \"reported\": " << (statement.hooked ? "true" : "false")
            << ", \"text\": " << json_text(statement.source) << "}";
        first = false;
    }
    out << "\n  ]";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_calculator_debug_info FILE\n";
        return 2;
    }
    std::ofstream out(argv[1]);
    out << "{\n";
    write_variables(out);
    out << ",\n";
    write_statements(out);
    out << "\n}\n";
    out.close();
    if (!out) {
        std::cerr << "write_calculator_debug_info: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
