// One match's proof on both sides, without a link: what one side makes, the other takes. Honest
// sides never see a forgery; each kind of lie is caught by the message that carries it, and the
// message that fails changes nothing.

#include "fake_platform.h"
#include "proof/match_proof.h"
#include "proof/seals.h"

#include <QTest>

#include <functional>

namespace {

const QStringList kHostDeck = { "p1", "p2", "p3", "p4", "p5", "m1", "m2", "f3", "f4", "p6" };
const QStringList kJoinDeck = { "m6", "m5", "f1", "f2", "p3", "p3", "m4", "f6", "p1", "m2" };

// Both sides of one match, sealed and drawn.
struct Sides {
    ScriptedRandom random; // its secret bytes come from the system
    MatchProof host { Role::Host, random };
    MatchProof join { Role::Join, random };

    Sides()
    {
        const MatchSeal hostSeal = host.sealDeck(kHostDeck);
        const MatchSeal joinSeal = join.sealDeck(kJoinDeck);
        check(join.takeSeal(hostSeal));
        check(host.takeSeal(joinSeal));
        check(join.takeSeed(*host.seedToReveal()));
        check(host.takeSeed(*join.seedToReveal()));
    }

    static void check(const MatchProof::Verdict& verdict)
    {
        if (verdict)
            QFAIL(qPrintable(forgeryText(*verdict)));
    }

    // The joiner's deal in its turn `turn`: randomness from the host, the card, its secret.
    int joinDeals(int turn)
    {
        check(join.takeRandomness(*host.randomnessForPeer(turn)));
        const int value = join.ownDeal(turn).value_or(0);
        check(host.takeDeal(join.revealDeal(), turn));
        return value;
    }

    // The card the joiner holds in hand slot 1..4, as it plays it (a flip card as plus).
    HandPlay joinPlays(int handSlot)
    {
        const SlotReveal show = join.revealHand(handSlot);
        const CardKind kind = show.card.kind == CardKind::Flip ? CardKind::FlipPlus : show.card.kind;
        return { { kind, show.card.value }, handSlot };
    }
};

ProofValue value(char byte)
{
    ProofValue v;
    v.bytes.fill(std::uint8_t(byte));
    return v;
}

} // namespace

class TestMatchProof : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void honestSidesAgree();
    void dealsFollowBothSecrets();
    void handCardsAsSealed();
    void forgeriesCaughtOnArrival();
    void sealsAndSecretsInTheirPlace();
    void drawsStayInRange();
};

// Both sides reach the same starter and the same hands from the two seeds.
void TestMatchProof::honestSidesAgree()
{
    Sides sides;
    QVERIFY(sides.host.drawn() && sides.join.drawn());
    QCOMPARE(sides.host.starter(), sides.join.starter());
    for (const Role side : { Role::Host, Role::Join })
        QCOMPARE(sides.host.handSlots(side), sides.join.handSlots(side));
    QVERIFY(!sides.host.checkStarter(sides.host.starter()));
    // A seed goes once.
    QVERIFY(!sides.host.seedToReveal());
    // Over many matches each side starts about half the time: neither chooses.
    int hostStarts = 0;
    for (int match = 0; match < 200; ++match)
        hostStarts += Sides().host.starter() == Role::Host;
    QVERIFY2(hostStarts > 60 && hostStarts < 140, qPrintable(QString::number(hostStarts)));
}

void TestMatchProof::dealsFollowBothSecrets()
{
    Sides sides;
    QList<int> cards;
    for (int turn = 1; turn <= 30; ++turn) {
        const int card = sides.joinDeals(turn);
        QVERIFY(card >= 1 && card <= 10);
        QVERIFY(!sides.host.checkCard(card));
        cards.append(card);
    }
    // Thirty deals are not all alike.
    QVERIFY(std::any_of(cards.begin(), cards.end(), [&](int c) { return c != cards.first(); }));
    // Randomness for a turn without a deal is never used for a later one.
    QVERIFY(!sides.join.takeRandomness(*sides.host.randomnessForPeer(31)));
    QVERIFY(!sides.join.ownDeal(32));
    QVERIFY(!sides.join.takeRandomness(*sides.host.randomnessForPeer(32)));
    QVERIFY(sides.join.ownDeal(32));
    // Sent once a turn: a second lot would change a card the peer may have dealt already.
    QVERIFY(!sides.host.randomnessForPeer(32));
    QVERIFY(!sides.host.takeDeal(sides.join.revealDeal(), 32));
}

void TestMatchProof::handCardsAsSealed()
{
    Sides sides;
    for (int slot = 1; slot <= 4; ++slot) {
        const HandPlay play = sides.joinPlays(slot);
        QVERIFY(!sides.host.takeShow(sides.join.revealHand(slot)));
        QVERIFY2(!sides.host.checkHand(play), qPrintable(play.card.text()));
    }
}

// Each lie, told where it would pay, and the forgery it is caught as.
void TestMatchProof::forgeriesCaughtOnArrival()
{
    struct Lie {
        const char* name;
        std::function<MatchProof::Verdict(Sides&)> tell;
        Forgery caught;
    };
    const QList<Lie> lies = {
        { "a card that does not follow from the two secrets",
            [](Sides& s) {
                const int card = s.joinDeals(1);
                return s.host.checkCard(card % 10 + 1);
            },
            Forgery::Card },
        { "a card without its secret", [](Sides& s) { return s.host.checkCard(5); }, Forgery::Card },
        { "a secret that does not match its seal",
            [](Sides& s) {
                s.join.takeRandomness(*s.host.randomnessForPeer(1));
                return s.host.takeDeal({ value(7), value(8) }, 1);
            },
            Forgery::Seal },
        { "a secret before the randomness it follows",
            [](Sides& s) { return s.host.takeDeal(s.join.revealDeal(), 1); }, Forgery::Order },
        { "a secret for another turn than the randomness",
            [](Sides& s) {
                s.join.takeRandomness(*s.host.randomnessForPeer(1));
                return s.host.takeDeal(s.join.revealDeal(), 2);
            },
            Forgery::Order },
        { "a seal sent again after the randomness", [](Sides& s) {
              s.host.randomnessForPeer(1);
              MatchSeal again;
              again.seed = value(1);
              for (int i = 0; i < 10; ++i)
                  again.sideDeck.at(i) = value(char(10 + i));
              again.firstDeal = value(2);
              return s.host.takeSeal(again);
          },
            Forgery::Order },
        { "a reused secret: the next deal sealed as the last",
            [](Sides& s) {
                s.joinDeals(1);
                s.host.checkCard(0);
                s.join.takeRandomness(*s.host.randomnessForPeer(2));
                s.join.ownDeal(2);
                DealReveal reveal = s.join.revealDeal();
                reveal.nextSeal = seals::ofDeal(reveal.secret);
                return s.host.takeDeal(reveal, 2);
            },
            Forgery::Reused },
        { "a hand card not in its slot",
            [](Sides& s) {
                // The card and salt of hand slot 2, played as slot 1.
                s.host.takeShow(s.join.revealHand(2));
                HandPlay play = s.joinPlays(2);
                play.slot = 1;
                return s.host.checkHand(play);
            },
            Forgery::HandCard },
        { "a hand card other than the one shown",
            [](Sides& s) {
                s.host.takeShow(s.join.revealHand(1));
                HandPlay play = s.joinPlays(1);
                play.card.value = play.card.value % 6 + 1;
                return s.host.checkHand(play);
            },
            Forgery::HandCard },
        { "a slot played twice",
            [](Sides& s) {
                s.host.takeShow(s.join.revealHand(3));
                s.host.checkHand(s.joinPlays(3));
                s.host.takeShow(s.join.revealHand(3));
                return s.host.checkHand(s.joinPlays(3));
            },
            Forgery::HandCard },
        { "a hand card without its side-deck card", [](Sides& s) { return s.host.checkHand(s.joinPlays(1)); },
            Forgery::HandCard },
        { "a forged starter",
            [](Sides& s) { return s.join.checkStarter(s.join.starter() == Role::Host ? Role::Join : Role::Host); },
            Forgery::Starter },
        { "a second starter",
            [](Sides& s) {
                s.join.checkStarter(s.join.starter());
                return s.join.checkStarter(s.join.starter());
            },
            Forgery::Starter },
        { "a seed that is not the one sealed", [](Sides&) {
              ScriptedRandom random;
              MatchProof host(Role::Host, random);
              MatchProof join(Role::Join, random);
              join.takeSeal(host.sealDeck(kHostDeck));
              host.takeSeal(join.sealDeck(kJoinDeck));
              return join.takeSeed(value(3));
          },
            Forgery::Seal },
        { "randomness sent back as a secret", [](Sides& s) {
              const DealRandomness sent = *s.host.randomnessForPeer(1);
              return s.host.takeRandomness(sent);
          },
            Forgery::Reused },
    };
    for (const Lie& lie : lies) {
        Sides sides;
        const MatchProof::Verdict verdict = lie.tell(sides);
        QVERIFY2(verdict == lie.caught,
            qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(lie.name), verdict ? forgeryText(*verdict) : "none")));
    }
}

// Where a seal or a seed may come, and where it may not.
void TestMatchProof::sealsAndSecretsInTheirPlace()
{
    ScriptedRandom random;
    MatchProof host(Role::Host, random);
    MatchProof join(Role::Join, random);
    const MatchSeal hostSeal = host.sealDeck(kHostDeck);
    // Nothing is revealed before both seals are out, and no hand is drawn.
    QVERIFY(!host.seedToReveal());
    QVERIFY(!host.drawn());
    // A seed before its seal, and randomness before this side sealed.
    QCOMPARE(join.takeSeed(value(4)), MatchProof::Verdict(Forgery::Order));
    QCOMPARE(join.takeRandomness({ value(5), 1 }), MatchProof::Verdict(Forgery::Order));
    // A seal whose values repeat one another.
    MatchSeal twice = hostSeal;
    twice.sideDeck.at(3) = twice.sideDeck.at(2);
    QCOMPARE(join.takeSeal(twice), MatchProof::Verdict(Forgery::Reused));
    // The refused seal changed nothing: the true one is still taken.
    join.sealDeck(kJoinDeck);
    QVERIFY(!join.takeSeal(hostSeal));
    QCOMPARE(join.takeSeal(hostSeal), MatchProof::Verdict(Forgery::Order));
}

void TestMatchProof::drawsStayInRange()
{
    // Every value the byte stream can give lands in range and every one comes up.
    JointDraw draw(value(6), "test");
    QList<int> seen(7, 0);
    for (int i = 0; i < 2000; ++i) {
        const int v = draw.below(7);
        QVERIFY(v >= 0 && v < 7);
        ++seen[v];
        const double d = draw.next();
        QVERIFY(d >= 0.0 && d < 1.0);
    }
    QVERIFY(!seen.contains(0));
    // A count above a byte's reach, too: every value of a range that a byte cannot cover comes up.
    JointDraw wide(value(6), "wide");
    QList<int> thirds(3, 0);
    for (int i = 0; i < 3000; ++i) {
        const int v = wide.below(999);
        QVERIFY(v >= 0 && v < 999);
        ++thirds[v / 333];
    }
    QVERIFY2(*std::min_element(thirds.begin(), thirds.end()) > 800, "each third of the range about as likely");
}

QTEST_GUILESS_MAIN(TestMatchProof)
#include "test_match_proof.moc"
