#include "cards/frm_cards.h"

#include "app/game.h"

FrmCards::FrmCards(Game& game)
    : m_game(game)
{
}

FrmCards::~FrmCards() = default;

void FrmCards::Form_Load() { }
const MenuPlace& FrmCards::menuPlace(CardKind kind, int value) const { return const_cast<FrmCards*>(this)->place(kind, value); }
MenuPlace& FrmCards::place(CardKind, int value) { return m_menu[0][qBound(1, value, kValues) - 1]; }
int FrmCards::marker(CardKind) const { return kNoMarker; }
const DeckSlot& FrmCards::slot(int index) const { return m_slots[qBound(1, index, kSlots) - 1]; }
bool FrmCards::buttonVisible(DeckButton button) const { return m_buttons[int(button)]; }
QString FrmCards::buttonCaption(DeckButton) const { return {}; }
void FrmCards::deck_Click(int) { }
void FrmCards::menu_Click(CardKind, int) { }
void FrmCards::cmdBuy_Click() { }
void FrmCards::cmdSell_Click() { }
void FrmCards::cmdDeck_Click() { }
void FrmCards::cmdTrade_Click() { }
void FrmCards::cmdcontinue_Click() { }
void FrmCards::setTxtSend(const QString& text) { m_txtSend = text; }
void FrmCards::txtSend_KeyPress(int) { }
void FrmCards::LoadCards() { }
void FrmCards::LoadSideDeck() { }
int FrmCards::FindFreeDeckSpot() const { return kNoFreeSpot; }
void FrmCards::AddCard(CardKind, int) { }
bool FrmCards::RemoveCard(CardKind, int) { return false; }
void FrmCards::UpdateMenuCard(const QString&, int) { }
void FrmCards::CardtoDeck(CardKind, int) { }
void FrmCards::setMode(DeckMode mode) { m_mode = mode; }
void FrmCards::mode_Change() { }
void FrmCards::wagerAccepted(const QString&, const QString&) { }
