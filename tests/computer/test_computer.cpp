// The computer player: its decisions, the simulation's figures, whole matches against a scripted game.

#include "app/game.h"
#include "app/link.h"
#include "common/windows1252.h"
#include "computer/computer_player.h"
#include "computer/decision.h"
#include "computer/headless_platform.h"
#include "computer/match_plan.h"
#include "computer/opponent_model.h"
#include "computer/policies.h"
#include "computer/simulation.h"
#include "fake_platform.h"
#include "fake_port_opener.h"
#include "match/frm_main.h"
#include "match/match.h"
#include "net/message_catalogue.h"
#include "net/peer_move_watch.h"
#include "run_tests.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <set>

using namespace computer;

Q_DECLARE_METATYPE(computer::Position)
Q_DECLARE_METATYPE(computer::Move)
Q_DECLARE_METATYPE(std::optional<computer::Move>)

namespace {

HandCard plus(int value) { return { HandKind::Plus, value }; }
HandCard minus(int value) { return { HandKind::Minus, value }; }
HandCard flip(int value) { return { HandKind::Flip, value }; }

Position at(int own, int opp, bool oppStood, std::array<std::optional<HandCard>, 4> hand = {})
{
    Position position;
    position.ownTotal = own;
    position.oppTotal = opp;
    position.oppStood = oppStood;
    position.hand = hand;
    position.ownCardsOnTable = 3;
    return position;
}

} // namespace

class TestDecisions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clearMoves_data()
    {
        QTest::addColumn<Position>("position");
        QTest::addColumn<Move>("expected");
        QTest::newRow("a plus card makes 20") << at(16, 15, false, { std::nullopt, plus(4) }) << Move { Action::Play, 2 };
        QTest::newRow("a flip card as plus makes 20") << at(14, 12, false, { flip(6) }) << Move { Action::Play, 1, false };
        QTest::newRow("a minus card saves a bust") << at(24, 17, true, { plus(2), minus(4) }) << Move { Action::Play, 2, true };
        QTest::newRow("a flip card turned minus saves a bust") << at(23, 18, false, { flip(3) }) << Move { Action::Play, 1, true };
        QTest::newRow("stand when the opponent stood lower") << at(18, 17, true, { plus(1), minus(2) }) << Move { Action::Stand };
        QTest::newRow("stand above a stood 19") << at(20 - 0, 19, true) << Move { Action::Stand };
        QTest::newRow("never stand below a stood total") << at(15, 18, true) << Move { Action::EndTurn };
        QTest::newRow("never stand above 20") << at(23, 10, false) << Move { Action::EndTurn };
        QTest::newRow("a low total draws on") << at(9, 12, false, { plus(1) }) << Move { Action::EndTurn };
        QTest::newRow("19 against an open 12 stands") << at(19, 12, false) << Move { Action::Stand };
        Position played = at(24, 17, true, { minus(4) });
        played.handPlayedThisTurn = true;
        QTest::newRow("one hand card a turn") << played << Move { Action::EndTurn };
        Position full = at(18, 17, false, { plus(2) });
        full.ownCardsOnTable = 9;
        QTest::newRow("no hand card on a full row") << full << Move { Action::Stand };
    }

    void clearMoves()
    {
        QFETCH(Position, position);
        QFETCH(Move, expected);
        const Move move = decide(position);
        QCOMPARE(int(move.action), int(expected.action));
        QCOMPARE(move.slot, expected.slot);
        if (move.action == Action::Play)
            QCOMPARE(move.minus, expected.minus);
    }

    // Cards are kept for later sets: 10 + 6 would beat the stood 15 at once, but drawing on wins
    // nearly as surely and keeps the card. Only its worth in later sets holds it back.
    void savesHandCards_data()
    {
        QTest::addColumn<double>("keepWorth");
        QTest::addColumn<Move>("expected");
        QTest::newRow("kept for later sets") << Weights {}.keepPlus << Move { Action::EndTurn };
        QTest::newRow("spent when keeping is worth nothing") << 0.0 << Move { Action::Play, 1 };
    }

    void savesHandCards()
    {
        QFETCH(double, keepWorth);
        QFETCH(Move, expected);
        Weights weights;
        weights.keepPlus = keepWorth;
        QCOMPARE(decide(at(10, 15, true, { plus(6) }), weights), expected);
    }

    // The worth of a stand against a player who has stood is the plain result.
    void standWorth_data()
    {
        QTest::addColumn<int>("own");
        QTest::addColumn<double>("worth");
        QTest::newRow("above") << 18 << 1.0;
        QTest::newRow("level") << 17 << Weights {}.tieWorth;
        QTest::newRow("20") << 20 << 1.0;
    }

    void standWorth()
    {
        QFETCH(int, own);
        QFETCH(double, worth);
        const Move move = decide(at(own, 17, true));
        QCOMPARE(int(move.action), int(Action::Stand));
        QCOMPARE(move.chance, worth);
    }

    // A hand card is charged with its worth in the sets that follow the result it brings: none
    // when that result ends the match, less the nearer the end.
    void cardsChargedByTheScoreAfter()
    {
        const auto worth = [](int ownWins, int oppWins) {
            Position position = at(16, 19, true, { plus(4) });
            position.ownWins = ownWins;
            position.oppWins = oppWins;
            const Move move = decide(position);
            return move.action == Action::Play ? move.chance : -1.0;
        };
        QCOMPARE(worth(2, 1), 1.0);
        QCOMPARE(worth(2, 2), 1.0);
        QVERIFY(worth(0, 0) < worth(1, 1));
        QVERIFY(worth(1, 1) < 1.0);
    }

    // A whole match worked out against a player who stands from 17 and never plays a hand card:
    // its worth is the sets won beyond the share asked for, so it falls as that share rises, and
    // every hand card held adds to it.
    void matchWorthAgainstStand17()
    {
        OppModel stand17;
        stand17.plays = 0;
        const auto worth = [&](Hand hand, double share) {
            stand17.weights.tieWorth = share;
            return matchWorth(hand, true, stand17);
        };
        const Hand four { plus(5), plus(4), plus(3), plus(2) };
        const Hand two { plus(5), plus(4) };
        QVERIFY(worth(four, 0.5) > 0);
        QVERIFY(worth(four, 0.9) < 0);
        QVERIFY(worth(four, 0.78) > worth(two, 0.78));
        QVERIFY(worth(two, 0.78) > worth(Hand {}, 0.78));
        // Where two cards are one card twice, which slots they sit in makes no difference.
        QCOMPARE(worth({ plus(3), plus(3), plus(1) }, 0.7), worth({ plus(1), plus(3), std::nullopt, plus(3) }, 0.7));
    }

    // A hand that is seen and a deck that can only deal it are the same opponent: a match is
    // worth the same against either.
    void seenHandAsItsDeck_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("four 3s") << 3;
        QTest::newRow("four 5s") << 5;
    }

    void seenHandAsItsDeck()
    {
        QFETCH(int, value);
        OppModel seen;
        seen.weights.tieWorth = 0.55;
        seen.seenHand = std::array { value, value, value, value };
        OppModel dealt;
        dealt.weights.tieWorth = 0.55;
        dealt.weights.oppDeckPlus = {};
        dealt.weights.oppDeckPlus.at(value) = rules::kHandSlots;
        const Hand hand { plus(4), plus(2), plus(2) };
        const double against = matchWorth(hand, false, seen);
        QVERIFY(std::abs(against - matchWorth(hand, false, dealt)) < 1e-6);
        QVERIFY(std::abs(against) > 1e-3);
    }

    // The opponent's hand, drawn from two plus cards of each value 1 to 5: the chance it holds a
    // value, and more of it once it has shown it lacks others.
    void oppHoldsFromItsDeck()
    {
        const Weights weights;
        QCOMPARE(chanceOppHolds(weights, 3, 0, 0), 0.0);
        QVERIFY(qFuzzyCompare(chanceOppHolds(weights, 3, 4, 0), 1 - 70.0 / 210.0));
        QVERIFY(qFuzzyCompare(chanceOppHolds(weights, 3, 1, 0), 0.2));
        QCOMPARE(chanceOppHolds(weights, 3, 4, 1 << 3), 0.0);
        QCOMPARE(chanceOppHolds(weights, 6, 4, 0), 0.0);
        // It lacks 1 and 2: its four cards are four of the six 3s, 4s and 5s.
        QVERIFY(qFuzzyCompare(chanceOppHolds(weights, 3, 4, (1 << 1) | (1 << 2)), 1 - 1.0 / 15.0));
    }

    // The opponent's values lacking hold for the rest of its match and are forgotten with it; a
    // player who never plays a hand card where one would make 20 is soon taken for one who never does.
    void learnsTheOpponent()
    {
        OpponentModel model;
        Position set1 = at(10, 16, false);
        set1.oppLacks = 1 << 4;
        QCOMPARE(model.observe(set1).oppLacks, 1 << 4);
        Position set2 = at(12, 18, false); // a later set: this set alone shows another value lacking
        set2.oppWins = 1;
        set2.oppLacks = 1 << 2;
        QCOMPARE(model.observe(set2).oppLacks, (1 << 4) | (1 << 2));
        Position nextMatch = at(8, 9, false); // the score starts again: a new hand
        QCOMPARE(model.observe(nextMatch).oppLacks, 0);

        // Match after match it passes up its 20s: a player who keeps its cards.
        for (int match = 0; match < 6; ++match) {
            Position seen = at(10, 17, false);
            seen.oppWins = 1;
            seen.oppLacks = 1 << 3;
            model.observe(seen);
            model.observe(at(5, 5, false));
        }
        QVERIFY(model.playsCards() < 0.1);
        Position played = at(10, 20, true);
        played.oppHandCount = 3;
        model.observe(played);
        QCOMPARE(model.playsCards(), 1.0);
    }

    // The same answer for the same position, whatever was decided before (the tables are reused).
    void sameAnswerAfterOtherPositions()
    {
        const Position position = at(15, 12, false, { plus(5), plus(2) });
        const Move first = decide(position);
        decide(at(12, 19, true, { plus(1) }));
        Position later = position;
        later.ownWins = 2;
        decide(later);
        const Move again = decide(position);
        QCOMPARE(again, first);
        QCOMPARE(again.chance, first.chance);
    }

    void baselines_data()
    {
        QTest::addColumn<Position>("position");
        QTest::addColumn<Move>("stand17");
        QTest::addColumn<Move>("hand20");
        QTest::addColumn<std::optional<Move>>("normal"); // none: as hand20
        QTest::newRow("17 stands") << at(17, 3, false, { plus(3) }) << Move { Action::Stand } << Move { Action::Play, 1 } << std::optional<Move>();
        QTest::newRow("16 draws") << at(16, 3, false, { plus(5) }) << Move { Action::EndTurn } << Move { Action::EndTurn } << std::optional<Move>();
        QTest::newRow("a card to 20") << at(15, 3, false, { plus(2), plus(5) }) << Move { Action::EndTurn }
                                      << Move { Action::Play, 2 } << std::optional<Move>();
        QTest::newRow("a flip card turned to 20") << at(23, 3, false, { flip(3) }) << Move { Action::EndTurn }
                                                  << Move { Action::Play, 1, true } << std::optional<Move>();
        QTest::newRow("back under 20, as close as it goes")
            << at(25, 3, false, { minus(6), minus(2), minus(5), plus(5) }) << Move { Action::EndTurn }
            << Move { Action::Play, 3, true } << std::optional<Move>();
        QTest::newRow("ahead of a player who has stood") << at(15, 14, true) << Move { Action::EndTurn }
                                                         << Move { Action::Stand } << std::optional<Move>();
        QTest::newRow("behind, from 17, stands all the same") << at(17, 19, true) << Move { Action::Stand }
                                                              << Move { Action::Stand }
                                                              << std::optional(Move { Action::EndTurn });
        QTest::newRow("behind a player who stood above 20: standing wins")
            << at(17, 22, true) << Move { Action::Stand } << Move { Action::Stand } << std::optional<Move>();
        QTest::newRow("level with a player who has stood: a tie") << at(19, 19, true) << Move { Action::Stand }
                                                                  << Move { Action::Stand } << std::optional<Move>();
        Position played = at(15, 3, false, { plus(5) });
        played.handPlayedThisTurn = true;
        QTest::newRow("one hand card a turn") << played << Move { Action::EndTurn } << Move { Action::EndTurn } << std::optional<Move>();
        Position full = at(15, 3, false, { plus(5) });
        full.ownCardsOnTable = 9;
        QTest::newRow("no hand card on a full row") << full << Move { Action::EndTurn } << Move { Action::EndTurn } << std::optional<Move>();
        QTest::newRow("above 20 without a card") << at(22, 3, false, { plus(1) }) << Move { Action::EndTurn }
                                                 << Move { Action::EndTurn } << std::optional<Move>();
    }

    void baselines()
    {
        QFETCH(Position, position);
        QFETCH(Move, stand17);
        QFETCH(Move, hand20);
        QFETCH(std::optional<Move>, normal);
        QCOMPARE(stand17Move(position), stand17);
        QCOMPARE(hand20Move(position), hand20);
        // The easy level plays exactly as stand17; the normal one as hand20 but for a stand that
        // loses for sure.
        QCOMPARE(brainOf(Level::Easy)(position), stand17);
        QCOMPARE(brainOf(Level::Normal)(position), normal.value_or(hand20));
    }

    void names()
    {
        for (const Level level : kLevels)
            QCOMPARE(levelNamed(levelName(level)), std::optional<Level>(level));
        for (const Baseline baseline : kBaselines)
            QCOMPARE(baselineNamed(baselineName(baseline)), std::optional<Baseline>(baseline));
        QCOMPARE(levelNamed("Hard"), std::nullopt);
        QCOMPARE(baselineNamed(""), std::nullopt);
    }
};

class TestSimulation : public QObject {
    Q_OBJECT

private:
    static SimulationResult run(qint64 sets, quint64 seed, Level level, Baseline against)
    {
        Simulation simulation(sets, seed, brainOf(level), brainOf(against));
        QSignalSpy done(&simulation, &Simulation::finished);
        simulation.start();
        if (!done.wait(120000))
            return {};
        return simulation.result();
    }

    static QString program() { return QDir(qEnvironmentVariable("KELVEX_GAME_DIR")).filePath(QStringLiteral("kelvex-computer")); }

    // The tags of every message the two games sent, and the sets they played.
    static std::pair<std::set<MessageTag>, qint64> tagsSent(CardProof proof)
    {
        Simulation simulation(12, 5, brainOf(Baseline::Hand20), brainOf(Baseline::Hand20), proof);
        std::set<MessageTag> tags;
        connect(&simulation, &Simulation::sent, &simulation, [&tags](const QByteArray& frame) {
            QString text = windows1252::decode(frame);
            text.chop(1);
            if (const std::optional<Message> message = readMessage(text))
                tags.insert(message->tag);
        });
        QSignalSpy done(&simulation, &Simulation::finished);
        simulation.start();
        if (!done.wait(120000))
            return {};
        return { tags, simulation.result().sets };
    }

    // kelvex-computer with these arguments: its exit code and standard output.
    static std::pair<int, QString> computer(const QStringList& arguments)
    {
        QProcess process;
        process.start(program(), arguments);
        if (!process.waitForFinished(120000))
            return { -1, QString() };
        return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()) };
    }

private Q_SLOTS:
    void sameSeedSameFigures()
    {
        const SimulationResult first = run(60, 7, Level::Hard, Baseline::Hand20);
        const SimulationResult second = run(60, 7, Level::Hard, Baseline::Hand20);
        QCOMPARE(first.sets, qint64(60));
        QCOMPARE(first.won + first.lost + first.tied, first.sets);
        QCOMPARE(second.row(QStringLiteral("x")), first.row(QStringLiteral("x")));
        QVERIFY(first.won > 0 && first.lost > 0);
        // 60 sets make a handful of whole matches: three to five decided sets each, and the ties.
        QVERIFY(first.matches >= 1 && first.matches <= 20);
        QVERIFY(first.matchesWon <= first.matches);
    }

    // A proving pair proves every card; a pair that speaks only the older messages sends none of the
    // proof's and plays all the same.
    void provingOrNot()
    {
        const std::set<MessageTag> proof { MessageTag::Fair, MessageTag::Seal, MessageTag::Seed, MessageTag::Rand,
            MessageTag::Deal };
        const auto [proving, provingSets] = tagsSent(CardProof::Proven);
        const auto [older, olderSets] = tagsSent(CardProof::Unproven);
        QCOMPARE(provingSets, qint64(12));
        QCOMPARE(olderSets, qint64(12));
        for (const MessageTag tag : proof) {
            QVERIFY2(proving.contains(tag), qPrintable(tagText(tag)));
            QVERIFY2(!older.contains(tag), qPrintable(tagText(tag)));
        }
        QVERIFY(!older.contains(MessageTag::Show));
        for (const std::set<MessageTag>& tags : { proving, older }) {
            QVERIFY(tags.contains(MessageTag::Card));
            QVERIFY(tags.contains(MessageTag::WhoStarts));
        }
    }

    void interval()
    {
        SimulationResult result;
        result.won = 75;
        result.lost = 25;
        result.matches = 9;
        result.matchesWon = 7;
        const auto [low, high] = result.interval();
        QVERIFY(low < 0.75 && 0.75 < high);
        QVERIFY(low > 0.65 && high < 0.83);
        const QString row = result.row(QStringLiteral("hand20"));
        QVERIFY2(row.contains(QStringLiteral(" 75.0 %  ")), qPrintable(row));
        QVERIFY2(row.endsWith(QStringLiteral("7 of 9")), qPrintable(row));
    }

    // Every level against both plain players, a few sets each: one row for each, in the table's columns.
    void simulateEachLevel_data()
    {
        QTest::addColumn<QString>("level");
        for (const Level level : kLevels)
            QTest::newRow(levelName(level).data()) << QString::fromLatin1(levelName(level));
    }

    void simulateEachLevel()
    {
        QFETCH(QString, level);
        const auto [code, output] = computer({ QStringLiteral("--simulate"), QStringLiteral("6"), QStringLiteral("--seed"),
            QStringLiteral("3"), QStringLiteral("--level"), level });
        QCOMPARE(code, 0);
        const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 5, qPrintable(output));
        QVERIFY2(lines.at(0).startsWith(QStringLiteral("level %1, 6 sets").arg(level)), qPrintable(output));
        QVERIFY2(lines.at(1).contains(QStringLiteral("decided")) && lines.at(1).contains(QStringLiteral("matches won")),
            qPrintable(output));
        const QRegularExpression row(QStringLiteral(R"(^(\w+) +(\d+) +(\d+) +(\d+) +[\d.]+ %  [\d.]+ % to [\d.]+ % +\d+ of \d+$)"));
        QStringList against;
        for (const QString& line : lines.mid(2, 2)) {
            const QRegularExpressionMatch match = row.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            against.append(match.captured(1));
            // Decided and tied sets make up the six.
            QCOMPARE(match.captured(2).toInt() + match.captured(4).toInt(), 6);
        }
        QCOMPARE(against, QStringList({ QStringLiteral("stand17"), QStringLiteral("hand20") }));
        // The last line tells how long the level's slowest decision took.
        const QRegularExpression slowest(QStringLiteral(R"(^slowest decision: [\d.]+ ms of CPU time$)"));
        QVERIFY2(slowest.match(lines.at(4)).hasMatch(), qPrintable(lines.at(4)));
    }

    void simulateAgainstOne()
    {
        const auto [code, output] = computer({ QStringLiteral("--simulate"), QStringLiteral("2"), QStringLiteral("--against"),
            QStringLiteral("hand20"), QStringLiteral("--level"), QStringLiteral("easy") });
        QCOMPARE(code, 0);
        QCOMPARE(output.count(QStringLiteral("hand20 ")), 1);
        QVERIFY2(!output.contains(QStringLiteral("stand17")), qPrintable(output));
    }

    void refusedOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown level") << QStringList { QStringLiteral("--simulate"), QStringLiteral("2"), QStringLiteral("--level"), QStringLiteral("expert") };
        QTest::newRow("unknown opponent") << QStringList { QStringLiteral("--simulate"), QStringLiteral("2"), QStringLiteral("--against"), QStringLiteral("nobody") };
        QTest::newRow("no sets") << QStringList { QStringLiteral("--simulate"), QStringLiteral("0") };
    }

    void refusedOptions()
    {
        QFETCH(QStringList, arguments);
        const auto [code, output] = computer(arguments);
        QCOMPARE(code, 2);
        QCOMPARE(output, QString());
    }
};

// The computer against a scripted game: a second player on the same models that stands from 17.
class TestWholeMatch : public QObject {
    Q_OBJECT

private:
    struct Side {
        explicit Side(quint16 port, quint64 seed, double timeScale = 0.05, std::unique_ptr<PortOpener> router = {})
            : platform(timeScale)
        {
            platform.installArchiver();
            Platform pieces = platform.take();
            pieces.port = port;
            pieces.router = std::move(router);
            pieces.random = std::make_unique<SeededRandom>(seed);
            pieces.boxes = std::make_unique<AnsweringBoxes>([this](const BoxRequest& request) {
                boxes.append(request.text);
                if (player)
                    player->noteBox(request);
            });
            game = std::make_unique<Game>(std::move(pieces));
        }
        TestPlatform platform;
        std::unique_ptr<Game> game;
        std::unique_ptr<ComputerPlayer> player;
        QStringList boxes;
        QStringList lines;
        int exitCode = -1;

        void play(PlayerOptions options, Brain brain)
        {
            player = std::make_unique<ComputerPlayer>(*game, options, brain);
            connect(player.get(), &ComputerPlayer::line, player.get(), [this](const QString& text) { lines.append(text); });
            connect(player.get(), &ComputerPlayer::finished, player.get(), [this](int code) { exitCode = code; });
        }
    };

private Q_SLOTS:
    // Told to open the port (--open-port gives it the opener), a waiting host prints where players
    // on the internet can join, each time that changes.
    void hostPrintsTheInternetLine()
    {
        auto opener = std::make_unique<FakePortOpener>();
        FakePortOpener& router = *opener;
        RouterAnswer open;
        open.outcome = RouterAnswer::Outcome::Open;
        open.outside = QHostAddress(QStringLiteral("203.0.113.7"));
        router.reply = open;
        const quint16 port = freePort();
        Side hal(port, 31, 0.05, std::move(opener));
        hal.play({ true, QStringLiteral("localhost"), QStringLiteral("Hal"), 1, Timing(0.05).interval(500) }, {});
        hal.player->start();
        const QString line = QStringLiteral("Players on the internet can join at 203.0.113.7:%1.").arg(port);
        QTRY_VERIFY_WITH_TIMEOUT(hal.lines.contains(line), 20000);
        QCOMPARE(router.opened, QList<quint16> { port });
        QCOMPARE(hal.lines.count(line), 1);
        hal.player->stop();
        QTRY_COMPARE(router.closes, 1);
    }

    void wholeMatch_data()
    {
        QTest::addColumn<bool>("computerHosts");
        QTest::newRow("computer hosts") << true;
        QTest::newRow("computer joins") << false;
    }

    // A peer that quits in the middle of a match leaves the computer the win, and its line says so:
    // the line comes with the recorded result, not with leaving the end-of-match screen.
    void lineWhenThePeerQuits()
    {
        const quint16 port = freePort();
        Side computerSide(port, 21);
        Side quitter(port, 22);
        const int tick = Timing(0.05).interval(500);
        computerSide.play({ true, QStringLiteral("localhost"), QStringLiteral("Hal"), 1, tick }, {});
        quitter.play({ false, QStringLiteral("localhost"), QStringLiteral("Alice"), 1, tick }, stand17Move);
        computerSide.player->start();
        QTRY_VERIFY(computerSide.game->link().lobby());
        quitter.player->start();
        QTRY_VERIFY_WITH_TIMEOUT(
            quitter.game->currentMatch() && quitter.game->currentMatch()->table().setRunning(), 60000);
        quitter.game->link().quitCommand();

        QTRY_VERIFY_WITH_TIMEOUT(computerSide.exitCode != -1, 60000);
        const QStringList lines = computerSide.lines.filter(QStringLiteral(" against Alice, credits "));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(QStringLiteral("won ")), qPrintable(lines.first()));
        QCOMPARE(computerSide.player->matchesPlayed(), 1);
    }

    void wholeMatch()
    {
        QFETCH(bool, computerHosts);
        const quint16 port = freePort();
        Side computerSide(port, 11);
        Side scripted(port, 12);
        const int tick = Timing(0.05).interval(500);
        PlayerOptions computerOptions { computerHosts, QStringLiteral("localhost"), QStringLiteral("Hal"), 1, tick };
        PlayerOptions scriptedOptions { !computerHosts, QStringLiteral("localhost"), QStringLiteral("Alice"), 1, tick };
        computerSide.play(computerOptions, {});
        scripted.play(scriptedOptions, stand17Move);
        Side& host = computerHosts ? computerSide : scripted;
        Side& joiner = computerHosts ? scripted : computerSide;
        host.player->start();
        QTRY_VERIFY(host.game->link().lobby());
        joiner.player->start();

        QTRY_VERIFY_WITH_TIMEOUT(computerSide.exitCode != -1 && scripted.exitCode != -1, 120000);
        QCOMPARE(computerSide.exitCode, 0);
        QCOMPARE(scripted.exitCode, 0);
        QCOMPARE(computerSide.player->matchesPlayed(), 1);
        QCOMPARE(scripted.player->matchesPlayed(), 1);

        // One match line each, mirror results: every move was taken by the peer's table.
        QCOMPARE(computerSide.lines.filter(QStringLiteral(" against ")).size(), 1);
        const QString line = computerSide.lines.filter(QStringLiteral(" against ")).first();
        QVERIFY2(line.contains(QStringLiteral("against Alice, credits ")), qPrintable(line));
        const bool computerWon = line.startsWith(QStringLiteral("won 3\u2013"));
        const QString other = scripted.lines.filter(QStringLiteral(" against ")).value(0);
        QVERIFY2(other.startsWith(computerWon ? QStringLiteral("lost ") : QStringLiteral("won 3\u2013")), qPrintable(other));

        // The host offers a tenth of its 200 credits; the joiner's limit is a quarter.
        const std::optional<PlayerLists> computerSaved = readSavedProfile(computerSide.platform.dir.path());
        const std::optional<PlayerLists> scriptedSaved = readSavedProfile(scripted.platform.dir.path());
        QVERIFY(computerSaved && scriptedSaved);
        QCOMPARE(computerSaved->detail(Detail::Name), QStringLiteral("Hal"));
        const PlayerLists& winner = computerWon ? *computerSaved : *scriptedSaved;
        const PlayerLists& loser = computerWon ? *scriptedSaved : *computerSaved;
        QCOMPARE(winner.number(Detail::Credits), qint64(220));
        QCOMPARE(winner.number(Detail::Wins), qint64(1));
        QCOMPARE(loser.number(Detail::Credits), qint64(180));
        QCOMPARE(loser.number(Detail::Losses), qint64(1));
        QCOMPARE(winner.number(Detail::Disconnects) + loser.number(Detail::Disconnects), qint64(0));
    }

    void leavesAnOpponentWhoDoesNotMove()
    {
        // A fast clock: three minutes pass in under two seconds.
        const quint16 port = freePort();
        Side computer(port, 5, 0.01);
        computer.play({ true, QString(), QStringLiteral("Hal"), 1, Timing(0.01).interval(500) }, {});
        computer.player->start();
        QTRY_VERIFY(computer.game->link().lobby());
        // A peer that greets, keeps the link alive and never answers the offer.
        QTcpSocket peer;
        peer.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(peer.waitForConnected(5000));
        peer.write("[Name]Mallory\x87");
        QTimer keepAlive;
        connect(&keepAlive, &QTimer::timeout, &peer, [&peer] { peer.write("Dud\x87"); });
        keepAlive.start(Timing(0.01).interval(5000));

        QTRY_VERIFY_WITH_TIMEOUT(computer.exitCode != -1, 30000);
        QVERIFY(computer.lines.contains(PeerMoveWatch::kNotice));
        QVERIFY2(computer.boxes.last().startsWith(QStringLiteral("You left: your opponent had not moved")),
            qPrintable(computer.boxes.join('|')));
        // It left before any match: a run that did not play its match.
        QCOMPARE(computer.exitCode, 1);
        QTRY_VERIFY(peer.state() == QAbstractSocket::UnconnectedState || peer.waitForDisconnected(1000));
    }

    void refusedJoin()
    {
        Side side(freePort(), 3);
        side.play({ false, QStringLiteral("localhost"), QStringLiteral("Hal"), 1, 5 }, {});
        side.player->start();
        QTRY_VERIFY_WITH_TIMEOUT(side.exitCode != -1, 30000);
        QCOMPARE(side.exitCode, 1);
        QVERIFY2(!side.lines.isEmpty(), "a clear line");
    }

    void greetsWithItsLevel()
    {
        QCOMPARE(ComputerPlayer::greeting(QStringLiteral("Tess"), Level::Normal),
            QStringLiteral("Hello Tess, good luck! I play at level normal."));
    }

    void offers()
    {
        QCOMPARE(ComputerPlayer::offerFor(200), qint64(20));
        QCOMPARE(ComputerPlayer::limitFor(200), qint64(50));
        QCOMPARE(ComputerPlayer::offerFor(0), qint64(0));
        QCOMPARE(ComputerPlayer::limitFor(3), qint64(0));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runTests<TestDecisions, TestSimulation, TestWholeMatch>(argc, argv);
}

#include "test_computer.moc"
