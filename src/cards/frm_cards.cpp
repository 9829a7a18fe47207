// The deck screen's life: loading, the confirm, and the chat copy and input.

#include "cards/frm_cards.h"

#include "app/game.h"
#include "app/link.h"
#include "app/sounds.h"
#include "cards/card_pictures.h"
#include "lobby/frm_connect.h"
#include "net/chat_log.h"
#include "net/message_pump.h"
#include "profile/player_lists.h"

FrmCards::FrmCards(Game& game)
    : m_game(game)
{
}

FrmCards::~FrmCards() = default;

void FrmCards::Form_Load()
{
    setButton(DeckButton::Buy, true);
    setButton(DeckButton::Sell, true);
    setButton(DeckButton::Deck, false);
    setButton(DeckButton::Trade, false);
    setButton(DeckButton::Continue, false);
    m_blockerVisible = true;
    m_trade.visible = false;
    m_lblCredits = m_game.lists().detail(Detail::Credits);

    for (int value = 1; value <= kValues; ++value) {
        place(CardKind::Plus, value).face.name = picture::Plus;
        place(CardKind::Minus, value).face.name = picture::Minus;
        place(CardKind::Flip, value).face.name = picture::FlipPlus;
        for (const CardKind kind : { CardKind::Plus, CardKind::Minus, CardKind::Flip })
            place(kind, value).number.caption = signedValue(kind, value);
    }

    // A profile saved while a slot was emptied has fewer than ten cards; keep ten slots.
    QStringList& deck = m_game.lists().lstSideDeck;
    while (deck.size() < kSlots)
        deck.append(kEmptySlot);
    LoadSideDeck();
    if (!m_game.lists().lstCards.isEmpty())
        LoadCards();
    // A deck with an empty slot opens ready to be filled, never with confirm.
    if (FindFreeDeckSpot() != kNoFreeSpot)
        enterFilling();

    followChatLog();
    Q_EMIT changed();
}

bool FrmCards::takesInput() const
{
    return m_enabled && !m_confirmed && !m_game.isEnding();
}

void FrmCards::wagerAccepted(const QString& wager, const QString& credits)
{
    m_lblWager = wager;
    m_lblCredits = credits;
    m_enabled = true;
    // Confirm comes with the wager, not seconds later: a button that does not answer, and does not
    // say why, looks broken. It waits only while a slot is empty; filling the tenth slot brings it.
    if (m_mode != DeckMode::Filling)
        setButton(DeckButton::Continue, true);
    Q_EMIT changed();
}

void FrmCards::cmdcontinue_Click()
{
    if (!takesInput() || !buttonVisible(DeckButton::Continue))
        return;
    // "0" must never reach the hand.
    if (FindFreeDeckSpot() != kNoFreeSpot)
        return;
    m_confirmed = true;
    m_game.PlayWav(sounds::click);
    // Saved before anything is sent: the file holds the deck the hand is drawn from.
    m_game.WritePlayerFile();
    Q_EMIT deckConfirmed();
    Q_EMIT changed();
}

void FrmCards::setTxtSend(const QString& text)
{
    m_txtSend = text;
}

void FrmCards::txtSend_KeyPress(int key)
{
    FrmConnect* const lobby = m_game.link().lobby();
    if (key != FrmConnect::kEnterKey || !takesInput() || !lobby)
        return;
    // The lobby's input is the one place where lines are sent and "/quit" is run.
    lobby->setTxtSend(m_txtSend);
    m_txtSend.clear();
    Q_EMIT txtSendCleared();
    lobby->txtSend_KeyPress(FrmConnect::kEnterKey);
}

void FrmCards::followChatLog()
{
    ChatLog* const log = m_game.link().chatLog();
    if (!log)
        return;
    // The copy starts as the log stands and follows it; the shop's deal lines live here alone.
    const QList<ChatLine>& lines = log->entries();
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
        m_chatCopy.add(*line);
    connect(log, &ChatLog::lineAdded, &m_chatCopy, &ChatLog::add);
}
