/*
 * Reads and writes numbers stored as decimal text, holding every value within plus or minus
 * kNumberLimit. addTo chains the steps: it reads with valueOf, adds with add and writes back with
 * text, clamping at each stage.
 */
#include "common/numeric_text.h"

#include <algorithm>

namespace numeric {

qint64 clamp(qint64 value)
{
    return std::clamp(value, -kNumberLimit, kNumberLimit);
}

qint64 valueOf(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    // The loop stops at the first non-digit, so " -12abc" reads as -12 and "abc" reads as 0.
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // Once the running value passes the limit, it is capped and any remaining digits are
        // ignored, so a long run of nines gives kNumberLimit.
        if (value > kNumberLimit) {
            value = kNumberLimit;
            break;
        }
    }
    return negative ? -value : value;
}

qint64 add(qint64 a, qint64 b)
{
    // Both inputs are clamped before they are added, so the sum is at most twice the limit, which
    // a 64-bit integer holds easily.
    return clamp(clamp(a) + clamp(b));
}

QString text(qint64 value)
{
    return QString::number(clamp(value));
}

QString counted(const QString& number, const QString& one, const QString& many)
{
    // The test matches the exact text "1", so "01" uses the plural.
    return QStringLiteral("%1 %2").arg(number, number == QStringLiteral("1") ? one : many);
}

QString addTo(const QString& text, qint64 delta)
{
    return numeric::text(add(valueOf(text), delta));
}

} // namespace numeric
