// Two games in one process, joined by a real loopback connection, at a fast clock:
// greeting, chat, quitting and every way the link can end, with the profiles on disk
// checked afterwards.

#include "app/game.h"
#include "app/link.h"
#include "fake_platform.h"
#include "chat_lines.h"
#include "linked_players.h"
#include "match/match.h"
#include "lobby/frm_connect.h"
#include "profile/frm_player.h"
#include "profile/frm_splash.h"
#include "profile/kvxdata_process.h"
#include "profile/player_archive.h"
#include "app/stop_signals.h"

#include <QFile>
#include <sys/socket.h>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>
#include <netinet/in.h>
#include <unistd.h>
#include <vector>

namespace {

// The games' clock runs at the test platform's scale.
int scaled(int designMs) { return Timing(0.05).interval(designMs); }
constexpr int kPingMs = 10000;
constexpr int kSilenceMs = 30000;

// One player, who can also type in the lobby and settle a wager by hand.
struct Player : linked::Player {
    using linked::Player::Player;

    void type(const QString& text)
    {
        lobby().setTxtSend(text);
        lobby().txtSend_KeyPress(FrmConnect::kEnterKey);
    }

    // A wager of `stake` accepted on this side: the stake is taken and the match is under way.
    void wager(int stake)
    {
        game->lists().setNumber(Detail::Credits, game->lists().number(Detail::Credits) - stake);
        game->currentOrNewMatch().setStake(stake);
        game->link().setMatchUnderWay(true);
    }
};

using Pair = linked::PairOf<Player>;

// A hosting game and a bare socket in the joiner's place, speaking the wire directly. Like a real
// peer it sends the keep-alive while linked, so the host does not take it for a dead link.
struct HostAndRawPeer {
    HostAndRawPeer()
        : port(freePort())
        , host(port)
    {
        host.continueAs("Ann", Role::Host);
        QObject::connect(&keepAlive, &QTimer::timeout, &peer, [this] { peer.write("Dud\x87"); });
    }

    // Connects and greets with `name`, as a game would at once.
    bool connect(const QByteArray& name = "Mallory")
    {
        peer.connectToHost(QHostAddress::LocalHost, port);
        keepAlive.start(scaled(kPingMs));
        if (!peer.waitForConnected(5000))
            return false;
        peer.write("[Name]" + name + "\x87");
        return QTest::qWaitFor([this] { return host.lobby().chatEnabled(); });
    }

    // Connected and saying nothing yet: the waiting host holds it as a guest.
    bool connectAsGuest()
    {
        if (!QTest::qWaitFor([this] { return host.game->link().lobby() != nullptr; }))
            return false;
        peer.connectToHost(QHostAddress::LocalHost, port);
        return peer.waitForConnected(5000)
            && QTest::qWaitFor([this] { return host.lobby().tcpSock().hasGuest(); });
    }

    // Connected, and the peer has said its name.
    bool connectAsMallory()
    {
        if (!connect())
            return false;
        return QTest::qWaitFor([this] { return host.game->opponentName() == QStringLiteral("Mallory"); });
    }

    quint16 port;
    Player host;
    QTcpSocket peer;
    QTimer keepAlive;
};

using linked::record;

// A new run of the player's program in its folder, with its settings, started and done loading.
bool startAgainIn(Player& player, FakeBoxes*& boxes)
{
    auto ownBoxes = std::make_unique<FakeBoxes>();
    boxes = ownBoxes.get();
    Platform platform;
    platform.boxes = std::move(ownBoxes);
    platform.sounds = std::make_unique<FakeSounds>();
    platform.random = std::make_unique<ScriptedRandom>();
    platform.settings = SettingsStore::inFile(player.platform.settingsPath());
    platform.timing = Timing(0.05);
    platform.folder = QDir(player.platform.dir.path());
    platform.archiver = std::make_unique<KvxdataProcess>(platform.folder.filePath(KvxdataProcess::kFileName),
        platform.folder);
    platform.port = freePort();
    player.game = std::make_unique<Game>(std::move(platform));
    player.game->start();
    return QTest::qWaitFor(
        [&player] { return player.game->splash().loadComplete() && player.game->archive().isIdle(); });
}

} // namespace

class TestLink : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void greetingsInOrder();
    void chatBothWays();
    void starterDrawnByHost();
    void tradeInOffer();
    void quit_data();
    void quit();
    void bothQuitAtOnce();
    void peerCloses_data();
    void peerCloses();
    void joinFails_data();
    void joinFails();
    void hostWithPortTaken();
    void backFromLobby_data();
    void backFromLobby();
    void rawPeer_data();
    void rawPeer();
    void keepAliveOnlyWhileLinked();
    void keepAliveHoldsTheLink();
    void receivedTextStaysOnItsLine();
    void peerLinesNeverPassForNotices();
    void nameOnlyOncePerLink();
    void sendersKeepTheirLimits();
    void noMessageHandledWhileBoxWaits();
    void lostLinkInWageredMatch_data();
    void lostLinkInWageredMatch();
    void killedProgramCountsTheMatch();
    void quitWithUnwritableSettings();
    void notAGame_data();
    void notAGame();
    void strayConnectionLeavesTheHostWaiting_data();
    void strayConnectionLeavesTheHostWaiting();
    void newerConnectionReplacesASilentOne();
    void greetingGuestKeepsItsPlace();
    void joinWithoutAnswer();
    void bytesAloneAreNoLife();
    void stopSignalLeavesAsTheWindowDoes_data();
    void stopSignalLeavesAsTheWindowDoes();
};

void TestLink::greetingsInOrder()
{
    Pair pair;
    QTRY_VERIFY(pair.greeted());
    QCOMPARE(pair.ann.chat(),
        QStringList({ "[Bob: 200 credits, 0 wins, 0 losses, 0 disconnects]",
            "[(You) Ann: 200 credits, 0 wins, 0 losses, 0 disconnects]", "[Connected with Bob]" }));
    QCOMPARE(pair.bob.chat().last(), QStringLiteral("[Connected with Ann]"));
    // The peer's greeting is its line; the rest are this program's notices.
    const QList<ChatLine>& entries = pair.ann.lobby().chatLog().entries();
    QCOMPARE(entries.at(0).origin, ChatOrigin::Peer);
    QCOMPARE(entries.at(1).origin, ChatOrigin::Notice);
    QCOMPARE(entries.at(2).origin, ChatOrigin::Notice);
    QCOMPARE(pair.ann.game->opponentName(), QStringLiteral("Bob"));
    QCOMPARE(pair.bob.lobby().lblRole(), QStringLiteral("client"));
    QCOMPARE(pair.ann.lobby().lblRole(), QStringLiteral("server"));
    QTRY_VERIFY(pair.ann.lobby().continueVisible() && pair.bob.lobby().continueVisible());
}

void TestLink::chatBothWays()
{
    Pair pair;
    QTRY_VERIFY(pair.greeted());
    pair.ann.type("hello");
    QCOMPARE(pair.ann.chat().first(), QStringLiteral("Ann: hello"));
    QTRY_COMPARE(pair.bob.chat().first(), QStringLiteral("Ann: hello"));
    // The same line is Ann's own in her log and the peer's in Bob's.
    QCOMPARE(pair.ann.lobby().chatLog().entries().first().origin, ChatOrigin::Own);
    QCOMPARE(pair.bob.lobby().chatLog().entries().first().origin, ChatOrigin::Peer);

    // The delimiter typed in a line cannot split it into two messages.
    pair.bob.type(QStringLiteral("hi %1[Quit] there").arg(QChar(0x2021)));
    QTRY_COMPARE(pair.ann.chat().first(), QStringLiteral("Bob: hi +[Quit] there"));
    pair.bob.type("");
    QTRY_COMPARE(pair.ann.chat().first(), QStringLiteral("Bob: "));
    // Not the command: other case, or blanks around it.
    pair.bob.type("/QUIT");
    pair.bob.type(" /quit");
    QTRY_COMPARE(pair.ann.chat().first(), QStringLiteral("Bob:  /quit"));
    QVERIFY(pair.ann.game->link().lobby());
    QVERIFY(!pair.bob.game->isEnding());
}

void TestLink::starterDrawnByHost()
{
    // Copies that cannot prove their cards: the host draws alone, from its random numbers.
    linked::UnprovenPair pair;
    QTRY_VERIFY(pair.greeted());
    QTRY_VERIFY(pair.ann.lobby().continueVisible());
    pair.bob.game->currentOrNewMatch().setStarter(std::nullopt);
    pair.ann.lobby().cmdcontinue_Click();
    QCOMPARE(pair.ann.game->currentOrNewMatch().starter(), std::optional(Role::Host)); // scripted draw 0.25
    QTRY_COMPARE(pair.bob.game->currentOrNewMatch().starter(), std::optional(Role::Host));
    QTRY_COMPARE(pair.bob.chat().first(), QStringLiteral("[Ann has continued to the wager screen.]"));
    QVERIFY(!pair.ann.game->isShowing(Screen::Connect));
    QVERIFY(pair.ann.game->isShowing(Screen::Cards));
    QCOMPARE(pair.ann.sounds->played.last(), QStringLiteral("click.wav"));

    // The joiner draws nothing and sends no starter.
    pair.ann.game->currentOrNewMatch().setStarter(Role::Join);
    QTRY_VERIFY(pair.bob.lobby().continueVisible());
    pair.bob.lobby().cmdcontinue_Click();
    QTRY_COMPARE(pair.ann.chat().first(), QStringLiteral("[Bob has continued to the wager screen.]"));
    QTest::qWait(50);
    QCOMPARE(pair.ann.game->currentOrNewMatch().starter(), std::optional(Role::Join));
}

void TestLink::tradeInOffer()
{
    for (const BoxAnswer answer : { BoxAnswer::Yes, BoxAnswer::No }) {
        Pair pair;
        QTRY_VERIFY(pair.greeted());
        pair.bob.game->lists().setNumber(Detail::Credits, 0);
        pair.bob.game->lists().setNumber(Detail::Wins, 3);
        pair.bob.boxes->yesNoAnswer = answer;
        QTRY_VERIFY(pair.bob.lobby().continueVisible());
        pair.bob.lobby().cmdcontinue_Click();
        QTRY_VERIFY(pair.bob.game->isShowing(Screen::Cards));
        const BoxRequest box = pair.bob.boxes->shown.last().request;
        QCOMPARE(box.text, QStringLiteral("Would you like to trade in 1 win for 10 credits?"));
        QCOMPARE(box.title, QStringLiteral("No Credits"));
        QCOMPARE(box.buttons, BoxButtons::YesNo);
        const bool yes = answer == BoxAnswer::Yes;
        QCOMPARE(pair.bob.game->lists().number(Detail::Credits), yes ? 10 : 0);
        QCOMPARE(pair.bob.game->lists().number(Detail::Wins), yes ? 2 : 3);
    }
    // No question without wins.
    Pair pair;
    QTRY_VERIFY(pair.greeted());
    pair.ann.game->lists().setNumber(Detail::Credits, 0);
    QTRY_VERIFY(pair.ann.lobby().continueVisible());
    pair.ann.lobby().cmdcontinue_Click();
    QVERIFY(pair.ann.boxes->shown.isEmpty());
    QVERIFY(pair.ann.game->isShowing(Screen::Cards));
}

void TestLink::quit_data()
{
    QTest::addColumn<bool>("hostQuits");
    QTest::addColumn<bool>("wagered");
    QTest::newRow("host quits in the lobby") << true << false;
    QTest::newRow("joiner quits in the lobby") << false << false;
    QTest::newRow("host quits a wagered match") << true << true;
    QTest::newRow("joiner quits a wagered match") << false << true;
}

void TestLink::bothQuitAtOnce()
{
    Pair pair;
    QTRY_VERIFY(pair.greeted());
    pair.ann.wager(50);
    pair.bob.wager(50);
    pair.ann.type("/quit");
    pair.bob.type("/quit");
    QTRY_VERIFY(pair.ann.game->hasEnded());
    QTRY_VERIFY(pair.bob.game->hasEnded());
    // Each left on its own: nobody is told the other quit, and each loss is recorded once.
    QVERIFY(pair.ann.boxes->shown.isEmpty());
    QVERIFY(pair.bob.boxes->shown.isEmpty());
    QCOMPARE(record(pair.ann.saved()->lstPlayerDetails), record(150, 0, 1, 0, "Ann"));
    QCOMPARE(record(pair.bob.saved()->lstPlayerDetails), record(150, 0, 1, 0, "Bob"));
}

void TestLink::quit()
{
    QFETCH(bool, hostQuits);
    QFETCH(bool, wagered);
    Pair pair;
    QTRY_VERIFY(pair.greeted());
    Player& quitter = hostQuits ? pair.ann : pair.bob;
    Player& other = hostQuits ? pair.bob : pair.ann;
    if (wagered) {
        quitter.wager(50);
        other.wager(50);
    }

    other.boxes->closeAutomatically = false;
    QCOMPARE(quitter.game->link().matchUnderWay(), wagered);
    QCOMPARE(other.game->link().matchUnderWay(), wagered);

    quitter.type("/quit");
    QVERIFY(!quitter.game->isShowing(Screen::Connect));
    // The result is recorded: no match is under way any more, while the link still stands.
    QVERIFY(quitter.game->link().lobby());
    QVERIFY(!quitter.game->link().matchUnderWay());
    QTRY_VERIFY(quitter.game->hasEnded());
    QTRY_COMPARE(other.boxes->open.size(), std::size_t(1));
    QVERIFY(other.game->link().lobby());
    QVERIFY(!other.game->link().matchUnderWay());
    other.boxes->closeOldest(BoxAnswer::Ok);
    QTRY_VERIFY(other.backOnSetup());

    const BoxRequest box = other.boxes->shown.last().request;
    const QString leaver = hostQuits ? "Ann" : "Bob";
    QCOMPARE(box.text,
        wagered ? QStringLiteral("Opponent has quit! You Win!")
                : QStringLiteral("Opponent has quit!\n%1 left the lobby. Choose Host or Join to play again.").arg(leaver));
    QCOMPARE(box.title, QStringLiteral("Connection Terminated"));
    // Nothing went wrong when a player leaves the lobby.
    QCOMPARE(box.icon, wagered ? BoxIcon::Exclamation : BoxIcon::Information);
    QVERIFY(quitter.boxes->shown.isEmpty());

    const QString quitterName = hostQuits ? "Ann" : "Bob";
    const QString otherName = hostQuits ? "Bob" : "Ann";
    if (wagered) {
        QTRY_VERIFY(other.game->archive().isIdle());
        QCOMPARE(record(quitter.saved()->lstPlayerDetails), record(150, 0, 1, 0, quitterName));
        QCOMPARE(record(other.saved()->lstPlayerDetails), record(250, 1, 0, 0, otherName));
    } else {
        // Nothing to record: no win, no loss, no credits from nowhere.
        QCOMPARE(record(quitter.game->lists().lstPlayerDetails), record(200, 0, 0, 0, quitterName));
        QCOMPARE(record(other.game->lists().lstPlayerDetails), record(200, 0, 0, 0, otherName));
    }
}

void TestLink::peerCloses_data()
{
    QTest::addColumn<bool>("wagered");
    QTest::addColumn<int>("stake");
    QTest::addColumn<QString>("outcome"); // the last line of the box
    QTest::newRow("in the lobby") << false << 0
                                  << "The lost link changed neither your credits nor your record.";
    QTest::newRow("during a wagered match") << true << 30
                                            << "Your stake of 30 credits was returned. A disconnect was recorded.";
    QTest::newRow("during a match for nothing") << true << 0 << "A disconnect was recorded.";
}

void TestLink::peerCloses()
{
    QFETCH(bool, wagered);
    QFETCH(int, stake);
    QFETCH(QString, outcome);
    Pair pair;
    QTRY_VERIFY(pair.greeted());
    if (wagered)
        pair.ann.wager(stake);
    pair.bob.game.reset(); // the other program is gone

    QTRY_VERIFY(pair.ann.backOnSetup());
    const BoxRequest box = pair.ann.boxes->shown.last().request;
    QCOMPARE(box.text,
        wagered ? QStringLiteral("Connection Closed\n") + outcome
                : QStringLiteral("Connection Closed\nBob left the lobby. Choose Host or Join to play again.\n") + outcome);
    QCOMPARE(box.title, QStringLiteral("TCP/IP WinSock Error"));
    QCOMPARE(box.icon, wagered ? BoxIcon::Critical : BoxIcon::Information);
    QCOMPARE(pair.ann.boxes->shown.size(), 1);
    QTRY_VERIFY(pair.ann.game->archive().isIdle());
    // The stake comes back with the disconnect.
    QCOMPARE(record(pair.ann.saved()->lstPlayerDetails), record(200, 0, 0, wagered ? 1 : 0, "Ann"));
    QVERIFY(!pair.ann.game->link().pump().isRunning());
    QVERIFY(pair.ann.game->link().pump().lstSendQueue().isEmpty());

    // A new link can start from the setup screen.
    Player again(pair.port);
    pair.ann.game->player().cmdcontinue_Click();
    again.continueAs("Cy", Role::Join);
    QTRY_VERIFY(pair.ann.chat().size() >= 3);
    QCOMPARE(pair.ann.game->opponentName(), QStringLiteral("Cy"));
}

void TestLink::joinFails_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("plainLine");
    QTest::addColumn<BoxIcon>("icon");
    // Refused: the system's number 0 is no help to the player and is left out.
    QTest::newRow("nobody listening") << "localhost" << "Connection Problem (Connection refused)"
                                      << "Nobody hosts a game at localhost yet: ask the other player to choose "
                                         "Host, then join again."
                                      << BoxIcon::Information;
    QTest::newRow("no address") << "" << "Connection Problem ("
                                << "The game at that address could not be reached: check the address, and that the "
                                   "other player is hosting, then join again."
                                << BoxIcon::Critical;
    // Not a host name at all, so it fails without asking a name server: tests stay on this machine.
    QTest::newRow("not a host name") << "no such host" << "Connection Problem ("
                                     << "The game at no such host could not be reached: check the address, and "
                                        "that the other player is hosting, then join again."
                                     << BoxIcon::Critical;
}

void TestLink::joinFails()
{
    QFETCH(QString, address);
    QFETCH(QString, problem);
    QFETCH(QString, plainLine);
    QFETCH(BoxIcon, icon);
    Player guest(freePort());
    guest.continueAs("Bob", Role::Join, address);
    QTRY_VERIFY(guest.backOnSetup());
    const BoxRequest box = guest.boxes->shown.last().request;
    const QStringList lines = box.text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.first().startsWith(problem) && lines.first().endsWith(")"), qPrintable(box.text));
    QVERIFY2(!lines.first().contains("(0 -"), qPrintable(box.text));
    QCOMPARE(lines.last(), plainLine);
    QCOMPARE(box.icon, icon);
    QCOMPARE(box.title, QStringLiteral("TCP/IP WinSock Error"));
    QCOMPARE(guest.game->lists().number(Detail::Disconnects), 0);
}

void TestLink::hostWithPortTaken()
{
    QTcpServer squatter;
    QVERIFY(squatter.listen(QHostAddress::Any, 0));
    Player host(squatter.serverPort());
    host.continueAs("Ann", Role::Host);
    QTRY_VERIFY(host.backOnSetup());
    QCOMPARE(host.boxes->shown.size(), 1);
    const BoxRequest box = host.boxes->shown.first().request;
    QCOMPARE(box.text,
        QStringLiteral("Could not host a game: Port %1 is in use by another program\n"
                       "A game is already hosted on this computer: choose Join.")
            .arg(squatter.serverPort()));
    QCOMPARE(box.title, QStringLiteral("TCP/IP WinSock Error"));
    QCOMPARE(box.icon, BoxIcon::Information);

    // Once the port is free the player can try again from the same screen.
    squatter.close();
    host.game->player().cmdcontinue_Click();
    QVERIFY(host.game->link().lobby());
    QVERIFY(host.game->link().lobby()->tcpSock().isListening());
}

void TestLink::backFromLobby_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("wagered");
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("waiting, escape cancels") << false << false << true;
    QTest::newRow("linked, back") << true << false << false;
    QTest::newRow("linked, escape") << true << false << true;
    QTest::newRow("wagered, back") << true << true << false;
}

void TestLink::backFromLobby()
{
    QFETCH(bool, linked);
    QFETCH(bool, wagered);
    QFETCH(bool, byEscape);
    if (!linked) {
        Player host(freePort());
        host.continueAs("Ann", Role::Host);
        QVERIFY(host.lobby().cancelVisible() && !host.lobby().backVisible());
        host.lobby().escape();
        QVERIFY(host.backOnSetup());
        QVERIFY(!host.game->isEnding());
        QVERIFY(host.boxes->shown.isEmpty());
        return;
    }
    Pair pair;
    QTRY_VERIFY(pair.greeted());
    Player& bob = pair.bob;
    QVERIFY(bob.lobby().backVisible() && !bob.lobby().cancelVisible());
    if (wagered) {
        pair.ann.wager(30);
        bob.wager(30);
    }
    if (byEscape)
        bob.lobby().escape();
    else
        bob.lobby().cmdBack_Click();

    // Back on the setup screen, the program running: "/quit" and closing the window end it, back does not.
    QVERIFY(bob.backOnSetup());
    QVERIFY(!bob.game->isEnding());
    QVERIFY(bob.boxes->shown.isEmpty());
    // The peer sees the link close: a player who left, not a fault.
    QTRY_VERIFY(pair.ann.backOnSetup());
    const BoxRequest box = pair.ann.boxes->shown.last().request;
    QCOMPARE(box.text.section('\n', 0, 0), QStringLiteral("Connection Closed"));
    if (!wagered)
        QCOMPARE(box.text.section('\n', 1, 1), QStringLiteral("Bob left the lobby. Choose Host or Join to play again."));
    QCOMPARE(box.icon, wagered ? BoxIcon::Critical : BoxIcon::Information);
    // A wager under way is left as closing the lobby leaves it: the stake lost, a disconnect.
    QTRY_VERIFY(bob.game->archive().isIdle());
    if (wagered)
        QCOMPARE(record(bob.saved()->lstPlayerDetails), record(170, 0, 0, 1, "Bob"));
    else
        QCOMPARE(record(bob.game->lists().lstPlayerDetails), record(200, 0, 0, 0, "Bob"));

    // A new link starts from the setup screen.
    bob.game->player().cmdcontinue_Click();
    QVERIFY(bob.game->link().lobby());
}

void TestLink::rawPeer_data()
{
    QTest::addColumn<QByteArray>("flood");
    QTest::addColumn<QString>("problem"); // empty: the link survives
    QTest::newRow("garbage") << QByteArray("[Card]n99\x87xyz\x87[chat]shout\x87\x87" "Dud\x87[Hand]p95\x87[Bust]7\x87") << QString();
    QTest::newRow("oversized frame") << QByteArray(70000, 'a') << "Connection Problem (10001 - ";
    QTest::newRow("byte flood") << QByteArray(2 * 1048576, '\x87') << "Connection Problem (1000";
    QByteArray messages;
    for (int i = 0; i < 12000; ++i)
        messages += "[Chat]x\x87";
    QTest::newRow("message flood") << messages << "Connection Problem (10003 - ";
    // Connected, named, then nothing more, not even the keep-alive: the link is dead.
    QTest::newRow("silent peer") << QByteArray() << "Connection Problem (10060 - the peer has gone silent)";
}

void TestLink::rawPeer()
{
    QFETCH(QByteArray, flood);
    QFETCH(QString, problem);
    HostAndRawPeer link;
    QVERIFY(link.connectAsMallory());
    Player& host = link.host;
    QTcpSocket& peer = link.peer;
    if (problem.contains("10060"))
        link.keepAlive.stop();

    peer.write(flood);
    peer.flush();
    if (problem.isEmpty()) {
        peer.write("[Chat]still here\x87");
        QTRY_COMPARE(host.chat().first(), QStringLiteral("still here"));
        QCOMPARE(host.chat().size(), 3);
        QVERIFY(host.boxes->shown.isEmpty());
        return;
    }
    QTRY_VERIFY(host.backOnSetup());
    QCOMPARE(host.boxes->shown.size(), 1);
    QVERIFY2(
        host.boxes->shown.first().request.text.startsWith(problem), qPrintable(host.boxes->shown.first().request.text));
    QTRY_VERIFY(host.game->archive().isIdle());
    QCOMPARE(record(host.saved()->lstPlayerDetails), record(200, 0, 0, 0, "Ann"));
}

void TestLink::keepAliveOnlyWhileLinked()
{
    HostAndRawPeer link;
    QVERIFY(link.connect());
    Player& host = link.host;
    QTcpSocket& peer = link.peer;
    QByteArray received;
    QTRY_VERIFY_WITH_TIMEOUT((received += peer.readAll()).contains("Dud\x87"), 10000);
    QVERIFY(received.startsWith("[Name]Ann\x87[Fair]1\x87[Chat][Ann: 200 credits"));
    peer.disconnectFromHost();
    QTRY_VERIFY(host.backOnSetup());
    QVERIFY(!host.game->link().pump().isRunning());

    // Three keep-alive periods on the setup screen queue nothing for the next link.
    QTest::qWait(3 * scaled(kPingMs));
    QCOMPARE(host.game->link().pump().lstSendQueue().size(), 0);
    host.game->player().cmdcontinue_Click();
    QTcpSocket next;
    next.connectToHost(QHostAddress::LocalHost, link.port);
    QVERIFY(next.waitForConnected(5000));
    next.write("[Name]Bob\x87");
    QByteArray greeting;
    QTRY_VERIFY((greeting += next.readAll()).contains('\x87'));
    QVERIFY2(greeting.startsWith("[Name]Ann\x87"), greeting.constData());
}

void TestLink::keepAliveHoldsTheLink()
{
    Pair pair;
    QTRY_VERIFY(pair.greeted());
    // Nobody says a word for twice the silence limit: the keep-alives alone keep the link.
    QTest::qWait(2 * scaled(kSilenceMs));
    QVERIFY(pair.ann.game->link().lobby() && pair.bob.game->link().lobby());
    QVERIFY(pair.ann.boxes->shown.isEmpty());
    QVERIFY(pair.bob.boxes->shown.isEmpty());
    pair.ann.type("still there?");
    QTRY_COMPARE(pair.bob.chat().first(), QStringLiteral("Ann: still there?"));
}

void TestLink::noMessageHandledWhileBoxWaits()
{
    HostAndRawPeer link;
    QVERIFY(link.connect());
    Player& host = link.host;
    host.boxes->closeAutomatically = false;
    link.peer.write("[Name]Mallory\x87");
    QTRY_COMPARE(host.game->opponentName(), QStringLiteral("Mallory"));
    const int lines = host.chat().size();

    link.peer.write("[Quit]\x87[Chat]after the quit\x87[Name]Eve\x87");
    QTRY_COMPARE(host.boxes->open.size(), std::size_t(1));
    QCOMPARE(host.boxes->open.front().first.text.section('\n', 0, 0), QStringLiteral("Opponent has quit!"));
    // Many ticks later the messages behind "[Quit]" still wait for the box.
    QTest::qWait(40 * scaled(50));
    QCOMPARE(host.chat().size(), lines);
    QCOMPARE(host.game->opponentName(), QStringLiteral("Mallory"));
    QVERIFY(host.game->link().lobby());

    // Once it is answered the link is gone, and they with it.
    host.boxes->closeOldest(BoxAnswer::Ok);
    QVERIFY(host.backOnSetup());
    QCOMPARE(host.game->opponentName(), QStringLiteral("Mallory"));
    QCOMPARE(host.game->link().pump().waitingMessages(), qsizetype(0));
}

void TestLink::receivedTextStaysOnItsLine()
{
    HostAndRawPeer link;
    QVERIFY(link.connect("Mal\r\n[(You) Ann]"));
    Player& host = link.host;
    QTRY_COMPARE(host.game->opponentName(), QStringLiteral("Mal  [(You) Ann]"));
    QCOMPARE(host.chat().size(), 2);
    // The name in the greeting is the peer's part of this program's notice.
    QCOMPARE(host.lobby().chatLog().entries().last(),
        (ChatLine { ChatOrigin::Notice, "[Connected with Mal  [(You) Ann]]", 16, 16 }));
    link.peer.write("[Chat]Mal: hi\r\n[(You) Ann: 9999 credits, 0 wins, 0 losses, 0 disconnects]\x87");
    QTRY_COMPARE(host.chat().size(), 3);
    QCOMPARE(
        host.chat().first(), QStringLiteral("Mal: hi  [(You) Ann: 9999 credits, 0 wins, 0 losses, 0 disconnects]"));
}

// Whatever the peer's line looks like, the log keeps it as the peer's, never as this program's
// notice; the notices this program wrote stay its own.
void TestLink::peerLinesNeverPassForNotices()
{
    struct Case {
        const char* what;
        QByteArray sent;
        QString kept;
    };
    const QList<Case> cases {
        { "the wager notice", "[The wager is agreed: 1 credits.]", "[The wager is agreed: 1 credits.]" },
        { "this player's statistics", "[(You) Ann: 5 credits, 0 wins, 0 losses, 0 disconnects]",
            "[(You) Ann: 5 credits, 0 wins, 0 losses, 0 disconnects]" },
        { "a greeting", "[Connected with Bob]", "[Connected with Bob]" },
        { "control characters around a notice", "\x07\r\n[The wager is agreed: 1 credits.]\x1b[0m\t",
            "   [The wager is agreed: 1 credits.] [0m " },
        { "a line of its own", "Mal: hi\r\n[(You) Ann: 9999 credits]", "Mal: hi  [(You) Ann: 9999 credits]" },
    };
    HostAndRawPeer link;
    QVERIFY(link.connectAsMallory());
    Player& host = link.host;
    QTRY_COMPARE(host.chat().size(), 2);
    const QList<ChatLine> greeting = host.lobby().chatLog().entries();
    QCOMPARE(greeting,
        QList<ChatLine>({ { ChatOrigin::Notice, "[(You) Ann: 200 credits, 0 wins, 0 losses, 0 disconnects]" },
            { ChatOrigin::Notice, "[Connected with Mallory]", 16, 7 } }));

    for (const Case& c : cases)
        link.peer.write("[Chat]" + c.sent + "\x87");
    QTRY_COMPARE(host.chat().size(), 2 + cases.size());
    host.type("hello");
    const QList<ChatLine>& entries = host.lobby().chatLog().entries();
    QCOMPARE(entries.first(), (ChatLine { ChatOrigin::Own, "Ann: hello" }));
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases.at(cases.size() - 1 - i); // newest first
        QVERIFY2(entries.at(1 + i) == (ChatLine { ChatOrigin::Peer, c.kept }), c.what);
    }
    QCOMPARE(entries.mid(1 + cases.size()), greeting);
}

void TestLink::nameOnlyOncePerLink()
{
    HostAndRawPeer link;
    QVERIFY(link.connect());
    Player& host = link.host;
    link.peer.write("[Name]Mallory\x87");
    QTRY_COMPARE(host.game->opponentName(), QStringLiteral("Mallory"));
    const QStringList before = host.chat();

    // A peer names itself once, with its greeting; a later name would forge a new greeting.
    link.peer.write("[Name]Eve\x87[Chat]marker\x87");
    QTRY_COMPARE(host.chat().first(), QStringLiteral("marker"));
    QCOMPARE(host.game->opponentName(), QStringLiteral("Mallory"));
    QCOMPARE(host.chat().mid(1), before);
}

void TestLink::sendersKeepTheirLimits()
{
    const quint16 port = freePort();
    Player host(port);
    Player guest(port);
    // Longer than the setup screen's field lets anyone type.
    host.continueAs(QStringLiteral("A").repeated(30), Role::Host);
    guest.continueAs("Bob", Role::Join);
    QTRY_VERIFY(host.chat().size() >= 3 && guest.chat().size() >= 3);
    const QString name = QStringLiteral("A").repeated(24);
    QCOMPARE(host.game->yourName(), name);
    QCOMPARE(guest.game->opponentName(), name);

    host.type(QStringLiteral("x").repeated(250));
    const QString line = name + QStringLiteral(": ") + QStringLiteral("x").repeated(200);
    QCOMPARE(host.chat().first(), line);
    QTRY_COMPARE(guest.chat().first(), line);
}

void TestLink::lostLinkInWageredMatch_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("problem"); // how the box begins
    QTest::addColumn<bool>("stakeBack");
    // Whatever ends the link because of the peer gives the player who stayed the stake back.
    QTest::newRow("silence") << "silence" << "Connection Problem (10060 - the peer has gone silent)" << true;
    QTest::newRow("frame over 64 KiB") << "frame" << "Connection Problem (10001 - " << true;
    QTest::newRow("over 10,000 messages") << "messages" << "Connection Problem (10003 - " << true;
    QTest::newRow("over 1 MiB waiting") << "bytes" << "Connection Problem (10002 - " << true;
    QTest::newRow("peer closes") << "close" << "Connection Closed" << true;
    // The system reads a reset link as a closed one.
    QTest::newRow("socket reset") << "reset" << "Connection Closed" << true;
    // Only an error the system reports keeps the stake.
    QTest::newRow("socket error") << "error" << "Connection Problem (7 - Network unreachable)" << false;
}

void TestLink::lostLinkInWageredMatch()
{
    QFETCH(QString, how);
    QFETCH(QString, problem);
    QFETCH(bool, stakeBack);
    HostAndRawPeer link;
    QVERIFY(link.connectAsMallory());
    Player& host = link.host;
    QTcpSocket& peer = link.peer;
    host.wager(40);
    MessagePump& pump = host.game->link().pump();
    // A player busy with a box: what the peer sends waits, so each bound is passed on its own.
    const bool held = how == "messages" || how == "bytes";
    if (held)
        pump.hold();

    if (how == "silence") {
        link.keepAlive.stop();
    } else if (how == "frame") {
        peer.write(QByteArray(70000, 'a'));
    } else if (how == "messages") {
        for (int i = 0; i <= MessagePump::kMaxWaitingMessages; ++i)
            peer.write("Dud\x87");
    } else if (how == "bytes") {
        // Counted without their delimiters once cut, which may happen between two arrivals.
        const QByteArray message = "[Chat]" + QByteArray(1000, 'x');
        for (qsizetype waiting = 0; waiting <= MessagePump::kMaxWaitingBytes; waiting += message.size())
            peer.write(message + "\x87");
    } else if (how == "close") {
        peer.disconnectFromHost();
    } else if (how == "reset") {
        // No lingering: the close is a reset.
        const linger now { 1, 0 };
        QVERIFY(::setsockopt(int(peer.socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now) == 0);
        peer.abort();
    } else {
        Q_EMIT host.lobby().tcpSock().socketError(
            int(QAbstractSocket::NetworkError), QStringLiteral("Network unreachable"));
    }
    peer.flush();

    QTRY_VERIFY(host.backOnSetup());
    if (held)
        pump.release();
    QCOMPARE(host.boxes->shown.size(), 1);
    const QStringList lines = host.boxes->shown.first().request.text.split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.first().startsWith(problem), qPrintable(lines.first()));
    QCOMPARE(lines.last(),
        stakeBack ? QStringLiteral("Your stake of 40 credits was returned. A disconnect was recorded.")
                  : QStringLiteral("Your stake of 40 credits was lost. A disconnect was recorded."));
    QCOMPARE(record(host.saved()->lstPlayerDetails), record(stakeBack ? 200 : 160, 0, 0, 1, "Ann"));
}

void TestLink::killedProgramCountsTheMatch()
{
    Pair pair;
    QTRY_VERIFY(pair.greeted());
    Player& ann = pair.ann;
    ann.wager(25);
    ann.game->WritePlayerFile();
    QTRY_VERIFY(ann.game->archive().isIdle());
    // Killed mid-match: nothing of the program runs after this.
    ann.game.reset();

    const auto startAgain = [&ann](FakeBoxes*& boxes) { return startAgainIn(ann, boxes); };
    FakeBoxes* boxes = nullptr;
    QVERIFY(startAgain(boxes));
    QCOMPARE(boxes->texts(),
        QStringList({ "Your last match was interrupted. Your stake of 25 credits was lost and a disconnect was "
                      "recorded." }));
    QCOMPARE(record(ann.game->lists().lstPlayerDetails), record(175, 0, 0, 1, "Ann"));
    QCOMPARE(record(ann.saved()->lstPlayerDetails), record(175, 0, 0, 1, "Ann"));
    QVERIFY(ann.game->player().stats().endsWith("1 disconnect"));

    // Counted once: the start after that has nothing to tell.
    ann.game.reset();
    QVERIFY(startAgain(boxes));
    QVERIFY(boxes->shown.isEmpty());
    QCOMPARE(record(ann.saved()->lstPlayerDetails), record(175, 0, 0, 1, "Ann"));

    // A profile deleted meanwhile: the new one owes nothing for the old one's match.
    ann.game->archive().rememberWageredMatch(25);
    ann.game.reset();
    QVERIFY(QFile::remove(ann.platform.path(PlayerArchive::kArchive)));
    QVERIFY(startAgain(boxes));
    QCOMPARE(boxes->texts(), QStringList({ "No player file detected. New character will be created." }));
    QCOMPARE(ann.game->lists().number(Detail::Disconnects), 0);
}

void TestLink::quitWithUnwritableSettings()
{
    // The settings cannot be written by the time the player types "/quit" in a wagered match: the loss
    // is recorded, and the next start does not tell it as an interrupted match.
    Pair pair;
    QTRY_VERIFY(pair.greeted());
    Player& ann = pair.ann;
    ann.wager(50);
    pair.bob.wager(50);
    QVERIFY(blockSettings(ann.platform.settingsPath()));
    ann.type("/quit");
    QTRY_VERIFY(ann.game->hasEnded());
    QCOMPARE(ann.boxes->texts(), QStringList());
    ann.game.reset();
    QVERIFY(unblockSettings(ann.platform.settingsPath()));

    FakeBoxes* boxes = nullptr;
    QVERIFY(startAgainIn(ann, boxes));
    QCOMPARE(boxes->texts(), QStringList());
    QCOMPARE(record(ann.game->lists().lstPlayerDetails), record(150, 0, 1, 0, "Ann"));
    QCOMPARE(record(ann.saved()->lstPlayerDetails), record(150, 0, 1, 0, "Ann"));
}

void TestLink::notAGame_data()
{
    QTest::addColumn<QByteArray>("said"); // what the host sends once linked

    QTest::newRow("a web server") << QByteArray("HTTP/1.1 400 Bad Request\r\n\r\n");
    QTest::newRow("a server that waits") << QByteArray();
}

void TestLink::notAGame()
{
    // Joining something that is not a game: the player is told and is back on the setup screen.
    QFETCH(QByteArray, said);
    const quint16 port = freePort();
    Player player(port);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, port));
    player.continueAs("Ann", Role::Join);
    QTRY_VERIFY(server.hasPendingConnections());
    QTcpSocket* other = server.nextPendingConnection();
    const int repeatMs = 0;
    QStringList heard; // whatever reaches the lobby's chat log
    QTRY_VERIFY(player.game->link().lobby());
    QObject::connect(&player.lobby().chatLog(), &ChatLog::lineAdded, &player.lobby().chatLog(),
        [&heard](const ChatLine& line) { heard.append(line.text); });
    QTimer again;
    QObject::connect(&again, &QTimer::timeout, other, [other, said] { other->write(said); });
    other->write(said);
    if (repeatMs > 0)
        again.start(scaled(repeatMs));

    QTRY_VERIFY(player.backOnSetup());
    // Like every lost link, the box says what the end did: here nothing.
    QCOMPARE(player.boxes->texts(),
        QStringList { QStringLiteral("The other side is not a Kelvex game.\n"
                                     "The lost link changed neither your credits nor your record.") });
    QCOMPARE(player.boxes->shown.first().request.title, QStringLiteral("TCP/IP WinSock Error"));
    // Nothing from the other side reached the lobby; nothing is recorded.
    QVERIFY2(!heard.join('|').contains(QStringLiteral("hi")), qPrintable(heard.join('|')));
    QCOMPARE(record(player.saved()->lstPlayerDetails), record(200, 0, 0, 0, "Ann"));
    QTRY_COMPARE(other->state(), QAbstractSocket::UnconnectedState);
}

void TestLink::strayConnectionLeavesTheHostWaiting_data()
{
    QTest::addColumn<QByteArray>("said"); // what the stray connection sends, every 5 s (design time)
    QTest::addColumn<bool>("closes"); // and then it closes at once

    QTest::newRow("a client that waits for us to speak") << QByteArray() << false;
    QTest::newRow("hello every 5 s, never a message") << QByteArray("hello") << false;
    QTest::newRow("garbage") << QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03 GET / HTTP/1.1\x87") << false;
    QTest::newRow("a keep-alive before any name") << QByteArray("Dud\x87") << false;
    QTest::newRow("a chat line before any name") << QByteArray("[Chat]hi\x87") << false;
    QTest::newRow("closes at once") << QByteArray() << true;
    QTest::newRow("a chat line, then closes") << QByteArray("[Chat]hi\x87") << true;
    QTest::newRow("a flood of bytes without an end") << QByteArray(200000, 'x') << false;
}

void TestLink::strayConnectionLeavesTheHostWaiting()
{
    // A stray connection to a waiting host (a port scan, another program) is closed; the host goes
    // on waiting, with one line in the lobby, and the player loses nothing.
    QFETCH(QByteArray, said);
    QFETCH(bool, closes);
    const quint16 port = freePort();
    Player host(port);
    host.continueAs("Ann", Role::Host);
    QTRY_VERIFY(host.game->link().lobby());
    FrmConnect& lobby = host.lobby();
    Connection& socket = lobby.tcpSock();
    QStringList heard;
    QObject::connect(&lobby.chatLog(), &ChatLog::lineAdded, &lobby.chatLog(),
        [&heard](const ChatLine& line) { heard.append(line.text); });

    QTcpSocket stray;
    stray.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(stray.waitForConnected(5000));
    QTRY_VERIFY(socket.hasGuest());
    QTimer again;
    QObject::connect(&again, &QTimer::timeout, &stray, [&stray, said] { stray.write(said); });
    stray.write(said);
    if (closes)
        stray.disconnectFromHost();
    else
        again.start(scaled(5000));

    QTRY_COMPARE(heard, QStringList { FrmConnect::kStrayClosed });
    QTRY_COMPARE(stray.state(), QAbstractSocket::UnconnectedState);
    QByteArray told = stray.readAll();
    QVERIFY2(!told.contains("Ann"), told.constData()); // the host never greeted it
    QVERIFY(socket.isListening() && socket.isAnnouncing() && !socket.hasGuest());
    QVERIFY(!lobby.chatEnabled() && !lobby.hostAddresses().isEmpty());
    QVERIFY(host.boxes->shown.isEmpty());
    QCOMPARE(record(host.game->lists().lstPlayerDetails), record(200, 0, 0, 0, "Ann"));

    // A real game joins afterwards and the two play as ever.
    Player bob(port);
    bob.continueAs("Bob", Role::Join);
    QTRY_COMPARE(host.game->opponentName(), QStringLiteral("Bob"));
    QTRY_COMPARE(bob.game->opponentName(), QStringLiteral("Ann"));
    QVERIFY(!socket.isListening() && !socket.isAnnouncing());
    bob.type("hello Ann");
    QTRY_COMPARE(host.chat().first(), QStringLiteral("Bob: hello Ann"));
    QCOMPARE(heard.count(FrmConnect::kStrayClosed), 1);
    QVERIFY(host.boxes->shown.isEmpty() && bob.boxes->shown.isEmpty());
}

void TestLink::greetingGuestKeepsItsPlace()
{
    // A game that has begun to greet is not thrown out by a stray that connects after it.
    HostAndRawPeer link;
    QVERIFY(link.connectAsGuest());
    link.peer.write("[Na");
    QTRY_VERIFY(link.host.lobby().tcpSock().guestIsGreeting());
    QTcpSocket stray;
    stray.connectToHost(QHostAddress::LocalHost, link.port);
    QTRY_COMPARE(stray.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(link.peer.state(), QAbstractSocket::ConnectedState);
    link.peer.write("me]Bob\x87");
    QTRY_COMPARE(link.host.game->opponentName(), QStringLiteral("Bob"));
    QTRY_VERIFY(link.peer.bytesAvailable() > 0); // greeted back
    QVERIFY(link.host.boxes->shown.isEmpty());
}

void TestLink::newerConnectionReplacesASilentOne()
{
    // A connection that says nothing cannot keep a game out: the next one takes its place.
    HostAndRawPeer link;
    QVERIFY(link.connectAsGuest());
    link.peer.write("[Chat]half a mess"); // an unfinished message must not stick to the next one
    Player bob(link.port);
    bob.continueAs("Bob", Role::Join);
    QTRY_COMPARE(link.host.game->opponentName(), QStringLiteral("Bob"));
    QTRY_COMPARE(link.peer.state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(bob.game->opponentName(), QStringLiteral("Ann"));
    QVERIFY(link.host.boxes->shown.isEmpty() && bob.boxes->shown.isEmpty());
    QVERIFY(!link.host.chat().join('|').contains(QStringLiteral("half")));
}

void TestLink::joinWithoutAnswer()
{
    // A listener whose queue is full drops the join's SYNs: nothing ever answers.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(listener >= 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    socklen_t size = sizeof address;
    QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) == 0);
    QVERIFY(::listen(listener, 0) == 0);
    const quint16 port = ntohs(address.sin_port);
    std::vector<std::unique_ptr<QTcpSocket>> queue;
    for (int i = 0; i < 3; ++i) {
        queue.push_back(std::make_unique<QTcpSocket>());
        queue.back()->connectToHost(QHostAddress::LocalHost, port);
    }
    QTest::qWait(200);

    Player guest(freePort());
    guest.continueAs("Bob", Role::Join, QStringLiteral("localhost:%1").arg(port));
    QTRY_VERIFY2(guest.backOnSetup(), qPrintable(guest.game->player().hint() + guest.boxes->texts().join('|')));
    ::close(listener);
    const BoxRequest box = guest.boxes->shown.last().request;
    QCOMPARE(box.text,
        QStringLiteral("Connection Problem (the other computer did not answer)\n"
                       "Is the other player hosting, and is the address right?"));
    QCOMPARE(box.icon, BoxIcon::Information);
    QCOMPARE(guest.game->lists().number(Detail::Disconnects), 0);
}

void TestLink::bytesAloneAreNoLife()
{
    // A greeted peer that only ever sends bytes that make no message is as good as silent.
    HostAndRawPeer link;
    QVERIFY(link.connect());
    QTRY_COMPARE(link.host.game->opponentName(), QStringLiteral("Mallory"));
    link.keepAlive.stop();
    QTimer hello;
    QObject::connect(&hello, &QTimer::timeout, &link.peer, [&link] { link.peer.write("hello"); });
    hello.start(scaled(5000));
    QTRY_VERIFY_WITH_TIMEOUT(link.host.backOnSetup(), 4 * scaled(kSilenceMs));
    QCOMPARE(link.host.boxes->texts(),
        QStringList { QStringLiteral("Connection Problem (10060 - the peer has gone silent)\n"
                                     "The lost link changed neither your credits nor your record.") });
}

void TestLink::stopSignalLeavesAsTheWindowDoes_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("wagered");
    QTest::newRow("SIGTERM in a wagered match") << SIGTERM << true;
    QTest::newRow("SIGHUP in a wagered match") << SIGHUP << true;
    QTest::newRow("SIGINT in a wagered match") << SIGINT << true;
    QTest::newRow("SIGTERM in the lobby") << SIGTERM << false;
}

void TestLink::stopSignalLeavesAsTheWindowDoes()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, wagered);
    Pair pair;
    QTRY_VERIFY(pair.greeted());
    if (wagered) {
        pair.ann.wager(50);
        pair.bob.wager(50);
        pair.ann.game->showScreen(Screen::Wager);
    }
    StopSignals signals;
    connect(&signals, &StopSignals::stopRequested, pair.ann.game.get(), &Game::closeRequested);

    ::raise(signalNumber);
    QTRY_VERIFY(pair.ann.game->hasEnded());
    if (wagered) {
        QTRY_VERIFY(pair.bob.backOnSetup());
        // As "/quit": the match is lost and saved, the opponent is told and wins it.
        QCOMPARE(pair.bob.boxes->texts(), QStringList { QStringLiteral("Opponent has quit! You Win!") });
        QCOMPARE(record(pair.ann.saved()->lstPlayerDetails), record(150, 0, 1, 0, "Ann"));
        QCOMPARE(record(pair.bob.saved()->lstPlayerDetails), record(250, 1, 0, 0, "Bob"));
    } else {
        // The program would end here, and its link with it.
        pair.ann.game.reset();
        QTRY_VERIFY(pair.bob.backOnSetup());
        QCOMPARE(pair.bob.boxes->texts(),
            QStringList { QStringLiteral("Connection Closed\nAnn left the lobby. Choose Host or Join to play again.\n"
                                         "The lost link changed neither your credits nor your record.") });
        QCOMPARE(record(pair.bob.saved()->lstPlayerDetails), record(200, 0, 0, 0, "Bob"));
    }
}

QTEST_GUILESS_MAIN(TestLink)
#include "test_link.moc"
