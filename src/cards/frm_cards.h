#pragma once

#include "cards/card_face.h"
#include "common/card_code.h"
#include "common/window_title.h"
#include "net/chat_log.h"
#include "rules/rules.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class Game;

// The deck screen's four modes; the number is the mode's caption.
enum class DeckMode {
    Filling = 1, // a side-deck slot is empty: menu clicks fill it
    Buying = 2,
    Selling = 3,
    Complete = 4, // all ten slots filled: the menu is blocked
};

// The label buttons of the deck screen.
enum class DeckButton { Buy, Sell, Deck, Continue, Trade };

// One place of the collection menu: the face, its fixed sign and value ("+4", "-4", "±4")
// and the number of copies owned. The three are shown and hidden together, except in buy
// mode, where the count stays hidden.
struct MenuPlace {
    CardPicture face { {}, false };
    CardLabel number { {}, false };
    CardLabel count { QStringLiteral("0"), false };
};

// A side-deck slot on screen: an empty slot has no picture and an empty label.
struct DeckSlot {
    CardPicture deck;
    CardLabel dl;
};

// The trade panel of buy and sell mode: the selected card, its price or resale value,
// the copies owned, and the caption of the action button.
struct TradePanel {
    bool visible = false;
    QString lblCard; // code of the selected card, e.g. "p3"
    CardPicture tradecard;
    QString tradecardval = QStringLiteral("?"); // "?" while nothing is selected
    QString lblCost = QStringLiteral("?");
    QString lblAmount = QStringLiteral("?"); // "-" when buying, copies owned when selling
    QString lblBuyorSell = QStringLiteral("Cost:");
    // The card the trade is about, while one is selected.
    std::optional<CardCode> selected;
};

// The deck screen: the ten side-deck slots, the collection menu with its counts and
// first-index markers, the shop, the chat copy and the confirm. Works on the profile's lists in
// memory; they are saved at confirm, and the match (told by deckConfirmed) seats the player at the
// table. Loaded by the match at the lobby's continue, dropped with the match.
class FrmCards : public QObject {
    Q_OBJECT

public:
    static inline const QString kCaption = window_title::of(QStringLiteral("Configure Deck"));
    static inline const QString kBlocker = QStringLiteral("(deck full)");
    static constexpr int kValues = rules::kHandHigh; // menu values 1..6 per kind
    static constexpr int kSlots = rules::kSideDeckSlots; // slots 1..10 show lstSideDeck entries 0..9
    static constexpr int kNoFreeSpot = -99;
    static constexpr int kNoMarker = -1;

    explicit FrmCards(Game& game);
    ~FrmCards() override;

    // Lays the screen out, draws the slots and loads the collection.
    void Form_Load();

    // What the screen draws.
    bool enabled() const { return m_enabled; }
    DeckMode mode() const { return m_mode; }
    // Kind Plus, Minus or Flip, value 1..6.
    const MenuPlace& menuPlace(CardKind kind, int value) const;
    // Index in lstCards of the first card of a collection kind; kNoMarker when there is none.
    int marker(CardKind kind) const;
    // Slot 1..10.
    const DeckSlot& slot(int index) const;
    const TradePanel& trade() const { return m_trade; }
    bool buttonVisible(DeckButton button) const;
    // "buy", "sell", "deck", "confirm", and for Trade "buy" or "sell" by mode.
    QString buttonCaption(DeckButton button) const;
    bool blockerVisible() const { return m_blockerVisible; }
    // Whether a click on this slot or menu place would do anything now; the screen shows it so.
    bool slotTakesClick(int index) const;
    bool menuTakesClick(CardKind kind, int value) const;
    // What a click does now, in one line under the screen's title.
    QString hint() const;
    // In the shop: whether the player can pay for the card now. The shop also shows the cards
    // the player cannot afford yet, dimmed, with their prices; only affordable ones take a click.
    bool menuAffordable(CardKind kind, int value) const;
    bool menuShowsUnaffordable(CardKind kind, int value) const;
    // Tooltips: what the card or button is and what a click on it does now.
    QString slotTip(int index) const;
    QString menuTip(CardKind kind, int value) const;
    QString buttonTip(DeckButton button) const;
    // The trade panel's second line as the player reads it: copies owned when buying, copies left
    // when selling; empty while nothing is selected (never a bare "-" or "?").
    QString tradeAmountTitle() const;
    QString tradeAmountText() const;
    QString tradeCostText() const;
    // A menu card as its number label shows it: "+4", "-4", "±4".
    static QString signedValue(CardKind kind, int value);
    QString lblCredits() const { return m_lblCredits; }
    QString lblWager() const { return m_lblWager; }
    // The copy of the chat log, newest line first, with the shop's deal lines in front.
    QString txtOutput() const { return m_chatCopy.text(); }
    ChatLog& chatCopy() { return m_chatCopy; }
    QString txtSend() const { return m_txtSend; }
    // Confirm has handed over to the table; the screen is hidden and takes no more input.
    bool confirmed() const { return m_confirmed; }

    // The player's actions. Each is ignored while the screen is disabled or when its
    // target is not shown.
    void deck_Click(int index); // slot 1..10
    // A menu face or its number label: f_Click, m_Click, p_Click (and fl, ml, pl).
    void menu_Click(CardKind kind, int value);
    void cmdBuy_Click();
    void cmdSell_Click();
    void cmdDeck_Click();
    void cmdTrade_Click();
    void cmdcontinue_Click();
    void setTxtSend(const QString& text);
    // Enter sends the line through the lobby's chat input.
    void txtSend_KeyPress(int key);

    // Collection and side deck (the profile's lstCards and lstSideDeck).
    void LoadCards();
    void LoadSideDeck();
    int FindFreeDeckSpot() const;
    void AddCard(CardKind cardtype, int valu);
    // True when a copy was there to take out.
    bool RemoveCard(CardKind cardtype, int valu);
    void UpdateMenuCard(const QString& card, int addsub);
    void CardtoDeck(CardKind cardtype, int valu);

    // Sets the mode and lays the screen out for it.
    void setMode(DeckMode mode);
    void mode_Change();

    // The wager is settled: the deck screen is released, confirm with it unless a slot is empty.
    void wagerAccepted(const QString& wager, const QString& credits);

Q_SIGNALS:
    // Anything the screen draws, other than the chat copy, changed.
    void changed();
    // The chat input was taken (sent through the lobby).
    void txtSendCleared();
    // The deck is confirmed and saved: the player goes to the table with a hand drawn from it.
    void deckConfirmed();

private:
    MenuPlace& place(CardKind kind, int value);
    int& markerRef(CardKind kind);
    void setCount(CardKind kind, int value, qint64 count);
    void Xn_Change(CardKind kind, int value);
    void showOwnedCards();
    void showAffordableCards();
    void selectCard(CardKind kind, int value);
    void clearSelection();
    void setButton(DeckButton button, bool visible);
    void showSlot(int index);
    // A slot is empty: the deck is being filled.
    void enterFilling();
    void putDealLine(const QString& line);
    void followChatLog();
    bool takesInput() const;

    Game& m_game;
    bool m_enabled = false;
    bool m_confirmed = false;
    DeckMode m_mode = DeckMode::Complete;
    // Kinds in the order f, m, p; values 1..6 at index value - 1.
    std::array<std::array<MenuPlace, kValues>, 3> m_menu;
    std::array<int, 3> m_markers { kNoMarker, kNoMarker, kNoMarker };
    std::array<DeckSlot, kSlots> m_slots;
    TradePanel m_trade;
    std::array<bool, 5> m_buttons {}; // by DeckButton
    bool m_blockerVisible = true;
    QString m_lblTrade = QStringLiteral("buy");
    QString m_lblCredits;
    QString m_lblWager;
    ChatLog m_chatCopy;
    QString m_txtSend;
};
