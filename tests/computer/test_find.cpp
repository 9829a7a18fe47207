// kelvex-computer --find: the games hosted on this machine, found over loopback only (with no
// address, through the hook that keeps the search off the network), and the answers of
// kelvex-computer --host.

#include "app/game.h"
#include "app/link.h"
#include "computer/practice_partner.h"
#include "fake_platform.h"
#include "lobby/frm_connect.h"
#include "net/discovery_browser.h"
#include "profile/frm_player.h"
#include "run_tests.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

class TestFind : public QObject {
    Q_OBJECT

private:
    static QString computerProgram()
    {
        return QDir(qEnvironmentVariable("KELVEX_GAME_DIR")).filePath(computer::PracticePartner::kProgram);
    }

    // Runs the program while the event loop keeps the games of this process answering.
    static int run(QProcess& process, const QStringList& arguments)
    {
        process.start(computerProgram(), arguments);
        if (!process.waitForStarted())
            return -1;
        if (!QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, 10000))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

private Q_SLOTS:
    void findsTheGamesOnThisMachine()
    {
        QVERIFY2(QFile::exists(computerProgram()), qPrintable(computerProgram()));
        TestPlatform platform;
        const quint16 discoveryPort = platform.take().discovery.port;

        // A game hosted by a player of this process ...
        TestPlatform annPlatform;
        Platform taken = annPlatform.take();
        taken.discovery.port = discoveryPort;
        Game ann(std::move(taken));
        ann.showScreen(Screen::Player);
        ann.player().setPlayerName(QStringLiteral("Ann"));
        ann.player().cmdcontinue_Click();
        QVERIFY(ann.link().lobby() && ann.link().lobby()->tcpSock().isAnnouncing());
        const quint16 annPort = ann.link().lobby()->tcpSock().serverPort();

        // ... and one by the computer player, on another TCP port, sharing the search's port.
        const quint16 halPort = freePort();
        QProcess hal;
        hal.start(computerProgram(),
            { "--host", "--port", QString::number(halPort), "--discovery-port", QString::number(discoveryPort), "--name",
                "Hal", "--folder", platform.path("hal") });
        QVERIFY(hal.waitForStarted());
        // The computer is up once it answers a search of this process, which asks every half second
        // where --find asks once and listens for two seconds. Faster, the hosts' limit of answers
        // to one address a second would leave the --find below unanswered.
        DiscoverySettings settings;
        settings.port = discoveryPort;
        settings.searchAddresses = { QHostAddress(QStringLiteral("127.255.255.255")) };
        DiscoveryBrowser probe(settings, Timing(0.25));
        probe.start();
        const auto halAnswered = [&probe] {
            const auto& games = probe.games();
            return std::any_of(games.begin(), games.end(), [](const auto& game) { return game.name == "Hal"; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(halAnswered(), 20000);
        probe.stop();

        QProcess finder;
        const QStringList find { "--find", "127.255.255.255", "--discovery-port", QString::number(discoveryPort) };

        QElapsedTimer clock;
        clock.start();
        QCOMPARE(run(finder, find), 0);
        QVERIFY(clock.elapsed() < 5000);
        QStringList lines = QString::fromUtf8(finder.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        lines.sort();
        QCOMPARE(lines,
            (QStringList { QStringLiteral("Ann\t127.0.0.1\t%1").arg(annPort), QStringLiteral("Hal\t127.0.0.1\t%1").arg(halPort) }));

        // With no address it asks this computer as well as the network (which the hook leaves out here).
        QProcess anywhere;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KELVEX_DEV_THIS_COMPUTER"), QStringLiteral("1"));
        anywhere.setProcessEnvironment(environment);
        QCOMPARE(run(anywhere, { "--find", "--discovery-port", QString::number(discoveryPort) }), 0);
        QStringList found = QString::fromUtf8(anywhere.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        found.sort();
        QCOMPARE(found, lines);

        // Asked only at an address where nobody answers: nothing, and still success.
        QCOMPARE(run(finder, { "--find", "127.0.0.1", "--discovery-port", QString::number(freeUdpPort()) }), 0);
        QCOMPARE(finder.readAllStandardOutput(), QByteArray());
        hal.kill();
        hal.waitForFinished();
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("not an address") << QStringList { "--find", "not-an-address" };
        QTest::newRow("port 0") << QStringList { "--find", "127.0.0.1", "--discovery-port", "0" };
        QTest::newRow("with --host") << QStringList { "--find", "--host" };
        QTest::newRow("address without --find") << QStringList { "--host", "127.0.0.1" };
        QTest::newRow("--open-port without --host") << QStringList { "--open-port", "--join", "localhost" };
        QTest::newRow("--open-port with --find") << QStringList { "--find", "--open-port" };
    }

    void badArguments()
    {
        QFETCH(QStringList, arguments);
        QProcess process;
        QCOMPARE(run(process, arguments), 2);
        QVERIFY(!process.readAllStandardError().isEmpty());
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runTest<TestFind>(argc, argv);
}

#include "test_find.moc"
