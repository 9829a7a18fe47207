/*
 * Runs the card proof between a host and a joiner MatchProof in one process, every message written
 * as wire text by the catalogue and read back before the receiving side checks it. Exchange::play
 * drives one match: start (seals, seeds, starter, hands), then deals alternating from the starter,
 * with hand cards played in the early turns. Every Exchange adds into one shared Tally: deal
 * values, starters and hand slots, every check, and thread CPU time. measureFair plays the matches
 * in batches, then turns the tally into chi-square fit figures, per-batch CPU figures, and bytes
 * per set from separate simulations with and without the proof.
 */
#include "fair.h"

#include "app/system_random.h"
#include "common/windows1252.h"
#include "computer/policies.h"
#include "computer/simulation.h"
#include "draw_fit.h"
#include "net/message_catalogue.h"
#include "net/role.h"
#include "proof/match_proof.h"
#include "rules/rules.h"

#include <QEventLoop>

#include <cstdio>
#include <ctime>
#include <map>

namespace {

// Same clock as a millisecond timer, in microseconds: 1 s and 2000 ns give 1000002 µs.
double threadCpuUs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

// Flushed after every line, so output appears as it is made even when stdout is a pipe.
void print(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

Role otherSide(Role side) { return side == Role::Host ? Role::Join : Role::Host; }

// Both sides hold it; which cards it holds does not change which slots are drawn.
const QStringList kSideDeck { QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3"), QStringLiteral("p4"),
    QStringLiteral("p5"), QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m3"), QStringLiteral("f4"),
    QStringLiteral("f5") };

// What the exchange counted, over all its matches.
struct Tally {
    // One count per main-deck value, indexed by value minus kMainDeckLow.
    std::vector<qint64> values = std::vector<qint64>(rules::kMainDeckValues);
    std::vector<qint64> starters = std::vector<qint64>(2); // the host, the joiner
    std::vector<qint64> slots = std::vector<qint64>(rules::kSideDeckSlots); // in a hand
    // Counts only matches whose start drew on both sides.
    qint64 matches = 0;
    qint64 deals = 0;
    qint64 hands = 0;
    qint64 handCards = 0;
    // Every `expect` call adds to `checks`; `failed` counts those that did not hold.
    qint64 checks = 0;
    qint64 failed = 0;
    // At most five failure names are kept; later failures are counted but not named.
    QStringList firstFailures;
    // The proof's work, both sides: thread CPU time.
    double startUs = 0;
    double dealUs = 0;
    double handUs = 0;
};

// One match between a host's proof and a joiner's, every value crossing as the wire text the
// catalogue writes and reads back, every check of the receiving side made and counted.
class Exchange {
public:
    // Both proofs draw from the same RandomSource; the tally is held by reference and must outlive
    // the exchange.
    Exchange(RandomSource& random, Tally& tally)
        : m_host(Role::Host, random)
        , m_join(Role::Join, random)
        , m_tally(tally)
    {
    }

    // Seals, seeds, who starts and the hands; then `deals` deals, the sides taking turns from the
    // starter, each side playing its four hand cards in its turns 2 to 5.
    void play(int deals);

private:
    MatchProof& side(Role role) { return role == Role::Host ? m_host : m_join; }
    bool start();
    void deal(Role drawer, int turn);
    void playHand(Role drawer, int handSlot);
    void expect(bool holds, const char* what);
    // A verdict counts as holding when it converts to false.
    void check(const MatchProof::Verdict& verdict, const char* what) { expect(!verdict, what); }
    template <MessageTag Tag> std::optional<PayloadOf<Tag>> overWire(const QString& payload);

    MatchProof m_host;
    MatchProof m_join;
    Tally& m_tally;
};

// Every call is counted, whether it holds or not.
void Exchange::expect(bool holds, const char* what)
{
    ++m_tally.checks;
    if (holds)
        return;
    ++m_tally.failed;
    if (m_tally.firstFailures.size() < 5)
        m_tally.firstFailures.append(QString::fromLatin1(what));
}

// Wraps the payload in the full message text for Tag and parses it back. The result is accepted
// only when the tag matches and the payload holds PayloadOf<Tag>; otherwise it records a failed
// check and returns nullopt.
template <MessageTag Tag> std::optional<PayloadOf<Tag>> Exchange::overWire(const QString& payload)
{
    const std::optional<Message> message = readMessage(messageText(Tag, payload));
    const PayloadOf<Tag>* read
        = message && message->tag == Tag ? std::get_if<PayloadOf<Tag>>(&message->payload) : nullptr;
    expect(read != nullptr, "a message the catalogue wrote and did not read back");
    return read ? std::optional(*read) : std::nullopt;
}

// Both decks are sealed before either seal is sent, and seeds are asked for only after both seals
// are taken. Returns false when either side has not drawn; the match is then not counted and no
// deals are played.
bool Exchange::start()
{
    const MatchSeal hostSeal = m_host.sealDeck(kSideDeck);
    const MatchSeal joinSeal = m_join.sealDeck(kSideDeck);
    if (const auto seal = overWire<MessageTag::Seal>(payloadText(hostSeal)))
        check(m_join.takeSeal(**seal), "the host's [Seal]");
    if (const auto seal = overWire<MessageTag::Seal>(payloadText(joinSeal)))
        check(m_host.takeSeal(**seal), "the joiner's [Seal]");
    // Each side reveals its seed and the other side takes it; a missing seed skips the send but
    // still counts as a failed check.
    for (const Role role : { Role::Host, Role::Join }) {
        const std::optional<ProofValue> seed = side(role).seedToReveal();
        expect(seed.has_value(), "a seed to reveal once both seals are out");
        if (const auto read = seed ? overWire<MessageTag::Seed>(payloadText(*seed)) : std::nullopt)
            check(side(otherSide(role)).takeSeed(*read), "[Seed]");
    }
    expect(m_host.drawn() && m_join.drawn(), "both sides drawn once both seeds are in");
    if (!m_host.drawn() || !m_join.drawn())
        return false;
    // Only the host's starter is sent; the joiner checks it against its own draw.
    if (const auto starter = overWire<MessageTag::WhoStarts>(starterText(m_host.starter())))
        check(m_join.checkStarter(*starter), "[1p2p]");
    // Each role's hand slots are compared across the two proofs.
    for (const Role role : { Role::Host, Role::Join })
        expect(m_host.handSlots(role) == m_join.handSlots(role), "both sides draw the same hands");
    return true;
}

// The checker supplies the randomness for the drawer's deal of this turn; the drawer takes it,
// works out its value, and reveals it to the checker. The timing covers [Rand] and [Deal] written,
// read and checked by both sides, but not the [Card] message sent afterwards.
void Exchange::deal(Role drawer, int turn)
{
    MatchProof& own = side(drawer);
    MatchProof& checker = side(otherSide(drawer));
    const double begin = threadCpuUs();
    const std::optional<DealRandomness> randomness = checker.randomnessForPeer(turn);
    expect(randomness.has_value(), "randomness for the peer's deal");
    if (const auto read = randomness ? overWire<MessageTag::Rand>(payloadText(*randomness)) : std::nullopt)
        check(own.takeRandomness(*read), "[Rand]");
    const std::optional<int> value = own.ownDeal(turn);
    expect(value.has_value(), "a deal once its randomness is in");
    if (value) {
        if (const auto reveal = overWire<MessageTag::Deal>(payloadText(own.revealDeal())))
            check(checker.takeDeal(*reveal, turn), "[Deal]");
    }
    m_tally.dealUs += threadCpuUs() - begin;
    // Without a value, nothing is tallied for this deal.
    if (!value)
        return;
    // The card goes as it did before the proof; its check only compares it with the one worked out.
    if (const auto card = overWire<MessageTag::Card>(CardCode { CardKind::Main, *value }.text()))
        check(checker.checkCard(card->value), "[Card]");
    ++m_tally.values.at(std::size_t(*value - rules::kMainDeckLow));
    ++m_tally.deals;
}

// The hand card is revealed with [Show] and checked, then played with [Hand].
void Exchange::playHand(Role drawer, int handSlot)
{
    MatchProof& own = side(drawer);
    MatchProof& checker = side(otherSide(drawer));
    const double begin = threadCpuUs();
    const SlotReveal show = own.revealHand(handSlot);
    if (const auto read = overWire<MessageTag::Show>(payloadText(show)))
        check(checker.takeShow(*read), "[Show]");
    // The time between `shown` and `checking` (writing and reading [Hand]) is left out, so handUs
    // counts only the reveal, its check, and the check of the play.
    const double shown = threadCpuUs();
    // A flip card is played as plus, as the hand first holds it.
    const CardKind kind = show.card.kind == CardKind::Flip ? CardKind::FlipPlus : show.card.kind;
    const auto play = overWire<MessageTag::Hand>(payloadText(HandPlay { { kind, show.card.value }, handSlot }));
    const double checking = threadCpuUs();
    if (play)
        check(checker.checkHand(*play), "[Hand]");
    m_tally.handUs += (shown - begin) + (threadCpuUs() - checking);
    ++m_tally.handCards;
}

void Exchange::play(int deals)
{
    const double begin = threadCpuUs();
    const bool drawn = start();
    // Start time is added even for a match whose start fails.
    m_tally.startUs += threadCpuUs() - begin;
    if (!drawn)
        return;
    ++m_tally.matches;
    const Role starter = m_host.starter();
    // Index 0 is the host, 1 the joiner.
    ++m_tally.starters.at(starter == Role::Host ? 0 : 1);
    // Each side counts its own hand slots, so every drawn match adds two hands.
    for (MatchProof* proof : { &m_host, &m_join }) {
        for (const int slot : proof->ownHandSlots())
            ++m_tally.slots.at(std::size_t(slot));
        ++m_tally.hands;
    }
    // Deals alternate from the starter, and every two deals make one turn: d = 0 and 1 are turn 1,
    // d = 2 and 3 turn 2. Turns 2 to 1 + kHandSlots also play hand slot turn - 1, so turn 2 plays
    // slot 1.
    for (int d = 0; d < deals; ++d) {
        const Role drawer = d % 2 == 0 ? starter : otherSide(starter);
        const int turn = d / 2 + 1;
        deal(drawer, turn);
        if (turn >= 2 && turn <= 1 + rules::kHandSlots)
            playHand(drawer, turn - 1);
    }
}

// --- What the counts say ---

QString row(const QString& head, const std::vector<double>& values, int decimals)
{
    // The negative width left-aligns the head in 12 columns; values are right-aligned in 8.
    QString line = QStringLiteral("  %1").arg(head, -12);
    for (const double value : values)
        line += QStringLiteral(" %1").arg(value, 8, 'f', decimals);
    return line;
}

std::vector<double> asDoubles(const std::vector<qint64>& counts) { return { counts.begin(), counts.end() }; }

// The expected count of each category is its mean times the number of draws.
std::vector<double> expected(const fit::Moments& moments, qint64 draws)
{
    std::vector<double> out;
    for (const double mean : moments.mean)
        out.push_back(mean * double(draws));
    return out;
}

// Prints the category numbers from 1, then the counted and expected rows, then the fit's verdict
// against the 0.1 % critical value.
void printCounts(const QString& title, const QString& head, const std::vector<qint64>& counts, qint64 draws,
    const fit::Moments& moments, const fit::Result& result)
{
    print(title);
    std::vector<double> places;
    for (std::size_t i = 0; i < counts.size(); ++i)
        places.push_back(double(i + 1));
    print(row(head, places, 0));
    print(row(QStringLiteral("counted"), asDoubles(counts), 0));
    print(row(QStringLiteral("expected"), expected(moments, draws), 0));
    print(QStringLiteral("  chi-square %1 with %2 degrees of freedom (chance of a larger one %3); the 0.1 % critical "
                         "value is %4: %5")
              .arg(result.statistic, 0, 'f', 2)
              .arg(result.degrees)
              .arg(result.chance, 0, 'f', 3)
              .arg(result.critical, 0, 'f', 2)
              .arg(result.fits() ? QStringLiteral("below") : QStringLiteral("NOT below")));
}

Figure fitFigure(const QString& what, const fit::Result& result)
{
    Figure figure {
        QStringLiteral("chi-square, %1 (%2 df, chance %3)").arg(what).arg(result.degrees).arg(result.chance, 0, 'f', 3),
        { result.statistic }, QString()
    };
    figure.target = QStringLiteral("< %1 (0.1 %)").arg(result.critical, 0, 'f', 2);
    figure.met = result.fits();
    figure.decimals = 2;
    return figure;
}

// Deal values are expected to be equally likely and the starter even. Slots are expected as
// handSlots() finds them by going through every way the draw can go. Prints the tables, then
// returns the three fits and the failed-check count.
QList<Figure> fitFigures(const Tally& tally)
{
    const fit::Moments deal = fit::oneOf(std::vector<double>(rules::kMainDeckValues, 1.0 / rules::kMainDeckValues));
    const fit::Moments starter = fit::oneOf({ 0.5, 0.5 });
    const fit::Moments slots = fit::handSlots();
    const fit::Result deals = fit::chiSquare(tally.values, tally.deals, deal);
    const fit::Result starters = fit::chiSquare(tally.starters, tally.matches, starter);
    const fit::Result hands = fit::chiSquare(tally.slots, tally.hands, slots);
    printCounts(QStringLiteral("fair: main-deck deals of %1 matches through the exchange, %2 deals")
                    .arg(tally.matches)
                    .arg(tally.deals),
        QStringLiteral("value"), tally.values, tally.deals, deal, deals);
    printCounts(QStringLiteral("fair: who starts, %1 matches (1 the host, 2 the joiner)").arg(tally.matches),
        QStringLiteral("starter"), tally.starters, tally.matches, starter, starters);
    printCounts(QStringLiteral("fair: side-deck slots in the hand, %1 hands of four (expected as the hand draw "
                               "makes them from uniform values: it favours the later slots)")
                    .arg(tally.hands),
        QStringLiteral("slot"), tally.slots, tally.hands, slots, hands);
    print(QStringLiteral("fair: %1 of %2 checks failed in the exchange%3")
              .arg(tally.failed)
              .arg(tally.checks)
              .arg(tally.firstFailures.isEmpty()
                      ? QString()
                      : QStringLiteral(", first: ") + tally.firstFailures.join(QStringLiteral("; "))));

    Figure failed { QStringLiteral("checks failed in the exchange, of %1").arg(tally.checks), { double(tally.failed) },
        QString(), {}, QStringLiteral("0") };
    // The last figure is met only when no check failed.
    failed.met = tally.failed == 0;
    failed.decimals = 0;
    return { fitFigure(QStringLiteral("deals 1..10, %1 deals").arg(tally.deals), deals),
        fitFigure(QStringLiteral("who starts, %1 matches").arg(tally.matches), starters),
        fitFigure(QStringLiteral("hand slots 1..10, %1 hands").arg(tally.hands), hands), failed };
}

// --- Bytes on the wire ---

// Bytes sent by both games, by the tag of the message ("Dud" and anything else as it is).
struct Wire {
    qint64 sets = 0;
    std::map<QString, qint64> bytes;

    // Returns zero for a kind never sent, or when no sets were played, so there is no division by
    // zero.
    double perSet(const QString& kind) const
    {
        const auto it = bytes.find(kind);
        return it == bytes.end() || sets == 0 ? 0.0 : double(it->second) / double(sets);
    }
    double totalPerSet() const
    {
        double total = 0;
        for (const auto& [kind, count] : bytes)
            total += perSet(kind);
        return total;
    }
};

// Drops the final character (the delimiter); text the catalogue cannot read is grouped by its
// first six characters.
QString kindOf(const QByteArray& frame)
{
    QString text = windows1252::decode(frame);
    text.chop(1); // the delimiter
    const std::optional<Message> message = readMessage(text);
    return message ? tagText(message->tag) : text.left(6);
}

// Hand20 plays against hand20 for `options.sets` sets. Frame sizes are summed by kind from every
// `sent` signal, which is connected before `start`; the run blocks in a local loop as in the
// decision bench.
Wire wireOfSets(const FairBench& options, computer::CardProof proof)
{
    const computer::Brain hand20 = computer::brainOf(computer::Baseline::Hand20);
    computer::Simulation simulation(options.sets, options.seed, hand20, hand20, proof);
    Wire wire;
    QObject::connect(&simulation, &computer::Simulation::sent, &simulation,
        [&wire](const QByteArray& frame) { wire.bytes[kindOf(frame)] += frame.size(); });
    QEventLoop loop;
    QObject::connect(&simulation, &computer::Simulation::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    simulation.start();
    loop.exec();
    wire.sets = simulation.result().sets;
    return wire;
}

// Bytes under these tags count as the proof's own.
const QList<MessageTag> kProofTags { MessageTag::Fair, MessageTag::Seal, MessageTag::Seed, MessageTag::Rand,
    MessageTag::Deal, MessageTag::Show };

QList<Figure> bytesFigures(const FairBench& options)
{
    const Wire before = wireOfSets(options, computer::CardProof::Unproven);
    const Wire after = wireOfSets(options, computer::CardProof::Proven);
    print(QStringLiteral("fair: bytes a set on the wire, both sides, by message; %1 and %2 sets of hand20 against "
                         "hand20, seed %3")
              .arg(before.sets)
              .arg(after.sets)
              .arg(options.seed));
    print(QStringLiteral("  %1 %2 %3")
              .arg(QStringLiteral("message"), -10)
              .arg(QStringLiteral("without proof"), 14)
              .arg(QStringLiteral("with proof"), 12));
    // The union of kinds from both runs, in the map's sorted order; a kind missing from one run
    // shows 0 there.
    std::map<QString, bool> kinds;
    for (const Wire* wire : { &before, &after })
        for (const auto& [kind, count] : wire->bytes)
            kinds[kind] = true;
    for (const auto& [kind, seen] : kinds)
        print(QStringLiteral("  %1 %2 %3")
                  .arg(kind, -10)
                  .arg(before.perSet(kind), 14, 'f', 1)
                  .arg(after.perSet(kind), 12, 'f', 1));
    print(QStringLiteral("  %1 %2 %3")
              .arg(QStringLiteral("all"), -10)
              .arg(before.totalPerSet(), 14, 'f', 1)
              .arg(after.totalPerSet(), 12, 'f', 1));

    double proofBytes = 0;
    QStringList tags;
    for (const MessageTag tag : kProofTags) {
        proofBytes += after.perSet(tagText(tag));
        tags.append(tagText(tag));
    }
    // The first figure carries the total without the proof as its fourth field, the floor its
    // label names.
    return {
        Figure { QStringLiteral("bytes a set on the wire, both sides (floor: without the proof)"),
            { after.totalPerSet() }, QStringLiteral("B"), before.totalPerSet() },
        Figure { QStringLiteral("the proof's own bytes a set, both sides (%1)").arg(tags.join(QLatin1Char(' '))),
            { proofBytes }, QStringLiteral("B") },
    };
}

// --- CPU ---

constexpr double kDealIntervalUs = 700e3;

// The per-deal figure uses the median of the batch averages, or 0 when there are none, as a share
// of the 700 ms deal: 350 µs gives 0.05 %. It is met below 1000 µs.
QList<Figure> cpuFigures(const QList<double>& startUs, const QList<double>& dealUs, const QList<double>& handUs)
{
    const double deal = medianOf(dealUs).value_or(0);
    Figure perDeal {
        QStringLiteral("proof CPU a deal: [Rand], [Deal] written, read, checked, both sides (%1 % of the 700 ms deal)")
            .arg(100 * deal / kDealIntervalUs, 0, 'g', 2),
        dealUs, QStringLiteral("µs"), {}, QStringLiteral("< 1 ms")
    };
    perDeal.met = deal < 1000;
    return { perDeal,
        Figure { QStringLiteral("proof CPU a match's start: seals, seeds, starter, hands, both sides"), startUs,
            QStringLiteral("µs") },
        Figure {
            QStringLiteral("proof CPU a hand card: [Show] and its check, both sides"), handUs, QStringLiteral("µs") } };
}

} // namespace

// Runs every match with system randomness, while the byte figures come from seeded simulations.
QList<Figure> measureFair(const FairBench& options)
{
    // In batches, so that the CPU figures are medians of a few runs on a shared machine.
    constexpr int kBatches = 5;
    SystemRandom random;
    Tally tally;
    QList<double> startUs, dealUs, handUs;
    for (int batch = 0; batch < kBatches; ++batch) {
        // A copy of the totals so far, so each batch's CPU averages use only its own differences.
        const Tally before = tally;
        // Splits the matches by integer division so the batches add up to the total: 12 matches
        // give 2, 2, 3, 2, 3.
        const int matches = options.matches * (batch + 1) / kBatches - options.matches * batch / kBatches;
        for (int match = 0; match < matches; ++match)
            Exchange(random, tally).play(options.dealsPerMatch);
        // A batch with no counted items reports 0 instead of dividing by zero.
        const auto per = [](double us, qint64 count) { return count > 0 ? us / double(count) : 0.0; };
        // Start time is divided by every match played, including those whose start failed.
        startUs.append(per(tally.startUs - before.startUs, matches));
        dealUs.append(per(tally.dealUs - before.dealUs, tally.deals - before.deals));
        handUs.append(per(tally.handUs - before.handUs, tally.handCards - before.handCards));
    }
    // The fits use the counts of all batches together.
    QList<Figure> figures = fitFigures(tally);
    figures += cpuFigures(startUs, dealUs, handUs);
    figures += bytesFigures(options);
    return figures;
}
