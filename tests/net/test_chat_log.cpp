/*
 * Checks ChatLog and ChatRateLimit. The log keeps at most kMaxLines entries, newest first, each
 * flattened to one line and tagged with its origin. It announces every addition through lineAdded.
 * The rate limit is fed arrival moments, and its verdicts are gathered as one letter per line so a
 * whole sequence compares at once.
 */
#include "net_tests.h"

#include "chat_lines.h"
#include "net/chat_log.h"
#include "net/chat_rate_limit.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The three kinds in turn, so that a line dropped or kept out of step with its origin shows.
ChatOrigin originOf(qsizetype i)
{
    static constexpr ChatOrigin kinds[] = { ChatOrigin::Notice, ChatOrigin::Own, ChatOrigin::Peer };
    // The same i always gives the same origin, so the checks can recompute a kept line's origin
    // from its number.
    return kinds[i % 3];
}

} // namespace

void TestChatLog::keepsTheMostRecentLines()
{
    ChatLog log;
    QSignalSpy added(&log, &ChatLog::lineAdded);
    const qsizetype total = ChatLog::kMaxLines + 5;
    for (qsizetype i = 1; i <= total; ++i)
        log.add({ originOf(i), QStringLiteral("line %1").arg(i) });

    QCOMPARE(log.lines().size(), ChatLog::kMaxLines);
    QCOMPARE(log.lines().first(), QStringLiteral("line %1").arg(total));
    QCOMPARE(log.lines().last(), QStringLiteral("line 6"));
    // Each kept line keeps where it came from.
    for (qsizetype at = 0; at < log.entries().size(); ++at)
        QCOMPARE(log.entries().at(at).origin, originOf(total - at));
    // lineAdded fires on every add, including for lines later evicted.
    QCOMPARE(added.size(), total);
    QCOMPARE(
        added.last().at(0).value<ChatLine>(), (ChatLine { originOf(total), QStringLiteral("line %1").arg(total) }));
    // text() joins the lines newest first, each followed by CR LF.
    QVERIFY(log.text().startsWith(QStringLiteral("line %1\r\nline %2\r\n").arg(total).arg(total - 1)));
    QVERIFY(log.text().endsWith(QStringLiteral("\r\nline 6\r\n")));
}

void TestChatLog::everyEntryIsOneLine_data()
{
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("shown");
    // Each control or line-break character becomes one space, so CR LF turns into two spaces and a
    // peer cannot start a line of its own. Ordinary text, including €, … and ‡, passes unchanged.
    QTest::newRow("forged own line") << "Bob: hi\r\n[(You) Ann: 9999 credits]" << "Bob: hi  [(You) Ann: 9999 credits]";
    QTest::newRow("bare line feed") << "a\nb" << "a b";
    QTest::newRow("tab and nul") << QStringLiteral("a\tb") + QChar(0) + "c" << "a b c";
    QTest::newRow("delete and C1 control") << QStringLiteral("a\x7f") + QChar(0x81) + "b" << "a  b";
    QTest::newRow("unicode line breaks") << QStringLiteral("a") + QChar(0x2028) + "b" + QChar(0x2029) + "c" << "a b c";
    QTest::newRow("ordinary text") << QStringLiteral("Zoë: € … ‡ [ok]") << QStringLiteral("Zoë: € … ‡ [ok]");
    QTest::newRow("empty") << "" << "";
}

void TestChatLog::everyEntryIsOneLine()
{
    QFETCH(QString, received);
    QFETCH(QString, shown);
    ChatLog log;
    QSignalSpy added(&log, &ChatLog::lineAdded);
    log.add({ ChatOrigin::Peer, received });
    // The peer origin is kept, and only the text is flattened.
    const ChatLine kept { ChatOrigin::Peer, shown };
    QCOMPARE(log.entries(), QList<ChatLine> { kept });
    QCOMPARE(log.lines(), QStringList { shown });
    QCOMPARE(added.at(0).at(0).value<ChatLine>(), kept);
    // The static oneLine gives the same text as the stored entry, without a log.
    QCOMPARE(ChatLog::oneLine(received), shown);
}

void TestChatLog::peerChatRate_data()
{
    // Lines at these moments (the window is 10): what each gets, "s" shown, "d" dropped, "n" dropped
    // with the notice.
    QTest::addColumn<QList<qint64>>("moments");
    QTest::addColumn<QString>("verdicts");

    // burst(at, n) is n lines, all at one moment.
    const auto burst = [](qint64 at, int count) { return QList<qint64>(count, at); };
    QTest::newRow("at the rate") << burst(0, 20) << QString(20, 's');
    // Twenty lines per window pass, and the first one over gets the notice.
    QTest::newRow("one over") << burst(0, 21) << QString(20, 's') + "n";
    // Only the first drop of a burst carries the notice; the other 4979 drop silently.
    QTest::newRow("a long burst, one notice") << burst(0, 5000) << QString(20, 's') + "n" + QString(4979, 'd');
    // At 10 the lines from 0 have left the window, and the drop at 9 never counted, so 20 more
    // pass. The 21st is then dropped without a second notice, since the burst that began at 9 has
    // not ended.
    QTest::newRow("the window slides") << burst(0, 20) + burst(9, 1) + burst(10, 21)
                                       << QString(20, 's') + "n" + QString(20, 's') + "d";
    // At 14 the lines from 0 are gone, so one passes, and 19 of the 20 at 15 join it. The 20th
    // gets a fresh notice, because a window without drops has passed since the drop at 5. By 24
    // the line at 14 has left too, so the last two pass.
    QTest::newRow("a window without drops ends the burst")
        << burst(0, 21) + burst(5, 1) + burst(14, 1) + burst(15, 20) + burst(24, 1) + burst(25, 1)
        << QString(20, 's') + "nd" + "s" + QString(19, 's') + "n" + "ss";
    // Two lines per moment is exactly 20 per window of 10, so none is dropped.
    QTest::newRow("spread evenly, never too fast") << [] {
        QList<qint64> at;
        for (int i = 0; i < 200; ++i)
            at.append(i / 2);
        return at;
    }() << QString(200, 's');
}

void TestChatLog::peerChatRate()
{
    QFETCH(QList<qint64>, moments);
    QFETCH(QString, verdicts);
    // A window of 10, in the same units as the moments passed to admit.
    ChatRateLimit limit(10);
    QString actual;
    for (const qint64 now : moments) {
        switch (limit.admit(now)) {
        case ChatRateLimit::Verdict::Show:
            actual += 's';
            break;
        case ChatRateLimit::Verdict::Drop:
            actual += 'd';
            break;
        case ChatRateLimit::Verdict::DropWithNotice:
            actual += 'n';
            break;
        }
    }
    QCOMPARE(actual, verdicts);
    // After reset, even the moment that was just over the rate is shown again.
    limit.reset();
    QCOMPARE(limit.admit(moments.last()), ChatRateLimit::Verdict::Show);
}
