#pragma once

#include <QList>
#include <QString>

#include <optional>

// One line of the result table.
struct Figure {
    Figure(
        QString name_, QList<double> samples_, QString unit_, std::optional<double> floor_ = {}, QString target_ = {})
        : name(std::move(name_))
        , samples(std::move(samples_))
        , unit(std::move(unit_))
        , floor(floor_)
        , target(std::move(target_))
    {
    }

    QString name;
    QList<double> samples;
    QString unit;
    std::optional<double> floor; // the floor's median, measured in the same run
    QString target; // as the table shows it; empty when there is none
    std::optional<bool> met; // empty when there is no target or no samples
    std::optional<int> decimals; // empty: by the size of the value

    std::optional<double> median() const;
    std::optional<double> ratio() const;
};

std::optional<double> medianOf(QList<double> samples);

// The table, aligned, for a terminal and for BENCHMARKS.md alike.
QString table(const QList<Figure>& figures);
