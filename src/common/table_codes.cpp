/*
 * Converts between the game's card codes and the table core's cards. On the way in, every flip
 * kind becomes one Flip card and loses its sign. On the way out, codeOf rebuilds that sign from
 * the sign of the card's delta.
 */
#include "common/table_codes.h"

std::optional<rules::HandCard> handCardOf(const CardCode& code)
{
    switch (code.kind) {
    case CardKind::Plus:
        return rules::HandCard { rules::HandKind::Plus, code.value };
    case CardKind::Minus:
        return rules::HandCard { rules::HandKind::Minus, code.value };
    case CardKind::Flip:
    case CardKind::FlipPlus:
    case CardKind::FlipMinus:
        // The sign is dropped here; the table card's delta carries it instead.
        return rules::HandCard { rules::HandKind::Flip, code.value };
    case CardKind::Main:
        break;
    }
    return std::nullopt;
}

bool countsMinus(const CardCode& code) { return code.kind == CardKind::Minus || code.kind == CardKind::FlipMinus; }

rules::Hand handOf(const QStringList& codes)
{
    rules::Hand hand {};
    // Only the first kHandSlots entries are read. A slot whose text does not parse, or that holds
    // a main-deck card, stays empty, because handCardOf returns nothing for Main.
    for (int i = 0; i < rules::kHandSlots && i < codes.size(); ++i) {
        if (const std::optional<CardCode> code = CardCode::parse(codes.at(i)))
            hand.at(i) = handCardOf(*code);
    }
    return hand;
}

QString codeOf(const rules::TableCard& card)
{
    if (!card.hand)
        return CardCode { CardKind::Main, card.delta }.text();
    // The flip sign comes from the delta, so a flip card with delta -3 becomes "h3". Plus and
    // minus cards keep their own kind whatever the delta is.
    CardKind kind = card.delta < 0 ? CardKind::FlipMinus : CardKind::FlipPlus;
    if (card.hand->kind == rules::HandKind::Plus)
        kind = CardKind::Plus;
    else if (card.hand->kind == rules::HandKind::Minus)
        kind = CardKind::Minus;
    return CardCode { kind, card.hand->value }.text();
}

QStringList codesOf(const std::vector<rules::TableCard>& row)
{
    QStringList codes;
    for (const rules::TableCard& card : row)
        codes.append(codeOf(card));
    return codes;
}
