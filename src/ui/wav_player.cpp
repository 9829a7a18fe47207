#include "ui/wav_player.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

WavPlayer::WavPlayer(const QString& soundsFolder)
    : m_folder(soundsFolder)
{
}

WavPlayer::~WavPlayer() = default;

void WavPlayer::setVolume(double volume) { m_volume = qBound(0.0, volume, 1.0); }

void WavPlayer::play(const QString& fileName)
{
    // isPlaying() can stay true with no sound server behind it, so the last one is
    // always stopped rather than asked.
    if (m_last)
        m_last->stop();
    m_last = nullptr;
    m_lastName.clear();

    const QString path = m_folder.filePath(fileName);
    auto found = m_effects.find(fileName);
    if (found == m_effects.end()) {
        if (!QFileInfo(path).isFile())
            return;
        auto effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl::fromLocalFile(path));
        found = m_effects.emplace(fileName, std::move(effect)).first;
    }
    m_last = found->second.get();
    m_last->setVolume(float(m_volume));
    m_lastName = fileName;
    m_last->play();
}
