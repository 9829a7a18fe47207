#include "wager/frm_wager.h"

#include "app/game.h"
#include "match/match.h"

FrmWager::FrmWager(Game& game)
    : m_game(game)
{
}

FrmWager::~FrmWager() = default;

void FrmWager::Form_Load() { }
QString FrmWager::lastwager() const { return m_game.match().lastWager(); }
void FrmWager::enterScreen(const QString& credits) { m_lblCredits = credits; m_entered = true; }
void FrmWager::setTxtWager(const QString& text) { m_txtWager = text; }
void FrmWager::txtWager_LostFocus() { }
void FrmWager::cmdcontinue_Click() { }
void FrmWager::cmdaccept_Click() { }
void FrmWager::receiveOffer(const QString&) { }
void FrmWager::receiveAccept() { }
bool FrmWager::Acceptwager() { return false; }
