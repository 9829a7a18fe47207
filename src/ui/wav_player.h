#pragma once

#include "app/platform.h"

#include <QDir>
#include <QString>

#include <map>
#include <memory>

class QSoundEffect;

// Plays the game's WAV files with QSoundEffect. The sound device is opened on the
// first play, not at start-up; each file gets its effect on its first play and keeps it.
// Built into the sound library (libkelvex-sound.so), never into the program itself.
class WavPlayer : public SoundPlayer {
public:
    explicit WavPlayer(const QString& soundsFolder);
    ~WavPlayer() override;

    // Cuts off the sound played last, then plays "<folder>/<fileName>".
    // A missing file only stops the last sound.
    void play(const QString& fileName) override;
    void setVolume(double volume) override;

    QString lastPlayed() const override { return m_lastName; }
    // How many files have an effect so far.
    int loadedCount() const { return int(m_effects.size()); }

private:
    QDir m_folder;
    std::map<QString, std::unique_ptr<QSoundEffect>> m_effects;
    QSoundEffect* m_last = nullptr;
    QString m_lastName;
    double m_volume = 1.0;
};
