#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct PriceLists;

// The words of "How to play", kept in one place: the help window shows them, the setup screen's
// level chooser takes its tooltips from levelLines(), and a test holds the manual page to them.
namespace how_to_play {

struct Section {
    QString title;
    QStringList lines;
};

inline const QString kTitle = QStringLiteral("How to play");

// Every section in the order the help shows them; the prices come from `prices`.
QList<Section> sections(const PriceLists& prices);

// One line a level, in the order the level chooser lists them.
QStringList levelLines();
// One line a kind of card the shop sells: "plus cards: 1 for 600, 2 for 500, …".
QStringList priceLines(const PriceLists& prices);
// One line a key: "E: end your turn".
QStringList keyLines();

} // namespace how_to_play
