#pragma once

#include "computer/decision.h"
#include "rules/set_result.h"

#include <optional>
#include <utility>
#include <vector>

// The rest of a set worked out to its end, for the strongest level's decisions and for the worth
// of whole matches.
namespace computer {

constexpr int kHandMasks = 1 << rules::kHandSlots;
constexpr int kOppCounts = rules::kHandSlots + 1;
// The most states the opponent's hand is told apart in: which of its slots it still holds.
constexpr int kOppHands = 1 << rules::kHandSlots;

// What the end of a set is worth, by its result (SetResult) and the hand cards each side still holds then
// (a mask of our slots; the number of theirs, or the mask of them when their hand is seen).
using ByCards = std::array<std::array<double, kOppHands>, kHandMasks>;
using SetEnds = std::array<ByCards, 3>;

// The slots of a hand that hold a card.
int maskOf(const Hand& hand);

// A worth, and how it moves with the worth of a tie that is still being solved for.
struct Worth {
    double value = 0;
    double slope = 0;

    Worth operator+(const Worth& other) const { return { value + other.value, slope + other.slope }; }
    Worth operator*(double factor) const { return { value * factor, slope * factor }; }
};

// How the opponent is taken to answer: a plain player whose unseen hand is drawn from its deck.
struct OppModel {
    Weights weights;
    int lacks = 0; // values its hand has shown it lacks (bit v for value v)
    double plays = 1; // the chance it plays a hand card whenever one makes 20
    // Its hand's values, slot by slot, for a yardstick that sees them; a player never does.
    std::optional<std::array<int, rules::kHandSlots>> seenHand;

    // The states its hand is told apart in, and the one it starts a match in.
    int handStates() const { return seenHand ? kOppHands : kOppCounts; }
    int fullHand() const { return seenHand ? kOppHands - 1 : rules::kHandSlots; }
    // The cards a state holds, and whether play can lead to it: a seen hand plays the first of
    // its cards of a value first.
    int cardsIn(int theirs) const;
    bool reachable(int theirs) const;

    bool operator==(const OppModel&) const = default;
};

// The rest of a set from one moment on. Our side: total, the hand cards left (a mask of slots),
// whether we have stood. Theirs: total, their hand (how many cards, or which when it is seen),
// whether they have stood.
// Two kinds of moment are remembered: the start of our turn (we have not stood) and the start of
// theirs (they have not stood); every other moment is worked out from those. What the set's ends
// are worth is the caller's. Cards of the same kind and value are one card twice: masks keep the
// lowest slots of each (`canonical`).
class SetGame {
public:
    // A new hand, opponent or worth of the ends: the tables start over.
    void reset(const Hand& hand, const OppModel& opp, const SetEnds& ends);

    const Hand& hand() const { return m_hand; }
    const OppModel& opp() const { return m_opp; }

    int canonical(int mask) const { return m_canonical[mask]; }
    // Whether slot i holds the first card of its kind and value among those in `mask`.
    bool firstOfItsKind(int mask, int i) const;

    // Solving for the worth of a tie with these cards left: until `settle`, every worth carries
    // its slope in it.
    void open(int mask, int theirs) { m_open = std::pair { mask, theirs }; }
    // The tie with the open cards is worth `worth`: what was worked out with them takes it in.
    void settle(double worth);

    // A new set from 0 to 0.
    Worth start(int mask, int theirs, bool ownStarts);
    // Our total just changed (a deal or a hand card) and we may still stand or end the turn.
    Worth standOrEnd(int own, int opp, int mask, int theirs, bool oppStood);
    Worth stand(int own, int opp, int mask, int theirs, bool oppStood);
    Worth endTurn(int own, int opp, int mask, int theirs, bool oppStood);

private:
    template <typename AfterDeal>
    Worth dealt(std::vector<float>& values, std::vector<float>& slopes, std::size_t at, const AfterDeal& afterDeal);
    Worth afterDeal(int own, int opp, int mask, int theirs, bool oppStood);
    Worth ourTurn(int own, int opp, int mask, int theirs, bool oppStood);
    Worth theirTurn(int own, int opp, int mask, int theirs, bool ownStood);
    Worth theirAnswer(int own, int opp, int mask, int theirs, bool ownStood);
    Worth plainAnswer(int own, int opp, int mask, int theirs, bool ownStood);
    Worth theyStand(int own, int opp, int mask, int theirs, bool ownStood);
    Worth theyDrawOn(int own, int opp, int mask, int theirs, bool ownStood);
    Worth compare(int own, int opp, int mask, int theirs) const;
    Worth end(SetResult result, int mask, int theirs) const;
    int canonicalOf(int mask) const;
    std::size_t index(int own, int opp, int mask, int theirs, bool flag) const;
    void seeHand(const std::array<int, rules::kHandSlots>& values, int theirs, int value);

    Hand m_hand {};
    OppModel m_opp;
    SetEnds m_ends {};
    std::optional<std::pair<int, int>> m_open;
    std::array<int, kHandMasks> m_canonical {};
    // Their hand's chance to hold a card of each value, and its state once it has played it.
    std::array<std::array<double, rules::kHandHigh + 1>, kOppHands> m_holds {};
    std::array<std::array<int, rules::kHandHigh + 1>, kOppHands> m_afterPlay {};
    std::vector<float> m_ours;
    std::vector<float> m_theirs;
    std::vector<float> m_oursSlope;
    std::vector<float> m_theirsSlope;
};

} // namespace computer
