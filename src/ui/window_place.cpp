#include "ui/window_place.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace window_place {

namespace {

// Larger than any desktop; keeps sums of place and size far from overflowing.
constexpr int kFar = 100000;

// `start` of a span `length` long moved to lie within [low, low + room); the low end when it cannot.
int within(int start, int length, int low, int room)
{
    return std::max(low, std::min(start, low + room - length));
}

} // namespace

QString toText(const QRect& place)
{
    return QStringLiteral("%1,%2,%3,%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
}

std::optional<QRect> fromText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    std::array<int, 4> numbers {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers.at(i) = parts.at(i).trimmed().toInt(&ok);
        if (!ok || numbers.at(i) < -kFar || numbers.at(i) > kFar)
            return std::nullopt;
    }
    const QRect place(numbers[0], numbers[1], numbers[2], numbers[3]);
    if (place.width() <= 0 || place.height() <= 0)
        return std::nullopt;
    return place;
}

QRect clamped(const QRect& saved, const QRect& available, const QSize& minimum)
{
    const QSize size = saved.size().boundedTo(available.size()).expandedTo(minimum);
    return { within(saved.x(), size.width(), available.x(), available.width()),
        within(saved.y(), size.height(), available.y(), available.height()), size.width(), size.height() };
}

} // namespace window_place
