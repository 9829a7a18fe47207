#pragma once

// A Game for the fuzz targets: no display, no sound, boxes answered from the event loop as a
// player would, a random source the harness steers, timers at scale 0 and the profile in a
// scratch folder (the plain archiver: nothing to protect there). Nothing here sleeps: the
// harness runs whatever the event loop has due with settle().

#include "app/game.h"

#include <QDir>

#include <memory>

namespace fuzz {

// The QCoreApplication every target needs, made once.
void startQt();

// A scratch folder for the run, under /dev/shm when it can be written (no disk syncs), else the
// temporary folder; emptied by clear(), removed at exit.
QDir scratchFolder();
void clearScratch();

class SteeredRandom : public RandomSource {
public:
    // 0.45: the host starts and every main-deck card is a 5.
    void fixed(double value = 0.45)
    {
        m_fixed = value;
        m_seeded = false;
    }
    // From here on the values follow the seed.
    void seed(quint32 seed)
    {
        m_state = seed * 2654435761u + 1;
        m_seeded = true;
    }
    double next() override;
    // The same input always makes the same secrets: a counter, never repeating within a run.
    void fill(std::span<std::uint8_t> bytes) override;

private:
    double m_fixed = 0.45;
    quint64 m_secrets = 0;
    quint32 m_state = 1;
    bool m_seeded = false;
};

struct HeadlessGame {
    HeadlessGame();
    ~HeadlessGame();

    std::unique_ptr<Game> game;
    SteeredRandom* random = nullptr;
};

// One pass of the event loop: queued calls, due timers (all of them, at scale 0), and the
// objects handed to deleteLater.
void settle(int passes = 1);

// Ends the process with a message: an invariant broke. libFuzzer reports it as a crash.
[[noreturn]] void fail(const char* what);

} // namespace fuzz
