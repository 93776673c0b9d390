// Operations on string values: assignment, building, substrings, case, search and comparison.
#pragma once

#include "runtime/values/string_desc.h"

#include <cstdint>
#include <string_view>

// Temporaries: an operation releases every temporary operand that it does not return, except
// the relational tests, the compares, the searches, string_byte_at and string_length, which
// leave their operands to the statement-end temp_cleanup. Positions are 1-based; truth values
// are -1 (true) and 0 (false).

// The assignment. A temporary source of the same kind (heap or conventional) gives its bytes
// to the destination, nothing is copied; a fixed-length destination keeps its length and is
// padded with spaces.
StringDesc* string_assign(StringDesc* dest, StringDesc* src);
void string_assign_spaces(StringDesc* dest, int32_t count);

// A permanent heap string holding a copy of the text (the runtime's own texts such as the
// command line and the start directory).
StringDesc* string_permanent_copy(std::string_view text);

// a followed by b; an empty operand gives the other operand itself and releases nothing.
StringDesc* string_concat(StringDesc* a, StringDesc* b);

// One byte; a code outside 0-255 raises error 5 and gives an empty string.
StringDesc* string_chr(int32_t code);
// `count` spaces, or `count` copies of the low byte of `fill`; a negative count gives "".
StringDesc* string_spaces(int32_t count);
StringDesc* string_repeat(int32_t count, int32_t fill);

// Substrings hand back the input itself when the span is all of it, and cut a consumable
// input in place; any other input is copied.
StringDesc* string_left(StringDesc* s, int32_t count);
StringDesc* string_right(StringDesc* s, int32_t count);
StringDesc* string_mid(StringDesc* s, int32_t start, int32_t count, bool count_given);
// Overwrites bytes of dest from `start` with src, never changing dest's length: without a
// count, all of src; a start before 1 drops as many leading bytes of src; the span stops at
// dest's end and at src's end. Nothing happens while an error is pending, on empty_string, or
// when start lies past dest's end.
void string_mid_replace(StringDesc* dest, int32_t start, int32_t count, StringDesc* src,
                        bool count_given);
// Only spaces (byte 32) are trimmed.
StringDesc* string_trim_left(StringDesc* s);
StringDesc* string_trim_right(StringDesc* s);
StringDesc* string_trim(StringDesc* s);
// ASCII letters only; bytes 128-255 are left alone.
StringDesc* string_upper(StringDesc* s);
StringDesc* string_lower(StringDesc* s);

// Position of needle in haystack from `start` (1 when not given), 0 when not found.
int32_t string_instr(int32_t start, const StringDesc* haystack, const StringDesc* needle,
                     bool start_given);
// Last occurrence starting at or before `start` (the last possible position when not given).
int32_t string_instr_reverse(int32_t start, const StringDesc* haystack, const StringDesc* needle,
                             bool start_given);

// Byte-wise unsigned order; a string that is a prefix of another sorts first.
int32_t string_equal(const StringDesc* a, const StringDesc* b);
int32_t string_not_equal(const StringDesc* a, const StringDesc* b);
int32_t string_greater(const StringDesc* a, const StringDesc* b);
int32_t string_less(const StringDesc* a, const StringDesc* b);
int32_t string_less_equal(const StringDesc* a, const StringDesc* b);
int32_t string_greater_equal(const StringDesc* a, const StringDesc* b);
// -1, 0 or 1 in that order; the nocase form maps A-Z to a-z first.
int32_t string_compare(const StringDesc* a, const StringDesc* b);
int32_t string_compare_nocase(const StringDesc* a, const StringDesc* b);

// The byte at a 1-based position (the first byte when none is given); a position outside the
// string raises error 5 and gives 0.
int32_t string_byte_at(const StringDesc* s, int32_t position);
int32_t string_byte_at(const StringDesc* s);
int32_t string_length(const StringDesc* s);
