// The table core on its own: the moves it refuses, how a set ends and the score.

#include "rules/table_core.h"
#include "run_tests.h"

#include <QTest>

using rules::Side;
using rules::TableCore;
using rules::TableMove;

Q_DECLARE_METATYPE(std::optional<SetResult>)

namespace {

constexpr rules::HandCard kPlus2 { rules::HandKind::Plus, 2 };
constexpr rules::HandCard kFlip3 { rules::HandKind::Flip, 3 };

// A move in a line of text: "y7" deals 7 to this player, "o7" to the opponent; "yh2" plays
// this player's slot 2 ("yh2-" a flip card turned minus), "oh2" the opponent's slot 2 (a plus 2);
// "ys"/"os" stand, "ye"/"oe" end the turn, "ob1" the opponent ends the set as won by this player
// (digits as SetResult: 0 lost, 1 won, 2 tied).
TableMove moveOf(const QString& text)
{
    const Side side = text.startsWith('y') ? Side::You : Side::Opp;
    const QString rest = text.mid(1);
    if (rest.startsWith('h')) {
        const int slot = rest.mid(1, 1).toInt();
        const bool minus = rest.endsWith('-');
        return side == Side::You ? TableMove::playHand(slot, minus) : TableMove::oppHand(slot, kPlus2, minus);
    }
    if (rest == "s")
        return TableMove::stand(side);
    if (rest == "e")
        return TableMove::endTurn(side);
    if (rest.startsWith('b'))
        return TableMove::endSet(side, SetResult(rest.mid(1).toInt()));
    return TableMove::deal(side, rest.toInt());
}

// A table with this player's hand (+2, flip 3, -1, +6), a set begun by `starter`, and `moves`
// made; empty when one of them was refused.
std::optional<TableCore> played(Side starter, const QString& moves)
{
    TableCore core;
    core.setHand({ kPlus2, kFlip3, rules::HandCard { rules::HandKind::Minus, 1 },
        rules::HandCard { rules::HandKind::Plus, 6 } });
    core.startSet(starter);
    for (const QString& move : moves.split(' ', Qt::SkipEmptyParts)) {
        if (!core.apply(moveOf(move)))
            return std::nullopt;
    }
    return core;
}

} // namespace

class TestTableCore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row: a set begun by this player and moves that must all be taken, then one the rules refuse.
    void refused_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("move");
        QTest::newRow("deal out of turn") << ""
                                          << "o5";
        QTest::newRow("second deal in a turn") << "y5"
                                               << "y5";
        QTest::newRow("deal above the deck") << ""
                                             << "y11";
        QTest::newRow("deal below the deck") << ""
                                             << "y0";
        QTest::newRow("end the turn before the card") << ""
                                                      << "ye";
        QTest::newRow("stand before the card below 20") << "yh1"
                                                        << "ys";
        QTest::newRow("second hand card in a turn") << "y5 yh1"
                                                    << "yh2";
        QTest::newRow("hand slot played before") << "y5 yh1 ye o3 oe y2"
                                                 << "yh1";
        QTest::newRow("hand slot out of range") << "y5"
                                                << "yh5";
        QTest::newRow("opponent's slot played before") << "y5 ye o3 oh1 oe y2 ye o4"
                                                       << "oh1";
        QTest::newRow("hand card after standing") << "y5 ys ye o3 oe"
                                                  << "yh1";
        QTest::newRow("deal after standing") << "y5 ys ye o3 oe"
                                             << "y4";
        QTest::newRow("stand twice") << "y5 ys ye o3 oe"
                                     << "ys";
        QTest::newRow("hand card on a full row")
            << "y1 ye o1 oe y1 ye o1 oe y1 ye o1 oe y1 ye o1 oe y1 ye o1 oe y1 ye o1 "
               "oe y1 ye o1 oe y1 ye o1 oe y1 ye o1 oe"
            << "yh1";
        QTest::newRow("a result that does not follow") << "y5 ye o3"
                                                       << "ob1";
        QTest::newRow("a tie that does not follow") << "y5 ys ye o3 os"
                                                    << "ob2";
        QTest::newRow("a move after the result") << "y5 ys ye o3 os ob1"
                                                 << "oe";
    }

    void refused()
    {
        QFETCH(QString, before);
        QFETCH(QString, move);
        const std::optional<TableCore> core = played(Side::You, before);
        QVERIFY2(core, "a set-up move was refused");
        TableCore after = *core;
        QVERIFY(!after.allows(moveOf(move)));
        QVERIFY(!after.apply(moveOf(move)));
        QVERIFY(after == *core);
    }

    // Moves the rules take, and where they leave the table.
    void taken()
    {
        // A hand card before the card; the full row stands before its card.
        std::optional<TableCore> core = played(Side::You, "yh2- y10 ye o4 oh3 oe");
        QVERIFY(core);
        QCOMPARE(core->total(Side::You), 7);
        QCOMPARE(core->total(Side::Opp), 6);
        QVERIFY(!core->hand().at(1) && core->hand().at(0));
        QVERIFY(!core->oppHolds(3) && core->oppHolds(1));
        QCOMPARE(core->oppHandCount(), rules::kHandSlots - 1);
        QCOMPARE(core->row(Side::You).front().delta, -3);
        QVERIFY(core->row(Side::You).back() == (rules::TableCard { std::nullopt, 10 }));
        // Twenty with a hand card stands before the card.
        QVERIFY(played(Side::You, "y8 ye o3 oe yh4 y6 ys"));
        QVERIFY(played(Side::Opp, "o10 oh1 oe y5 ye o8 os"));
    }

    // How a set ends and what it does to the score.
    void setEnds_data()
    {
        QTest::addColumn<QString>("moves");
        QTest::addColumn<std::optional<SetResult>>("result");
        QTest::addColumn<int>("yourWins");
        QTest::addColumn<int>("oppWins");
        QTest::newRow("nobody stood") << "y5 ye o9 oe" << std::optional<SetResult>() << 0 << 0;
        QTest::newRow("one stood") << "y5 ys ye o9 oe" << std::optional<SetResult>() << 0 << 0;
        QTest::newRow("ended above 20") << "y10 ye o1 oe y10 yh4 ye" << std::optional(SetResult::Lost) << 0 << 1;
        QTest::newRow("a minus card back under") << "y10 ye o1 oe y10 yh3 ye" << std::optional<SetResult>() << 0 << 0;
        QTest::newRow("stood above 20") << "y10 ye o1 oe y10 yh4 ys ye" << std::optional(SetResult::Lost) << 0 << 1;
        QTest::newRow("opponent above 20")
            << "y1 ye o10 oe y1 ye o10 oh1 oe" << std::optional(SetResult::Won) << 1 << 0;
        QTest::newRow("opponent stood above 20")
            << "y1 ys ye o10 oe ye o10 oh1 os oe" << std::optional(SetResult::Won) << 1 << 0;
        QTest::newRow("both stood, higher") << "y9 ys ye o8 os oe" << std::optional(SetResult::Won) << 1 << 0;
        QTest::newRow("both stood, level") << "y9 ys ye o9 os oe" << std::optional(SetResult::Tied) << 0 << 0;
        QTest::newRow("the opponent says so") << "y9 ys ye o10 os ob0" << std::optional(SetResult::Lost) << 0 << 1;
    }

    void setEnds()
    {
        QFETCH(QString, moves);
        QFETCH(std::optional<SetResult>, result);
        QFETCH(int, yourWins);
        QFETCH(int, oppWins);
        const std::optional<TableCore> core = played(Side::You, moves);
        QVERIFY2(core, "a move was refused");
        QCOMPARE(core->running(), !result);
        QCOMPARE(core->lastResult(), result);
        QCOMPARE(core->wins(Side::You), yourWins);
        QCOMPARE(core->wins(Side::Opp), oppWins);
    }

    // Three sets won take the match; a new set keeps the hands and the score and clears the rest.
    void score()
    {
        std::optional<TableCore> core = played(Side::You, "y9 ys ye o8 os oe");
        QVERIFY(core);
        for (int set = 2; set <= rules::kWinsToTakeMatch; ++set) {
            QVERIFY(!core->matchOver());
            core->clearSet();
            QVERIFY(core->row(Side::You).empty() && core->total(Side::Opp) == 0);
            QCOMPARE(core->standState(), StandState::Nobody);
            core->startSet(Side::Opp);
            for (const char* move : { "o8", "os", "oe", "y9", "ys", "ye" })
                QVERIFY(core->apply(moveOf(QString::fromLatin1(move))));
        }
        QCOMPARE(core->wins(Side::You), rules::kWinsToTakeMatch);
        QVERIFY(core->matchOver());
        QCOMPARE(core->hand().at(0), std::optional(kPlus2));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runTests<TestTableCore>(argc, argv);
}

#include "test_table_core.moc"
