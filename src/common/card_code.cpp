/*
 * Parses and writes the card codes: a kind letter followed by a value. The free checks build on
 * parse, because it only accepts a code whose value fits its kind's range. kindOf and kindLetter
 * map letters and kinds in opposite directions, and valueOnTable turns a code into a signed
 * contribution to a total.
 */
#include "common/card_code.h"

#include "rules/rules.h"

#include <algorithm>

std::optional<CardKind> kindOf(QChar letter)
{
    switch (letter.unicode()) {
    case u'n':
        return CardKind::Main;
    case u'p':
        return CardKind::Plus;
    case u'm':
        return CardKind::Minus;
    case u'f':
        return CardKind::Flip;
    case u'g':
        return CardKind::FlipPlus;
    case u'h':
        return CardKind::FlipMinus;
    default:
        return std::nullopt;
    }
}

namespace {

// Only ASCII 0 to 9 are accepted; other Unicode digits fail this test.
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool isOf(const CardCode& card, std::initializer_list<CardKind> kinds)
{
    return std::find(kinds.begin(), kinds.end(), card.kind) != kinds.end();
}

bool parsesAs(const QString& text, std::initializer_list<CardKind> kinds)
{
    const auto card = CardCode::parse(text);
    return card && isOf(*card, kinds);
}

constexpr std::initializer_list<CardKind> kHandKinds
    = { CardKind::Plus, CardKind::Minus, CardKind::FlipPlus, CardKind::FlipMinus };

} // namespace

std::optional<CardCode> CardCode::parse(const QString& text)
{
    // At most two digits: no kind goes past 10, and no long text can overflow.
    if (text.size() < 2 || text.size() > 3)
        return std::nullopt;
    const auto kind = kindOf(text.at(0));
    if (!kind)
        return std::nullopt;
    // This rejects a leading zero, for example "n05", and also "n0".
    if (text.at(1) == u'0')
        return std::nullopt;
    int value = 0;
    // Every character after the letter must be a digit. For "p3", the loop gives kind Plus and
    // value 3, which is then checked against maxValue(Plus).
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (!isAsciiDigit(text.at(i)))
            return std::nullopt;
        value = value * 10 + (text.at(i).unicode() - u'0');
    }
    if (value < 1 || value > maxValue(*kind))
        return std::nullopt;
    return CardCode { *kind, value };
}

QString CardCode::text() const { return kindLetter(kind) + QString::number(value); }

QChar kindLetter(CardKind kind)
{
    switch (kind) {
    case CardKind::Main:
        return u'n';
    case CardKind::Plus:
        return u'p';
    case CardKind::Minus:
        return u'm';
    case CardKind::Flip:
        return u'f';
    case CardKind::FlipPlus:
        return u'g';
    case CardKind::FlipMinus:
        return u'h';
    }
    // Reached only for a value outside the enum's named kinds.
    return u'?';
}

// Main-deck cards use the main-deck ceiling, and every other kind uses the hand ceiling.
int maxValue(CardKind kind) { return kind == CardKind::Main ? rules::kMainDeckHigh : rules::kHandHigh; }

bool isMainDeckCard(const QString& text) { return parsesAs(text, { CardKind::Main }); }

bool isSideDeckCard(const QString& text) { return parsesAs(text, { CardKind::Plus, CardKind::Minus, CardKind::Flip }); }

// The empty-slot marker "0" is accepted here even though parse rejects it.
bool isSideDeckSlot(const QString& text) { return text == kEmptySlot || isSideDeckCard(text); }

bool isHandCard(const QString& text) { return parsesAs(text, kHandKinds); }

bool isMainDeckCard(const CardCode& card) { return card.kind == CardKind::Main; }

bool isHandCard(const CardCode& card) { return isOf(card, kHandKinds); }

int valueOnTable(const QString& text)
{
    const std::optional<CardCode> card = CardCode::parse(text);
    return card ? valueOnTable(*card) : 0;
}

int valueOnTable(const CardCode& card)
{
    // For example "m2" gives -2, "h3" gives -3, "g3" gives 3 and "n7" gives 7.
    const bool minus = card.kind == CardKind::Minus || card.kind == CardKind::FlipMinus;
    return minus ? -card.value : card.value;
}
