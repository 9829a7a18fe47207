/*
 * Holds the state of the end-of-set screen. showResult stores the texts, shows the screen and
 * starts a one-shot timer that later reveals the continue button. Continue resets this table's
 * round, which sends the reset to the peer, and starts a repeating poll. The poll, or a call to
 * startIfDue, starts the next set only once the table reports that the peer's reset has arrived.
 * Each state change emits changed() so the screen redraws.
 */
#include "match/frm_bust.h"

#include "app/game.h"
#include "match/frm_main.h"
#include "match/match.h"

namespace {
constexpr int kButtonAppearMs = 1000;
// This is the poll interval for the peer's reset. The timer is not single-shot, so it repeats
// until stopped.
constexpr int kWaitforResetMs = 200;
}

QString FrmBust::caption(SetResult result)
{
    switch (result) {
    case SetResult::Won:
        return kWon;
    case SetResult::Lost:
        return kLost;
    case SetResult::Tied:
        break;
    }
    // Tied leaves the switch and reaches this line, as does any value outside the three cases.
    return kTied;
}

FrmBust::FrmBust(Game& game, Match& match)
    : m_game(game)
    , m_match(match)
{
    m_tmrButtonAppear.setInterval(m_game.timing().interval(kButtonAppearMs));
    m_tmrButtonAppear.setSingleShot(true);
    connect(&m_tmrButtonAppear, &QTimer::timeout, this, &FrmBust::tmrButtonAppear_Timer);
    m_tmrWaitforReset.setInterval(m_game.timing().interval(kWaitforResetMs));
    connect(&m_tmrWaitforReset, &QTimer::timeout, this, &FrmBust::tmrWaitforReset_Timer);
}

FrmBust::~FrmBust() = default;

void FrmBust::showResult(const QString& text, const QString& reason)
{
    m_lblBust = text;
    m_lblReason = reason;
    m_game.showScreen(Screen::Bust);
    m_tmrButtonAppear.start();
    Q_EMIT changed();
}

void FrmBust::tmrButtonAppear_Timer()
{
    m_tmrButtonAppear.stop();
    m_continueVisible = true;
    m_lblContinueVisible = true;
    Q_EMIT changed();
}

void FrmBust::cmdcontinue_Click()
{
    // Clicks before the button appears, or after the first continue, are ignored, so the reset
    // goes out once per set.
    if (!m_continueVisible)
        return;
    m_continueVisible = false;
    m_lblContinueVisible = false;
    m_match.table().ResetRound();
    m_tmrWaitforReset.start();
    // The caption becomes "waiting..." and is shown alone while the button stays hidden.
    m_lblContinue = kWaiting;
    m_lblContinueVisible = true;
    Q_EMIT changed();
}

void FrmBust::startIfDue()
{
    // This does nothing until this player has continued, so a peer reset that arrives earlier
    // waits for continue.
    if (m_tmrWaitforReset.isActive() && m_match.table().lblResetSwtch())
        tmrWaitforReset_Timer();
}

void FrmBust::tmrWaitforReset_Timer()
{
    FrmMain& table = m_match.table();
    // The peer's reset has not come yet, so the timer keeps polling.
    if (!table.lblResetSwtch())
        return;
    m_tmrWaitforReset.stop();
    m_game.hideScreen(Screen::Bust);
    table.StartAfterReset();
    m_match.unloadBust(); // deletes this object later; nothing of it is used below
    table.setEnabled(true);
}
