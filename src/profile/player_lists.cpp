/*
 * Holds a profile as three string lists: details indexed by Detail, side-deck slots, and the
 * collection kept sorted. Numeric details are stored as text and are read or changed through the
 * numeric helpers. setDetail pads a short detail list with empty entries, so any Detail can be
 * set. defaults builds a fixed starting profile, and isComplete checks only the sizes of the two
 * fixed lists.
 */
#include "profile/player_lists.h"

#include "common/numeric_text.h"

#include <algorithm>

PlayerLists PlayerLists::defaults()
{
    PlayerLists lists;
    lists.lstPlayerDetails = { kDefaultName, QStringLiteral("127.0.0.1"), QStringLiteral("200"),
        QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0") };
    lists.lstSideDeck = { QStringLiteral("p1"), QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p2"),
        QStringLiteral("p3"), QStringLiteral("p3"), QStringLiteral("p4"), QStringLiteral("p4"), QStringLiteral("p5"),
        QStringLiteral("p5") };
    return lists;
}

QString PlayerLists::detail(Detail which) const
{
    // QList::value gives an empty string past the end, so a short detail list reads as empty
    // rather than failing.
    return lstPlayerDetails.value(int(which));
}

QString PlayerLists::recordText() const
{
    return QStringLiteral("%1, %2, %3, %4")
        .arg(numeric::counted(detail(Detail::Credits), QStringLiteral("credit"), QStringLiteral("credits")),
            numeric::counted(detail(Detail::Wins), QStringLiteral("win"), QStringLiteral("wins")),
            numeric::counted(detail(Detail::Losses), QStringLiteral("loss"), QStringLiteral("losses")),
            numeric::counted(detail(Detail::Disconnects), QStringLiteral("disconnect"), QStringLiteral("disconnects")));
}

void PlayerLists::setDetail(Detail which, const QString& value)
{
    const int index = int(which);
    // Example: with 4 details, setting index 5 appends two empty entries and then fills the last
    // one.
    while (lstPlayerDetails.size() <= index)
        lstPlayerDetails.append(QString());
    lstPlayerDetails[index] = value;
}

qint64 PlayerLists::number(Detail which) const
{
    return numeric::valueOf(detail(which));
}

void PlayerLists::setNumber(Detail which, qint64 value)
{
    setDetail(which, numeric::text(value));
}

void PlayerLists::add(Detail which, qint64 delta)
{
    setDetail(which, numeric::addTo(detail(which), delta));
}

void PlayerLists::addCard(const QString& code)
{
    // upper_bound keeps the collection sorted and places a duplicate after the equal codes already
    // there.
    lstCards.insert(std::upper_bound(lstCards.begin(), lstCards.end(), code), code);
}

bool PlayerLists::isComplete() const
{
    // Only the counts are checked here; whether the entries are drawable cards is left to
    // player_file::hasValidCards.
    return lstPlayerDetails.size() == kDetailCount && lstSideDeck.size() == kSideDeckSlots;
}
