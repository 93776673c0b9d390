// Variable requests: decoding, reading and writing within each variable's storage, values.
#include "debugger/value_text.h"
#include "debugger/variable_access.h"
#include "runtime/values/string_startup.h"
#include "tests/debugger/debugger_test_support.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using debugger_test::ProgramVariables;
using debugger_test::raw;
using debugger_test::RequestFields;
using V = ProgramVariables;

// Each test gets a new DebuggerState and ProgramVariables, so writes in one test never reach
// another.
class DebuggerVariables : public ::testing::Test {
  protected:
    // Runs once before any fixture is built, because ProgramVariables makes permanent string
    // copies as it is constructed.
    static void SetUpTestSuite() { string_storage_startup(); }
    void SetUp() override {
        debug_cells.line = 50;
        variables.percentage_value = 12.5f;
        variables.amount_value = 200.0f;
        variables.set_key_text("AB");
        variables.singles_data = {1.5f, 2.5f, 3.5f, 4.5f, 5.5f};
        for (std::size_t index = 0; index < variables.grid_data.size(); ++index)
            variables.grid_data[index] = static_cast<int16_t>(100 + index);
        // Elements of 3 bits: element 2 is bits 6-8 = 0b101.
        variables.bits_data = {0b0100'0000, 0b0000'0001, 0, 0};
    }

    // EXPECT_TRUE rather than ASSERT_TRUE, since gtest's ASSERT macros can only be used in
    // functions returning void.
    std::optional<std::string> read(const RequestFields& fields) {
        const auto request = decode_variable_request(fields.get(), RequestForm::get);
        EXPECT_TRUE(request.has_value());
        return read_variable(state, *request, variables.table());
    }
    // ASSERT_TRUE here returns before write_variable when the set-form bytes do not decode.
    void write(const RequestFields& fields) {
        const auto request = decode_variable_request(fields.set(), RequestForm::set_or_watch);
        ASSERT_TRUE(request.has_value());
        write_variable(state, *request, variables.table());
    }

    DebuggerState state;
    ProgramVariables variables;
};

// A scalar of 4-byte storage typed SINGLE, with every other field zero, as a base for the cases to
// alter.
RequestFields single(int32_t index) {
    RequestFields fields;
    fields.table_index = index;
    fields.storage = 4;
    fields.type_name = "SINGLE";
    return fields;
}
RequestFields string_variable() {
    RequestFields fields;
    fields.table_index = V::key_text;
    fields.storage = 12;
    fields.type_name = "STRING";
    return fields;
}
// Sets is_array and passes the indexes; element size and member offset stay zero unless a case
// changes them.
RequestFields element(int32_t index, std::vector<int32_t> indexes, int32_t storage,
                      std::string type_name) {
    RequestFields fields;
    fields.is_array = 1;
    fields.table_index = index;
    fields.indexes = std::move(indexes);
    fields.storage = storage;
    fields.type_name = std::move(type_name);
    return fields;
}
// Takes the fields by value and edits that copy, so one builder call can feed many cases with
// different changes.
template <typename Change>
RequestFields with(RequestFields fields, Change change) {
    change(fields);
    return fields;
}

TEST_F(DebuggerVariables, GetRequestForAScalarIntegerHasTheFieldsInWireOrder) {
    // The length is given because the bytes contain NULs; built from the bare literal, the string
    // would stop at the first one.
    const std::string wire("\x07\0\0\0"
                           "\0"
                           "\0\0\0\0"
                           "\x02\0\0\0"
                           "\0\0\0\0"
                           "\0\0\0\0"
                           "\0\0\0\0"
                           "\0\0\0\0"
                           "\x02\0\0\0"
                           "\0\0\0\0"
                           "\0\0"
                           "\x07\0INTEGER",
                           48);
    RequestFields fields;
    fields.tag = 7;
    fields.table_index = 2;
    fields.storage = 2;
    fields.type_name = "INTEGER";
    EXPECT_EQ(fields.get(), wire);
    const auto request = decode_variable_request(wire, RequestForm::get);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->tag, 7);
    EXPECT_EQ(request->table_index, 2);
    EXPECT_EQ(request->storage, 2);
    EXPECT_EQ(request->type_name, "INTEGER");
}

// Every shorter prefix of a valid request, whether get or set, fails to decode.
TEST_F(DebuggerVariables, RequestsShorterThanTheirFieldsDoNotDecode) {
    const std::string get = single(V::amount).get();
    for (std::size_t length = 0; length < get.size(); ++length)
        EXPECT_FALSE(decode_variable_request(get.substr(0, length), RequestForm::get)) << length;
    const std::string set = with(single(V::amount), [](auto& f) { f.tail = "abcd"; }).set();
    for (std::size_t length = 0; length < set.size(); ++length)
        EXPECT_FALSE(decode_variable_request(set.substr(0, length), RequestForm::set_or_watch))
            << length;
    const std::string negative_index_bytes =
        with(single(V::amount), [](auto&) {}).get().replace(13, 4, int32_bytes(-4));
    EXPECT_FALSE(decode_variable_request(negative_index_bytes, RequestForm::get));
}

TEST_F(DebuggerVariables, ReadsReachWhatTheVariableHolds) {
    struct Case {
        const char* what;
        RequestFields fields;
        std::string expected;
    };
    // Bit element 2 covers bits 6-8 = 0b101, which is 5 unsigned and -3 as a signed 3-bit value.
    // The record member case takes 2 bytes at offset 2, the last two bytes of the float.
    const Case cases[] = {
        {"SINGLE", single(V::percentage), raw(12.5f)},
        {"STRING through its descriptor", string_variable(), "AB"},
        {"SINGLE array element", element(V::singles, {3}, 4, "SINGLE"), raw(3.5f)},
        {"two dimensions, first fastest", element(V::grid, {2, 1}, 2, "INTEGER"),
         raw(int16_t{104})},
        {"element of fixed-length strings", element(V::fixed_texts, {1}, 4, "STRING * 4"), "efgh"},
        {"element of variable-length strings", element(V::texts, {1}, 8, "STRING"), "one"},
        {"signed bit field", element(V::bit_field, {2}, 1, "_BIT * 3"), raw(int64_t{-3})},
        {"unsigned bit field", element(V::bit_field, {2}, 1, "_UNSIGNED _BIT * 3"),
         raw(int64_t{5})},
        {"record member inside the storage",
         with(single(V::percentage),
              [](auto& f) {
                  f.member_code = 1;
                  f.member_offset = 2;
                  f.storage = 2;
                  f.type_name = "INTEGER";
              }),
         raw(12.5f).substr(2)},
        {"array declared before the current line",
         with(element(V::singles, {1}, 4, "SINGLE"), [](auto& f) { f.declared_at_line = 49; }),
         raw(1.5f)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.fields), std::optional<std::string>(c.expected)) << c.what;
}

TEST_F(DebuggerVariables, RequestsReachingPastTheVariableAreIgnored) {
    struct Case {
        const char* what;
        RequestFields fields;
    };
    // Bounds are checked per dimension as well as against the data: grid (4, 0) would land at
    // offset 3, inside the 15 elements, but 4 is past the first bound. Element size 8 at singles
    // index 5 reaches offset (5 - 1) x 8 = 32 of 20 bytes, and a STRING * 8 at fixed index 2
    // reaches byte 16 of 12.
    const Case cases[] = {
        {"storage 0", with(single(V::amount), [](auto& f) { f.storage = 0; })},
        {"negative storage", with(single(V::amount), [](auto& f) { f.storage = -4; })},
        {"table index past the table", single(V::count)},
        {"negative table index", single(-1)},
        {"storage longer than the variable",
         with(single(V::percentage), [](auto& f) { f.storage = 8; })},
        {"member offset past the variable",
         with(single(V::percentage), [](auto& f) { f.member_offset = 2; })},
        {"negative member offset", with(single(V::amount), [](auto& f) { f.member_offset = -4; })},
        {"plain bytes taken for a descriptor", with(single(V::percentage),
                                                    [](auto& f) {
                                                        f.storage = 4;
                                                        f.type_name = "STRING";
                                                    })},
        {"string descriptor as plain bytes",
         with(string_variable(), [](auto& f) { f.type_name = "LONG"; })},
        {"descriptor shifted by a member offset",
         with(string_variable(), [](auto& f) { f.member_offset = 4; })},
        {"string as a record member", with(string_variable(), [](auto& f) { f.member_code = 1; })},
        {"descriptor not reached whole", with(string_variable(), [](auto& f) { f.storage = 8; })},
        {"index below the lower bound", element(V::singles, {0}, 4, "SINGLE")},
        {"index above the upper bound", element(V::singles, {6}, 4, "SINGLE")},
        {"second index out of bounds", element(V::grid, {1, 5}, 2, "INTEGER")},
        {"first index past its bound, inside the data", element(V::grid, {4, 0}, 2, "INTEGER")},
        {"one byte past the variable",
         with(single(V::percentage), [](auto& f) { f.member_offset = 1; })},
        {"element size stepping past the data",
         with(element(V::singles, {5}, 4, "SINGLE"), [](auto& f) { f.element_size = 8; })},
        {"member offset past the data",
         with(element(V::singles, {5}, 4, "SINGLE"), [](auto& f) { f.member_offset = 4; })},
        {"negative element size",
         with(element(V::singles, {2}, 4, "SINGLE"), [](auto& f) { f.element_size = -4; })},
        {"array not yet declared",
         with(element(V::singles, {1}, 4, "SINGLE"), [](auto& f) { f.declared_at_line = 50; })},
        {"array not allocated", element(V::unallocated, {0}, 4, "SINGLE")},
        {"array without an element", with(single(V::singles), [](auto& f) { f.storage = 8; })},
        {"scalar taken for an array", element(V::percentage, {0}, 4, "SINGLE")},
        {"string addresses as plain bytes", element(V::texts, {0}, 8, "_INTEGER64")},
        {"string addresses as fixed strings", element(V::texts, {0}, 8, "STRING * 8")},
        {"string address not on a slot",
         with(element(V::texts, {1}, 8, "STRING"), [](auto& f) { f.element_size = 4; })},
        {"plain elements taken for descriptors", element(V::fixed_texts, {0}, 8, "STRING")},
        {"bit field past the data", element(V::bit_field, {10}, 1, "_BIT * 3")},
        {"bit field wider than 64", element(V::bit_field, {0}, 1, "_BIT * 65")},
        {"bits of string addresses", element(V::texts, {0}, 1, "_BIT * 3")},
        {"fixed string longer than the data", element(V::fixed_texts, {2}, 4, "STRING * 8")},
    };
    // A refused read gives no bytes at all, not an empty string.
    for (const Case& c : cases)
        EXPECT_EQ(read(c.fields), std::nullopt) << c.what;
}

// Only element reads set last_index_term; a later scalar read leaves the value from the element
// read in place.
TEST_F(DebuggerVariables, IndexTermOfTheLastElementIsKept) {
    ASSERT_TRUE(read(element(V::grid, {2, 1}, 2, "INTEGER")));
    EXPECT_EQ(state.last_index_term, 3); // (1 - 0) x 3
    ASSERT_TRUE(read(single(V::amount)));
    EXPECT_EQ(state.last_index_term, 3);
}

TEST_F(DebuggerVariables, WritesStayInsideTheVariable) {
    // The new bytes go straight into the variable's 4 bytes of storage.
    write(with(single(V::percentage), [](auto& f) { f.tail = raw(7.5f); }));
    EXPECT_EQ(variables.percentage_value, 7.5f);

    // Eight bytes for a 4-byte variable whose neighbour lies right behind it: refused.
    write(with(single(V::percentage), [](auto& f) {
        f.storage = 8;
        f.tail = raw(1.0);
    }));
    EXPECT_EQ(variables.percentage_value, 7.5f);
    EXPECT_EQ(variables.amount_value, 200.0f);

    // More new bytes than storage: only the storage is written.
    write(with(single(V::percentage), [](auto& f) { f.tail = raw(2.0f) + raw(9.0f); }));
    EXPECT_EQ(variables.percentage_value, 2.0f);
    EXPECT_EQ(variables.amount_value, 200.0f);

    // A scalar ignores its member offset; a compound value adds it and must still fit.
    write(with(single(V::amount), [](auto& f) {
        // Without compound set, an offset of 1000 is disregarded and the write lands at the
        // variable's start.
        f.member_offset = 1000;
        f.tail = raw(3.0f);
    }));
    EXPECT_EQ(variables.amount_value, 3.0f);
    write(with(single(V::amount), [](auto& f) {
        // With compound set, offset 4 plus 4 bytes would cover column's storage; the write is
        // refused and both values stay.
        f.compound = 1;
        f.member_offset = 4;
        f.tail = raw(4.0f);
    }));
    EXPECT_EQ(variables.amount_value, 3.0f);
    EXPECT_EQ(variables.column_value, 0.0f);

    // A table index past the table and an index past the bounds are dropped without touching any
    // data.
    write(with(single(V::count), [](auto& f) { f.tail = raw(5.0f); }));
    write(with(element(V::singles, {6}, 4, "SINGLE"), [](auto& f) { f.tail = raw(5.0f); }));
    EXPECT_EQ(variables.singles_data, (std::array<float, 5>{1.5f, 2.5f, 3.5f, 4.5f, 5.5f}));
    // Index 5 is the last element, at byte (5 - 1) x 4 = 16.
    write(with(element(V::singles, {5}, 4, "SINGLE"), [](auto& f) { f.tail = raw(6.5f); }));
    EXPECT_EQ(variables.singles_data[4], 6.5f);
}

TEST_F(DebuggerVariables, StringWritesKeepToTheStringsLength) {
    // A variable-length string takes the whole new text, growing from "AB" to "hello".
    write(with(string_variable(), [](auto& f) { f.tail = "hello"; }));
    EXPECT_EQ(variables.key_text_now(), "hello");

    // Fixed elements keep 4 bytes: "UVWXYZ" is cut to "UVWX" and "PQ" is padded with spaces to "PQ
    // ".
    write(with(element(V::fixed_texts, {1}, 4, "STRING * 4"), [](auto& f) { f.tail = "UVWXYZ"; }));
    write(with(element(V::fixed_texts, {2}, 4, "STRING * 4"), [](auto& f) { f.tail = "PQ"; }));
    EXPECT_EQ(std::string(variables.fixed_texts_data.data(), 12), "abcdUVWXPQ  ");

    // An element of variable-length strings is written through the descriptor its slot points to,
    // not over the slot.
    write(with(element(V::texts, {0}, 8, "STRING"), [](auto& f) { f.tail = "none"; }));
    EXPECT_EQ(text_of(variables.texts_data[0]), "none");

    // Plain bytes over a descriptor or over string addresses would let later reads go astray.
    StringDesc* const before = variables.texts_data[1];
    write(with(element(V::texts, {1}, 8, "_INTEGER64"), [](auto& f) { f.tail = raw(int64_t{1}); }));
    write(with(string_variable(), [](auto& f) {
        f.type_name = "_INTEGER64";
        f.tail = raw(int64_t{1});
    }));
    EXPECT_EQ(variables.texts_data[1], before);
    EXPECT_EQ(variables.key_text_now(), "hello");
}

// Builds a one-entry table by hand over a fixed-length string descriptor on local storage; the
// entry points at cell, which holds the descriptor.
TEST_F(DebuggerVariables, FixedLengthStringVariableKeepsItsLength) {
    char storage[4] = {'w', 'x', 'y', 'z'};
    StringDesc* fixed = string_new_fixed(reinterpret_cast<uint8_t*>(storage), 4, false);
    void* cell = fixed;
    const uint64_t entry = reinterpret_cast<uint64_t>(&cell);
    const VariableShape shape{VariableKind::string, sizeof(StringDesc)};
    const VariableTableRecord table{&entry, &shape, 1};
    RequestFields fields;
    fields.storage = 12;
    fields.type_name = "STRING * 4";
    fields.tail = "longer text";
    // The 11-byte text is cut to the string's 4 bytes.
    write_variable(state, *decode_variable_request(fields.set(), RequestForm::set_or_watch),
                   &table);
    EXPECT_EQ(std::string(storage, 4), "long");
}

// Writing 6 = 0b110 into bits 6-8 clears bit 6 and sets bits 7 and 8, so byte 0 goes from
// 0b0100'0000 to 0b1000'0000 while byte 1 keeps bit 8 and every other bit stays as it was.
TEST_F(DebuggerVariables, BitFieldWritesChangeOnlyTheirBits) {
    write(
        with(element(V::bit_field, {2}, 1, "_BIT * 3"), [](auto& f) { f.tail = raw(int32_t{6}); }));
    EXPECT_EQ(read(element(V::bit_field, {2}, 1, "_UNSIGNED _BIT * 3")), raw(int64_t{6}));
    EXPECT_EQ(variables.bits_data, (std::array<uint8_t, 4>{0b1000'0000, 0b0000'0001, 0, 0}));
}

// The type name picks width and signedness; a value that is not negative gets a leading space, a
// negative one its minus sign, a fraction below one loses its leading zero, and a STRING yields
// empty text.
TEST_F(DebuggerVariables, DecodeValueReadsEachTypeByItsName) {
    struct Case {
        std::string type_name;
        std::string bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"INTEGER", raw(int16_t{-5}), "-5"},
        {"_UNSIGNED INTEGER", raw(int16_t{-1}), " 65535"},
        {"LONG", raw(int32_t{123456}), " 123456"},
        {"UNSIGNED LONG", raw(int32_t{-1}), " 4294967295"},
        {"_BYTE", raw(int8_t{-2}), "-2"},
        {"UNSIGNED BYTE", raw(int8_t{-2}), " 254"},
        {"_INTEGER64", raw(int64_t{-7}), "-7"},
        {"SINGLE", raw(2.5f), " 2.5"},
        {"DOUBLE", raw(0.25), " .25"},
        {"_FLOAT", raw(1.5L), " 1.5"},
        {"_UNSIGNED _OFFSET", raw(uint64_t{42}), " 42"},
        {"_BIT * 40", raw(int64_t{-3}), "-3"},
        {"_UNSIGNED _BIT * 4", raw(int32_t{9}), " 9"},
        {"BIT", raw(int32_t{-1}), "-1"},
        {"STRING", "abc", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decode_value(c.type_name, c.bytes), c.expected) << c.type_name;
}

} // namespace
