#include "net_tests.h"

#include "net/chat_log.h"

#include <QSignalSpy>
#include <QTest>

void TestChatLog::keepsTheMostRecentLines()
{
    ChatLog log;
    QSignalSpy added(&log, &ChatLog::lineAdded);
    const qsizetype total = ChatLog::kMaxLines + 5;
    for (qsizetype i = 1; i <= total; ++i)
        log.add(QStringLiteral("line %1").arg(i));

    QCOMPARE(log.lines().size(), ChatLog::kMaxLines);
    QCOMPARE(log.lines().first(), QStringLiteral("line %1").arg(total));
    QCOMPARE(log.lines().last(), QStringLiteral("line 6"));
    QCOMPARE(added.size(), total);
    QCOMPARE(added.last().at(0).toString(), QStringLiteral("line %1").arg(total));
    QVERIFY(log.text().startsWith(QStringLiteral("line %1\r\nline %2\r\n").arg(total).arg(total - 1)));
    QVERIFY(log.text().endsWith(QStringLiteral("\r\nline 6\r\n")));
}

void TestChatLog::everyEntryIsOneLine_data()
{
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("shown");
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
    log.add(received);
    QCOMPARE(log.lines(), QStringList { shown });
    QCOMPARE(added.at(0).at(0).toString(), shown);
    QCOMPARE(ChatLog::oneLine(received), shown);
}
