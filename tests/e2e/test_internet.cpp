// A host and its router, through a fake opener: what the lobby says about players on the internet
// for each answer, when the router is asked at all, and that the forwarding is taken back whenever
// the host stops hosting.

#include "app/game.h"
#include "app/game_settings.h"
#include "app/link.h"
#include "fake_platform.h"
#include "fake_port_opener.h"
#include "lobby/frm_connect.h"
#include "lobby/internet_line.h"
#include "net/host_addresses.h"
#include "profile/frm_player.h"

#include <QTcpSocket>
#include <QTest>

namespace {

// A game on the setup screen as Ann, its router a fake one.
struct Host {
    // Builds a game from the test platform, but with the port and router swapped in: the port is
    // taken first (it is the first member), so the texts the tests expect and the loopback peer
    // both use the same number. The routerOn flag is written into the settings before any hosting,
    // so it decides whether host() asks the router at all.
    explicit Host(bool routerOn = true)
        : port(freePort())
    {
        platform.installArchiver();
        auto opener = std::make_unique<FakePortOpener>();
        // The raw pointer is taken before the move, because after std::move(opener) the unique_ptr
        // is empty; the tests read the fake's reply, opened and closes through this pointer.
        router = opener.get();
        Platform taken = platform.take();
        // Overrides the platform's own port, so that router->opened, the expected lines and
        // linkPeer() all agree on one port.
        taken.port = port;
        taken.router = std::move(opener);
        game = std::make_unique<Game>(std::move(taken));
        (void)game_settings::setSwitch(game->settings(), game_settings::kOpenRouterPort, routerOn);
        game->showScreen(Screen::Player);
        game->player().setPlayerName(QStringLiteral("Ann"));
    }

    // practice picks the computer opponent, otherwise the server role. The continue click enters
    // the lobby, and for hosting that is when the router is asked: eachAnswerGivesItsLine finds
    // the request recorded right after this returns.
    void host(bool practice = false)
    {
        if (practice)
            game->player().optComputer_Click();
        else
            game->player().optServer_Click();
        game->player().cmdcontinue_Click();
    }

    FrmConnect& lobby() { return *game->link().lobby(); }
    // QList::value gives an empty string when the lobby shows no internet line, so tests can
    // compare without first checking the list's size.
    QString routerLine() { return lobby().internetLines().value(0); }

    // A peer joins over loopback and greets; the link is up on both sides.
    bool linkPeer()
    {
        // A fresh socket each call; it stays in the Host so tests can later disconnect it to play
        // "the peer leaves".
        peer = std::make_unique<QTcpSocket>();
        peer->connectToHost(QHostAddress::LocalHost, port);
        if (!peer->waitForConnected(5000))
            return false;
        // Two messages, each ended by the \x87 byte as elsewhere in these tests; the host only
        // counts the link up once the name has arrived, which is what the wait below checks for.
        peer->write("[Name]Mallory\x87[Fair]1\x87");
        // Returns false if the name never arrives within 10 s, so callers wrap it in QVERIFY.
        return QTest::qWaitFor([this] { return game->opponentName() == QStringLiteral("Mallory"); }, 10000);
    }

    // Both checks are needed: the setup screen can show while a lobby still exists, and only with
    // the lobby gone has the link really ended.
    bool backOnSetup() { return game->isShowing(Screen::Player) && !game->link().lobby(); }

    quint16 port;
    TestPlatform platform;
    FakePortOpener* router = nullptr;
    std::unique_ptr<Game> game;
    std::unique_ptr<QTcpSocket> peer;
};

// An empty outside string makes a null QHostAddress, which is how the "open without an address"
// row builds an Open answer that has nothing to give.
RouterAnswer answer(RouterAnswer::Outcome outcome, const QString& outside = {}, const QString& detail = {})
{
    RouterAnswer made;
    made.outcome = outcome;
    made.outside = QHostAddress(outside);
    made.detail = detail;
    return made;
}

} // namespace

class TestInternet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachAnswerGivesItsLine_data();
    void eachAnswerGivesItsLine();
    void theRoutersWordStaysOneShortLine();
    void settingOffSendsNoRequest();
    void practiceNeverAsks();
    void joiningNeverAsks();
    void forwardingKeptWhileLinked();
    void forwardingTakenBack_data();
    void forwardingTakenBack();
    void ipv6AddressesNeedNoRouter_data();
    void ipv6AddressesNeedNoRouter();
    void copyTakesTheRoutersAddressFirst();
    void setupScreenSaysWhatHostingDoes();
};

void TestInternet::eachAnswerGivesItsLine_data()
{
    using Outcome = RouterAnswer::Outcome;
    QTest::addColumn<RouterAnswer>("answer");
    // Rows that mention the port hold %1; the test fills it in only where it appears, since the
    // port is known only once Host picks a free one.
    QTest::addColumn<QString>("line"); // %1: the port
    QTest::addColumn<QString>("copied");
    QTest::newRow("open") << answer(Outcome::Open, "203.0.113.7")
                          << QStringLiteral("Players on the internet can join at 203.0.113.7:%1.")
                          << QStringLiteral("203.0.113.7:%1");
    RouterAnswer otherPort = answer(Outcome::Open, "203.0.113.7");
    // The answer's own port wins over the game's, so this row expects 40000 and not the port that
    // was asked for.
    otherPort.port = 40000;
    QTest::newRow("open on another outside port")
        << otherPort << QStringLiteral("Players on the internet can join at 203.0.113.7:40000.")
        << QStringLiteral("203.0.113.7:40000");
    QTest::newRow("no router") << answer(Outcome::NoRouter)
                               << QStringLiteral("No router answered, so players on the internet cannot join yet. "
                                                 "To let them, forward TCP port %1 to this computer in the router's "
                                                 "settings, or let the other player host.")
                               << QString();
    QTest::newRow("refused") << answer(Outcome::Refused, {}, "718 ConflictInMappingEntry")
                             << QStringLiteral("The router refused to open port %1 (the router said: 718 "
                                               "ConflictInMappingEntry). To let players on the internet join, forward "
                                               "TCP port %1 to this computer in the router's settings, or let the other "
                                               "player host.")
                             << QString();
    QTest::newRow("port taken") << answer(Outcome::PortTaken)
                                << QStringLiteral("The router already sends port %1 to another computer, so players on "
                                                  "the internet cannot reach this one. Host on that computer, or let "
                                                  "the other player host.")
                                << QString();
    QTest::newRow("shared address") << answer(Outcome::SharedAddress, "100.64.12.34")
                                    << QStringLiteral("Your provider shares the router's outside address (100.64.12.34) "
                                                      "among many homes, so nobody on the internet can reach this "
                                                      "game. Join the other player's game instead.")
                                    << QString();
    QTest::newRow("broken") << answer(Outcome::Broken, {}, "no <NewExternalIPAddress>")
                            << QStringLiteral("The router's answer made no sense (the router said: no "
                                              "<NewExternalIPAddress>). To let players on the internet join, forward TCP "
                                              "port %1 to this computer in the router's settings, or let the other player "
                                              "host.")
                            << QString();
    // Open with no address to give is no address at all.
    QTest::newRow("open without an address") << answer(Outcome::Open)
                                             << QStringLiteral("The router's answer made no sense. To let players on "
                                                               "the internet join, forward TCP port %1 to this computer "
                                                               "in the router's settings, or let the other player host.")
                                             << QString();
}

void TestInternet::eachAnswerGivesItsLine()
{
    QFETCH(RouterAnswer, answer);
    QFETCH(QString, line);
    QFETCH(QString, copied);
    Host ann;
    ann.router->reply = answer;
    ann.host();
    QCOMPARE(ann.router->opened, QList<quint16> { ann.port });
    // Right after the click the line still reads the asking text, so the reply reaches the lobby
    // later; the QTRY below waits for it.
    QCOMPARE(ann.routerLine(),
        QStringLiteral("Asking the router to open port %1 for players on the internet . . .").arg(ann.port));
    QTRY_COMPARE(ann.routerLine(), line.contains(QStringLiteral("%1")) ? line.arg(ann.port) : line);
    QCOMPARE(ann.lobby().copyableAddress(), copied.contains(QStringLiteral("%1")) ? copied.arg(ann.port) : copied);
    // Once linked the lobby is the chat's: nothing more about the internet.
    QVERIFY(ann.linkPeer());
    // Once a peer is linked, both the lines and the copyable address are cleared, whatever the
    // router said.
    QVERIFY(ann.lobby().internetLines().isEmpty());
    QVERIFY(ann.lobby().copyableAddress().isEmpty());
}

void TestInternet::theRoutersWordStaysOneShortLine()
{
    // Whatever a hostile router sends: no line breaks, no flood.
    const QString detail = internet_line::detail(QStringLiteral("line one\nline two\r") + QString(100000, u'x'));
    QVERIFY(!detail.contains(u'\n') && !detail.contains(u'\r'));
    QVERIFY(detail.size() <= internet_line::kLongestDetail);
    QVERIFY(detail.startsWith(QStringLiteral("line one line two")));
    RouterAnswer refused = answer(RouterAnswer::Outcome::Refused, {}, QString(100000, u'y'));
    // Even with a 100,000-character detail, the whole refused line stays under 300 characters,
    // because the detail inside it is capped.
    QVERIFY(internet_line::of(refused, 3456).size() < 300);
}

void TestInternet::settingOffSendsNoRequest()
{
    // With the switch off, nothing is asked and nothing is closed: a cancel must not take back a
    // forwarding this game never made.
    Host ann(false);
    ann.host();
    QVERIFY(ann.router->opened.isEmpty());
    QCOMPARE(ann.routerLine(),
        QStringLiteral("The router is not asked to open port %1: \"Open the router's port\" is off in the settings "
                       "window. Players on the internet can join only if the port is forwarded by hand.")
            .arg(ann.port));
    ann.lobby().cmdCancel_Click();
    QVERIFY(ann.backOnSetup());
    QCOMPARE(ann.router->closes, 0);
}

void TestInternet::practiceNeverAsks()
{
    Host ann;
    ann.host(true);
    // A practice match hosts no port on the internet, so the router is never asked and has nothing
    // to close.
    QVERIFY(ann.game->link().practice());
    QVERIFY(ann.router->opened.isEmpty());
    QVERIFY(ann.lobby().internetLines().isEmpty());
    ann.lobby().cmdCancel_Click();
    QCOMPARE(ann.router->closes, 0);
}

void TestInternet::joiningNeverAsks()
{
    Host bob;
    bob.game->player().selectRole(Role::Join);
    // Joining shows a lobby too, but only hosting asks the router.
    bob.game->player().setAddress(QStringLiteral("localhost"));
    bob.game->player().cmdcontinue_Click();
    QVERIFY(bob.game->link().lobby());
    QVERIFY(bob.router->opened.isEmpty());
    QVERIFY(bob.lobby().internetLines().isEmpty());
}

void TestInternet::forwardingKeptWhileLinked()
{
    Host ann;
    ann.router->reply = answer(RouterAnswer::Outcome::Open, "203.0.113.7");
    ann.host();
    QVERIFY(ann.linkPeer());
    // Going on into the match keeps the forwarding; closes stays 0, since the link still runs over
    // the opened port.
    ann.lobby().cmdcontinue_Click();
    QCOMPARE(ann.router->closes, 0);
    QCOMPARE(ann.router->opened.size(), 1);
}

void TestInternet::forwardingTakenBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("linked");
    // how picks the way hosting ends, and linked decides whether a peer is joined first; "stop"
    // runs in both states.
    QTest::newRow("cancel while waiting") << "cancel" << false;
    QTest::newRow("back once linked") << "back" << true;
    QTest::newRow("the peer leaves") << "peer" << true;
    QTest::newRow("stop signal while waiting") << "stop" << false;
    QTest::newRow("stop signal while linked") << "stop" << true;
    QTest::newRow("the program ends") << "end" << false;
}

void TestInternet::forwardingTakenBack()
{
    QFETCH(QString, how);
    QFETCH(bool, linked);
    Host ann;
    ann.router->reply = answer(RouterAnswer::Outcome::Open, "203.0.113.7");
    ann.host();
    if (linked)
        QVERIFY(ann.linkPeer());
    QCOMPARE(ann.router->closes, 0);
    if (how == "cancel") {
        ann.lobby().cmdCancel_Click();
    } else if (how == "back") {
        ann.lobby().cmdBack_Click();
    } else if (how == "peer") {
        ann.peer->disconnectFromHost();
    } else if (how == "stop") {
        // closeRequested plays the stop signal. Like endProgram, it ends the game instead of going
        // back to setup, which the check below tells apart.
        ann.game->closeRequested();
    } else {
        ann.game->endProgram();
    }
    QTRY_COMPARE(ann.router->closes, 1);
    if (how == "stop" || how == "end")
        QTRY_VERIFY(ann.game->hasEnded());
    else
        QTRY_VERIFY(ann.backOnSetup());
    // Taken back once, however many ways the end arrives.
    ann.game.reset();
    QCOMPARE(ann.router->closes, 1);
}

void TestInternet::ipv6AddressesNeedNoRouter_data()
{
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("global") << QStringList { "2001:db8::1" } << QStringList { "[2001:db8::1]:3456" };
    // Link-local, unique-local (fd and fc), loopback, plain IPv4 and IPv4-mapped addresses are all
    // left out, so nothing is shown.
    QTest::newRow("local ones are not") << QStringList { "fe80::1%1", "fd00::5", "fc00::5", "::1", "192.168.1.5",
        "203.0.113.7", "::ffff:203.0.113.7" } << QStringList {};
    QTest::newRow("each once, in order")
        << QStringList { "2a01:4f8::2", "fd12::1", "2001:db8::1", "2a01:4f8::2" }
        << QStringList { "[2a01:4f8::2]:3456", "[2001:db8::1]:3456" };
}

void TestInternet::ipv6AddressesNeedNoRouter()
{
    QFETCH(QStringList, addresses);
    QFETCH(QStringList, shown);
    QList<QHostAddress> list;
    for (const QString& text : addresses)
        list.append(QHostAddress(text));
    // Each address is written in brackets with the given port appended, e.g. 2001:db8::1 with 3456
    // gives [2001:db8::1]:3456.
    QCOMPARE(host_addresses::globalIPv6(list, 3456), shown);
}

void TestInternet::copyTakesTheRoutersAddressFirst()
{
    Host ann;
    ann.router->reply = answer(RouterAnswer::Outcome::NoRouter);
    ann.host();
    QTRY_VERIFY(ann.routerLine().startsWith(QStringLiteral("No router answered")));
    // With no router address, the IPv6 line becomes the second internet line and the only address
    // to copy.
    ann.lobby().setInternetIPv6({ "[2001:db8::1]:3456" });
    QCOMPARE(ann.lobby().internetLines().value(1),
        QStringLiteral("Players on the internet with IPv6 can join at [2001:db8::1]:3456."));
    QCOMPARE(ann.lobby().copyableAddress(), QStringLiteral("[2001:db8::1]:3456"));
    // A later Open answer takes over the copyable address, so the router's IPv4 address comes
    // before any IPv6 one.
    ann.lobby().setRouterAnswer(answer(RouterAnswer::Outcome::Open, "203.0.113.7"), 3456);
    QCOMPARE(ann.lobby().copyableAddress(), QStringLiteral("203.0.113.7:3456"));
}

void TestInternet::setupScreenSaysWhatHostingDoes()
{
    Host ann;
    FrmPlayer& setup = ann.game->player();
    setup.optServer_Click();
    QCOMPARE(setup.hostingNote(),
        QStringLiteral("Hosting asks your router to open port %1, so that players on the internet can join.").arg(ann.port));
    (void)game_settings::setSwitch(ann.game->settings(), game_settings::kOpenRouterPort, false);
    QVERIFY(setup.hostingNote().startsWith(QStringLiteral("Hosting leaves the router alone")));
    setup.optJoin_Click();
    // Joining and practice both leave the note empty, since neither one hosts a port.
    QVERIFY(setup.hostingNote().isEmpty());
    setup.optComputer_Click();
    QVERIFY(setup.hostingNote().isEmpty());
}

QTEST_GUILESS_MAIN(TestInternet)
#include "test_internet.moc"
