#pragma once

// Games joined over loopback for the wager and deck tests: two real players, or one player and
// a bare socket speaking the wire in the other's place.

#include "app/game.h"
#include "app/link.h"
#include "cards/frm_cards.h"
#include "fake_platform.h"
#include "lobby/frm_connect.h"
#include "match/match.h"
#include "profile/frm_player.h"
#include "profile/player_archive.h"
#include "wager/frm_wager.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace linked {

struct Player {
    // `provesCards` off: a copy that speaks only the older messages, so its cards follow `random`.
    explicit Player(quint16 port, double timeScale = 0.05, bool provesCards = true)
        : platform(timeScale)
    {
        platform.provesCards = provesCards;
        platform.installArchiver();
        boxes = platform.boxes;
        sounds = platform.sounds;
        random = platform.random;
        Platform taken = platform.take();
        taken.port = port;
        game = std::make_unique<Game>(std::move(taken));
    }

    void continueAs(const QString& name, Role role, const QString& address = QStringLiteral("localhost"))
    {
        FrmPlayer& setup = game->player();
        setup.setPlayerName(name);
        setup.selectRole(role);
        setup.setAddress(address);
        setup.cmdcontinue_Click();
    }

    FrmConnect& lobby() { return *game->link().lobby(); }
    QStringList chat()
    {
        return game->link().lobby() ? lobby().txtOutput().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts) : QStringList();
    }
    // The lobby's start button, once it is there.
    bool start()
    {
        if (!QTest::qWaitFor([this] { return game->link().lobby() && lobby().continueVisible(); }, 10000))
            return false;
        lobby().cmdcontinue_Click();
        return true;
    }
    FrmWager& wager() { return *game->currentOrNewMatch().wager(); }
    // Accept, once the offer has been on the screen for its moment; true when the wager is agreed.
    bool acceptOffer()
    {
        if (!QTest::qWaitFor([this] { return wager().acceptReady(); }, 10000))
            return false;
        wager().cmdaccept_Click();
        return wager().state() == WagerState::Agreed;
    }
    FrmCards& cards() { return *game->currentOrNewMatch().cards(); }
    bool backOnSetup() const { return game->isShowing(Screen::Player) && !game->link().lobby(); }
    std::optional<PlayerLists> saved()
    {
        // A game that is gone left its file as it last saved it.
        if (game && !QTest::qWaitFor([this] { return game->archive().isIdle(); }))
            return std::nullopt;
        return readSavedProfile(platform.dir.path());
    }

    TestPlatform platform;
    FakeBoxes* boxes = nullptr;
    FakeSounds* sounds = nullptr;
    ScriptedRandom* random = nullptr;
    std::unique_ptr<Game> game;
};

// A host and a joiner, linked and greeted; a test may bring its own kind of player for each.
template <class P, class Q = P>
struct PairOf {
    PairOf()
        : port(freePort())
        , ann(port)
        , bob(port)
    {
        ann.continueAs(QStringLiteral("Ann"), Role::Host);
        bob.continueAs(QStringLiteral("Bob"), Role::Join);
    }

    bool greeted()
    {
        return QTest::qWaitFor([this] { return ann.chat().size() >= 3 && bob.chat().size() >= 3; }, 10000);
    }

    quint16 port;
    P ann;
    Q bob;
};

using Pair = PairOf<Player>;

// Two copies that speak only the older messages: who starts and every card follow the script.
struct UnprovenPlayer : Player {
    explicit UnprovenPlayer(quint16 port)
        : Player(port, 0.05, false)
    {
    }
};
using UnprovenPair = PairOf<UnprovenPlayer>;

// A copy that speaks only the older messages and, as those did, wagers with anyone.
struct OlderGame : UnprovenPlayer {
    explicit OlderGame(quint16 port)
        : UnprovenPlayer(port)
    {
        (void)game->settings().setValue(QStringLiteral("Network/WagerUnproven"), QStringLiteral("on"));
    }
};

// A game on one side of the link and a bare socket on the other, which greets as a game that
// proves its cards unless told otherwise.
struct WithRawPeer {
    explicit WithRawPeer(Role role, bool proves = true, double timeScale = 0.05)
        : port(freePort())
        , player(port, timeScale)
        , proves(proves)
    {
        if (role == Role::Host) {
            player.continueAs(QStringLiteral("Ann"), Role::Host);
            peer = std::make_unique<QTcpSocket>();
            peer->connectToHost(QHostAddress::LocalHost, port);
        } else {
            server.listen(QHostAddress::LocalHost, port);
            player.continueAs(QStringLiteral("Bob"), Role::Join);
        }
    }

    bool linked()
    {
        if (!peer) {
            if (!server.waitForNewConnection(5000))
                return false;
            peer.reset(server.nextPendingConnection());
        } else if (!peer->waitForConnected(5000)) {
            return false;
        }
        peer->write(proves ? "[Name]Mallory\x87[Fair]1\x87" : "[Name]Mallory\x87");
        return QTest::qWaitFor([this] { return player.game->opponentName() == QStringLiteral("Mallory"); }, 10000);
    }

    // Sends raw messages, then a chat marker, and waits until the game has handled all of them.
    bool send(const QByteArray& messages)
    {
        const QString marker = QStringLiteral("marker %1").arg(++markers);
        peer->write(messages + "[Chat]" + marker.toLatin1() + "\x87");
        peer->flush();
        return QTest::qWaitFor([&] { return player.chat().value(0) == marker; }, 10000);
    }

    // Everything the game has sent so far.
    QByteArray received()
    {
        heard += peer->readAll();
        return heard;
    }

    quint16 port;
    Player player;
    bool proves;
    QTcpServer server;
    std::unique_ptr<QTcpSocket> peer;
    QByteArray heard;
    int markers = 0;
};

// Name, credits, wins, losses and disconnects: the address depends on the role.
inline QStringList record(QStringList details)
{
    details.removeAt(int(Detail::Address));
    return details;
}

inline QStringList record(qint64 credits, qint64 wins, qint64 losses, qint64 disconnects, const QString& name)
{
    return { name, QString::number(credits), QString::number(wins), QString::number(losses),
        QString::number(disconnects) };
}

} // namespace linked
