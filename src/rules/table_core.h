#pragma once

#include "rules/hand_card.h"
#include "rules/set_result.h"

#include <array>
#include <optional>
#include <vector>

// The table's rules as a value: both sides' rows and totals, who has stood, whose turn it is,
// this player's hand, which of the opponent's hand slots are played, and the set score. Every
// change is a move, and a move the rules do not allow is refused and changes nothing.
namespace rules {

// The two sides of the table, as this player sees it.
enum class Side { You, Opp };

constexpr Side other(Side side) { return side == Side::You ? Side::Opp : Side::You; }

// A card on one side of the table: dealt from the main deck, or played from a hand.
struct TableCard {
    std::optional<HandCard> hand; // none: a main-deck card
    int delta = 0; // what it adds to the total

    bool operator==(const TableCard&) const = default;
};

enum class MoveKind { Deal, PlayHand, Stand, EndTurn, EndSet };

struct TableMove {
    Side side = Side::You;
    MoveKind kind = MoveKind::EndTurn;
    int value = 0; // Deal: the card's value
    int slot = 0; // PlayHand: 1..kHandSlots
    bool minus = false; // PlayHand: a flip card counts against the total
    HandCard card {}; // PlayHand of the opponent: the card it shows (this player's comes from its hand)
    SetResult result = SetResult::Tied; // EndSet: the result the side gives the set, for this player

    static TableMove deal(Side side, int value) { return { side, MoveKind::Deal, value }; }
    static TableMove playHand(int slot, bool minus) { return { Side::You, MoveKind::PlayHand, 0, slot, minus }; }
    static TableMove oppHand(int slot, HandCard card, bool minus)
    {
        return { Side::Opp, MoveKind::PlayHand, 0, slot, minus, card };
    }
    static TableMove stand(Side side) { return { side, MoveKind::Stand }; }
    static TableMove endTurn(Side side) { return { side, MoveKind::EndTurn }; }
    // The side to move ends the set with the result that follows from the table.
    static TableMove endSet(Side side, SetResult result) { return { side, MoveKind::EndSet, 0, 0, false, {}, result }; }
};

class TableCore {
public:
    // The hand of the match, before its first set: every slot holds its card.
    void setHand(const Hand& hand) { m_hand = hand; }
    // Between sets: rows, totals and stands cleared, no set running; hands and score stay.
    void clearSet();
    // A set begins with `starter` to move.
    void startSet(Side starter);

    bool allows(const TableMove& move) const;
    // Refused (false) when the rules do not allow it. Ending a turn above twenty loses the set,
    // and once both have stood it decides the set on the totals.
    bool apply(const TableMove& move);

    // What ending this side's turn now would decide, for this player; none while the set goes on.
    std::optional<SetResult> resultIfTurnEnds(Side side) const;
    // The result no move still open can change: the side to move can no longer play a hand card,
    // and ending its turn decides the set. None while the set could still go either way (a side
    // above twenty may yet play a minus card), or no set runs.
    std::optional<SetResult> certainResult() const;
    // The result of the set that ended last; none before the first.
    std::optional<SetResult> lastResult() const { return m_lastResult; }

    bool running() const { return m_turn.has_value(); }
    bool toMove(Side side) const { return m_turn == side; }

    int total(Side side) const { return at(side).total; }
    // Above twenty: the set is lost unless a minus card brings the total back within the turn.
    bool over(Side side) const { return total(side) > kTwenty; }
    const std::vector<TableCard>& row(Side side) const { return at(side).row; }
    bool stood(Side side) const { return at(side).stood; }
    StandState standState() const;
    bool dealt(Side side) const { return at(side).dealt; } // its card of this turn has come
    bool playedHand(Side side) const { return at(side).playedHand; } // a hand card this turn
    // Turns this side has begun in the match, the running one included: both tables count the same.
    int turnsBegun(Side side) const { return at(side).turns; }

    const Hand& hand() const { return m_hand; }
    bool oppHolds(int slot) const; // slot 1..kHandSlots
    int oppHandCount() const;

    // Sets won in this match; the side that reaches kWinsToTakeMatch has taken it.
    int wins(Side side) const { return at(side).wins; }
    bool matchOver() const;

    bool operator==(const TableCore&) const = default;

private:
    struct SideState {
        int total = 0;
        std::vector<TableCard> row;
        bool stood = false;
        bool dealt = false;
        bool playedHand = false;
        int wins = 0;
        int turns = 0;

        bool operator==(const SideState&) const = default;
    };

    SideState& at(Side side) { return m_sides.at(side == Side::You ? 0 : 1); }
    const SideState& at(Side side) const { return m_sides.at(side == Side::You ? 0 : 1); }
    bool allowsHand(const TableMove& move) const;
    bool allowsStand(Side side) const;
    void playHand(const TableMove& move);
    void endTurn(Side side);
    void endSet(SetResult result);
    void beginTurn(Side side);

    std::array<SideState, 2> m_sides;
    Hand m_hand {};
    std::array<bool, kHandSlots> m_oppPlayed {};
    std::optional<Side> m_turn;
    std::optional<SetResult> m_lastResult;
};

} // namespace rules
