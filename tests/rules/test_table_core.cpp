// The table core on its own: the moves it refuses, how a set ends and the score; then one table
// over every pair of totals, where the table, the computer's solver and the core must agree.

#include "../match/table_fixture.h"

#include "computer/set_game.h"
#include "rules/table_core.h"
#include "run_tests.h"

using rules::Side;
using rules::TableCore;
using rules::TableMove;

Q_DECLARE_METATYPE(std::optional<SetResult>)
Q_DECLARE_METATYPE(rules::Side)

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

// Splits a total into `count` main-deck cards whose running sum stays below 20 until the last.
QList<int> cardsFor(int total, int count)
{
    QList<int> cards;
    for (int i = 0; i < count; ++i)
        cards.append(total / count + (i < total % count ? 1 : 0));
    return cards;
}

int cardsNeeded(int total) { return (total + rules::kMainDeckHigh - 1) / rules::kMainDeckHigh; }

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

    // A result no move still open can change: the side to move can play no hand card and
    // ending its turn decides. Each row: a set begun by `starter`, then `moves`.
    void certainResult_data()
    {
        QTest::addColumn<Side>("starter");
        QTest::addColumn<QString>("moves");
        QTest::addColumn<std::optional<SetResult>>("result");
        const std::optional<SetResult> open;
        QTest::newRow("a set just begun") << Side::You << "" << open;
        QTest::newRow("opponent at 20 or below, not stood") << Side::You << "y5 ye o9" << open;
        QTest::newRow("opponent stood, this player still plays") << Side::Opp << "o8 os" << open;
        QTest::newRow("opponent above 20, a hand card left to play")
            << Side::You << "y1 ye o10 oe y1 ye o9 oe y1 ye o5" << open;
        QTest::newRow("opponent above 20 after its hand card")
            << Side::You << "y1 ye o10 oe y1 ye o9 oe y1 ye o5 oh1" << std::optional(SetResult::Won);
        QTest::newRow("opponent above 20 with no slot left")
            << Side::You << "y1 ye o1 oh1 oe y1 ye o1 oh2 oe y1 ye o1 oh3 oe y1 ye o1 oh4 oe y1 ye o10"
            << std::optional(SetResult::Won);
        QTest::newRow("opponent stood above 20")
            << Side::You << "y1 ye o10 oe y1 ye o9 oe y1 ye o5 os" << std::optional(SetResult::Won);
        QTest::newRow("both stood, opponent lower") << Side::You << "y9 ys ye o8 os" << std::optional(SetResult::Won);
        QTest::newRow("both stood, opponent higher")
            << Side::You << "y9 ys ye o10 os" << std::optional(SetResult::Lost);
        QTest::newRow("both stood, level") << Side::You << "y9 ys ye o9 os" << std::optional(SetResult::Tied);
        QTest::newRow("this player above 20, a hand card left") << Side::You << "y10 ye o1 oe y9 ye o1 oe y5" << open;
        QTest::newRow("this player above 20 after a hand card")
            << Side::You << "y10 ye o1 oe y9 ye o1 oe y5 yh1" << std::optional(SetResult::Lost);
        QTest::newRow("the set already ended") << Side::You << "y9 ys ye o8 os oe" << open;
    }

    void certainResult()
    {
        QFETCH(Side, starter);
        QFETCH(QString, moves);
        QFETCH(std::optional<SetResult>, result);
        const std::optional<TableCore> core = played(starter, moves);
        QVERIFY2(core, "a move was refused");
        QCOMPARE(core->certainResult(), result);
        // Certain means ending the turn now gives exactly that.
        if (result) {
            TableCore ended = *core;
            QVERIFY(ended.apply(TableMove::endTurn(core->toMove(Side::You) ? Side::You : Side::Opp)));
            QCOMPARE(ended.lastResult(), result);
        }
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

// Every pair of totals and every way the two sides may have stood: what the core decides when
// this player's turn ends, the solver's worth of that move, and, round 20, what the table decides
// and sends once both have stood.
class TestAgreement : public QObject {
    Q_OBJECT

private:
    static constexpr int kHighest = 28; // split into cards so that no row stops on 20 early
    // The table is played through over the totals round 20 only: a game for each pair.
    static constexpr int kTableLow = 15;
    static constexpr int kTableHigh = 23;

    // The core after turns of one card each, the opponent first, the opponent standing on its
    // last card when `oppStands`; then this player's last move: a stand or the end of its turn.
    static TableCore played(const QList<int>& own, const QList<int>& opp, bool oppStands, bool ownStands)
    {
        TableCore core;
        core.startSet(Side::Opp);
        for (qsizetype round = 0; round < own.size() && core.running(); ++round) {
            const bool last = round == own.size() - 1;
            core.apply(TableMove::deal(Side::Opp, opp.at(round)));
            if (last && oppStands)
                core.apply(TableMove::stand(Side::Opp));
            core.apply(TableMove::endTurn(Side::Opp));
            if (!core.running())
                break;
            core.apply(TableMove::deal(Side::You, own.at(round)));
            if (last && ownStands)
                core.apply(TableMove::stand(Side::You));
            core.apply(TableMove::endTurn(Side::You));
        }
        return core;
    }

    // The same with both standing, through the table's own messages and clicks: its result and
    // the "[Bust]" it sent.
    static std::pair<std::optional<SetResult>, QString> tableResult(const QList<int>& own, const QList<int>& opp)
    {
        TableFixture t(Role::Join, "0");
        FrmMain& table = t.table();
        t.startSet();
        for (qsizetype round = 0; round < own.size() && table.setRunning(); ++round) {
            const bool last = round == own.size() - 1;
            t.peer(QStringLiteral("[Card]n%1").arg(opp.at(round)));
            if (last)
                t.peer(QStringLiteral("[Stnd]"));
            if (!t.ownTurn(own.at(round)) || !table.setRunning())
                break;
            if (last)
                table.cmdStand_Click();
            else
                table.cmdTurn_Click();
        }
        return { table.lastSetResult(), t.sends().filter(QStringLiteral("[Bust]")).value(0) };
    }

private Q_SLOTS:
    void everyTotal()
    {
        computer::SetGame solver;
        computer::SetEnds ends {};
        ends.at(int(SetResult::Won)).at(0).at(0) = 1;
        ends.at(int(SetResult::Lost)).at(0).at(0) = -1;
        ends.at(int(SetResult::Tied)).at(0).at(0) = 0.5;
        solver.reset({}, computer::OppModel {}, ends);
        const auto worthOf = [&ends](SetResult result) { return ends.at(int(result)).at(0).at(0); };
        // The receiver's digit in "[Bust]": 0 lost, 1 won, 2 tied.
        const QHash<SetResult, QString> digitFor { { SetResult::Lost, "[Bust]1" }, { SetResult::Won, "[Bust]0" },
            { SetResult::Tied, "[Bust]2" } };

        for (int opp = 1; opp <= kHighest; ++opp) {
            for (int own = 1; own <= kHighest; ++own) {
                const int turns = std::max(cardsNeeded(own), cardsNeeded(opp));
                if (std::min(own, opp) < turns)
                    continue; // one side cannot have a card each turn
                const QList<int> ownDeals = cardsFor(own, turns);
                const QList<int> oppDeals = cardsFor(opp, turns);
                for (const bool oppStands : { false, true }) {
                    for (const bool ownStands : { false, true }) {
                        const QString where = QStringLiteral("own %1%2, opponent %3%4")
                                                  .arg(own)
                                                  .arg(ownStands ? " stood" : "")
                                                  .arg(opp)
                                                  .arg(oppStands ? " stood" : "");
                        const TableCore core = played(ownDeals, oppDeals, oppStands, ownStands);
                        QVERIFY2(core.total(Side::Opp) == opp, qPrintable(where));
                        if (opp > rules::kTwenty) {
                            // Its turn ended above 20: it lost before this player's last card.
                            QVERIFY2(
                                core.lastResult() == SetResult::Won && core.total(Side::You) < own, qPrintable(where));
                            continue;
                        }
                        QVERIFY2(core.total(Side::You) == own, qPrintable(where));
                        const bool decided = own > rules::kTwenty || (ownStands && oppStands);
                        QVERIFY2(core.running() == !decided, qPrintable(where));
                        if (!decided)
                            continue;
                        // The solver sees the same end, from the same moment.
                        const double worth = ownStands ? solver.stand(own, opp, 0, 0, oppStands).value
                                                       : solver.endTurn(own, opp, 0, 0, oppStands).value;
                        QVERIFY2(worth == worthOf(*core.lastResult()), qPrintable(where));
                    }
                }
                if (std::min(own, opp) < kTableLow || std::max(own, opp) > kTableHigh)
                    continue;
                const QString where = QStringLiteral("table, own %1, opponent %2").arg(own).arg(opp);
                const std::optional<SetResult> expected = played(ownDeals, oppDeals, true, true).lastResult();
                const auto [result, bust] = tableResult(ownDeals, oppDeals);
                QVERIFY2(expected && result == expected, qPrintable(where));
                QVERIFY2(bust == digitFor.value(*expected), qPrintable(where + QStringLiteral(": ") + bust));
            }
        }
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runTests<TestTableCore, TestAgreement>(argc, argv);
}

#include "test_table_core.moc"
