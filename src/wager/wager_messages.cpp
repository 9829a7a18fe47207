#include "wager/wager_messages.h"

#include "app/game.h"
#include "net/dispatcher.h"

void registerWagerMessages(Game&, Dispatcher&) { }
