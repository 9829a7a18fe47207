#pragma once

// The numbers of the game's rules, in one place and free of Qt, so that the table, its screens,
// the deck screen, the computer's decisions and the simulation count alike.
namespace rules {

constexpr int kTwenty = 20; // the total to reach; above it the set is lost
constexpr int kPlaces = 9; // cards a side of the table holds
constexpr int kHandSlots = 4; // hand cards a match
constexpr int kMainDeckLow = 1; // main-deck cards are dealt uniformly from low to high
constexpr int kMainDeckHigh = 10;
constexpr int kMainDeckValues = kMainDeckHigh - kMainDeckLow + 1;
constexpr int kHandLow = 1; // hand cards are worth 1 to 6
constexpr int kHandHigh = 6;
constexpr int kSideDeckSlots = 10; // the side deck the hand is drawn from
constexpr int kWinsToTakeMatch = 3; // set wins; a tied set counts for neither side

} // namespace rules
