#pragma once

#include "app/platform.h"

#include <QString>

#include <optional>

// The player's choices in the settings window, as keys and defaults of the settings store. Whoever
// acts on a choice reads it here when it acts, so a change takes effect at once.
namespace game_settings {

inline const QString kSoundOn = QStringLiteral("Sound/On");
inline const QString kSoundVolume = QStringLiteral("Sound/Volume");
inline const QString kFullScreen = QStringLiteral("Window/FullScreen");
inline const QString kOpenRouterPort = QStringLiteral("Network/OpenRouterPort");
inline const QString kWagerUnproven = QStringLiteral("Network/WagerUnproven");

constexpr int kLoudest = 100; // the volume is a percentage

bool soundOn(const SettingsStore& store);
// 0..kLoudest; a value that is not a number there is taken as the loudest.
int volume(const SettingsStore& store);
bool fullScreen(const SettingsStore& store);
bool openRouterPort(const SettingsStore& store);
bool wagerUnproven(const SettingsStore& store);

// Stores a switch or the volume; the message to show when the file could not be written (the
// store then holds what it held before), nothing when it was written.
std::optional<QString> setSwitch(SettingsStore& store, const QString& key, bool on);
std::optional<QString> setVolume(SettingsStore& store, int volume);

} // namespace game_settings
