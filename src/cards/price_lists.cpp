/*
 * Holds the shop's three fixed price lists and looks up a price by card kind and value. Each list
 * starts with the kind's name, and entries 1 to 6 give the prices.
 */
#include "cards/price_lists.h"

#include "common/numeric_text.h"

PriceLists PriceLists::standard()
{
    // Low values cost more.
    return {
        { QStringLiteral("flip"), QStringLiteral("1400"), QStringLiteral("1000"), QStringLiteral("800"),
            QStringLiteral("600"), QStringLiteral("400"), QStringLiteral("300") },
        { QStringLiteral("minus"), QStringLiteral("600"), QStringLiteral("500"), QStringLiteral("400"),
            QStringLiteral("300"), QStringLiteral("220"), QStringLiteral("140") },
        { QStringLiteral("plus"), QStringLiteral("600"), QStringLiteral("500"), QStringLiteral("400"),
            QStringLiteral("300"), QStringLiteral("200"), QStringLiteral("100") },
    };
}

const QStringList* PriceLists::list(CardKind kind) const
{
    // Any kind other than Flip, Minus or Plus has no list, so callers get nullptr and must check
    // for it.
    switch (kind) {
    case CardKind::Flip:
        return &fprices;
    case CardKind::Minus:
        return &mPrices;
    case CardKind::Plus:
        return &pPrices;
    default:
        return nullptr;
    }
}

QString PriceLists::entry(CardKind kind, int value) const
{
    const QStringList* prices = list(kind);
    // A value below 1 would reach the header, so it returns empty instead. A value past the end of
    // the list also comes back empty, because QStringList::value returns an empty string out of
    // range.
    if (!prices || value < 1)
        return QString();
    return prices->value(value);
}

qint64 PriceLists::price(CardKind kind, int value) const
{
    // An empty entry reads as 0. For example Plus value 6 gives "100", which reads as 100.
    return numeric::valueOf(entry(kind, value));
}
