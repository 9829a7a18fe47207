#pragma once

// A match table played from outside: the peer's messages through the game's own pump and
// dispatcher, the values of the next main-deck cards, and everything the game sent, in order.
// The table fixture (no widgets) and the table screen tests drive their table this way.

#include "app/game.h"
#include "app/link.h"
#include "fake_platform.h"
#include "match/frm_main.h"
#include "match/match.h"
#include "net/message_pump.h"
#include "peer_feed.h"
#include "profile/frm_player.h"

#include <QTest>

class TableDriver {
public:
    FrmMain& table() { return m_game->currentOrNewMatch().table(); }
    Match& match() { return m_game->currentOrNewMatch(); }

    // Everything sent, in order: what left the pump and what still waits in its queue.
    QStringList sends() const
    {
        QStringList out = m_emitted;
        for (const QString& framed : m_game->link().pump().lstSendQueue())
            out.append(framed.chopped(1));
        return out;
    }

    // The peer's message, through the pump and the dispatcher.
    void peer(const QString& message) { feedPeer(*m_game, message); }

    // The values the next main-deck cards will have.
    void deals(const QList<int>& values) { *m_random = ScriptedRandom::dealing(values); }
    bool waitDeal()
    {
        return QTest::qWaitFor([this] { return !table().dealPending(); }, 5000);
    }

    // This player's turn, from the peer's "[Turn]", with its card dealt.
    bool ownTurn(int value)
    {
        deals({ value });
        peer(QStringLiteral("[Turn]"));
        return waitDeal();
    }

protected:
    // Drives `game`, which draws from `random`; from now on every message it sends is kept.
    void drive(Game& game, ScriptedRandom& random)
    {
        m_game = &game;
        m_random = &random;
        QObject::connect(&game.link().pump(), &MessagePump::sendData,
            [this](const QByteArray& bytes) { m_emitted.append(QString::fromLatin1(bytes.chopped(1))); });
    }
    qsizetype sendCount() const { return m_emitted.size() + m_game->link().pump().lstSendQueue().size(); }

private:
    Game* m_game = nullptr;
    ScriptedRandom* m_random = nullptr;
    QStringList m_emitted;
};
