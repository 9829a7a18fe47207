#include "profile/player_file.h"

#include "cards/card_code.h"
#include "common/windows1252.h"

#include <algorithm>

namespace player_file {

QByteArray format(const PlayerLists& lists)
{
    QByteArray out;
    for (const QStringList* list : { &lists.lstPlayerDetails, &lists.lstSideDeck, &lists.lstCards }) {
        for (const QString& entry : *list)
            out += windows1252::encode(entry) + "\r\n";
    }
    return out;
}

PlayerLists parse(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    // The text after the last line ending is a line only when it holds something.
    if (lines.last().isEmpty())
        lines.removeLast();

    PlayerLists lists;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        const QString entry = windows1252::decode(line);
        if (i < PlayerLists::kDetailCount)
            lists.lstPlayerDetails.append(entry);
        else if (i < PlayerLists::kDetailCount + PlayerLists::kSideDeckSlots)
            lists.lstSideDeck.append(entry);
        else
            lists.lstCards.append(entry);
    }
    std::sort(lists.lstCards.begin(), lists.lstCards.end());
    return lists;
}

bool hasValidCards(const PlayerLists& lists)
{
    return std::all_of(lists.lstSideDeck.cbegin(), lists.lstSideDeck.cend(), isSideDeckSlot)
        && std::all_of(lists.lstCards.cbegin(), lists.lstCards.cend(), isSideDeckCard);
}

} // namespace player_file
