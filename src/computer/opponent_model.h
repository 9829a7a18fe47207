#pragma once

#include "computer/decision.h"

// What the strongest level learns of its opponent from what the table shows, over a match and
// from match to match: whether it plays hand cards at all, and which values its hand lacks.
namespace computer {

class OpponentModel {
public:
    // The position with what earlier sets of the match showed added; learns from it as well.
    Position observe(const Position& position);

    // The chance that the opponent plays a hand card whenever it makes 20 (and so, as such plain
    // players do, stands once it is ahead of a player who has stood), against a player who never
    // plays one and draws on below its standing total.
    double playsCards() const;

    // The share of decided sets this player has won against the opponent so far, from an even
    // start: what a tied set, played again, is worth to it.
    double setShare() const;

private:
    void startMatch();
    void countSets(const Position& position);

    double m_logOdds = 0; // of playing cards against never playing them
    bool m_seenPlay = false;
    int m_matchLacks = 0; // values the opponent has shown it lacks this match
    int m_score = -1; // set wins of both sides at the last look
    int m_ownWins = 0;
    int m_oppWins = 0;
    double m_won = 0; // sets seen won and lost
    double m_lost = 0;
    int m_oppCount = -1;
    int m_ownCount = -1;
};

} // namespace computer
