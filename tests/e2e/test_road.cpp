// The whole road of a match between two games without widgets, through the same model calls
// the screens make: lobby, wager, deck screen with the shop, table, end of match, lobby again;
// and a link lost at each stage of the road, with the profiles on disk checked.

#include "linked_players.h"
#include "match/frm_bust.h"
#include "match/frm_end_match.h"
#include "match/frm_main.h"
#include "match/frm_waiting.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace linked;

namespace {

// Stands whenever the table lets this player act, and moves on after each set.
void act(Player& player)
{
    if (!player.game)
        return;
    Match* match = player.game->currentMatch();
    if (!match || match->finished())
        return;
    if (FrmBust* bust = match->bust(); bust && bust->continueVisible()) {
        bust->cmdcontinue_Click();
        return;
    }
    FrmMain& table = match->table();
    if (table.canStand())
        table.cmdStand_Click();
}

FrmEndMatch* endMatch(Player& player)
{
    Match* match = player.game->currentMatch();
    return match ? match->endMatch() : nullptr;
}

template <class Both>
bool playToTheEnd(Both& pair)
{
    QElapsedTimer clock;
    clock.start();
    while (!(endMatch(pair.ann) && endMatch(pair.bob))) {
        if (clock.elapsed() > 60000)
            return false;
        act(pair.ann);
        act(pair.bob);
        QTest::qWait(1);
    }
    return true;
}

// The host offers, the joiner accepts.
bool agree(Pair& pair, const QString& stake)
{
    pair.ann.wager().setTxtWager(stake);
    pair.ann.wager().cmdcontinue_Click();
    if (!QTest::qWaitFor([&] { return pair.bob.wager().state() == WagerState::Considering; }, 10000))
        return false;
    return pair.bob.acceptOffer()
        && QTest::qWaitFor([&] { return pair.ann.wager().state() == WagerState::Agreed; }, 10000);
}

bool confirm(Player& player)
{
    FrmCards& cards = player.cards();
    if (!QTest::qWaitFor([&] { return cards.buttonVisible(DeckButton::Continue); }, 10000))
        return false;
    cards.cmdcontinue_Click();
    return cards.confirmed();
}

void buy(FrmCards& cards, CardKind kind, int value)
{
    cards.cmdBuy_Click();
    cards.menu_Click(kind, value);
    cards.cmdTrade_Click();
    cards.cmdDeck_Click();
}

} // namespace

class TestRoad : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void twoMatchesWithTheShopBetween();
    void deckScreenChat();
    void linkLost_data();
    void linkLost();
    void olderGamePlaysForNothing();
    void leaveForSetup_data();
    void leaveForSetup();
};

void TestRoad::twoMatchesWithTheShopBetween()
{
    Pair pair;
    QVERIFY(pair.greeted());
    Player& ann = pair.ann;
    Player& bob = pair.bob;
    // Both stand on their first card; the two copies draw the cards together, so either may win.

    // First match: a wager of 30; Ann buys a +6 and puts it in her first slot.
    QVERIFY(ann.start());
    QVERIFY(bob.start());
    QVERIFY(agree(pair, "30"));
    FrmCards& annCards = ann.cards();
    QTRY_VERIFY(annCards.buttonVisible(DeckButton::Continue));
    buy(annCards, CardKind::Plus, 6);
    annCards.deck_Click(1);
    annCards.menu_Click(CardKind::Plus, 6);
    QCOMPARE(ann.game->lists().lstSideDeck.at(0), QStringLiteral("p6"));
    QCOMPARE(ann.game->lists().lstCards, QStringList({ "p1" }));
    QCOMPARE(annCards.lblCredits(), QStringLiteral("70"));
    // The deck screen's chat goes through the lobby, and its copy follows the log.
    annCards.setTxtSend("nearly ready");
    annCards.txtSend_KeyPress(FrmConnect::kEnterKey);
    QCOMPARE(annCards.txtSend(), QString());
    QTRY_COMPARE(bob.chat().value(0), QStringLiteral("Ann: nearly ready"));
    QTRY_COMPARE(bob.cards().txtOutput(), bob.lobby().txtOutput());
    QVERIFY(annCards.txtOutput().startsWith("Ann: nearly ready\r\n"));

    QVERIFY(confirm(ann));
    QVERIFY(ann.game->isShowing(Screen::Waiting));
    QVERIFY(confirm(bob));
    QTRY_COMPARE(bob.chat().value(0), QStringLiteral("[Ann is ready to play.]"));
    QTRY_VERIFY(ann.game->currentOrNewMatch().table().setRunning() || endMatch(ann));
    // The hand is four of the deck's cards, flip cards as plus.
    const QStringList hand = ann.game->currentOrNewMatch().table().lstYourDeck();
    QCOMPARE(hand.size(), 4);
    QVERIFY(playToTheEnd(pair));
    const bool annWonFirst = endMatch(ann)->lblEnd() == FrmEndMatch::kWon;
    QCOMPARE(endMatch(bob)->lblEnd(), annWonFirst ? FrmEndMatch::kLost : FrmEndMatch::kWon);
    QCOMPARE(record(ann.saved()->lstPlayerDetails), annWonFirst ? record(130, 1, 0, 0, "Ann") : record(70, 0, 1, 0, "Ann"));
    QCOMPARE(record(bob.saved()->lstPlayerDetails), annWonFirst ? record(170, 0, 1, 0, "Bob") : record(230, 1, 0, 0, "Bob"));
    QCOMPARE(ann.saved()->lstSideDeck.at(0), QStringLiteral("p6"));
    QCOMPARE(ann.saved()->lstCards, QStringList({ "p1" }));

    // Ann goes back first and offers the next wager while Bob still looks at his result.
    QTRY_VERIFY(endMatch(ann)->continueVisible());
    endMatch(ann)->cmdcontinue_Click();
    QVERIFY(ann.game->isShowing(Screen::Connect));
    QVERIFY(ann.start());
    // A fresh negotiation and a fresh deck screen.
    QCOMPARE(ann.wager().state(), WagerState::Editing);
    QCOMPARE(ann.cards().lblWager(), QString());
    ann.wager().setTxtWager("10");
    ann.wager().cmdcontinue_Click();
    QTRY_VERIFY(bob.game->matchForSetUp().wager()
        && bob.game->matchForSetUp().wager()->state() == WagerState::Considering);
    QTRY_VERIFY(endMatch(bob) && endMatch(bob)->continueVisible());
    endMatch(bob)->cmdcontinue_Click();
    QVERIFY(bob.start());
    QVERIFY(bob.wager().acceptVisible());
    QVERIFY(bob.acceptOffer());
    QTRY_COMPARE(ann.wager().state(), WagerState::Agreed);

    // Second match: the deck screen starts from the profile as it now is; Ann sells her +1.
    FrmCards& cards = ann.cards();
    QCOMPARE(cards.slot(1).dl.caption, QStringLiteral("+6"));
    QCOMPARE(cards.menuPlace(CardKind::Plus, 1).count.caption, QStringLiteral("1"));
    const qint64 annBefore = annWonFirst ? 120 : 60;
    QCOMPARE(cards.lblCredits(), QString::number(annBefore));
    QTRY_VERIFY(cards.buttonVisible(DeckButton::Continue));
    cards.cmdSell_Click();
    cards.menu_Click(CardKind::Plus, 1);
    cards.cmdTrade_Click();
    QCOMPARE(cards.lblCredits(), QString::number(annBefore + 300));
    cards.cmdDeck_Click();
    QVERIFY(confirm(ann));
    QVERIFY(confirm(bob));
    QVERIFY(playToTheEnd(pair));
    const bool annWonSecond = endMatch(ann)->lblEnd() == FrmEndMatch::kWon;
    const qint64 annWins = int(annWonFirst) + int(annWonSecond);
    QCOMPARE(record(ann.saved()->lstPlayerDetails),
        record(annBefore + 300 + (annWonSecond ? 20 : 0), annWins, 2 - annWins, 0, "Ann"));
    const qint64 bobBefore = (annWonFirst ? 170 : 230) - 10;
    QCOMPARE(record(bob.saved()->lstPlayerDetails),
        record(bobBefore + (annWonSecond ? 0 : 20), 2 - annWins, annWins, 0, "Bob"));
    QVERIFY(ann.saved()->lstCards.isEmpty());
    QVERIFY(ann.boxes->shown.isEmpty() && bob.boxes->shown.isEmpty());
}

void TestRoad::deckScreenChat()
{
    Pair pair;
    QVERIFY(pair.greeted());
    QVERIFY(pair.ann.start());
    QVERIFY(pair.bob.start());
    // Before the wager is settled the deck screen takes no input, chat included.
    pair.ann.cards().setTxtSend("too early");
    pair.ann.cards().txtSend_KeyPress(FrmConnect::kEnterKey);
    QCOMPARE(pair.ann.cards().txtSend(), QStringLiteral("too early"));
    QVERIFY(agree(pair, "20"));

    // An empty line is still a line.
    pair.ann.cards().setTxtSend("");
    pair.ann.cards().txtSend_KeyPress(FrmConnect::kEnterKey);
    QTRY_COMPARE(pair.bob.chat().value(0), QStringLiteral("Ann: "));
    // Other keys leave the line alone.
    pair.ann.cards().setTxtSend("x");
    pair.ann.cards().txtSend_KeyPress('x');
    QCOMPARE(pair.ann.cards().txtSend(), QStringLiteral("x"));

    // "/quit" on the deck screen quits as in the lobby: a loss there, a win here.
    pair.bob.cards().setTxtSend("/quit");
    pair.bob.cards().txtSend_KeyPress(FrmConnect::kEnterKey);
    QTRY_VERIFY(pair.bob.game->hasEnded());
    QTRY_VERIFY(pair.ann.backOnSetup());
    QCOMPARE(pair.ann.boxes->shown.last().request.text, QStringLiteral("Opponent has quit! You Win!"));
    QCOMPARE(record(pair.ann.saved()->lstPlayerDetails), record(220, 1, 0, 0, "Ann"));
    QCOMPARE(record(pair.bob.saved()->lstPlayerDetails), record(180, 0, 1, 0, "Bob"));
}

void TestRoad::linkLost_data()
{
    QTest::addColumn<QString>("stage");
    QTest::newRow("during the wager") << "wager";
    QTest::newRow("on the deck screen") << "deck";
    QTest::newRow("during the match") << "match";
}

void TestRoad::linkLost()
{
    QFETCH(QString, stage);
    Pair pair;
    QVERIFY(pair.greeted());
    Player& ann = pair.ann;
    Player& bob = pair.bob;
    QVERIFY(ann.start());
    QVERIFY(bob.start());
    if (stage == "wager") {
        ann.wager().setTxtWager("30");
        ann.wager().cmdcontinue_Click();
        QTRY_COMPARE(bob.wager().state(), WagerState::Considering);
    } else {
        QVERIFY(agree(pair, "30"));
        if (stage == "deck") {
            // Mid-edit: a card bought, a slot emptied.
            QTRY_VERIFY(ann.cards().buttonVisible(DeckButton::Continue));
            buy(ann.cards(), CardKind::Plus, 6);
            ann.cards().deck_Click(2);
        } else {
            QVERIFY(confirm(ann));
            QVERIFY(confirm(bob));
            QTRY_VERIFY(ann.game->currentOrNewMatch().table().setRunning());
        }
    }
    bob.game.reset(); // the other program is gone

    QTRY_VERIFY(ann.backOnSetup());
    QCOMPARE(ann.boxes->shown.last().request.text.section('\n', 0, 0), QStringLiteral("Connection Closed"));
    QVERIFY(!ann.game->currentMatch());
    for (const Screen screen : { Screen::Cards, Screen::Wager, Screen::Main, Screen::Waiting })
        QVERIFY(!ann.game->isShowing(screen));
    const std::optional<PlayerLists> saved = ann.saved();
    QVERIFY(saved);
    if (stage == "wager") {
        // No wager yet: nothing counted, nothing paid.
        QCOMPARE(record(saved->lstPlayerDetails), record(200, 0, 0, 0, "Ann"));
        // Saved at the lobby's continue, as it was: nothing paid there either.
        QCOMPARE(record(bob.saved()->lstPlayerDetails), record(200, 0, 0, 0, "Bob"));
        return;
    }
    // The stake comes back with the disconnect; what was bought stays bought.
    QCOMPARE(record(saved->lstPlayerDetails), record(stage == "deck" ? 100 : 200, 0, 0, 1, "Ann"));
    // Bob's program had paid and saved its stake when it went.
    QCOMPARE(record(bob.saved()->lstPlayerDetails), record(170, 0, 0, 0, "Bob"));
    if (stage == "deck") {
        QCOMPARE(saved->lstSideDeck.at(1), QStringLiteral("0"));
        QCOMPARE(saved->lstCards, QStringList({ "p1", "p6" }));
    }
}

// A copy that speaks only the older messages hosts and offers a stake: the offer is shown and
// refused with the reason, and the match is played to its end for 0.
void TestRoad::olderGamePlaysForNothing()
{
    PairOf<OlderGame, Player> pair;
    QVERIFY(pair.greeted());
    OlderGame& ann = pair.ann;
    Player& bob = pair.bob;
    // Ann is dealt fives, Bob tens; both stand on their first card.
    *ann.random = ScriptedRandom({ 0.45 });
    *bob.random = ScriptedRandom({ 0.95 });
    QTRY_COMPARE(bob.lobby().proofNote(), FrmConnect::kUnprovenPeer);
    QVERIFY(ann.start());
    QVERIFY(bob.start());

    ann.wager().setTxtWager("40");
    ann.wager().cmdcontinue_Click();
    QTRY_COMPARE(bob.wager().state(), WagerState::Considering);
    QCOMPARE(bob.wager().txtWager(), QStringLiteral("40"));
    QVERIFY(bob.wager().refusal().startsWith(FrmConnect::kUnprovenPeer));
    QVERIFY(!bob.wager().acceptVisible());
    bob.wager().setTxtWager("0");
    bob.wager().cmdcontinue_Click();
    QTRY_COMPARE(ann.wager().state(), WagerState::Considering);
    QVERIFY(ann.acceptOffer());
    QTRY_COMPARE(bob.wager().state(), WagerState::Agreed);

    QVERIFY(confirm(ann));
    QVERIFY(confirm(bob));
    QVERIFY(playToTheEnd(pair));
    QCOMPARE(endMatch(bob)->lblEnd(), FrmEndMatch::kWon);
    QCOMPARE(endMatch(ann)->lblEnd(), FrmEndMatch::kLost);
    QCOMPARE(record(ann.saved()->lstPlayerDetails), record(200, 0, 1, 0, "Ann"));
    QCOMPARE(record(bob.saved()->lstPlayerDetails), record(200, 1, 0, 0, "Bob"));
    QVERIFY(ann.boxes->shown.isEmpty() && bob.boxes->shown.isEmpty());
}

QTEST_GUILESS_MAIN(TestRoad)
#include "test_road.moc"

void TestRoad::leaveForSetup_data()
{
    QTest::addColumn<QString>("stage");
    QTest::addColumn<bool>("asked"); // a wager at stake: the player confirms before leaving
    QTest::newRow("escape during the wager") << "wager" << false;
    QTest::newRow("escape on the deck screen, wagered") << "deck" << true;
    QTest::newRow("window closed at the table, wagered") << "table" << true;
}

void TestRoad::leaveForSetup()
{
    QFETCH(QString, stage);
    QFETCH(bool, asked);
    Pair pair;
    QVERIFY(pair.greeted());
    Player& ann = pair.ann;
    Player& bob = pair.bob;
    QVERIFY(ann.start());
    QVERIFY(bob.start());
    if (stage != "wager")
        QVERIFY(agree(pair, "30"));
    if (stage == "table") {
        QVERIFY(confirm(ann));
        QVERIFY(confirm(bob));
        QTRY_VERIFY(ann.game->currentOrNewMatch().table().setRunning());
    }
    ann.boxes->closeAutomatically = false;
    if (stage == "table")
        ann.game->link().closeMatchWindow();
    else
        ann.game->link().escapeMatch();
    if (asked) {
        QCOMPARE(ann.boxes->open.size(), std::size_t(1));
        QCOMPARE(ann.boxes->open.front().first.buttons, BoxButtons::LeaveStay);
        ann.boxes->closeOldest(BoxAnswer::Yes);
    }
    // Leave goes back to the setup screen; the program goes on.
    QTRY_VERIFY(ann.backOnSetup());
    QVERIFY(!ann.game->isEnding());
    QVERIFY(ann.boxes->open.empty());
    // The quit reached the peer before the link closed.
    QTRY_VERIFY(bob.backOnSetup());
    const BoxRequest box = bob.boxes->shown.last().request;
    QCOMPARE(box.text,
        asked ? QStringLiteral("Opponent has quit! You Win!")
              : QStringLiteral("Opponent has quit!\nAnn left. Choose Host or Join to play again."));
    QTRY_VERIFY(ann.game->archive().isIdle());
    QCOMPARE(record(ann.saved()->lstPlayerDetails), asked ? record(170, 0, 1, 0, "Ann") : record(200, 0, 0, 0, "Ann"));
    QCOMPARE(record(bob.saved()->lstPlayerDetails), asked ? record(230, 1, 0, 0, "Bob") : record(200, 0, 0, 0, "Bob"));

    // And from there a new game.
    ann.game->player().cmdcontinue_Click();
    QVERIFY(ann.game->link().lobby());
}
