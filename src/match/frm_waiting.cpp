#include "match/frm_waiting.h"

#include "app/game.h"
#include "app/link.h"
#include "match/frm_main.h"
#include "match/match.h"

namespace {
constexpr int kTagCheckMs = 500;
}

FrmWaiting::FrmWaiting(Game& game, Match& match)
    : m_game(game)
    , m_match(match)
{
    m_tmrTagCheck.setInterval(m_game.timing().interval(kTagCheckMs));
    connect(&m_tmrTagCheck, &QTimer::timeout, this, &FrmWaiting::tmrTagCheck_Timer);
}

FrmWaiting::~FrmWaiting() = default;

void FrmWaiting::startWaiting()
{
    FrmMain& table = m_match.table();
    table.setEnabled(false);
    m_game.showScreen(Screen::Main);
    m_game.showScreen(Screen::Waiting);
    m_tmrTagCheck.start();
    // Until its "[Play]" the move is the peer's: a peer that never sends it must not hold the player here.
    if (!m_lblWaitingTag)
        m_game.link().peerWatch().waitForPeer();
    Q_EMIT changed();
}

void FrmWaiting::receivePlay()
{
    m_lblWaitingTag = true;
    // A proving peer still owes its seed (and a host the starter): the count goes on until then.
    if (isWaiting() && m_match.readyToStart())
        m_game.link().peerWatch().stop();
    Q_EMIT changed();
}

void FrmWaiting::startIfDue()
{
    if (m_tmrTagCheck.isActive() && m_lblWaitingTag)
        tmrTagCheck_Timer();
}

void FrmWaiting::tmrTagCheck_Timer()
{
    // With a proving peer the starter and the hand come from both seeds, after both "[Play]"s.
    if (!m_lblWaitingTag || !m_match.readyToStart())
        return;
    m_tmrTagCheck.stop();
    m_lblWaitingTag = false;
    FrmMain& table = m_match.table();
    table.drawHand();
    table.setEnabled(true);
    m_game.hideScreen(Screen::Waiting);
    // Nothing more is owed for the set-up; the set's first turn starts its own count.
    m_game.link().peerWatch().stop();
    Q_EMIT changed();
    table.StartAfterReset();
}
