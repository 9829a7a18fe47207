#pragma once

#include "rules/rules.h"

// How a set stands and how it ended, as the table keeps them and the computer player reads them.
// The messages and the screens carry these in their own digits and words; the table converts
// only there.

// Who has stood in the running set. Nobody at a set's start; a side that has stood gets no
// more cards, and once both have the set is decided on the totals.
enum class StandState { Nobody, YouStood, OppStood, BothStood };

// A set's result for this player. A tie counts for neither side; the set is played again.
enum class SetResult { Lost, Won, Tied };

namespace rules {

// The set once both sides have stood: above twenty loses, otherwise the higher total wins and
// equal totals tie.
constexpr SetResult standingResult(int own, int opp)
{
    if (own > kTwenty)
        return SetResult::Lost;
    if (opp > kTwenty)
        return SetResult::Won;
    if (own == opp)
        return SetResult::Tied;
    return own > opp ? SetResult::Won : SetResult::Lost;
}

} // namespace rules
