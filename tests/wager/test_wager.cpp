// The wager negotiation between two games over loopback, and against a bare socket that sends
// offers and acceptances at the wrong moment.

#include "linked_players.h"

#include <QtTest>

using namespace linked;

Q_DECLARE_METATYPE(WagerState)

class TestWager : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stateTableOnBothSides();
    void receiverCredits_data();
    void receiverCredits();
    void zeroWager();
    void offerWhileJoinerInLobby_data();
    void offerWhileJoinerInLobby();
    void peerOutOfTurnAtTheHost();
    void peerOutOfTurnAtTheJoiner();
};

void TestWager::stateTableOnBothSides()
{
    Pair pair;
    QVERIFY(pair.greeted());
    QVERIFY(pair.ann.start());
    QVERIFY(pair.bob.start());
    FrmWager& ann = pair.ann.wager();
    FrmWager& bob = pair.bob.wager();

    // The host opens with "0" and an offer; the joiner waits with a closed field.
    QCOMPARE(ann.state(), WagerState::Editing);
    QCOMPARE(ann.txtWager(), QStringLiteral("0"));
    QCOMPARE(ann.offerShow(), ButtonShow::Shown);
    QCOMPARE(ann.offerCaption(), QStringLiteral("offer"));
    QCOMPARE(ann.lblCredits(), QStringLiteral("200"));
    QCOMPARE(bob.state(), WagerState::Waiting);
    QCOMPARE(bob.txtWager(), QStringLiteral("?"));
    QVERIFY(!bob.txtWagerEnabled());
    QCOMPARE(bob.offerShow(), ButtonShow::CaptionOnly);
    QCOMPARE(bob.offerCaption(), QStringLiteral("Waiting..."));
    QVERIFY(!bob.acceptVisible());
    QVERIFY(pair.ann.game->isShowing(Screen::Wager) && pair.ann.game->isShowing(Screen::Cards));
    QVERIFY(!pair.ann.cards().enabled());
    // Nothing to click while waiting.
    bob.setTxtWager("5");
    bob.cmdcontinue_Click();
    QCOMPARE(bob.txtWager(), QStringLiteral("?"));

    // 12.7 leaves as 12, in the offer and in the chat line.
    ann.setTxtWager("12.7");
    QCOMPARE(ann.offerShow(), ButtonShow::Shown);
    ann.cmdcontinue_Click();
    QCOMPARE(ann.txtWager(), QStringLiteral("12"));
    QCOMPARE(ann.state(), WagerState::Waiting);
    QVERIFY(!ann.txtWagerEnabled());
    QCOMPARE(ann.offerShow(), ButtonShow::CaptionOnly);
    QCOMPARE(ann.offerCaption(), QStringLiteral("Waiting..."));
    QCOMPARE(pair.ann.sounds->played.last(), QStringLiteral("click.wav"));
    QTRY_COMPARE(bob.state(), WagerState::Considering);
    QCOMPARE(bob.txtWager(), QStringLiteral("12"));
    QVERIFY(bob.txtWagerEnabled());
    QVERIFY(bob.acceptVisible());
    QCOMPARE(bob.offerShow(), ButtonShow::Shown);
    QCOMPARE(bob.offerCaption(), QStringLiteral("counter"));
    QCOMPARE(pair.bob.sounds->played.last(), QStringLiteral("beep.wav"));
    QTRY_COMPARE(pair.bob.chat().value(0), QStringLiteral("[Ann proposes a wager of 12.]"));
    QVERIFY(pair.ann.chat().contains(QStringLiteral("[Ann proposes a wager of 12.]")));

    // Editing the received amount, even back to the same value, leaves only "counter".
    bob.setTxtWager("12");
    QCOMPARE(bob.state(), WagerState::Editing);
    QVERIFY(!bob.acceptVisible());
    QCOMPARE(bob.offerShow(), ButtonShow::Shown);
    bob.cmdaccept_Click();
    QCOMPARE(bob.state(), WagerState::Editing);
    for (const auto& [typed, shown] :
        { std::pair { "-3", false }, { "201", false }, { "abc", true }, { "200", true } }) {
        bob.setTxtWager(typed);
        QCOMPARE(bob.offerShow() == ButtonShow::Shown, shown);
    }
    bob.setTxtWager("-3");
    bob.txtWager_LostFocus();
    QCOMPARE(bob.txtWager(), QStringLiteral("0"));
    bob.setTxtWager("15.9");
    bob.cmdcontinue_Click();
    QCOMPARE(bob.state(), WagerState::Waiting);
    QTRY_COMPARE(ann.state(), WagerState::Considering);
    QCOMPARE(ann.txtWager(), QStringLiteral("15"));
    QCOMPARE(ann.offerCaption(), QStringLiteral("counter"));

    // Either side may accept: both pay once, save, and the deck screen takes over.
    ann.cmdaccept_Click();
    QCOMPARE(ann.state(), WagerState::Agreed);
    // Confirm comes after its delay.
    QVERIFY(!pair.ann.cards().buttonVisible(DeckButton::Continue));
    QTRY_COMPARE(bob.state(), WagerState::Agreed);
    for (Player* player : { &pair.ann, &pair.bob }) {
        Game& game = *player->game;
        QCOMPARE(game.lists().number(Detail::Credits), 185);
        QCOMPARE(game.currentOrNewMatch().stake(), qint64(15));
        QVERIFY(game.link().matchUnderWay());
        QVERIFY(!game.isShowing(Screen::Wager));
        QVERIFY(player->cards().enabled());
        QCOMPARE(player->cards().lblWager(), QStringLiteral("15"));
        QCOMPARE(player->cards().lblCredits(), QStringLiteral("185"));
        QCOMPARE(player->saved()->lstPlayerDetails.at(int(Detail::Credits)), QStringLiteral("185"));
    }
    QTRY_VERIFY(pair.ann.cards().buttonVisible(DeckButton::Continue));
    for (Player* player : { &pair.ann, &pair.bob })
        QVERIFY(player->chat().contains(QStringLiteral("[The wager is agreed: 15 credits.]")));
    // Nothing of the negotiation moves once agreed.
    ann.cmdaccept_Click();
    QCOMPARE(pair.ann.game->lists().number(Detail::Credits), 185);
}

void TestWager::receiverCredits_data()
{
    QTest::addColumn<qint64>("credits");
    QTest::addColumn<QString>("offer");
    QTest::addColumn<bool>("accept");
    QTest::newRow("all the receiver's credits") << qint64(50) << "50" << true;
    QTest::newRow("one credit more") << qint64(50) << "51" << false;
    QTest::newRow("nothing against nothing") << qint64(0) << "0" << true;
}

void TestWager::receiverCredits()
{
    QFETCH(qint64, credits);
    QFETCH(QString, offer);
    QFETCH(bool, accept);
    Pair pair;
    QVERIFY(pair.greeted());
    pair.bob.game->lists().setNumber(Detail::Credits, credits);
    pair.bob.boxes->yesNoAnswer = BoxAnswer::No;
    QVERIFY(pair.ann.start());
    QVERIFY(pair.bob.start());
    FrmWager& bob = pair.bob.wager();
    pair.ann.wager().setTxtWager(offer);
    pair.ann.wager().cmdcontinue_Click();
    QTRY_COMPARE(bob.state(), WagerState::Considering);
    QCOMPARE(bob.acceptVisible(), accept);
    QCOMPARE(bob.offerShow() == ButtonShow::Shown, accept);
    // Without a button the player is told why.
    QCOMPARE(bob.hint(),
        accept ? QString()
               : QStringLiteral("You have only %1 credits: type a smaller amount to counter.").arg(credits));
    if (!accept) {
        bob.cmdaccept_Click();
        QCOMPARE(bob.state(), WagerState::Considering);
        // A smaller amount can still be offered back.
        bob.setTxtWager(QString::number(credits));
        QCOMPARE(bob.offerShow(), ButtonShow::Shown);
        QCOMPARE(bob.hint(), QString());
        return;
    }
    bob.cmdaccept_Click();
    QCOMPARE(bob.state(), WagerState::Agreed);
    QCOMPARE(pair.bob.game->lists().number(Detail::Credits), credits - offer.toInt());
}

void TestWager::zeroWager()
{
    Pair pair;
    QVERIFY(pair.greeted());
    QVERIFY(pair.ann.start());
    QVERIFY(pair.bob.start());
    pair.ann.wager().cmdcontinue_Click();
    QTRY_COMPARE(pair.bob.wager().state(), WagerState::Considering);
    pair.bob.wager().cmdaccept_Click();
    QTRY_COMPARE(pair.ann.wager().state(), WagerState::Agreed);
    for (Player* player : { &pair.ann, &pair.bob }) {
        QCOMPARE(player->game->lists().number(Detail::Credits), 200);
        QVERIFY(player->game->link().matchUnderWay());
        QCOMPARE(player->game->currentOrNewMatch().stake(), qint64(0));
    }
}

void TestWager::offerWhileJoinerInLobby_data()
{
    QTest::addColumn<qint64>("credits");
    QTest::addColumn<QString>("offer");
    QTest::newRow("fewer credits than the initial 100") << qint64(5) << "50";
    QTest::newRow("more credits than the initial 100") << qint64(500) << "150";
}

void TestWager::offerWhileJoinerInLobby()
{
    QFETCH(qint64, credits);
    QFETCH(QString, offer);
    Pair pair;
    QVERIFY(pair.greeted());
    pair.ann.game->lists().setNumber(Detail::Credits, 1000);
    pair.bob.game->lists().setNumber(Detail::Credits, credits);
    QVERIFY(pair.ann.start());
    pair.ann.wager().setTxtWager(offer);
    pair.ann.wager().cmdcontinue_Click();
    QTRY_VERIFY(pair.bob.game->currentMatch() && pair.bob.game->currentMatch()->wager()
        && pair.bob.wager().state() == WagerState::Considering);
    FrmWager& bob = pair.bob.wager();
    QVERIFY(pair.bob.game->isShowing(Screen::Connect));
    // Nothing can be accepted from the lobby.
    bob.cmdaccept_Click();
    QCOMPARE(bob.state(), WagerState::Considering);

    QVERIFY(pair.bob.start());
    const bool affordable = credits >= offer.toInt();
    QCOMPARE(bob.lblCredits(), QString::number(credits));
    QCOMPARE(bob.acceptVisible(), affordable);
    QCOMPARE(bob.offerShow() == ButtonShow::Shown, affordable);
    bob.cmdaccept_Click();
    QCOMPARE(bob.state() == WagerState::Agreed, affordable);
    if (affordable)
        QTRY_COMPARE(pair.ann.game->lists().number(Detail::Credits), 1000 - offer.toInt());
    QCOMPARE(pair.bob.game->lists().number(Detail::Credits), affordable ? credits - offer.toInt() : credits);
}

void TestWager::peerOutOfTurnAtTheHost()
{
    WithRawPeer link(Role::Host);
    QVERIFY(link.linked());
    Player& ann = link.player;
    QVERIFY(ann.start());
    FrmWager& wager = ann.wager();

    // Before the host has offered, nothing of the peer's counts.
    QVERIFY(link.send("[Acc.]\x87[Wage]30\x87"));
    QCOMPARE(wager.state(), WagerState::Editing);
    QCOMPARE(wager.txtWager(), QStringLiteral("0"));
    QVERIFY(!ann.game->link().matchUnderWay());

    wager.setTxtWager("20");
    wager.cmdcontinue_Click();
    QTRY_VERIFY(link.received().contains("[Wage]20\x87[Chat][Ann proposes a wager of 20.]\x87"));
    // A counter is fair; accepting it back while this side considers is not.
    QVERIFY(link.send("[Wage]5\x87[Acc.]\x87"));
    QCOMPARE(wager.state(), WagerState::Considering);
    QCOMPARE(wager.txtWager(), QStringLiteral("5"));
    QCOMPARE(ann.game->lists().number(Detail::Credits), 200);

    wager.setTxtWager("20");
    wager.cmdcontinue_Click();
    QVERIFY(link.send("[Acc.]\x87"));
    QCOMPARE(wager.state(), WagerState::Agreed);
    QCOMPARE(ann.game->lists().number(Detail::Credits), 180);
    // Once agreed, neither a second acceptance nor a late offer moves anything.
    QVERIFY(link.send("[Acc.]\x87[Wage]7\x87[Acc.]\x87"));
    QCOMPARE(ann.game->lists().number(Detail::Credits), 180);
    QCOMPARE(ann.game->currentOrNewMatch().stake(), qint64(20));
    QVERIFY(ann.boxes->shown.isEmpty());
}

void TestWager::peerOutOfTurnAtTheJoiner()
{
    WithRawPeer link(Role::Join);
    QVERIFY(link.linked());
    Player& bob = link.player;
    QVERIFY(bob.start());
    FrmWager& wager = bob.wager();

    // An acceptance of an offer never made.
    QVERIFY(link.send("[Acc.]\x87"));
    QCOMPARE(wager.state(), WagerState::Waiting);
    QCOMPARE(bob.game->lists().number(Detail::Credits), 200);

    // An absurd offer: held as the largest amount, never acceptable.
    QVERIFY(link.send("[Wage]99999999999999999999\x87"));
    QCOMPARE(wager.state(), WagerState::Considering);
    QCOMPARE(wager.txtWager(), QStringLiteral("2000000000"));
    QVERIFY(!wager.acceptVisible());
    QCOMPARE(wager.offerShow(), ButtonShow::Hidden);
    wager.cmdcontinue_Click();
    QCOMPARE(wager.state(), WagerState::Considering);
    // Settling it is refused outright, whoever asks.
    QVERIFY(!wager.Acceptwager());
    QCOMPARE(bob.game->lists().number(Detail::Credits), 200);
    QVERIFY(!bob.game->link().matchUnderWay());

    // An amount above the credits cannot be offered either.
    wager.setTxtWager("201");
    wager.cmdcontinue_Click();
    QCOMPARE(wager.state(), WagerState::Editing);
    wager.setTxtWager("20");
    wager.cmdcontinue_Click();
    QTRY_VERIFY(link.received().contains("[Wage]20\x87"));
    QVERIFY(!link.received().contains("[Wage]201"));
    QVERIFY(link.send("[Acc.]\x87"));
    QCOMPARE(wager.state(), WagerState::Agreed);
    QCOMPARE(bob.game->lists().number(Detail::Credits), 180);
    QVERIFY(bob.game->link().matchUnderWay());
}

QTEST_GUILESS_MAIN(TestWager)
#include "test_wager.moc"
