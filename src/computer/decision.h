#pragma once

#include <array>
#include <optional>

// The computer player's choice at its turn on the table: a pure function of what it can see.
namespace computer {

enum class HandKind { Plus, Minus, Flip };

struct HandCard {
    HandKind kind = HandKind::Plus;
    int value = 1; // 1..6
};

struct Position {
    int ownTotal = 0;
    // Slots 1..4 at index 0..3; an empty entry is a slot already played.
    std::array<std::optional<HandCard>, 4> hand {};
    bool handPlayedThisTurn = false;
    int ownCardsOnTable = 0; // the table holds nine cards a side
    int oppTotal = 0;
    bool oppStood = false;
    int oppHandCount = 4;
    int ownWins = 0;
    int oppWins = 0;
};

enum class Action { Play, EndTurn, Stand };

struct Move {
    Action action = Action::EndTurn;
    int slot = 0; // 1..4 for Play
    bool minus = false; // for Play: the card counts against the total (a minus card, or a flip card turned)
    double chance = 0; // the estimated chance of winning the set after this move (a tie counts half)

    bool operator==(const Move& other) const
    {
        return action == other.action && slot == other.slot && minus == other.minus;
    }
};

// What a hand card is worth keeping for later sets, in chances of a set; tuned by simulation.
struct Weights {
    double keepPlus = 0.06;
    double keepMinus = 0.10;
    double keepFlip = 0.12;
    // How much each hand card the opponent still holds helps it out of a bust or up to 20.
    double oppCardHelp = 0.08;
};

Move decide(const Position& position, const Weights& weights = {});

// The chance of winning the set by standing now on `total`, before the opponent's answer.
double standChance(int total, const Position& position, const Weights& weights = {});

} // namespace computer
