#include "draw_fit.h"

#include "rules/hand_slots.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace fit {

namespace {

// Outcomes of one draw, each a set of categories, with how often each comes up.
class Tally {
public:
    explicit Tally(int categories)
        : m_categories(categories)
    {
    }

    void add(const std::vector<int>& outcome, double weight = 1) { m_weights[outcome] += weight; }

    Moments moments() const
    {
        const auto k = std::size_t(m_categories);
        Moments m { std::vector<double>(k), std::vector<std::vector<double>>(k, std::vector<double>(k)) };
        double total = 0;
        for (const auto& [outcome, weight] : m_weights)
            total += weight;
        // E[x_i x_j] first, from which the covariance follows.
        for (const auto& [outcome, weight] : m_weights) {
            for (const int i : outcome) {
                m.mean.at(std::size_t(i)) += weight / total;
                for (const int j : outcome)
                    m.covariance.at(std::size_t(i)).at(std::size_t(j)) += weight / total;
            }
        }
        for (std::size_t i = 0; i < k; ++i)
            for (std::size_t j = 0; j < k; ++j)
                m.covariance[i][j] -= m.mean[i] * m.mean[j];
        return m;
    }

private:
    int m_categories;
    std::map<std::vector<int>, double> m_weights;
};

// Solves a x = b by elimination with partial pivoting; a is square and not singular.
std::vector<double> solve(std::vector<std::vector<double>> a, std::vector<double> b)
{
    const std::size_t n = b.size();
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        for (std::size_t row = col + 1; row < n; ++row)
            if (std::abs(a[row][col]) > std::abs(a[pivot][col]))
                pivot = row;
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        for (std::size_t row = col + 1; row < n; ++row) {
            const double factor = a[row][col] / a[col][col];
            for (std::size_t j = col; j < n; ++j)
                a[row][j] -= factor * a[col][j];
            b[row] -= factor * b[col];
        }
    }
    std::vector<double> x(n);
    for (std::size_t row = n; row-- > 0;) {
        double sum = b[row];
        for (std::size_t j = row + 1; j < n; ++j)
            sum -= a[row][j] * x[j];
        x[row] = sum / a[row][row];
    }
    return x;
}

} // namespace

Moments oneOf(const std::vector<double>& chances)
{
    Tally tally(int(chances.size()));
    for (std::size_t i = 0; i < chances.size(); ++i)
        tally.add({ int(i) }, chances[i]);
    return tally.moments();
}

Moments equallyLikely(const std::vector<std::vector<int>>& outcomes, int categories)
{
    Tally tally(categories);
    for (const std::vector<int>& outcome : outcomes)
        tally.add(outcome);
    return tally.moments();
}

Moments handSlots()
{
    // The draw takes six values, each choosing among the entries still there (11, then 10, ... 6):
    // every choice it can make, each as likely, through the draw itself.
    constexpr int kTakes = 6;
    constexpr int kEntries = rules::kSideDeckSlots + 1;
    Tally tally(rules::kSideDeckSlots);
    std::array<int, kTakes> choice {};
    for (;;) {
        int take = 0;
        const rules::HandSlots hand = rules::handSlotsDrawn([&choice, &take] {
            const int count = kEntries - take;
            return (choice.at(std::size_t(take++)) + 0.5) / count;
        });
        tally.add(std::vector<int>(hand.begin(), hand.end()));
        // The next choice, counting with place t running over kEntries - t values.
        int t = kTakes - 1;
        while (t >= 0 && ++choice.at(std::size_t(t)) == kEntries - t)
            choice.at(std::size_t(t--)) = 0;
        if (t < 0)
            break;
    }
    return tally.moments();
}

Result chiSquare(const std::vector<qint64>& counts, qint64 draws, const Moments& moments)
{
    // The counts always add up to the same total, so the last category follows from the others.
    const std::size_t free = counts.size() - 1;
    std::vector<double> deviation(free);
    std::vector<std::vector<double>> covariance(free, std::vector<double>(free));
    for (std::size_t i = 0; i < free; ++i) {
        deviation[i] = double(counts[i]) - double(draws) * moments.mean[i];
        for (std::size_t j = 0; j < free; ++j)
            covariance[i][j] = double(draws) * moments.covariance[i][j];
    }
    const std::vector<double> weighed = solve(covariance, deviation);
    Result result;
    for (std::size_t i = 0; i < free; ++i)
        result.statistic += deviation[i] * weighed[i];
    result.degrees = int(free);
    result.chance = upperTail(result.statistic, result.degrees);
    result.critical = criticalValue(result.degrees);
    return result;
}

double upperTail(double x, int degrees)
{
    if (x <= 0)
        return 1;
    const double half = x / 2;
    // Whole degrees: a finite sum, from the tail of one degree (odd) or of none (even).
    double tail = 0;
    if (degrees % 2 == 1) {
        tail = std::erfc(std::sqrt(half));
        double term = std::exp(-half) * std::sqrt(half) / std::tgamma(1.5); // (x/2)^(i-1/2) e^(-x/2) / Γ(i+1/2)
        for (int i = 1; i <= (degrees - 1) / 2; ++i) {
            tail += term;
            term *= half / (i + 0.5);
        }
    } else {
        double term = std::exp(-half); // (x/2)^i e^(-x/2) / i!
        for (int i = 0; i < degrees / 2; ++i) {
            tail += term;
            term *= half / (i + 1);
        }
    }
    return std::min(1.0, tail);
}

double criticalValue(int degrees, double chance)
{
    double low = 0;
    double high = 1;
    while (upperTail(high, degrees) > chance)
        high *= 2;
    for (int i = 0; i < 100; ++i) {
        const double middle = (low + high) / 2;
        (upperTail(middle, degrees) > chance ? low : high) = middle;
    }
    return (low + high) / 2;
}

} // namespace fit
