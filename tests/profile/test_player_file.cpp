/*
 * Checks the profile file's text format through the `player_file` and `numeric` functions. It
 * covers leading-number parsing with saturation, the exact bytes of the default profile, and that
 * `format` followed by `parse` gives back the same lists. `parse` takes whatever lines are
 * present, even too few, and leaves the judging to `isComplete`, `hasValidCards` and `read`.
 * `read` returns an empty optional for anything they refuse, and the tests expect it to agree with
 * them on every row.
 */
#include "profile_tests.h"

#include "common/numeric_text.h"
#include "profile/player_file.h"

#include <QTest>

// `valueOf` reads a leading optional sign and digits after blanks and ignores the rest, so "12abc"
// gives 12; text that does not begin with a number gives 0.
void TestPlayerFile::numericValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value");
    QTest::newRow("plain") << "200" << qint64(200);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("letters") << "abc" << qint64(0);
    QTest::newRow("leading number") << "12abc" << qint64(12);
    QTest::newRow("leading blanks") << "  7" << qint64(7);
    QTest::newRow("negative") << "-5" << qint64(-5);
    // Twenty-three nines do not fit in a qint64, so the expected result is the limit itself: the
    // value clamps, in both signs, rather than wrapping.
    QTest::newRow("saturates") << "99999999999999999999999" << numeric::kNumberLimit;
    QTest::newRow("saturates negative") << "-99999999999999999999" << -numeric::kNumberLimit;
}

void TestPlayerFile::numericValue()
{
    QFETCH(QString, text);
    QFETCH(qint64, value);
    QCOMPARE(numeric::valueOf(text), value);
}

void TestPlayerFile::defaultProfileBytes()
{
    const QByteArray bytes = player_file::format(PlayerLists::defaults());
    // The 77 bytes are six detail lines of 10+9+3+1+1+1 characters plus 2 each (37), then ten
    // side-deck lines of 2 characters plus 2 each (40).
    QCOMPARE(bytes.size(), 77);
    QCOMPARE(bytes,
        QByteArray("New Player\r\n127.0.0.1\r\n200\r\n0\r\n0\r\n0\r\n"
                   "p1\r\np1\r\np2\r\np2\r\np3\r\np3\r\np4\r\np4\r\np5\r\np5\r\n"));
    // 6 detail lines plus 10 side-deck lines, and the default collection adds none; the last line
    // ends with CRLF as well.
    QCOMPARE(bytes.count("\r\n"), 16);
}

void TestPlayerFile::roundTrip_data()
{
    QTest::addColumn<PlayerLists>("lists");
    QTest::newRow("default") << PlayerLists::defaults();

    // The collection is given already sorted, since parsing sorts it, so the round trip compares
    // equal; the detail lines hold a non-ASCII name to exercise the encoding.
    PlayerLists collector = PlayerLists::defaults();
    collector.lstPlayerDetails = { "Zoë", "10.0.0.7", "1234", "5", "6", "7" };
    collector.lstSideDeck = { "0", "m3", "0", "f6", "p1", "0", "0", "m6", "f1", "0" };
    collector.lstCards = { "f2", "m1", "m1", "m1", "p6", "p6" };
    QTest::newRow("repeated cards and empty slots") << collector;
}

void TestPlayerFile::roundTrip()
{
    QFETCH(PlayerLists, lists);
    const QByteArray bytes = player_file::format(lists);
    QCOMPARE(player_file::parse(bytes), lists);
    // The 16 fixed lines come first, then one line per collection card, so this row expects 22.
    QCOMPARE(bytes.count("\r\n"), 16 + lists.lstCards.size());
    QVERIFY(bytes.endsWith("\r\n"));
}

void TestPlayerFile::shortFileLeavesListsShort()
{
    // Only 6 detail lines and 2 side-deck lines are given; `parse` keeps them as they are, without
    // padding.
    const PlayerLists lists = player_file::parse("Ann\r\n1.2.3.4\r\n10\r\n0\r\n0\r\n0\r\np1\r\np2\r\n");
    QCOMPARE(lists.lstPlayerDetails.size(), 6);
    QCOMPARE(lists.lstSideDeck.size(), 2);
    QVERIFY(!lists.isComplete());
    // `read` refuses the incomplete lists even though `format` writes them out.
    QVERIFY(!player_file::read(player_file::format(lists)));
}

void TestPlayerFile::lineEndings()
{
    // A file edited elsewhere may lose its CRs or its last line ending; the entries stay the same.
    const QByteArray crlf = player_file::format(PlayerLists::defaults());
    QByteArray lf = crlf;
    lf.replace("\r\n", "\n");
    QByteArray noLastEnding = crlf;
    noLastEnding.chop(2);
    QCOMPARE(player_file::parse(lf), PlayerLists::defaults());
    QCOMPARE(player_file::parse(noLastEnding), PlayerLists::defaults());
    // The collection keeps itself sorted.
    QCOMPARE(player_file::parse(crlf + "p3\r\nf1\r\nm2\r\n").lstCards, QStringList({ "f1", "m2", "p3" }));
    for (const QByteArray& bytes : { lf, noLastEnding })
        QCOMPARE(player_file::read(bytes), std::optional<PlayerLists>(PlayerLists::defaults()));
    // `read` sorts the collection the same way `parse` does.
    QCOMPARE(player_file::read(crlf + "p3\r\nf1\r\nm2\r\n")->lstCards, QStringList({ "f1", "m2", "p3" }));
}

// In these rows a slot or card counts as valid when it is a lowercase p, m or f with a value from
// 1 to 6. A deck slot may also be "0" for empty, but a collection line may not.
void TestPlayerFile::cardsCheckedOnLoad_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("card");
    QTest::addColumn<bool>("valid");
    QTest::newRow("good") << "p6" << "f1" << true;
    QTest::newRow("empty slot") << "0" << "m6" << true;
    QTest::newRow("capital kind") << "P3" << "p1" << false;
    QTest::newRow("main-deck card in deck") << "n5" << "p1" << false;
    QTest::newRow("value out of range") << "p7" << "p1" << false;
    QTest::newRow("empty collection line") << "p1" << "" << false;
    QTest::newRow("zero in collection") << "p1" << "0" << false;
    QTest::newRow("played flip in collection") << "p1" << "g2" << false;
}

void TestPlayerFile::cardsCheckedOnLoad()
{
    QFETCH(QString, slot);
    QFETCH(QString, card);
    QFETCH(bool, valid);
    PlayerLists lists = PlayerLists::defaults();
    // Only the fifth deck slot is swapped, so the other nine defaults stay valid and any refusal
    // comes from the row's values.
    lists.lstSideDeck[4] = slot;
    lists.lstCards = { card };
    QCOMPARE(player_file::hasValidCards(lists), valid);
    // The reader of files on disk refuses the same.
    const std::optional<PlayerLists> read = player_file::read(player_file::format(lists));
    // `read` must agree with `hasValidCards`; when it accepts, its lists must equal the ones
    // written, card for card.
    QCOMPARE(read.has_value(), valid);
    if (read)
        QCOMPARE(*read, lists);
}
