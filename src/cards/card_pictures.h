#pragma once

#include <QLatin1String>
#include <QSize>
#include <QString>

#include <array>
#include <optional>

// The pictures of the game, by name, with their logical sizes. Models refer to a
// picture by name only; the screens' picture store draws them.
namespace picture {

inline constexpr QLatin1String Normal("normal"); // main-deck card
inline constexpr QLatin1String Plus("plus"); // plus card
inline constexpr QLatin1String Minus("minus"); // minus card
inline constexpr QLatin1String FlipPlus("flip_plus"); // flip card, plus side up (or not chosen)
inline constexpr QLatin1String FlipMinus("flip_minus"); // flip card, minus side up
inline constexpr QLatin1String Silver("silver"); // back of a hand card
inline constexpr QLatin1String Grey("grey"); // main-deck card of a player who stands
inline constexpr QLatin1String Win("win"); // marker of a set won
inline constexpr QLatin1String Flip("flip"); // small flip-sign icon

struct Entry {
    QLatin1String name;
    QSize size;
};

inline constexpr std::array<Entry, 9> kAll { {
    { Normal, QSize(49, 64) },
    { Plus, QSize(48, 64) },
    { Minus, QSize(48, 64) },
    { FlipPlus, QSize(48, 64) },
    { FlipMinus, QSize(48, 64) },
    { Silver, QSize(48, 64) },
    { Grey, QSize(48, 64) },
    { Win, QSize(17, 25) },
    { Flip, QSize(14, 14) },
} };

// The logical size of a named picture; nothing for a name the game does not have.
inline std::optional<QSize> sizeOf(const QString& name)
{
    for (const Entry& entry : kAll) {
        if (name == entry.name)
            return entry.size;
    }
    return std::nullopt;
}

} // namespace picture
