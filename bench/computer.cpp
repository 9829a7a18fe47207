/*
 * Measures the computer player in three ways: thread CPU time of single decisions on random
 * positions, the share of decided sets each level wins in simulated play against each plain
 * player, and best shares worked out rather than played. Every measure returns Figures, each given
 * a target and a met flag only where a bound applies. Simulations run to completion inside a local
 * event loop, so every call blocks until its sets are done.
 */
#include "computer.h"

#include "computer/decision.h"
#include "computer/match_plan.h"
#include "computer/policies.h"
#include "computer/simulation.h"

#include <QEventLoop>

#include <algorithm>
#include <ctime>
#include <random>

namespace {

// Only this thread's CPU time counts, so time the thread spends descheduled is excluded; for
// example 2 s and 500000 ns give 2000.5 ms.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Positions as a set brings them: a fresh hand of the new player's deck, totals and stands of
// every kind, each with a new score so that the decision starts from nothing.
computer::Position randomPosition(std::mt19937_64& engine)
{
    // Totals fall in 2..19, wins in 0..2, and the hand holds 0..4 plus cards of value 1..5.
    std::uniform_int_distribution<int> total(2, 19);
    std::uniform_int_distribution<int> value(1, 5);
    std::uniform_int_distribution<int> coin(0, 1);
    std::uniform_int_distribution<int> wins(0, 2);
    std::uniform_int_distribution<int> hand(0, 4);
    computer::Position position;
    position.ownTotal = total(engine);
    position.oppTotal = total(engine);
    position.oppStood = coin(engine) == 1;
    position.oppHandCount = hand(engine);
    position.ownWins = wins(engine);
    position.oppWins = wins(engine);
    position.ownCardsOnTable = 2;
    // The number of own hand cards is drawn on its own, apart from the opponent's hand count; only
    // the first `cards` entries are filled and the rest keep their defaults.
    const int cards = hand(engine);
    for (int i = 0; i < cards; ++i)
        position.hand.at(i) = computer::HandCard { computer::HandKind::Plus, value(engine) };
    return position;
}

Figure decisionTimes(const ComputerBench& options)
{
    std::mt19937_64 engine(options.seed);
    QList<double> samples;
    for (int i = 0; i < options.positions; ++i) {
        const computer::Position position = randomPosition(engine);
        // A weight no earlier call used: the tables start over, as at a new hand or score.
        computer::Weights weights;
        weights.oppSpent += 1e-9 * i;
        // Only `decide` is timed; building the position and the weights falls outside the sample.
        const double begin = threadCpuMs();
        computer::decide(position, weights);
        samples.append(threadCpuMs() - begin);
    }
    Figure figure { QStringLiteral("hard: one decision from nothing, CPU time (slowest %1 ms)")
                        .arg(*std::max_element(samples.begin(), samples.end()), 0, 'f', 1),
        samples, QStringLiteral("ms"), {}, QStringLiteral("slowest < 50 ms") };
    // The slowest sample decides the target, the same maximum the label prints.
    figure.met = *std::max_element(samples.begin(), samples.end()) < 50;
    return figure;
}

// Every pairing plays `options.sets` sets from the same seed. The queued connection delivers
// `finished` through the loop, so the quit still reaches the loop if `start` emits it before
// `exec` runs.
computer::SimulationResult simulate(const ComputerBench& options, computer::Level level, computer::Baseline against)
{
    computer::Simulation simulation(options.sets, options.seed, computer::brainOf(level), computer::brainOf(against));
    QEventLoop loop;
    QObject::connect(&simulation, &computer::Simulation::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    simulation.start();
    loop.exec();
    return simulation.result();
}

} // namespace

QList<Figure> measureComputer(const ComputerBench& options)
{
    QList<Figure> figures { decisionTimes(options) };
    struct Target {
        computer::Level level;
        computer::Baseline against;
        double least; // the share it must reach; 0: none
        double lowEnd; // the interval's low end must be above this
    };
    // Only Hard carries targets. Met needs share >= least and low > lowEnd, so against Stand17,
    // with lowEnd 0, the interval's low end must still be above 0.
    const QList<Target> targets {
        { computer::Level::Hard, computer::Baseline::Hand20, 0.55, 0.53 },
        { computer::Level::Hard, computer::Baseline::Stand17, 0.80, 0 },
        { computer::Level::Normal, computer::Baseline::Hand20, 0, 0 },
        { computer::Level::Normal, computer::Baseline::Stand17, 0, 0 },
        { computer::Level::Easy, computer::Baseline::Hand20, 0, 0 },
        { computer::Level::Easy, computer::Baseline::Stand17, 0, 0 },
    };
    for (const Target& target : targets) {
        const computer::SimulationResult result = simulate(options, target.level, target.against);
        // The bounds are fractions, shown as percentages.
        const auto [low, high] = result.interval();
        Figure figure { QStringLiteral("%1 against %2, share of %3 decided sets (95 %: %4 to %5 %)")
                            .arg(QString::fromLatin1(computer::levelName(target.level)),
                                QString::fromLatin1(computer::baselineName(target.against)))
                            .arg(result.decided())
                            .arg(100 * low, 0, 'f', 1)
                            .arg(100 * high, 0, 'f', 1),
            { 100 * result.share() }, QStringLiteral("%") };
        // A target with `least` 0 leaves `target` and `met` at the Figure's defaults.
        if (target.least > 0) {
            figure.target = target.lowEnd > 0
                ? QStringLiteral(">= %1 %, low end > %2 %").arg(100 * target.least).arg(100 * target.lowEnd)
                : QStringLiteral(">= %1 %").arg(100 * target.least);
            figure.met = result.share() >= target.least && low > target.lowEnd;
        }
        figures.append(figure);
    }
    return figures;
}

QList<Figure> measureBestShares(double target)
{
    QList<Figure> figures;
    // The start time is captured once, so each label shows the whole seconds spent since the
    // measure began, not per baseline.
    const auto took = [begin = threadCpuMs()] { return QStringLiteral("%1 s").arg((threadCpuMs() - begin) / 1000, 0, 'f', 0); };
    for (const computer::Baseline baseline : computer::kBaselines) {
        computer::OppModel opp;
        // `plays` is 1 only for Hand20 and 0 for every other baseline.
        opp.plays = baseline == computer::Baseline::Hand20 ? 1.0 : 0.0;
        const double share = computer::bestShare(opp);
        figures.append(Figure { QStringLiteral("best share against %1%2, worked out (%3 so far)")
                                    .arg(QString::fromLatin1(computer::baselineName(baseline)),
                                        baseline == computer::Baseline::Hand20 ? QStringLiteral(", its hand unseen") : QString(),
                                        took()),
            { 100 * share }, QStringLiteral("%") });
    }
    // A default model with only `tieWorth` set to the target; the figure is met when the average
    // worth is above zero.
    computer::OppModel hand20;
    hand20.weights.tieWorth = target;
    const double worth = computer::averageMatchWorth(hand20, computer::TheirHand::Seen);
    Figure seen { QStringLiteral("sets a match beyond %1 % against hand20, its hand seen, worked out (%2 so far)")
                      .arg(100 * target)
                      .arg(took()),
        { worth }, QStringLiteral("sets") };
    seen.target = QStringLiteral("> 0: %1 % within reach").arg(100 * target);
    seen.met = worth > 0;
    figures.append(seen);
    return figures;
}
