#include "computer/policies.h"

#include "computer/opponent_model.h"

#include <memory>

namespace computer {

namespace {

bool canPlay(const Position& position)
{
    return !position.handPlayedThisTurn && position.ownCardsOnTable < rules::kPlaces;
}

// The hand card that makes exactly 20, or else the one that brings a total above 20 back
// closest under it.
std::optional<Move> hand20Card(const Position& position)
{
    const int total = position.ownTotal;
    std::optional<Move> best;
    int bestAfter = 0;
    for (int i = 0; i < rules::kHandSlots; ++i) {
        const std::optional<HandCard>& card = position.hand.at(i);
        if (!card)
            continue;
        for (const CardPlay& play : playsOf(*card)) {
            const int after = total + play.delta;
            const bool useful = after == rules::kTwenty || (total > rules::kTwenty && after <= rules::kTwenty);
            if (useful && (!best || after > bestAfter)) {
                best = Move { Action::Play, i + 1, play.minus };
                bestAfter = after;
            }
        }
    }
    return best;
}

} // namespace

Move stand17Move(const Position& position)
{
    const int total = position.ownTotal;
    if (total >= kPlainStand && total <= rules::kTwenty)
        return { Action::Stand };
    return { Action::EndTurn };
}

Move hand20Move(const Position& position)
{
    if (canPlay(position)) {
        if (const std::optional<Move> card = hand20Card(position))
            return *card;
    }
    const int total = position.ownTotal;
    const bool ahead = position.oppStood && total > position.oppTotal;
    if (total <= rules::kTwenty && (total >= kPlainStand || ahead))
        return { Action::Stand };
    return { Action::EndTurn };
}

Move normalMove(const Position& position)
{
    const Move move = hand20Move(position);
    const bool losesForSure
        = position.oppStood && position.oppTotal <= rules::kTwenty && position.ownTotal < position.oppTotal;
    if (move.action == Action::Stand && losesForSure)
        return { Action::EndTurn };
    return move;
}

Brain brainOf(Baseline baseline)
{
    return baseline == Baseline::Stand17 ? Brain(stand17Move) : Brain(hand20Move);
}

Brain brainOf(Level level, const Weights& weights)
{
    switch (level) {
    case Level::Easy:
        return stand17Move;
    case Level::Normal:
        return normalMove;
    case Level::Hard:
        break;
    }
    // Its tables are made as it sits down, not in its first turn.
    decide(Position {}, weights);
    // What it learns of the opponent lasts as long as this player: from set to set, match to match.
    auto opponent = std::make_shared<OpponentModel>();
    return [weights, opponent](const Position& position) {
        const Position known = opponent->observe(position);
        Weights assumed = weights;
        assumed.oppPlaysCards = opponent->playsCards();
        assumed.tieWorth = opponent->setShare();
        return decide(known, assumed);
    };
}

} // namespace computer
