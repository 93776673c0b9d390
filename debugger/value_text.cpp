// decode_value: raw variable bytes to decimal text by the number-to-text rules.
#include "debugger/value_text.h"

#include "runtime/values/number_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace {

enum class Form { s8, u8, s16, u16, s32, u32, s64, u64, single, dbl, extended };

struct NamedForm {
    std::string_view name;
    Form form;
};

// Names are matched exactly, in both their underscored and plain spellings; the OFFSET forms read
// as 64-bit integers and BIT without a width as 32-bit ones.
constexpr std::array named_forms{
    NamedForm{"_BYTE", Form::s8},
    NamedForm{"BYTE", Form::s8},
    NamedForm{"_UNSIGNED _BYTE", Form::u8},
    NamedForm{"UNSIGNED BYTE", Form::u8},
    NamedForm{"INTEGER", Form::s16},
    NamedForm{"_UNSIGNED INTEGER", Form::u16},
    NamedForm{"UNSIGNED INTEGER", Form::u16},
    NamedForm{"LONG", Form::s32},
    NamedForm{"_UNSIGNED LONG", Form::u32},
    NamedForm{"UNSIGNED LONG", Form::u32},
    NamedForm{"_INTEGER64", Form::s64},
    NamedForm{"INTEGER64", Form::s64},
    NamedForm{"_UNSIGNED _INTEGER64", Form::u64},
    NamedForm{"UNSIGNED INTEGER64", Form::u64},
    NamedForm{"SINGLE", Form::single},
    NamedForm{"DOUBLE", Form::dbl},
    NamedForm{"_FLOAT", Form::extended},
    NamedForm{"FLOAT", Form::extended},
    NamedForm{"_OFFSET", Form::s64},
    NamedForm{"OFFSET", Form::s64},
    NamedForm{"_UNSIGNED _OFFSET", Form::u64},
    NamedForm{"UNSIGNED OFFSET", Form::u64},
    NamedForm{"_BIT", Form::s32},
    NamedForm{"BIT", Form::s32},
    NamedForm{"_UNSIGNED _BIT", Form::u32},
    NamedForm{"UNSIGNED BIT", Form::u32},
};

// A name containing "BIT *" takes its width from the number after its last blank: "_BIT * 3" reads
// as signed 32-bit and "_UNSIGNED _BIT * 40" as unsigned 64-bit, since 40 is above 32. "UNSIGNED"
// counts wherever it appears in the name.
std::optional<Form> form_of(std::string_view type_name) {
    const bool is_unsigned = type_name.find("UNSIGNED") != std::string_view::npos;
    if (type_name.find("BIT *") != std::string_view::npos) {
        if (number_after_last_blank(type_name) > 32) return is_unsigned ? Form::u64 : Form::s64;
        return is_unsigned ? Form::u32 : Form::s32;
    }
    for (const NamedForm& named : named_forms)
        if (named.name == type_name) return named.form;
    return std::nullopt;
}

template <typename Value>
Value value_of(std::string_view bytes) {
    // Extra bytes are ignored and missing ones read as zero: two bytes given for a LONG fill its
    // first two bytes and leave the other two zero. The bytes are taken in host memory order.
    std::array<char, sizeof(Value)> raw{};
    std::memcpy(raw.data(), bytes.data(), std::min(bytes.size(), raw.size()));
    Value value;
    // Copying into the value reads it without relying on the alignment of the input bytes.
    std::memcpy(&value, raw.data(), sizeof value);
    return value;
}

std::size_t format(Form form, std::string_view bytes, char* out) {
    switch (form) {
    case Form::s8:
        return format_signed(value_of<int8_t>(bytes), out);
    case Form::u8:
        return format_unsigned(value_of<uint8_t>(bytes), out);
    case Form::s16:
        return format_signed(value_of<int16_t>(bytes), out);
    case Form::u16:
        return format_unsigned(value_of<uint16_t>(bytes), out);
    case Form::s32:
        return format_signed(value_of<int32_t>(bytes), out);
    case Form::u32:
        return format_unsigned(value_of<uint32_t>(bytes), out);
    case Form::s64:
        return format_signed(value_of<int64_t>(bytes), out);
    case Form::u64:
        return format_unsigned(value_of<uint64_t>(bytes), out);
    case Form::single:
        return format_single(value_of<float>(bytes), out);
    case Form::dbl:
        return format_double(value_of<double>(bytes), out);
    case Form::extended:
        return format_extended(value_of<long double>(bytes), out);
    }
    return 0;
}

} // namespace

// Digits are read only up to the first non-digit after the last blank, clamped to INT32_MAX at
// each step so a long run cannot overflow; "STRING" (no blank) and "_BIT * x" both give 0.
int64_t number_after_last_blank(std::string_view type_name) {
    const std::size_t blank = type_name.rfind(' ');
    if (blank == std::string_view::npos) return 0;
    int64_t number = 0;
    for (const char digit : type_name.substr(blank + 1)) {
        if (digit < '0' || digit > '9') break;
        number = std::min<int64_t>(number * 10 + (digit - '0'), INT32_MAX);
    }
    return number;
}

std::string decode_value(std::string_view type_name, std::string_view bytes) {
    const std::optional<Form> form = form_of(type_name);
    if (!form) return {};
    char text[number_text_max_length];
    // The text is built from exactly as many characters as format reports writing into the buffer.
    return {text, format(*form, bytes, text)};
}
