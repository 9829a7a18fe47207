#pragma once

#include "computer/set_game.h"

// The worth of whole matches played as well as they can be against a plain player: the yardstick
// the strongest level is measured by. Qt-free.
namespace computer {

// The worth of every set start of a match with one hand: each score, each subset of our hand
// cards, each hand of theirs, with every set after it played out the same way. A set won is
// worth 1 - share, one lost -share (share: `weights.tieWorth`), a tie nothing but the set again;
// so a match is worth the sets it wins beyond that share of those decided.
class MatchPlan {
public:
    void build(const Hand& hand, bool ownStarts, const OppModel& opp);

    // What a set's ends are worth at a score, the rest of the match counted in; masks keep the
    // lowest slots of each kind and value (SetGame::canonical).
    const SetEnds& endsAt(int ownWins, int oppWins) const;

private:
    double startWorth(int mask, int theirs);

    bool m_ownStarts = true;
    std::array<std::array<SetEnds, rules::kWinsToTakeMatch>, rules::kWinsToTakeMatch> m_ends {};
    SetGame m_game;
};

// A whole match's worth, from its start with this hand (see MatchPlan).
double matchWorth(const Hand& hand, bool ownStarts, const OppModel& opp);

enum class TheirHand { Unseen, Seen };

// A whole match's worth, averaged over every hand of the new player's side deck (two plus cards of
// each value 1 to 5) and either side starting; with their hand seen, over every hand of that deck
// on their side as well.
double averageMatchWorth(OppModel opp, TheirHand theirHand);

// The highest share of decided sets any player with the new player's side deck can win against
// the plain player `opp` describes: the share at which the best play's matches, over every hand
// of that deck and either side starting, are worth nothing.
double bestShare(OppModel opp);

} // namespace computer
