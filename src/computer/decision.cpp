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
// The opponent is taken to hold plus cards only, so its totals in the tables run from 0 to 20; a
// total below 0 (a minus card of its own) shares the entry of 0.
constexpr int kOppTotals = kTwenty + 1;
constexpr double kWin = 1.0;
constexpr double kLoss = 0.0;
constexpr float kUnknown = -1e9F;
constexpr int kDeals = kMainDeckHigh - kMainDeckLow + 1;

int totalIndex(int total)
{
    return std::clamp(total + kLowest, 0, kTotals - 1);
}

int oppTotalIndex(int total)
{
    return std::clamp(total, 0, kOppTotals - 1);
}

enum class Outcome { Won, Lost, Tied };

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

// The sets the match still lasts after a set with this outcome, as a share of those after the first.
double laterSetsAfter(int ownWins, int oppWins, Outcome outcome)
{
    const int x = ownWins + (outcome == Outcome::Won ? 1 : 0);
    const int y = oppWins + (outcome == Outcome::Lost ? 1 : 0);
    return setsFrom(x, y) / setsAfter(0, 0);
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
        m_oppCount = std::clamp(position.oppHandCount, 0, kHandSlots);
        m_mask = 0;
        m_keep.fill(0);
        std::fill(m_ours.begin(), m_ours.end(), kUnknown);
        std::fill(m_theirs.begin(), m_theirs.end(), kUnknown);
        for (const Outcome result : { Outcome::Won, Outcome::Lost, Outcome::Tied })
            m_later.at(int(result)) = laterSetsAfter(position.ownWins, position.oppWins, result);
        for (int i = 0; i < kHandSlots; ++i) {
            const std::optional<HandCard>& card = position.hand.at(i);
            if (!card)
                continue;
            m_mask |= 1 << i;
            const double keep = card->kind == HandKind::Plus ? weights.keepPlus
                : card->kind == HandKind::Minus             ? weights.keepMinus
                                                            : weights.keepFlip;
            m_keep.at(i) = keep;
        }
        // A player who has played a hand card this match plays them.
        const double plays = playsCards(position) ? 1.0 : std::clamp(weights.oppPlaysCards, 0.0, 1.0);
        m_standsWhenAhead = plays;
        for (int count = 0; count < kOppCounts; ++count) {
            for (int value = 0; value <= kHandHigh; ++value) {
                m_holds.at(count).at(value) = plays * chanceOppHolds(weights, value, count, position.oppLacks);
            }
        }
    }

    // The tables hold for every position with the same hand, score, weights and signs of the opponent's hand.
    bool holdsFor(const Position& position, const Weights& weights) const
    {
        return position.hand == m_hand && position.ownWins == m_ownWins && position.oppWins == m_oppWins
            && position.oppLacks == m_oppLacks && playsCards(position) == m_oppPlaysCards
            && std::clamp(position.oppHandCount, 0, kHandSlots) == m_oppCount && weights == m_weights;
    }

    int mask() const { return m_mask; }

    static bool playsCards(const Position& position) { return position.oppHandCount < kHandSlots; }

    // Our total just changed (a deal or a hand card) and we may still stand or end the turn.
    double standOrEnd(int own, int opp, int mask, int count, bool oppStood)
    {
        if (own > kTwenty)
            return end(Outcome::Lost, mask, count);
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
                best = std::max(best, standOrEnd(own + choices.at(c).delta, opp, mask & ~(1 << i), count, oppStood));
        }
        return best;
    }

    double stand(int own, int opp, int mask, int count, bool oppStood)
    {
        if (own > kTwenty)
            return end(Outcome::Lost, mask, count);
        return oppStood ? compare(own, opp, mask, count) : theirTurn(own, opp, mask, count, true);
    }

    double endTurn(int own, int opp, int mask, int count, bool oppStood)
    {
        if (own > kTwenty)
            return end(Outcome::Lost, mask, count);
        return oppStood ? ourTurn(own, opp, mask, count, true) : theirTurn(own, opp, mask, count, false);
    }

private:
    // Our turn starts (they have stood or not; we have not): a card is dealt.
    double ourTurn(int own, int opp, int mask, int count, bool oppStood)
    {
        float& memo = m_ours[key(own, opp, mask, count, oppStood)];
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
        if (ownStood) {
            const Split split = theirTurnAfterOurStand(own, opp, count);
            return split.fixed - spentOf(mask) * split.perSpent;
        }
        float& memo = m_theirs[key(own, opp, mask, count, false)];
        if (memo != kUnknown)
            return memo;
        double sum = 0;
        for (int card = kMainDeckLow; card <= kMainDeckHigh; ++card) {
            sum += theirAnswer<double>(
                own, opp + card, count, false, [&](int total, int left) { return ourTurn(own, total, mask, left, true); },
                [&](int total) { return ourTurn(own, total, mask, count, false); }, end(Outcome::Won, mask, count));
        }
        memo = float(sum / kDeals);
        return memo;
    }

    // Once we have stood, our hand is settled: the rest of the set is worth `fixed` less the worth
    // of the cards we spent times `perSpent`, worked out once for every hand we may have stood with.
    struct Split {
        double fixed = 0;
        double perSpent = 0;
        Split operator+(const Split& other) const { return { fixed + other.fixed, perSpent + other.perSpent }; }
        Split operator*(double factor) const { return { fixed * factor, perSpent * factor }; }
    };

    Split endSplit(Outcome result, int count) const
    {
        const double later = m_later.at(int(result));
        return { base(result) + later * m_weights.oppSpent * (m_oppCount - count), later };
    }

    Split compareSplit(int own, int opp, int count) const { return endSplit(outcome(own, opp), count); }

    Split theirTurnAfterOurStand(int own, int opp, int count)
    {
        const std::size_t at = key(own, opp, 0, count, true);
        if (m_theirs[at] != kUnknown)
            return { m_theirs[at], m_theirsPerSpent[at] };
        Split sum;
        for (int card = kMainDeckLow; card <= kMainDeckHigh; ++card) {
            sum = sum
                + theirAnswer<Split>(
                    own, opp + card, count, true, [&](int total, int left) { return compareSplit(own, total, left); },
                    [&](int total) { return theirTurnAfterOurStand(own, total, count); }, endSplit(Outcome::Won, count));
        }
        sum = sum * (1.0 / kDeals);
        m_theirs[at] = float(sum.fixed);
        m_theirsPerSpent[at] = float(sum.perSpent);
        return sum;
    }

    // Their total after the deal, as a plain player answers it: a hand card to 20 when it holds
    // one, otherwise stand or draw on. `stands(total, cardsLeft)` and `drawsOn(total)` are the
    // worth of going on either way, `bust` that of going over 20.
    template <typename Worth, typename Stands, typename DrawsOn>
    Worth theirAnswer(int own, int opp, int count, bool ownStood, const Stands& stands, const DrawsOn& drawsOn, const Worth& bust)
    {
        if (opp == kTwenty)
            return stands(opp, count);
        const int need = kTwenty - opp;
        const double holds = need >= 1 && need <= kHandHigh ? m_holds.at(count).at(need) : 0.0;
        Worth value {};
        if (holds > 0)
            value = value + stands(kTwenty, count - 1) * holds;
        if (holds < 1)
            value = value + plainAnswer<Worth>(own, opp, count, ownStood, stands, drawsOn, bust) * (1 - holds);
        return value;
    }

    // No card played: stand or draw on.
    template <typename Worth, typename Stands, typename DrawsOn>
    Worth plainAnswer(int own, int opp, int count, bool ownStood, const Stands& stands, const DrawsOn& drawsOn, const Worth& bust)
    {
        if (opp > kTwenty)
            return bust;
        if (opp >= m_weights.oppStandsFrom) {
            if (!ownStood || opp >= own || !m_weights.oppDrawsWhenBehind)
                return stands(opp, count);
            return drawsOn(opp);
        }
        const Worth drawOn = drawsOn(opp);
        if (ownStood && opp > own)
            return stands(opp, count) * m_standsWhenAhead + drawOn * (1 - m_standsWhenAhead);
        return drawOn;
    }

    static Outcome outcome(int own, int opp) { return own > opp ? Outcome::Won : own == opp ? Outcome::Tied : Outcome::Lost; }

    double base(Outcome result) const
    {
        return result == Outcome::Won ? kWin : result == Outcome::Lost ? kLoss : m_weights.tieWorth;
    }

    double spentOf(int mask) const
    {
        double spent = 0;
        for (int i = 0; i < kHandSlots; ++i) {
            if ((m_mask & ~mask) & (1 << i))
                spent += m_keep.at(i);
        }
        return spent;
    }

    double compare(int own, int opp, int mask, int count) const { return end(outcome(own, opp), mask, count); }

    // The set's result, and the hand cards either side spent on it, charged with their worth in
    // the sets the match still lasts after this result (none once it ends the match).
    double end(Outcome result, int mask, int count) const
    {
        const Split split = endSplit(result, count);
        return split.fixed - spentOf(mask) * split.perSpent;
    }

    static std::size_t key(int own, int opp, int mask, int count, bool flag)
    {
        return ((((std::size_t(totalIndex(own)) * kOppTotals + std::size_t(oppTotalIndex(opp))) * kMasks + std::size_t(mask))
                        * kOppCounts
                    + std::size_t(std::clamp(count, 0, kHandSlots)))
                   * 2)
            + (flag ? 1 : 0);
    }

    static constexpr std::size_t kStates = std::size_t(kTotals) * kOppTotals * kMasks * kOppCounts * 2;

    std::array<std::optional<HandCard>, kHandSlots> m_hand {};
    int m_ownWins = 0;
    int m_oppWins = 0;
    int m_oppLacks = 0;
    bool m_oppPlaysCards = false;
    Weights m_weights;
    int m_mask = 0;
    int m_oppCount = 0;
    std::array<double, kHandSlots> m_keep {};
    std::array<double, 3> m_later {};
    double m_standsWhenAhead = 1;
    std::array<std::array<double, kHandHigh + 1>, kOppCounts> m_holds {};
    std::vector<float> m_ours = std::vector<float>(kStates, kUnknown);
    std::vector<float> m_theirs = std::vector<float>(kStates, kUnknown);
    std::vector<float> m_theirsPerSpent = std::vector<float>(kStates, 0.0F);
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
            if (after > bestValue + 1e-9) {
                bestValue = after;
                best = { Action::Play, i + 1, choices.at(c).minus, after };
            }
        }
    }
    return best;
}

} // namespace computer
