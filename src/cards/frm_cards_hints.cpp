// What the deck screen tells the player: the hint line of each mode, the tooltips of its cards
// and buttons, and the trade panel's texts.

#include "cards/frm_cards.h"

#include "app/game.h"
#include "cards/price_lists.h"
#include "common/numeric_text.h"
#include "profile/player_lists.h"

namespace {

// The trade panel's placeholder caption while no card is selected; the tooltip and trade texts
// below compare against it to tell whether a selection exists.
const QString kUnselected = QStringLiteral("?");

} // namespace

// Builds a card's shown name from its kind and value. Plus 3 gives "+3" and Minus 3 gives "-3";
// any other kind, such as Flip, gets the plus-minus sign, as in "±3".
QString FrmCards::signedValue(CardKind kind, int value)
{
    const QString sign = kind == CardKind::Plus ? QStringLiteral("+")
        : kind == CardKind::Minus               ? QStringLiteral("-")
                                                : QStringLiteral("\u00B1");
    return sign + QString::number(value);
}

// Confirmation is checked before the enabled flag, so a confirmed screen shows no hint even while
// it is also disabled. Otherwise each mode has its own line.
QString FrmCards::hint() const
{
    if (m_confirmed)
        return {};
    if (!m_enabled)
        return QStringLiteral("Agree on the wager first; then the deck is yours to change");
    switch (m_mode) {
    case DeckMode::Filling:
        return QStringLiteral("Pick a card from your collection for the empty slot");
    case DeckMode::Buying:
        return QStringLiteral("Pick a card to buy");
    case DeckMode::Selling:
        return QStringLiteral("Pick a card to sell");
    case DeckMode::Complete:
        return QStringLiteral("Click a side-deck card to swap it out");
    }
    // Reached only for a mode value outside the enum's listed cases.
    return {};
}

// Credits are parsed from the credits caption, so affordability follows what the label shows. A
// price equal to the credits counts as affordable: a 50-credit card with 50 credits passes.
bool FrmCards::menuAffordable(CardKind kind, int value) const
{
    return m_game.prices().price(kind, value) <= numeric::valueOf(m_lblCredits);
}

// Only the shop reports a card as out of reach; in any other mode this is false whatever the
// price.
bool FrmCards::menuShowsUnaffordable(CardKind kind, int value) const
{
    return m_mode == DeckMode::Buying && !menuAffordable(kind, value);
}

// Slots are numbered 1..kSlots while the side-deck list is 0-based, hence index - 1. An entry that
// does not parse as a card code is described as an empty slot.
QString FrmCards::slotTip(int index) const
{
    if (index < 1 || index > kSlots)
        return {};
    const auto card = CardCode::parse(m_game.lists().lstSideDeck[index - 1]);
    if (!card)
        return QStringLiteral("An empty slot: pick a card from your collection for it");
    const QString name = signedValue(card->kind, card->value);
    if (slotTakesClick(index))
        return QStringLiteral("%1 in your side deck: click to take it out and put another card in").arg(name);
    return QStringLiteral("%1 in your side deck").arg(name);
}

// Returns empty outside values 1..kValues. The wording depends on the mode and on menuTakesClick,
// which is also false while takesInput() is off. In that case the Selling and Filling tips say
// none are left.
QString FrmCards::menuTip(CardKind kind, int value) const
{
    if (value < 1 || value > kValues)
        return {};
    const QString name = signedValue(kind, value);
    const qint64 price = m_game.prices().price(kind, value);
    const QString owned = menuPlace(kind, value).count.caption;
    const bool click = menuTakesClick(kind, value);
    switch (m_mode) {
    case DeckMode::Buying:
        if (!menuAffordable(kind, value))
            return QStringLiteral("%1 costs %2 credits; you have %3").arg(name, numeric::text(price), m_lblCredits);
        return QStringLiteral("%1 costs %2 credits: click to choose it").arg(name, numeric::text(price));
    case DeckMode::Selling:
        if (!click)
            return QStringLiteral("%1: you have none to sell").arg(name);
        // The sale price is half the list price with integer division: a 25-credit card sells for
        // 12.
        return QStringLiteral("%1 sells for %2 credits (you have %3): click to choose it")
            .arg(name, numeric::text(price / 2), owned);
    case DeckMode::Filling:
        if (!click)
            return QStringLiteral("%1: none left in your collection").arg(name);
        return QStringLiteral("%1 (%2 left): click to put it in the empty slot").arg(name, owned);
    case DeckMode::Complete:
        return QStringLiteral("%1: %2 in your collection; take a card out of the side deck to swap this one in")
            .arg(name, owned);
    }
    return {};
}

QString FrmCards::buttonTip(DeckButton button) const
{
    switch (button) {
    case DeckButton::Buy:
        return QStringLiteral("Buy cards from the shop");
    case DeckButton::Sell:
        return QStringLiteral("Sell cards back for half their price");
    case DeckButton::Deck:
        return QStringLiteral("Back to your side deck");
    case DeckButton::Continue:
        return QStringLiteral("Confirm your side deck and go to the table");
    case DeckButton::Trade:
        // No tooltip while no card is selected, matching the Trade button being hidden then.
        if (m_trade.tradecardval == kUnselected)
            return {};
        return m_mode == DeckMode::Buying
            ? QStringLiteral("Buy %1 for %2 credits").arg(m_trade.tradecardval, m_trade.lblCost)
            : QStringLiteral("Sell %1 for %2 credits").arg(m_trade.tradecardval, m_trade.lblCost);
    }
    return {};
}

QString FrmCards::tradeAmountTitle() const
{
    return m_mode == DeckMode::Buying ? QStringLiteral("Owned:") : QStringLiteral("# Left:");
}

// In the shop, selectCard stores "-" as the amount. So the owned count is read from the menu
// place's count caption instead, and normalised through valueOf and text.
QString FrmCards::tradeAmountText() const
{
    if (m_trade.tradecardval == kUnselected)
        return {};
    if (m_mode != DeckMode::Buying)
        return m_trade.lblAmount;
    const std::optional<CardCode>& card = m_trade.selected;
    return card ? numeric::text(numeric::valueOf(menuPlace(card->kind, card->value).count.caption)) : QString();
}

// Empty while nothing is selected, so the "?" placeholder in lblCost is never shown as a cost.
QString FrmCards::tradeCostText() const { return m_trade.tradecardval == kUnselected ? QString() : m_trade.lblCost; }
