/*
 * Gives the deck screen its three calls into the match. They reset the table, pass on the four
 * hand cards and hide the deck screen, and start the waiting screen.
 */
#include "cards/table_handover.h"

#include "app/game.h"
#include "cards/hand_draw.h"
#include "match/frm_main.h"
#include "match/frm_waiting.h"
#include "match/match.h"

void resetTable(Match& match)
{
    match.table().ResetRound();
}

void handOverToTable(Game& game, Match& match, const QStringList& hand)
{
    // Entry 0 of the drawn list has no card role.
    match.table().setLstYourDeck(hand.mid(1, kHandSize));
    game.hideScreen(Screen::Cards);
}

void startWaiting(Match& match)
{
    match.waiting().startWaiting();
}
