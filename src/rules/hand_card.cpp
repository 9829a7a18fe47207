/*
 * Lists the ways a hand card may count (playsOf, plus first) and gives what one chosen play adds
 * to a total (deltaOf).
 */
#include "rules/hand_card.h"

namespace rules {

CardPlays playsOf(const HandCard& card)
{
    switch (card.kind) {
    case HandKind::Plus:
        return { { { { card.value, false } } }, 1 };
    case HandKind::Minus:
        return { { { { -card.value, true } } }, 1 };
    case HandKind::Flip:
        return { { { { card.value, false }, { -card.value, true } } }, 2 };
    }
    return {};
}

int deltaOf(const HandCard& card, bool minus)
{
    // A minus card counts against the total whatever `minus` says; a plus card never does.
    const bool against = card.kind == HandKind::Minus || (card.kind == HandKind::Flip && minus);
    return against ? -card.value : card.value;
}

} // namespace rules
