/*
 * Runs one computer player from a timer: each tick calls step, which looks at the current match
 * and makes at most one move. The checks go in order: first the end-of-match screen, then the
 * end-of-set screen, then an ordinary turn once the match has begun. Results go out through
 * setEnded and matchLeft.
 */
#include "computer/table_seat.h"

#include "app/game.h"
#include "match/frm_bust.h"
#include "match/frm_end_match.h"
#include "match/frm_main.h"
#include "match/match.h"
#include "rules/table_core.h"

namespace computer {

TableSeat::TableSeat(Game& game, Brain brain, int tickMs, QObject* parent)
    : QObject(parent)
    , m_game(game)
    , m_brain(std::move(brain))
{
    m_tick.setInterval(tickMs);
    connect(&m_tick, &QTimer::timeout, this, &TableSeat::step);
}

bool TableSeat::step()
{
    Match* match = m_game.currentMatch();
    if (!match)
        return false;
    if (FrmEndMatch* end = match->endMatch()) {
        // Until its continue button shows, the screen is not ready; the next tick looks again.
        if (!end->continueVisible())
            return false;
        // The match ends with the set that gave it.
        const rules::TableCore& table = match->table().core();
        // Read before the click, so the signal reports the table as it stood when the match ended.
        const bool won = table.lastResult() == SetResult::Won;
        const int ownWins = table.wins(rules::Side::You);
        const int oppWins = table.wins(rules::Side::Opp);
        // The match's last set is told here: the end-of-match screen stands in for its end-of-set screen.
        Q_EMIT setEnded(won ? SetResult::Won : SetResult::Lost);
        end->cmdcontinue_Click();
        Q_EMIT matchLeft(won, ownWins, oppWins);
        return true;
    }
    if (FrmBust* bust = match->bust()) {
        const std::optional<SetResult> result = match->table().lastSetResult();
        // Both the button and a recorded result are needed; otherwise nothing is clicked this
        // tick.
        if (!bust->continueVisible() || !result)
            return false;
        bust->cmdcontinue_Click();
        Q_EMIT setEnded(*result);
        return true;
    }
    if (!match->begun())
        return false;
    return playTurn(match->table(), m_brain);
}

} // namespace computer
