// The table on its own: turns, dealing, hand and flip cards, standing, set results, the reset
// between sets, the match end, the waiting screen, and the peer's moves checked.

#include "table_fixture.h"

#include "cards/card_pictures.h"
#include "app/link.h"
#include "common/numeric_text.h"
#include "net/peer_move_watch.h"
#include "profile/player_archive.h"
#include "proof/match_proof.h"
#include "wager/frm_wager.h"

#include <QSignalSpy>

namespace {

const QString kTurn = QStringLiteral("[Turn]");
const QString kStnd = QStringLiteral("[Stnd]");

} // namespace

class TestTable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newTable();
    void starterTurn();
    void otherPlayerWaitsForTurn();
    void dealToTwentyStands_data();
    void dealToTwentyStands();
    void dealAboveTwentyKeepsControls();
    void stoodPlayerHandsTurnBack();
    void noTurnSoundWhileOpponentStood();
    void handCards();
    void handCardToTwentyDropsDealAndTurnSound();
    void flipCards();
    void nineCardsStand();
    void mirrorsPeer();
    void tableInWords();
    void handHintGoesWithTheHand();
    void setResults_data();
    void setResults();
    void endOfSetAndNextSet_data();
    void endOfSetAndNextSet();
    void provenPeerDealsAsSoonAsTheSetIsDue();
    void cardAwaitingRandomnessIsWatched();
    void thirdSetWinEndsMatch_data();
    void thirdSetWinEndsMatch();
    void waitingScreen_data();
    void waitingScreen();
    void peerMovesChecked_data();
    void peerMovesChecked();
    void peerMoveIsTimed();
    void stalledTurnGoesOverdue_data();
    void stalledTurnGoesOverdue();
    void arrivedMovesAreNoSilence_data();
    void arrivedMovesAreNoSilence();
    void peerAboveTwentyLoses_data();
    void peerAboveTwentyLoses();
    void starterFixedOnceBegun();
    void movesReachOnlyTheCurrentMatch();
    void resultRecordedOnce();
};

void TestTable::newTable()
{
    TableFixture t;
    FrmMain& table = t.table();
    QCOMPARE(table.lblPTurn(), -1);
    QCOMPARE(table.standState(), StandState::Nobody);
    QCOMPARE(table.lblYourTotal(), 0);
    QVERIFY(!table.lblTurnVisible() && !table.cmdTurnVisible() && !table.lblStandVisible() && !table.cmdStandVisible());
    for (int i = 1; i <= 4; ++i) {
        QCOMPARE(table.imgYourDeck(i).img.name, QString(picture::Silver));
        QCOMPARE(table.imgOppDeck(i).name, QString(picture::Silver));
    }
    QVERIFY(table.yourWins() == 0 && table.oppWins() == 0);
    // A new match's starter is unset until drawn.
    Game& game = *t.game;
    game.dropMatch();
    QCOMPARE(game.currentOrNewMatch().starter(), std::optional<Role>());
    QCOMPARE(game.currentOrNewMatch().table().lblWhoStarts(), QStringLiteral("-1"));
    // The hand takes four hand codes and nothing else.
    FrmMain& fresh = game.currentOrNewMatch().table();
    QVERIFY(!fresh.setLstYourDeck({ "p1", "p2", "p3" }));
    QVERIFY(!fresh.setLstYourDeck({ "p1", "p2", "p3", "f4" }));
    QVERIFY(!fresh.setLstYourDeck({ "p1", "p2", "p3", "p7" }));
    QVERIFY(fresh.setLstYourDeck({ "p1", "m2", "g3", "h4" }));
    QCOMPARE(fresh.handCard(3), QStringLiteral("g3"));
}

void TestTable::starterTurn()
{
    TableFixture t;
    FrmMain& table = t.table();
    t.deals({ 7 });
    t.startSet();
    QCOMPARE(t.log(), QStringList({ "♪turn.wav" }));
    QCOMPARE(table.lblPTurn(), 0);
    QVERIFY(table.yourTurn() && table.shpYourTurn() && !table.shpOppTurn());
    QVERIFY(table.lblTurnVisible() && table.lblStandVisible());
    // The clickable parts come with the first card.
    QVERIFY(!table.canEndTurn() && !table.canStand());
    QVERIFY(table.canPlay(1));
    QVERIFY(t.waitDeal());
    QCOMPARE(t.log(), QStringList({ "♪turn.wav", "[Card]n7", "♪card.wav" }));
    QCOMPARE(table.imgYourPlay(0).img.name, QString(picture::Normal));
    QCOMPARE(table.imgYourPlay(0).lbl.caption, QStringLiteral("7"));
    QVERIFY(table.canEndTurn() && table.canStand());

    t.mark();
    table.cmdTurn_Click();
    QCOMPARE(t.since(), QStringList({ kTurn, "♪turn.wav" }));
    QVERIFY(!table.yourTurn() && !table.shpYourTurn() && table.shpOppTurn());
    QVERIFY(!table.canEndTurn() && !table.canPlay(1) && !table.lblTurnVisible());
    table.cmdTurn_Click(); // hidden: nothing
    QCOMPARE(t.since().size(), 2);

    // The peer hands it back after its card: a new turn with a new card.
    t.peer("[Card]n2");
    t.mark();
    QVERIFY(t.ownTurn(10));
    QCOMPARE(t.since(), QStringList({ "♪turn.wav", "[Card]n10", "♪card.wav" }));
    QCOMPARE(table.lblYourTotal(), 17);
    QCOMPARE(table.imgYourPlay(1).lbl.caption, QStringLiteral("10"));
}

void TestTable::otherPlayerWaitsForTurn()
{
    TableFixture t(Role::Join, "0");
    FrmMain& table = t.table();
    t.startSet();
    QVERIFY(t.log().isEmpty());
    QVERIFY(!table.yourTurn() && table.shpOppTurn() && !table.shpYourTurn());
    QVERIFY(!table.lblTurnVisible() && !table.canPlay(1) && !table.dealPending());
    table.imgYourDeck_DblClick(1);
    table.cmdStand_Click();
    QVERIFY(t.log().isEmpty());
    t.peer("[Card]n2");
    t.mark();
    QVERIFY(t.ownTurn(3));
    QCOMPARE(t.since(), QStringList({ "♪turn.wav", "[Card]n3", "♪card.wav" }));
}

void TestTable::dealToTwentyStands_data()
{
    QTest::addColumn<bool>("opponentStood");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("turn passes") << false << QStringList({ "[Card]n10", kStnd, kTurn, "♪turn.wav", "♪card.wav" });
    QTest::newRow("set decided") << true << QStringList({ "[Card]n10", kStnd, "[Bust]0", "♪win.wav", "♪card.wav" });
}

void TestTable::dealToTwentyStands()
{
    QFETCH(bool, opponentStood);
    QFETCH(QStringList, expected);
    TableFixture t;
    FrmMain& table = t.table();
    t.deals({ 10 });
    t.startSet();
    QVERIFY(t.waitDeal());
    table.cmdTurn_Click();
    t.peer("[Card]n9");
    if (opponentStood)
        t.peer(kStnd);
    t.mark();
    QVERIFY(t.ownTurn(10));
    QCOMPARE(t.since().mid(1), expected);
    QCOMPARE(table.lblYourTotal(), 20);
    QVERIFY(!table.lblTurnVisible() && !table.cmdTurnVisible() && !table.canStand());
    QCOMPARE(table.standState(), opponentStood ? StandState::BothStood : StandState::YouStood);
    // Standing greys this player's main-deck cards.
    QCOMPARE(table.imgYourPlay(1).img.name, QString(picture::Grey));
}

void TestTable::dealAboveTwentyKeepsControls()
{
    TableFixture t;
    FrmMain& table = t.table();
    t.deals({ 10 });
    t.startSet();
    QVERIFY(t.waitDeal());
    table.cmdTurn_Click();
    t.peer("[Card]n4");
    QVERIFY(t.ownTurn(9));
    table.cmdTurn_Click();
    t.peer("[Card]n2");
    t.mark();
    QVERIFY(t.ownTurn(5)); // 24
    QCOMPARE(t.since(), QStringList({ "♪turn.wav", "[Card]n5", "♪bust.wav" }));
    QVERIFY(table.canEndTurn() && table.setRunning());
    t.mark();
    table.cmdTurn_Click();
    QCOMPARE(t.since(), QStringList({ "[Bust]1", "♪lose.wav" }));
    QVERIFY(!table.setRunning() && !table.enabled());
    QVERIFY(table.oppWins() == 1 && table.yourWins() == 0);
}

void TestTable::stoodPlayerHandsTurnBack()
{
    TableFixture t;
    FrmMain& table = t.table();
    t.deals({ 9 });
    t.startSet();
    QVERIFY(t.waitDeal());
    t.mark();
    table.cmdStand_Click();
    QCOMPARE(t.since(), QStringList({ kStnd, kTurn, "♪turn.wav" }));
    QCOMPARE(table.standState(), StandState::YouStood);
    t.peer("[Card]n5");
    t.mark();
    t.peer(kTurn);
    QCOMPARE(t.since(), QStringList({ kTurn, "♪turn.wav" }));
    // No deal is under way, so no card can come later.
    QVERIFY(!table.dealPending() && !table.yourTurn());
    QVERIFY(table.shpOppTurn() && !table.shpYourTurn());
    QCOMPARE(table.lstYourPlay().size(), 1);
}

void TestTable::noTurnSoundWhileOpponentStood()
{
    TableFixture t(Role::Join, "0");
    FrmMain& table = t.table();
    t.startSet();
    t.peer("[Card]n10");
    t.peer(kStnd);
    QCOMPARE(table.standState(), StandState::OppStood);
    QCOMPARE(table.imgOppPlay(0).img.name, QString(picture::Grey));
    QVERIFY(t.ownTurn(4));
    t.mark();
    table.cmdTurn_Click();
    QCOMPARE(t.since(), QStringList({ kTurn }));
}

void TestTable::handCards()
{
    TableFixture t(Role::Host, "0", { "m3", "p2", "g4", "m5" });
    FrmMain& table = t.table();
    t.deals({ 2 });
    t.startSet();
    QVERIFY(t.waitDeal());
    t.mark();
    table.imgYourDeck_DblClick(4); // 2 - 5
    QCOMPARE(t.since(), QStringList({ "♪play.wav", "[Hand]m54" }));
    QCOMPARE(table.lblYourTotal(), -3);
    QVERIFY(!table.imgYourDeck(4).img.visible && !table.imgYourDeck(4).lbl.visible);
    QCOMPARE(table.imgYourPlay(1).lbl.caption, QStringLiteral("-5"));
    // One hand card per turn.
    table.imgYourDeck_DblClick(2);
    table.imgYourDeck_DblClick(4);
    QCOMPARE(t.since().size(), 2);
    QVERIFY(table.canEndTurn()); // the turn goes on
    table.cmdTurn_Click();
    QVERIFY(!table.core().playedHand(rules::Side::You));
    t.peer("[Card]n2");
    QVERIFY(t.ownTurn(1));
    t.mark();
    table.imgYourDeck_DblClick(3); // a flip card never turned is played as plus
    QCOMPARE(t.since(), QStringList({ "♪play.wav", "[Hand]g43" }));
    QCOMPARE(table.lblYourTotal(), 2);
    QCOMPARE(table.lstYourPlay(), QStringList({ "n2", "m5", "n1", "g4" }));
}

void TestTable::handCardToTwentyDropsDealAndTurnSound()
{
    TableFixture t(Role::Host, "0", { "m3", "p2", "p5", "p1" });
    FrmMain& table = t.table();
    t.deals({ 10 });
    t.startSet();
    QVERIFY(t.waitDeal());
    table.cmdTurn_Click();
    t.peer("[Card]n8");
    t.deals({ 5 });
    t.peer(kTurn);
    t.peer("[Turn]"); // during this player's turn: refused
    QVERIFY(table.dealPending());
    t.mark();
    table.imgYourDeck_DblClick(2); // 10 + 2: no
    table.cmdTurn_Click(); // not yet clickable: the card has not come
    QCOMPARE(table.lblYourTotal(), 12);
    QVERIFY(t.waitDeal()); // 17
    table.cmdTurn_Click();
    t.peer("[Card]n3");
    t.deals({ 1 });
    t.peer(kTurn);
    t.mark();
    table.imgYourDeck_DblClick(1); // 17 - 3 = 14: a hand card is fine before the card
    QVERIFY(t.waitDeal()); // 15
    table.cmdTurn_Click();
    t.peer("[Card]n2");
    t.deals({ 9 });
    t.peer(kTurn);
    t.mark();
    table.imgYourDeck_DblClick(3); // 15 + 5 = 20 before the deal
    // The stand passes the turn without its turn sound; the pending card never comes.
    QCOMPARE(t.since(), QStringList({ "♪play.wav", "[Hand]p53", kStnd, kTurn }));
    QVERIFY(!table.core().playedHand(rules::Side::You) && !table.lblYourTotalTag());
    QVERIFY(t.waitDeal()); // the deal under way runs out with nothing dealt
    QCOMPARE(table.lstYourPlay(), QStringList({ "n10", "p2", "n5", "m3", "n1", "p5" }));
    QCOMPARE(table.lblYourTotal(), 20);

    // The peer's table skips the same sound: its next turn starts silently.
    TableFixture other(Role::Join, "0");
    other.startSet();
    other.peer("[Card]n10");
    other.peer(kTurn);
    QVERIFY(other.waitDeal());
    other.table().cmdTurn_Click();
    other.peer("[Card]n5");
    other.peer("[Hand]p53"); // 20
    QVERIFY(other.table().lblYourTotalTag());
    other.peer(kStnd);
    other.mark();
    other.deals({ 4 });
    other.peer(kTurn);
    QVERIFY(other.waitDeal());
    QCOMPARE(other.since(), QStringList({ "[Card]n4", "♪card.wav" }));
    QVERIFY(!other.table().lblYourTotalTag());
}

void TestTable::flipCards()
{
    TableFixture t(Role::Join, "0", { "g3", "p1", "g6", "m2" });
    FrmMain& table = t.table();
    t.startSet();
    QVERIFY(table.imgYourDeck(1).flipVisible && table.imgYourDeck(3).flipVisible);
    QVERIFY(!table.imgYourDeck(2).flipVisible && !table.imgYourDeck(4).flipVisible);
    QCOMPARE(table.imgYourDeck(1).lbl.caption, QStringLiteral("+3"));
    // The sign turns also outside this player's turn.
    table.imgFlip_Click(1);
    QCOMPARE(t.log(), QStringList({ "♪click.wav" }));
    QCOMPARE(table.handCard(1), QStringLiteral("h3"));
    QCOMPARE(table.imgYourDeck(1).lbl.caption, QStringLiteral("-3"));
    QCOMPARE(table.imgYourDeck(1).img.name, QString(picture::FlipMinus));
    table.imgFlip_Click(2); // no toggle there
    table.imgFlip_Click(3);
    table.imgFlip_Click(3);
    QCOMPARE(table.handCard(3), QStringLiteral("g6"));
    QCOMPARE(table.imgYourDeck(3).lbl.caption, QStringLiteral("+6"));
    QCOMPARE(table.imgYourDeck(3).img.name, QString(picture::FlipPlus));
    t.peer("[Card]n4");
    QVERIFY(t.ownTurn(5));
    t.mark();
    table.imgYourDeck_DblClick(1);
    QCOMPARE(t.since(), QStringList({ "♪play.wav", "[Hand]h31" }));
    QCOMPARE(table.lblYourTotal(), 2);
    QVERIFY(!table.imgYourDeck(1).flipVisible);
    table.imgFlip_Click(1); // played: gone
    QCOMPARE(table.handCard(1), QStringLiteral("h3"));
}

void TestTable::nineCardsStand()
{
    TableFixture t(Role::Host, "0", { "p1", "m1", "p1", "m1" });
    FrmMain& table = t.table();
    t.deals({ 1 });
    t.startSet();
    QVERIFY(t.waitDeal());
    table.cmdTurn_Click();
    t.peer("[Card]n10");
    t.peer(kStnd);
    // Six more turns of one card each, and two hand cards: nine cards, total 7.
    for (int turn = 0; turn < 6; ++turn) {
        QVERIFY(t.ownTurn(1));
        if (turn < 2)
            table.imgYourDeck_DblClick(turn + 1); // +1, then -1
        if (turn == 5) {
            table.imgYourDeck_DblClick(3); // no place for it
            QCOMPARE(table.lstYourPlay().size(), 9);
            QVERIFY(table.imgYourDeck(3).img.visible);
        }
        table.cmdTurn_Click();
    }
    QCOMPARE(table.lblYourTotal(), 7);
    // The next turn has no place for a card: the player stands, and the set is decided.
    t.mark();
    QVERIFY(t.ownTurn(1));
    QCOMPARE(t.since(), QStringList({ "♪turn.wav", kStnd, "[Bust]1", "♪lose.wav" }));
    QCOMPARE(table.lstYourPlay().size(), 9);
}

void TestTable::mirrorsPeer()
{
    TableFixture t(Role::Join, "0");
    FrmMain& table = t.table();
    t.startSet();
    t.peer("[Card]n10");
    QCOMPARE(table.lblOppTotal(), 10);
    QCOMPARE(table.imgOppPlay(0).lbl.caption, QStringLiteral("10"));
    t.peer("[Hand]h42");
    QCOMPARE(table.lblOppTotal(), 6);
    QCOMPARE(table.imgOppDeck(2).name, QString());
    QCOMPARE(table.imgOppDeck(1).name, QString(picture::Silver));
    QCOMPARE(table.imgOppPlay(1).img.name, QString(picture::FlipMinus));
    QCOMPARE(t.log(), QStringList({ "♪card.wav", "♪play.wav" }));
    t.peer(kTurn);
    QVERIFY(t.waitDeal());
    table.cmdTurn_Click();
    t.peer("[Card]n10");
    t.peer(kTurn);
    QVERIFY(t.waitDeal());
    table.cmdTurn_Click();
    t.mark();
    t.peer("[Card]n7"); // 23: the peer's table decides, this one only sounds
    QCOMPARE(t.since(), QStringList({ "♪bust.wav" }));
    QVERIFY(table.setRunning());
    t.peer("[Bust]1");
    QCOMPARE(table.yourWins(), 1);
    QVERIFY(t.match().bust());
    QCOMPARE(t.match().bust()->lblBust(), FrmBust::kWon);
}

// Beside the lamps: whose turn and who stood; a single click picks a hand card and says how to play it.
void TestTable::tableInWords()
{
    TableFixture t;
    FrmMain& table = t.table();
    t.deals({ 5 });
    t.startSet();
    QVERIFY(t.waitDeal());
    QCOMPARE(table.yourStatus(), QStringLiteral("Your turn"));
    QCOMPARE(table.oppStatus(), QString());
    QCOMPARE(table.handHint(), QStringLiteral("Click a card of your hand to see how to play it"));
    table.selectHand(3);
    QCOMPARE(table.selectedHand(), 3);
    QCOMPARE(table.handHint(), QStringLiteral("+1: double-click it or press 3 to play it"));
    QCOMPARE(table.lstYourPlay(), QStringList({ "n5" })); // a single click plays nothing
    table.selectHand(2);
    QCOMPARE(table.handHint(),
        QStringLiteral("+2: double-click it or press 2 to play it; Shift+2 or the toggle turns its sign"));
    table.imgYourDeck_DblClick(2);
    QCOMPARE(table.selectedHand(), 0);
    table.selectHand(1);
    QCOMPARE(table.handHint(), QStringLiteral("-3: double-click it or press 1 to play it (one hand card a turn)"));
    table.cmdTurn_Click();
    QCOMPARE(table.yourStatus(), QString());
    QCOMPARE(table.oppStatus(), QStringLiteral("Your opponent's turn"));
    QCOMPARE(table.handHint(), QStringLiteral("-3: double-click it or press 1 to play it on your turn"));
    t.peer("[Card]n5");
    t.peer("[Stnd]");
    QCOMPARE(table.oppStatus(), QStringLiteral("Stood"));
    QVERIFY(t.ownTurn(4));
    QCOMPARE(table.yourStatus(), QStringLiteral("Your turn"));
    table.cmdStand_Click();
    QCOMPARE(table.yourStatus(), QStringLiteral("Stood"));
}

// Once the whole hand is played there is nothing to pick: the hint to click a hand card goes.
void TestTable::handHintGoesWithTheHand()
{
    TableFixture t;
    FrmMain& table = t.table();
    t.deals({ 1 });
    t.startSet();
    QVERIFY(t.waitDeal());
    // One hand card a turn (-3, +2, +1, +5), each turn dealt a 1: the total stays low.
    for (int slot = 1; slot <= rules::kHandSlots; ++slot) {
        QCOMPARE(table.handHint(), QStringLiteral("Click a card of your hand to see how to play it"));
        table.imgYourDeck_DblClick(slot);
        table.cmdTurn_Click();
        t.peer("[Card]n1");
        QVERIFY(t.ownTurn(1));
    }
    QVERIFY(table.yourTurn());
    QCOMPARE(table.handHint(), QString());
}

void TestTable::setResults_data()
{
    // Scripts: this player starts; "dN" waits for a dealt N, "e" ends the turn, "s" stands,
    // "hN" plays hand slot N; "[...]" is a message from the peer, and a peer's "[Turn]" is
    // followed by the next "d".
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("tail");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("yourWins");
    QTest::addColumn<int>("oppWins");
    QTest::addColumn<QString>("reason");
    QTest::newRow("both stood, higher wins")
        << "d10 e [Card]n9 [Turn] d9 s [Card]n9 [Stnd] [Bust]1" << QStringList({ "♪win.wav" }) << FrmBust::kWon << 1
        << 0 << "You stood on 19 against your opponent's 18.";
    QTest::newRow("both stood, stood last and higher")
        << "d10 e [Card]n9 [Stnd] [Turn] d8 s" << QStringList({ kStnd, "[Bust]0", "♪win.wav" }) << FrmBust::kWon << 1
        << 0 << "You stood on 18 against your opponent's 9.";
    QTest::newRow("both stood, stood last and lower")
        << "d10 e [Card]n10 [Turn] d5 e [Card]n9 [Stnd] [Turn] d2 s" << QStringList({ kStnd, "[Bust]1", "♪lose.wav" })
        << FrmBust::kLost << 0 << 1 << "Your opponent stood on 19 against your 17.";
    QTest::newRow("both stood, tie") << "d10 e [Card]n10 [Turn] d5 e [Card]n10 [Stnd] [Turn] d5"
                                     << QStringList({ "[Card]n5", kStnd, "♪tie.wav", "[Bust]2", "♪card.wav" })
                                     << FrmBust::kTied << 0 << 0 << "Both stood on 20: the set is tied.";
    QTest::newRow("tie decided by the peer")
        << "d10 e [Card]n9 [Turn] d8 s [Card]n9 [Stnd] [Bust]2" << QStringList({ "♪tie.wav" }) << FrmBust::kTied << 0
        << 0 << "Both stood on 18: the set is tied.";
    QTest::newRow("ended above 20") << "d10 e [Card]n5 [Turn] d9 e [Card]n5 [Turn] d3 e"
                                    << QStringList({ "[Bust]1", "♪lose.wav" }) << FrmBust::kLost << 0 << 1
                                    << "You ended your turn on 22.";
    QTest::newRow("stood above 20") << "d10 e [Card]n5 [Turn] d9 e [Card]n5 [Turn] d3 s"
                                    << QStringList({ kStnd, "[Bust]1", "♪lose.wav" }) << FrmBust::kLost << 0 << 1
                                    << "You stood on 22: over 20 loses the set.";
    QTest::newRow("minus card brings 23 back to 20")
        << "d10 e [Card]n9 [Stnd] [Turn] d9 e [Turn] d4 h1"
        << QStringList({ "♪play.wav", "[Hand]m31", kStnd, "[Bust]0", "♪win.wav" }) << FrmBust::kWon << 1 << 0
        << "You stood on 20 against your opponent's 9.";
    QTest::newRow("peer ended above 20") << "d5 e [Card]n10 [Turn] d5 e [Card]n9 [Turn] d5 e [Card]n3 [Bust]1"
                                         << QStringList({ "♪bust.wav", "♪win.wav" }) << FrmBust::kWon << 1 << 0
                                         << "Your opponent ended the turn on 22.";
}

void TestTable::setResults()
{
    QFETCH(QString, script);
    QFETCH(QStringList, tail);
    QFETCH(QString, result);
    QFETCH(int, yourWins);
    QFETCH(int, oppWins);
    QFETCH(QString, reason);
    TableFixture t(Role::Host, "0", { "m3", "p1", "p1", "p1" });
    FrmMain& table = t.table();
    const QStringList steps = script.split(' ');
    // Deals come in script order.
    QList<int> deals;
    for (const QString& step : steps) {
        if (step.startsWith('d'))
            deals.append(step.mid(1).toInt());
    }
    t.deals(deals);
    t.startSet();
    for (int i = 0; i < steps.size(); ++i) {
        const QString& step = steps.at(i);
        if (step.startsWith('d'))
            QVERIFY(t.waitDeal());
        else if (step == "e")
            table.cmdTurn_Click();
        else if (step == "s")
            table.cmdStand_Click();
        else if (step.startsWith('h'))
            table.imgYourDeck_DblClick(step.mid(1).toInt());
        else
            t.peer(step);
        if (i + 1 < steps.size())
            QVERIFY2(table.setRunning(), qPrintable(step));
    }
    QVERIFY(!table.setRunning());
    QCOMPARE(t.log().mid(t.log().size() - tail.size()), tail);
    QVERIFY(t.match().bust());
    QCOMPARE(t.match().bust()->lblBust(), result);
    // The table's own result is the one the screen words.
    QVERIFY(table.lastSetResult());
    QCOMPARE(FrmBust::caption(*table.lastSetResult()), result);
    QCOMPARE(t.match().bust()->lblReason(), reason);
    // No turn buttons while the result is up.
    QVERIFY(!table.lblTurnVisible() && !table.lblStandVisible());
    QCOMPARE(table.setScore(), QStringLiteral("%1 \u2013 %2").arg(oppWins).arg(yourWins));
    QCOMPARE(table.yourWins(), yourWins);
    QCOMPARE(table.oppWins(), oppWins);
    QVERIFY(!table.enabled());
    QVERIFY(t.game->isShowing(Screen::Bust));
}

void TestTable::endOfSetAndNextSet_data()
{
    QTest::addColumn<bool>("peerFirst");
    QTest::addColumn<bool>("peerMovesFirst");
    QTest::newRow("this player continues first") << false << false;
    QTest::newRow("peer continues first") << true << false;
    // The peer's next set may begin before this table's poll has seen its "[Rset]".
    QTest::newRow("peer's card before the poll") << true << true;
}

void TestTable::endOfSetAndNextSet()
{
    QFETCH(bool, peerFirst);
    QFETCH(bool, peerMovesFirst);
    TableFixture t(Role::Join, "0", { "p1", "p2", "p3", "p4" });
    FrmMain& table = t.table();
    t.startSet();
    t.peer("[Card]n10");
    t.peer("[Hand]p13");
    t.peer(kStnd);
    QVERIFY(t.ownTurn(10));
    table.imgYourDeck_DblClick(4);
    table.cmdTurn_Click();
    t.peer("[Rset]"); // while the set runs: refused
    QVERIFY(!table.lblResetSwtch());
    t.peer("[Bust]1"); // nothing is decided yet: refused
    QVERIFY(table.setRunning());
    QVERIFY(t.ownTurn(2));
    table.cmdStand_Click(); // 16 against 11
    QVERIFY(!table.setRunning());
    FrmBust* bust = t.match().bust();
    QVERIFY(bust);
    QCOMPARE(bust->lblBust(), FrmBust::kWon);
    QVERIFY(!bust->continueVisible());
    bust->cmdcontinue_Click(); // not shown yet: nothing
    QVERIFY(!bust->waitingForReset());
    QTRY_VERIFY(bust->continueVisible());

    if (peerFirst)
        t.peer("[Rset]");
    t.mark();
    bust->cmdcontinue_Click();
    QCOMPARE(t.since(), QStringList({ "[Rset]" }));
    QCOMPARE(table.lstYourPlay().size(), 0);
    QCOMPARE(table.lstOppPlay().size(), 0);
    QCOMPARE(table.lblYourTotal(), 0);
    QCOMPARE(table.standState(), StandState::Nobody);
    if (!peerFirst) {
        QCOMPARE(bust->lblContinue(), FrmBust::kWaiting);
        QVERIFY(bust->lblContinueVisible() && !bust->continueVisible());
        // The poll runs, and a round of it now starts nothing without the peer's reset.
        QVERIFY(bust->waitingForReset() && !table.lblResetSwtch());
        bust->startIfDue();
        QVERIFY(t.match().bust() && !table.setRunning());
        t.peer("[Rset]");
    }
    if (peerMovesFirst) {
        t.peer("[Card]n6");
        QVERIFY(table.setRunning());
        QCOMPARE(table.lstOppPlay(), QStringList({ "n6" }));
    }
    QTRY_VERIFY(table.setRunning());
    QVERIFY(!t.match().bust());
    QVERIFY(!t.game->isShowing(Screen::Bust));
    QVERIFY(table.enabled());
    // Same starter; hand, played slots and markers stay.
    QVERIFY(!table.yourTurn() && table.shpOppTurn());
    QCOMPARE(table.yourWins(), 1);
    QVERIFY(!table.imgYourDeck(4).img.visible && table.imgYourDeck(1).img.visible);
    QCOMPARE(table.imgOppDeck(3).name, QString());
    // A hand card may be played again in the new set.
    if (!peerMovesFirst)
        t.peer("[Card]n6");
    QVERIFY(t.ownTurn(2));
    table.imgYourDeck_DblClick(1);
    QCOMPARE(table.lblYourTotal(), 3);
}

// What this table sent last with `tag`, read as a peer reads it.
template <class Value> Value lastSent(const TableFixture& t, MessageTag tag)
{
    const QStringList sent = t.sends();
    for (auto at = sent.crbegin(); at != sent.crend(); ++at) {
        const std::optional<Message> message = readMessage(*at);
        if (message && message->tag == tag)
            return std::get<Value>(message->payload);
    }
    return {};
}

// A proving pair's seals and seeds exchanged with `bob` through the table's own pump.
void sealAndDraw(TableFixture& t, MatchProof& bob)
{
    const QStringList deck { "p1", "p2", "p3", "p4", "p5", "p6", "m1", "m2", "f3", "f4" };
    t.peer("[Name]Bob");
    t.peer("[Fair]1");
    QVERIFY(!bob.takeSeal(t.match().proof().sealDeck(deck)));
    t.peer("[Seal]" + payloadText(bob.sealDeck(deck)));
    QVERIFY(!bob.takeSeed(lastSent<ProofValue>(t, MessageTag::Seed)));
    t.peer("[Seed]" + payloadText(*bob.seedToReveal()));
    QVERIFY(t.match().proof().drawn());
}

// A card that waits for randomness the peer never sends (or sends for another turn) is the peer's
// move: the watch runs from the turn's start and offers Leave.
void TestTable::cardAwaitingRandomnessIsWatched()
{
    TableFixture t(Role::Join, "1", { "p1", "p2", "p3", "p4" }, 0.002);
    ScriptedRandom random;
    MatchProof bob(Role::Host, random);
    sealAndDraw(t, bob);
    PeerMoveWatch& watch = t.game->link().peerWatch();
    t.startSet();
    QTRY_VERIFY(t.table().dealPending() && watch.waiting());
    QVERIFY(!watch.overdue());
    // Randomness for a later turn deals nothing and does not start the count again.
    t.peer("[Rand]" + payloadText(*bob.randomnessForPeer(5)));
    QVERIFY(t.table().dealPending());
    QTRY_VERIFY(watch.overdue());
    QVERIFY(t.table().lstYourPlay().isEmpty());
    QVERIFY(!t.game->link().linkEnding());
}

// A proving peer that begins every set deals the moment its "[Rset]" is out, before this table's
// poll has started the set: the set starts first, and its turns are counted as the peer's are.
void TestTable::provenPeerDealsAsSoonAsTheSetIsDue()
{
    TableFixture t(Role::Join, "0", { "p1", "p2", "p3", "p4" });
    ScriptedRandom random;
    MatchProof bob(Role::Host, random);
    sealAndDraw(t, bob);

    // Set 1: Bob deals and stands; this player deals and stands.
    t.startSet();
    const auto bobDeals = [&] {
        const DealRandomness randomness = lastSent<DealRandomness>(t, MessageTag::Rand);
        QVERIFY(!bob.takeRandomness(randomness));
        const int card = *bob.ownDeal(randomness.turn);
        t.peer("[Deal]" + payloadText(bob.revealDeal()));
        t.peer(QStringLiteral("[Card]n%1").arg(card));
    };
    bobDeals();
    t.peer(kStnd);
    t.peer(kTurn);
    t.peer("[Rand]" + payloadText(*bob.randomnessForPeer(1)));
    QVERIFY(t.waitDeal());
    t.table().cmdStand_Click();
    FrmBust* bust = t.match().bust();
    QVERIFY(bust);
    QTRY_VERIFY(bust->continueVisible());
    bust->cmdcontinue_Click();

    // Bob's reset and, at once, his first card of set 2: the poll has had no chance to run.
    t.peer("[Rset]");
    bobDeals();
    QVERIFY2(!t.game->link().linkEnding(), "an honest peer taken for a forger");
    QVERIFY(t.table().setRunning());
    QCOMPARE(t.table().lstOppPlay().size(), 1);
}

void TestTable::thirdSetWinEndsMatch_data()
{
    QTest::addColumn<bool>("won");
    QTest::newRow("won") << true;
    QTest::newRow("lost") << false;
}

void TestTable::thirdSetWinEndsMatch()
{
    QFETCH(bool, won);
    TableFixture t(Role::Join, "0");
    FrmMain& table = t.table();
    t.match().setStake(100);
    t.game->lists().setNumber(Detail::Credits, 100);
    t.game->link().setMatchUnderWay(true); // no link: stays off, the result is recorded all the same
    t.startSet();
    for (int set = 0; set < 3; ++set) {
        t.peer("[Card]n9");
        t.peer(kStnd);
        QVERIFY(t.ownTurn(won ? 10 : 8));
        table.cmdStand_Click();
        if (set == 2)
            break;
        QCOMPARE(won ? table.yourWins() : table.oppWins(), set + 1);
        t.peer("[Rset]");
        QTRY_VERIFY(t.match().bust()->continueVisible());
        t.match().bust()->cmdcontinue_Click();
        QTRY_VERIFY(table.setRunning());
    }
    // The match screen tells the deciding set as the end-of-set screen would, and the table
    // counts it: the third marker lights.
    QVERIFY(t.match().finished());
    QVERIFY(!t.match().bust());
    QVERIFY(!t.game->isShowing(Screen::Bust));
    QVERIFY(t.game->isShowing(Screen::EndMatch));
    QCOMPARE(won ? table.yourWins() : table.oppWins(), 3);
    QCOMPARE(table.setScore(), won ? QStringLiteral("0 \u2013 3") : QStringLiteral("3 \u2013 0"));
    QCOMPARE(table.core().wins(won ? rules::Side::You : rules::Side::Opp), rules::kWinsToTakeMatch);
    QCOMPARE(t.log().last(), won ? QStringLiteral("♪victory.wav") : QStringLiteral("♪defeat.wav"));
    FrmEndMatch* end = t.match().endMatch();
    QVERIFY(end);
    QCOMPARE(end->lblEnd(), won ? FrmEndMatch::kWon : FrmEndMatch::kLost);
    QCOMPARE(end->lblSet(), won ? FrmBust::kWon : FrmBust::kLost);
    QCOMPARE(end->lblReason(),
        won ? QStringLiteral("You stood on 10 against your opponent's 9.")
            : QStringLiteral("Your opponent stood on 9 against your 8."));
    const QStringList summary = won
        ? QStringList { "Sets: you 3, your opponent 0.", "You won 100 credits.", "Your record: 1 win, 0 losses; 300 credits." }
        : QStringList { "Sets: you 0, your opponent 3.", "You lost 100 credits.", "Your record: 0 wins, 1 loss; 100 credits." };
    QCOMPARE(end->summary(), summary);
    QVERIFY(table.lastSetResult() == (won ? SetResult::Won : SetResult::Lost));
    QVERIFY(!end->continueVisible());
    QCOMPARE(t.game->lists().number(Detail::Credits), won ? 300 : 100);
    QCOMPARE(t.game->lists().number(Detail::Wins), won ? 1 : 0);
    QCOMPARE(t.game->lists().number(Detail::Losses), won ? 0 : 1);
    QTRY_VERIFY(t.game->archive().isIdle());
    QCOMPARE(readSavedProfile(t.platform.dir.path())->lstPlayerDetails.at(3), won ? "1" : "0");
    // Table moves after the end change nothing.
    const QString before = t.snapshot();
    t.peer(kTurn);
    t.peer("[Card]n2");
    QCOMPARE(t.snapshot(), before);
    QTRY_VERIFY(end->continueVisible());
    QVERIFY(!table.enabled());
}

void TestTable::waitingScreen_data()
{
    QTest::addColumn<bool>("playFirst");
    QTest::newRow("peer ready first") << true;
    QTest::newRow("this player ready first") << false;
}

void TestTable::waitingScreen()
{
    QFETCH(bool, playFirst);
    TableFixture t(Role::Host, "0", { "g3", "p1", "m2", "g5" });
    FrmWaiting& waiting = t.match().waiting();
    if (playFirst)
        t.peer("[Play]");
    t.deals({ 4 });
    waiting.startWaiting();
    QVERIFY(t.game->isShowing(Screen::Main) && t.game->isShowing(Screen::Waiting));
    QVERIFY(!t.table().enabled());
    if (!playFirst) {
        // The poll runs, and a round of it now starts nothing without the peer's "[Play]".
        QVERIFY(waiting.isWaiting() && !waiting.lblWaitingTag());
        waiting.startIfDue();
        QVERIFY(waiting.isWaiting() && !t.table().setRunning());
        QCOMPARE(t.table().imgYourDeck(1).img.name, QString(picture::Silver));
        t.peer("[Play]");
    }
    QTRY_VERIFY(t.table().setRunning());
    QVERIFY(!waiting.isWaiting() && !waiting.lblWaitingTag());
    QVERIFY(!t.game->isShowing(Screen::Waiting));
    QVERIFY(t.table().enabled());
    const FrmMain& table = t.table();
    QCOMPARE(table.imgYourDeck(1).lbl.caption, QStringLiteral("+3"));
    QCOMPARE(table.imgYourDeck(3).lbl.caption, QStringLiteral("-2"));
    QCOMPARE(table.imgYourDeck(3).img.name, QString(picture::Minus));
    QVERIFY(table.imgYourDeck(1).flipVisible && table.imgYourDeck(4).flipVisible);
    QVERIFY(!table.imgYourDeck(2).flipVisible && !table.imgYourDeck(3).flipVisible);
    QVERIFY(t.waitDeal());
    QCOMPARE(t.sends(), QStringList({ "[Card]n4" }));
}

void TestTable::peerMovesChecked_data()
{
    // Each row: moves that set up the table (this player joined, the peer starts), then the
    // hostile move that must change nothing.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("move");
    const QStringList peerTurn = { "[Card]n5" };
    QTest::newRow("card before any set") << QStringList({ "nostart" }) << "[Card]n5";
    QTest::newRow("turn before any set") << QStringList({ "nostart" }) << "[Turn]";
    QTest::newRow("stand before any set") << QStringList({ "nostart" }) << "[Stnd]";
    QTest::newRow("bust before any set") << QStringList({ "nostart" }) << "[Bust]1";
    QTest::newRow("second card in a turn") << peerTurn << "[Card]n5";
    QTest::newRow("turn without a card") << QStringList() << "[Turn]";
    QTest::newRow("stand without a card") << QStringList() << "[Stnd]";
    QTest::newRow("turn without a card after a hand card") << QStringList({ "[Hand]p11" }) << "[Turn]";
    QTest::newRow("second hand card in a turn") << QStringList({ "[Card]n5", "[Hand]p11" }) << "[Hand]p12";
    QTest::newRow("hand slot played before")
        << QStringList({ "[Card]n5", "[Hand]p11", "[Turn]", "own", "end" }) << "[Hand]p21";
    QTest::newRow("card in this player's turn") << QStringList({ "[Card]n5", "[Turn]", "own" }) << "[Card]n5";
    QTest::newRow("hand in this player's turn") << QStringList({ "[Card]n5", "[Turn]", "own" }) << "[Hand]p11";
    QTest::newRow("stand in this player's turn") << QStringList({ "[Card]n5", "[Turn]", "own" }) << "[Stnd]";
    QTest::newRow("turn in this player's turn") << QStringList({ "[Card]n5", "[Turn]", "own" }) << "[Turn]";
    QTest::newRow("bust in this player's turn") << QStringList({ "[Card]n5", "[Turn]", "own" }) << "[Bust]1";
    QTest::newRow("bust that does not follow") << peerTurn << "[Bust]1";
    QTest::newRow("tie that does not follow") << QStringList({ "[Card]n5", "[Stnd]" }) << "[Bust]2";
    QTest::newRow("stand twice") << QStringList({ "[Card]n5", "[Stnd]", "[Turn]", "own", "end" }) << "[Stnd]";
    QTest::newRow("card after standing") << QStringList({ "[Card]n5", "[Stnd]", "[Turn]", "own", "end" }) << "[Card]n3";
    QTest::newRow("reset while the set runs") << peerTurn << "[Rset]";
    QTest::newRow("starter after the first set began") << peerTurn << "[1p2p]1";
    QTest::newRow("hand slot out of range") << peerTurn << "[Hand]p15";
    QTest::newRow("flip card without sign") << peerTurn << "[Hand]f31";
    QTest::newRow("card after the result")
        << QStringList({ "[Card]n5", "[Stnd]", "[Turn]", "own", "stand" }) << "[Card]n3";
    QTest::newRow("turn after the result")
        << QStringList({ "[Card]n5", "[Stnd]", "[Turn]", "own", "stand" }) << "[Turn]";
}

void TestTable::peerMovesChecked()
{
    QFETCH(QStringList, before);
    QFETCH(QString, move);
    TableFixture t(Role::Join, "0");
    FrmMain& table = t.table();
    if (before.value(0) != "nostart") {
        t.startSet();
        QVERIFY(table.setRunning() && !table.yourTurn());
    }
    t.deals({ 7 });
    for (const QString& step : before) {
        if (step == "nostart")
            continue;
        // Each set-up move must take effect, or the hostile move would be tried on another table.
        const QString was = t.snapshot();
        if (step == "own")
            QVERIFY(t.waitDeal());
        else if (step == "end")
            table.cmdTurn_Click();
        else if (step == "stand")
            table.cmdStand_Click();
        else
            t.peer(step);
        QVERIFY2(t.snapshot() != was, qPrintable("set-up move without effect: " + step));
        QVERIFY(!t.game->isEnding() && t.boxes->shown.isEmpty());
    }
    const QString snapshot = t.snapshot();
    t.peer(move);
    QCOMPARE(t.snapshot(), snapshot);
    QVERIFY(!t.game->isEnding() && t.boxes->shown.isEmpty());
}

void TestTable::starterFixedOnceBegun()
{
    TableFixture t(Role::Join, "-1");
    t.peer("[1p2p]1");
    QCOMPARE(t.match().starter(), std::optional(Role::Join));
    t.startSet();
    QVERIFY(t.table().yourTurn());
    t.peer("[1p2p]0");
    QCOMPARE(t.match().starter(), std::optional(Role::Join));
}

void TestTable::movesReachOnlyTheCurrentMatch()
{
    TableFixture t(Role::Join, "0");
    Match* const first = &t.match();
    first->finish(true);
    // The peer begins the next match while this player still looks at the result: no move
    // reaches either match.
    Match& next = t.game->matchForSetUp();
    QVERIFY(&next != first);
    t.peer(QStringLiteral("[Card]n5"));
    QVERIFY(first->table().lstOppPlay().isEmpty() && next.table().lstOppPlay().isEmpty());

    // Once the next match is current, its table takes them.
    t.game->leaveMatch();
    QCOMPARE(t.game->currentMatch(), &next);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    next.setStarter(Role::Host);
    QVERIFY(next.table().setLstYourDeck({ "m3", "g2", "p1", "p5" }));
    t.startSet();
    t.peer(QStringLiteral("[Card]n5"));
    QCOMPARE(next.table().lstOppPlay(), QStringList { "n5" });

    // A match that is gone takes nothing, and no move makes a new one.
    t.game->dropMatch();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const char* move : { "[Turn]", "[Stnd]", "[Card]n6", "[Hand]p11", "[Bust]1", "[Acc.]" })
        t.peer(QString::fromLatin1(move));
    QVERIFY(!t.game->currentMatch());
}

void TestTable::resultRecordedOnce()
{
    TableFixture t;
    PlayerLists& lists = t.game->lists();
    // Records and credits stop at the limit instead of wrapping.
    lists.setNumber(Detail::Wins, numeric::kNumberLimit);
    lists.setNumber(Detail::Credits, numeric::kNumberLimit - 1);
    t.match().setStake(numeric::kNumberLimit);
    QVERIFY(t.match().recordResult(true));
    QVERIFY(!t.match().recordResult(true));
    QVERIFY(!t.match().recordResult(false));
    QCOMPARE(lists.number(Detail::Wins), numeric::kNumberLimit);
    QCOMPARE(lists.number(Detail::Credits), numeric::kNumberLimit);
    QCOMPARE(lists.number(Detail::Losses), 0);
}


void TestTable::peerAboveTwentyLoses_data()
{
    // The peer reaches a total above 20 with its card, then goes on with a sequence of its own.
    // Whatever it says, a turn handed over or a stand completed above 20 is its loss; only a minus
    // card that brings it back to 20 or below keeps the set going.
    QTest::addColumn<int>("peerTotal");
    QTest::addColumn<QStringList>("sequence");
    QTest::addColumn<bool>("stood"); // this player stood before the peer's last turn
    QTest::addColumn<bool>("lost"); // the peer loses the set
    QTest::addColumn<bool>("decidedHere"); // this table decides and sends "[Bust]0"
    const QList<QStringList> sequences = { { kTurn }, { kStnd, kTurn }, { kStnd, "[Bust]1" }, { "[Hand]m61", kTurn } };
    for (const int total : { 21, 25, 30 }) {
        for (const QStringList& sequence : sequences) {
            for (const bool stood : { false, true }) {
                const bool minus = sequence.first().startsWith("[Hand]");
                const bool lost = !minus || total - 6 > rules::kTwenty;
                QTest::addRow("%d %s%s", total, qPrintable(sequence.join('+')), stood ? " after a stand" : "")
                    << total << sequence << stood << lost << (lost && sequence.last() == kTurn);
            }
        }
    }
}

void TestTable::peerAboveTwentyLoses()
{
    QFETCH(int, peerTotal);
    QFETCH(QStringList, sequence);
    QFETCH(bool, stood);
    QFETCH(bool, lost);
    QFETCH(bool, decidedHere);
    // The peer starts; two turns each at 10 and 2 leave it at 20 and this player at 4.
    TableFixture t(Role::Join, "0");
    FrmMain& table = t.table();
    t.startSet();
    t.deals({ 2, 2 });
    for (int turn = 0; turn < 2; ++turn) {
        t.peer("[Card]n10");
        t.peer(kTurn);
        QVERIFY(t.waitDeal());
        if (turn == 1 && stood)
            table.cmdStand_Click();
        else
            table.cmdTurn_Click();
    }
    t.peer(QStringLiteral("[Card]n%1").arg(peerTotal - 20));
    QCOMPARE(table.lblOppTotal(), peerTotal);
    t.mark();
    for (const QString& message : sequence)
        t.peer(message);

    QCOMPARE(table.setRunning(), !lost);
    QCOMPARE(t.since().contains("[Bust]0"), decidedHere);
    QCOMPARE(table.yourWins(), lost ? 1 : 0);
    QCOMPARE(table.oppWins(), 0);
    if (lost) {
        QCOMPARE(t.match().bust()->lblBust(), FrmBust::kWon);
        QCOMPARE(t.since().last(), QStringLiteral("♪win.wav"));
        return;
    }
    // Back at 20 or below: the turn is this player's, or, having stood, it goes straight back.
    QVERIFY(table.lblOppTotal() <= rules::kTwenty);
    if (stood)
        QCOMPARE(t.sends().last(), kTurn);
    else
        QVERIFY(table.yourTurn() && t.waitDeal());
}

void TestTable::peerMoveIsTimed()
{
    // The count runs exactly while the move is the peer's: its "[Play]", its turn, its continue,
    // its answer.
    TableFixture t(Role::Join, "0");
    FrmMain& table = t.table();
    const PeerMoveWatch& watch = t.game->link().peerWatch();
    QVERIFY(!watch.waiting());
    t.match().waiting().startWaiting();
    QVERIFY(watch.waiting());
    t.peer("[Play]");
    QVERIFY(!watch.waiting());
    // The first set is the peer's to begin.
    QTRY_VERIFY(table.setRunning());
    QVERIFY(watch.waiting());
    t.peer("[Card]n9");
    QVERIFY(watch.waiting());
    // A "[Play]" out of place ends no count.
    t.peer("[Play]");
    QVERIFY(watch.waiting());
    t.deals({ 4 });
    t.peer(kTurn);
    QVERIFY(!watch.waiting());
    QVERIFY(t.waitDeal());
    table.cmdTurn_Click();
    QVERIFY(watch.waiting());
    t.peer("[Card]n3");
    t.peer(kStnd);
    QVERIFY(watch.waiting());
    t.deals({ 2 });
    t.peer(kTurn);
    QVERIFY(t.waitDeal() && !watch.waiting());
    table.cmdStand_Click(); // 6 against 12: the set is decided here
    QVERIFY(t.match().bust());
    QVERIFY(watch.waiting());
    t.peer("[Rset]");
    QVERIFY(!watch.waiting());

    // The wager: from this player's offer until the answer.
    FrmWager& wager = t.match().loadWager();
    wager.enterScreen(QStringLiteral("200"));
    QVERIFY(!watch.waiting());
    wager.cmdcontinue_Click();
    QVERIFY(watch.waiting());
    wager.receiveOffer(10);
    QVERIFY(!watch.waiting());
}

void TestTable::stalledTurnGoesOverdue_data()
{
    QTest::addColumn<bool>("peerStarts"); // the turn is the set's first, else it follows this player's
    QTest::addColumn<QStringList>("moves"); // the peer's moves inside its turn, dripped evenly until past the limit
    QTest::addColumn<int>("inTime"); // how many of them come before the limit
    QTest::newRow("card, hand card, stand; first turn") << true << QStringList { "[Card]n5", "[Hand]p11", kStnd } << 2;
    QTest::newRow("card, hand card, stand; after this player's")
        << false << QStringList { "[Card]n5", "[Hand]p11", kStnd } << 2;
    QTest::newRow("card, stand") << true << QStringList { "[Card]n5", kStnd } << 1;
}

void TestTable::stalledTurnGoesOverdue()
{
    // A peer that drips its moves out one by one: the count runs from the start of its turn, so
    // the notice comes at the limit although moves keep coming, and the moves after it leave it up.
    QFETCH(bool, peerStarts);
    QFETCH(QStringList, moves);
    QFETCH(int, inTime);
    constexpr double kScale = 0.002;
    TableFixture t(peerStarts ? Role::Join : Role::Host, "0", { "m3", "g2", "p1", "p5" }, kScale);
    FrmMain& table = t.table();
    PeerMoveWatch& watch = t.game->link().peerWatch();
    t.deals({ 4 });
    t.startSet();
    if (!peerStarts) {
        QVERIFY(t.waitDeal());
        table.cmdTurn_Click();
    }
    QVERIFY(watch.waiting() && !table.yourTurn());

    // Each move at its own moment from the turn's start, the last one well past the limit.
    const int limitMs = Timing(kScale).interval(PeerMoveWatch::kLimitMs);
    int sent = 0;
    int sentWhenOverdue = -1;
    QObject::connect(&watch, &PeerMoveWatch::overdueChanged, &watch, [&](bool overdue) {
        if (overdue && sentWhenOverdue < 0)
            sentWhenOverdue = sent;
    });
    for (int i = 0; i < moves.size(); ++i) {
        const int at = limitMs * 6 * (i + 1) / (5 * moves.size());
        QTimer::singleShot(at, Qt::PreciseTimer, &watch, [&, i] {
            t.peer(moves.at(i));
            ++sent;
        });
    }
    QTRY_COMPARE(sent, moves.size());
    QTRY_VERIFY(watch.overdue());
    QCOMPARE(sentWhenOverdue, inTime);
    // Every move was taken: each but the stand put a card down.
    QCOMPARE(table.lstOppPlay().size(), moves.size() - 1);
    QVERIFY(watch.overdue() && table.setRunning() && !table.yourTurn());

    // Handing the turn over ends the count; the next turn of the peer starts a new one.
    t.peer(kTurn);
    QVERIFY(!watch.waiting() && table.yourTurn());
    QVERIFY(t.waitDeal());
    table.cmdTurn_Click();
    QVERIFY(watch.waiting() && !watch.overdue());
}

void TestTable::arrivedMovesAreNoSilence_data()
{
    QTest::addColumn<QStringList>("arrived"); // received before the limit, handled only after it
    QTest::addColumn<bool>("overdue");
    QTest::newRow("a burst of chat, then the peer's turn")
        << QStringList(200, QStringLiteral("[Chat]spam")) + QStringList { "[Card]n5", kTurn } << false;
    QTest::newRow("the turn, then chat") << QStringList { "[Card]n5", kTurn, "[Chat]gg" } << false;
    QTest::newRow("chat only") << QStringList(200, QStringLiteral("[Chat]spam")) << true;
    QTest::newRow("a card, no end of the turn") << QStringList { "[Card]n5" } << true;
}

void TestTable::arrivedMovesAreNoSilence()
{
    // The peer's messages arrive in time but are handled only after the limit (the pump was busy):
    // the watch waits for them, and is overdue only when they held no end of the turn.
    QFETCH(QStringList, arrived);
    QFETCH(bool, overdue);
    TableFixture t(Role::Join, "0", { "m3", "g2", "p1", "p5" }, 0.002);
    FrmMain& table = t.table();
    PeerMoveWatch& watch = t.game->link().peerWatch();
    MessagePump& pump = t.game->link().pump();
    t.deals({ 4 });
    t.startSet();
    QVERIFY(watch.waiting() && !table.yourTurn());
    QSignalSpy changes(&watch, &PeerMoveWatch::overdueChanged);

    QByteArray bytes;
    for (const QString& message : arrived)
        bytes += message.toLatin1() + '\x87';
    pump.dataArrived(bytes);
    QTRY_VERIFY(watch.waitingForArrived());
    QVERIFY(!watch.overdue() && changes.isEmpty());

    // A line after the limit does not put the watch off.
    pump.dataArrived(QByteArray("[Chat]late\x87"));
    for (int i = 0; i < 4 && pump.hasUnhandled(); ++i)
        pump.tick();
    QTRY_VERIFY(!watch.waitingForArrived());
    QCOMPARE(watch.overdue(), overdue);
    QCOMPARE(table.yourTurn(), !overdue);
    QCOMPARE(table.lstOppPlay().size(), qsizetype(arrived.contains("[Card]n5") ? 1 : 0));
}

QTEST_GUILESS_MAIN(TestTable)
#include "test_table.moc"
