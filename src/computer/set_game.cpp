#include "computer/set_game.h"

#include <algorithm>
#include <bit>

namespace computer {

namespace {

using namespace rules;

// Totals kept apart in the tables, from -kLowest to 20 (a turn starts only below 20, and the
// other side is not above it); a total beyond either end shares the end's entry.
constexpr int kLowest = kHandSlots * kHandHigh;
constexpr int kTotals = kLowest + kTwenty + 1;
// The opponent is taken to hold plus cards only, so its totals in the tables run from 0 to 20; a
// total below 0 (a minus card of its own) shares the entry of 0.
constexpr int kOppTotals = kTwenty + 1;
constexpr float kUnknown = -1e9F;
constexpr int kDeals = kMainDeckHigh - kMainDeckLow + 1;

Worth better(const Worth& first, const Worth& second)
{
    return second.value > first.value ? second : first;
}

void settleEntry(float& value, float& slope, double worth)
{
    if (value != kUnknown)
        value = float(value + slope * worth);
    slope = 0;
}

} // namespace

int OppModel::cardsIn(int theirs) const
{
    return seenHand ? std::popcount(unsigned(theirs)) : theirs;
}

bool OppModel::reachable(int theirs) const
{
    if (!seenHand)
        return true;
    for (int slot = 0; slot < kHandSlots; ++slot) {
        for (int before = 0; before < slot; ++before) {
            const bool playedFirst = !(theirs & (1 << before));
            if (!(theirs & (1 << slot)) && seenHand->at(before) == seenHand->at(slot) && !playedFirst)
                return false;
        }
    }
    return true;
}

int maskOf(const Hand& hand)
{
    int mask = 0;
    for (int i = 0; i < kHandSlots; ++i)
        mask |= hand.at(i) ? 1 << i : 0;
    return mask;
}

void SetGame::reset(const Hand& hand, const OppModel& opp, const SetEnds& ends)
{
    m_hand = hand;
    m_opp = opp;
    m_ends = ends;
    m_open.reset();
    const std::size_t states = std::size_t(kTotals) * kOppTotals * kHandMasks * std::size_t(opp.handStates()) * 2;
    m_ours.assign(states, kUnknown);
    m_theirs.assign(states, kUnknown);
    m_oursSlope.assign(states, 0.0F);
    m_theirsSlope.assign(states, 0.0F);
    const double plays = std::clamp(opp.plays, 0.0, 1.0);
    for (int theirs = 0; theirs < opp.handStates(); ++theirs) {
        for (int value = 0; value <= kHandHigh; ++value) {
            m_holds.at(theirs).at(value) = plays * chanceOppHolds(opp.weights, value, theirs, opp.lacks);
            m_afterPlay.at(theirs).at(value) = theirs - 1;
            if (opp.seenHand)
                seeHand(*opp.seenHand, theirs, value);
        }
    }
    for (int mask = 0; mask < kHandMasks; ++mask)
        m_canonical.at(mask) = canonicalOf(mask);
}

// A hand that is seen holds a value or not; playing it empties the first slot that holds it.
void SetGame::seeHand(const std::array<int, kHandSlots>& values, int theirs, int value)
{
    m_holds.at(theirs).at(value) = 0;
    for (int slot = 0; slot < kHandSlots; ++slot) {
        if ((theirs & (1 << slot)) && values.at(slot) == value) {
            m_holds.at(theirs).at(value) = 1;
            m_afterPlay.at(theirs).at(value) = theirs & ~(1 << slot);
            return;
        }
    }
}

// The moments with the same cards left lie together: a set is mostly played out with them.
std::size_t SetGame::index(int own, int opp, int mask, int theirs, bool flag) const
{
    const std::size_t cards = (std::size_t(mask) * std::size_t(m_opp.handStates()) + std::size_t(theirs)) * 2 + (flag ? 1 : 0);
    const auto ownAt = std::size_t(std::clamp(own + kLowest, 0, kTotals - 1));
    const auto oppAt = std::size_t(std::clamp(opp, 0, kOppTotals - 1));
    return (cards * kTotals + ownAt) * kOppTotals + oppAt;
}

int SetGame::canonicalOf(int mask) const
{
    int canonical = 0;
    for (int i = 0; i < kHandSlots; ++i) {
        if (!(mask & (1 << i)) || !m_hand.at(i))
            continue;
        // The lowest slot of this card not yet taken.
        for (int j = 0; j < kHandSlots; ++j) {
            if (!(canonical & (1 << j)) && m_hand.at(j) == m_hand.at(i)) {
                canonical |= 1 << j;
                break;
            }
        }
    }
    return canonical;
}

bool SetGame::firstOfItsKind(int mask, int i) const
{
    for (int j = 0; j < i; ++j) {
        if ((mask & (1 << j)) && m_hand[j] == m_hand[i])
            return false;
    }
    return true;
}

void SetGame::settle(double worth)
{
    const auto [mask, theirs] = *m_open;
    m_ends.at(int(SetResult::Tied)).at(mask).at(theirs) = worth;
    for (const bool flag : { false, true }) {
        const std::size_t first = index(-kLowest, 0, mask, theirs, flag);
        for (std::size_t at = first; at < first + std::size_t(kTotals) * kOppTotals; ++at) {
            settleEntry(m_ours[at], m_oursSlope[at], worth);
            settleEntry(m_theirs[at], m_theirsSlope[at], worth);
        }
    }
    m_open.reset();
}

Worth SetGame::start(int mask, int theirs, bool ownStarts)
{
    return ownStarts ? ourTurn(0, 0, mask, theirs, false) : theirTurn(0, 0, mask, theirs, false);
}

Worth SetGame::standOrEnd(int own, int opp, int mask, int theirs, bool oppStood)
{
    if (own > kTwenty)
        return end(SetResult::Lost, mask, theirs);
    if (own == kTwenty)
        return stand(own, opp, mask, theirs, oppStood);
    return better(endTurn(own, opp, mask, theirs, oppStood), stand(own, opp, mask, theirs, oppStood));
}

Worth SetGame::stand(int own, int opp, int mask, int theirs, bool oppStood)
{
    if (own > kTwenty)
        return end(SetResult::Lost, mask, theirs);
    return oppStood ? compare(own, opp, mask, theirs) : theirTurn(own, opp, mask, theirs, true);
}

Worth SetGame::endTurn(int own, int opp, int mask, int theirs, bool oppStood)
{
    if (own > kTwenty)
        return end(SetResult::Lost, mask, theirs);
    return oppStood ? ourTurn(own, opp, mask, theirs, true) : theirTurn(own, opp, mask, theirs, false);
}

// Right after our deal, no hand card played yet this turn.
Worth SetGame::afterDeal(int own, int opp, int mask, int theirs, bool oppStood)
{
    if (own == kTwenty)
        return stand(own, opp, mask, theirs, oppStood);
    Worth best = standOrEnd(own, opp, mask, theirs, oppStood);
    for (int i = 0; i < kHandSlots; ++i) {
        if (!(mask & (1 << i)) || !firstOfItsKind(mask, i))
            continue;
        const int left = m_canonical[mask & ~(1 << i)];
        for (const CardPlay& play : playsOf(*m_hand[i]))
            best = better(best, standOrEnd(own + play.delta, opp, left, theirs, oppStood));
    }
    return best;
}

// The worth of a moment where a card is dealt: the average over the deal, remembered.
template <typename AfterDeal>
Worth SetGame::dealt(std::vector<float>& values, std::vector<float>& slopes, std::size_t at, const AfterDeal& afterDeal)
{
    if (values[at] != kUnknown)
        return { values[at], slopes[at] };
    Worth sum;
    for (int card = kMainDeckLow; card <= kMainDeckHigh; ++card)
        sum = sum + afterDeal(card);
    sum = sum * (1.0 / kDeals);
    values[at] = float(sum.value);
    slopes[at] = float(sum.slope);
    return sum;
}

// Our turn starts (we have not stood): a card is dealt.
Worth SetGame::ourTurn(int own, int opp, int mask, int theirs, bool oppStood)
{
    return dealt(m_ours, m_oursSlope, index(own, opp, mask, theirs, oppStood),
        [&](int card) { return afterDeal(own + card, opp, mask, theirs, oppStood); });
}

// Their turn starts (they have not stood): a card is dealt to them, then they answer.
Worth SetGame::theirTurn(int own, int opp, int mask, int theirs, bool ownStood)
{
    return dealt(m_theirs, m_theirsSlope, index(own, opp, mask, theirs, ownStood),
        [&](int card) { return theirAnswer(own, opp + card, mask, theirs, ownStood); });
}

// Their total after the deal, as a plain player answers it: a hand card to 20 when it holds one,
// otherwise stand or draw on.
Worth SetGame::theirAnswer(int own, int opp, int mask, int theirs, bool ownStood)
{
    if (opp == kTwenty)
        return theyStand(own, opp, mask, theirs, ownStood);
    const int need = kTwenty - opp;
    const double holds = need >= 1 && need <= kHandHigh ? m_holds[theirs][need] : 0.0;
    Worth worth;
    if (holds > 0)
        worth = worth + theyStand(own, kTwenty, mask, m_afterPlay[theirs][need], ownStood) * holds;
    if (holds < 1)
        worth = worth + plainAnswer(own, opp, mask, theirs, ownStood) * (1 - holds);
    return worth;
}

// No card played: stand or draw on.
Worth SetGame::plainAnswer(int own, int opp, int mask, int theirs, bool ownStood)
{
    if (opp > kTwenty)
        return end(SetResult::Won, mask, theirs);
    if (opp >= m_opp.weights.oppStandsFrom) {
        if (!ownStood || opp >= own || !m_opp.weights.oppDrawsWhenBehind)
            return theyStand(own, opp, mask, theirs, ownStood);
        return theyDrawOn(own, opp, mask, theirs, ownStood);
    }
    const Worth drawOn = theyDrawOn(own, opp, mask, theirs, ownStood);
    if (ownStood && opp > own) {
        // A player who plays its cards stands once it is ahead.
        const double ahead = std::clamp(m_opp.plays, 0.0, 1.0);
        return theyStand(own, opp, mask, theirs, ownStood) * ahead + drawOn * (1 - ahead);
    }
    return drawOn;
}

Worth SetGame::theyStand(int own, int opp, int mask, int theirs, bool ownStood)
{
    return ownStood ? compare(own, opp, mask, theirs) : ourTurn(own, opp, mask, theirs, true);
}

Worth SetGame::theyDrawOn(int own, int opp, int mask, int theirs, bool ownStood)
{
    return ownStood ? theirTurn(own, opp, mask, theirs, true) : ourTurn(own, opp, mask, theirs, false);
}

Worth SetGame::compare(int own, int opp, int mask, int theirs) const
{
    return end(standingResult(own, opp), mask, theirs);
}

Worth SetGame::end(SetResult result, int mask, int theirs) const
{
    const bool open = result == SetResult::Tied && m_open && m_open->first == mask && m_open->second == theirs;
    return { m_ends[int(result)][mask][theirs], open ? 1.0 : 0.0 };
}

} // namespace computer
