#pragma once

#include "rules/rules.h"

#include <array>
#include <functional>

namespace rules {

// The side-deck slots (0..9) that make the hand, hand slot 1 first. The draw: a header and the ten
// slots in order; six entries go, each at a uniform place (`next` gives values in [0, 1)); of the
// five left, entries 1 to 4 are the hand.
using HandSlots = std::array<int, kHandSlots>;
HandSlots handSlotsDrawn(const std::function<double()>& next);

} // namespace rules
