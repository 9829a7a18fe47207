#include "cards/table_handover.h"

#include "app/game.h"

// Until the table is built, the wire still hears what the table would say.
void resetTable(Game& game)
{
    game.TCPSend(QStringLiteral("[Rset]"));
}

void handOverToTable(Game& game, const QStringList& hand)
{
    Q_UNUSED(hand);
    game.showScreen(Screen::Main);
    game.showScreen(Screen::Waiting);
    game.hideScreen(Screen::Cards);
}

void startWaiting(Game& game)
{
    Q_UNUSED(game);
}
