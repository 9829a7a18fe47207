#pragma once

#include "rules/hand_card.h"

#include <array>
#include <functional>
#include <optional>

// The computer player's choice at its turn on the table: a pure function of what it can see.
namespace computer {

// The hand's cards are the table core's.
using rules::CardPlay;
using rules::CardPlays;
using rules::Hand;
using rules::HandCard;
using rules::HandKind;
using rules::playsOf;

// The total a plain player stands from.
constexpr int kPlainStand = 17;

struct Position {
    int ownTotal = 0;
    Hand hand {};
    bool handPlayedThisTurn = false;
    int ownCardsOnTable = 0; // the table holds nine cards a side
    int oppTotal = 0;
    bool oppStood = false;
    int oppHandCount = rules::kHandSlots;
    // Bit v (1..6) set: the opponent has shown this set that it holds no card of +v, by ending a
    // turn or standing on 20 - v without playing one.
    int oppLacks = 0;
    int ownWins = 0;
    int oppWins = 0;
};

enum class Action { Play, EndTurn, Stand };

struct Move {
    Action action = Action::EndTurn;
    int slot = 0; // 1..4 for Play
    bool minus = false; // for Play: the card counts against the total (a minus card, or a flip card turned)
    // The worth of the set after this move: a win 1, a tie `tieWorth`, the cards either side spends
    // charged with their worth in the sets that follow.
    double chance = 0;

    bool operator==(const Move& other) const
    {
        return action == other.action && slot == other.slot && minus == other.minus;
    }
};

// A player's choice at its turn, once its card of the turn is dealt.
using Brain = std::function<Move(const Position&)>;

// What the strongest level assumes and weighs; tuned by simulation.
struct Weights {
    // What a hand card kept is worth in later sets, in sets, at the start of a match. A card
    // spent is charged when the set ends, by the sets the match is likely still to last after
    // that result: nothing when the result ends the match.
    double keepPlus = 0.12;
    double keepMinus = 0.25;
    double keepFlip = 0.3;
    // A tied set is played again: it is worth what a new set is, the share of decided sets this
    // player wins against the opponent (learnt as it plays; this is the start).
    double tieWorth = 0.6;
    // What a card the opponent spends is worth to this player, charged the same way.
    double oppSpent = 0.2;
    // The opponent's side deck is unseen: taken as the new player's, two plus cards of each
    // value 1 to 5 (the plus cards of each value in it), its hand four of them drawn at random.
    std::array<int, rules::kHandHigh + 1> oppDeckPlus { 0, 2, 2, 2, 2, 2, 0 };
    // The chance that the opponent plays a hand card whenever one makes 20, and stands once it is
    // ahead of a player who has stood; otherwise it never plays one and draws on below its
    // standing total whatever the other side shows.
    double oppPlaysCards = 1.0;
    // The opponent stands from this total.
    int oppStandsFrom = kPlainStand;
    // Whether it draws on from that total while behind a player who has stood (a plain player does not).
    bool oppDrawsWhenBehind = false;

    bool operator==(const Weights&) const = default;
};

// The strongest play: the set as a game of chance played out to its end (every deal, every
// hand card and sign, the opponent's answers after the model above), each hand card spent
// charged with its worth in the sets of the match that follow.
Move decide(const Position& position, const Weights& weights = {});

// The chance that the opponent's hand of `count` cards, drawn from the deck the weights assume,
// holds a plus card of `value`, when it holds none of the values in `lacks` (bit v for value v).
double chanceOppHolds(const Weights& weights, int value, int count, int lacks);

} // namespace computer
