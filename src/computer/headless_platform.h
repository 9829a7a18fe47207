#pragma once

#include "app/platform.h"

#include <QObject>

#include <functional>
#include <random>

// The platform pieces of a player without a display: no sound, boxes answered at once as a
// player would (OK, and Yes to a question), random numbers from a seed or the clock.
namespace computer {

class SilentSounds : public SoundPlayer {
public:
    void play(const QString&) override {}
};

class AnsweringBoxes : public MessageBoxes {
public:
    // `print` gets the text of every box (nothing is printed when it is empty).
    explicit AnsweringBoxes(std::function<void(const BoxRequest&)> print = {});
    // Answered from the event loop, never inside show(), as a player's click would be.
    void show(const BoxRequest& request, std::function<void(BoxAnswer)> closed) override;

private:
    std::function<void(const BoxRequest&)> m_print;
    QObject m_context;
};

class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(quint64 seed) : m_engine(seed) {}
    double next() override { return m_uniform(m_engine); }
    // The proof's secrets follow the seed too, so a seed always plays the same cards.
    void fill(std::span<std::uint8_t> bytes) override
    {
        for (std::uint8_t& byte : bytes)
            byte = std::uint8_t(m_engine());
    }

private:
    std::mt19937_64 m_engine;
    std::uniform_real_distribution<double> m_uniform { 0.0, 1.0 };
};

} // namespace computer
