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

constexpr std::optional<Level> levelNamed(std::string_view name)
{
    for (const Level level : kLevels) {
        if (levelName(level) == name)
            return level;
    }
    return std::nullopt;
}

} // namespace computer
