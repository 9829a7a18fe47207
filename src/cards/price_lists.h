#pragma once

#include "common/card_code.h"

#include <QStringList>

// The shop's three price lists, held once for the whole run by the game. Entry 0 is a
// header that nothing reads; entry v (1..6) is the price, as decimal text, of the card of
// value v. A card sells back for half its price.
struct PriceLists {
    QStringList fprices; // flip cards
    QStringList mPrices; // minus cards
    QStringList pPrices; // plus cards

    static PriceLists standard();

    // The list of a collection kind (Flip, Minus or Plus); any other kind has no list.
    const QStringList* list(CardKind kind) const;
    // The price of a collection card as a number; 0 for a kind or value without a price.
    qint64 price(CardKind kind, int value) const;
    // The price entry as stored ("600"); empty when there is none.
    QString entry(CardKind kind, int value) const;
};
