#include "computer/opponent_model.h"

#include <algorithm>
#include <cmath>

namespace computer {

namespace {

int handCount(const Position& position)
{
    int count = 0;
    for (const std::optional<HandCard>& card : position.hand)
        count += card ? 1 : 0;
    return count;
}

} // namespace

void OpponentModel::startMatch()
{
    m_matchLacks = 0;
    // The last match's deciding set: from 2-1 only a win ends it, from 1-2 only a loss; from 2-2 it is unknown.
    const int last = rules::kWinsToTakeMatch - 1;
    if (m_ownWins == last && m_oppWins < last)
        ++m_won;
    else if (m_oppWins == last && m_ownWins < last)
        ++m_lost;
}

Position OpponentModel::observe(const Position& position)
{
    const int score = position.ownWins + position.oppWins;
    const int ownCount = handCount(position);
    // The score only falls, and a hand only fills again, when a new match begins.
    if (score < m_score || position.oppHandCount > m_oppCount || ownCount > m_ownCount)
        startMatch();
    else
        countSets(position);
    m_ownWins = position.ownWins;
    m_oppWins = position.oppWins;
    if (position.oppHandCount < rules::kHandSlots)
        m_seenPlay = true;
    // A value it lacks, seen for the first time this match: a player who plays its cards holds
    // one of each value with a chance from its deck, so each such sign makes that less likely.
    const Weights assumed;
    for (int value = 1; value <= rules::kHandHigh; ++value) {
        const int bit = 1 << value;
        if (!(position.oppLacks & bit) || (m_matchLacks & bit) || position.oppHandCount == 0)
            continue;
        const double holds = chanceOppHolds(assumed, value, position.oppHandCount, m_matchLacks);
        if (holds > 0 && holds < 1)
            m_logOdds += std::log(1 - holds);
    }
    m_matchLacks |= position.oppLacks;
    m_score = score;
    m_oppCount = position.oppHandCount;
    m_ownCount = ownCount;
    Position known = position;
    known.oppLacks = m_matchLacks;
    return known;
}

// Sets won and lost, as the score shows them; the set that ends a match goes unseen.
void OpponentModel::countSets(const Position& position)
{
    if (m_score < 0)
        return;
    m_won += std::max(position.ownWins - m_ownWins, 0);
    m_lost += std::max(position.oppWins - m_oppWins, 0);
}

double OpponentModel::setShare() const
{
    // Ten sets' worth of an even start, so the first few sets do not swing it.
    constexpr double kPrior = 10;
    return (m_won + kPrior / 2) / (m_won + m_lost + kPrior);
}

double OpponentModel::playsCards() const
{
    if (m_seenPlay)
        return 1.0;
    return 1.0 / (1.0 + std::exp(-m_logOdds));
}

} // namespace computer
