// Two games in one process play whole matches over a real loopback connection at a fast clock,
// with no widget: every player action is one model call, scripted per player. The profiles on
// disk are checked after each match, quit and lost link.

#include "app/game.h"
#include "app/link.h"
#include "fake_platform.h"
#include "linked_players.h"
#include "lobby/frm_connect.h"
#include "match/frm_bust.h"
#include "match/frm_end_match.h"
#include "match/frm_main.h"
#include "match/frm_waiting.h"
#include "match/match.h"
#include "net/chat_rate_limit.h"
#include "net/message_catalogue.h"
#include "net/peer_move_watch.h"
#include "profile/frm_player.h"
#include "profile/player_archive.h"
#include "table_snapshot.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <sys/socket.h>

namespace {

// One player with its main-deck cards and its moves scripted: a copy that speaks only the older
// messages, so that its cards follow the script.
struct Player : linked::Player {
    explicit Player(quint16 port, double timeScale = 0.05)
        : linked::Player(port, timeScale, false)
    {
    }

    // The main-deck cards this player will be dealt, in order.
    void deals(const QList<int>& values)
    { *random = ScriptedRandom::dealing(values); }

    // What the lobby's continue does for the host: draw (here: choose) the starter and tell the peer.
    void drawStarter(const QString& starter)
    {
        game->currentOrNewMatch().setStarter(starterFromText(starter));
        game->TCPSend(MessageTag::WhoStarts, starter);
    }

    // What the deck and wager screens do up to the confirm: the table is reset, the stake taken,
    // the hand filled, the peer told, and the waiting screen shown.
    void confirmDeck(const QStringList& hand, int stake)
    {
        Match& match = game->currentOrNewMatch();
        match.table().ResetRound();
        game->lists().add(Detail::Credits, -stake);
        match.setStake(stake);
        game->link().setMatchUnderWay(true);
        match.table().ResetRound();
        QVERIFY(match.table().setLstYourDeck(hand));
        game->WritePlayerFile();
        game->TCPSend(MessageTag::Play);
        match.waiting().startWaiting();
    }

    FrmMain* table()
    {
        Match* match = game->currentMatch();
        return match ? &match->table() : nullptr;
    }
    FrmEndMatch* endMatch() { return game->currentMatch() ? game->currentMatch()->endMatch() : nullptr; }

    // One step of the script, when the table lets this player act.
    void act()
    {
        Match* match = game->currentMatch();
        if (!match || match->finished())
            return;
        if (FrmBust* bust = match->bust(); bust && bust->continueVisible()) {
            bust->cmdcontinue_Click();
            return;
        }
        FrmMain* t = table();
        if (!t->canEndTurn() || moves.isEmpty())
            return;
        const QString move = moves.takeFirst();
        if (move == "e")
            t->cmdTurn_Click();
        else if (move == "s")
            t->cmdStand_Click();
        else if (move.startsWith('h'))
            t->imgYourDeck_DblClick(move.mid(1).toInt());
        else if (move.startsWith('f'))
            t->imgFlip_Click(move.mid(1).toInt());
    }

    QStringList moves;
};

// A host and a joiner, linked and greeted.
struct Pair {
    Pair()
        : port(freePort())
        , ann(port)
        , bob(port)
    {
        ann.continueAs("Ann", Role::Host);
        bob.continueAs("Bob", Role::Join);
    }

    bool greeted() { return ann.chat().size() >= 3 && bob.chat().size() >= 3; }

    // Both players act until `done`; false when it never comes.
    bool play(const std::function<bool()>& done, int timeoutMs = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > timeoutMs)
                return false;
            if (ann.game)
                ann.act();
            if (bob.game)
                bob.act();
            QTest::qWait(1);
        }
        return true;
    }

    bool bothFinished()
    {
        return ann.endMatch() && bob.endMatch();
    }

    quint16 port;
    Player ann;
    Player bob;
};

using linked::record;

// Ann hosts; a bare socket joins and says its name, Mallory.
bool hostForRawPeer(Player& ann, QTcpSocket& peer, quint16 port)
{
    ann.continueAs("Ann", Role::Host);
    peer.connectToHost(QHostAddress::LocalHost, port);
    return peer.waitForConnected(5000) && peer.write("[Name]Mallory\x87") > 0
        && QTest::qWaitFor([&] { return ann.game->link().lobby() && ann.game->link().lobby()->chatEnabled(); })
        && QTest::qWaitFor([&] { return ann.game->opponentName() == QStringLiteral("Mallory"); });
}

// Written out here, one for one: "1 win", "0 losses".
QString statistics(const QString& opening, const QStringList& r)
{
    const auto count = [](const QString& n, const char* one, const char* many) {
        return n + QLatin1Char(' ') + QLatin1String(n == QStringLiteral("1") ? one : many);
    };
    return QStringLiteral("%1%2: %3, %4, %5, %6]")
        .arg(opening, r.at(0), count(r.at(1), "credit", "credits"), count(r.at(2), "win", "wins"),
            count(r.at(3), "loss", "losses"), count(r.at(4), "disconnect", "disconnects"));
}

const QStringList kAnnHand = { "m3", "g2", "p1", "p2" };
const QStringList kBobHand = { "p1", "p1", "m1", "p2" };

// Ann starts every set. Set 1 tied at 18; set 2 Ann ends on 24; set 3 Ann brings 23 back to 20
// with "m3" and Bob stands on 19; set 4 Ann fills her nine places with ones and stands by
// force on 9 against 15; set 5 Bob ends on 23 while Ann has stood; set 6 Ann is dealt to 20
// and Bob stands on 19: Ann takes the match 3 to 2.
const QList<int> kAnnDeals = { 10, 8, 10, 9, 5, 9, 8, 6, 1, 1, 1, 1, 1, 1, 1, 1, 1, 10, 9, 10, 10 };
const QStringList kAnnMoves = { "e", "s", "e", "e", "e", "e", "e", "h1", "e", "e", "e", "e", "e", "e", "e", "e", "e",
    "e", "s", "e" };
const QList<int> kBobDeals = { 10, 8, 9, 5, 7, 9, 3, 10, 5, 10, 8, 5, 10, 9 };
const QStringList kBobMoves = { "e", "s", "e", "e", "e", "e", "s", "e", "s", "e", "e", "e", "e", "s" };

} // namespace

class TestMatch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wholeMatchThenAnother();
    void quitOnTheTable();
    void linkLost_data();
    void linkLost();
    void hostilePeer();
    void chatFloodLeavesTheMoves();
    void opponentWhoDoesNotMoveCanBeLeft();
    void lastMessagesBeforeClose_data();
    void lastMessagesBeforeClose();
    void linkCutAtCertainLoss_data();
    void linkCutAtCertainLoss();
    void peerNeverReady_data();
    void peerNeverReady();
};

void TestMatch::wholeMatchThenAnother()
{
    Pair pair;
    Player& ann = pair.ann;
    Player& bob = pair.bob;
    QTRY_VERIFY(pair.greeted());
    ann.deals(kAnnDeals);
    bob.deals(kBobDeals);
    ann.moves = kAnnMoves;
    bob.moves = kBobMoves;

    // Ann is ready first: Bob's first tick after his confirm starts the set.
    ann.drawStarter("0");
    ann.confirmDeck(kAnnHand, 50);
    QTRY_VERIFY(bob.game->currentMatch() && bob.game->currentOrNewMatch().waiting().lblWaitingTag());
    QCOMPARE(bob.game->currentOrNewMatch().starter(), std::optional(Role::Host));
    // Ann's poll runs, and a round of it now starts nothing before Bob's "[Play]".
    FrmWaiting& annWaiting = ann.game->currentOrNewMatch().waiting();
    QVERIFY(annWaiting.isWaiting() && !annWaiting.lblWaitingTag());
    annWaiting.startIfDue();
    QVERIFY(annWaiting.isWaiting() && !ann.table()->setRunning());
    bob.confirmDeck(kBobHand, 50);
    QTRY_VERIFY(ann.table()->setRunning() && bob.table()->setRunning());
    QVERIFY(!ann.game->isShowing(Screen::Waiting) && ann.game->isShowing(Screen::Main));

    // The table's chat goes through the lobby's.
    ann.table()->sendChatLine("good luck");
    QTRY_COMPARE(bob.chat().first(), QStringLiteral("Ann: good luck"));
    QCOMPARE(bob.table()->txtOutput(), bob.game->link().lobby()->txtOutput());
    QCOMPARE(ann.table()->txtSend(), QString());

    // Tie, lost, won, lost with nine cards, won, won.
    QList<QList<int>> markers;
    bool mirrored = true;
    QVERIFY(pair.play([&] {
        FrmMain* t = ann.table();
        const QList<int> score = { t->yourWins(), t->oppWins() };
        if (markers.isEmpty() || markers.last() != score)
            markers.append(score);
        // While both play a set, both tables show the same markers, mirrored.
        FrmMain* other = bob.table();
        if (other->setRunning() && t->setRunning())
            mirrored = mirrored && other->yourWins() == t->oppWins() && other->oppWins() == t->yourWins();
        return pair.bothFinished();
    }));
    QVERIFY(mirrored);
    QCOMPARE(markers, QList<QList<int>>({ { 0, 0 }, { 0, 1 }, { 1, 1 }, { 1, 2 }, { 2, 2 }, { 3, 2 } }));
    QVERIFY(ann.moves.isEmpty() && bob.moves.isEmpty());
    QCOMPARE(ann.endMatch()->lblEnd(), FrmEndMatch::kWon);
    QCOMPARE(bob.endMatch()->lblEnd(), FrmEndMatch::kLost);
    // Both sides are told the deciding set, the sets, the credits and the record after the match.
    QCOMPARE(bob.table()->yourWins(), 2);
    QCOMPARE(bob.table()->oppWins(), 3);
    QCOMPARE(ann.endMatch()->lblSet(), FrmBust::kWon);
    QCOMPARE(bob.endMatch()->lblSet(), FrmBust::kLost);
    // One set told from both sides: Ann's "You stood on…" is Bob's "Your opponent stood on…".
    QCOMPARE(QString(bob.endMatch()->lblReason()).replace("Your opponent", "You").replace("your ", "your opponent's "),
        ann.endMatch()->lblReason());
    QCOMPARE(ann.endMatch()->summary(),
        QStringList({ "Sets: you 3, your opponent 2.", "You won 50 credits.", "Your record: 1 win, 0 losses; 250 credits." }));
    QCOMPARE(bob.endMatch()->summary(),
        QStringList({ "Sets: you 2, your opponent 3.", "You lost 50 credits.", "Your record: 0 wins, 1 loss; 150 credits." }));
    QCOMPARE(ann.table()->lstYourPlay().size(), 2);
    QVERIFY(!ann.table()->enabled() && !bob.table()->enabled());

    const QStringList annRecord = record(250, 1, 0, 0, "Ann");
    const QStringList bobRecord = record(150, 0, 1, 0, "Bob");
    QCOMPARE(record(ann.saved()->lstPlayerDetails), annRecord);
    QCOMPARE(record(bob.saved()->lstPlayerDetails), bobRecord);
    QVERIFY(!ann.game->link().matchUnderWay() && !bob.game->link().matchUnderWay());

    // "ok" and the summary come a second later.
    QTRY_VERIFY(ann.endMatch()->continueVisible() && bob.endMatch()->continueVisible());
    const QString dashes(35, '-');
    // Bob's summary may already be on top of Ann's own block.
    const qsizetype top = ann.chat().indexOf(statistics("[(You) ", annRecord));
    QVERIFY(top == 0 || top == 1);
    QCOMPARE(ann.chat().mid(top, 4), QStringList({ statistics("[(You) ", annRecord), dashes, "[Game Completed]", dashes }));
    QTRY_VERIFY(bob.chat().contains(statistics("[", annRecord)));
    QTRY_VERIFY(ann.chat().contains(statistics("[", bobRecord)));

    // Ann goes back first and begins the next match before Bob has left this one.
    ann.endMatch()->cmdcontinue_Click();
    QVERIFY(ann.game->isShowing(Screen::Connect) && !ann.game->isShowing(Screen::EndMatch));
    QVERIFY(!ann.game->isShowing(Screen::Main));
    QVERIFY(!ann.game->link().lobby()->continueVisible());
    QTRY_VERIFY(!ann.game->currentMatch());
    QTRY_VERIFY(ann.game->link().lobby()->continueVisible());
    ann.deals({ 5, 5, 5 });
    bob.deals({ 10, 10, 10 });
    ann.moves = { "s", "s", "s" };
    bob.moves = { "s", "s", "s" };
    ann.drawStarter("1");
    ann.confirmDeck(kAnnHand, 20);
    // Bob still looks at the last result; what Ann sent is kept for the next match.
    QTRY_VERIFY(bob.game->matchForSetUp().waiting().lblWaitingTag());
    QVERIFY(bob.endMatch());
    QCOMPARE(bob.game->currentOrNewMatch().starter(), std::optional(Role::Host));
    bob.endMatch()->cmdcontinue_Click();
    QTRY_VERIFY(bob.game->isShowing(Screen::Connect));
    QVERIFY(bob.game->currentMatch());
    QCOMPARE(bob.game->currentOrNewMatch().starter(), std::optional(Role::Join));
    QVERIFY(bob.game->currentOrNewMatch().waiting().lblWaitingTag());
    QVERIFY(!bob.game->currentOrNewMatch().table().setRunning());
    bob.confirmDeck(kBobHand, 20);
    // A fresh table: no markers, no cards from the last match.
    QVERIFY(pair.play([&] { return pair.bothFinished(); }));
    QCOMPARE(bob.endMatch()->lblEnd(), FrmEndMatch::kWon);
    QCOMPARE(record(ann.saved()->lstPlayerDetails), record(230, 1, 1, 0, "Ann"));
    QCOMPARE(record(bob.saved()->lstPlayerDetails), record(170, 1, 1, 0, "Bob"));
    QVERIFY(ann.boxes->shown.isEmpty() && bob.boxes->shown.isEmpty());
}

void TestMatch::quitOnTheTable()
{
    Pair pair;
    Player& ann = pair.ann;
    Player& bob = pair.bob;
    QTRY_VERIFY(pair.greeted());
    // Bob is ready first this time.
    ann.drawStarter("1");
    QTRY_COMPARE(bob.game->currentOrNewMatch().starter(), std::optional(Role::Join));
    bob.confirmDeck(kBobHand, 30);
    QTRY_VERIFY(ann.game->currentOrNewMatch().waiting().lblWaitingTag());
    ann.confirmDeck(kAnnHand, 30);
    QTRY_VERIFY(bob.table()->canEndTurn());
    QVERIFY(ann.table()->setRunning() && !ann.table()->yourTurn());

    ann.table()->sendChatLine("/quit");
    QTRY_VERIFY(ann.game->hasEnded());
    QTRY_VERIFY(bob.backOnSetup());
    QCOMPARE(bob.boxes->shown.last().request.text, QStringLiteral("Opponent has quit! You Win!"));
    QVERIFY(!bob.game->currentMatch());
    QCOMPARE(record(ann.saved()->lstPlayerDetails), record(170, 0, 1, 0, "Ann"));
    QCOMPARE(record(bob.saved()->lstPlayerDetails), record(230, 1, 0, 0, "Bob"));
}

void TestMatch::linkLost_data()
{
    QTest::addColumn<QString>("stage");
    QTest::newRow("while waiting") << "waiting";
    QTest::newRow("during a set") << "set";
    QTest::newRow("as the match ends") << "end";
}

void TestMatch::linkLost()
{
    QFETCH(QString, stage);
    Pair pair;
    Player& ann = pair.ann;
    Player& bob = pair.bob;
    QTRY_VERIFY(pair.greeted());
    ann.drawStarter("1");
    ann.confirmDeck(kAnnHand, 40);
    const bool atEnd = stage == "end";
    if (stage != "waiting")
        bob.confirmDeck(kBobHand, 40);
    if (atEnd) {
        ann.deals({ 5, 5, 5 });
        bob.deals({ 10, 10, 10 });
        ann.moves = { "s", "s", "s" };
        bob.moves = { "s", "s", "s" };
        // Bob's program goes the moment his result is recorded.
        QVERIFY(pair.play([&] { return bob.endMatch() != nullptr; }));
        QCOMPARE(record(bob.saved()->lstPlayerDetails), record(240, 1, 0, 0, "Bob"));
    } else if (stage == "set") {
        QTRY_VERIFY(bob.table()->canEndTurn());
    } else {
        QTRY_VERIFY(ann.game->isShowing(Screen::Waiting));
    }
    bob.game.reset();

    QTRY_VERIFY(ann.backOnSetup());
    // The match had its result before the link went: the end took nothing.
    QCOMPARE(ann.boxes->shown.last().request.text,
        atEnd ? QStringLiteral("Connection Closed\nBob left. Choose Host or Join to play again.\n"
                               "The lost link changed neither your credits nor your record.")
              : QStringLiteral("Connection Closed\nYour stake of 40 credits was returned. A disconnect was recorded."));
    QVERIFY(!ann.game->currentMatch());
    for (const Screen screen : { Screen::Main, Screen::EndMatch, Screen::Bust, Screen::Waiting })
        QVERIFY(!ann.game->isShowing(screen));
    // One record per match: the loss, or the disconnect with the stake back, never both.
    QCOMPARE(record(ann.saved()->lstPlayerDetails), atEnd ? record(160, 0, 1, 0, "Ann") : record(200, 0, 0, 1, "Ann"));
}

void TestMatch::hostilePeer()
{
    const quint16 port = freePort();
    Player ann(port);
    QTcpSocket peer;
    QVERIFY(hostForRawPeer(ann, peer, port));
    const auto sendAndWait = [&](const QByteArray& messages, const QString& marker) {
        peer.write(messages + "[Chat]" + marker.toLatin1() + "\x87");
        peer.flush();
        return QTest::qWaitFor([&] { return ann.chat().value(0) == marker; }, 10000);
    };

    // Moves before any set.
    ann.drawStarter("0");
    QVERIFY(sendAndWait("[Card]n5\x87[Turn]\x87[Stnd]\x87[Bust]1\x87[Hand]p11\x87", "early"));
    // The starter is the host's draw: a joiner cannot choose it.
    QVERIFY(sendAndWait("[1p2p]1\x87", "starter"));
    QCOMPARE(ann.game->currentOrNewMatch().starter(), std::optional(Role::Host));
    ann.deals({ 6 });
    ann.confirmDeck(kAnnHand, 0);
    QVERIFY(ann.table()->lstOppPlay().isEmpty());
    peer.write("[Play]\x87");
    QTRY_VERIFY(ann.table()->canEndTurn());
    FrmMain& table = *ann.table();
    const QString mine = tableSnapshot(table, ann.game->link().peerWatch());

    // Out of turn, during Ann's turn.
    QVERIFY(sendAndWait("[Card]n5\x87[Hand]p11\x87[Stnd]\x87[Turn]\x87[Bust]1\x87[Bust]0\x87[1p2p]1\x87[Rset]\x87", "one"));
    QCOMPARE(tableSnapshot(table, ann.game->link().peerWatch()), mine);

    // Out of place, during the peer's turn.
    table.cmdTurn_Click();
    QVERIFY(sendAndWait("[Card]n5\x87[Card]n6\x87[Hand]p15\x87[Hand]p11\x87[Hand]p12\x87[Hand]f31\x87[Bust]1\x87[Bust]2\x87"
                        "[Card]n99\x87[Hand]p1\x87",
        "two"));
    QCOMPARE(table.lstOppPlay(), QStringList({ "n5", "p1" }));
    QCOMPARE(table.lblOppTotal(), 6);
    QVERIFY(table.setRunning() && !table.yourTurn());
    QVERIFY(sendAndWait("[Hand]p21\x87[Turn]\x87", "three"));
    QVERIFY(table.yourTurn());
    QTRY_VERIFY(table.canEndTurn());
    QCOMPARE(table.lstYourPlay(), QStringList({ "n6", "n6" }));
    QVERIFY(ann.boxes->shown.isEmpty() && !ann.game->isEnding());
}

void TestMatch::chatFloodLeavesTheMoves()
{
    // A peer that floods the chat in its turn, then plays: the chat is cut to the rate with one
    // notice, and the card and the end of the turn behind it are taken. A slower clock than the
    // other tests' keeps the whole burst inside the limit's one second however busy the machine.
    const quint16 port = freePort();
    Player ann(port, 0.5);
    QTcpSocket peer;
    QVERIFY(hostForRawPeer(ann, peer, port));
    ann.drawStarter("0");
    ann.deals({ 6 });
    ann.confirmDeck(kAnnHand, 0);
    peer.write("[Play]\x87");
    QTRY_VERIFY(ann.table() && ann.table()->canEndTurn());
    FrmMain& table = *ann.table();
    table.cmdTurn_Click();
    QTRY_VERIFY(!table.yourTurn());
    const qsizetype chatBefore = ann.chat().size();

    QByteArray flood;
    for (int i = 0; i < 300; ++i)
        flood += "[Chat]spam " + QByteArray::number(i) + "\x87";
    peer.write(flood + "[Card]n5\x87[Turn]\x87");
    peer.flush();
    QTRY_VERIFY(table.yourTurn());
    QCOMPARE(table.lstOppPlay(), QStringList { "n5" });
    const QStringList chat = ann.chat().mid(0, ann.chat().size() - chatBefore);
    QCOMPARE(chat.count(ChatRateLimit::kNotice), 1);
    QCOMPARE(chat.filter(QStringLiteral("spam")).size(), ChatRateLimit::kLines);
    // Shown in order, the first ones.
    QCOMPARE(chat.filter(QStringLiteral("spam")).last(), QStringLiteral("spam 0"));
    QVERIFY(ann.boxes->shown.isEmpty() && !ann.game->isEnding());
}

void TestMatch::opponentWhoDoesNotMoveCanBeLeft()
{
    // A fast clock: three minutes pass in under two seconds.
    const quint16 port = freePort();
    Player ann(port, 0.01);
    Player bob(port, 0.01);
    ann.continueAs("Ann", Role::Host);
    bob.continueAs("Bob", Role::Join);
    QTRY_VERIFY(ann.chat().size() >= 3 && bob.chat().size() >= 3);
    ann.drawStarter("0");
    ann.deals({ 5, 5 });
    bob.deals({ 4, 4 });
    ann.confirmDeck(kAnnHand, 20);
    bob.confirmDeck(kBobHand, 20);
    QTRY_VERIFY(ann.table() && ann.table()->canEndTurn());
    PeerMoveWatch& watch = ann.game->link().peerWatch();
    QVERIFY(!watch.waiting());
    ann.table()->cmdTurn_Click();

    // Bob is dealt his card and then does nothing; the set goes on meanwhile.
    QTRY_VERIFY(bob.table()->canEndTurn());
    QVERIFY(watch.waiting() && !watch.overdue());
    QTRY_VERIFY_WITH_TIMEOUT(watch.overdue(), 10000);
    QVERIFY(ann.table()->setRunning() && !bob.game->link().peerWatch().waiting());
    // His move hides the notice.
    bob.table()->cmdTurn_Click();
    QTRY_VERIFY(!watch.overdue() && ann.table()->canEndTurn());
    ann.table()->cmdTurn_Click();
    QTRY_VERIFY_WITH_TIMEOUT(watch.overdue(), 10000);

    // Leaving ends the link as a closed one, on both sides.
    ann.game->link().leaveIdlePeer();
    QTRY_VERIFY(ann.backOnSetup() && bob.backOnSetup());
    const QString outcome = QStringLiteral("\nYour stake of 20 credits was returned. A disconnect was recorded.");
    QCOMPARE(ann.boxes->shown.last().request.text,
        QStringLiteral("You left: your opponent had not moved for 3 minutes.") + outcome);
    QCOMPARE(bob.boxes->shown.last().request.text, QStringLiteral("Connection Closed") + outcome);
    QCOMPARE(record(ann.saved()->lstPlayerDetails), record(200, 0, 0, 1, "Ann"));
    QCOMPARE(record(bob.saved()->lstPlayerDetails), record(200, 0, 0, 1, "Bob"));
}

void TestMatch::lastMessagesBeforeClose_data()
{
    QTest::addColumn<bool>("quit"); // the last word is "[Quit]"; otherwise a conceded third set
    QTest::newRow("quit, then close") << true;
    QTest::newRow("third set conceded, then close") << false;
}

void TestMatch::lastMessagesBeforeClose()
{
    // What the peer said just before it closed is handled before the link's end is.
    QFETCH(bool, quit);
    const quint16 port = freePort();
    Player ann(port);
    QTcpSocket peer;
    QVERIFY(hostForRawPeer(ann, peer, port));
    // The peer starts every set; Ann is dealt fives and ends her turns.
    ann.drawStarter("1");
    ann.deals({ 5 });
    ann.confirmDeck(kAnnHand, 30);
    peer.write("[Play]\x87");
    QTRY_VERIFY(ann.table() && ann.table()->setRunning());
    FrmMain& table = *ann.table();

    // Two sets that the peer ends above 20 and concedes: Ann has two set wins.
    const auto peerReachesTwentyFour = [&] {
        for (int turn = 0; turn < 2; ++turn) {
            peer.write("[Card]n8\x87[Turn]\x87");
            if (!QTest::qWaitFor([&] { return table.canEndTurn(); }))
                return false;
            table.cmdTurn_Click();
        }
        return QTest::qWaitFor([&] { return !table.yourTurn(); });
    };
    for (int set = 0; set < (quit ? 0 : 2); ++set) {
        QVERIFY(peerReachesTwentyFour());
        peer.write("[Card]n8\x87[Bust]1\x87");
        QTRY_VERIFY(ann.game->currentOrNewMatch().bust() && ann.game->currentOrNewMatch().bust()->continueVisible());
        ann.game->currentOrNewMatch().bust()->cmdcontinue_Click();
        peer.write("[Rset]\x87");
        QTRY_VERIFY(table.setRunning());
    }
    if (!quit) {
        QVERIFY(peerReachesTwentyFour());
        QCOMPARE(table.yourWins(), 2);
    }

    // The last word and the close leave together.
    peer.write(quit ? "[Quit]\x87" : "[Card]n8\x87[Bust]1\x87");
    peer.disconnectFromHost();
    QTRY_VERIFY(ann.backOnSetup());
    const QString box = ann.boxes->shown.last().request.text;
    if (quit)
        QCOMPARE(box, QStringLiteral("Opponent has quit! You Win!"));
    else
        QCOMPARE(box, QStringLiteral("Connection Closed\nThe lost link changed neither your credits nor your record."));
    // The match is won, both stakes are Ann's, and no disconnect is counted.
    QCOMPARE(record(ann.saved()->lstPlayerDetails), record(230, 1, 0, 0, "Ann"));
}

namespace {

const QString kWonAtCut
    = QStringLiteral("Your opponent's set was already lost when the link ended. The match is yours.\n"
                     "Both stakes, 60 credits, are yours. The win was recorded.");
const QString kLostAtCut
    = QStringLiteral("Your opponent had already won the set when the link ended. The match is lost.\n"
                     "Your stake of 30 credits was lost. The loss was recorded.");
const QString kClosedAtCut
    = QStringLiteral("Connection Closed\nYour stake of 30 credits was returned. A disconnect was recorded.");

} // namespace

void TestMatch::linkCutAtCertainLoss_data()
{
    QTest::addColumn<QString>("before"); // the sets already played: W won by Ann, L by the peer
    QTest::addColumn<bool>("annStands"); // Ann stands on 18 in the last set, else she ends her turns there
    QTest::addColumn<QByteArray>("last"); // the peer's last moves, on 16, before the link goes
    QTest::addColumn<QString>("cut"); // close, reset, or an error the system reports
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("after");
    const QStringList won = record(230, 1, 0, 0, "Ann");
    const QStringList lost = record(170, 0, 1, 0, "Ann");
    const QStringList disconnect = record(200, 0, 0, 1, "Ann");
    const QByteArray standsOn24 = "[Card]n8\x87[Stnd]\x87";
    // The deciding set, certain: the match is Ann's, however the link went.
    QTest::newRow("stood above 20, closed") << "WW" << false << standsOn24 << "close" << kWonAtCut << won;
    QTest::newRow("stood above 20, reset") << "WW" << false << standsOn24 << "reset" << kWonAtCut << won;
    QTest::newRow("stood above 20, system error") << "WW" << false << standsOn24 << "error" << kWonAtCut << won;
    QTest::newRow("above 20 after its hand card, closed")
        << "WW" << false << QByteArray("[Card]n8\x87[Hand]p11\x87") << "close" << kWonAtCut << won;
    QTest::newRow("both stood, peer lower, reset")
        << "WW" << true << QByteArray("[Card]n1\x87[Stnd]\x87") << "reset" << kWonAtCut << won;
    // What the table knows counts both ways: a set the peer had won takes the match from Ann.
    QTest::newRow("both stood, peer higher, closed")
        << "LL" << true << QByteArray("[Card]n3\x87[Stnd]\x87") << "close" << kLostAtCut << lost;
    // Not certain, or not deciding: the lost-link rule.
    QTest::newRow("both stood, level") << "WW" << true << QByteArray("[Card]n2\x87[Stnd]\x87") << "close"
                                       << kClosedAtCut << disconnect;
    QTest::newRow("above 20, a hand card left")
        << "WW" << false << QByteArray("[Card]n8\x87") << "close" << kClosedAtCut << disconnect;
    QTest::newRow("20 or below, not stood")
        << "WW" << false << QByteArray("[Card]n4\x87") << "reset" << kClosedAtCut << disconnect;
    QTest::newRow("first set, stood above 20") << "" << false << standsOn24 << "close" << kClosedAtCut << disconnect;
    QTest::newRow("third set, one each before, reset")
        << "WL" << false << standsOn24 << "reset" << kClosedAtCut << disconnect;
}

void TestMatch::linkCutAtCertainLoss()
{
    // A peer that cuts the link the moment a set is certain: what Ann's table knows is settled first.
    QFETCH(QString, before);
    QFETCH(bool, annStands);
    QFETCH(QByteArray, last);
    QFETCH(QString, cut);
    QFETCH(QString, box);
    QFETCH(QStringList, after);
    const quint16 port = freePort();
    Player ann(port);
    QTcpSocket peer;
    QVERIFY(hostForRawPeer(ann, peer, port));
    int markers = 0;
    const auto sendAndWait = [&](const QByteArray& messages) {
        const QString marker = QStringLiteral("marker %1").arg(++markers);
        peer.write(messages + "[Chat]" + marker.toLatin1() + "\x87");
        peer.flush();
        return QTest::qWaitFor([&] { return ann.chat().value(0) == marker; }, 10000);
    };
    // The peer starts every set; Ann is dealt nines.
    ann.drawStarter("1");
    ann.deals({ 9 });
    ann.confirmDeck(kAnnHand, 30);
    peer.write("[Play]\x87");
    QTRY_VERIFY(ann.table() && ann.table()->setRunning());
    FrmMain& table = *ann.table();
    // Two turns each: the peer on 16, Ann on 18 (stood if she stands), the peer to move.
    const auto twoTurns = [&](bool stand) {
        for (int turn = 0; turn < 2; ++turn) {
            peer.write("[Card]n8\x87[Turn]\x87");
            if (!QTest::qWaitFor([&] { return table.canEndTurn(); }))
                return false;
            if (turn == 1 && stand)
                table.cmdStand_Click();
            else
                table.cmdTurn_Click();
        }
        return QTest::qWaitFor([&] { return !table.yourTurn(); });
    };
    for (const QChar set : before) {
        const bool annWins = set == 'W';
        QVERIFY(twoTurns(!annWins));
        // Above 20 and conceded, or 19 against Ann's 18.
        QVERIFY(sendAndWait(annWins ? "[Card]n8\x87[Bust]1\x87" : "[Card]n3\x87[Stnd]\x87[Bust]0\x87"));
        FrmBust* bust = ann.game->currentOrNewMatch().bust();
        QVERIFY(bust);
        QTRY_VERIFY(bust->continueVisible());
        bust->cmdcontinue_Click();
        peer.write("[Rset]\x87");
        QTRY_VERIFY(table.setRunning());
    }
    QCOMPARE(table.yourWins(), int(before.count('W')));
    QCOMPARE(table.oppWins(), int(before.count('L')));
    QVERIFY(twoTurns(annStands));
    QVERIFY(sendAndWait(last));
    QVERIFY(table.setRunning());

    if (cut == "close") {
        peer.disconnectFromHost();
    } else if (cut == "reset") {
        // No lingering: the close is a reset.
        const linger now { 1, 0 };
        QVERIFY(::setsockopt(int(peer.socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now) == 0);
        peer.abort();
    } else {
        Q_EMIT ann.game->link().lobby()->tcpSock().socketError(
            int(QAbstractSocket::NetworkError), QStringLiteral("Network unreachable"));
    }
    QTRY_VERIFY(ann.backOnSetup());
    QCOMPARE(ann.boxes->shown.size(), 1);
    QCOMPARE(ann.boxes->shown.last().request.text, box);
    QCOMPARE(record(ann.saved()->lstPlayerDetails), after);
}

void TestMatch::peerNeverReady_data()
{
    QTest::addColumn<bool>("late"); // the peer's "[Play]" comes after the notice; else Ann leaves
    QTest::newRow("Ann leaves") << false;
    QTest::newRow("the peer is ready late") << true;
}

void TestMatch::peerNeverReady()
{
    // The peer agreed the wager and does not send "[Play]": the watch counts on the waiting screen.
    QFETCH(bool, late);
    // A fast clock: three minutes pass in under two seconds.
    constexpr double kScale = 0.01;
    const quint16 port = freePort();
    Player ann(port, kScale);
    QTcpSocket peer;
    QTimer keepAlive;
    QObject::connect(&keepAlive, &QTimer::timeout, &peer, [&peer] { peer.write("Dud\x87"); });
    ann.continueAs("Ann", Role::Host);
    peer.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(peer.waitForConnected(5000));
    peer.write("[Name]Mallory\x87");
    keepAlive.start(Timing(kScale).interval(10000) / 2);
    QTRY_COMPARE(ann.game->opponentName(), QStringLiteral("Mallory"));
    ann.drawStarter("0");
    ann.deals({ 5 });
    ann.confirmDeck(kAnnHand, 30);
    PeerMoveWatch& watch = ann.game->link().peerWatch();
    QVERIFY(ann.game->isShowing(Screen::Waiting));
    QVERIFY(watch.waiting() && !watch.overdue());
    QTRY_VERIFY_WITH_TIMEOUT(watch.overdue(), 20000);
    QVERIFY(ann.game->isShowing(Screen::Waiting) && !ann.table()->setRunning());

    if (late) {
        // The notice goes and the first set starts, Ann's to begin.
        peer.write("[Play]\x87");
        QTRY_VERIFY(ann.table()->setRunning() && ann.table()->canEndTurn());
        QVERIFY(!watch.waiting() && !ann.game->isShowing(Screen::Waiting));
        QVERIFY(ann.boxes->shown.isEmpty());
        return;
    }
    // Leave: the closed-link rule, the stake back and a disconnect.
    ann.game->link().leaveIdlePeer();
    QTRY_VERIFY(ann.backOnSetup());
    QCOMPARE(ann.boxes->shown.last().request.text,
        QStringLiteral("You left: your opponent had not moved for 3 minutes.\n"
                       "Your stake of 30 credits was returned. A disconnect was recorded."));
    QCOMPARE(record(ann.saved()->lstPlayerDetails), record(200, 0, 0, 1, "Ann"));
    QTRY_COMPARE(peer.state(), QAbstractSocket::UnconnectedState);
}

QTEST_GUILESS_MAIN(TestMatch)
#include "test_match.moc"
