/*
 * Enforces the table's rules: apply checks each move with allows before changing anything, so a
 * refused move leaves the state as it was. A set runs from startSet to endSet, and m_turn holds
 * the side to move and is empty between sets. Ending a turn clears that side's per-turn flags,
 * then either decides the set through resultIfTurnEnds or hands the turn over with beginTurn.
 * clearSet empties rows and totals between sets, while wins and turn counts carry on.
 */
#include "rules/table_core.h"

#include <algorithm>

namespace rules {

namespace {

bool inSlots(int slot) { return slot >= 1 && slot <= kHandSlots; }

} // namespace

void TableCore::clearSet()
{
    // Wins and turn counts are saved and put back, so that resetting the side to its defaults
    // clears only the set's own state.
    for (SideState& side : m_sides) {
        const int wins = side.wins;
        const int turns = side.turns;
        side = {};
        side.wins = wins;
        side.turns = turns;
    }
    m_turn.reset();
}

void TableCore::startSet(Side starter)
{
    for (SideState& side : m_sides)
        side.dealt = side.playedHand = false;
    m_turn = starter;
    // The starter's first turn is counted here, because beginTurn is reached only through endTurn.
    ++at(starter).turns;
}

bool TableCore::allows(const TableMove& move) const
{
    if (!toMove(move.side))
        return false;
    const SideState& side = at(move.side);
    switch (move.kind) {
    case MoveKind::Deal:
        // One main-deck card a turn, none after standing, and only while the row has fewer than
        // kPlaces cards.
        return !side.stood && !side.dealt && side.row.size() < kPlaces && move.value >= kMainDeckLow
            && move.value <= kMainDeckHigh;
    case MoveKind::PlayHand:
        return allowsHand(move);
    case MoveKind::Stand:
        return allowsStand(move.side);
    case MoveKind::EndTurn:
        // A side that has not stood ends its turn only after its card.
        return side.dealt || side.stood;
    case MoveKind::EndSet:
        // EndSet is accepted only when the claimed result equals what ending the turn now would
        // decide, so a running set cannot be ended early or with another result.
        return resultIfTurnEnds(move.side) == move.result;
    }
    return false;
}

// One hand card a turn, from a slot not played before, while the row has a place.
bool TableCore::allowsHand(const TableMove& move) const
{
    const SideState& side = at(move.side);
    if (side.stood || side.playedHand || side.row.size() >= kPlaces || !inSlots(move.slot))
        return false;
    // This player's card must still sit in its slot; the opponent's card comes with the move, so
    // only its slot and value range are checked.
    if (move.side == Side::You)
        return m_hand.at(move.slot - 1).has_value();
    return !m_oppPlayed.at(move.slot - 1) && move.card.value >= kHandLow && move.card.value <= kHandHigh;
}

// Before its card a side stands only on twenty or with no place left.
bool TableCore::allowsStand(Side side) const
{
    const SideState& state = at(side);
    return !state.stood && (state.dealt || state.total == kTwenty || state.row.size() >= kPlaces);
}

bool TableCore::apply(const TableMove& move)
{
    if (!allows(move))
        return false;
    SideState& side = at(move.side);
    switch (move.kind) {
    case MoveKind::Deal:
        side.row.push_back({ std::nullopt, move.value });
        side.total += move.value;
        side.dealt = true;
        break;
    case MoveKind::PlayHand:
        playHand(move);
        break;
    case MoveKind::Stand:
        side.stood = true;
        break;
    case MoveKind::EndTurn:
        endTurn(move.side);
        break;
    case MoveKind::EndSet:
        endSet(move.result);
        break;
    }
    return true;
}

void TableCore::playHand(const TableMove& move)
{
    SideState& side = at(move.side);
    std::optional<HandCard>& held = m_hand.at(move.slot - 1);
    // This player's card is taken from the hand and its slot emptied; for the opponent only the
    // slot is marked played.
    const HandCard card = move.side == Side::You ? *held : move.card;
    if (move.side == Side::You)
        held.reset();
    else
        m_oppPlayed.at(move.slot - 1) = true;
    const int delta = deltaOf(card, move.minus);
    side.row.push_back({ card, delta });
    side.total += delta;
    side.playedHand = true;
}

void TableCore::endTurn(Side side)
{
    at(side).dealt = at(side).playedHand = false;
    if (const std::optional<SetResult> result = resultIfTurnEnds(side)) {
        endSet(*result);
        return;
    }
    beginTurn(other(side));
}

void TableCore::beginTurn(Side side)
{
    at(side).dealt = at(side).playedHand = false;
    ++at(side).turns;
    m_turn = side;
}

void TableCore::endSet(SetResult result)
{
    m_lastResult = result;
    m_turn.reset();
    if (result != SetResult::Tied)
        ++at(result == SetResult::Won ? Side::You : Side::Opp).wins;
}

std::optional<SetResult> TableCore::resultIfTurnEnds(Side side) const
{
    // Going over is checked before the stands, so a side that ends its turn above twenty loses
    // even when the other side is over twenty too.
    if (over(side))
        return side == Side::You ? SetResult::Lost : SetResult::Won;
    if (stood(Side::You) && stood(Side::Opp))
        return standingResult(total(Side::You), total(Side::Opp));
    return std::nullopt;
}

std::optional<SetResult> TableCore::certainResult() const
{
    if (!m_turn)
        return std::nullopt;
    const Side side = *m_turn;
    // The opponent's hand is unknown: any slot it still holds may be a minus card.
    constexpr HandCard kAnyCard { HandKind::Minus, kHandLow };
    // If any slot still allows a play, a minus card could yet change the totals, so no result is
    // certain; for this player that is a filled slot, for the opponent an unplayed one.
    for (int slot = 1; slot <= kHandSlots; ++slot) {
        const TableMove play
            = side == Side::You ? TableMove::playHand(slot, true) : TableMove::oppHand(slot, kAnyCard, true);
        if (allowsHand(play))
            return std::nullopt;
    }
    return resultIfTurnEnds(side);
}

StandState TableCore::standState() const
{
    const bool you = stood(Side::You);
    const bool opp = stood(Side::Opp);
    if (you && opp)
        return StandState::BothStood;
    if (you)
        return StandState::YouStood;
    return opp ? StandState::OppStood : StandState::Nobody;
}

bool TableCore::oppHolds(int slot) const { return inSlots(slot) && !m_oppPlayed.at(slot - 1); }

int TableCore::oppHandCount() const { return int(std::count(m_oppPlayed.begin(), m_oppPlayed.end(), false)); }

bool TableCore::matchOver() const { return wins(Side::You) >= kWinsToTakeMatch || wins(Side::Opp) >= kWinsToTakeMatch; }

} // namespace rules
