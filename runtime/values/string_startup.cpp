// Start-up of string storage and the two permanent strings it makes.
#include "runtime/values/string_startup.h"

#include "runtime/core/conventional_memory.h"
#include "runtime/values/detail/string_storage.h"

#include <cstring>

namespace {

// Set once by string_storage_startup on the module thread.
struct PermanentStrings {
    bool started = false;
    StringDesc* empty = nullptr;
    StringDesc* space = nullptr;
};
PermanentStrings permanent;

} // namespace

void string_storage_startup() {
    if (permanent.started) return;
    permanent.started = true;
    string_storage::allocate_descriptor_pool();
    string_storage::allocate_lists();
    string_storage::allocate_heap();
    std::memset(conventional_memory, 0, conventional_memory_size);
    string_storage::set_up_data_segment();
    permanent.empty = string_new_conventional(0, false);
    permanent.space = string_new_conventional(1, false);
    permanent.space->text[0] = ' ';
}

StringDesc* empty_string() {
    return permanent.empty;
}
StringDesc* space_string() {
    return permanent.space;
}
