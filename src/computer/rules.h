#pragma once

// The few rules of the game the computer's decisions need, free of Qt, so that the decisions
// can be computed and tested on their own. The table states the same numbers (checked where
// both meet, in table_turn.cpp).
namespace rules {

constexpr int kTwenty = 20; // the total to reach; above it the set is lost
constexpr int kPlaces = 9; // cards a side of the table holds
constexpr int kHandSlots = 4; // hand cards a match
constexpr int kMainDeckLow = 1; // main-deck cards are dealt uniformly from low to high
constexpr int kMainDeckHigh = 10;
constexpr int kHandHigh = 6; // hand cards are worth 1 to 6
constexpr int kWinsToTakeMatch = 3;

} // namespace rules
