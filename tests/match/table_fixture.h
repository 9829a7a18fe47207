#pragma once

// One game with no link and no widget, holding a match table. What the table sends and the
// sounds it plays are logged in one order; the peer's messages go through the real pump and
// dispatcher.

#include "app/game.h"
#include "app/link.h"
#include "fake_platform.h"
#include "peer_feed.h"
#include "match/frm_bust.h"
#include "match/frm_end_match.h"
#include "match/frm_main.h"
#include "match/frm_waiting.h"
#include "match/match.h"
#include "net/message_pump.h"
#include "profile/frm_player.h"

#include <QTest>

#include <memory>

class TableFixture {
public:
    explicit TableFixture(Role role = Role::Host, const QString& starter = QStringLiteral("0"),
        const QStringList& hand = { "m3", "g2", "p1", "p5" })
    {
        platform.installArchiver();
        sounds = platform.sounds;
        random = platform.random;
        boxes = platform.boxes;
        game = std::make_unique<Game>(platform.take());
        game->player().selectRole(role);
        QObject::connect(&game->link().pump(), &MessagePump::sendData, [this](const QByteArray& bytes) {
            m_emitted.append(QString::fromLatin1(bytes.chopped(1)));
        });
        sounds->onPlay = [this](const QString& name) { m_soundMarks.append({ sendCount(), name }); };
        game->match().setWhoStarts(starter);
        table().setLstYourDeck(hand);
    }

    FrmMain& table() { return game->match().table(); }
    Match& match() { return game->match(); }

    // Everything sent, in order.
    QStringList sends() const
    {
        QStringList out = m_emitted;
        for (const QString& framed : game->link().pump().lstSendQueue())
            out.append(framed.chopped(1));
        return out;
    }
    // Sends and sounds ("♪name") in the order they happened.
    QStringList log() const
    {
        const QStringList sent = sends();
        QStringList out;
        qsizetype next = 0;
        for (const auto& [count, name] : m_soundMarks) {
            while (next < count)
                out.append(sent.at(next++));
            out.append(QStringLiteral("♪") + name);
        }
        while (next < sent.size())
            out.append(sent.at(next++));
        return out;
    }
    // What happened from now on.
    void mark() { m_mark = log().size(); }
    QStringList since() const { return log().mid(m_mark); }

    // The peer's message, through the pump and the dispatcher.
    void peer(const QString& message)
    { feedPeer(*game, message); }

    // The values the next main-deck cards will have.
    void deals(const QList<int>& values)
    { *random = ScriptedRandom::dealing(values); }
    bool waitDeal() { return QTest::qWaitFor([this] { return !table().dealPending(); }, 5000); }

    // The first set, as the waiting screen starts it.
    void startSet()
    {
        table().drawHand();
        table().StartAfterReset();
    }
    // This player's turn, from the peer's "[Turn]", with its card dealt.
    bool ownTurn(int value)
    {
        deals({ value });
        peer(QStringLiteral("[Turn]"));
        return waitDeal();
    }

    // The table's state as one text, to show that a message changed nothing.
    QString snapshot()
    {
        FrmMain& t = table();
        QStringList parts { t.lstYourPlay().join(','), t.lstOppPlay().join(','), QString::number(t.lblYourTotal()),
            QString::number(t.lblOppTotal()), QString::number(t.lblPTurn()), QString::number(t.lblPTurnTag()),
            QString::number(t.yourWins()), QString::number(t.oppWins()), QString::number(t.yourTurn()),
            QString::number(t.setRunning()), QString::number(t.lblResetSwtch()), match().whoStarts(),
            QString::number(sends().size()), sounds->played.join(',') };
        for (int i = 1; i <= FrmMain::kHandSlots; ++i)
            parts << t.imgOppDeck(i).name << QString::number(t.imgYourDeck(i).img.visible);
        return parts.join('|');
    }

    TestPlatform platform;
    FakeSounds* sounds = nullptr;
    ScriptedRandom* random = nullptr;
    FakeBoxes* boxes = nullptr;
    std::unique_ptr<Game> game;

private:
    qsizetype sendCount() const { return m_emitted.size() + game->link().pump().lstSendQueue().size(); }

    QStringList m_emitted;
    QList<std::pair<qsizetype, QString>> m_soundMarks;
    qsizetype m_mark = 0;
};
