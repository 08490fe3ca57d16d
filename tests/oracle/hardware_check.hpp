// The reference arithmetic checked against the processor's own IEEE double
// operations and narrowing to float, where results fall in the subnormal
// ranges, overflow, or sit at halfway points: a wrong emulation of the
// formats would otherwise go unnoticed in the oracle itself.
#pragma once

#include <cstdint>

namespace oracle {

// Prints each disagreement; true when there is none.
bool reference_rounds_like_hardware(std::uint64_t seed, std::uint64_t cases);

}  // namespace oracle
