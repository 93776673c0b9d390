// The decimal text of a variable's raw bytes, by the variable's type name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Type names are compared exactly, except that "BIT *" and "UNSIGNED" are looked for anywhere
// in the name. Bytes missing at the end read as zero; an unknown type name gives "".
std::string decode_value(std::string_view type_name, std::string_view bytes);

// The number after the name's last blank (the length in "STRING * 8", the width in
// "_BIT * 3"); 0 when there is none.
int64_t number_after_last_blank(std::string_view type_name);
