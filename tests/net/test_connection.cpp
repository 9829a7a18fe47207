/*
 * Exercises Connection over real loopback TCP. A host listens on a port the system chooses, and a
 * joiner connects, with a Watch spying on every signal of each side. The tests check that bytes
 * arrive whole and in order. They check how each ending is reported: closed to the side that did
 * not close, socketError for a refused connect, cutOff for a silent peer. They check that a linked
 * host refuses a third program. Finally, two MessagePumps wired to two connections must carry
 * messages end to end.
 */
#include "net_tests.h"

#include "heard.h"

#include "net/connection.h"
#include "net/message_pump.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// IPv4 loopback as text, for connectTo.
const QString kLoopback = QStringLiteral("127.0.0.1");

// Every signal of one Connection.
struct Watch {
    // The spies attach here, so a Watch must exist before the link is made, or the first signals
    // go unrecorded.
    explicit Watch(Connection& connection)
        : connected(&connection, &Connection::connected)
        , data(&connection, &Connection::dataArrived)
        , closed(&connection, &Connection::closed)
        , errors(&connection, &Connection::socketError)
        , cutOffs(&connection, &Connection::cutOff)
    {
    }
    // Concatenates every dataArrived payload, since one send can arrive split over several
    // emissions.
    QByteArray bytes() const
    {
        QByteArray all;
        for (const QList<QVariant>& arrival : data)
            all += arrival.at(0).toByteArray();
        return all;
    }
    QSignalSpy connected;
    QSignalSpy data;
    QSignalSpy closed;
    QSignalSpy errors;
    QSignalSpy cutOffs;
};

// Host listens on a free port and join connects; returns the port, 0 when no link came up.
quint16 link(Connection& host, Watch& hostWatch, Connection& join, Watch& joinWatch)
{
    // Port 0 lets the system pick a free port; serverPort reads back which one.
    if (!host.listen(0))
        return 0;
    const quint16 port = host.serverPort();
    join.connectTo(kLoopback, port);
    // Both sides must report connected exactly once within qWaitFor's default timeout, or the
    // result is 0.
    const bool up = QTest::qWaitFor([&] { return hostWatch.connected.size() == 1 && joinWatch.connected.size() == 1; });
    return up ? port : 0;
}

// The probe gets a free loopback port and closes when it goes out of scope, so nobody is listening
// on the port it returns.
quint16 portWithNobodyListening()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Carried through the row table as an int.
enum class Ending { JoinCloses, HostCloses, JoinDestroyed };

} // namespace

void TestConnection::exchangeBytes()
{
    Connection host;
    Connection join;
    Watch h(host);
    Watch j(join);
    QVERIFY(link(host, h, join, j));
    // Once a peer is linked, the host no longer listens.
    QVERIFY(!host.isListening());
    QVERIFY(host.isConnected());
    QVERIFY(join.isConnected());

    // More than one read's worth, so the arrivals must add up.
    const QByteArray greeting = QByteArray("[Name]Ann\x87") + QByteArray(200000, 'x');
    join.send(greeting);
    // Waits for the total to reach the sent size, then compares the content as a whole.
    QTRY_COMPARE(h.bytes().size(), greeting.size());
    QVERIFY(h.bytes() == greeting);

    host.send("[Wage]50\x87");
    QTRY_COMPARE(j.bytes(), QByteArray("[Wage]50\x87"));

    // A plain exchange raises no close or error on either side.
    for (const Watch* watch : { &h, &j }) {
        QCOMPARE(watch->closed.size(), 0);
        QCOMPARE(watch->errors.size(), 0);
    }
}

void TestConnection::linkEnds_data()
{
    QTest::addColumn<int>("ending");
    QTest::newRow("join closes") << int(Ending::JoinCloses);
    QTest::newRow("host closes") << int(Ending::HostCloses);
    QTest::newRow("join's program goes away") << int(Ending::JoinDestroyed);
}

void TestConnection::linkEnds()
{
    QFETCH(int, ending);
    const auto how = Ending(ending);

    Connection host;
    auto join = std::make_unique<Connection>();
    Watch h(host);
    Watch j(*join);
    QVERIFY(link(host, h, *join, j));

    // The side that ends the link and the side that must observe it, picked per row; for
    // JoinDestroyed the leaver is the join.
    Connection& leaving = how == Ending::HostCloses ? host : *join;
    Connection& staying = how == Ending::HostCloses ? *join : host;
    Watch& leaver = how == Ending::HostCloses ? h : j;
    Watch& stayer = how == Ending::HostCloses ? j : h;
    QStringList heard;
    // Records the order of data and closed on the staying side, which two separate spies cannot
    // show.
    connect(&staying, &Connection::dataArrived, this, [&] { heard.append(QStringLiteral("data")); });
    connect(&staying, &Connection::closed, this, [&] { heard.append(QStringLiteral("closed")); });

    if (how == Ending::JoinDestroyed) {
        // Destroying the join ends the link with no Quit and no explicit close.
        join.reset();
    } else {
        leaving.send("[Quit]\x87");
        leaving.close();
        // Sending into a link closed on the far side must raise no socketError, as checked below.
        staying.send("late"); // reaches a link that is already closed on the other side
    }

    QTRY_COMPARE(stayer.closed.size(), 1);
    if (how != Ending::JoinDestroyed) {
        // The last bytes come before the news that the peer left.
        QCOMPARE(stayer.bytes(), QByteArray("[Quit]\x87"));
        QCOMPARE(heard, QStringList({ "data", "closed" }));
    }
    // Waits a little longer to show that closed does not come a second time.
    QTest::qWait(100);
    QCOMPARE(stayer.closed.size(), 1);
    QCOMPARE(stayer.errors.size(), 0);
    QVERIFY(!staying.isConnected());
    if (how != Ending::JoinDestroyed) {
        // A local close raises nothing, and nothing comes after it.
        QCOMPARE(leaver.closed.size(), 0);
        QCOMPARE(leaver.errors.size(), 0);
        QCOMPARE(leaver.data.size(), 0);
    }
}

void TestConnection::joinWithNobodyListening()
{
    // The probe has already closed this port, so the connect is refused.
    const quint16 port = portWithNobodyListening();
    QVERIFY(port != 0);
    Connection join;
    Watch j(join);
    join.connectTo(kLoopback, port);

    QTRY_COMPARE(j.errors.size(), 1);
    // socketError carries the QAbstractSocket error code first and a text second.
    QCOMPARE(j.errors.at(0).at(0).toInt(), int(QAbstractSocket::ConnectionRefusedError));
    QVERIFY(!j.errors.at(0).at(1).toString().isEmpty());
    // A refused join reports once and never emits closed or connected.
    QTest::qWait(50);
    QCOMPARE(j.errors.size(), 1);
    QCOMPARE(j.closed.size(), 0);
    QCOMPARE(j.connected.size(), 0);
}

void TestConnection::portInUse()
{
    Connection host;
    QVERIFY(host.listen(0));
    const quint16 port = host.serverPort();

    Connection second;
    // Listening on a port already held fails with a port-specific text, while the first host keeps
    // listening.
    QVERIFY(!second.listen(port));
    QCOMPARE(second.errorString(), QStringLiteral("Port %1 is in use by another program").arg(port));
    QVERIFY(!second.isListening());
    QVERIFY(host.isListening());
}

void TestConnection::thirdProgramIsRefused()
{
    Connection host;
    Connection join;
    Watch h(host);
    Watch j(join);
    const quint16 port = link(host, h, join, j);
    QVERIFY(port != 0);

    Connection third;
    Watch t(third);
    // A program connecting while a peer is linked is refused like an empty port, and the host's
    // connected count stays at one.
    third.connectTo(kLoopback, port);
    QTRY_COMPARE(t.errors.size(), 1);
    QCOMPARE(t.errors.at(0).at(0).toInt(), int(QAbstractSocket::ConnectionRefusedError));
    QCOMPARE(t.connected.size(), 0);
    QCOMPARE(h.connected.size(), 1);

    // The first link carries on.
    join.send("[Turn]\x87");
    QTRY_COMPARE(h.bytes(), QByteArray("[Turn]\x87"));
    QCOMPARE(h.closed.size(), 0);
    QCOMPARE(j.closed.size(), 0);
}

void TestConnection::silentLinkIsDead()
{
    Connection host;
    Connection join;
    // Set before linking, and kept low, so the 50 ms chatter below stays inside it and only its
    // stop can end the link.
    host.setSilenceLimit(300);
    Watch h(host);
    Watch j(join);
    QVERIFY(link(host, h, join, j));

    // A peer that keeps talking keeps the link, however long it lasts; the owner notes each whole
    // message as a sign of life, as the game's pump does.
    connect(&host, &Connection::dataArrived, &host, &Connection::noteLife);
    QTimer chatter;
    connect(&chatter, &QTimer::timeout, &join, [&join] { join.send("Dud\x87"); });
    chatter.start(50);
    QTest::qWait(900);
    QVERIFY(host.isConnected());
    QCOMPARE(h.cutOffs.size(), 0);

    chatter.stop();
    // Ended by this side because of the peer: not a socket error.
    QTRY_COMPARE(h.cutOffs.size(), 1);
    // cutOff carries kSilentLink and a reason text, apart from socketError.
    QCOMPARE(h.cutOffs.at(0).at(0).toInt(), Connection::kSilentLink);
    QCOMPARE(h.cutOffs.at(0).at(1).toString(), QStringLiteral("the peer has gone silent"));
    QCOMPARE(h.errors.size(), 0);
    QCOMPARE(h.closed.size(), 0);
    QVERIFY(!host.isConnected());
    // The silent side finds the link closed.
    QTRY_COMPARE(j.closed.size(), 1);
}

void TestConnection::loopbackOnlyWhenAsked()
{
    Connection practice;
    // With true, the host binds to loopback only; by default it binds to any address.
    QVERIFY(practice.listen(0, true));
    QCOMPARE(practice.serverAddress(), QHostAddress(QHostAddress::LocalHost));
    Connection open;
    QVERIFY(open.listen(0));
    QCOMPARE(open.serverAddress(), QHostAddress(QHostAddress::Any));
}

void TestConnection::pumpsOverLoopback()
{
    // A scale of 0.05 shortens the pumps' intervals, so the test runs quickly.
    const Timing timing(0.05);
    Connection host;
    Connection join;
    MessagePump hostPump(timing);
    MessagePump joinPump(timing);
    QStringList hostHeard;
    QStringList joinHeard;
    // Each pump's outgoing data goes to its socket, and the socket's incoming bytes go to the
    // pump. The dispatcher records every reading, with a rejected one as -.
    const auto wire = [](Connection& connection, MessagePump& pump, QStringList& heard) {
        QObject::connect(&pump, &MessagePump::sendData, &connection, &Connection::send);
        QObject::connect(&connection, &Connection::dataArrived, &pump, &MessagePump::dataArrived);
        pump.setDispatcher([&heard](const std::optional<Message>& message) { heard.append(heard::written(message)); });
    };
    wire(host, hostPump, hostHeard);
    wire(join, joinPump, joinHeard);
    Watch h(host);
    Watch j(join);
    QVERIFY(link(host, h, join, j));
    hostPump.start();
    joinPump.start();

    // The chat goes through sanitizeTypedText and is heard with ‡ as +, while é survives.
    const QString typed = QStringLiteral(u"caf\u00e9 \u2021 ok");
    hostPump.TCPSend(QStringLiteral(u"[Name]Zo\u00eb"));
    hostPump.TCPSend("[Chat]" + MessagePump::sanitizeTypedText(typed));
    // The keep-alive reaches the dispatcher as a rejected message and is heard as -.
    hostPump.TCPSend(MessagePump::kKeepAlive);
    joinPump.TCPSend(QStringLiteral("[Name]Ann"));

    // Messages from one pump arrive in the order they were sent.
    QTRY_COMPARE(joinHeard,
        QStringList(
            { QStringLiteral(u"[Name]Zo\u00eb"), QStringLiteral(u"[Chat]caf\u00e9 + ok"), QStringLiteral("-") }));
    QTRY_COMPARE(hostHeard, QStringList { "[Name]Ann" });
}
