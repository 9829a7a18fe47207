/*
 * Converts between PlayerLists and the bytes of the player file. format writes details, side deck
 * and collection, in that order, as Windows-1252 lines ending in CR LF. parse and read split the
 * bytes into lines and give each line to a list by its position. parse takes anything and leaves
 * the checking to its caller, while read stops at the first bad slot or card and requires the
 * fixed lists to be complete. Both sort the collection, so its order on disk does not matter.
 */
#include "profile/player_file.h"

#include "common/card_code.h"
#include "common/windows1252.h"

#include <algorithm>

namespace player_file {

QByteArray format(const PlayerLists& lists)
{
    QByteArray out;
    // This order must match the positions the readers use: the first kDetailCount lines are
    // details, the next kSideDeckSlots lines are the side deck.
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

std::optional<PlayerLists> read(const QByteArray& bytes)
{
    PlayerLists lists;
    qsizetype index = 0;
    // The loop ends at the end of the bytes, so a final line ending adds no empty entry: for
    // "a\n", start becomes 2 and the loop stops.
    for (qsizetype start = 0; start < bytes.size(); ++index) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArray line = bytes.mid(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        const QString entry = windows1252::decode(line);
        if (index < PlayerLists::kDetailCount) {
            lists.lstPlayerDetails.append(entry);
        } else if (index < PlayerLists::kDetailCount + PlayerLists::kSideDeckSlots) {
            if (!isSideDeckSlot(entry))
                return std::nullopt;
            lists.lstSideDeck.append(entry);
        } else {
            if (!isSideDeckCard(entry))
                return std::nullopt;
            lists.lstCards.append(entry);
        }
    }
    // A file with too few lines fails here; lines beyond the fixed lists all go to the collection.
    if (!lists.isComplete())
        return std::nullopt;
    // A sorted collection is what PlayerLists::addCard's binary insertion relies on.
    std::sort(lists.lstCards.begin(), lists.lstCards.end());
    return lists;
}

// Applies read's per-entry checks to lists that came from parse.
bool hasValidCards(const PlayerLists& lists)
{
    return std::all_of(lists.lstSideDeck.cbegin(), lists.lstSideDeck.cend(), isSideDeckSlot)
        && std::all_of(lists.lstCards.cbegin(), lists.lstCards.cend(), isSideDeckCard);
}

} // namespace player_file
