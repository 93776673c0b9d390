// Holding a polling loop to a number of passes per second.
#pragma once

#include <cstdint>

// Waits until one period (1000 / passes_per_second ms) has passed since the previous call of
// any loop, sleeping in slices of at most 9 ms followed by the statement event check. Error 5
// for a rate of 0 or less or a period above 60000 ms. Module thread only.
void rate_limit(int32_t passes_per_second);
