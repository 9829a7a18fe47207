#include "net_tests.h"

#include "common/windows1252.h"
#include "net/dispatcher.h"
#include "net/message_pump.h"

#include <QTest>

namespace {

constexpr int kDropped = -1;

void handled(MessageTag tag, const QString& message, const char* name = nullptr)
{
    QTest::newRow(name ? name : qPrintable(message)) << message << int(tag);
}

void dropped(const QString& message, const char* name = nullptr)
{
    QTest::newRow(name ? name : qPrintable(message)) << message << kDropped;
}

} // namespace

void TestCatalogue::messages_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("expected");

    using T = MessageTag;
    const QString x = QStringLiteral("x");

    handled(T::Name, "[Name]Ann");
    handled(T::Name, "[Name]", "[Name] empty");
    handled(T::Name, "[Name]" + x.repeated(kMaxNameLength), "[Name] at the length limit");
    dropped("[Name]" + x.repeated(kMaxNameLength + 1), "[Name] over the length limit");

    handled(T::Quit, "[Quit]");
    dropped("[Quit]now");

    handled(T::Wage, "[Wage]0");
    handled(T::Wage, "[Wage]50");
    handled(T::Wage, "[Wage]007");
    handled(T::Wage, "[Wage]99999999999999999999");
    dropped("[Wage]", "[Wage] empty");
    dropped("[Wage]-5");
    dropped("[Wage]+5");
    dropped("[Wage] 5");
    dropped("[Wage]5a");
    dropped("[Wage]abc");
    dropped("[Wage]1.5");

    handled(T::Accept, "[Acc.]");
    dropped("[Acc.]1");
    dropped("[Acc]");

    handled(T::Chat, "[Chat]", "[Chat] empty");
    handled(T::Chat, "[Chat]hello there");
    handled(T::Chat, "[Chat][Card]n5");
    handled(T::Chat, "[Chat]" + x.repeated(kMaxChatLength), "[Chat] at the length limit");
    dropped("[Chat]" + x.repeated(kMaxChatLength + 1), "[Chat] over the length limit");

    handled(T::Play, "[Play]");
    dropped("[Play]x");

    handled(T::WhoStarts, "[1p2p]0");
    handled(T::WhoStarts, "[1p2p]1");
    dropped("[1p2p]2");
    dropped("[1p2p]01");
    dropped("[1p2p]", "[1p2p] empty");

    handled(T::Turn, "[Turn]");
    dropped("[Turn]1");

    handled(T::Stand, "[Stnd]");
    dropped("[Stnd] ");

    handled(T::Card, "[Card]n1");
    handled(T::Card, "[Card]n9");
    handled(T::Card, "[Card]n10");
    dropped("[Card]n11");
    dropped("[Card]n01");
    dropped("[Card]n0");
    dropped("[Card]n100");
    dropped("[Card]N5");
    dropped("[Card]p5");
    dropped("[Card]n");
    dropped("[Card]n5 ");
    dropped("[Card]", "[Card] empty");

    handled(T::Hand, "[Hand]p11");
    handled(T::Hand, "[Hand]m64");
    handled(T::Hand, "[Hand]g32");
    handled(T::Hand, "[Hand]h14");
    handled(T::Hand, "[Hand]p52"); // plus 5 from slot 2
    dropped("[Hand]p15");
    dropped("[Hand]p10");
    dropped("[Hand]p72");
    dropped("[Hand]p01");
    dropped("[Hand]x11");
    dropped("[Hand]f11"); // a flip card is played with its sign chosen
    dropped("[Hand]n11");
    dropped("[Hand]P11");
    dropped("[Hand]p1");
    dropped("[Hand]p111");
    dropped("[Hand]", "[Hand] empty");

    handled(T::Bust, "[Bust]0");
    handled(T::Bust, "[Bust]1");
    handled(T::Bust, "[Bust]2");
    dropped("[Bust]3");
    dropped("[Bust]00");
    dropped("[Bust]-1");
    dropped("[Bust]", "[Bust] empty");

    handled(T::Reset, "[Rset]");
    dropped("[Rset]x");

    dropped("Dud", "keep-alive");
    dropped("", "empty message");
    dropped("[chat]x", "tag in other letter case");
    dropped("[CARD]n5");
    dropped("[Name", "shorter than a tag");
    dropped(" [Quit]");
    dropped("[Foo.]bar");
}

void TestCatalogue::messages()
{
    QFETCH(QString, message);
    QFETCH(int, expected);

    Dispatcher dispatcher;
    QList<int> tags;
    QStringList payloads;
    for (int i = 0; i < kMessageTagCount; ++i) {
        dispatcher.setHandler(MessageTag(i), [&, i](const QString& payload) {
            tags.append(i);
            payloads.append(payload);
        });
    }
    MessagePump pump { Timing() };
    pump.setDispatcher([&](const QString& tag, const QString& payload) { dispatcher.dispatch(tag, payload); });

    pump.dataArrived(windows1252::encode(message + MessagePump::kDelimiter));
    pump.tick();
    pump.tick();

    if (expected == kDropped) {
        QCOMPARE(tags, QList<int> {});
        return;
    }
    QCOMPARE(tags, QList<int> { expected });
    QCOMPARE(payloads, QStringList { message.mid(6) });
}

void TestCatalogue::handlersComeAndGo()
{
    Dispatcher dispatcher;
    const QString turn = tagText(MessageTag::Turn);
    QVERIFY(!dispatcher.dispatch(turn, QString()));

    // A handler may drop itself while it runs, as an owner does when a match ends.
    int calls = 0;
    dispatcher.setHandler(MessageTag::Turn, [&](const QString&) {
        dispatcher.setHandler(MessageTag::Turn, {});
        ++calls;
    });
    QVERIFY(dispatcher.dispatch(turn, QString()));
    QCOMPARE(calls, 1);
    QVERIFY(!dispatcher.dispatch(turn, QString()));

    dispatcher.setHandler(MessageTag::Stand, [&](const QString&) { ++calls; });
    dispatcher.clearHandlers();
    QVERIFY(!dispatcher.dispatch(tagText(MessageTag::Stand), QString()));
    QCOMPARE(calls, 1);
}
