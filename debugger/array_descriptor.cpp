// Bound queries on array descriptors.
#include "debugger/array_descriptor.h"

namespace {

// Returns null for an unallocated array, for a dimension outside 1 to dimension_count or beyond
// the 8 slots, or for a slot whose allocated mark is 0. Dimension 1 is slot 0.
const ArrayDimension* allocated_dimension(const ArrayDescriptor& array, int32_t dimension) {
    if (array.data == nullptr || dimension < 1 || dimension > array.dimension_count ||
        dimension > array_max_dimensions)
        return nullptr;
    const ArrayDimension& found = array.dimensions[dimension - 1];
    return found.allocated != 0 ? &found : nullptr;
}

} // namespace

int32_t array_lower_bound(const ArrayDescriptor& array, int32_t dimension) {
    const ArrayDimension* found = allocated_dimension(array, dimension);
    return found != nullptr ? found->lower_bound : 0;
}

int32_t array_element_count(const ArrayDescriptor& array, int32_t dimension) {
    const ArrayDimension* found = allocated_dimension(array, dimension);
    // A negative count is reported as 0, the same as an absent dimension.
    return found != nullptr && found->count > 0 ? found->count : 0;
}
