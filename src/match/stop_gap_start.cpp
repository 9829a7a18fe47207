/*
 * Starts a match straight from saved data. It resets the table, records a wager of "0", marks the
 * match under way and saves the player file. It then deals the hand from the side deck, sends
 * "[Play]" and a chat line to the peer, and starts the waiting screen.
 */
#include "match/stop_gap_start.h"

#include "app/game.h"
#include "match/frm_main.h"
#include "match/frm_waiting.h"
#include "match/match.h"
#include "net/message_pump.h"

void startMatchWithoutDeckScreen(Game& game)
{
    Match& match = game.match();
    FrmMain& table = match.table();
    table.ResetRound();
    match.setLastWager(QStringLiteral("0"));
    game.setMatchUnderWay(true);
    game.WritePlayerFile();

    // Four of the filled side-deck slots at random; flip cards start as plus.
    QStringList cards;
    for (const QString& slot : game.lists().lstSideDeck) {
        if (slot != QStringLiteral("0"))
            cards.append(slot.startsWith(QLatin1Char('f')) ? QStringLiteral("g") + slot.mid(1) : slot);
    }
    QStringList hand;
    while (hand.size() < FrmMain::kHandSlots && !cards.isEmpty())
        hand.append(cards.takeAt(qBound(0, int(game.random().next() * cards.size()), int(cards.size()) - 1)));
    while (hand.size() < FrmMain::kHandSlots)
        hand.append(QStringLiteral("p1"));
    table.setLstYourDeck(hand);

    game.TCPSend(QStringLiteral("[Play]"));
    game.TCPSend(QStringLiteral("[Chat][%1 is ready to play.]").arg(MessagePump::sanitizeTypedText(game.yourName())));
    match.waiting().startWaiting();
}
