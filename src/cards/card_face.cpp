/*
 * Turns a card code into a picture name and a signed caption, and shows or hides a face's picture
 * and labels together. DrawCard takes the kind from the first character through kindOf and
 * requires the rest to be digits. Only then does it write the picture and the caption.
 */
#include "cards/card_face.h"

#include "cards/card_pictures.h"
#include "common/card_code.h"

namespace {

struct Face {
    QLatin1String picture;
    QString sign;
};

Face faceOf(CardKind kind)
{
    switch (kind) {
    case CardKind::Main:
        return { picture::Normal, QString() };
    case CardKind::Plus:
        return { picture::Plus, QStringLiteral("+") };
    case CardKind::Minus:
        return { picture::Minus, QStringLiteral("-") };
    case CardKind::Flip:
        return { picture::FlipPlus, QStringLiteral("\u00B1") };
    case CardKind::FlipPlus:
        return { picture::FlipPlus, QStringLiteral("+") };
    case CardKind::FlipMinus:
        return { picture::FlipMinus, QStringLiteral("-") };
    }
    // A kind outside the listed cases falls back to the plain picture with no sign.
    return { picture::Normal, QString() };
}

// Digits only; leading zeros read as the number they pad ("010" is 10).
std::optional<qint64> wholeNumber(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits) {
        // Each character is checked first, so text such as "+3" or " 3" is refused rather than
        // parsed.
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    // toLongLong reports failure when the digits overflow a qint64.
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

bool DrawCard(CardPicture& location, const QString& card, CardLabel& numberbox)
{
    // Even on failure the caption is left empty, so a bad code never shows an old number.
    numberbox.caption.clear();
    if (card.isEmpty())
        return false;
    const auto kind = kindOf(card.at(0));
    if (!kind)
        return false;
    const auto value = wholeNumber(QStringView(card).mid(1));
    if (!value)
        return false;
    const Face face = faceOf(*kind);
    location.name = face.picture;
    // A Minus card with remainder "04" gives the caption "-4".
    numberbox.caption = face.sign + QString::number(*value);
    return true;
}

void CardShow(CardPicture& location, CardLabel& numberbox, CardLabel& amount)
{
    location.visible = numberbox.visible = amount.visible = true;
}

void Cardhide(CardPicture& location, CardLabel& numberbox, CardLabel& amount)
{
    location.visible = numberbox.visible = amount.visible = false;
}
