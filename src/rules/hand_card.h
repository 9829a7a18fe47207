#pragma once

#include "rules/rules.h"

#include <array>
#include <optional>

// The cards of a hand: what each is and the ways it can count on the table.
namespace rules {

enum class HandKind { Plus, Minus, Flip };

struct HandCard {
    HandKind kind = HandKind::Plus;
    int value = kHandLow; // kHandLow..kHandHigh

    bool operator==(const HandCard&) const = default;
};

// Slots 1..4 at index 0..3; an empty entry is a slot already played (or no hand yet).
using Hand = std::array<std::optional<HandCard>, kHandSlots>;

// One way a hand card can count: its value, or minus it.
struct CardPlay {
    int delta = 0;
    bool minus = false; // the card counts against the total (a minus card, or a flip card turned)
};

// The ways a hand card can count, plus first: a flip card either way.
struct CardPlays {
    std::array<CardPlay, 2> plays {};
    int count = 0;

    const CardPlay* begin() const { return plays.data(); }
    const CardPlay* end() const { return plays.data() + count; }
};

CardPlays playsOf(const HandCard& card);

// What the card adds to a total when played; only a flip card heeds `minus`.
int deltaOf(const HandCard& card, bool minus);

} // namespace rules
