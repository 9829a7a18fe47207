#pragma once

#include "computer/decision.h"
#include "computer/level.h"

#include <optional>
#include <string_view>

// The players the computer can be, and the plain players it is measured against. Qt-free.
namespace computer {

// Stands from 17, otherwise ends the turn; never plays a hand card.
Move stand17Move(const Position& position);

// Plays a hand card when it makes exactly 20 or brings a total above 20 back to 20 or below;
// stands from 17, or when the opponent has stood and it is ahead; otherwise ends the turn.
Move hand20Move(const Position& position);

// The normal level: as hand20, but it never stands on a total that loses for sure against an
// opponent who has stood (below the opponent's 20 or less); another card can only do better.
Move normalMove(const Position& position);

// The plain players of the simulation.
enum class Baseline { Stand17, Hand20 };

constexpr std::array<Baseline, 2> kBaselines { Baseline::Stand17, Baseline::Hand20 };

constexpr std::string_view baselineName(Baseline baseline)
{
    return baseline == Baseline::Stand17 ? "stand17" : "hand20";
}

constexpr std::optional<Baseline> baselineNamed(std::string_view name)
{
    for (const Baseline baseline : kBaselines) {
        if (baselineName(baseline) == name)
            return baseline;
    }
    return std::nullopt;
}

Brain brainOf(Baseline baseline);

// easy plays as stand17, normal as hand20, hard is the strongest (decide).
Brain brainOf(Level level, const Weights& weights = {});

} // namespace computer
