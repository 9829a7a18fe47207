#pragma once

#include "rules/rules.h"

#include <QStringList>

// Indexes of lstPlayerDetails.
enum class Detail { Name = 0, Address = 1, Credits = 2, Wins = 3, Losses = 4, Disconnects = 5 };

// The player's profile in memory: the single source of truth for the run.
struct PlayerLists {
    static constexpr int kDetailCount = 6;
    static constexpr int kSideDeckSlots = rules::kSideDeckSlots;
    // The name of a profile nobody has named yet.
    static inline const QString kDefaultName = QStringLiteral("New Player");

    QStringList lstPlayerDetails; // name, address, credits, wins, losses, disconnects
    QStringList lstSideDeck;      // ten slots: a card code or "0"
    QStringList lstCards;         // the collection, kept sorted

    static PlayerLists defaults();

    QString detail(Detail which) const;
    // "200 credits, 1 win, 0 losses, 0 disconnects": each in the singular for one.
    QString recordText() const;
    void setDetail(Detail which, const QString& value);
    qint64 number(Detail which) const;
    void setNumber(Detail which, qint64 value);
    void add(Detail which, qint64 delta);

    // Inserts a collection card at its sorted place.
    void addCard(const QString& code);

    // Both fixed lists have their counts.
    bool isComplete() const;

    bool operator==(const PlayerLists&) const = default;
};
