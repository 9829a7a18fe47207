#include "match/match_messages.h"

#include "app/game.h"
#include "app/link.h"
#include "match/frm_main.h"
#include "match/frm_waiting.h"
#include "match/match.h"
#include "net/dispatcher.h"

namespace {

// A move belongs to the match being played; with no match, or once the link is going, it is dropped.
template <MessageTag Tag, class Apply> void bindMove(Game& game, Dispatcher& dispatcher, Apply apply)
{
    dispatcher.on<Tag>([&game, apply](const auto&... payload) {
        Match* match = game.currentMatch();
        if (!match || match->finished() || game.link().linkEnding())
            return;
        apply(match->table(), payload...);
    });
}

} // namespace

void registerMatchHandlers(Game& game, Dispatcher& dispatcher)
{
    // Set-up messages may come for the next match while this player still looks at the last result.
    dispatcher.on<MessageTag::WhoStarts>([&game](Role starter) {
        // The starter is the host's draw; only the joiner is told it.
        if (!game.link().linkEnding() && game.link().role() == Role::Join)
            game.matchForSetUp().receiveStarter(starter);
    });
    dispatcher.on<MessageTag::Play>([&game] {
        if (!game.link().linkEnding())
            game.matchForSetUp().waiting().receivePlay();
    });
    dispatcher.on<MessageTag::Reset>([&game] {
        if (!game.link().linkEnding())
            game.matchForSetUp().table().receiveReset();
    });

    bindMove<MessageTag::Turn>(game, dispatcher, [](FrmMain& table) { table.receiveTurn(); });
    bindMove<MessageTag::Stand>(game, dispatcher, [](FrmMain& table) { table.receiveStand(); });
    bindMove<MessageTag::Card>(game, dispatcher, [](FrmMain& table, const CardCode& card) { table.receiveCard(card); });
    bindMove<MessageTag::Hand>(game, dispatcher, [](FrmMain& table, const HandPlay& play) { table.receiveHand(play); });
    bindMove<MessageTag::Bust>(game, dispatcher, [](FrmMain& table, SetResult result) { table.receiveBust(result); });
}
