/*
 * Checks the router port opener and its helpers. dev_hooks::routerOnlyAt turns three environment
 * variables into no restriction (nullopt), no router (an empty string) or a single allowed URL.
 * routerAnswers builds settings from a FakeRouter, opens kPort and waits for the single answered
 * signal. It then compares the RouterAnswer with the requests the router logged, and after close()
 * or destruction expects exactly one DeletePortMapping when the port was open.
 * isSharedOutsideAddress and routerText are tested on their own. The metatype declarations let the
 * custom enums serve as test columns and RouterAnswer travel through QSignalSpy.
 */
#include "fake_router.h"
#include "app/dev_hooks.h"
#include "router/router_opener.h"
#include "router/router_talk.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using Mode = FakeRouter::Mode;
using Speaks = FakeRouter::Speaks;
using Outcome = RouterAnswer::Outcome;

// Needed so QTest::addColumn and QFETCH accept these enum types.
Q_DECLARE_METATYPE(FakeRouter::Mode)
Q_DECLARE_METATYPE(FakeRouter::Speaks)

namespace {

constexpr quint16 kPort = 3456;
constexpr int kHourLease = 3600;
constexpr int kShortLease = 2; // renewed after one second

// The two ways an opener can end; each must remove what it forwarded.
enum class End { Close, Destroy };

// Copies the fake router's description URL and NAT-PMP gateway and the lease; giveUpMs keeps its
// default unless a test sets it.
RouterSettings settingsFor(const FakeRouter& router, int leaseSeconds)
{
    RouterSettings settings;
    settings.descriptionUrl = router.descriptionUrl();
    settings.natPmpGateway = router.natPmpGateway();
    settings.leaseSeconds = leaseSeconds;
    return settings;
}

} // namespace

Q_DECLARE_METATYPE(End)
Q_DECLARE_METATYPE(RouterAnswer::Outcome)

class TestRouter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Registered so QSignalSpy can store the answered argument and value<RouterAnswer>() can read
    // it back.
    void initTestCase() { qRegisterMetaType<RouterAnswer>(); }

    // Under a test's or the bench's hooks the programs never reach a real router: only a fake one on
    // loopback, or none.
    void programsRouterUnderHooks_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("thisComputer");
        QTest::addColumn<QString>("router");
        QTest::addColumn<std::optional<QString>>("expected");
        const QString fake = QStringLiteral("http://127.0.0.1:4000/rootDesc.xml");
        // Going by the rows: with neither bench variable set the router variable is ignored and
        // the result is nullopt. With either set, only a loopback URL survives and anything else
        // gives an empty string.
        QTest::newRow("a player: search") << "" << "" << "" << std::optional<QString>();
        QTest::newRow("a player ignores the hook") << "" << "" << fake << std::optional<QString>();
        QTest::newRow("bench host: none") << "4000" << "" << "" << std::optional<QString>(QString());
        QTest::newRow("this computer only: none") << "" << "1" << "" << std::optional<QString>(QString());
        QTest::newRow("a fake router on loopback") << "4000" << "" << fake << std::optional<QString>(fake);
        QTest::newRow("a router elsewhere: none")
            << "4000" << "" << "http://192.168.1.1:5000/rootDesc.xml" << std::optional<QString>(QString());
        QTest::newRow("not a URL: none") << "" << "1" << "::garbage" << std::optional<QString>(QString());
    }
    void programsRouterUnderHooks()
    {
        QFETCH(QString, host);
        QFETCH(QString, thisComputer);
        QFETCH(QString, router);
        QFETCH(std::optional<QString>, expected);
        // An empty value unsets the variable, so "" in a row means "absent" rather than "set to
        // empty".
        const auto setOrUnset = [](const char* name, const QString& value) {
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value.toUtf8());
        };
        setOrUnset("KELVEX_DEV_HOST", host);
        setOrUnset("KELVEX_DEV_THIS_COMPUTER", thisComputer);
        setOrUnset("KELVEX_DEV_ROUTER", router);
        // The variables are cleared before comparing, because a failing QCOMPARE returns at once
        // and would otherwise leave them set for later tests.
        const std::optional<QString> onlyAt = dev_hooks::routerOnlyAt();
        for (const char* name : { "KELVEX_DEV_HOST", "KELVEX_DEV_THIS_COMPUTER", "KELVEX_DEV_ROUTER" })
            qunsetenv(name);
        QCOMPARE(onlyAt, expected);
    }

    // What the router is asked, what the opener answers, and what stays on the router afterwards.
    void routerAnswers_data()
    {
        QTest::addColumn<Speaks>("speaks");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<int>("lease");
        QTest::addColumn<End>("end");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("how");

        QTest::newRow("UPnP forwards the port")
            << Speaks::Both << Mode::Normal << kHourLease << End::Close << Outcome::Open << "UPnP";
        QTest::newRow("UPnP lease renewed at half")
            << Speaks::Both << Mode::Normal << kShortLease << End::Close << Outcome::Open << "UPnP";
        QTest::newRow("UPnP removed when the opener goes")
            << Speaks::Both << Mode::Normal << kHourLease << End::Destroy << Outcome::Open << "UPnP";
        QTest::newRow("refuses") << Speaks::Both << Mode::Refuses << kHourLease << End::Close << Outcome::Refused
                                 << "UPnP";
        QTest::newRow("never answers") << Speaks::Both << Mode::Silent << kHourLease << End::Close << Outcome::NoRouter
                                       << "";
        QTest::newRow("garbage") << Speaks::Both << Mode::Garbage << kHourLease << End::Close << Outcome::Broken
                                 << "UPnP";
        QTest::newRow("10 MB answer") << Speaks::Both << Mode::Huge << kHourLease << End::Close << Outcome::Broken
                                      << "UPnP";
        QTest::newRow("shared outside address")
            << Speaks::Both << Mode::SharedAddress << kHourLease << End::Close << Outcome::SharedAddress << "UPnP";
        QTest::newRow("port taken by another machine")
            << Speaks::Both << Mode::PortTaken << kHourLease << End::Close << Outcome::PortTaken << "UPnP";
        // Given up on before it forwards: the forwarding it makes later is taken back.
        QTest::newRow("late forwarding taken back")
            << Speaks::Both << Mode::Slow << kHourLease << End::Close << Outcome::NoRouter << "";
        const Speaks natPmp = Speaks::NatPmpOnly;
        QTest::newRow("NAT-PMP forwards the port")
            << natPmp << Mode::Normal << kHourLease << End::Close << Outcome::Open << "NAT-PMP";
        QTest::newRow("NAT-PMP lease renewed")
            << natPmp << Mode::Normal << kShortLease << End::Destroy << Outcome::Open << "NAT-PMP";
        QTest::newRow("NAT-PMP refuses") << natPmp << Mode::Refuses << kHourLease << End::Close << Outcome::Refused
                                         << "NAT-PMP";
        QTest::newRow("NAT-PMP garbage") << natPmp << Mode::Garbage << kHourLease << End::Close << Outcome::Broken
                                         << "NAT-PMP";
        QTest::newRow("NAT-PMP shared outside address")
            << natPmp << Mode::SharedAddress << kHourLease << End::Close << Outcome::SharedAddress << "NAT-PMP";
    }

    void routerAnswers()
    {
        QFETCH(Speaks, speaks);
        QFETCH(Mode, mode);
        QFETCH(int, lease);
        QFETCH(End, end);
        QFETCH(Outcome, outcome);
        QFETCH(QString, how);

        FakeRouter router(mode, speaks);
        RouterSettings settings = settingsFor(router, lease);
        // 300 ms is short enough that the opener gives up before the slow router adds its mapping.
        if (mode == Mode::Slow)
            settings.giveUpMs = 300;
        auto opener = makeRouterOpener(settings);
        QSignalSpy answered(opener.get(), &PortOpener::answered);
        // The window's loop keeps turning while a silent router is waited for.
        int turns = 0;
        // Counts event-loop turns; a nonzero count after waiting on a silent router shows the wait
        // did not block the loop.
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&turns] { ++turns; });
        ticker.start(20);

        opener->open(kPort);
        // A silent router is given up on in time; the other answers come at once.
        QVERIFY(answered.wait(settings.giveUpMs + 1500));
        if (mode == Mode::Silent)
            QVERIFY(turns > 0);
        // The first signal's first argument.
        const auto answer = answered.at(0).at(0).value<RouterAnswer>();
        QCOMPARE(answer.outcome, outcome);
        if (!how.isEmpty())
            QCOMPARE(answer.how, how);

        const bool open = outcome == Outcome::Open;
        const QList<FakeRouter::Request> added = router.requests(QStringLiteral("AddPortMapping"));
        if (open) {
            QCOMPARE(answer.outside, FakeRouter::kOutside);
            QCOMPARE(answer.port, kPort);
            QVERIFY(!added.isEmpty());
            // Every add, renewals included, must use the same port, TCP, the requested lease and
            // the loopback client.
            for (const FakeRouter::Request& request : added) {
                QCOMPARE(request.port, kPort);
                QCOMPARE(request.protocol, QStringLiteral("TCP"));
                QCOMPARE(request.lease, lease);
                QCOMPARE(request.internalClient, QStringLiteral("127.0.0.1"));
                if (request.via == QLatin1String("UPnP"))
                    QCOMPARE(request.description, QStringLiteral("Kelvex"));
            }
        } else if (mode == Mode::Slow) {
            // The slow router forwards after the opener has answered NoRouter, so the opener must
            // take that late mapping back: one add, then a delete. The close checks are skipped.
            QTRY_VERIFY_WITH_TIMEOUT(!router.requests(QStringLiteral("DeletePortMapping")).isEmpty(), 10000);
            QCOMPARE(router.requests(QStringLiteral("AddPortMapping")).size(), 1);
            return;
        } else if (mode != Mode::Refuses) {
            // Failed outcomes other than a refusal must leave no add on the router.
            QVERIFY(added.isEmpty()); // never overwritten, never left for nothing
        }
        // The router's own reply text must reach the detail for the lobby; UPnP and NAT-PMP
        // refusals word it differently.
        if (mode == Mode::Refuses) // the router's own word, for the lobby
            QVERIFY2(answer.detail.contains(
                         speaks == Speaks::Both ? QStringLiteral("606") : QStringLiteral("not authorized")),
                qPrintable(answer.detail));
        if (mode == Mode::SharedAddress)
            QCOMPARE(answer.outside, QHostAddress(QStringLiteral("100.64.7.9")));
        // With a 2-second lease renewed after one second, a second AddPortMapping shows up within
        // the timeout.
        if (open && lease == kShortLease)
            QTRY_VERIFY_WITH_TIMEOUT(router.requests(QStringLiteral("AddPortMapping")).size() >= 2, 10000);

        if (end == End::Close)
            opener->close();
        else
            opener.reset();
        const QList<FakeRouter::Request> removed = router.requests(QStringLiteral("DeletePortMapping"));
        // One removal for an open port and none otherwise, whether the opener was closed or
        // destroyed.
        QCOMPARE(removed.size(), open ? 1 : 0);
        if (open) {
            QCOMPARE(removed.at(0).port, kPort);
            QCOMPARE(removed.at(0).protocol, QStringLiteral("TCP"));
            // NAT-PMP removes a mapping by asking for a lease of 0.
            if (removed.at(0).via == QLatin1String("NAT-PMP"))
                QCOMPARE(removed.at(0).lease, 0);
        }
        // Renewals and closing never send a second answer.
        QCOMPARE(answered.size(), 1);
    }

    // Outside addresses nobody outside can reach this machine through.
    void sharedOutsideAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("shared");
        QTest::newRow("shared, first") << "100.64.0.0" << true;
        QTest::newRow("shared, last") << "100.127.255.255" << true;
        QTest::newRow("above shared") << "100.128.0.0" << false;
        QTest::newRow("below shared") << "100.63.255.255" << false;
        QTest::newRow("10/8") << "10.1.2.3" << true;
        QTest::newRow("172.16/12 last") << "172.31.255.255" << true;
        QTest::newRow("above 172.16/12") << "172.32.0.0" << false;
        QTest::newRow("192.168/16") << "192.168.1.1" << true;
        QTest::newRow("public") << "203.0.113.7" << false;
    }

    void sharedOutsideAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, shared);
        QCOMPARE(isSharedOutsideAddress(QHostAddress(address)), shared);
    }

    // A router's words are shown only cut short and printable.
    void routerTextIsCutAndPrintable()
    {
        // Holds a control byte and a newline among the words.
        const char text[] = "Action\x01 not\n authorized and then some more words past the limit";
        // The limit counts input bytes: the first 16 are "Action\x01 not\n aut", and dropping the
        // control byte and newline leaves the 14 characters "Action not aut".
        QCOMPARE(routerText(text, 16), QStringLiteral("Action not aut"));
        // A null pointer yields an empty string.
        QCOMPARE(routerText(nullptr, 16), QString());
    }
};

// A QCoreApplication without GUI is enough for QTimer and QSignalSpy's event loop.
QTEST_GUILESS_MAIN(TestRouter)
#include "test_router.moc"
