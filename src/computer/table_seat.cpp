#include "computer/table_seat.h"

#include "app/game.h"
#include "match/frm_bust.h"
#include "match/frm_end_match.h"
#include "match/frm_main.h"
#include "match/match.h"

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
        if (!end->continueVisible())
            return false;
        const bool won = end->lblEnd() == FrmEndMatch::kWon;
        // The deciding set lights no marker.
        const FrmMain& table = match->table();
        const int ownWins = won ? FrmMain::kWinsToTakeMatch : table.yourWins();
        const int oppWins = won ? table.oppWins() : FrmMain::kWinsToTakeMatch;
        // The match's last set is told here: the end-of-match screen stands in for its end-of-set screen.
        Q_EMIT setEnded(won ? SetResult::Won : SetResult::Lost);
        end->cmdcontinue_Click();
        Q_EMIT matchLeft(won, ownWins, oppWins);
        return true;
    }
    if (FrmBust* bust = match->bust()) {
        if (!bust->continueVisible())
            return false;
        const QString text = bust->lblBust();
        const SetResult result = text == FrmBust::kWon ? SetResult::Won
            : text == FrmBust::kLost                   ? SetResult::Lost
                                                       : SetResult::Tied;
        bust->cmdcontinue_Click();
        Q_EMIT setEnded(result);
        return true;
    }
    if (!match->begun())
        return false;
    return playTurn(match->table(), m_brain);
}

} // namespace computer
