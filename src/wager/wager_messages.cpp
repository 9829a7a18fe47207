/*
 * Installs the handlers for the two wager messages. An offer goes to the current match's wager
 * model. An accept goes there only if that model is already loaded, and is dropped otherwise.
 */
#include "wager/wager_messages.h"

#include "app/game.h"
#include "match/match.h"
#include "net/dispatcher.h"
#include "net/frm_connect.h"
#include "wager/frm_wager.h"

void registerWagerMessages(Game& game, Dispatcher& dispatcher)
{
    dispatcher.setHandler(MessageTag::Wage, [&game](const QString& payload) {
        Match* const match = game.currentMatch();
        const bool loaded = match && match->wagerIfLoaded();
        // Only the host's first offer may reach a joiner before its wager screen exists.
        const FrmConnect* const lobby = game.lobby();
        // With no loaded wager, the offer gets through only when a lobby exists and plays the join
        // role. In every other case it is dropped.
        if (!loaded && (!lobby || lobby->role() != Role::Join))
            return;
        game.match().wager().receiveOffer(payload);
    });
    dispatcher.setHandler(MessageTag::Accept, [&game](const QString&) {
        Match* const match = game.currentMatch();
        if (FrmWager* const wager = match ? match->wagerIfLoaded() : nullptr)
            wager->receiveAccept();
    });
}
