/*
 * Checks how the message catalogue reads each tag's payload. First, readMessage's result is
 * written with heard::written and compared with the row's expected text. Then the same message is
 * encoded in the code page, framed with the pump's delimiter and fed to a MessagePump. That pump's
 * dispatcher passes accepted messages to a Dispatcher holding a handler for every tag. A dropped
 * message must yield nothing on either path. A second test removes handlers while a dispatch is
 * running.
 */
#include "net_tests.h"

#include "heard.h"

#include "common/windows1252.h"
#include "net/dispatcher.h"
#include "net/message_pump.h"

#include <QTest>

#include <utility>

namespace {

// heard::written gives this for a message the catalogue rejects, so both the direct reading and
// the handled list compare against one value.
const QString kDropped = QStringLiteral("-");

// The catalogue reads `message` as `expected`, written as heard.h writes it.
void read(const QString& message, const QString& expected, const char* name = nullptr)
{
    // When no name is given, the message text itself names the row.
    QTest::newRow(name ? name : qPrintable(message)) << message << expected;
}

// A message heard as it was written: a text payload, a card, a signal.
void same(const QString& message, const char* name = nullptr) { read(message, message, name); }

// A row the catalogue must reject; its expected text is kDropped.
void dropped(const QString& message, const char* name = nullptr) { read(message, kDropped, name); }

// A handler for every tag, each taking the payload type its tag promises: a reader that gave
// another type would be heard by none.
template <std::size_t... Index>
void hearEveryTag(Dispatcher& dispatcher, QStringList& handled, std::index_sequence<Index...>)
{
    (dispatcher.on<MessageTag(Index)>([&handled](const auto&... payload) {
        // Each handler's pack is empty for a payloadless tag, as the no-argument Turn handler
        // below shows, or holds the one payload. heard::written has an overload for either case.
        // The tag text is prepended here because written(payload) omits it, so an accepted row
        // gives the same string as written(tag, payload).
        handled.append(tagText(MessageTag(Index)) + heard::written(payload...));
    }),
        ...);
}

} // namespace

void TestCatalogue::messages_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");

    const QString x = QStringLiteral("x");

    same("[Name]Ann");
    same("[Name]", "[Name] empty");
    // The limit is inclusive: exactly kMaxNameLength characters pass, and one more is refused.
    same("[Name]" + x.repeated(kMaxNameLength), "[Name] at the length limit");
    dropped("[Name]" + x.repeated(kMaxNameLength + 1), "[Name] over the length limit");

    same("[Quit]");
    dropped("[Quit]now");

    read("[Wage]0", "[Wage]#0");
    read("[Wage]50", "[Wage]#50");
    // Leading zeros are accepted and vanish in the numeric reading.
    read("[Wage]007", "[Wage]#7");
    // A wage too large is clamped to 2000000000 rather than refused.
    read("[Wage]99999999999999999999", "[Wage]#2000000000");
    dropped("[Wage]", "[Wage] empty");
    dropped("[Wage]-5");
    dropped("[Wage]+5");
    dropped("[Wage] 5");
    dropped("[Wage]5a");
    dropped("[Wage]abc");
    dropped("[Wage]1.5");

    same("[Acc.]");
    dropped("[Acc.]1");
    dropped("[Acc]");

    same("[Chat]", "[Chat] empty");
    same("[Chat]hello there");
    // Chat text that looks like another tagged message stays chat text.
    same("[Chat][Card]n5");
    same("[Chat]" + x.repeated(kMaxChatLength), "[Chat] at the length limit");
    dropped("[Chat]" + x.repeated(kMaxChatLength + 1), "[Chat] over the length limit");

    same("[Play]");
    dropped("[Play]x");

    // Only a single digit is taken: 0 is host, 1 is joiner.
    read("[1p2p]0", "[1p2p]host");
    read("[1p2p]1", "[1p2p]joiner");
    dropped("[1p2p]2");
    dropped("[1p2p]01");
    dropped("[1p2p]", "[1p2p] empty");

    same("[Turn]");
    dropped("[Turn]1");

    same("[Stnd]");
    dropped("[Stnd] ");

    // Main-deck cards are n1 to n10, with no leading zero and a lowercase letter only.
    same("[Card]n1");
    same("[Card]n9");
    same("[Card]n10");
    dropped("[Card]n11");
    dropped("[Card]n01");
    dropped("[Card]n0");
    dropped("[Card]n100");
    dropped("[Card]N5");
    dropped("[Card]p5");
    dropped("[Card]n");
    dropped("[Card]n5 ");
    dropped("[Card]", "[Card] empty");

    // A hand play is a letter, a value digit and a slot digit, so p11 is card p1 from slot 1.
    // Slots 0 and 5 are refused, as are values 0 and 7 for p.
    read("[Hand]p11", "[Hand]p1 from 1");
    read("[Hand]m64", "[Hand]m6 from 4");
    read("[Hand]g32", "[Hand]g3 from 2");
    read("[Hand]h14", "[Hand]h1 from 4");
    read("[Hand]p52", "[Hand]p5 from 2");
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

    // The digits 0, 1 and 2 read as lost, won and tied.
    read("[Bust]0", "[Bust]lost");
    read("[Bust]1", "[Bust]won");
    read("[Bust]2", "[Bust]tied");
    dropped("[Bust]3");
    dropped("[Bust]00");
    dropped("[Bust]-1");
    dropped("[Bust]", "[Bust] empty");

    same("[Rset]");
    dropped("[Rset]x");

    // The proof's tags: fixed lengths, lowercase hex only.
    const QString a = QStringLiteral("a1").repeated(32); // a value: 64 hex digits
    const QString b = QStringLiteral("0f").repeated(32);
    // Only version 1 is accepted, and it leaves no text in the reading.
    read("[Fair]1", "[Fair]");
    dropped("[Fair]", "[Fair] without its version");
    dropped("[Fair]2", "[Fair] of a version this game does not speak");
    // heard.h shows only the first eight of the 64 digits, hence v:a1a1a1a1.
    read("[Seed]" + a, "[Seed]v:a1a1a1a1", "[Seed] a value");
    dropped("[Seed]" + a.toUpper(), "[Seed] in capitals");
    dropped("[Seed]" + a.left(63), "[Seed] a digit short");
    dropped("[Seed]" + a + "0", "[Seed] a digit over");
    dropped("[Seed]" + a.left(63) + "g", "[Seed] not hex");
    // The middle ten values are b, so the seed and first deal shown both come from the two outer
    // values, which are a.
    read("[Seal]" + a + b.repeated(10) + a, "[Seal]seal v:a1a1a1a1 deal v:a1a1a1a1", "[Seal] twelve values");
    dropped("[Seal]" + a.repeated(11), "[Seal] eleven values");
    dropped("[Seal]" + a.repeated(13), "[Seal] thirteen values");
    read("[Rand]" + a + "1", "[Rand]v:a1a1a1a1 turn 1", "[Rand] the first turn");
    // The turn is one to nine decimal digits without a leading zero, so it runs from 1 to
    // 999999999.
    read("[Rand]" + a + "999999999", "[Rand]v:a1a1a1a1 turn 999999999", "[Rand] the last turn it can name");
    dropped("[Rand]" + a, "[Rand] without its turn");
    dropped("[Rand]" + a + "0", "[Rand] turn 0");
    dropped("[Rand]" + a + "07", "[Rand] turn with a leading zero");
    dropped("[Rand]" + a + "1000000000", "[Rand] turn of ten digits");
    dropped("[Rand]" + a + "-1", "[Rand] a negative turn");
    // Two values back to back: the secret first, then the next seal.
    read("[Deal]" + a + b, "[Deal]v:a1a1a1a1 next v:0f0f0f0f", "[Deal] secret and next seal");
    dropped("[Deal]" + a, "[Deal] without the next seal");
    // A side-deck card followed by one value as its salt. Main-deck cards, signed flip cards and
    // p7 are refused.
    read("[Show]f3" + b, "[Show]f3 salt v:0f0f0f0f", "[Show] a flip card");
    read("[Show]p6" + b, "[Show]p6 salt v:0f0f0f0f", "[Show] a plus card");
    dropped("[Show]g3" + b, "[Show] a flip card with its sign");
    dropped("[Show]p7" + b, "[Show] a value no side-deck card has");
    dropped("[Show]n5" + b, "[Show] a main-deck card");
    dropped("[Show]f3", "[Show] without its salt");

    // None of these is a catalogue message: the keep-alive, an empty string, a tag in other letter
    // case, a cut-off tag, a leading space, an unknown tag.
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
    QFETCH(QString, expected);

    // The direct reading, with no pump or dispatcher involved.
    QCOMPARE(heard::written(readMessage(message)), expected);

    // The same through the pump and the dispatcher, as the game receives it.
    Dispatcher dispatcher;
    QStringList handled;
    // A handler for every tag index below kMessageTagCount, so any accepted message finds its
    // tag's handler.
    hearEveryTag(dispatcher, handled, std::make_index_sequence<kMessageTagCount>());
    // Default Timing is enough, because the test calls tick() by hand and never starts the pump.
    MessagePump pump { Timing() };
    // A rejected message arrives as nullopt and is skipped, so a dropped row leaves handled empty.
    pump.setDispatcher([&](const std::optional<Message>& received) {
        if (received)
            dispatcher.dispatch(*received);
    });
    // Code-page bytes with the delimiter appended, as they would come off the socket.
    pump.dataArrived(windows1252::encode(message + MessagePump::kDelimiter));
    // Two ticks are given before the check; the comparison only requires that the message was
    // handled by then.
    pump.tick();
    pump.tick();
    // A dropped row must reach no handler, and any other row exactly one, written the same as the
    // direct reading.
    QCOMPARE(handled, expected == kDropped ? QStringList() : QStringList { expected });
}

void TestCatalogue::handlersComeAndGo()
{
    Dispatcher dispatcher;
    const Message turn { MessageTag::Turn, std::monostate {} };
    // With no handler set, dispatch reports false.
    QVERIFY(!dispatcher.dispatch(turn));

    // A handler may drop itself while it runs, as an owner does when a match ends.
    int calls = 0;
    dispatcher.on<MessageTag::Turn>([&] {
        // Clearing its own handler from inside the call must not disturb that call, so calls still
        // reaches 1, and the next dispatch finds none.
        dispatcher.setHandler(MessageTag::Turn, {});
        ++calls;
    });
    QVERIFY(dispatcher.dispatch(turn));
    QCOMPARE(calls, 1);
    QVERIFY(!dispatcher.dispatch(turn));

    dispatcher.on<MessageTag::Stand>([&] { ++calls; });
    // clearHandlers removes every handler, so Stand goes unhandled and calls stays at 1.
    dispatcher.clearHandlers();
    QVERIFY(!dispatcher.dispatch({ MessageTag::Stand, std::monostate {} }));
    QCOMPARE(calls, 1);
}
