#include "cards/card_face.h"

#include "cards/card_pictures.h"

namespace {

struct Face {
    QLatin1String picture;
    QString sign;
};

std::optional<Face> faceOf(QChar letter)
{
    switch (letter.unicode()) {
    case u'n':
        return Face { picture::Normal, QString() };
    case u'p':
        return Face { picture::Plus, QStringLiteral("+") };
    case u'm':
        return Face { picture::Minus, QStringLiteral("-") };
    case u'f':
        return Face { picture::FlipPlus, QStringLiteral("\u00B1") };
    case u'g':
        return Face { picture::FlipPlus, QStringLiteral("+") };
    case u'h':
        return Face { picture::FlipMinus, QStringLiteral("-") };
    default:
        return std::nullopt;
    }
}

// Digits only; leading zeros read as the number they pad ("010" is 10).
std::optional<qint64> wholeNumber(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

template <typename T> void setVisible(T& part, bool visible)
{
    if (part.visible != visible)
        part.visible = visible;
}

} // namespace

bool DrawCard(CardPicture& location, const QString& card, CardLabel& numberbox)
{
    numberbox.caption.clear();
    if (card.isEmpty())
        return false;
    const auto face = faceOf(card.at(0));
    if (!face)
        return false;
    const auto value = wholeNumber(QStringView(card).mid(1));
    if (!value)
        return false;
    location.name = face->picture;
    numberbox.caption = face->sign + QString::number(*value);
    return true;
}

void CardShow(CardPicture& location, CardLabel& numberbox, CardLabel& amount)
{
    setVisible(location, true);
    setVisible(numberbox, true);
    setVisible(amount, true);
}

void Cardhide(CardPicture& location, CardLabel& numberbox, CardLabel& amount)
{
    setVisible(location, false);
    setVisible(numberbox, false);
    setVisible(amount, false);
}
