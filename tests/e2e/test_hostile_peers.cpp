// A hosting game against a bare loopback socket that misbehaves on purpose: a
// stream of random bytes, one huge frame, a flood of well-formed messages that
// make no sense in the lobby, every tag with a payload that does not fit, and a
// peer that trickles one byte a second. The game never crashes, never grows by
// more than a bounded amount, ends the link with a clear message where a bound
// is passed, and keeps its saved profile whole.

#include "app/game.h"
#include "app/link.h"
#include "fake_platform.h"
#include "lobby/frm_connect.h"
#include "profile/frm_player.h"
#include "profile/player_archive.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace {

int scaled(int designMs)
{
    return Timing(0.05).interval(designMs);
}
constexpr int kPingMs = 10000;
constexpr int kSecondMs = 1000;
constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kGrowthAllowed = 16 * kMiB;
// GCC and Clang say in different ways that the address sanitizer is built in.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitized = true;
#else
constexpr bool kAddressSanitized = false;
#endif
#else
constexpr bool kAddressSanitized = false;
#endif
constexpr int kPatienceMs = 60000; // generous on a loaded machine; only failures wait this long

// Kilobytes of one line of /proc/self/status, such as VmRSS or VmHWM.
qint64 statusKiB(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Starts the peak resident size over from the present size.
void resetPeakMemory()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

enum class Hostility { RandomBytes, HugeFrame, OutOfPlace, Malformed, Trickle };

struct Host {
    Host()
    {
        platform.installArchiver();
        boxes = platform.boxes;
        Platform taken = platform.take();
        port = taken.port;
        game = std::make_unique<Game>(std::move(taken));
        FrmPlayer& setup = game->player();
        setup.setPlayerName(QStringLiteral("Ann"));
        setup.selectRole(Role::Host);
        setup.cmdcontinue_Click();
    }
    QStringList chat() const
    {
        return game->link().lobby() ? game->link().lobby()->txtOutput().split("\r\n", Qt::SkipEmptyParts) : QStringList();
    }
    bool backOnSetup() const { return game->isShowing(Screen::Player) && !game->link().lobby(); }

    TestPlatform platform;
    FakeBoxes* boxes = nullptr;
    quint16 port = 0;
    std::unique_ptr<Game> game;
};

// Writes `total` bytes from `next` as fast as the host takes them, without ever
// holding more than a few chunks in the peer's own buffer. Stops early when the
// host closes the link. Returns the bytes written.
qint64 stream(QTcpSocket& peer, qint64 total, const std::function<QByteArray()>& next)
{
    qint64 sent = 0;
    while (sent < total && peer.state() == QAbstractSocket::ConnectedState) {
        if (peer.bytesToWrite() < 2 * kMiB) {
            const QByteArray chunk = next().left(total - sent);
            peer.write(chunk);
            sent += chunk.size();
        }
        QCoreApplication::processEvents();
    }
    return sent;
}

QList<QByteArray> malformedMessages()
{
    const QByteArray longName(201, 'n');
    const QByteArray longChat(4097, 'c');
    const QList<QByteArray> bare { "[Quit]", "[Acc.]", "[Play]", "[Turn]", "[Stnd]", "[Rset]" };
    QList<QByteArray> messages { "[Name]" + longName, "[Chat]" + longChat, "[Wage]", "[Wage]-5", "[Wage]12a",
        "[Wage] 7", "[Wage]\x80\x81", "[1p2p]", "[1p2p]2", "[1p2p]01", "[Card]", "[Card]n0", "[Card]n11",
        "[Card]n01", "[Card]m5", "[Card]n5x", "[Hand]", "[Hand]x11", "[Hand]p71", "[Hand]p05", "[Hand]p15",
        "[Hand]p1", "[Hand]p111", "[Bust]", "[Bust]3", "[Bust]-1", "[Bust]00", "[name]Eve", "[Chat", "[]",
        "[Chat]\x81\x8d\x8f\x90\x9d" };
    for (const QByteArray& tag : bare) {
        messages << tag + "x" << tag + " " << tag + QByteArray(5000, 'z');
    }
    return messages;
}

} // namespace

class TestHostilePeers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hostile_data();
    void hostile();
};

void TestHostilePeers::hostile_data()
{
    QTest::addColumn<Hostility>("hostility");
    // The first line of the message, or its alternatives apart by "|"; empty: the link survives it.
    QTest::addColumn<QString>("problem");
    // Random bytes hold a delimiter every 256 bytes or so: no frame is too long, and 10,000
    // messages would be more bytes than the byte bound allows. A host that keeps up with them (a
    // slow sender, a slow build) hands every one on and finds no message in them: the peer is silent.
    QTest::newRow("64 MiB of random bytes")
        << Hostility::RandomBytes
        << "Connection Problem (10002 - the peer sent more than 1048576 bytes that were not yet handled)|"
           "Connection Problem (10060 - the peer has gone silent)";
    QTest::newRow("one frame of 1 MiB")
        << Hostility::HugeFrame << "Connection Problem (10001 - the peer sent a message longer than 65536 bytes)";
    // 100,000 short messages are fewer bytes than the byte bound.
    QTest::newRow("100,000 messages out of place")
        << Hostility::OutOfPlace
        << "Connection Problem (10003 - the peer sent more than 10000 messages that were not yet handled)";
    QTest::newRow("every tag malformed") << Hostility::Malformed << QString();
    // Bytes that never make a message are no sign of life.
    QTest::newRow("one byte a second") << Hostility::Trickle << "Connection Problem (10060 - the peer has gone silent)";
}

void TestHostilePeers::hostile()
{
    QFETCH(Hostility, hostility);
    QFETCH(QString, problem);
    const quint32 seed = qEnvironmentVariableIsSet("KELVEX_SEED") ? qEnvironmentVariableIntValue("KELVEX_SEED")
                                                                   : QRandomGenerator::global()->generate() % 100000;
    qInfo("KELVEX_SEED=%u", seed);
    QRandomGenerator random(seed);

    Host host;
    QTRY_VERIFY(host.game->link().lobby());
    QTcpSocket peer;
    QTimer keepAlive;
    QObject::connect(&keepAlive, &QTimer::timeout, &peer, [&peer] { peer.write("Dud\x87"); });
    peer.connectToHost(QHostAddress::LocalHost, host.port);
    QVERIFY(peer.waitForConnected(5000));
    // The host greets only once the peer has.
    peer.write("[Name]Mallory\x87");
    QTRY_VERIFY(host.game->link().lobby()->chatEnabled());
    keepAlive.start(scaled(kPingMs));
    QTRY_COMPARE(host.game->opponentName(), QStringLiteral("Mallory"));
    // A saved profile to keep whole through what follows.
    host.game->WritePlayerFile();
    QTRY_VERIFY(host.game->archive().isIdle());
    const PlayerLists profile = host.game->lists();

    QTest::qWait(scaled(kPingMs)); // let the start-up allocations settle
    resetPeakMemory();
    const qint64 startKiB = statusKiB("VmRSS");
    QVERIFY(startKiB > 0);

    qint64 sent = 0;
    switch (hostility) {
    case Hostility::RandomBytes: {
        QByteArray chunk(256 * 1024, Qt::Uninitialized);
        sent = stream(peer, 64 * kMiB, [&] {
            random.fillRange(reinterpret_cast<quint32*>(chunk.data()), chunk.size() / sizeof(quint32));
            return chunk;
        });
        break;
    }
    case Hostility::HugeFrame: {
        // The frame's end, and any keep-alive, only once the host has had time to cut what came:
        // sent at once, they could arrive with the whole frame between two cuts and pass the
        // byte bound before the frame bound is looked at.
        keepAlive.stop();
        const QByteArray chunk(256 * 1024, 'a');
        sent = stream(peer, kMiB, [&] { return chunk; });
        if (!QTest::qWaitFor([&host] { return host.backOnSetup(); }, kPatienceMs)
            && peer.state() == QAbstractSocket::ConnectedState)
            peer.write("\x87");
        break;
    }
    case Hostility::OutOfPlace: {
        // Each fits its tag but belongs to a match, not to the lobby.
        const QList<QByteArray> kinds { "[Turn]\x87", "[Stnd]\x87", "[Card]n7\x87", "[Hand]g32\x87", "[Bust]1\x87",
            "[Play]\x87", "[Acc.]\x87", "[Rset]\x87", "[1p2p]0\x87" };
        QByteArray all;
        for (int i = 0; i < 100000; ++i)
            all += kinds[random.bounded(kinds.size())];
        qint64 at = 0;
        sent = stream(peer, all.size(), [&] {
            const QByteArray chunk = all.mid(at, 64 * 1024);
            at += chunk.size();
            return chunk;
        });
        break;
    }
    case Hostility::Malformed:
        for (const QByteArray& message : malformedMessages()) {
            peer.write(message + "\x87");
            sent += message.size() + 1;
        }
        break;
    case Hostility::Trickle: {
        // Longer than the silence limit in all, with no keep-alive: bytes alone do not keep the link.
        keepAlive.stop();
        const QByteArray slow = "[Chat]" + QByteArray(40, '.') + "slow\x87";
        for (const char byte : slow) {
            if (!host.game->link().lobby())
                break;
            peer.write(&byte, 1);
            sent += 1;
            QTest::qWait(scaled(kSecondMs));
        }
        break;
    }
    }
    peer.flush();
    qInfo("sent %lld bytes", sent);

    if (problem.isEmpty()) {
        peer.write("[Chat]still here\x87");
        QTRY_VERIFY_WITH_TIMEOUT(host.chat().contains(QStringLiteral("still here")), kPatienceMs);
        QVERIFY2(host.boxes->shown.isEmpty(), qPrintable(host.boxes->texts().join('|')));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(host.backOnSetup(), kPatienceMs);
        QCOMPARE(host.boxes->shown.size(), 1);
        const QString text = host.boxes->shown.first().request.text.section('\n', 0, 0);
        QVERIFY2(problem.split(u'|').contains(text), qPrintable(text));
    }

    const qint64 peakKiB = statusKiB("VmHWM");
    qInfo("resident memory: %lld KiB at the start, peak %lld KiB (+%lld KiB)", startKiB, peakKiB,
        peakKiB - startKiB);
    if (kAddressSanitized)
        qInfo("memory bound not checked: the address sanitizer holds freed memory back");
    else
        QVERIFY2((peakKiB - startKiB) * 1024 <= kGrowthAllowed, qPrintable(QString::number(peakKiB - startKiB)));

    // The link error records nothing against a player who had wagered nothing.
    QTRY_VERIFY_WITH_TIMEOUT(host.game->archive().isIdle(), kPatienceMs);
    QCOMPARE(host.game->lists(), profile);
    const std::optional<PlayerLists> saved = readSavedProfile(host.platform.dir.path());
    QVERIFY(saved);
    QCOMPARE(*saved, profile);
}

QTEST_GUILESS_MAIN(TestHostilePeers)
#include "test_hostile_peers.moc"
