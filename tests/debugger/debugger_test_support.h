// Test helpers for the debugger client: request encoding, the calculator's variables, frames.
#pragma once

#include "debugger/array_descriptor.h"
#include "debugger/debugger_wire.h"
#include "debugger/variable_request.h"
#include "runtime/core/debug_cells.h"
#include "runtime/values/string_ops.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace debugger_test {

// The fields of a request, encoded as the debugger encodes them.
struct RequestFields {
    // Each field is written as a 4-byte integer except is_array, which is one byte, and the three
    // strings, which carry a 2-byte length prefix; the order in encode is what the decoder
    // expects.
    int32_t tag = 0;
    uint8_t is_array = 0;
    int32_t declared_at_line = 0;
    int32_t table_index = 0;
    std::vector<int32_t> indexes;
    int32_t element_size = 0;
    int32_t compound = 0; // set and watch requests only
    int32_t member_code = 0;
    int32_t member_offset = 0;
    int32_t storage = 0;
    int32_t reply_tag = 0;
    std::string scope;
    std::string type_name;
    std::string tail; // set: new bytes; watch: condition

    // Writes the fields in wire order and adds compound and tail only in the set_or_watch form. A
    // get with no indexes and empty strings is 41 bytes (ten 4-byte fields, one flag byte, two
    // 2-byte prefixes), so a type name of "INTEGER" makes it 48, as the first test checks; the set
    // form adds 6 more plus the tail.
    std::string encode(RequestForm form) const {
        std::string bytes = int32_bytes(tag);
        bytes += static_cast<char>(is_array);
        bytes += int32_bytes(declared_at_line);
        bytes += int32_bytes(table_index);
        // The count is in bytes, four per index, so two indexes give 8; the decoder refuses a
        // negative count.
        bytes += int32_bytes(static_cast<int32_t>(indexes.size() * 4));
        for (const int32_t index : indexes)
            bytes += int32_bytes(index);
        bytes += int32_bytes(element_size);
        // Only set and watch requests carry compound; leaving it out of a get shifts every later
        // field by four bytes.
        if (form == RequestForm::set_or_watch) bytes += int32_bytes(compound);
        bytes += int32_bytes(member_code);
        bytes += int32_bytes(member_offset);
        bytes += int32_bytes(storage);
        bytes += int32_bytes(reply_tag);
        bytes += counted(scope);
        bytes += counted(type_name);
        if (form == RequestForm::set_or_watch) bytes += counted(tail);
        return bytes;
    }
    std::string get() const { return encode(RequestForm::get); }
    std::string set() const { return encode(RequestForm::set_or_watch); }

    // Prefixes the text with its length as a 2-byte integer in host byte order, so "AB" becomes
    // the length bytes for 2 followed by "AB".
    static std::string counted(const std::string& text) {
        const auto length = static_cast<int16_t>(text.size());
        std::string bytes(reinterpret_cast<const char*>(&length), 2);
        return bytes + text;
    }
};

// Returns the value's bytes as they lie in memory, exactly sizeof value of them; the tests use it
// both for expected read results and for the new bytes of a write.
template <typename Value>
std::string raw(Value value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// The calculator's global variables as its module lays them out (0 percentage, 1 amount,
// 2 key_text, 3 column), followed by arrays of every kind the client reaches elements of:
// 4 a SINGLE array (1 TO 5), 5 an INTEGER array (1 TO 3, 0 TO 4), 6 a "STRING * 4" array
// (0 TO 2), 7 a STRING array (0 TO 1), 8 a "_BIT * 3" array (0 TO 9), 9 an array not
// allocated. Needs string_storage_startup.
struct ProgramVariables {
    // Table indexes of the variables, in the same order as cells and shapes; any change must move
    // all three together.
    static constexpr int32_t percentage = 0, amount = 1, key_text = 2, column = 3, singles = 4,
                             grid = 5, fixed_texts = 6, texts = 7, bit_field = 8, unallocated = 9;
    // Number of table entries: any index of count or more, or below zero, lies outside the table.
    static constexpr int32_t count = 10;

    float percentage_value = 0;
    float amount_value = 0;
    StringDesc* key_text_value = string_permanent_copy("");
    float column_value = 0;
    // Backing data: 5 singles for 1 TO 5, 15 integers for 3 by 5, 12 bytes for three 4-byte
    // strings, two descriptor addresses, and 4 bytes (32 bits) for ten 3-bit elements.
    std::array<float, 5> singles_data{};
    std::array<int16_t, 15> grid_data{};
    std::array<char, 12> fixed_texts_data{};
    std::array<StringDesc*, 2> texts_data{string_permanent_copy("zero"),
                                          string_permanent_copy("one")};
    std::array<uint8_t, 4> bits_data{};

    // In each dimension the first value is the lower bound and the second the element count,
    // matching the ranges given above the struct.
    ArrayDescriptor singles_array =
        plain_array(singles_data.data(), sizeof singles_data, {{1, 5, 1}});
    // The first dimension varies fastest: element (2, 1) sits at (2 - 1) + (1 - 0) x 3 = 4, which
    // holds 104 after the fixture's setup.
    ArrayDescriptor grid_array =
        plain_array(grid_data.data(), sizeof grid_data, {{1, 3, 1}, {0, 5, 1}});
    ArrayDescriptor fixed_texts_array =
        plain_array(fixed_texts_data.data(), sizeof fixed_texts_data, {{0, 3, 1}});
    ArrayDescriptor texts_array = string_array();
    ArrayDescriptor bits_array = plain_array(bits_data.data(), sizeof bits_data, {{0, 10, 1}});
    // Zero-initialised, so it has no data and no dimensions, which reads treat as not allocated.
    ArrayDescriptor unallocated_array{};

    // Cell i holds the address of variable i's storage; a string's storage is its descriptor,
    // so its cell is the variable holding the descriptor's address.
    std::array<void*, count> cells{
        &percentage_value, &amount_value,      key_text_value, &column_value, &singles_array,
        &grid_array,       &fixed_texts_array, &texts_array,   &bits_array,   &unallocated_array};
    // Filled by the constructor with the addresses of the cells, so a lookup goes entry, then
    // cell, then storage.
    std::array<uint64_t, count> entries{};
    // The shape gives each variable's kind and the size of its storage; arrays give the
    // descriptor's size, not their data's.
    std::array<VariableShape, count> shapes{{
        {VariableKind::plain, 4},
        {VariableKind::plain, 4},
        {VariableKind::string, sizeof(StringDesc)},
        {VariableKind::plain, 4},
        {VariableKind::array, sizeof(ArrayDescriptor)},
        {VariableKind::array, sizeof(ArrayDescriptor)},
        {VariableKind::array, sizeof(ArrayDescriptor)},
        {VariableKind::array, sizeof(ArrayDescriptor)},
        {VariableKind::array, sizeof(ArrayDescriptor)},
        {VariableKind::array, sizeof(ArrayDescriptor)},
    }};
    // Points into this object's own entries and shapes, which is why copying is deleted: a copy's
    // record would still point at the original.
    VariableTableRecord record{entries.data(), shapes.data(), count};

    // Entries can only be filled once cells exists. The 12 letters are copied without a
    // terminator, so fixed string element 1 reads "efgh".
    ProgramVariables() {
        for (std::size_t index = 0; index < count; ++index)
            entries[index] = reinterpret_cast<uint64_t>(&cells[index]);
        std::memcpy(fixed_texts_data.data(), "abcdefghijkl", fixed_texts_data.size());
    }
    ProgramVariables(const ProgramVariables&) = delete;
    ProgramVariables& operator=(const ProgramVariables&) = delete;

    // Returns the record's address, which stays valid only while this object lives.
    VariableTable table() const { return &record; }
    std::string key_text_now() const { return std::string(text_of(key_text_value)); }
    // Passes the existing descriptor to string_assign and does not change key_text_value here, and
    // cells is filled only once, so the tests count on cell 2 still holding that descriptor.
    void set_key_text(const char* text) {
        string_assign(key_text_value, string_permanent_copy(text));
    }

  private:
    // data_bytes bounds how far any element may reach; the dimensions are copied in order into the
    // descriptor.
    static ArrayDescriptor plain_array(void* data, std::size_t bytes,
                                       std::vector<ArrayDimension> dimensions) {
        ArrayDescriptor array{};
        array.data = static_cast<uint8_t*>(data);
        array.data_bytes = static_cast<int64_t>(bytes);
        array.dimension_count = static_cast<int32_t>(dimensions.size());
        array.elements = ArrayElements::plain;
        for (std::size_t index = 0; index < dimensions.size(); ++index)
            array.dimensions[index] = dimensions[index];
        return array;
    }
    // Not static because it reads texts_data, which is declared, and so initialised, before
    // texts_array. Marking the elements as string addresses makes reads go through each descriptor
    // rather than return the address bytes.
    ArrayDescriptor string_array() {
        ArrayDescriptor array = plain_array(texts_data.data(), sizeof texts_data, {{0, 2, 1}});
        array.elements = ArrayElements::string_addresses;
        return array;
    }
};

} // namespace debugger_test
