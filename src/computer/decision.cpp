#include "computer/decision.h"

#include "computer/set_game.h"

#include <algorithm>
#include <memory>

namespace computer {

namespace {

using namespace rules;

// The expected number of sets a match lasts from a score on, the next one counted, with a set
// won or lost alike and one in ten tied; none once a side has taken the match.
double setsFrom(int ownWins, int oppWins)
{
    constexpr double kDecided = 0.45;
    constexpr double kTied = 1 - 2 * kDecided;
    // e(x, y) = 1 + won·e(x+1, y) + lost·e(x, y+1) + tied·e(x, y).
    std::array<std::array<double, kWinsToTakeMatch + 1>, kWinsToTakeMatch + 1> sets {};
    for (int x = kWinsToTakeMatch - 1; x >= 0; --x) {
        for (int y = kWinsToTakeMatch - 1; y >= 0; --y)
            sets[x][y] = (1 + kDecided * sets[x + 1][y] + kDecided * sets[x][y + 1]) / (1 - kTied);
    }
    return sets[std::clamp(ownWins, 0, kWinsToTakeMatch)][std::clamp(oppWins, 0, kWinsToTakeMatch)];
}

double setsAfter(int ownWins, int oppWins)
{
    return setsFrom(std::min(ownWins, kWinsToTakeMatch - 1), std::min(oppWins, kWinsToTakeMatch - 1)) - 1;
}

// The sets the match still lasts after a set with this result, as a share of those after the first.
double laterSetsAfter(int ownWins, int oppWins, SetResult result)
{
    const int x = ownWins + (result == SetResult::Won ? 1 : 0);
    const int y = oppWins + (result == SetResult::Lost ? 1 : 0);
    return setsFrom(x, y) / setsAfter(0, 0);
}

double keepWorth(const HandCard& card, const Weights& weights)
{
    switch (card.kind) {
    case HandKind::Plus:
        return weights.keepPlus;
    case HandKind::Minus:
        return weights.keepMinus;
    case HandKind::Flip:
        return weights.keepFlip;
    }
    return 0;
}

// The set's result, and the hand cards either side spent on it, charged with their worth in the
// sets the match still lasts after this result (none once it ends the match).
SetEnds chargedEnds(const Position& position, const Weights& weights)
{
    const int oppCount = std::clamp(position.oppHandCount, 0, kHandSlots);
    SetEnds ends {};
    for (const SetResult result : { SetResult::Won, SetResult::Lost, SetResult::Tied }) {
        const double later = laterSetsAfter(position.ownWins, position.oppWins, result);
        const double base = result == SetResult::Won ? 1.0 : result == SetResult::Lost ? 0.0 : weights.tieWorth;
        for (int mask = 0; mask < kHandMasks; ++mask) {
            double spent = 0;
            for (int i = 0; i < kHandSlots; ++i) {
                if (position.hand.at(i) && !(mask & (1 << i)))
                    spent += keepWorth(*position.hand.at(i), weights);
            }
            for (int count = 0; count < kOppCounts; ++count)
                ends.at(int(result)).at(mask).at(count) = base + later * (weights.oppSpent * (oppCount - count) - spent);
        }
    }
    return ends;
}

// The tables of the last decision, and what they were made for.
struct LastSet {
    SetGame game;
    Position made;
    Weights weights;
    bool empty = true;

    bool holdsFor(const Position& position, const Weights& other) const
    {
        return !empty && position.hand == made.hand && position.ownWins == made.ownWins && position.oppWins == made.oppWins
            && position.oppLacks == made.oppLacks && position.oppHandCount == made.oppHandCount && other == weights;
    }
};

} // namespace

double chanceOppHolds(const Weights& weights, int value, int count, int lacks)
{
    if (value < 1 || value > kHandHigh || ((lacks >> value) & 1) || weights.oppDeckPlus.at(value) <= 0)
        return 0;
    // The hand is drawn from the cards of the values it may still hold.
    int pool = 0;
    for (int v = 1; v <= kHandHigh; ++v)
        pool += ((lacks >> v) & 1) ? 0 : std::max(weights.oppDeckPlus.at(v), 0);
    const int others = pool - weights.oppDeckPlus.at(value);
    if (count > pool)
        return 1; // a hand the deck cannot give: the deck is not what was assumed
    // The chance that all `count` cards are among the others: C(others, count) / C(pool, count).
    double none = 1;
    for (int i = 0; i < count; ++i)
        none *= double(std::max(others - i, 0)) / double(pool - i);
    return 1 - none;
}

Move decide(const Position& position, const Weights& weights)
{
    // Most turns of a set share one hand and score: what was worked out for the last one holds.
    static thread_local auto last = std::make_unique<LastSet>();
    if (!last->holdsFor(position, weights)) {
        // A player who has played a hand card this match plays them.
        const bool seenPlay = position.oppHandCount < kHandSlots;
        OppModel opp;
        opp.weights = weights;
        opp.lacks = position.oppLacks;
        opp.plays = seenPlay ? 1.0 : std::clamp(weights.oppPlaysCards, 0.0, 1.0);
        last->game.reset(position.hand, opp, chargedEnds(position, weights));
        last->made = position;
        last->weights = weights;
        last->empty = false;
    }
    SetGame& game = last->game;
    const int own = position.ownTotal;
    const int opp = position.oppTotal;
    const int count = std::clamp(position.oppHandCount, 0, kHandSlots);
    const bool oppStood = position.oppStood;
    const int held = maskOf(position.hand);
    const int mask = game.canonical(held);

    // A full row takes no more cards: standing now is what the next turn would do anyway.
    if (position.ownCardsOnTable >= kPlaces)
        return { Action::Stand, 0, false, game.stand(own, opp, mask, count, oppStood).value };
    // Ending the turn comes first among equals: it never throws a set away that standing would.
    Move best { Action::EndTurn, 0, false, game.endTurn(own, opp, mask, count, oppStood).value };
    const double standing = game.stand(own, opp, mask, count, oppStood).value;
    if (standing > best.chance)
        best = { Action::Stand, 0, false, standing };
    if (position.handPlayedThisTurn)
        return best;
    double bestValue = best.chance;
    for (int i = 0; i < kHandSlots; ++i) {
        if (!(held & (1 << i)) || !game.firstOfItsKind(held, i))
            continue;
        const int left = game.canonical(held & ~(1 << i));
        for (const CardPlay& play : playsOf(*position.hand.at(i))) {
            const double after = game.standOrEnd(own + play.delta, opp, left, count, oppStood).value;
            // A card is spent only for a clear gain.
            if (after > bestValue + 1e-9) {
                bestValue = after;
                best = { Action::Play, i + 1, play.minus, after };
            }
        }
    }
    return best;
}

} // namespace computer
