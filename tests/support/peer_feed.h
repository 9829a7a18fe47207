#pragma once

#include "app/game.h"
#include "app/link.h"
#include "net/message_pump.h"

// A message from the peer without a socket: framed, received, cut and handled by the
// game's own pump and dispatcher, before this returns.
inline void feedPeer(Game& game, const QString& message)
{
    MessagePump& pump = game.link().pump();
    pump.dataArrived(message.toLatin1() + '\x87');
    for (int i = 0; i < 16 && pump.hasUnhandled(); ++i)
        pump.tick();
}
