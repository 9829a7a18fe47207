/*
 * Works out each Figure's median and its ratio to the floor's median, and lays a list of figures
 * out as an aligned text table with pipe separators. table() calls median() and ratio() for each
 * row and formats numbers through the local number() helper. It then measures the widest cell of
 * every column before writing the header, a rule of dashes and the rows. Any missing value prints
 * as "-".
 */
#include "figures.h"

#include <algorithm>

// Takes the samples by value, so sorting leaves the caller's list alone. An even count averages
// the two middle values: {4, 1, 3, 2} sorts to {1, 2, 3, 4}, and the result is (2 + 3) / 2 = 2.5.
std::optional<double> medianOf(QList<double> samples)
{
    if (samples.isEmpty())
        return std::nullopt;
    std::sort(samples.begin(), samples.end());
    const qsizetype middle = samples.size() / 2;
    return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

std::optional<double> Figure::median() const { return medianOf(samples); }

// Empty when there are no samples, no floor, or a floor of zero or less, so nothing is divided by
// zero.
std::optional<double> Figure::ratio() const
{
    const std::optional<double> value = median();
    if (!value || !floor || *floor <= 0)
        return std::nullopt;
    return *value / *floor;
}

namespace {

QString number(std::optional<double> value, const QString& unit, std::optional<int> decimals = {})
{
    if (!value)
        return QStringLiteral("-");
    // Without fixed decimals, the places shrink as the value grows: 123.4 prints with 0 places,
    // 45.67 with 1 and 3.141 with 2. trimmed() drops the trailing space left by an empty unit.
    const int places = decimals.value_or(*value >= 100 ? 0 : *value >= 10 ? 1 : 2);
    return QStringLiteral("%1 %2").arg(*value, 0, 'f', places).arg(unit).trimmed();
}

} // namespace

QString table(const QList<Figure>& figures)
{
    const QStringList head { QStringLiteral("figure"), QStringLiteral("median"), QStringLiteral("floor"),
        QStringLiteral("ratio"), QStringLiteral("target"), QStringLiteral("result"), QStringLiteral("runs") };
    QList<QStringList> rows { head };
    for (const Figure& f : figures) {
        const std::optional<double> ratio = f.ratio();
        rows.append({ f.name, number(f.median(), f.unit, f.decimals),
            f.floor ? number(f.floor, f.unit, f.decimals) : QStringLiteral("-"),
            ratio ? QStringLiteral("%1x").arg(*ratio, 0, 'f', 2) : QStringLiteral("-"),
            f.target.isEmpty() ? QStringLiteral("-") : f.target,
            !f.met       ? QStringLiteral("-")
                : *f.met ? QStringLiteral("pass")
                         : QStringLiteral("MISS"),
            QString::number(f.samples.size()) });
    }
    QList<qsizetype> widths(head.size(), 0);
    for (const QStringList& row : rows)
        for (qsizetype i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    QString out;
    const auto line = [&](const QStringList& row) {
        out += QStringLiteral("|");
        for (qsizetype i = 0; i < row.size(); ++i)
            out += QStringLiteral(" %1 |").arg(row[i], i == 0 || i >= 4 ? -int(widths[i]) : int(widths[i]));
        out += QLatin1Char('\n');
    };
    line(rows.first());
    QStringList rule;
    for (const qsizetype width : widths)
        rule.append(QString(width, QLatin1Char('-')));
    line(rule);
    for (qsizetype r = 1; r < rows.size(); ++r)
        line(rows[r]);
    return out;
}
