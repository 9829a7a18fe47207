#include "match/match_messages.h"

#include "app/game.h"
#include "app/link.h"
#include "match/frm_main.h"
#include "match/frm_waiting.h"
#include "match/match.h"
#include "net/dispatcher.h"

void registerSetUpHandlers(Game& game, Dispatcher& dispatcher)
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
    // The peer's seals and seed come with its "[Play]", and may be for the next match too.
    dispatcher.on<MessageTag::Seal>([&game](const SharedSeal& seal) {
        if (!game.link().linkEnding() && seal)
            game.matchForSetUp().takeSeal(*seal);
    });
    dispatcher.on<MessageTag::Seed>([&game](const ProofValue& seed) {
        if (!game.link().linkEnding())
            game.matchForSetUp().takeSeed(seed);
    });
    dispatcher.on<MessageTag::Reset>([&game] {
        if (!game.link().linkEnding())
            game.matchForSetUp().table().receiveReset();
    });
}
