#include "ui/wav_player.h"

#include <QtGlobal>

// The sound library's one entry point. Qt Multimedia and the sound server's client come with this
// library, so the program maps them only when it loads it, after its first paint. The caller owns
// the player and keeps the library loaded while the player lives.
extern "C" Q_DECL_EXPORT SoundPlayer* kelvex_new_sound_player(const QString& soundsFolder)
{
    return new WavPlayer(soundsFolder);
}
