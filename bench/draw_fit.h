#pragma once

#include <QtGlobal>

#include <vector>

// How well counted draws fit the chances they should follow: a chi-square statistic, its chance of
// being exceeded, and the value it stays below 999 times in 1000 when the draws are as they should be.
namespace fit {

// One draw as it is counted: its chance of landing in each category (its mean) and how the
// categories vary together. A draw lands in one category (a deal's value), or in the same number of
// several at once (a hand takes four of the ten side-deck slots).
struct Moments {
    std::vector<double> mean;
    std::vector<std::vector<double>> covariance;
};

// A draw that lands in exactly one category, with these chances (summing to 1).
Moments oneOf(const std::vector<double>& chances);
// A draw whose outcomes, each as likely as the next, are these sets of categories (0 .. categories-1).
Moments equallyLikely(const std::vector<std::vector<int>>& outcomes, int categories);
// Which of the ten side-deck slots make the hand, when the hand draw's values are uniform: every way
// the draw can go, through the draw itself. Not the same for every slot: the draw favours the later ones.
Moments handSlots();

struct Result {
    double statistic = 0;
    int degrees = 0;
    double chance = 1; // of a statistic at least as large, when the draws are as they should be
    double critical = 0; // exceeded with a chance of 0.1 %
    bool fits() const { return statistic < critical; }
};

// `counts` of `draws` draws against what `moments` expects, with categories - 1 degrees of freedom.
// For a draw into one category it is Pearson's statistic. For draws into several the counts move
// together (four slots a hand), so they are weighed by their covariance, which keeps the same
// distribution; Pearson's sum alone would run small and hide a bias.
Result chiSquare(const std::vector<qint64>& counts, qint64 draws, const Moments& moments);

// The chance that the chi-square distribution with `degrees` degrees of freedom (1 or more) exceeds `x`.
double upperTail(double x, int degrees);
// The x that distribution exceeds with chance `chance`.
double criticalValue(int degrees, double chance = 0.001);

} // namespace fit
