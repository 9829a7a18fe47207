#pragma once

#include <array>
#include <optional>
#include <string_view>

// How strongly the computer plays. Qt-free, so the setup screen can offer the same choice.
namespace computer {

enum class Level { Easy, Normal, Hard };

constexpr std::array<Level, 3> kLevels { Level::Easy, Level::Normal, Level::Hard };
constexpr Level kDefaultLevel = Level::Hard;

constexpr std::string_view levelName(Level level)
{
    switch (level) {
    case Level::Easy:
        return "easy";
    case Level::Normal:
        return "normal";
    case Level::Hard:
        return "hard";
    }
    return "hard";
}

// One line a player reads about each level: the help and the level chooser show the same words.
constexpr std::string_view levelLine(Level level)
{
    switch (level) {
    case Level::Easy:
        return "easy: stands on 17 or more and never plays a hand card.";
    case Level::Normal:
        return "normal: plays a hand card to make 20 or to come back below it, and does not stand on a total that "
               "loses for sure.";
    case Level::Hard:
        return "hard: weighs every move by its chances and learns how you play, from set to set.";
    }
    return "";
}

constexpr std::optional<Level> levelNamed(std::string_view name)
{
    for (const Level level : kLevels) {
        if (levelName(level) == name)
            return level;
    }
    return std::nullopt;
}

} // namespace computer
