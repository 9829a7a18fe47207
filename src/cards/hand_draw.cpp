#include "cards/hand_draw.h"

#include "app/platform.h"

#include <algorithm>

namespace {

// Of the header and the ten cards, five entries stay: one before the hand, and the hand.
constexpr int kDrawnOut = rules::kSideDeckSlots - rules::kHandSlots;
const QString kHeader = QStringLiteral("lstYourDeck");

} // namespace

QStringList drawHand(const QStringList& sideDeck, RandomSource& random)
{
    QStringList hand { kHeader };
    for (const QString& card : sideDeck) {
        // A flip card in the hand starts out as plus.
        hand.append(card.startsWith(QLatin1Char('f')) ? QStringLiteral("g") + card.right(1) : card);
    }
    for (int i = 0; i < kDrawnOut && !hand.isEmpty(); ++i) {
        const qsizetype count = hand.size();
        // Clamped: a source that returns 1.0 or more must not reach past the end.
        const qsizetype at = std::clamp<qsizetype>(qsizetype(count * random.next()), 0, count - 1);
        hand.removeAt(at);
    }
    return hand;
}
