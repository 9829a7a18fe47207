// The collection and the side deck behind the deck screen: the sorted collection with its
// per-kind first-index markers and per-card counts, and the ten slots.

#include "cards/frm_cards.h"

#include "app/game.h"
#include "common/numeric_text.h"
#include "profile/player_lists.h"

#include <algorithm>

namespace {

// Collection kinds in their sort order.
constexpr std::array<CardKind, 3> kCollectionKinds { CardKind::Flip, CardKind::Minus, CardKind::Plus };

// Index into m_menu and m_markers in the order Flip, Minus, Plus; -1 for any other kind, which
// callers use as a membership test.
int collectionIndex(CardKind kind)
{
    switch (kind) {
    case CardKind::Flip:
        return 0;
    case CardKind::Minus:
        return 1;
    case CardKind::Plus:
        return 2;
    default:
        return -1;
    }
}

bool inMenu(CardKind kind, int value)
{
    // A place exists only for the three collection kinds and the values 1..kValues.
    return collectionIndex(kind) >= 0 && value >= 1 && value <= FrmCards::kValues;
}

QString codeOf(CardKind kind, int value)
{
    // The kind's letter followed by the value in decimal, the form in which lstCards and
    // lstSideDeck store cards.
    return kindLetter(kind) + QString::number(value);
}

// The kind of a collection entry by its first letter; nothing for any other entry.
std::optional<CardKind> entryKind(const QString& entry)
{
    if (entry.isEmpty())
        return std::nullopt;
    const auto kind = kindOf(entry.at(0));
    // Letters of other kinds, such as main-deck cards, are not collection entries.
    if (!kind || collectionIndex(*kind) < 0)
        return std::nullopt;
    return kind;
}

// The value of a collection entry: its last character read as a number.
int lastDigit(const QString& entry)
{
    // Reading one character covers the menu's single-digit values 1..6; an empty entry gives 0,
    // which inMenu rejects.
    return entry.isEmpty() ? 0 : int(numeric::valueOf(entry.right(1)));
}

} // namespace

MenuPlace& FrmCards::place(CardKind kind, int value)
{
    // Callers must pass a kind and value that inMenu accepts; the assert checks this only in debug
    // builds.
    Q_ASSERT(inMenu(kind, value));
    return m_menu[collectionIndex(kind)][value - 1];
}

const MenuPlace& FrmCards::menuPlace(CardKind kind, int value) const
{
    return const_cast<FrmCards*>(this)->place(kind, value);
}

int& FrmCards::markerRef(CardKind kind)
{
    Q_ASSERT(collectionIndex(kind) >= 0);
    return m_markers[collectionIndex(kind)];
}

int FrmCards::marker(CardKind kind) const
{
    const int index = collectionIndex(kind);
    // Unlike markerRef, this accepts any kind and answers kNoMarker for the ones outside the
    // collection.
    return index < 0 ? kNoMarker : m_markers[index];
}

const DeckSlot& FrmCards::slot(int index) const
{
    Q_ASSERT(index >= 1 && index <= kSlots);
    return m_slots[index - 1];
}

void FrmCards::setCount(CardKind kind, int value, qint64 count)
{
    CardLabel& label = place(kind, value).count;
    const QString caption = numeric::text(count);
    // An unchanged caption skips Xn_Change, so visibility is touched only when a count changes.
    if (label.caption == caption)
        return;
    label.caption = caption;
    Xn_Change(kind, value);
}

void FrmCards::Xn_Change(CardKind kind, int value)
{
    MenuPlace& menu = place(kind, value);
    // A count above zero shows the face, the number and the count together; zero hides all three.
    if (numeric::valueOf(menu.count.caption) > 0)
        CardShow(menu.face, menu.number, menu.count);
    else
        Cardhide(menu.face, menu.number, menu.count);
}

void FrmCards::LoadCards()
{
    // Markers and counts are reset before the pass, so a kind with no entries left ends with
    // kNoMarker and count 0.
    m_markers.fill(kNoMarker);
    for (const CardKind kind : kCollectionKinds) {
        for (int value = 1; value <= kValues; ++value)
            setCount(kind, value, 0);
    }
    // One pass over the sorted list: the first entry of each kind sets its marker.
    int found = 0; // kinds passed: f, m, p
    const QStringList& cards = m_game.lists().lstCards;
    for (int i = 0; i < cards.size(); ++i) {
        const auto kind = entryKind(cards.at(i));
        if (kind) {
            const int index = collectionIndex(*kind);
            // The list is sorted f, m, p, so the first entry met of each kind sets its marker:
            // ["f2", "m1", "m5", "p3"] gives markers 0, 1 and 3.
            if (index >= found) {
                m_markers[index] = i;
                found = index + 1;
            }
        }
        // Every entry is counted; UpdateMenuCard skips entries that have no menu place.
        UpdateMenuCard(cards.at(i), +1);
    }
    Q_EMIT changed();
}

void FrmCards::LoadSideDeck()
{
    for (int index = 1; index <= kSlots; ++index)
        showSlot(index);
    Q_EMIT changed();
}

void FrmCards::showSlot(int index)
{
    DeckSlot& shown = m_slots[index - 1];
    const QString entry = m_game.lists().lstSideDeck.value(index - 1);
    if (entry == kEmptySlot) {
        // An empty slot is never drawn: "0" is no card.
        shown.deck.name.clear();
        shown.dl.caption.clear();
        return;
    }
    m_game.DrawCard(shown.deck, entry, shown.dl);
}

int FrmCards::FindFreeDeckSpot() const
{
    const QStringList& deck = m_game.lists().lstSideDeck;
    // Both bounds apply, so a list shorter than ten is read only as far as it goes.
    for (int i = 0; i < kSlots && i < deck.size(); ++i) {
        if (deck.at(i) == kEmptySlot)
            return i;
    }
    return kNoFreeSpot;
}

void FrmCards::UpdateMenuCard(const QString& card, int addsub)
{
    const auto kind = entryKind(card);
    const int value = lastDigit(card);
    if (!kind || !inMenu(*kind, value))
        return;
    const qint64 count = numeric::valueOf(place(*kind, value).count.caption);
    // The count is clamped at zero, so a removal can never drive it negative.
    setCount(*kind, value, std::max<qint64>(0, count + addsub));
}

void FrmCards::AddCard(CardKind cardtype, int valu)
{
    if (!inMenu(cardtype, valu))
        return;
    const QString code = codeOf(cardtype, valu);
    QStringList& cards = m_game.lists().lstCards;
    // upper_bound keeps lstCards sorted when it already is, and puts the new copy after any equal
    // entries.
    const auto at = std::upper_bound(cards.begin(), cards.end(), code);
    const int k = int(at - cards.begin());
    cards.insert(at, code);

    // The new entry's own marker is set if its kind was missing; every later kind moved down one.
    int& own = markerRef(cardtype);
    // With f=0, m=-1, p=2, adding "m3" at k=2 sets m to 2, and the loop below moves p to 3.
    if (own < 0)
        own = k;
    for (int later = collectionIndex(cardtype) + 1; later < 3; ++later) {
        if (m_markers[later] >= 0)
            ++m_markers[later];
    }
    UpdateMenuCard(code, +1);
    Q_EMIT changed();
}

bool FrmCards::RemoveCard(CardKind cardtype, int valu)
{
    if (!inMenu(cardtype, valu))
        return false;
    const int kindIndex = collectionIndex(cardtype);
    int& own = markerRef(cardtype);
    if (own < 0)
        return false;
    QStringList& cards = m_game.lists().lstCards;
    // The kind's block runs from its marker to the first entry of the next kind present.
    qsizetype end = cards.size();
    for (int later = kindIndex + 1; later < 3; ++later) {
        if (m_markers[later] >= 0) {
            end = m_markers[later];
            break;
        }
    }
    const QString code = codeOf(cardtype, valu);
    // For Flip, the search starts at index 0.
    const qsizetype start = cardtype == CardKind::Flip ? 0 : own;
    qsizetype found = -1;
    for (qsizetype i = start; i < end && i < cards.size(); ++i) {
        if (cards.at(i) == code) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return false;
    cards.removeAt(found);

    // Every later kind's block moves up one place after the removal.
    for (int later = kindIndex + 1; later < 3; ++later) {
        if (m_markers[later] >= 0)
            --m_markers[later];
    }
    // If the entry at the marker is no longer of this kind, the last copy is gone and the marker
    // is cleared: with f=0, m=2, p=3, removing "m4" at 2 moves p to 2, and cards[2] is then a p
    // card.
    if (own >= cards.size() || entryKind(cards.at(own)) != cardtype)
        own = kNoMarker;
    UpdateMenuCard(code, -1);
    Q_EMIT changed();
    return true;
}

void FrmCards::CardtoDeck(CardKind cardtype, int valu)
{
    const int spot = FindFreeDeckSpot();
    // The free slot is checked before RemoveCard, so no card leaves the collection when there is
    // nowhere to put it.
    if (spot == kNoFreeSpot || !RemoveCard(cardtype, valu))
        return;
    m_game.lists().lstSideDeck[spot] = codeOf(cardtype, valu);
    showSlot(spot + 1);
    // Filling the last empty slot switches to Complete mode.
    if (FindFreeDeckSpot() == kNoFreeSpot)
        setMode(DeckMode::Complete);
    Q_EMIT changed();
}

bool FrmCards::slotTakesClick(int index) const
{
    // Only a filled slot takes a click, since there is nothing to take back from an empty one.
    return takesInput() && index >= 1 && index <= kSlots && m_game.lists().lstSideDeck[index - 1] != kEmptySlot;
}

void FrmCards::deck_Click(int index)
{
    if (!slotTakesClick(index))
        return;
    QString& entry = m_game.lists().lstSideDeck[index - 1];
    // The code is copied before the slot is emptied, because the entry reference is overwritten on
    // the next line.
    const QString code = entry;
    entry = kEmptySlot;
    // The card goes back to the collection sorted, with its count and markers updated.
    if (const auto kind = entryKind(code))
        AddCard(*kind, lastDigit(code));
    showSlot(index);
    // Emptying a slot always hides confirm, buy and sell until the deck is full again.
    enterFilling();
    Q_EMIT changed();
}

void FrmCards::enterFilling()
{
    m_blockerVisible = false;
    setButton(DeckButton::Continue, false);
    setButton(DeckButton::Buy, false);
    setButton(DeckButton::Sell, false);
    setMode(DeckMode::Filling);
}
