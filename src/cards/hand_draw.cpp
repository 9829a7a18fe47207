/*
 * Builds the list a match uses for its hand. A header string comes first, then one entry per drawn
 * slot, each taken from the side deck. drawHand gets the slots from the rules' random draw, and
 * handOfSlots takes slots that were chosen elsewhere.
 */
#include "cards/hand_draw.h"

#include "app/platform.h"

namespace {

const QString kHeader = QStringLiteral("lstYourDeck");

} // namespace

QStringList handOfSlots(const QStringList& sideDeck, const rules::HandSlots& slots)
{
    QStringList hand { kHeader };
    for (const int slot : slots) {
        // A slot outside the side deck yields an empty string.
        const QString card = sideDeck.value(slot);
        // A flip card in the hand starts out as plus.
        hand.append(card.startsWith(QLatin1Char('f')) ? QStringLiteral("g") + card.right(1) : card);
    }
    return hand;
}

QStringList drawHand(const QStringList& sideDeck, RandomSource& random)
{
    return handOfSlots(sideDeck, rules::handSlotsDrawn([&random] { return random.next(); }));
}
