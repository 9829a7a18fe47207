#pragma once

// One game with no link and no widget, holding a match table. What the table sends and the
// sounds it plays are logged in one order; the peer's messages go through the real pump and
// dispatcher.

#include "match/frm_bust.h"
#include "match/frm_end_match.h"
#include "match/frm_waiting.h"
#include "table_driver.h"
#include "table_snapshot.h"

#include <memory>

class TableFixture : public TableDriver {
public:
    explicit TableFixture(Role role = Role::Host, const QString& starter = QStringLiteral("0"),
        const QStringList& hand = { "m3", "g2", "p1", "p5" }, double timeScale = 0.05)
        : platform(timeScale)
    {
        platform.installArchiver();
        sounds = platform.sounds;
        random = platform.random;
        boxes = platform.boxes;
        game = std::make_unique<Game>(platform.take());
        game->link().setRole(role);
        drive(*game, *random);
        sounds->onPlay = [this](const QString& name) { m_soundMarks.append({ sendCount(), name }); };
        game->currentOrNewMatch().setStarter(starterFromText(starter));
        table().setLstYourDeck(hand);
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

    // The first set, as the waiting screen starts it.
    void startSet()
    {
        table().drawHand();
        table().StartAfterReset();
    }
    // The table's state, what was sent and the sounds, as one text: to show that a message changed nothing.
    QString snapshot()
    {
        const QStringList parts { tableSnapshot(table(), game->link().peerWatch()), QString::number(sends().size()),
            sounds->played.join(',') };
        return parts.join('|');
    }

    TestPlatform platform;
    FakeSounds* sounds = nullptr;
    ScriptedRandom* random = nullptr;
    FakeBoxes* boxes = nullptr;
    std::unique_ptr<Game> game;

private:
    QList<std::pair<qsizetype, QString>> m_soundMarks;
    qsizetype m_mark = 0;
};
