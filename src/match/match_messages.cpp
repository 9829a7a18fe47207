#include "match/match_messages.h"

#include "app/game.h"
#include "app/link.h"
#include "match/frm_main.h"
#include "match/frm_waiting.h"
#include "match/match.h"
#include "net/dispatcher.h"
#include "profile/frm_player.h"

#include <functional>

namespace {

// A move belongs to the match being played; with no match, or once the link is going, it is dropped.
void bindMove(Game& game, Dispatcher& dispatcher, MessageTag tag, std::function<void(FrmMain&, const QString&)> apply)
{
    dispatcher.setHandler(tag, [&game, apply = std::move(apply)](const QString& payload) {
        Match* match = game.currentMatch();
        if (!match || match->finished() || game.link().linkEnding())
            return;
        apply(match->table(), payload);
    });
}

} // namespace

void registerMatchHandlers(Game& game, Dispatcher& dispatcher)
{
    // Set-up messages may come for the next match while this player still looks at the last result.
    dispatcher.setHandler(MessageTag::WhoStarts, [&game](const QString& payload) {
        // The starter is the host's draw; only the joiner is told it.
        const std::optional<Role> starter = starterFromText(payload);
        if (!game.link().linkEnding() && game.player().role() == Role::Join && starter)
            game.matchForSetUp().receiveStarter(*starter);
    });
    dispatcher.setHandler(MessageTag::Play, [&game](const QString&) {
        if (!game.link().linkEnding())
            game.matchForSetUp().waiting().receivePlay();
    });
    dispatcher.setHandler(MessageTag::Reset, [&game](const QString&) {
        if (!game.link().linkEnding())
            game.matchForSetUp().table().receiveReset();
    });

    bindMove(game, dispatcher, MessageTag::Turn, [](FrmMain& table, const QString&) { table.receiveTurn(); });
    bindMove(game, dispatcher, MessageTag::Stand, [](FrmMain& table, const QString&) { table.receiveStand(); });
    bindMove(game, dispatcher, MessageTag::Card, [](FrmMain& table, const QString& code) { table.receiveCard(code); });
    bindMove(game, dispatcher, MessageTag::Hand, [](FrmMain& table, const QString& payload) { table.receiveHand(payload); });
    bindMove(game, dispatcher, MessageTag::Bust, [](FrmMain& table, const QString& digit) { table.receiveBust(digit); });
}
