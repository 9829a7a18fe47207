#pragma once

#include <array>

// The forms of the game. Models ask Game to show or hide them; the screen flow
// creates the widgets.
enum class Screen { Splash, Player, Connect, Cards, Wager, Waiting, Main, Bust, EndMatch };

inline constexpr std::array kAllScreens = { Screen::Splash, Screen::Player, Screen::Connect, Screen::Cards,
    Screen::Wager, Screen::Waiting, Screen::Main, Screen::Bust, Screen::EndMatch };

// The screens of one match: they go when the match is left and with the link.
inline constexpr std::array kMatchScreens
    = { Screen::Main, Screen::Bust, Screen::Cards, Screen::EndMatch, Screen::Wager, Screen::Waiting };
