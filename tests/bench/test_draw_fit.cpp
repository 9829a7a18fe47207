// The bench's chi-square: Pearson's statistic for a draw into one category, the same distribution
// for draws into several at once (a hand's four slots), the chances the hand draw gives each slot,
// and the tail of the chi-square distribution behind the critical values it prints.

#include "draw_fit.h"

#include "rules/hand_slots.h"

#include <QTest>

#include <cmath>
#include <random>

namespace {

double binomial(int n, int k)
{
    if (k < 0 || k > n)
        return 0;
    double result = 1;
    for (int i = 1; i <= k; ++i)
        result = result * (n - k + i) / i;
    return result;
}

} // namespace

class TestDrawFit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneCategoryIsPearson_data();
    void oneCategoryIsPearson();
    void severalCategoriesWeighedByHowTheyMoveTogether();
    void handDrawFavoursLaterSlots();
    void handStatisticHasNineDegrees();
    void tailAndCriticalValues_data();
    void tailAndCriticalValues();
    void closedFormTails();
};

void TestDrawFit::oneCategoryIsPearson_data()
{
    QTest::addColumn<std::vector<double>>("chances");
    QTest::addColumn<std::vector<qint64>>("counts");
    QTest::addColumn<double>("statistic");
    // (15² + 5² + 5² + 15²) / 25
    QTest::newRow("uniform") << std::vector<double> { 0.25, 0.25, 0.25, 0.25 } << std::vector<qint64> { 10, 20, 30, 40 }
                             << 20.0;
    // 10²/50 + 5²/25 + 5²/25
    QTest::newRow("uneven") << std::vector<double> { 0.5, 0.25, 0.25 } << std::vector<qint64> { 40, 30, 30 } << 4.0;
    QTest::newRow("as expected") << std::vector<double>(10, 0.1) << std::vector<qint64>(10, 7) << 0.0;
    // 1²/2 + 1²/2
    QTest::newRow("a coin") << std::vector<double> { 0.5, 0.5 } << std::vector<qint64> { 49, 51 } << 0.04;
}

void TestDrawFit::oneCategoryIsPearson()
{
    QFETCH(std::vector<double>, chances);
    QFETCH(std::vector<qint64>, counts);
    QFETCH(double, statistic);
    qint64 draws = 0;
    for (const qint64 count : counts)
        draws += count;
    const fit::Result result = fit::chiSquare(counts, draws, fit::oneOf(chances));
    QVERIFY2(std::abs(result.statistic - statistic) < 1e-9, qPrintable(QString::number(result.statistic)));
    QCOMPARE(result.degrees, int(counts.size()) - 1);
}

// Two of four categories a draw: each count varies less than in single draws, so Pearson's sum is
// scaled up by (4 - 1) / (4 - 2).
void TestDrawFit::severalCategoriesWeighedByHowTheyMoveTogether()
{
    const fit::Moments pairs = fit::equallyLikely({ { 0, 1 }, { 0, 2 }, { 0, 3 }, { 1, 2 }, { 1, 3 }, { 2, 3 } }, 4);
    for (const double mean : pairs.mean)
        QCOMPARE(mean, 0.5);
    // Pearson: (5² + 5²) / 25 = 2.
    const fit::Result result = fit::chiSquare({ 30, 20, 25, 25 }, 50, pairs);
    QVERIFY2(std::abs(result.statistic - 3.0) < 1e-9, qPrintable(QString::number(result.statistic)));
    QCOMPARE(result.degrees, 3);
}

// Slot s (0..9) is entry s + 1 after the header; it is in the hand when it stays and so does some entry
// before it: of the 462 equally likely sets of five entries that stay, 210 hold it, and C(9 - s, 4) of
// those hold nothing before it.
void TestDrawFit::handDrawFavoursLaterSlots()
{
    const fit::Moments slots = fit::handSlots();
    QCOMPARE(int(slots.mean.size()), rules::kSideDeckSlots);
    double sum = 0;
    for (int slot = 0; slot < rules::kSideDeckSlots; ++slot) {
        const double chance = (210 - binomial(9 - slot, 4)) / 462;
        QVERIFY2(std::abs(slots.mean.at(std::size_t(slot)) - chance) < 1e-12, qPrintable(QString::number(slot)));
        sum += slots.mean.at(std::size_t(slot));
    }
    QVERIFY(std::abs(sum - rules::kHandSlots) < 1e-12);
}

// Hands drawn from a seeded generator, 300 runs of 2,000: the statistic averages its 9 degrees of
// freedom and passes the 0.1 % value about once in a thousand runs. Pearson's sum alone would average
// about 6 and hide a bias.
void TestDrawFit::handStatisticHasNineDegrees()
{
    const fit::Moments slots = fit::handSlots();
    std::mt19937_64 engine(1);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    constexpr int kRuns = 300;
    constexpr int kHands = 2000;
    double total = 0;
    int above = 0;
    for (int run = 0; run < kRuns; ++run) {
        std::vector<qint64> counts(rules::kSideDeckSlots);
        for (int hand = 0; hand < kHands; ++hand)
            for (const int slot : rules::handSlotsDrawn([&] { return uniform(engine); }))
                ++counts.at(std::size_t(slot));
        const fit::Result result = fit::chiSquare(counts, kHands, slots);
        total += result.statistic;
        above += result.fits() ? 0 : 1;
    }
    const double mean = total / kRuns;
    QVERIFY2(mean > 8.4 && mean < 9.6, qPrintable(QString::number(mean)));
    QVERIFY2(above <= 2, qPrintable(QString::number(above)));
}

void TestDrawFit::tailAndCriticalValues_data()
{
    QTest::addColumn<int>("degrees");
    QTest::addColumn<double>("critical");
    // The chi-square distribution's 0.1 % points, as tables give them.
    QTest::newRow("1") << 1 << 10.828;
    QTest::newRow("2") << 2 << 13.816;
    QTest::newRow("3") << 3 << 16.266;
    QTest::newRow("5") << 5 << 20.515;
    QTest::newRow("9") << 9 << 27.877;
    QTest::newRow("10") << 10 << 29.588;
}

void TestDrawFit::tailAndCriticalValues()
{
    QFETCH(int, degrees);
    QFETCH(double, critical);
    const double found = fit::criticalValue(degrees);
    QVERIFY2(std::abs(found - critical) < 0.001, qPrintable(QString::number(found, 'f', 4)));
    QCOMPARE(fit::upperTail(0, degrees), 1.0);
    // The tail falls as x grows.
    QVERIFY(fit::upperTail(critical / 2, degrees) > 0.001);
    QVERIFY(fit::upperTail(critical * 2, degrees) < 0.001);
}

// One degree and two have closed forms; three is one more term.
void TestDrawFit::closedFormTails()
{
    for (const double x : { 0.5, 3.0, 12.0 }) {
        QVERIFY(std::abs(fit::upperTail(x, 1) - std::erfc(std::sqrt(x / 2))) < 1e-12);
        QVERIFY(std::abs(fit::upperTail(x, 2) - std::exp(-x / 2)) < 1e-12);
        const double three = std::erfc(std::sqrt(x / 2)) + std::sqrt(2 * x / M_PI) * std::exp(-x / 2);
        QVERIFY(std::abs(fit::upperTail(x, 3) - three) < 1e-12);
    }
}

QTEST_GUILESS_MAIN(TestDrawFit)
#include "test_draw_fit.moc"
