#include "computer/decision.h"

#include "match/frm_main.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace computer {

namespace {

constexpr int kTwenty = FrmMain::kTwenty;
constexpr int kMainDeckHigh = 10;
constexpr int kPlaces = FrmMain::kPlaces;
constexpr int kHandSlots = FrmMain::kHandSlots;
constexpr int kOffset = 64; // totals from -64 up to 95 fit the tables
constexpr int kTotals = 160;
constexpr int kMasks = 1 << kHandSlots;
constexpr double kTie = 0.5;
constexpr double kNone = -1.0;

// The opponent's answer to a stand on `stood`: it draws until it is past that total or out,
// ties when drawing on is worse for it, and may use a hand card to come back or to jump over.
class StandTable {
public:
    StandTable(const Position& position, const Weights& weights)
        : m_position(position)
        , m_help(1.0 - std::pow(1.0 - std::clamp(weights.oppCardHelp, 0.0, 1.0), std::max(0, position.oppHandCount)))
    {
        m_value.fill(kNone);
    }

    double at(int stood)
    {
        if (stood > kTwenty)
            return 0.0;
        if (stood < -kOffset)
            stood = -kOffset;
        double& value = m_value.at(stood + kOffset);
        if (value == kNone)
            value = compute(stood);
        return value;
    }

private:
    double compute(int stood) const
    {
        const int opp = m_position.oppTotal;
        if (m_position.oppStood)
            return stood > opp ? 1.0 : stood == opp ? kTie : 0.0;
        if (opp > kTwenty)
            return 1.0;
        std::array<double, kTwenty + 1 + kOffset> draws;
        draws.fill(kNone);
        return choose(opp, stood, draws);
    }

    // The opponent at `total` before its draw, choosing what is worst for us.
    double choose(int total, int stood, std::array<double, kTwenty + 1 + kOffset>& draws) const
    {
        if (total > stood)
            return 0.0;
        if (total == stood)
            return std::min(kTie, draw(total, stood, draws));
        return draw(total, stood, draws);
    }

    double draw(int total, int stood, std::array<double, kTwenty + 1 + kOffset>& draws) const
    {
        double& memo = draws.at(std::max(total, -kOffset) + kOffset);
        if (memo != kNone)
            return memo;
        double sum = 0;
        for (int card = 1; card <= kMainDeckHigh; ++card) {
            const int after = total + card;
            if (after > kTwenty)
                sum += after - kTwenty <= 6 ? 1.0 - m_help : 1.0;
            else if (after > stood)
                sum += 0.0;
            else if (after == stood)
                sum += std::min(kTie, draw(after, stood, draws));
            else if (stood - after <= 6 && stood < kTwenty)
                sum += (1.0 - m_help) * draw(after, stood, draws);
            else
                sum += draw(after, stood, draws);
        }
        memo = sum / kMainDeckHigh;
        return memo;
    }

    const Position& m_position;
    double m_help;
    std::array<double, kTotals> m_value {};
};

struct Option {
    int delta;
    bool minus;
};

std::vector<Option> options(const HandCard& card)
{
    switch (card.kind) {
    case HandKind::Plus:
        return { { card.value, false } };
    case HandKind::Minus:
        return { { -card.value, true } };
    case HandKind::Flip:
        return { { card.value, false }, { -card.value, true } };
    }
    return {};
}

// The chance of the set from our own moves to come, with the hand's future worth taken off each card played.
class Planner {
public:
    Planner(const Position& position, const Weights& weights)
        : m_position(position)
        , m_stand(position, weights)
    {
        const bool lastSetNear = std::max(position.ownWins, position.oppWins) >= 2;
        const double stage = lastSetNear ? 0.5 : 1.0;
        for (int i = 0; i < kHandSlots; ++i) {
            const std::optional<HandCard>& card = position.hand.at(i);
            if (!card)
                continue;
            m_startMask |= 1 << i;
            const double keep = card->kind == HandKind::Plus ? weights.keepPlus
                : card->kind == HandKind::Minus             ? weights.keepMinus
                                                            : weights.keepFlip;
            m_cost.at(i) = keep * stage;
        }
    }

    int startMask() const { return m_startMask; }
    double stand(int total) { return m_stand.at(total); }
    double cost(int slot) const { return m_cost.at(slot); }

    // After a hand card: 20 stands by itself, above 20 is lost, otherwise stand or go on.
    double afterCard(int total, int mask, int cards)
    {
        if (total == kTwenty)
            return stand(total);
        if (total > kTwenty)
            return 0.0;
        return std::max(stand(total), goOn(total, mask, cards));
    }

    // Ending the turn on `total`: the next turn deals a card, unless the row is full.
    double goOn(int total, int mask, int cards)
    {
        if (total > kTwenty)
            return 0.0;
        if (cards >= kPlaces)
            return stand(total);
        double sum = 0;
        for (int card = 1; card <= kMainDeckHigh; ++card)
            sum += turn(total + card, mask, cards + 1);
        return sum / kMainDeckHigh;
    }

    // A turn just after its deal, with no hand card played yet.
    double turn(int total, int mask, int cards)
    {
        if (total == kTwenty)
            return stand(total);
        const int key = ((std::clamp(total, -kOffset, kTotals - kOffset - 1) + kOffset) * kMasks + mask) * (kPlaces + 1)
            + std::min(cards, kPlaces);
        if (key >= 0 && key < int(m_turn.size()) && m_turn.at(key) != kNone)
            return m_turn.at(key);
        double best = total > kTwenty ? 0.0 : std::max(stand(total), goOn(total, mask, cards));
        if (cards < kPlaces)
            best = std::max(best, bestCard(total, mask, cards).first);
        m_turn.at(key) = best;
        return best;
    }

    // The best hand card now: its value (cost taken off) and which slot and sign; slot 0 when none.
    std::pair<double, Move> bestCard(int total, int mask, int cards)
    {
        double best = kNone;
        Move move;
        for (int i = 0; i < kHandSlots; ++i) {
            if (!(mask & (1 << i)))
                continue;
            for (const Option& option : options(*m_position.hand.at(i))) {
                const double value = afterCard(total + option.delta, mask & ~(1 << i), cards + 1) - cost(i);
                if (value > best) {
                    best = value;
                    move = { Action::Play, i + 1, option.minus, value + cost(i) };
                }
            }
        }
        return { best, move };
    }

private:
    const Position& m_position;
    StandTable m_stand;
    int m_startMask = 0;
    std::array<double, kHandSlots> m_cost {};
    std::vector<double> m_turn = std::vector<double>(kTotals * kMasks * (kPlaces + 1), kNone);
};

} // namespace

double standChance(int total, const Position& position, const Weights& weights)
{
    return StandTable(position, weights).at(total);
}

Move decide(const Position& position, const Weights& weights)
{
    Planner planner(position, weights);
    const int total = position.ownTotal;
    const int cards = position.ownCardsOnTable;
    const bool lost = total > kTwenty;

    // Ending the turn comes first among equals: it never throws a set away that standing would.
    Move best { Action::EndTurn, 0, false, lost ? 0.0 : planner.goOn(total, planner.startMask(), cards) };
    const double standing = lost ? 0.0 : planner.stand(total);
    // A full row gets no more cards: standing now is what the next turn would do anyway.
    if (standing > best.chance || (!lost && cards >= kPlaces))
        best = { Action::Stand, 0, false, standing };
    double bestValue = best.chance;
    if (!position.handPlayedThisTurn && cards < kPlaces) {
        const auto [value, move] = planner.bestCard(total, planner.startMask(), cards);
        if (move.slot != 0 && value > bestValue + 1e-9) {
            best = move;
            bestValue = value;
        }
    }
    return best;
}

} // namespace computer
