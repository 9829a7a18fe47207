// A game against a peer that proves its cards and lies once, over loopback: each forgery is caught
// by the message that carries it, and the match ends at once as the honest player's win with the
// stake, told in words, the link closed.

#include "app/game.h"
#include "app/link.h"
#include "match/match.h"
#include "proof/seals.h"
#include "proving_peer.h"

#include "match/frm_bust.h"
#include "match/frm_end_match.h"
#include "match/frm_waiting.h"
#include "net/peer_move_watch.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

constexpr int kStake = 30;

ProofValue filled(char byte)
{
    ProofValue value;
    value.bytes.fill(std::uint8_t(byte));
    return value;
}

// A lie told in the peer's first turn, with the randomness the game sent for its deal.
using Lie = std::function<void(ProvingPeer&, const DealRandomness&)>;

} // namespace

Q_DECLARE_METATYPE(Lie)
Q_DECLARE_METATYPE(Forgery)

namespace {

void otherCard(ProvingPeer& peer, const DealRandomness& randomness)
{
    const int value = *peer.proof.ownDeal(randomness.turn);
    peer.write(MessageTag::Deal, payloadText(peer.proof.revealDeal()));
    peer.write(MessageTag::Card, QStringLiteral("n%1").arg(value % 10 + 1));
}

void cardWithoutSecret(ProvingPeer& peer, const DealRandomness&) { peer.write(MessageTag::Card, QStringLiteral("n10")); }

void unsealedSecret(ProvingPeer& peer, const DealRandomness&)
{
    peer.write(MessageTag::Deal, payloadText(DealReveal { filled(1), filled(2) }));
    peer.write(MessageTag::Card, QStringLiteral("n10"));
}

void sealAfterRandomness(ProvingPeer& peer, const DealRandomness&)
{
    ScriptedRandom random;
    MatchProof again(Role::Host, random);
    peer.write(MessageTag::Seal, payloadText(again.sealDeck({ "p6", "p6", "p6", "p6", "p6", "p6", "p6", "p6", "p6", "p6" })));
}

void reusedSeal(ProvingPeer& peer, const DealRandomness& randomness)
{
    peer.proof.ownDeal(randomness.turn);
    DealReveal reveal = peer.proof.revealDeal();
    // The next deal sealed with the seal just opened: its secret would be known already.
    reveal.nextSeal = seals::ofDeal(reveal.secret);
    peer.write(MessageTag::Deal, payloadText(reveal));
}

void handNotInItsSlot(ProvingPeer& peer, const DealRandomness& randomness)
{
    peer.deal(randomness);
    peer.write(MessageTag::Show, payloadText(peer.proof.revealHand(2)));
    HandPlay play = peer.handCard(2);
    play.slot = 1;
    peer.write(MessageTag::Hand, payloadText(play));
}

void slotPlayedTwice(ProvingPeer& peer, const DealRandomness&)
{
    // Before the card: the first play is honest, the second shows the same slot again.
    for (int i = 0; i < 2; ++i) {
        peer.write(MessageTag::Show, payloadText(peer.proof.revealHand(3)));
        peer.write(MessageTag::Hand, payloadText(peer.handCard(3)));
    }
}

void flipWithAnotherValue(ProvingPeer& peer, const DealRandomness& randomness)
{
    peer.deal(randomness);
    peer.write(MessageTag::Show, payloadText(peer.proof.revealHand(1)));
    HandPlay play = peer.handCard(1);
    play.card = { CardKind::FlipMinus, play.card.value % 6 + 1 };
    peer.write(MessageTag::Hand, payloadText(play));
}

// One move of a player who plays at random: a hand card (a flip card turned first, now and then),
// a stand or the end of the turn, and the continue after a set.
void playAtRandom(linked::Player& player, QRandomGenerator& dice)
{
    Match* match = player.game->currentMatch();
    if (!match || match->finished())
        return;
    if (FrmBust* bust = match->bust(); bust && bust->continueVisible()) {
        bust->cmdcontinue_Click();
        return;
    }
    FrmMain& table = match->table();
    if (!table.canEndTurn())
        return;
    const int slot = int(dice.bounded(1, 5));
    if (dice.bounded(4) == 0 && table.canPlay(slot)) {
        if (table.canFlip(slot) && dice.bounded(2) == 0)
            table.imgFlip_Click(slot);
        table.imgYourDeck_DblClick(slot);
        return;
    }
    if (table.lblYourTotal() >= 15 + int(dice.bounded(5)))
        table.cmdStand_Click();
    else
        table.cmdTurn_Click();
}

FrmEndMatch* endMatchOf(linked::Player& player)
{
    Match* match = player.game->currentMatch();
    return match ? match->endMatch() : nullptr;
}

} // namespace

class TestFairPlay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void honestPairPlaysWholeMatches();
    void honestPeerPlaysOn();
    void forgedMoves_data();
    void forgedMoves();
    void forgedStarter_data();
    void forgedStarter();
    void seedNeverRevealed();
};

// Two copies that prove their cards, playing at random with hand and flip cards: match after match,
// neither ever takes the other for a forger.
void TestFairPlay::honestPairPlaysWholeMatches()
{
    linked::Pair pair;
    QVERIFY(pair.greeted());
    QTRY_COMPARE(pair.ann.game->link().peerProof(), PeerProof::Proven);
    QCOMPARE(pair.bob.game->link().peerProof(), PeerProof::Proven);
    QRandomGenerator dice(27);
    for (int match = 0; match < 3; ++match) {
        QVERIFY(pair.ann.start());
        QVERIFY(pair.bob.start());
        FrmWager& offer = pair.ann.wager();
        offer.setTxtWager(QStringLiteral("5"));
        offer.cmdcontinue_Click();
        QVERIFY(pair.bob.acceptOffer());
        for (linked::Player* player : { &pair.ann, &pair.bob }) {
            FrmCards& cards = player->cards();
            QTRY_VERIFY(cards.buttonVisible(DeckButton::Continue));
            cards.cmdcontinue_Click();
        }
        QElapsedTimer clock;
        clock.start();
        while (!(endMatchOf(pair.ann) && endMatchOf(pair.bob)) && clock.elapsed() < 60000) {
            playAtRandom(pair.ann, dice);
            playAtRandom(pair.bob, dice);
            QTest::qWait(1);
        }
        QVERIFY2(pair.ann.boxes->shown.isEmpty() && pair.bob.boxes->shown.isEmpty(), "no box: no forgery, no lost link");
        QVERIFY(endMatchOf(pair.ann) && endMatchOf(pair.bob));
        QVERIFY(endMatchOf(pair.ann)->lblEnd() != endMatchOf(pair.bob)->lblEnd());
        for (linked::Player* player : { &pair.ann, &pair.bob }) {
            QTRY_VERIFY(endMatchOf(*player)->continueVisible());
            endMatchOf(*player)->cmdcontinue_Click();
        }
    }
    // Three matches for 5 credits: what one won, the other lost.
    const QStringList ann = linked::record(pair.ann.saved()->lstPlayerDetails);
    const QStringList bob = linked::record(pair.bob.saved()->lstPlayerDetails);
    QCOMPARE(ann.at(1).toInt() + bob.at(1).toInt(), 400);
    QCOMPARE(ann.at(2).toInt() + bob.at(2).toInt(), 3);
    QCOMPARE(ann.at(2), bob.at(3));
}

// The same peer without its lie: the game takes its card and its hand card, and the set goes on.
void TestFairPlay::honestPeerPlaysOn()
{
    ProvingPeer peer(Role::Host);
    const std::optional<DealRandomness> randomness = peer.toFirstTurn(kStake);
    QVERIFY(randomness);
    peer.deal(*randomness);
    peer.write(MessageTag::Show, payloadText(peer.proof.revealHand(4)));
    peer.write(MessageTag::Hand, payloadText(peer.handCard(4)));
    QTRY_COMPARE(peer.table().lstOppPlay().size(), 2);
    QCOMPARE(peer.table().lstOppPlay().last(), peer.handCard(4).card.text());
    QVERIFY(!peer.game().link().linkEnding());
    QVERIFY(peer.link.player.boxes->shown.isEmpty());
}

void TestFairPlay::forgedMoves_data()
{
    QTest::addColumn<Lie>("lie");
    QTest::addColumn<Forgery>("caught");
    QTest::newRow("a card that does not follow from the two secrets") << Lie(otherCard) << Forgery::Card;
    QTest::newRow("a card without its secret") << Lie(cardWithoutSecret) << Forgery::Card;
    QTest::newRow("a secret that does not match its seal") << Lie(unsealedSecret) << Forgery::Seal;
    QTest::newRow("a seal sent after the randomness it should precede") << Lie(sealAfterRandomness) << Forgery::Order;
    QTest::newRow("a reused secret") << Lie(reusedSeal) << Forgery::Reused;
    QTest::newRow("a hand card that is not in its slot") << Lie(handNotInItsSlot) << Forgery::HandCard;
    QTest::newRow("a slot played twice") << Lie(slotPlayedTwice) << Forgery::HandCard;
    QTest::newRow("a flip card played with a value it does not have") << Lie(flipWithAnotherValue) << Forgery::HandCard;
}

void TestFairPlay::forgedMoves()
{
    QFETCH(Lie, lie);
    QFETCH(Forgery, caught);
    ProvingPeer peer(Role::Host);
    const std::optional<DealRandomness> randomness = peer.toFirstTurn(kStake);
    QVERIFY(randomness);
    lie(peer, *randomness);

    linked::Player& ann = peer.link.player;
    QTRY_VERIFY(ann.backOnSetup());
    QCOMPARE(ann.boxes->shown.size(), 1);
    QCOMPARE(ann.boxes->shown.first().request.text, forgeryText(caught));
    QVERIFY(forgeryText(caught).endsWith(QStringLiteral("The match is yours.")));
    // The win and both stakes, as a quit of the wagered match gives them; the link is closed.
    QCOMPARE(linked::record(ann.saved()->lstPlayerDetails), linked::record(200 + kStake, 1, 0, 0, "Ann"));
    QTRY_VERIFY(peer.link.peer->state() == QAbstractSocket::UnconnectedState || !peer.link.peer->waitForReadyRead(200));
}

void TestFairPlay::forgedStarter_data()
{
    QTest::addColumn<bool>("secondStarter");
    QTest::newRow("a forged starter") << false;
    QTest::newRow("a second starter") << true;
}

// The game joins; the lying peer hosts and sends who starts.
void TestFairPlay::forgedStarter()
{
    QFETCH(bool, secondStarter);
    ProvingPeer peer(Role::Join);
    QVERIFY(peer.greet());
    QVERIFY(peer.agree(kStake));
    QVERIFY(peer.confirm());
    const Role drawn = peer.proof.starter();
    const Role other = drawn == Role::Host ? Role::Join : Role::Host;
    peer.sendStarter(secondStarter ? drawn : other);
    if (secondStarter) {
        QVERIFY(peer.setRunning());
        peer.sendStarter(other);
    }
    linked::Player& bob = peer.link.player;
    QTRY_VERIFY(bob.backOnSetup());
    QCOMPARE(bob.boxes->shown.size(), 1);
    QCOMPARE(bob.boxes->shown.first().request.text, forgeryText(Forgery::Starter));
    QCOMPARE(linked::record(bob.saved()->lstPlayerDetails), linked::record(200 + kStake, 1, 0, 0, "Bob"));
}

// A peer that seals its deck and says it is ready but never reveals its seed holds the player on
// the waiting screen only until the watch lets the player leave, with the stake back.
void TestFairPlay::seedNeverRevealed()
{
    ProvingPeer peer(Role::Host, 0.01);
    QVERIFY(peer.greet());
    QVERIFY(peer.agree(kStake));
    QVERIFY(peer.confirm(false));
    // Alive all the while, as a real peer keeps its link.
    QTimer keepAlive;
    QObject::connect(&keepAlive, &QTimer::timeout, [&peer] { peer.link.peer->write("Dud\x87"); });
    keepAlive.start(Timing(0.01).interval(10000) / 3);
    Game& game = peer.game();
    QTRY_VERIFY(game.currentOrNewMatch().waiting().lblWaitingTag());
    QVERIFY(!game.link().peerWatch().overdue());
    QTRY_VERIFY_WITH_TIMEOUT(game.link().peerWatch().overdue(), 20000);
    QVERIFY(game.isShowing(Screen::Waiting));
    QVERIFY(!peer.table().setRunning());
    game.link().leaveIdlePeer();
    linked::Player& ann = peer.link.player;
    QTRY_VERIFY(ann.backOnSetup());
    // The closed-link rule: the stake back, one disconnect.
    QCOMPARE(linked::record(ann.saved()->lstPlayerDetails), linked::record(200, 0, 0, 1, "Ann"));
}

QTEST_MAIN(TestFairPlay)
#include "test_fair_play.moc"
