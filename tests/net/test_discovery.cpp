/*
 * Tests game discovery on the local network. It covers the query and answer datagrams, and
 * DiscoveryResponder, which answers queries for a hosted game. It covers DiscoveryBrowser, which
 * queries and keeps a bounded list of the games that answered. It checks host_addresses'
 * formatting and parsing, and how Game's setup screen starts and stops the search and hosting
 * starts and stops answering. Real UDP goes over loopback on free ports, and takeAnswer feeds a
 * browser answers from any chosen source. A browser takes only answers echoing its current
 * search's token.
 */
#include "net_tests.h"

#include "app/game.h"
#include "app/link.h"
#include "fake_platform.h"
#include "lobby/frm_connect.h"
#include "net/discovery_browser.h"
#include "net/discovery_message.h"
#include "net/discovery_responder.h"
#include "net/host_addresses.h"
#include "profile/frm_player.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

#include <map>

namespace {

const QHostAddress kLoopback(QHostAddress::LocalHost);
// Loopback broadcast, for where one datagram must reach several sockets bound to the same port.
const QHostAddress kLoopbackBroadcast(QStringLiteral("127.255.255.255"));

// What a search of the tests' own carries.
const QByteArray kToken = QByteArrayLiteral("t0k3n!#8");

// Overwrites byte 7, the version byte after the magic, and leaves the token and padding as
// discovery::query wrote them.
QByteArray withVersion(quint8 version)
{
    QByteArray bytes = discovery::query(kToken);
    bytes[7] = char(version);
    return bytes;
}

// An answer by hand, with any name bytes, as a forger would send it (who has heard the token).
QByteArray forgedAnswer(
    const QByteArray& name, quint16 port = 3456, const QByteArray& version = "1.10", const QByteArray& token = kToken)
{
    // The magic with its version byte comes first, then the token as given and the port, high byte
    // first. A length byte precedes the name, and another the version. quint8 keeps only the low
    // byte of the name's length, so a 10000-byte name is written with length 16.
    QByteArray bytes = QByteArrayLiteral("KELVEXA\x02") + token;
    bytes.append(char(port >> 8)).append(char(port & 0xff));
    bytes.append(char(quint8(name.size()))).append(name);
    bytes.append(char(version.size())).append(version);
    return bytes;
}

// A raw UDP socket on loopback that sends datagrams to a host and collects what comes back.
struct Asker {
    // Binds port 0 on the given address, so each Asker is its own source; the rate test uses
    // 127.0.0.x addresses to stand apart.
    explicit Asker(const QHostAddress& from = kLoopback) { socket.bind(from, 0); }
    void send(const QByteArray& datagram, quint16 port) { socket.writeDatagram(datagram, kLoopback, port); }
    // The datagrams received within ms.
    QList<QByteArray> collect(int ms)
    {
        QList<QByteArray> got;
        QElapsedTimer clock;
        clock.start();
        // Keeps draining for the whole period, so collect returns only after ms even if datagrams
        // came early.
        while (clock.elapsed() < ms) {
            QTest::qWait(5);
            drain(got);
        }
        return got;
    }
    // Waits for the first datagram.
    std::optional<QByteArray> first(int ms = 2000)
    {
        QList<QByteArray> got;
        // The lambda drains and then tests, using the comma operator, so the wait ends at the
        // first datagram; it returns nullopt after ms.
        if (!QTest::qWaitFor([&] { return drain(got), !got.isEmpty(); }, ms))
            return std::nullopt;
        return got.first();
    }
    void drain(QList<QByteArray>& into)
    {
        while (socket.hasPendingDatagrams()) {
            // Sized from pendingDatagramSize, so each datagram is read whole in one call.
            QByteArray datagram(socket.pendingDatagramSize(), Qt::Uninitialized);
            socket.readDatagram(datagram.data(), datagram.size());
            into.append(datagram);
        }
    }
    QUdpSocket socket;
};

// The answer most responders here give; 4000 is the port a reply must carry.
discovery::HostAnswer ann(quint16 tcpPort = 4000)
{
    return { QStringLiteral("Ann"), tcpPort, QStringLiteral("1.10") };
}

DiscoverySettings searchAt(quint16 port, QList<QHostAddress> targets)
{
    DiscoverySettings settings;
    settings.port = port;
    settings.searchAddresses = std::move(targets);
    return settings;
}

// Sorted name:port pairs, so comparisons do not depend on the order the answers came in.
QStringList names(const DiscoveryBrowser& search)
{
    QStringList all;
    for (const DiscoveryBrowser::FoundGame& game : search.games())
        all << QStringLiteral("%1:%2").arg(game.name).arg(game.tcpPort);
    all.sort();
    return all;
}

} // namespace

void TestDiscovery::datagrams_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("isQuery");
    QTest::addColumn<QString>("answerName"); // empty: no answer

    const QByteArray query = discovery::query(kToken);
    // isQuery accepts the current query and the tokenless version-1 one, and readAnswer finds no
    // answer in either.
    QTest::newRow("the query") << query << true << QString();
    QTest::newRow("a query without a token (version 1)") << discovery::query({}) << true << QString();
    QTest::newRow("version 1 with a token") << withVersion(1) << false << QString();
    QTest::newRow("a token of zeros") << discovery::query(QByteArray(8, '\0')) << false << QString();
    QTest::newRow("empty") << QByteArray() << false << QString();
    QTest::newRow("one byte") << QByteArray("K") << false << QString();
    QTest::newRow("wrong magic") << QByteArray(query).replace(0, 6, "KELVIX") << false << QString();
    QTest::newRow("unknown version") << withVersion(3) << false << QString();
    QTest::newRow("query without padding") << query.left(8) << false << QString();
    QTest::newRow("query one byte short") << query.left(query.size() - 1) << false << QString();
    // A query's length is fixed and its padding checked: a longer query padded with zeros and text
    // in the padding are both refused.
    QTest::newRow("query with text in the padding") << QByteArray(query).replace(20, 4, "evil") << false << QString();
    QTest::newRow("query grown to 512") << query + QByteArray(512 - query.size(), '\0') << false << QString();
    // Read as an answer because it carries kToken, the token readAnswer is given.
    QTest::newRow("an answer") << forgedAnswer("Bob") << false << QStringLiteral("Bob");
    QTest::newRow("an answer with another token") << forgedAnswer("Bob", 3456, "1.10", "other!!!") << false << QString();
    QTest::newRow("an answer without a token (version 1)")
        << discovery::answer({ "Bob", 3456, "1.10" }, {}) << false << QString();
    // Each control character in the name becomes one space instead of refusing the answer.
    QTest::newRow("answer with control characters")
        << forgedAnswer("B\r\nob\x07") << false << QStringLiteral("B  ob ");
    // 25 name bytes are refused, while answersRoundTrip shows that 24 is the most an answer
    // writes.
    QTest::newRow("answer with a name too long") << forgedAnswer(QByteArray(25, 'x')) << false << QString();
    QTest::newRow("answer with 10,000 characters") << forgedAnswer(QByteArray(10000, 'x')) << false << QString();
    QTest::newRow("answer with port 0") << forgedAnswer("Bob", 0) << false << QString();
    QTest::newRow("answer with a trailing byte") << forgedAnswer("Bob") + "!" << false << QString();
    QTest::newRow("answer cut short") << forgedAnswer("Bob").chopped(2) << false << QString();
    // Unlike the name, a control character in the version refuses the whole answer.
    QTest::newRow("answer with a control character in its version")
        << forgedAnswer("Bob", 3456, "1\n10") << false << QString();
}

void TestDiscovery::datagrams()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, isQuery);
    QFETCH(QString, answerName);
    // Each datagram is judged both ways: as a query, and as an answer to kToken.
    QCOMPARE(discovery::isQuery(datagram), isQuery);
    const auto answer = discovery::readAnswer(datagram, kToken);
    QCOMPARE(answer.has_value(), !answerName.isEmpty());
    if (answer)
        QCOMPARE(answer->name, answerName);
}

void TestDiscovery::answersRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("seen");

    QTest::newRow("plain") << QStringLiteral("Ann") << QStringLiteral("Ann");
    QTest::newRow("code page") << QStringLiteral("Zoë €") << QStringLiteral("Zoë €");
    // Characters outside the code page become ?.
    QTest::newRow("outside the code page") << QStringLiteral("Ann ✓") << QStringLiteral("Ann ?");
    QTest::newRow("control characters") << QStringLiteral("A\tn\nn") << QStringLiteral("A n n");
    // The name is cut to 24 characters when written.
    QTest::newRow("10,000 characters") << QString(10000, u'x') << QString(24, u'x');
}

void TestDiscovery::answersRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(QString, seen);
    // The version is cut to 16 characters, and port 65535 survives the two-byte field.
    const QByteArray bytes = discovery::answer({ name, 65535, QStringLiteral("1.10-a-long-version-text") }, kToken);
    // An answer never outgrows a query, so answering never sends more bytes than it received.
    QVERIFY(bytes.size() <= discovery::kQuerySize);
    const auto answer = discovery::readAnswer(bytes, kToken);
    QVERIFY(answer);
    QCOMPARE(answer->name, seen);
    QCOMPARE(answer->tcpPort, quint16(65535));
    QCOMPARE(answer->programVersion, QStringLiteral("1.10-a-long-vers"));
}

void TestDiscovery::hostileDatagramsDrawNoAnswer_data()
{
    QTest::addColumn<QByteArray>("datagram");

    const QByteArray query = discovery::query(kToken);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray("K");
    QTest::newRow("wrong magic") << QByteArray(query).replace(0, 6, "KELVIX");
    QTest::newRow("unknown version") << withVersion(0);
    QTest::newRow("query one byte short") << query.left(query.size() - 1);
    // Even a datagram of 65507 bytes, the largest IPv4 UDP payload, draws no answer.
    QTest::newRow("512 bytes") << query + QByteArray(512 - query.size(), '\0');
    QTest::newRow("513 bytes") << query + QByteArray(513 - query.size(), '\0');
    QTest::newRow("65,507 bytes") << query + QByteArray(65507 - query.size(), '\0');
    // Answers sent to the responder are not queries and draw nothing.
    QTest::newRow("a spoofed-looking answer") << forgedAnswer("Mallory");
    QTest::newRow("answer with control characters") << forgedAnswer("\r\n[Chat]\x87");
    QTest::newRow("answer with 10,000 characters") << forgedAnswer(QByteArray(10000, 'x'));
}

void TestDiscovery::hostileDatagramsDrawNoAnswer()
{
    QFETCH(QByteArray, datagram);
    DiscoveryResponder responder;
    const quint16 port = freeUdpPort();
    QVERIFY(responder.start(port, ann()));

    // Datagrams from one socket arrive in order: the first answer belongs to the good query.
    Asker asker;
    asker.send(datagram, port);
    const QByteArray query = discovery::query(kToken);
    asker.send(query, port);
    const std::optional<QByteArray> reply = asker.first();
    QVERIFY(reply);
    // The reply is no larger than the query that drew it.
    QVERIFY(reply->size() <= query.size());
    const auto answer = discovery::readAnswer(*reply, kToken);
    QVERIFY(answer);
    QCOMPARE(answer->name, QStringLiteral("Ann"));
    QCOMPARE(answer->tcpPort, quint16(4000));
    // Nothing more arrives: the first datagram drew no reply, and answersSent counts one.
    QVERIFY(asker.collect(50).isEmpty());
    QCOMPARE(responder.answersSent(), 1);
}

void TestDiscovery::answersOnlyToOneAddress_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("answerable");
    QTest::newRow("loopback") << "127.0.0.1" << true;
    QTest::newRow("a neighbour") << "192.168.1.5" << true;
    QTest::newRow("mapped loopback") << "::ffff:127.0.0.1" << true;
    QTest::newRow("IPv6 neighbour") << "fe80::1" << true;
    // Broadcast, multicast and unspecified sources, plain, IPv6 or mapped, are never answered, so
    // each reply goes to a single host.
    QTest::newRow("broadcast") << "255.255.255.255" << false;
    QTest::newRow("mapped broadcast") << "::ffff:255.255.255.255" << false;
    QTest::newRow("IPv4 multicast") << "224.0.0.1" << false;
    QTest::newRow("IPv6 all nodes") << "ff02::1" << false;
    QTest::newRow("unspecified") << "0.0.0.0" << false;
    QTest::newRow("IPv6 unspecified") << "::" << false;
}

void TestDiscovery::answersOnlyToOneAddress()
{
    QFETCH(QString, source);
    QFETCH(bool, answerable);
    DiscoveryResponder responder;
    QVERIFY(responder.start(freeUdpPort(), ann()));
    // Checked directly, since none of these sources can be sent from in the test.
    QCOMPARE(responder.isAnswerable(QHostAddress(source)), answerable);
}

void TestDiscovery::answersStayWithinTheRates()
{
    DiscoveryResponder responder;
    const quint16 port = freeUdpPort();
    QVERIFY(responder.start(port, ann()));

    // Twelve addresses ask 30 times each, at once, the first all its 30 before the others: 10 answers
    // each would be 120, over the 100 in all.
    std::vector<std::unique_ptr<Asker>> askers;
    for (int i = 1; i <= 12; ++i)
        askers.push_back(std::make_unique<Asker>(QHostAddress(QStringLiteral("127.0.0.%1").arg(i))));
    QElapsedTimer clock;
    clock.start();
    // The first asker sends all 30 before any other sends, so it alone could reach the per-source
    // cap.
    for (int round = 0; round < 30; ++round)
        askers.front()->send(discovery::query(kToken), port);
    for (int round = 0; round < 30; ++round) {
        for (size_t i = 1; i < askers.size(); ++i)
            askers[i]->send(discovery::query(kToken), port);
    }
    QTest::qWait(300);
    // All sends and the wait must fall within one window, or the counts below could span two.
    QVERIFY2(clock.elapsed() < DiscoveryResponder::kWindowMs, "too slow a machine to check one window");
    int total = 0;
    for (auto& asker : askers) {
        QList<QByteArray> got;
        asker->drain(got);
        // No source gets more than kMaxPerSource, and together they get exactly kMaxAnswers, the
        // overall cap.
        QVERIFY2(got.size() <= DiscoveryResponder::kMaxPerSource, qPrintable(QString::number(got.size())));
        total += int(got.size());
    }
    QCOMPARE(askers.front()->socket.hasPendingDatagrams(), false);
    QCOMPARE(total, DiscoveryResponder::kMaxAnswers);
    QCOMPARE(responder.answersSent(), DiscoveryResponder::kMaxAnswers);

    // A second later the window has passed.
    QTest::qWait(DiscoveryResponder::kWindowMs);
    askers.front()->send(discovery::query(kToken), port);
    // After a full window, the first source is answered again.
    QVERIFY(askers.front()->first());
}

void TestDiscovery::searchFindsAHost()
{
    DiscoveryResponder responder;
    const quint16 port = freeUdpPort();
    QVERIFY(responder.start(port, ann(4000)));
    // At scale 1.0 the answer must come within one kRefreshMs, the timeout of the wait below.
    DiscoveryBrowser search(searchAt(port, { kLoopback }), Timing(1.0));
    search.start();
    QTRY_COMPARE_WITH_TIMEOUT(names(search), QStringList { "Ann:4000" }, DiscoveryBrowser::kRefreshMs);
    QCOMPARE(host_addresses::forPlayers(search.games().first().address, 4000, 3456), QStringLiteral("127.0.0.1:4000"));

    // Over IPv6 as well, querying often enough that a search left running would be heard below.
    const Timing often(0.05);
    DiscoveryBrowser overV6(searchAt(port, { QHostAddress(QHostAddress::LocalHostIPv6) }), often);
    overV6.start();
    QTRY_COMPARE_WITH_TIMEOUT(names(overV6), QStringList { "Ann:4000" }, DiscoveryBrowser::kRefreshMs);
    // An answer over ::1 is marked as coming from this computer.
    QVERIFY(overV6.games().first().thisComputer);

    // Stopped, it forgets and sends nothing more.
    search.stop();
    QVERIFY(search.games().isEmpty());
    const qint64 answered = responder.answersSent();
    overV6.stop();
    // Four refresh intervals at the fast timing, during which a browser still running would have
    // drawn answers.
    const int quiet = 4 * often.interval(DiscoveryBrowser::kRefreshMs);
    QTest::qWait(quiet);
    // No answer was counted after both stopped, so neither browser queried again.
    QCOMPARE(responder.answersSent(), answered);
}

void TestDiscovery::twoHostsOnOneMachineAndOneLeaves()
{
    const quint16 port = freeUdpPort();
    DiscoveryResponder first;
    DiscoveryResponder second;
    QVERIFY(first.start(port, ann(4000)));
    QVERIFY(second.start(port, { QStringLiteral("Bob"), 4001, QStringLiteral("1.10") }));

    // Only a broadcast reaches every program bound to the shared port.
    const double scale = 0.05;
    DiscoveryBrowser search(searchAt(port, { kLoopbackBroadcast }), Timing(scale));
    search.start();
    QTRY_COMPARE_WITH_TIMEOUT(names(search), (QStringList { "Ann:4000", "Bob:4001" }), DiscoveryBrowser::kRefreshMs);

    // Ann stops listening: after the silence her game leaves, Bob's stays.
    first.stop();
    // Waits out the expiry, scaled like the browser's timing, before expecting Ann's entry to go.
    QTest::qWait(int(DiscoveryBrowser::kExpiryMs * scale));
    QTRY_COMPARE(names(search), QStringList { "Bob:4001" });
    // Twice the expiry again: Bob keeps answering the browser's queries, so his entry stays.
    QTest::qWait(int(DiscoveryBrowser::kExpiryMs * scale * 2));
    QCOMPARE(names(search), QStringList { "Bob:4001" });
}

// The search always asks this computer: every game hosted here answers, over IPv4 and IPv6, and
// is listed once, as this computer, however many of the machine's addresses it answered from.
void TestDiscovery::gamesOnThisComputerAreListedOnce()
{
    const quint16 port = freeUdpPort();
    DiscoveryResponder first;
    DiscoveryResponder second;
    QVERIFY(first.start(port, ann(4000)));
    QVERIFY(second.start(port, { QStringLiteral("Bob"), 4001, QStringLiteral("1.10") }));
    DiscoverySettings settings;
    settings.port = port;
    const Timing timing(0.1);
    DiscoveryBrowser search(settings, timing);
    search.start();
    QTRY_COMPARE_WITH_TIMEOUT(names(search), (QStringList { "Ann:4000", "Bob:4001" }), DiscoveryBrowser::kRefreshMs);
    // By now the query to ::1 has been answered too, by one of them: still one line each.
    QTest::qWait(4 * timing.interval(DiscoveryBrowser::kRefreshMs));
    // More than eight answers in all show that the extra queries, such as the one to ::1, were
    // answered, yet the list still holds two.
    QVERIFY(first.answersSent() + second.answersSent() > 2 * 4);
    QCOMPARE(names(search), (QStringList { "Ann:4000", "Bob:4001" }));
    // Ann's answer from each of the machine's own addresses adds no entry, since all of them are
    // this computer.
    for (const QHostAddress& own : host_addresses::ofThisMachine())
        search.takeAnswer(discovery::answer(ann(4000), search.token()), own);
    QCOMPARE(search.games().size(), 2);
    for (const DiscoveryBrowser::FoundGame& game : search.games())
        QVERIFY(game.thisComputer);

    // A neighbour is not this computer.
    search.takeAnswer(discovery::answer(ann(4000), search.token()), QHostAddress(QStringLiteral("192.0.2.7")));
    // The same answer from another machine is a new game, listed third.
    QCOMPARE(search.games().size(), 3);
    QVERIFY(!search.games().last().thisComputer);
}

void TestDiscovery::saysWhenNothingWasFound()
{
    DiscoveryBrowser search(searchAt(freeUdpPort(), { kLoopback }), Timing(0.05));
    QSignalSpy changed(&search, &DiscoveryBrowser::gamesChanged);
    search.start();
    // nothingFound is false at start and turns true only after waiting, with one gamesChanged so
    // the list can show it.
    QVERIFY(!search.nothingFound());
    QTRY_VERIFY(search.nothingFound());
    QCOMPARE(changed.size(), 1); // so that the list can say so
    // A single answer clears nothingFound; stop clears it too, and a restart waits again before
    // reporting it.
    search.takeAnswer(forgedAnswer("Bob", 3456, "1.10", search.token()), kLoopback);
    QVERIFY(!search.nothingFound());
    search.stop();
    QVERIFY(!search.nothingFound());
    search.start(); // a new search waits again
    QVERIFY(!search.nothingFound());
    QTRY_VERIFY(search.nothingFound());
}

void TestDiscovery::listIsBounded()
{
    DiscoveryBrowser search(searchAt(freeUdpPort(), {}), Timing(1.0));
    search.start();
    QSignalSpy changed(&search, &DiscoveryBrowser::gamesChanged);
    // Every answer carries the browser's own token, so only the list's bounds limit them.
    const auto answer = [&search](int port) { return forgedAnswer("Mallory", quint16(port), "1.10", search.token()); };
    // Many machines (nothing is sent to these addresses), one game each.
    const auto machine = [](int i) { return QHostAddress(QStringLiteral("10.0.%1.%2").arg(i / 200).arg(1 + i % 200)); };
    for (int i = 0; i < 3 * DiscoveryBrowser::kMaxGames; ++i)
        search.takeAnswer(answer(5000), machine(i));
    // Three times the cap is offered, and the list stops at kMaxGames.
    QCOMPARE(search.games().size(), DiscoveryBrowser::kMaxGames);
    // The same host again is one entry, however often it answers.
    search.takeAnswer(answer(5000), machine(0));
    search.takeAnswer(answer(5000), QHostAddress(QStringLiteral("::ffff:10.0.0.1")));
    QCOMPARE(search.games().size(), DiscoveryBrowser::kMaxGames);
    // gamesChanged fired once per game added: not for repeats, and not for answers beyond the cap.
    QCOMPARE(changed.size(), DiscoveryBrowser::kMaxGames);
    // An empty datagram changes nothing and emits nothing.
    search.takeAnswer(QByteArray(), kLoopback);
    QCOMPARE(changed.size(), DiscoveryBrowser::kMaxGames);
}

// Forged answers, as a stranger on the network sends them (nothing is sent to these addresses).
void TestDiscovery::listTakesOnlyAnswersToItsQueries_data()
{
    QTest::addColumn<QByteArray>("token"); // the answers carry; "ours": the search's own
    QTest::addColumn<int>("answers"); // from one address, each for another port
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("listed");

    QTest::newRow("the search's token") << QByteArray("ours") << 1 << QByteArray("Bob") << 1;
    QTest::newRow("another token") << QByteArray("12345678") << 1 << QByteArray("Bob") << 0;
    QTest::newRow("no token (version 1)") << QByteArray() << 1 << QByteArray("Bob") << 0;
    QTest::newRow("a token of zeros") << QByteArray(8, '\0') << 1 << QByteArray("Bob") << 0;
    // 32 answers from one address on different ports list only 2, so one source cannot fill the
    // list.
    QTest::newRow("32 answers from one address") << QByteArray("ours") << 32 << QByteArray("Mallory") << 2;
    // A name that reads like an address is still listed once, under the sender's address.
    QTest::newRow("a name posing as an address")
        << QByteArray("ours") << 1 << QByteArray("Alice \x97 10.0.0.5") << 1;
}

void TestDiscovery::listTakesOnlyAnswersToItsQueries()
{
    QFETCH(QByteArray, token);
    QFETCH(int, answers);
    QFETCH(QByteArray, name);
    QFETCH(int, listed);
    DiscoveryBrowser search(searchAt(freeUdpPort(), {}), Timing(1.0));
    const QHostAddress sender(QStringLiteral("192.0.2.66"));
    // Before any search, nobody has asked.
    search.takeAnswer(forgedAnswer(name, 3456, "1.10", search.token()), sender);
    QVERIFY(search.games().isEmpty());
    search.start();
    QCOMPARE(search.token().size(), discovery::kTokenSize);
    // Rows marked ours take the token that start() just made.
    if (token == "ours")
        token = search.token();
    for (int i = 0; i < answers; ++i) {
        // An empty token means the tokenless version-1 answer built by discovery::answer; other
        // tokens are forged by hand.
        const QByteArray datagram = token.isEmpty() ? discovery::answer({ QString::fromLatin1(name), quint16(5000 + i), "1.10" }, {})
                                                    : forgedAnswer(name, quint16(5000 + i), "1.10", token);
        search.takeAnswer(datagram, sender);
    }
    QCOMPARE(search.games().size(), listed);

    // Whatever the name says, the address is the answer's source (the list shows it apart).
    for (const DiscoveryBrowser::FoundGame& game : search.games()) {
        QCOMPARE(game.address, sender);
    }
}

void TestDiscovery::realHostOutlastsAForger()
{
    // A forger who has heard a query answers 32 times a round from one address; the real host on
    // this computer is still listed.
    DiscoveryResponder bob;
    const quint16 port = freeUdpPort();
    QVERIFY(bob.start(port, { QStringLiteral("Bob"), 4000, QStringLiteral("1.10") }));
    const Timing timing(0.1);
    DiscoveryBrowser search(searchAt(port, { kLoopback }), timing);
    search.start();
    const QHostAddress forger(QStringLiteral("192.0.2.66"));
    QTimer flood;
    // Every half refresh interval, 32 forged answers with the live token arrive from one address.
    QObject::connect(&flood, &QTimer::timeout, &search, [&search, &forger] {
        for (int i = 0; i < 32; ++i)
            search.takeAnswer(forgedAnswer("Mallory", quint16(5000 + i), "1.10", search.token()), forger);
    });
    flood.start(timing.interval(DiscoveryBrowser::kRefreshMs) / 2);
    // Only two of the forged ports are kept, and Bob is listed beside them.
    QTRY_COMPARE(names(search), (QStringList { "Bob:4000", "Mallory:5000", "Mallory:5001" }));
    // Over two more refresh intervals the flood goes on, and the list stays the same.
    QTest::qWait(2 * timing.interval(DiscoveryBrowser::kRefreshMs));
    QCOMPARE(names(search), (QStringList { "Bob:4000", "Mallory:5000", "Mallory:5001" }));
}

void TestDiscovery::hostEchoesTheToken()
{
    // Each answer carries its own query's token; an old query without one gets the old answer.
    DiscoveryResponder responder;
    const quint16 port = freeUdpPort();
    QVERIFY(responder.start(port, ann()));
    Asker asker;
    // Each reply reads as an answer to its own query's token and not to kToken.
    for (const QByteArray& token : { QByteArray("first!!!"), QByteArray("second!!") }) {
        asker.send(discovery::query(token), port);
        const std::optional<QByteArray> reply = asker.first();
        QVERIFY(reply);
        QVERIFY(discovery::readAnswer(*reply, token));
        QVERIFY(!discovery::readAnswer(*reply, kToken));
    }
    asker.send(discovery::query({}), port);
    const std::optional<QByteArray> old = asker.first();
    QVERIFY(old);
    // The version-1 answer has no token: port 4000 high byte first, then Ann with its length 3,
    // then 1.10 with its length 4.
    QCOMPARE(*old, QByteArray("KELVEXA\x01\x0f\xa0\x03" "Ann\x04" "1.10"));
}

void TestDiscovery::addressesForPlayers_data()
{
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<quint16>("port");
    QTest::addColumn<QStringList>("shown");

    // No address, or only loopback ones, shows as localhost, with the port added only when it
    // differs from 3456.
    QTest::newRow("none") << QStringList {} << quint16(3456) << QStringList { "localhost" };
    QTest::newRow("only loopback") << QStringList { "127.0.0.1", "::1" } << quint16(3456) << QStringList { "localhost" };
    QTest::newRow("only loopback, other port") << QStringList { "::1" } << quint16(4000)
                                               << QStringList { "localhost:4000" };
    // IPv4 addresses come first, and each family keeps its given order.
    QTest::newRow("IPv4 first") << QStringList { "fe80::1%eth0", "192.168.1.5", "fd00::2", "10.0.0.7" } << quint16(3456)
                                << QStringList { "192.168.1.5", "10.0.0.7", "fe80::1%eth0", "fd00::2" };
    // With a port shown, IPv6 goes in brackets before it.
    QTest::newRow("with the port") << QStringList { "fd00::2", "192.168.1.5" } << quint16(4000)
                                   << QStringList { "192.168.1.5:4000", "[fd00::2]:4000" };
}

void TestDiscovery::addressesForPlayers()
{
    QFETCH(QStringList, addresses);
    QFETCH(quint16, port);
    QFETCH(QStringList, shown);
    QList<QHostAddress> list;
    for (const QString& text : addresses)
        list << QHostAddress(text);
    QCOMPARE(host_addresses::joinable(list, port, 3456), shown);
}

void TestDiscovery::hostAndPortTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("host");
    QTest::addColumn<quint16>("port");
    QTest::addColumn<QString>("problem"); // the setup screen's hint; empty: joinable as typed

    const QString badPort = QStringLiteral("The port after the colon must be a number from 1 to 65535.");
    const QString brackets = QStringLiteral("Write an IPv6 address with a port in brackets, like [2001:db8::1]:3456.");
    QTest::newRow("name") << "somewhere" << "somewhere" << quint16(3456) << QString();
    QTest::newRow("IPv4 with port") << "192.168.1.5:4000" << "192.168.1.5" << quint16(4000) << QString();
    QTest::newRow("the host's internet line") << "203.0.113.7:3456" << "203.0.113.7" << quint16(3456) << QString();
    QTest::newRow("name with port") << "example.org:4000" << "example.org" << quint16(4000) << QString();
    // A bare IPv6 address, with or without a scope, is taken whole as the host, with the default
    // port.
    QTest::newRow("IPv6") << "fe80::1%eth0" << "fe80::1%eth0" << quint16(3456) << QString();
    QTest::newRow("bare global IPv6") << "2001:db8::1" << "2001:db8::1" << quint16(3456) << QString();
    // Brackets let an IPv6 address carry a port.
    QTest::newRow("IPv6 with port") << "[2001:db8::1]:3456" << "2001:db8::1" << quint16(3456) << QString();
    QTest::newRow("IPv6 with another port") << "[fd00::2]:4000" << "fd00::2" << quint16(4000) << QString();
    QTest::newRow("IPv6 in brackets") << "[fd00::2]" << "fd00::2" << quint16(3456) << QString();
    // For a bad port, the split leaves the whole text as the host with the default port, and
    // problemWith gives the hint.
    QTest::newRow("port out of range") << "host:70000" << "host:70000" << quint16(3456) << badPort;
    QTest::newRow("port 0") << "host:0" << "host:0" << quint16(3456) << badPort;
    QTest::newRow("port not a number") << "host:x" << "host:x" << quint16(3456) << badPort;
    QTest::newRow("colon without a port") << "host:" << "host:" << quint16(3456) << badPort;
    // Here the split takes the port and leaves the host empty.
    QTest::newRow("port without a host") << ":4000" << "" << quint16(4000)
                                         << QStringLiteral("Write the other computer's name or address before the colon.");
    QTest::newRow("IPv6 with a bad port") << "[fd00::2]:99999" << "[fd00::2]:99999" << quint16(3456) << badPort;
    QTest::newRow("IPv6 port without brackets") << "2001:db8::1:3456:x" << "2001:db8::1:3456:x" << quint16(3456)
                                                << brackets;
    QTest::newRow("unclosed bracket") << "[fd00::2:4000" << "[fd00::2:4000" << quint16(3456) << brackets;
    // The split accepts brackets around IPv4, but problemWith still refuses them.
    QTest::newRow("IPv4 in brackets") << "[192.168.1.5]:4000" << "192.168.1.5" << quint16(4000) << brackets;
    QTest::newRow("text after the bracket") << "[fd00::2]4000" << "[fd00::2]4000" << quint16(3456) << brackets;
}

void TestDiscovery::hostAndPortTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, host);
    QFETCH(quint16, port);
    QFETCH(QString, problem);
    const auto [gotHost, gotPort] = host_addresses::splitHostAndPort(typed, 3456);
    QCOMPARE(gotHost, host);
    QCOMPARE(gotPort, port);
    QCOMPARE(host_addresses::problemWith(typed).value_or(QString()), problem);

    // The setup screen says so and goes nowhere.
    TestPlatform platform;
    Game game(platform.take());
    game.showScreen(Screen::Player);
    FrmPlayer& setup = game.player();
    setup.setPlayerName(QStringLiteral("Bob"));
    setup.selectRole(Role::Join);
    setup.setAddress(typed);
    setup.cmdcontinue_Click();
    // Text that is joinable goes on; the checks below are for refused text only.
    if (problem.isEmpty())
        return;
    QCOMPARE(setup.hint(), problem);
    QVERIFY(game.isShowing(Screen::Player));
    // Refused text opens no lobby link.
    QVERIFY(!game.link().lobby());
}

void TestDiscovery::hostingGameAnswersWhileItWaits_data()
{
    QTest::addColumn<QString>("announce");
    QTest::addColumn<bool>("answers");
    QTest::newRow("by default") << QString() << true;
    QTest::newRow("announce off") << QStringLiteral("false") << false;
}

void TestDiscovery::hostingGameAnswersWhileItWaits()
{
    QFETCH(QString, announce);
    QFETCH(bool, answers);
    TestPlatform platform;
    // Only the off row writes the setting, and it does so before the Game is built from the
    // platform.
    if (!announce.isEmpty())
        SettingsStore::inFile(platform.settingsPath())->setValue(QStringLiteral("Network/Announce"), announce);
    Game game(platform.take());
    game.showScreen(Screen::Player);
    // The name carries a control character, which the answer shows as a space.
    game.player().setPlayerName(QStringLiteral("Ann\x01Lee"));
    game.player().cmdcontinue_Click();
    QVERIFY(game.link().lobby());
    Connection& socket = game.link().lobby()->tcpSock();
    QVERIFY(socket.isListening());
    QVERIFY(!game.link().lobby()->hostAddresses().isEmpty());
    // isAnnouncing follows the setting from the moment hosting begins.
    QCOMPARE(socket.isAnnouncing(), answers);

    Asker asker;
    // The query goes to the discovery port the game is configured with.
    asker.send(discovery::query(kToken), game.discovery().port);
    if (!answers) {
        QVERIFY(asker.collect(100).isEmpty());
        return;
    }
    const std::optional<QByteArray> reply = asker.first();
    QVERIFY(reply);
    const auto answer = discovery::readAnswer(*reply, kToken);
    QVERIFY(answer);
    QCOMPARE(answer->name, QStringLiteral("Ann Lee"));
    QCOMPARE(answer->tcpPort, socket.serverPort());
    QCOMPARE(answer->programVersion, discovery::programVersion());

    // A peer is taken: no more answers, and no addresses to show.
    QTcpSocket peer;
    peer.connectToHost(kLoopback, socket.serverPort());
    QVERIFY(peer.waitForConnected(5000));
    // A raw TCP peer sends its name, and the lobby's chat turning on marks the peer as taken.
    peer.write("[Name]Bob\x87");
    QTRY_VERIFY(game.link().lobby()->chatEnabled());
    QVERIFY(!socket.isAnnouncing());
    QVERIFY(game.link().lobby()->hostAddresses().isEmpty());
    asker.send(discovery::query(kToken), game.discovery().port);
    // Queries after that draw no reply.
    QVERIFY(asker.collect(100).isEmpty());
}

void TestDiscovery::searchRunsOnlyWhileJoinIsChosen()
{
    TestPlatform platform;
    // The platform is taken first, so its discovery settings can change before the Game sees them.
    Platform taken = platform.take();
    // A listener on the search's port hears every query the setup screen sends.
    QUdpSocket listener;
    // Bound to the very port the search sends to, on loopback, the search's only target.
    QVERIFY(listener.bind(kLoopback, taken.discovery.port));
    taken.discovery.searchAddresses = { kLoopback };
    Game game(std::move(taken));
    int heard = 0;
    // Reads every pending datagram, counts only the queries, and adds them to heard.
    const auto queries = [&listener, &heard] {
        int count = 0;
        while (listener.hasPendingDatagrams()) {
            QByteArray datagram(listener.pendingDatagramSize(), Qt::Uninitialized);
            listener.readDatagram(datagram.data(), datagram.size());
            count += discovery::isQuery(datagram) ? 1 : 0;
        }
        heard += count;
        return count;
    };
    // Four refresh intervals at the game's timing, long enough for a running search to be heard.
    const int quiet = 4 * game.timing().interval(DiscoveryBrowser::kRefreshMs);
    FrmPlayer& setup = game.player();

    setup.optJoin_Click(); // the screen is not showing yet
    QTest::qWait(quiet);
    // Choosing join before the screen shows starts no search.
    QCOMPARE(queries(), 0);

    game.showScreen(Screen::Player);
    QVERIFY(setup.search().isSearching());
    // The comma runs queries() for its side effect, then the wait tests the running total.
    QTRY_VERIFY((queries(), heard >= 2));

    // Switching to hosting or to the computer stops the search, and choosing join again restarts
    // it.
    for (const auto leave : { &FrmPlayer::optServer_Click, &FrmPlayer::optComputer_Click }) {
        (setup.*leave)();
        QVERIFY(!setup.search().isSearching());
        // Drains the queries sent before the switch, so only later ones count.
        queries();
        QTest::qWait(quiet);
        QCOMPARE(queries(), 0);
        const int before = heard;
        setup.optJoin_Click();
        QTRY_VERIFY((queries(), heard > before));
    }

    // Continue: the lobby (and later the match) shows, the search stops.
    QTcpServer host;
    QVERIFY(host.listen(kLoopback, 0));
    setup.setPlayerName(QStringLiteral("Ann"));
    setup.setAddress(QStringLiteral("localhost:%1").arg(host.serverPort()));
    setup.cmdcontinue_Click();
    // After continue, the setup screen is gone and its search stopped at once, before the link is
    // up.
    QVERIFY(!game.isShowing(Screen::Player));
    QVERIFY(!setup.search().isSearching());
    QTRY_VERIFY(game.link().lobby()->chatEnabled());
    // Drains what came before, then expects silence over the quiet period.
    queries();
    QTest::qWait(quiet);
    QCOMPARE(queries(), 0);
}

void TestDiscovery::pickingAGameFillsTheAddress()
{
    TestPlatform platform;
    Game game(platform.take());
    FrmPlayer& setup = game.player();
    game.showScreen(Screen::Player);
    setup.optJoin_Click();
    // Ann answers from a mapped IPv4 address with the game's own port, and Bob from IPv6 with port
    // 4000.
    setup.search().takeAnswer(discovery::answer({ QStringLiteral("Ann"), game.port(), QString() }, setup.search().token()),
        QHostAddress(QStringLiteral("::ffff:192.168.1.5")));
    setup.search().takeAnswer(discovery::answer({ QStringLiteral("Bob"), 4000, QString() }, setup.search().token()),
        QHostAddress(QStringLiteral("2001:db8::2")));
    setup.pickGame(0);
    // The mapped address shows as plain IPv4, and the game's own port is left off.
    QCOMPARE(setup.address(), QStringLiteral("192.168.1.5"));
    setup.pickGame(1);
    QCOMPARE(setup.address(), QStringLiteral("[2001:db8::2]:4000"));
    // An index with no game leaves the address as it was.
    setup.pickGame(3);
    QCOMPARE(setup.address(), QStringLiteral("[2001:db8::2]:4000"));

    // A game on this computer is joined as the screen takes it, never as 127.0.0.1.
    setup.search().takeAnswer(discovery::answer({ QStringLiteral("Cleo"), game.port(), QString() }, setup.search().token()), kLoopback);
    setup.search().takeAnswer(discovery::answer({ QStringLiteral("Dee"), 4000, QString() }, setup.search().token()),
        QHostAddress(QHostAddress::LocalHostIPv6));
    setup.pickGame(2);
    QCOMPARE(setup.address(), QStringLiteral("localhost"));
    // Dee's answer from ::1 becomes localhost, with its port 4000.
    setup.pickGame(3);
    QCOMPARE(setup.address(), QStringLiteral("localhost:4000"));
}
