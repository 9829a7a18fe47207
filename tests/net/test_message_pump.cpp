/*
 * Exercises MessagePump. It takes raw chunks through dataArrived, cuts them on the 0x87 delimiter
 * byte when it ticks, and carries an unfinished tail over to the next chunk. Each whole frame goes
 * to a dispatcher as an optional Message, while TCPSend queues text that a tick encodes and emits
 * through sendData, one frame per signal. The helpers below drive the pump by hand: wire builds
 * chunks, ticks steps it without a timer, Handled records what the dispatcher gets via
 * heard::written, and sentFrame uses a second pump to show the bytes a text becomes. The later
 * tests pin down the overflow limits, hold and clear, the code page conversion both ways,
 * sanitizing of typed text, and which arrivals count as a lifeSign.
 */
#include "net_tests.h"

#include "heard.h"

#include "net/message_pump.h"

#include <QMap>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace {

// Test chunks are written with '|' where the delimiter byte goes.
QByteArray wire(const char* text)
{
    // Every '|' becomes the delimiter byte, so a test chunk can never carry a literal '|'; for
    // example, "[Turn]|" becomes the seven bytes "[Turn]" plus 0x87.
    return QByteArray(text).replace('|', '\x87');
}

// Nothing here starts the pump's timer, so each test decides exactly how many ticks happen and
// when.
void ticks(MessagePump& pump, int count)
{
    for (int i = 0; i < count; ++i)
        pump.tick();
}

// What the pump hands to its dispatcher, in order, written as heard.h writes it.
struct Handled {
    // The dispatcher lambda captures this, so a Handled must stay where it was built and outlive
    // every tick of the pump it is attached to; a copy would not receive anything.
    explicit Handled(MessagePump& pump)
    {
        // A later setDispatcher call on the same pump replaces this lambda, as handledArrivals
        // does while still appending to messages.
        pump.setDispatcher([this](const std::optional<Message>& message) { messages.append(heard::written(message)); });
    }
    QStringList messages;
};

// The frame the pump sends for data, taken from its fourth tick.
QByteArray sentFrame(const QString& data)
{
    // The sender is a fresh pump, so the frame depends only on data and not on anything the
    // calling test has queued.
    MessagePump sender { Timing() };
    QSignalSpy sent(&sender, &MessagePump::sendData);
    sender.TCPSend(data);
    ticks(sender, 4);
    // Anything but exactly one frame yields an empty array, so the caller's comparison fails
    // instead of indexing past the spy's end.
    return sent.size() == 1 ? sent.at(0).at(0).toByteArray() : QByteArray();
}

} // namespace

// Each row gives the raw chunks and the messages the dispatcher must see, in the form
// heard::written gives them: "[Wage]50" comes out as "[Wage]#50", and a frame the pump cannot
// read, such as "Dud" or an empty one, comes out as "-".
void TestMessagePump::splitting_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("one message per chunk")
        << QByteArrayList { wire("[Name]Ann|"), wire("[Wage]50|") } << QStringList { "[Name]Ann", "[Wage]#50" };
    QTest::newRow("many messages in one chunk")
        << QByteArrayList { wire("[Name]Ann|[Wage]50|Dud|") } << QStringList { "[Name]Ann", "[Wage]#50", "-" };
    QTest::newRow("one message over several chunks") << QByteArrayList { wire("[Ch"), wire("at]hel"), wire("lo wor"),
        wire("ld|") } << QStringList { "[Chat]hello world" };
    QTest::newRow("a message ends where the next chunk begins")
        << QByteArrayList { wire("[Card]n"), wire("5|[Turn]|") } << QStringList { "[Card]n5", "[Turn]" };
    // Two delimiters in a row end two empty frames, each handed on as "-", before "[Turn]" is
    // handed on.
    QTest::newRow("empty messages") << QByteArrayList { wire("||[Turn]|") } << QStringList { "-", "-", "[Turn]" };
    // The first lone delimiter closes the carried "[Stnd]"; the second closes an empty frame.
    QTest::newRow("a chunk that is only a delimiter")
        << QByteArrayList { wire("[Stnd]"), wire("|"), wire("|") } << QStringList { "[Stnd]", "-" };
    // The trailing "[Cha" is never handed on; it stays carried, and it is not counted in lstRaw or
    // waitingMessages, as the checks in splitting show.
    QTest::newRow("text after the last delimiter waits for its end")
        << QByteArrayList { wire("[Chat]x|[Cha") } << QStringList { "[Chat]x" };
    // Frames shorter than six characters cannot hold a tag, so "Dud" and "ab" are each handed on
    // as "-".
    QTest::newRow("shorter than a tag") << QByteArrayList { wire("Dud|ab|") } << QStringList { "-", "-" };
    QTest::newRow("exactly a tag") << QByteArrayList { wire("[Quit]|") } << QStringList { "[Quit]" };
    // Empty chunks add nothing and do not disturb the message between them.
    QTest::newRow("empty chunks") << QByteArrayList { QByteArray(), wire("[Play]|"), QByteArray() }
                                  << QStringList { "[Play]" };
    // Only the first bracketed tag is read; the second "[Card]" stays part of the chat payload.
    QTest::newRow("a payload that looks like a tag")
        << QByteArrayList { wire("[Chat][Card]n5|") } << QStringList { "[Chat][Card]n5" };
    // The bytes 0xE9 and 0x80 are decoded through the code page into single characters, not handed
    // on as raw bytes.
    QTest::newRow("code page text") << QByteArrayList { wire("[Chat]caf\xe9 \x80 5|") }
                                    << QStringList { QStringLiteral(u"[Chat]caf\u00e9 \u20ac 5") };
}

void TestMessagePump::splitting()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(QStringList, messages);

    // All chunks waiting at once, or one chunk per cut with handling in between: the same messages,
    // each once and in order.
    for (const bool oneChunkPerCut : { false, true }) {
        MessagePump pump { Timing() };
        Handled handled(pump);
        for (const QByteArray& chunk : chunks) {
            pump.dataArrived(chunk);
            if (oneChunkPerCut)
                ticks(pump, 2);
        }
        // The tick count is generous: two chunks and two messages give 4 × (2 + 2) + 4 = 20 ticks,
        // far more than any row needs, so a missing message is a real loss and not a lack of
        // ticks.
        ticks(pump, 4 * int(chunks.size() + messages.size()) + 4);
        QCOMPARE(handled.messages, messages);
        QVERIFY(pump.lstRaw().isEmpty());
        QCOMPARE(pump.waitingMessages(), qsizetype(0));
    }
}

void TestMessagePump::paceOfTicks()
{
    MessagePump pump { Timing() };
    QSignalSpy sent(&pump, &MessagePump::sendData);
    Handled handled(pump);
    pump.TCPSend(QStringLiteral("[Name]Ann"));
    pump.TCPSend(QStringLiteral("[Wage]50"));
    pump.TCPSend(QStringLiteral("[Acc.]"));
    // Two chunks holding four messages between them; all four must be handled by the first tick.
    pump.dataArrived(wire("[Chat]a|[Chat]b|[Chat]c|"));
    pump.dataArrived(wire("[Chat]d|"));

    // Without ticks nothing leaves: the queue only grows.
    const QString d = MessagePump::kDelimiter;
    // TCPSend only appends the delimiter and queues the string; encoding and sending wait for a
    // tick, and counter() counts ticks.
    QCOMPARE(pump.lstSendQueue(), QStringList({ "[Name]Ann" + d, "[Wage]50" + d, "[Acc.]" + d }));
    QCOMPARE(pump.counter(), 0);
    QVERIFY(sent.isEmpty());

    // Per tick: count, frames sent, messages handled, chunks waiting. Every tick sends every frame
    // queued, in order, and cuts and handles everything that waits; one queued later leaves on the next.
    const QStringList expected = { "1 3 4 0", "2 4 4 0", "3 4 4 0" };
    QStringList actual;
    for (int i = 0; i < int(expected.size()); ++i) {
        if (i == 1)
            pump.TCPSend(QStringLiteral("[Turn]"));
        pump.tick();
        actual.append(QStringLiteral("%1 %2 %3 %4")
                          .arg(pump.counter())
                          .arg(sent.size())
                          .arg(handled.messages.size())
                          .arg(pump.lstRaw().size()));
    }
    QCOMPARE(actual, expected);
    QCOMPARE(handled.messages, QStringList({ "[Chat]a", "[Chat]b", "[Chat]c", "[Chat]d" }));
    // Each queued string leaves as its own sendData emission, encoded to bytes and ending in the
    // delimiter byte.
    QCOMPARE(sent.at(0).at(0).toByteArray(), wire("[Name]Ann|"));
    QCOMPARE(sent.at(1).at(0).toByteArray(), wire("[Wage]50|"));
    QCOMPARE(sent.at(2).at(0).toByteArray(), wire("[Acc.]|"));
    QCOMPARE(sent.at(3).at(0).toByteArray(), wire("[Turn]|"));
}

void TestMessagePump::burstThenMoveInOneTick()
{
    // A burst of chat, each line in a chunk of its own, then a move: one tick handles all of it.
    MessagePump pump { Timing() };
    Handled handled(pump);
    // 300 separate chunks show that a tick has no limit on the number of chunks it takes; only the
    // time budget in the next test limits it.
    constexpr int kLines = 300;
    for (int i = 0; i < kLines; ++i)
        pump.dataArrived(wire("[Chat]spam|"));
    // "[Tu" is carried over and joined with "rn]|" from the next chunk into "[Turn]".
    pump.dataArrived(wire("[Card]n5|[Tu"));
    pump.dataArrived(wire("rn]|"));
    pump.tick();
    QCOMPARE(handled.messages.size(), qsizetype(kLines + 2));
    QCOMPARE(handled.messages.mid(kLines), QStringList({ "[Card]n5", "[Turn]" }));
    // The budget here is never reached, so one tick leaves nothing unhandled.
    QVERIFY(!pump.hasUnhandled());
}

void TestMessagePump::budgetLeavesTheRestForTheNextTick()
{
    // Handlers that each take the whole budget: a tick stops after the first, the rest waits for the
    // next ticks, in order. (The sleep only makes the budget run out; nothing here is timed.)
    MessagePump pump { Timing() };
    QStringList handled;
    pump.setDispatcher([&](const std::optional<Message>& message) {
        handled.append(heard::written(message));
        // Each handler uses the whole budget, so the tick checks it after the first message. The
        // first message still runs, so every tick handles at least one message even when a handler
        // overruns.
        QThread::msleep(MessagePump::kTickBudgetMs);
    });
    pump.dataArrived(wire("[Chat]a|[Chat]b|[Turn]|"));
    pump.tick();
    QCOMPARE(handled, QStringList { "[Chat]a" });
    // Both remaining messages are already cut and wait in order; the next two ticks handle one
    // each.
    QCOMPARE(pump.waitingMessages(), qsizetype(2));
    ticks(pump, 2);
    QCOMPARE(handled, QStringList({ "[Chat]a", "[Chat]b", "[Turn]" }));
}

void TestMessagePump::handledArrivals()
{
    MessagePump pump { Timing() };
    Handled handled(pump);
    // On a fresh pump the current arrival count is already handled, since no message waits.
    QVERIFY(pump.handledArrivals(pump.arrivals()));

    pump.dataArrived(wire("[Chat]a|[Chat]b|"));
    // arrivals() names the point reached by the data so far; handledArrivals(first) asks whether
    // every whole message that arrived up to that point has been handled.
    const quint64 first = pump.arrivals();
    QVERIFY(!pump.handledArrivals(first));
    pump.hold();
    // While held, a tick still cuts the chunk into waiting messages but hands none on, so the
    // answer stays false.
    pump.tick(); // cut, not handled
    QVERIFY(!pump.handledArrivals(first));
    pump.release();
    pump.dataArrived(wire("[Chat]c|[Tu")); // arrived later
    pump.hold();
    pump.tick();
    pump.release();
    QVERIFY(!pump.handledArrivals(first));
    // Handling up to the first chunk's last message is enough; what came after does not count.
    pump.setDispatcher([&](const std::optional<Message>& message) {
        handled.messages.append(heard::written(message));
        if (handled.messages.size() == 2)
            pump.hold();
    });
    pump.tick();
    QCOMPARE(handled.messages, QStringList({ "[Chat]a", "[Chat]b" }));
    // Only the messages from the first chunk matter for first; "[Chat]c", which arrived later,
    // still waits.
    QVERIFY(pump.handledArrivals(first));
    QVERIFY(!pump.handledArrivals(pump.arrivals()));
    pump.release();
    // The release lets "[Chat]c" through; the carried "[Tu" remains but is not a waiting message.
    pump.tick();
    // The start of an unfinished message is no message that waits.
    QVERIFY(pump.handledArrivals(pump.arrivals()));

    // What clear() drops counts as handled.
    pump.hold();
    pump.dataArrived(wire("[Chat]d|"));
    QVERIFY(!pump.handledArrivals(pump.arrivals()));
    pump.clear();
    // clear() drops the unhandled "[Chat]d", and the dropped message counts as handled from then
    // on.
    QVERIFY(pump.handledArrivals(pump.arrivals()));
}

void TestMessagePump::timerKeepsTheCount()
{
    MessagePump pump { Timing(0.05) };
    Handled handled(pump);
    // Three manual ticks move counter to 3; start() carries on from there instead of resetting it.
    ticks(pump, 3);
    // Six frames without a tag are still handed on, one call each, which is what the count of six
    // relies on.
    pump.dataArrived(wire("a|b|c|d|e|f|"));
    pump.TCPSend(QStringLiteral("[Turn]"));

    // Starting goes on from tick 3; a tick handles first, then sends.
    qsizetype handledAtSend = -1;
    // Records how many messages were handled when the queued frame leaves; 6 shows that the tick
    // handled all six before it sent.
    connect(&pump, &MessagePump::sendData, this, [&] { handledAtSend = handled.messages.size(); });
    pump.start();
    QVERIFY(pump.isRunning());
    QCOMPARE(pump.counter(), 3);
    // QTRY_COMPARE spins the event loop, and only the started timer can tick the pump here.
    QTRY_COMPARE(handled.messages.size(), qsizetype(6));
    pump.stop();
    QVERIFY(!pump.isRunning());
    QCOMPARE(handledAtSend, qsizetype(6));
}

void TestMessagePump::holdStopsOnlyHandling()
{
    MessagePump pump { Timing() };
    QSignalSpy sent(&pump, &MessagePump::sendData);
    QStringList handled;
    pump.setDispatcher([&](const std::optional<Message>& message) {
        handled.append(heard::written(message));
        if (handled.last() == QLatin1String("[Chat]a"))
            pump.hold(); // as a handler does that shows a message box
    });
    QSignalSpy life(&pump, &MessagePump::lifeSign);
    pump.dataArrived(wire("[Chat]a|[Chat]b|"));
    pump.dataArrived(wire("[Chat]c|"));
    pump.TCPSend(QStringLiteral("[Turn]"));

    // Eight ticks while held: sending, counting and cutting carry on, and only handling stops.
    ticks(pump, 8);
    QCOMPARE(handled, QStringList { "[Chat]a" });
    // What arrived is life although it waits: a held link is never taken for a silent one.
    QCOMPARE(life.size(), 2);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(pump.counter(), 8);
    QVERIFY(pump.lstRaw().isEmpty());
    QCOMPARE(pump.waitingMessages(), qsizetype(2));

    // Holds nest.
    pump.hold();
    pump.release();
    ticks(pump, 2);
    QCOMPARE(handled, QStringList { "[Chat]a" });

    // This release matches the handler's hold; the next tick then handles both waiting messages.
    pump.release();
    QVERIFY(!pump.isHeld());
    ticks(pump, 1);
    QCOMPARE(handled, QStringList({ "[Chat]a", "[Chat]b", "[Chat]c" }));

    // The count does not drop below zero, so the single hold after it holds the pump again.
    pump.release(); // one too many does not leave a debt
    pump.hold();
    QVERIFY(pump.isHeld());
}

void TestMessagePump::handlerMayClearTheLink()
{
    MessagePump pump { Timing() };
    QSignalSpy sent(&pump, &MessagePump::sendData);
    QStringList handled;
    pump.setDispatcher([&](const std::optional<Message>& message) {
        handled.append(heard::written(message));
        if (message && message->tag == MessageTag::Quit)
            pump.clear();
    });
    pump.dataArrived(wire("[Quit]|[Chat]x|"));
    pump.dataArrived(wire("[Chat]y|[Ch"));
    pump.TCPSend(QStringLiteral("[Name]Ann"));

    ticks(pump, 8);
    QCOMPARE(handled, QStringList { "[Quit]" });
    QVERIFY(sent.isEmpty());
    QVERIFY(pump.lstSendQueue().isEmpty());
    QVERIFY(pump.lstRaw().isEmpty());
    QCOMPARE(pump.waitingMessages(), qsizetype(0));
    QVERIFY(pump.carried().isEmpty());
}

void TestMessagePump::handleAllReceivedAtTheEnd()
{
    // The link is ending: every whole message still waiting is handled at once, in order, as
    // the ticks would have handled it; the start of an unfinished one is left.
    MessagePump pump { Timing() };
    QStringList handled;
    pump.setDispatcher([&](const std::optional<Message>& message) {
        handled.append(heard::written(message));
        if (handled.last() == QLatin1String("[Chat]box"))
            pump.hold(); // a handler that shows a box: the rest waits for it
    });
    pump.dataArrived(wire("[Chat]a|[Chat]b|"));
    // One tick handles "a" and "b"; the chunks after it are never ticked, so everything in them
    // reaches the dispatcher only through handleAllReceived.
    ticks(pump, 1);
    pump.dataArrived(wire("[Chat]c|[Bu"));
    pump.dataArrived(wire("st]1|[Chat]box|[Chat]d|[Tu"));
    QCOMPARE(handled, QStringList({ "[Chat]a", "[Chat]b" }));

    // Handles "c", "[Bust]1" (written as "[Bust]won") and "[Chat]box". Then the hold from the
    // handler stops it, so handleAllReceived respects hold and "[Chat]d" stays waiting.
    pump.handleAllReceived();
    QCOMPARE(handled, QStringList({ "[Chat]a", "[Chat]b", "[Chat]c", "[Bust]won", "[Chat]box" }));
    QCOMPARE(pump.waitingMessages(), qsizetype(1));
    pump.release();
    pump.handleAllReceived();
    QCOMPARE(handled.last(), QStringLiteral("[Chat]d"));
    QVERIFY(pump.lstRaw().isEmpty() && pump.waitingMessages() == 0);
    // The unfinished "[Tu" is kept as carried text and is not handled.
    QCOMPARE(pump.carried(), QStringLiteral("[Tu"));
}

void TestMessagePump::bounds_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<int>("ticksAfterFirst");
    QTest::addColumn<int>("ticksAfterRest");
    QTest::addColumn<int>("number");
    // ticksAfterFirst and ticksAfterRest set how many ticks follow the first chunk and each later
    // one, so a row chooses whether data is cut into messages or left raw.
    QTest::addColumn<bool>("held"); // nothing is handled: cut messages pile up

    // One frame of exactly kMaxFrameChars characters is allowed; a single extra character,
    // delimited or not, raises kFrameTooLong.
    const QByteArray longest(MessagePump::kMaxFrameChars, 'a');
    QTest::newRow("frame at the limit") << QByteArrayList { longest + '\x87' } << 2 << 2 << 0 << false;
    QTest::newRow("frame over the limit") << QByteArrayList { longest + "a\x87" } << 2 << 2
                                          << MessagePump::kFrameTooLong << false;
    QTest::newRow("unfinished frame over the limit") << QByteArrayList { longest + 'a' } << 2 << 2
                                                     << MessagePump::kFrameTooLong << false;
    QTest::newRow("frame at the limit over two chunks")
        << QByteArrayList { longest.left(40000), longest.mid(40000) + '\x87' } << 2 << 2 << 0 << false;
    QTest::newRow("frame over the limit over two chunks")
        << QByteArrayList { longest.left(40000), longest.mid(39999) } << 2 << 2 << MessagePump::kFrameTooLong << false;

    // Each chunk is 4 × 16384 = 65536 bytes. With the limits named in the overflow descriptions
    // (65536 and 1048576), that makes 16 chunks, left uncut with no ticks, which is exactly the
    // byte limit.
    const QByteArrayList megabyte(MessagePump::kMaxWaitingBytes / longest.size(), wire("Dud|").repeated(16384));
    QTest::newRow("bytes at the limit") << megabyte << 0 << 0 << 0 << false;
    QTest::newRow("bytes over the limit") << megabyte + QByteArrayList { "a" } << 0 << 0
                                          << MessagePump::kTooManyBytes << false;
    // The carried start of a message counts as waiting too.
    QByteArrayList carriedFirst { QByteArray(60000, 'a') };
    // With two ticks after it, the first chunk becomes carried text. The next 15 chunks of 65536
    // bytes and the last one of 5536 stay raw, and 60000 + 15 × 65536 + 5536 = 1048576.
    carriedFirst += QByteArrayList(15, longest);
    QTest::newRow("carried text and bytes at the limit")
        << carriedFirst + QByteArrayList { QByteArray(65536 - 60000, 'a') } << 2 << 0 << 0 << false;
    QTest::newRow("carried text and bytes over the limit")
        << carriedFirst + QByteArrayList { QByteArray(65536 - 60000 + 1, 'a') } << 2 << 0
        << MessagePump::kTooManyBytes << false;

    const QByteArray dud = wire("Dud|");
    // All kMaxWaitingMessages frames come in one chunk and are cut by a single tick; one more
    // frame overflows before any is handled.
    QTest::newRow("messages at the limit") << QByteArrayList { dud.repeated(MessagePump::kMaxWaitingMessages) } << 2
                                           << 2 << 0 << false;
    QTest::newRow("messages over the limit")
        << QByteArrayList { dud.repeated(MessagePump::kMaxWaitingMessages + 1) } << 2 << 2
        << MessagePump::kTooManyMessages << false;
    QTest::newRow("messages over the limit over two chunks")
        << QByteArrayList { dud.repeated(6000), dud.repeated(6000) } << 2 << 2 << MessagePump::kTooManyMessages << true;

    // Messages cut and waiting to be handled count as bytes too, whatever their number.
    const QByteArrayList bigMessages(16, QByteArray(65535, 'a') + '\x87');
    QTest::newRow("cut messages and bytes at the limit")
        << bigMessages + QByteArrayList { QByteArray(16, 'a') } << 2 << 2 << 0 << true;
    QTest::newRow("cut messages and bytes over the limit")
        << bigMessages + QByteArrayList { QByteArray(17, 'a') } << 2 << 2 << MessagePump::kTooManyBytes << true;
}

void TestMessagePump::bounds()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(int, ticksAfterFirst);
    QFETCH(int, ticksAfterRest);
    QFETCH(int, number);
    QFETCH(bool, held);

    MessagePump pump { Timing() };
    if (held)
        pump.hold();
    QSignalSpy overflow(&pump, &MessagePump::overflow);
    int handledAfterOverflow = 0;
    pump.setDispatcher([&](const std::optional<Message>&) {
        if (!overflow.isEmpty())
            ++handledAfterOverflow;
    });

    for (qsizetype i = 0; i < chunks.size(); ++i) {
        pump.dataArrived(chunks.at(i));
        // Even the chunk that overflows leaves waitingBytes within the limit, so the pump never
        // keeps what broke it.
        QVERIFY(pump.waitingBytes() <= MessagePump::kMaxWaitingBytes);
        for (int t = 0; t < (i == 0 ? ticksAfterFirst : ticksAfterRest); ++t) {
            pump.tick();
            QVERIFY(pump.waitingMessages() <= MessagePump::kMaxWaitingMessages);
            QVERIFY(pump.carried().size() <= MessagePump::kMaxFrameChars);
        }
    }
    if (number == 0) {
        QVERIFY(overflow.isEmpty());
        QVERIFY(!pump.hasOverflowed());
        return;
    }
    // Exactly one overflow so far, however far the row went past its limit.
    QCOMPARE(overflow.size(), 1);

    // A peer that keeps going changes nothing more.
    pump.dataArrived(wire("[Chat]more|"));
    pump.dataArrived(QByteArray(MessagePump::kMaxWaitingBytes, 'a'));
    ticks(pump, 8);

    const QMap<int, QString> descriptions = {
        { MessagePump::kFrameTooLong, "the peer sent a message longer than 65536 bytes" },
        { MessagePump::kTooManyBytes, "the peer sent more than 1048576 bytes that were not yet handled" },
        { MessagePump::kTooManyMessages, "the peer sent more than 10000 messages that were not yet handled" },
    };
    QCOMPARE(overflow.size(), 1);
    QCOMPARE(overflow.at(0).at(0).toInt(), number);
    QCOMPARE(overflow.at(0).at(1).toString(), descriptions.value(number));
    QVERIFY(pump.hasOverflowed());
    QCOMPARE(pump.waitingBytes(), qsizetype(0));
    QCOMPARE(pump.waitingMessages(), qsizetype(0));
    // The dispatcher counts a call only once overflow has fired, so zero means nothing was handled
    // after it.
    QCOMPARE(handledAfterOverflow, 0);
}

void TestMessagePump::clearAfterOverflowStartsAfresh()
{
    MessagePump pump { Timing() };
    QSignalSpy overflow(&pump, &MessagePump::overflow);
    Handled handled(pump);
    // One character over the frame limit with no delimiter; two ticks are enough to raise
    // overflow.
    pump.dataArrived(QByteArray(MessagePump::kMaxFrameChars + 1, 'a'));
    ticks(pump, 2);
    QCOMPARE(overflow.size(), 1);

    // clear() resets the overflowed state as well, so the next "[Turn]" is cut and handled as
    // usual.
    pump.clear();
    pump.dataArrived(wire("[Turn]|"));
    ticks(pump, 2);
    QCOMPARE(handled.messages, QStringList { "[Turn]" });
}

void TestMessagePump::codePageRoundTrip_data()
{
    QTest::addColumn<int>("byte");
    // 0x87 is the delimiter; the other five are the bytes the code page leaves undefined.
    const QList<int> skipped = { 0x81, 0x87, 0x8D, 0x8F, 0x90, 0x9D };
    // Covers every byte from 0x20 up, except those in skipped.
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        if (!skipped.contains(byte))
            QTest::addRow("0x%02X", byte) << byte;
    }
}

void TestMessagePump::codePageRoundTrip()
{
    QFETCH(int, byte);
    const QByteArray frame = QByteArray("[Chat]") + char(byte) + '\x87';

    MessagePump receiver { Timing() };
    Handled handled(receiver);
    receiver.dataArrived(frame);
    ticks(receiver, 2);
    QCOMPARE(handled.messages.size(), qsizetype(1));
    // Six characters of tag plus exactly one character: each single byte decodes to one character.
    QCOMPARE(handled.messages.at(0).size(), qsizetype(7));

    // Encoding the decoded text again must give back the original bytes, delimiter included.
    QCOMPARE(sentFrame(handled.messages.at(0)), frame);
}

void TestMessagePump::knownCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("plain") << QStringLiteral("[Turn]") << QByteArray("[Turn]");
    QTest::newRow("empty message: the bare delimiter") << QString() << QByteArray();
    QTest::newRow("euro sign") << QStringLiteral(u"\u20ac") << QByteArray("\x80");
    QTest::newRow("e acute") << QStringLiteral(u"\u00e9") << QByteArray("\xe9");
    QTest::newRow("Y diaeresis") << QStringLiteral(u"\u0178") << QByteArray("\x9f");
    // Characters the code page cannot show are sent as '?', one '?' per character.
    QTest::newRow("greek omega") << QStringLiteral(u"\u03a9") << QByteArray("?");
    // U+0087 also becomes '?', so no text passed to TCPSend can put a delimiter byte inside a
    // frame.
    QTest::newRow("control character at the delimiter's byte") << QStringLiteral(u"\u0087") << QByteArray("?");
    QTest::newRow("two CJK characters") << QStringLiteral(u"\u65e5\u672c") << QByteArray("??");
}

void TestMessagePump::knownCharacters()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // An empty string becomes the bare delimiter byte, one empty frame.
    QCOMPARE(sentFrame(text), bytes + '\x87');
}

void TestMessagePump::sanitizeTypedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sanitized");

    const QString d = MessagePump::kDelimiter;
    QTest::newRow("plain") << QStringLiteral("Hello there") << QStringLiteral("Hello there");
    QTest::newRow("empty") << QString() << QString();
    // Each delimiter character becomes '+', so typed text cannot end its message early and start a
    // new one such as "[Quit]".
    QTest::newRow("a delimiter inside") << "a" + d + "[Quit]" << QStringLiteral("a+[Quit]");
    QTest::newRow("only delimiters") << d + d << QStringLiteral("++");
    QTest::newRow("other characters stay") << QStringLiteral(u"caf\u00e9 \u03a9") << QStringLiteral(u"caf\u00e9 \u03a9");
}

void TestMessagePump::sanitizeTypedText()
{
    QFETCH(QString, typed);
    QFETCH(QString, sanitized);
    QCOMPARE(MessagePump::sanitizeTypedText(typed), sanitized);

    // Sent and received, typed text is one message.
    MessagePump receiver { Timing() };
    Handled handled(receiver);
    receiver.dataArrived(sentFrame("[Chat]" + MessagePump::sanitizeTypedText(typed)));
    ticks(receiver, 4);
    QCOMPARE(handled.messages.size(), qsizetype(1));
    QCOMPARE(handled.messages.at(0).size(), 6 + sanitized.size());
}

void TestMessagePump::onlyWholeMessagesAreLife_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<int>("lifeSigns");

    // Rows say how many lifeSigns the chunks give. A chunk counts once if it ends at least one
    // frame with a known tag and a fitting payload, or the "Dud" keep-alive. Bytes with no
    // delimiter, empty frames, unknown tags or payloads that do not fit give none.
    QTest::newRow("keep-alive") << QByteArrayList { wire("Dud|") } << 1;
    QTest::newRow("a chat line") << QByteArrayList { wire("[Chat]hello|") } << 1;
    // The sign comes with the chunk that completes the message, not with the one that starts it.
    QTest::newRow("a message in pieces") << QByteArrayList { wire("[Ch"), wire("at]hi|") } << 1;
    QTest::newRow("one per chunk, however many it holds") << QByteArrayList { wire("Dud|Dud|[Turn]|") } << 1;
    QTest::newRow("a whole one after junk") << QByteArrayList { wire("junk|[Turn]|") } << 1;
    QTest::newRow("bytes without a delimiter") << QByteArrayList { wire("hello"), wire("hello") } << 0;
    QTest::newRow("a greeting of another service") << QByteArrayList { wire("hello|") } << 0;
    QTest::newRow("an unknown tag") << QByteArrayList { wire("[Ping]|") } << 0;
    QTest::newRow("a payload that does not fit") << QByteArrayList { wire("[Card]n99|") } << 0;
    QTest::newRow("empty messages") << QByteArrayList { wire("|||") } << 0;
    QTest::newRow("HTTP") << QByteArrayList { "HTTP/1.1 400 Bad Request\r\n\r\n" } << 0;
}

void TestMessagePump::onlyWholeMessagesAreLife()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(int, lifeSigns);
    MessagePump pump { Timing() };
    QSignalSpy life(&pump, &MessagePump::lifeSign);
    for (const QByteArray& chunk : chunks)
        pump.dataArrived(chunk);
    // Four ticks per chunk let every chunk be cut before the signals are counted.
    ticks(pump, 4 * int(chunks.size()));
    QCOMPARE(life.size(), lifeSigns);
}
