// The deck screen's modes, what the menu offers in each, selecting a card into the trade
// panel, and buying and selling it.

#include "cards/frm_cards.h"

#include "app/game.h"
#include "app/sounds.h"
#include "cards/price_lists.h"
#include "common/numeric_text.h"
#include "profile/player_lists.h"

namespace {

// Menu order of the layout passes: plus, minus, flip.
constexpr std::array<CardKind, 3> kLayoutKinds { CardKind::Plus, CardKind::Minus, CardKind::Flip };

// The same placeholder the trade texts test for; clearSelection writes it and selectCard compares
// against it.
const QString kUnselected = QStringLiteral("?");

} // namespace

// Reads the flag last set by setButton. The click handlers also use it as a guard, so a hidden
// button's handler does nothing.
bool FrmCards::buttonVisible(DeckButton button) const
{
    return m_buttons[size_t(button)];
}

// Trade's caption is m_lblTrade, which mode_Change sets to "buy" or "sell".
QString FrmCards::buttonCaption(DeckButton button) const
{
    switch (button) {
    case DeckButton::Buy:
        return QStringLiteral("buy");
    case DeckButton::Sell:
        return QStringLiteral("sell");
    case DeckButton::Deck:
        return QStringLiteral("deck");
    case DeckButton::Continue:
        return QStringLiteral("confirm");
    case DeckButton::Trade:
        return m_lblTrade;
    }
    return QString();
}

void FrmCards::setButton(DeckButton button, bool visible)
{
    m_buttons[size_t(button)] = visible;
}

// Because of this check, a second setMode to the current mode keeps the current selection.
void FrmCards::setMode(DeckMode mode)
{
    // Like a caption, the mode runs its hook only when it changes.
    if (m_mode == mode)
        return;
    m_mode = mode;
    mode_Change();
}

// The ifs overlap, and later ones override earlier ones. For Buying: Sell shown, blocker off,
// trade shown, Deck shown, Continue hidden, then Buy hidden. For Complete: Sell and Buy shown,
// then Deck hidden, Continue shown, blocker on, trade hidden. Filling hides Sell, Buy and Deck and
// leaves Continue, the blocker and the trade panel as they were. Credits are reread first so the
// shop offer uses the current amount.
void FrmCards::mode_Change()
{
    const DeckMode m = m_mode;
    m_lblCredits = m_game.lists().detail(Detail::Credits);
    if (m == DeckMode::Filling) {
        setButton(DeckButton::Sell, false);
        setButton(DeckButton::Buy, false);
        setButton(DeckButton::Deck, false);
    }
    if (m == DeckMode::Buying || m == DeckMode::Complete)
        setButton(DeckButton::Sell, true);
    if (m == DeckMode::Buying || m == DeckMode::Selling) {
        m_blockerVisible = false;
        m_trade.visible = true;
        setButton(DeckButton::Deck, true);
        setButton(DeckButton::Continue, false);
    }
    if (m == DeckMode::Selling || m == DeckMode::Complete)
        setButton(DeckButton::Buy, true);
    if (m == DeckMode::Complete) {
        setButton(DeckButton::Deck, false);
        setButton(DeckButton::Continue, true);
        m_blockerVisible = true;
        m_trade.visible = false;
    }
    if (m == DeckMode::Buying) {
        setButton(DeckButton::Buy, false);
        m_trade.lblBuyorSell = QStringLiteral("Cost");
        m_lblTrade = QStringLiteral("buy");
        showAffordableCards();
    } else if (m == DeckMode::Selling) {
        setButton(DeckButton::Sell, false);
        m_trade.lblBuyorSell = QStringLiteral("Value");
        m_lblTrade = QStringLiteral("sell");
        showOwnedCards();
    } else {
        showOwnedCards();
    }
    // Every mode change ends with no card selected and one changed signal for the screen.
    clearSelection();
    Q_EMIT changed();
}

// A place is shown exactly when its count caption parses to a non-zero number, so a card with no
// copies vanishes from the collection and sell views.
void FrmCards::showOwnedCards()
{
    for (int value = 1; value <= kValues; ++value) {
        for (const CardKind kind : kLayoutKinds) {
            MenuPlace& menu = place(kind, value);
            if (numeric::valueOf(menu.count.caption) != 0)
                CardShow(menu.face, menu.number, menu.count);
            else
                Cardhide(menu.face, menu.number, menu.count);
        }
    }
}

// A card priced above the credits is hidden; an equal price is shown. Counts are hidden for every
// place either way.
void FrmCards::showAffordableCards()
{
    const qint64 credits = numeric::valueOf(m_lblCredits);
    const PriceLists& prices = m_game.prices();
    for (int value = 1; value <= kValues; ++value) {
        for (const CardKind kind : kLayoutKinds) {
            MenuPlace& menu = place(kind, value);
            if (prices.price(kind, value) > credits)
                Cardhide(menu.face, menu.number, menu.count);
            else
                CardShow(menu.face, menu.number, menu.count);
            // Buy mode offers every card, owned or not, so counts would mislead.
            menu.count.visible = false;
        }
    }
}

// Writes the placeholder into every trade text and drops the selected code.
void FrmCards::clearSelection()
{
    m_trade.tradecard.name.clear();
    m_trade.selected.reset();
    m_trade.tradecardval = kUnselected;
    m_trade.lblCost = kUnselected;
    m_trade.lblAmount = kUnselected;
    // tradecardval's hook: the action button exactly while a card is selected.
    setButton(DeckButton::Trade, false);
}

// In the shop the panel shows the listed price entry and "-" as the amount. When selling, it shows
// half the price and the owned count.
void FrmCards::selectCard(CardKind kind, int value)
{
    const MenuPlace& menu = place(kind, value);
    m_trade.tradecard.name = menu.face.name;
    m_trade.tradecardval = menu.number.caption;
    // Trade is offered only when the place's number caption is not the placeholder.
    setButton(DeckButton::Trade, m_trade.tradecardval != kUnselected);
    const PriceLists& prices = m_game.prices();
    if (m_mode == DeckMode::Buying) {
        m_trade.lblCost = prices.entry(kind, value);
        m_trade.lblAmount = QStringLiteral("-");
    } else {
        m_trade.lblCost = numeric::text(prices.price(kind, value) / 2);
        m_trade.lblAmount = menu.count.caption;
    }
    m_trade.lblCard = kindLetter(kind) + QString::number(value);
    m_trade.selected = CardCode { kind, value };
    Q_EMIT changed();
}

// Only the three collection kinds with values 1..kValues take a click. Clicks are refused while
// input is off, while the blocker covers the menu, in Complete mode, and on hidden places.
bool FrmCards::menuTakesClick(CardKind kind, int value) const
{
    const bool collectionKind = kind == CardKind::Flip || kind == CardKind::Minus || kind == CardKind::Plus;
    if (!takesInput() || m_blockerVisible || m_mode == DeckMode::Complete || !collectionKind || value < 1
        || value > kValues)
        return false;
    return menuPlace(kind, value).face.visible; // a hidden place cannot be clicked
}

// In Filling mode a click puts the card in the deck at once; in the shop and sell modes it only
// selects the card for the trade panel.
void FrmCards::menu_Click(CardKind kind, int value)
{
    if (!menuTakesClick(kind, value))
        return;
    switch (m_mode) {
    case DeckMode::Filling:
        CardtoDeck(kind, value);
        break;
    case DeckMode::Buying:
    case DeckMode::Selling:
        selectCard(kind, value);
        break;
    case DeckMode::Complete:
        break;
    }
}

// Each mode button is refused while hidden. The Buy button, for instance, is hidden while already
// buying, so this does not reach setMode again.
void FrmCards::cmdBuy_Click()
{
    if (!takesInput() || !buttonVisible(DeckButton::Buy))
        return;
    setMode(DeckMode::Buying);
    m_game.PlayWav(sounds::click);
}

void FrmCards::cmdSell_Click()
{
    if (!takesInput() || !buttonVisible(DeckButton::Sell))
        return;
    setMode(DeckMode::Selling);
    m_game.PlayWav(sounds::click);
}

void FrmCards::cmdDeck_Click()
{
    if (!takesInput() || !buttonVisible(DeckButton::Deck))
        return;
    setMode(DeckMode::Complete);
    m_game.PlayWav(sounds::click);
}

void FrmCards::cmdTrade_Click()
{
    if (!takesInput() || !buttonVisible(DeckButton::Trade))
        return;
    // A visible Trade button with no selected code does nothing.
    if (!m_trade.selected)
        return;
    const CardCode card = *m_trade.selected;
    PlayerLists& lists = m_game.lists();
    const qint64 price = m_game.prices().price(card.kind, card.value);
    const QString face = signedValue(card.kind, card.value);
    if (m_mode == DeckMode::Buying) {
        // The offer already leaves out what the player cannot pay; credits never go below 0.
        if (price > lists.number(Detail::Credits))
            return;
        m_game.PlayWav(sounds::beep);
        putDealLine(QStringLiteral("[Purchased %1 card for %2 credits]").arg(face, numeric::text(price)));
        // Credits are taken, then the card is added. mode_Change then rereads credits, rebuilds
        // the offer and clears the selection. For example, 100 credits and a 30-credit card leave
        // 70, and cards above 70 drop out of the offer.
        lists.add(Detail::Credits, -price);
        AddCard(card.kind, card.value);
        mode_Change();
    } else if (m_mode == DeckMode::Selling) {
        // Only a copy that is there to take out is paid for.
        if (!RemoveCard(card.kind, card.value))
            return;
        const qint64 gain = price / 2;
        m_game.PlayWav(sounds::beep);
        putDealLine(QStringLiteral("[Sold %1 card for a gain of %2 credits]").arg(face, numeric::text(gain)));
        lists.add(Detail::Credits, gain);
        mode_Change();
    }
}

void FrmCards::putDealLine(const QString& line)
{
    // Deal lines go into the chat copy as notices, beside the chat messages.
    m_chatCopy.add({ ChatOrigin::Notice, line });
}
