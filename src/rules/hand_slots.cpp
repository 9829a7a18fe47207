#include "rules/hand_slots.h"

#include <algorithm>
#include <vector>

namespace rules {

namespace {

constexpr int kHeader = -1;
// Of the header and the ten cards, five entries stay: one before the hand, and the hand.
constexpr int kDrawnOut = kSideDeckSlots - kHandSlots;

} // namespace

HandSlots handSlotsDrawn(const std::function<double()>& next)
{
    std::vector<int> entries { kHeader };
    for (int slot = 0; slot < kSideDeckSlots; ++slot)
        entries.push_back(slot);
    for (int i = 0; i < kDrawnOut; ++i) {
        const auto count = std::ptrdiff_t(entries.size());
        // Clamped: a source that returns 1.0 or more must not reach past the end.
        const std::ptrdiff_t at = std::clamp<std::ptrdiff_t>(std::ptrdiff_t(double(count) * next()), 0, count - 1);
        entries.erase(entries.begin() + at);
    }
    HandSlots hand {};
    std::copy(entries.begin() + 1, entries.begin() + 1 + kHandSlots, hand.begin());
    return hand;
}

} // namespace rules
