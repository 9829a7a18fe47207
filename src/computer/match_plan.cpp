#include "computer/match_plan.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace computer {

namespace {

using namespace rules;

constexpr int kLast = kWinsToTakeMatch - 1; // the highest score a side has while the match runs
constexpr auto kWon = std::size_t(SetResult::Won);
constexpr auto kLost = std::size_t(SetResult::Lost);
constexpr auto kTied = std::size_t(SetResult::Tied);

// Every hand of four the new player's side deck can deal, with its chance: the deck the
// opponent is taken to hold (`Weights::oppDeckPlus`), which is the new player's.
static_assert(kHandSlots == 4, "a hand is drawn four cards deep below");

std::map<std::array<int, kHandSlots>, double> newPlayerHands()
{
    std::vector<int> deck;
    const Weights weights;
    for (int value = kHandLow; value <= kHandHigh; ++value)
        deck.insert(deck.end(), std::size_t(std::max(weights.oppDeckPlus.at(value), 0)), value);
    std::map<std::array<int, kHandSlots>, double> hands;
    double draws = 0;
    for (std::size_t a = 0; a < deck.size(); ++a)
        for (std::size_t b = a + 1; b < deck.size(); ++b)
            for (std::size_t c = b + 1; c < deck.size(); ++c)
                for (std::size_t d = c + 1; d < deck.size(); ++d) {
                    hands[{ deck[a], deck[b], deck[c], deck[d] }] += 1;
                    draws += 1;
                }
    for (auto& [hand, chance] : hands)
        chance /= draws;
    return hands;
}

Hand plusHand(const std::array<int, kHandSlots>& values)
{
    Hand hand;
    for (int i = 0; i < kHandSlots; ++i)
        hand.at(i) = HandCard { HandKind::Plus, values.at(i) };
    return hand;
}

double eitherStarting(const Hand& hand, const OppModel& opp)
{
    return (matchWorth(hand, true, opp) + matchWorth(hand, false, opp)) / 2;
}

} // namespace

void MatchPlan::build(const Hand& hand, bool ownStarts, const OppModel& opp)
{
    m_ownStarts = ownStarts;
    const double share = std::clamp(opp.weights.tieWorth, 0.0, 1.0);
    const int full = maskOf(hand);
    // From the last sets back: a set's ends are worth the set starts they lead to.
    for (int own = kLast; own >= 0; --own) {
        for (int their = kLast; their >= 0; --their) {
            SetEnds& ends = m_ends.at(own).at(their);
            for (int mask = 0; mask < kHandMasks; ++mask) {
                for (int theirs = 0; theirs < opp.handStates(); ++theirs) {
                    ends[kWon][mask][theirs] = (1 - share) + (own < kLast ? m_ends[own + 1][their][kTied][mask][theirs] : 0);
                    ends[kLost][mask][theirs] = -share + (their < kLast ? m_ends[own][their + 1][kTied][mask][theirs] : 0);
                    ends[kTied][mask][theirs] = 0;
                }
            }
            m_game.reset(hand, opp, ends);
            // A tie leads to the same score with the cards left: fewer cards first.
            for (int cards = 0; cards <= 2 * kHandSlots; ++cards) {
                for (int mask = 0; mask < kHandMasks; ++mask) {
                    for (int theirs = 0; theirs < opp.handStates(); ++theirs) {
                        const bool held = (mask & ~full) == 0 && m_game.canonical(mask) == mask && opp.reachable(theirs);
                        if (held && std::popcount(unsigned(mask)) + opp.cardsIn(theirs) == cards)
                            ends[kTied][mask][theirs] = startWorth(mask, theirs);
                    }
                }
            }
        }
    }
}

// A set start is worth itself again when it is tied with no card spent: worked out with that tie
// worth nothing, the worth w and its slope t give the worth that gives itself back, w / (1 - t).
double MatchPlan::startWorth(int mask, int theirs)
{
    m_game.open(mask, theirs);
    const Worth first = m_game.start(mask, theirs, m_ownStarts);
    const double worth = first.value / (1 - std::clamp(first.slope, 0.0, 0.9));
    m_game.settle(worth);
    return worth;
}

const SetEnds& MatchPlan::endsAt(int ownWins, int oppWins) const
{
    return m_ends.at(std::clamp(ownWins, 0, kLast)).at(std::clamp(oppWins, 0, kLast));
}

double matchWorth(const Hand& hand, bool ownStarts, const OppModel& opp)
{
    static thread_local auto plan = std::make_unique<MatchPlan>();
    plan->build(hand, ownStarts, opp);
    return plan->endsAt(0, 0)[kTied][maskOf(hand)][opp.fullHand()];
}

double averageMatchWorth(OppModel opp, TheirHand theirHand)
{
    static const auto hands = newPlayerHands();
    double sum = 0;
    for (const auto& [values, chance] : hands) {
        const Hand hand = plusHand(values);
        if (theirHand == TheirHand::Unseen) {
            opp.seenHand.reset();
            sum += chance * eitherStarting(hand, opp);
            continue;
        }
        for (const auto& [theirs, theirChance] : hands) {
            opp.seenHand = theirs;
            sum += chance * theirChance * eitherStarting(hand, opp);
        }
    }
    return sum;
}

double bestShare(OppModel opp)
{
    // The worth falls as the share asked for rises; where it crosses nothing is the answer. It
    // is nearly a straight line, so the secant through the last two tries finds it in a few steps.
    std::array<double, 2> shares { 0.5, 0.9 };
    std::array<double, 2> worths {};
    const auto worthAt = [&opp](double share) {
        opp.weights.tieWorth = share;
        return averageMatchWorth(opp, TheirHand::Unseen);
    };
    worths = { worthAt(shares[0]), worthAt(shares[1]) };
    for (int step = 0; step < 6 && worths[0] != worths[1] && std::abs(worths[1]) >= 1e-5; ++step) {
        const double next = shares[1] - worths[1] * (shares[1] - shares[0]) / (worths[1] - worths[0]);
        shares = { shares[1], std::clamp(next, 0.0, 1.0) };
        worths = { worths[1], worthAt(shares[1]) };
    }
    return shares[1];
}

} // namespace computer
