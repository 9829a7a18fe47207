/*
 * Puts off loading a sound library and making the player it exports until a sound is first wanted,
 * or until just after the first paint. load() runs once. It resolves the factory symbol and keeps
 * the library's error text when that fails. It passes the volume held in m_volume to the new
 * player, so a volume set before loading still applies. play() and setVolume() forward to the
 * player only once there is one. FirstPaintWatch is an application-wide event filter that fires
 * its callback once.
 */
#include "ui/loaded_sound_player.h"

#include "app/dev_hooks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

namespace {

using Factory = SoundPlayer* (*)(const QString&);

// Runs `then` from the event loop once any widget of the application has been painted.
class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(std::function<void()> then)
        : m_then(std::move(then))
    {
        // Filtering the application object sees the events of every object, so any widget's paint
        // counts.
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~FirstPaintWatch() override
    {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // m_seen keeps the callback to one run even if another paint arrives before the filter is
        // gone.
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QCoreApplication::instance()->removeEventFilter(this);
            // After the paint has reached the screen, not in the middle of it.
            QTimer::singleShot(0, this, m_then);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_then;
    bool m_seen = false;
};

} // namespace

LoadedSoundPlayer::LoadedSoundPlayer(const QString& library, const QString& soundsFolder)
    : m_library(library)
    , m_soundsFolder(soundsFolder)
{
}

LoadedSoundPlayer::~LoadedSoundPlayer() = default;

void LoadedSoundPlayer::load()
{
    // std::exchange returns the old flag and sets it, so only the first call goes on, even when
    // that one fails.
    if (std::exchange(m_tried, true))
        return;
    // QLibrary::resolve loads the library itself when it is not loaded yet.
    const auto make = reinterpret_cast<Factory>(m_library.resolve(kFactory));
    if (!make) {
        m_error = m_library.errorString();
        return;
    }
    m_player.reset(make(m_soundsFolder));
    m_player->setVolume(m_volume);
}

void LoadedSoundPlayer::loadAfterFirstPaint()
{
    // Nothing is watched once loading has been tried, and a second call makes no second watch.
    if (!m_tried && !m_paintWatch)
        m_paintWatch = std::make_unique<FirstPaintWatch>([this] { load(); });
}

void LoadedSoundPlayer::play(const QString& fileName)
{
    load();
    if (!m_player)
        return;
    m_player->play(fileName);
    if (!m_player->lastPlayed().isEmpty())
        dev_hooks::mark("sound-found");
}

void LoadedSoundPlayer::setVolume(double volume)
{
    // Kept so that a player made later starts at this volume.
    m_volume = volume;
    if (m_player)
        m_player->setVolume(volume);
}

QString LoadedSoundPlayer::lastPlayed() const { return m_player ? m_player->lastPlayed() : QString(); }
