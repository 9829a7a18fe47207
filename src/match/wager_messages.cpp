#include "match/wager_messages.h"

#include "app/game.h"
#include "app/link.h"
#include "lobby/frm_connect.h"
#include "match/match.h"
#include "net/dispatcher.h"
#include "wager/frm_wager.h"

namespace {

// The wager screen of the match being set up, when it is loaded.
FrmWager* loadedWager(Game& game)
{
    Match* const match = game.currentMatch();
    if (!match || match->finished())
        return nullptr;
    return match->wager();
}

} // namespace

void registerWagerMessages(Game& game, Dispatcher& dispatcher)
{
    dispatcher.on<MessageTag::Wage>([&game](qint64 amount) {
        if (game.link().linkEnding())
            return;
        if (FrmWager* const wager = loadedWager(game)) {
            wager->receiveOffer(amount);
            return;
        }
        // The host's first offer may reach a joiner still in the lobby, or still looking at
        // the last match's result: it belongs to the match being set up.
        const FrmConnect* const lobby = game.link().lobby();
        if (lobby && lobby->role() == Role::Join)
            game.matchForSetUp().loadWager().receiveOffer(amount);
    });
}
