#include "computer/decision.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace computer {

namespace {

using namespace rules;

constexpr int kMasks = 1 << kHandSlots;
constexpr int kOppCounts = kHandSlots + 1;
// Totals kept apart in the tables, from -kLowest to 20 (a turn starts only below 20, and the
// other side is not above it); a total beyond either end shares the end's entry.
constexpr int kLowest = kHandSlots * kHandHigh;
constexpr int kTotals = kLowest + kTwenty + 1;
constexpr double kWin = 1.0;
constexpr double kLoss = 0.0;
constexpr float kUnknown = -1e9F;
constexpr int kDeals = kMainDeckHigh - kMainDeckLow + 1;

int totalIndex(int total)
{
    return std::clamp(total + kLowest, 0, kTotals - 1);
}

struct Option {
    int delta;
    bool minus;
};

int options(const HandCard& card, std::array<Option, 2>& out)
{
    switch (card.kind) {
    case HandKind::Plus:
        out[0] = { card.value, false };
        return 1;
    case HandKind::Minus:
        out[0] = { -card.value, true };
        return 1;
    case HandKind::Flip:
        out[0] = { card.value, false };
        out[1] = { -card.value, true };
        return 2;
    }
    return 0;
}

// The rest of the set from one moment on, worked out to its end. Our side: total, the hand
// cards left (a mask of slots), whether we have stood. Theirs: total, how many hand cards they
// hold, whether they have stood. Two kinds of moment are remembered: the start of our turn
// (we have not stood) and the start of theirs (they have not stood); every other moment is
// worked out from those.
class SetGame {
public:
    SetGame(const Position& position, const Weights& weights) { reset(position, weights); }

    // A new hand, score or weights: the tables start over (in the memory they already have).
    void reset(const Position& position, const Weights& weights)
    {
        m_hand = position.hand;
        m_ownWins = position.ownWins;
        m_oppWins = position.oppWins;
        m_oppLacks = position.oppLacks;
        m_oppPlaysCards = playsCards(position);
        m_weights = weights;
        m_mask = 0;
        m_cost.fill(0);
        std::fill(m_ours.begin(), m_ours.end(), kUnknown);
        std::fill(m_theirs.begin(), m_theirs.end(), kUnknown);
        const double share = laterSetsShare(position.ownWins, position.oppWins);
        for (int i = 0; i < kHandSlots; ++i) {
            const std::optional<HandCard>& card = position.hand.at(i);
            if (!card)
                continue;
            m_mask |= 1 << i;
            const double keep = card->kind == HandKind::Plus ? weights.keepPlus
                : card->kind == HandKind::Minus             ? weights.keepMinus
                                                            : weights.keepFlip;
            m_cost.at(i) = keep * share;
        }
        m_oppSpent = weights.oppSpent * share;
        // A player who has not yet played a hand card this match is taken not to play them.
        const double belief = m_oppPlaysCards ? 1.0 : 0.0;
        for (int count = 0; count < kOppCounts; ++count) {
            for (int value = 0; value <= kHandHigh; ++value) {
                const bool lacks = (position.oppLacks >> value) & 1;
                const double cardShare = std::clamp(weights.oppPlusShare.at(value) * belief, 0.0, 1.0);
                m_holds.at(count).at(value) = lacks ? 0.0 : 1.0 - std::pow(1.0 - cardShare, count);
            }
        }
    }

    // The tables hold for every position with the same hand, score, weights and signs of the opponent's hand.
    bool holdsFor(const Position& position, const Weights& weights) const
    {
        return position.hand == m_hand && position.ownWins == m_ownWins && position.oppWins == m_oppWins
            && position.oppLacks == m_oppLacks && playsCards(position) == m_oppPlaysCards && weights == m_weights;
    }

    int mask() const { return m_mask; }

    static bool playsCards(const Position& position) { return position.oppHandCount < kHandSlots; }
    double cost(int slot) const { return m_cost.at(slot); }

    // Our total just changed (a deal or a hand card) and we may still stand or end the turn.
    double standOrEnd(int own, int opp, int mask, int count, bool oppStood)
    {
        if (own > kTwenty)
            return kLoss;
        if (own == kTwenty)
            return stand(own, opp, mask, count, oppStood);
        return std::max(stand(own, opp, mask, count, oppStood), endTurn(own, opp, mask, count, oppStood));
    }

    // Right after our deal, no hand card played yet this turn.
    double afterDeal(int own, int opp, int mask, int count, bool oppStood)
    {
        if (own == kTwenty)
            return stand(own, opp, mask, count, oppStood);
        double best = standOrEnd(own, opp, mask, count, oppStood);
        for (int i = 0; i < kHandSlots; ++i) {
            if (!(mask & (1 << i)))
                continue;
            std::array<Option, 2> choices {};
            const int n = options(*m_hand.at(i), choices);
            for (int c = 0; c < n; ++c)
                best = std::max(best,
                    standOrEnd(own + choices.at(c).delta, opp, mask & ~(1 << i), count, oppStood) - cost(i));
        }
        return best;
    }

    double stand(int own, int opp, int mask, int count, bool oppStood)
    {
        if (own > kTwenty)
            return kLoss;
        return oppStood ? compare(own, opp) : theirTurn(own, opp, mask, count, true);
    }

    double endTurn(int own, int opp, int mask, int count, bool oppStood)
    {
        if (own > kTwenty)
            return kLoss;
        return oppStood ? ourTurn(own, opp, mask, count, true) : theirTurn(own, opp, mask, count, false);
    }

private:
    // Our turn starts (they have stood or not; we have not): a card is dealt.
    double ourTurn(int own, int opp, int mask, int count, bool oppStood)
    {
        // Their hand no longer counts once they have stood.
        float& memo = m_ours[key(own, opp, mask, oppStood ? 0 : count, oppStood)];
        if (memo != kUnknown)
            return memo;
        double sum = 0;
        for (int card = kMainDeckLow; card <= kMainDeckHigh; ++card)
            sum += afterDeal(own + card, opp, mask, count, oppStood);
        memo = float(sum / kDeals);
        return memo;
    }

    // Their turn starts (they have not stood): a card is dealt to them, then they answer.
    double theirTurn(int own, int opp, int mask, int count, bool ownStood)
    {
        // Nor does ours once we have stood: the cards we played are charged already.
        if (ownStood)
            mask = 0;
        float& memo = m_theirs[key(own, opp, mask, count, ownStood)];
        if (memo != kUnknown)
            return memo;
        double sum = 0;
        for (int card = kMainDeckLow; card <= kMainDeckHigh; ++card)
            sum += theirAnswer(own, opp + card, mask, count, ownStood);
        memo = float(sum / kDeals);
        return memo;
    }

    // Their total after the deal: a hand card to 20 when they hold one, otherwise stand or draw on.
    double theirAnswer(int own, int opp, int mask, int count, bool ownStood)
    {
        if (opp == kTwenty)
            return theyStand(own, opp, mask, count, ownStood);
        const int need = kTwenty - opp;
        const double holds = need >= 1 && need <= kHandHigh ? m_holds.at(count).at(need) : 0.0;
        double value = 0;
        if (holds > 0)
            value += holds * (theyStand(own, kTwenty, mask, count - 1, ownStood) + m_oppSpent);
        if (holds < 1) {
            double plain;
            if (opp > kTwenty)
                plain = kWin;
            else if (opp >= m_weights.oppStandsFrom ? !ownStood || opp >= own || !m_weights.oppDrawsWhenBehind
                                                    : ownStood && opp > own)
                plain = theyStand(own, opp, mask, count, ownStood);
            else
                plain = ownStood ? theirTurn(own, opp, mask, count, true) : ourTurn(own, opp, mask, count, false);
            value += (1 - holds) * plain;
        }
        return value;
    }

    double compare(int own, int opp) const { return own > opp ? kWin : own == opp ? m_weights.tieWorth : kLoss; }

    double theyStand(int own, int opp, int mask, int count, bool ownStood)
    {
        return ownStood ? compare(own, opp) : ourTurn(own, opp, mask, count, true);
    }

    static std::size_t key(int own, int opp, int mask, int count, bool flag)
    {
        return ((((std::size_t(totalIndex(own)) * kTotals + std::size_t(totalIndex(opp))) * kMasks + std::size_t(mask))
                        * kOppCounts
                    + std::size_t(std::clamp(count, 0, kHandSlots)))
                   * 2)
            + (flag ? 1 : 0);
    }

    static constexpr std::size_t kStates = std::size_t(kTotals) * kTotals * kMasks * kOppCounts * 2;

    std::array<std::optional<HandCard>, kHandSlots> m_hand {};
    int m_ownWins = 0;
    int m_oppWins = 0;
    int m_oppLacks = 0;
    bool m_oppPlaysCards = false;
    Weights m_weights;
    int m_mask = 0;
    std::array<double, kHandSlots> m_cost {};
    double m_oppSpent = 0;
    std::array<std::array<double, kHandHigh + 1>, kOppCounts> m_holds {};
    std::vector<float> m_ours = std::vector<float>(kStates, kUnknown);
    std::vector<float> m_theirs = std::vector<float>(kStates, kUnknown);
};

// The expected number of sets a match still lasts after the current one from a score, with a
// set won or lost alike and one in ten tied.
double setsAfter(int ownWins, int oppWins)
{
    constexpr double kDecided = 0.45;
    constexpr double kTied = 1 - 2 * kDecided;
    // Sets from (x, y) on, the current one counted: e = 1 + won·e(x+1, y) + lost·e(x, y+1) + tied·e.
    std::array<std::array<double, kWinsToTakeMatch + 1>, kWinsToTakeMatch + 1> sets {};
    for (int x = kWinsToTakeMatch - 1; x >= 0; --x) {
        for (int y = kWinsToTakeMatch - 1; y >= 0; --y)
            sets[x][y] = (1 + kDecided * sets[x + 1][y] + kDecided * sets[x][y + 1]) / (1 - kTied);
    }
    const int x = std::clamp(ownWins, 0, kWinsToTakeMatch - 1);
    const int y = std::clamp(oppWins, 0, kWinsToTakeMatch - 1);
    return sets[x][y] - 1;
}

} // namespace

double laterSetsShare(int ownWins, int oppWins)
{
    return setsAfter(ownWins, oppWins) / setsAfter(0, 0);
}

Move decide(const Position& position, const Weights& weights)
{
    // Most turns of a set share one hand and score: what was worked out for the last one holds.
    static thread_local std::unique_ptr<SetGame> last;
    if (!last)
        last = std::make_unique<SetGame>(position, weights);
    else if (!last->holdsFor(position, weights))
        last->reset(position, weights);
    SetGame& game = *last;
    const int own = position.ownTotal;
    const int opp = position.oppTotal;
    const int count = std::clamp(position.oppHandCount, 0, kHandSlots);
    const bool oppStood = position.oppStood;
    const int mask = game.mask();

    // A full row takes no more cards: standing now is what the next turn would do anyway.
    if (position.ownCardsOnTable >= kPlaces)
        return { Action::Stand, 0, false, game.stand(own, opp, mask, count, oppStood) };
    // Ending the turn comes first among equals: it never throws a set away that standing would.
    Move best { Action::EndTurn, 0, false, game.endTurn(own, opp, mask, count, oppStood) };
    const double standing = game.stand(own, opp, mask, count, oppStood);
    if (standing > best.chance)
        best = { Action::Stand, 0, false, standing };
    if (position.handPlayedThisTurn)
        return best;
    double bestValue = best.chance;
    for (int i = 0; i < kHandSlots; ++i) {
        if (!(mask & (1 << i)))
            continue;
        std::array<Option, 2> choices {};
        const int n = options(*position.hand.at(i), choices);
        for (int c = 0; c < n; ++c) {
            const double after = game.standOrEnd(own + choices.at(c).delta, opp, mask & ~(1 << i), count, oppStood);
            // A card is spent only for a clear gain.
            if (after - game.cost(i) > bestValue + 1e-9) {
                bestValue = after - game.cost(i);
                best = { Action::Play, i + 1, choices.at(c).minus, after };
            }
        }
    }
    return best;
}

} // namespace computer
