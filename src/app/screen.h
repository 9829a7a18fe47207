#pragma once

// The forms of the game. Models ask Game to show or hide them; the screen flow
// creates the widgets.
enum class Screen { Splash, Player, Connect, Cards, Wager, Waiting, Main, Bust, EndMatch };
