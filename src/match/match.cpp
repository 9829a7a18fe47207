#include "match/match.h"

#include "app/game.h"
#include "app/link.h"
#include "app/sounds.h"
#include "cards/frm_cards.h"
#include "match/frm_bust.h"
#include "match/frm_end_match.h"
#include "match/frm_main.h"
#include "match/frm_waiting.h"
#include "wager/frm_wager.h"

Match::Match(Game& game, QObject* parent)
    : QObject(parent)
    , m_game(game)
{
}

Match::~Match() = default;

bool Match::receiveWhoStarts(const QString& starter)
{
    // The starter holds for the whole match.
    if (m_begun)
        return false;
    m_whoStarts = starter;
    return true;
}

FrmCards& Match::cards()
{
    if (!m_cards) {
        m_cards = std::make_unique<FrmCards>(m_game, *this);
        m_cards->Form_Load();
    }
    return *m_cards;
}

FrmWager& Match::wager()
{
    if (!m_wager) {
        m_wager = std::make_unique<FrmWager>(m_game, *this);
        m_wager->Form_Load();
    }
    return *m_wager;
}

FrmMain& Match::table()
{
    if (!m_table)
        m_table = std::make_unique<FrmMain>(m_game, *this);
    return *m_table;
}

FrmWaiting& Match::waiting()
{
    if (!m_waiting)
        m_waiting = std::make_unique<FrmWaiting>(m_game, *this);
    return *m_waiting;
}

FrmBust& Match::showBust(const QString& text, const QString& reason)
{
    unloadBust();
    m_bust = std::make_unique<FrmBust>(m_game, *this);
    Q_EMIT bustChanged();
    m_bust->showResult(text, reason);
    // The peer's continue is awaited from now on.
    m_game.link().peerWatch().waitForPeer();
    return *m_bust;
}

void Match::unloadBust()
{
    if (!m_bust)
        return;
    m_game.unload(Screen::Bust);
    // Its own timer may be what brought us here.
    m_bust.release()->deleteLater();
    Q_EMIT bustChanged();
}

void Match::finish(bool won)
{
    m_finished = true;
    m_endMatch = std::make_unique<FrmEndMatch>(m_game, *this);
    Q_EMIT endMatchChanged();
    m_endMatch->SaveDetails(won ? 1 : 0);
    m_game.PlayWav(won ? sounds::victory : sounds::defeat);
    m_endMatch->showResult(won ? FrmEndMatch::kWon : FrmEndMatch::kLost);
    m_game.unload(Screen::Cards);
}

void Match::startIfDue()
{
    if (m_bust)
        m_bust->startIfDue();
    else if (m_waiting)
        m_waiting->startIfDue();
}

bool Match::recordResult(bool won)
{
    // After a quit or a lost link the result is already in the profile (or the disconnect is).
    if (m_resultRecorded || m_game.link().linkEnding())
        return false;
    m_resultRecorded = true;
    m_game.SaveDetails(won);
    return true;
}
