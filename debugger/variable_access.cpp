// Following a request to a variable's bytes: table entry, array element, string descriptor.
#include "debugger/variable_access.h"

#include "debugger/array_descriptor.h"
#include "debugger/value_text.h"
#include "runtime/values/string_ops.h"
#include "runtime/values/text_to_number.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Memory a request may touch: [begin, begin + size).
struct Region {
    uint8_t* begin = nullptr;
    int64_t size = 0;

    // The address `offset` bytes in, when `count` bytes from there stay inside.
    std::optional<uint8_t*> at(int64_t offset, int64_t count) const {
        // Written as count > size - offset instead of offset + count > size so large values cannot
        // overflow: with size 16, offset 12 and count 8, 8 > 4 refuses the request. A null begin
        // refuses everything.
        if (begin == nullptr || offset < 0 || count < 0 || offset > size || count > size - offset)
            return std::nullopt;
        return begin + offset;
    }
};

struct Variable {
    VariableShape shape;
    uint8_t* storage;
};

// For each index the table holds the address of a slot, and the slot holds the storage address; a
// zero at either level means there is no storage to reach.
std::optional<Variable> find_variable(VariableTable table, int32_t index) {
    if (table == nullptr || table->cells == nullptr || table->shapes == nullptr || index < 0 ||
        index >= table->count)
        return std::nullopt;
    const uint64_t cell = table->cells[index];
    if (cell == 0) return std::nullopt;
    uint64_t storage;
    // memcpy reads the 8-byte slot without assuming its alignment.
    std::memcpy(&storage, reinterpret_cast<const void*>(cell), sizeof storage);
    if (storage == 0) return std::nullopt;
    return Variable{table->shapes[index], reinterpret_cast<uint8_t*>(storage)};
}

// Which way the type name makes the client go from the bytes it reaches.
struct TypeTraits {
    bool fixed_string; // "STRING *": the bytes are the text
    bool string;       // any "STRING"
    bool floating;     // "FLOAT": 80-bit extended in 16 bytes
    bool bits;         // "BIT": a bit field of an array

    // Every flag is a substring test, so "STRING * 8" is both fixed_string and string, and "_BIT"
    // and "_UNSIGNED _BIT * 3" both set bits.
    explicit TypeTraits(std::string_view type_name)
        : fixed_string(contains(type_name, "STRING *")), string(contains(type_name, "STRING")),
          floating(contains(type_name, "FLOAT")), bits(contains(type_name, "BIT")) {}
};

// Reads the digits after the first star, skipping blanks: "_BIT * 3" gives 3 and "_BIT" gives 1.
// The width is clamped at 1000, and a star with no digits gives 0, which find_bit_field refuses.
int64_t bit_width(std::string_view type_name) {
    const std::size_t star = type_name.find('*');
    if (star == std::string_view::npos) return 1;
    int64_t width = 0;
    std::size_t at = type_name.find_first_not_of(' ', star + 1);
    for (; at < type_name.size() && type_name[at] >= '0' && type_name[at] <= '9'; ++at)
        width = std::min<int64_t>(width * 10 + (type_name[at] - '0'), 1000);
    return width;
}

// Where an array element lies: the element number, first dimension fastest, and its region.
struct ElementPlace {
    const ArrayDescriptor* array;
    int64_t element;
    Region data;
};

std::optional<ElementPlace> find_element(DebuggerState& state, const VariableRequest& request,
                                         const Variable& variable) {
    if (variable.shape.kind != VariableKind::array ||
        variable.shape.storage_bytes < sizeof(ArrayDescriptor))
        return std::nullopt;
    const auto* array = reinterpret_cast<const ArrayDescriptor*>(variable.storage);
    int64_t element = 0;
    int64_t multiplier = 1;
    // The element number is column-major: each index's distance from its lower bound is multiplied
    // by the product of the earlier dimensions' counts. With a first dimension 0 to 2 and a second
    // 1 to 4, indices (2, 3) give 2 * 1 + (3 - 1) * 3 = 8. An index out of bounds or any overflow
    // refuses the request.
    for (int32_t dimension = 1; dimension <= request.dimension_count(); ++dimension) {
        const int64_t lower = array_lower_bound(*array, dimension);
        const int64_t upper = lower + array_element_count(*array, dimension) - 1;
        const int64_t index = request.index(dimension);
        if (index < lower || index > upper) return std::nullopt;
        int64_t term;
        if (__builtin_mul_overflow(index - lower, multiplier, &term) ||
            __builtin_add_overflow(element, term, &element) ||
            __builtin_mul_overflow(multiplier, upper - lower + 1, &multiplier))
            return std::nullopt;
        // The last term is kept in the debugger state, truncated to 32 bits; it is stored even
        // when the request is refused afterwards for a missing data block.
        state.last_index_term = static_cast<int32_t>(term);
    }
    if (array->data == nullptr || array->data_bytes <= 0) return std::nullopt;
    return ElementPlace{array, element, Region{array->data, array->data_bytes}};
}

// The storage of one element, by the type name.
int64_t element_storage(const VariableRequest& request, const TypeTraits& type) {
    // A fixed string's element is the length in its name, a plain STRING element is an 8-byte
    // descriptor address, and a FLOAT element is 16 bytes; any other type uses the storage the
    // request gives.
    if (type.fixed_string) return number_after_last_blank(request.type_name);
    if (request.type_name == "STRING") return 8;
    if (type.floating) return 16;
    return request.storage;
}

struct BitField {
    uint8_t* data;
    int64_t first_bit; // bit 0 = lowest bit of data[0]
    int64_t width;
};

std::optional<BitField> find_bit_field(const ElementPlace& place, std::string_view type_name) {
    if (place.array->elements != ArrayElements::plain) return std::nullopt;
    const int64_t width = bit_width(type_name);
    int64_t first_bit;
    // The field starts element * width bits in and must end inside the data: with 2 data bytes and
    // width 3, element 4 starts at bit 12 and passes (12 <= 13), while element 5 starts at bit 15
    // and is refused.
    if (width < 1 || width > 64 || __builtin_mul_overflow(place.element, width, &first_bit) ||
        first_bit > place.data.size * 8 - width)
        return std::nullopt;
    return BitField{place.data.begin, first_bit, width};
}

// Bits count up from the lowest bit of data[0], so bit 12 is bit 4 of data[1]; the value is
// gathered from its lowest bit upward.
uint64_t read_bits(const BitField& field) {
    uint64_t value = 0;
    for (int64_t bit = 0; bit < field.width; ++bit) {
        const int64_t at = field.first_bit + bit;
        value |= static_cast<uint64_t>((field.data[at / 8] >> (at % 8)) & 1) << bit;
    }
    return value;
}

// Sets or clears only the field's own bits, one at a time, so neighbouring fields in the same
// bytes keep their values.
void write_bits(const BitField& field, uint64_t value) {
    for (int64_t bit = 0; bit < field.width; ++bit) {
        const int64_t at = field.first_bit + bit;
        const auto mask = static_cast<uint8_t>(1u << (at % 8));
        if ((value >> bit) & 1)
            field.data[at / 8] |= mask;
        else
            field.data[at / 8] &= static_cast<uint8_t>(~mask);
    }
}

std::string bit_field_bytes(const BitField& field, bool is_unsigned) {
    uint64_t value = read_bits(field);
    // A signed field is sign-extended from its top bit: width 3 with bits 101 gives 5, which
    // becomes -3. A 64-bit field needs no extension, and shifting by 64 would be undefined.
    if (!is_unsigned && field.width < 64 && ((value >> (field.width - 1)) & 1))
        value |= ~uint64_t{0} << field.width;
    // The result is always 8 bytes in host memory order, whatever the field's width.
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// The bytes a request reaches, after the element and member offsets, and what they are.
struct Target {
    Region region;          // the memory the request may touch
    int64_t offset;         // of the first byte, inside region
    int64_t storage;        // bytes to read or write there
    bool inside;            // in an array or a record
    bool string_addresses;  // the bytes hold the address of a StringDesc
    StringDesc* descriptor; // a scalar string variable's own descriptor
    std::optional<BitField> bit_field;
};

// Resolves the request to bytes the variable really owns, refusing every way of reading that
// its kind does not have: an array only by element, a string variable only through its own
// descriptor, string addresses only in arrays made of them, whole and aligned.
std::optional<Target> find_target(DebuggerState& state, const VariableRequest& request,
                                  VariableTable table, bool add_member_offset,
                                  bool declaration_matters) {
    if (request.storage <= 0) return std::nullopt;
    const std::optional<Variable> variable = find_variable(table, request.table_index);
    if (!variable) return std::nullopt;
    const TypeTraits type(request.type_name);
    Target target{};
    target.inside = request.is_array != 0 || request.member_code > 0 || request.compound != 0;
    // Every STRING type goes through a descriptor except a fixed-length string inside an array or
    // record, whose text lies in place.
    const bool through_descriptor = type.string && !(type.fixed_string && target.inside);

    if (request.is_array != 0) {
        // With declaration_matters, an array declared at a line is not reached until
        // debug_cells.line is past that line; writes pass false and skip the test.
        if (declaration_matters && request.declared_at_line >= 1 &&
            debug_cells.line <= request.declared_at_line)
            return std::nullopt;
        const std::optional<ElementPlace> place = find_element(state, request, *variable);
        if (!place) return std::nullopt;
        // A bit-field target carries only the field: its region, offset and storage stay zero.
        if (type.bits) {
            target.bit_field = find_bit_field(*place, request.type_name);
            if (!target.bit_field) return std::nullopt;
            return target;
        }
        target.string_addresses = place->array->elements == ArrayElements::string_addresses;
        // A string element must come from an array of string addresses, and any other element must
        // not; when the type name and the array disagree the request is refused.
        if (through_descriptor != target.string_addresses) return std::nullopt;
        target.storage = element_storage(request, type);
        // The stride is the request's element size when it is given, else the element storage; the
        // offset is element * stride plus the member offset, each step checked for overflow.
        // Example: element 8, stride 4 and member offset 2 give offset 34.
        const int64_t stride = request.element_size != 0 ? request.element_size : target.storage;
        if (target.storage <= 0 || stride <= 0 ||
            __builtin_mul_overflow(place->element, stride, &target.offset) ||
            __builtin_add_overflow(target.offset, int64_t{request.member_offset}, &target.offset))
            return std::nullopt;
        target.region = place->data;
        // A string-address slot must hold a whole 8-byte address at a pointer-aligned offset.
        if (target.string_addresses &&
            (target.storage < 8 || target.offset % static_cast<int64_t>(sizeof(void*)) != 0))
            return std::nullopt;
    } else {
        target.storage = request.storage;
        target.offset = add_member_offset ? request.member_offset : 0;
        target.region = Region{variable->storage, variable->shape.storage_bytes};
        // A whole array is never taken as plain bytes, a plain variable is never read through a
        // descriptor, and a string variable is reached only whole, at offset 0, through its own
        // descriptor, which must fit in the variable's storage.
        switch (variable->shape.kind) {
        case VariableKind::array:
            return std::nullopt;
        case VariableKind::plain:
            if (through_descriptor) return std::nullopt;
            break;
        case VariableKind::string:
            if (!through_descriptor || target.inside || target.offset != 0 ||
                variable->shape.storage_bytes < sizeof(StringDesc))
                return std::nullopt;
            target.descriptor = reinterpret_cast<StringDesc*>(variable->storage);
            break;
        }
    }
    return target;
}

// memcpy reads the address from the slot without assuming the slot is aligned.
StringDesc* string_at_address(const uint8_t* slot) {
    StringDesc* string;
    std::memcpy(&string, slot, sizeof string);
    return string;
}

} // namespace

std::optional<std::string> read_variable(DebuggerState& state, const VariableRequest& request,
                                         VariableTable table) {
    const std::optional<Target> target = find_target(state, request, table, true, true);
    if (!target) return std::nullopt;
    if (target->bit_field)
        return bit_field_bytes(*target->bit_field, contains(request.type_name, "UNSIGNED"));
    if (target->descriptor != nullptr) {
        if (target->storage < 12) return std::nullopt; // it must reach the text and length
        return std::string(text_of(target->descriptor));
    }
    const std::optional<uint8_t*> at = target->region.at(target->offset, target->storage);
    if (!at) return std::nullopt;
    // For an array of string addresses the result is the text of the string the slot points at,
    // not the slot's bytes.
    if (target->string_addresses) return std::string(text_of(string_at_address(*at)));
    std::string bytes(reinterpret_cast<const char*>(*at),
                      static_cast<std::size_t>(target->storage));
    if (TypeTraits(request.type_name).floating) bytes.append(16, '\0');
    return bytes;
}

void write_variable(DebuggerState& state, const VariableRequest& request, VariableTable table) {
    // A member offset is added only for arrays and compound requests; a request with only a member
    // code writes from the variable's start.
    const bool add_offset = request.is_array != 0 || request.compound != 0;
    const std::optional<Target> target = find_target(state, request, table, add_offset, false);
    if (!target) return;
    const TypeTraits type(request.type_name);
    std::string bytes = request.tail;

    if (target->bit_field) {
        // The tail is decoded as the field's type into decimal text, read back as a number and
        // rounded halves to even; NaN and values outside the signed 64-bit range become 0. Only
        // the low width bits are stored, so -3 written to a 3-bit field stores 101.
        bytes.append(4, '\0');
        const long double number = text_view_to_number(decode_value(request.type_name, bytes));
        const long double nearest = std::nearbyint(number);
        const auto whole = nearest >= 0x1p63L || nearest < -0x1p63L || std::isnan(nearest)
                               ? int64_t{0}
                               : static_cast<int64_t>(nearest);
        write_bits(*target->bit_field, static_cast<uint64_t>(whole));
        return;
    }
    StringDesc* string = target->descriptor;
    if (target->string_addresses) {
        const std::optional<uint8_t*> slot = target->region.at(target->offset, 8);
        if (!slot) return;
        string = string_at_address(*slot);
        // A slot holding no string address leaves nothing to write.
        if (string == nullptr) return;
    }
    if (string != nullptr) {
        // The string is first set to as many spaces as there are bytes, then the bytes are copied
        // over it up to the length the string actually got.
        string_assign_spaces(string, static_cast<int32_t>(bytes.size()));
        const std::size_t count = std::min(bytes.size(), text_of(string).size());
        if (count > 0) std::memcpy(string->text, bytes.data(), count);
        return;
    }
    // A FLOAT array element takes at most its 16 bytes of the tail.
    if (type.floating && request.is_array != 0 && bytes.size() > 16) bytes.resize(16);
    // A fixed-length string in an array or record is padded with blanks to its whole length.
    const bool padded = type.fixed_string && target->inside;
    // Unpadded, a tail shorter than the storage overwrites only its own bytes and leaves the rest,
    // and a longer one is cut to the storage. Padded, the whole storage is written: "AB" into a
    // STRING * 5 field becomes "AB" and three blanks.
    const int64_t count =
        padded ? target->storage : std::min(static_cast<int64_t>(bytes.size()), target->storage);
    const std::optional<uint8_t*> at = target->region.at(target->offset, count);
    if (!at) return;
    // resize also cuts a tail that is longer than the field.
    if (padded) bytes.resize(static_cast<std::size_t>(count), ' ');
    std::memcpy(*at, bytes.data(), static_cast<std::size_t>(count));
}
