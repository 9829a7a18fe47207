#pragma once

#include "app/platform.h"

#include <QLibrary>
#include <QString>

#include <memory>

class QObject;

// Plays through the sound library (Qt Multimedia and the sound server's client), which is loaded
// once the first window has been painted rather than before main(), so that start-up does not wait
// for it. A sound asked for before then loads the library at once. A library that is missing or
// does not load leaves the game silent, as a missing sound device does.
class LoadedSoundPlayer : public SoundPlayer {
public:
    // The function the library exports: SoundPlayer* (const QString& soundsFolder).
    static constexpr const char* kFactory = "kelvex_new_sound_player";

    LoadedSoundPlayer(const QString& library, const QString& soundsFolder);
    ~LoadedSoundPlayer() override;

    // Loads the library once; later calls do nothing, whether the first one worked or not.
    void load();
    // Loads the library just after the application's first paint (QApplication must exist).
    void loadAfterFirstPaint();
    bool isLoaded() const { return m_player != nullptr; }
    // Why the library did not load; empty while it has not been tried or when it loaded.
    QString loadError() const { return m_error; }

    void play(const QString& fileName) override;
    void setVolume(double volume) override;
    QString lastPlayed() const override;

private:
    QLibrary m_library;
    QString m_soundsFolder;
    // Destroyed before the library's handle: its code lives there. The library is never unloaded.
    std::unique_ptr<SoundPlayer> m_player;
    std::unique_ptr<QObject> m_paintWatch;
    bool m_tried = false;
    double m_volume = 1.0;
    QString m_error;
};
