/*
 * Reads and writes the player's settings through the SettingsStore, applying each key's default
 * and keeping the volume within 0..kLoudest.
 */
#include "app/game_settings.h"

namespace game_settings {

namespace {

std::optional<QString> stored(SettingsStore& store, const QString& key, const QString& value)
{
    if (store.setValue(key, value))
        return std::nullopt;
    // The message names the store's own file so the player knows which one to check.
    return QStringLiteral("The settings could not be saved in %1. Check that the file and its folder can be "
                          "written. Nothing was changed.")
        .arg(store.fileName());
}

} // namespace

bool soundOn(const SettingsStore& store) { return store.isOn(kSoundOn, true); }

int volume(const SettingsStore& store)
{
    bool number = false;
    const int value = store.value(kSoundVolume, QString()).trimmed().toInt(&number);
    // Clamped, so "150" reads as 100 and "-5" as 0; an empty or non-numeric value gives 100.
    return number ? qBound(0, value, kLoudest) : kLoudest;
}

bool fullScreen(const SettingsStore& store) { return store.isOn(kFullScreen, false); }

bool openRouterPort(const SettingsStore& store) { return store.isOn(kOpenRouterPort, true); }

bool wagerUnproven(const SettingsStore& store) { return store.isOn(kWagerUnproven, false); }

std::optional<QString> setSwitch(SettingsStore& store, const QString& key, bool on)
{
    return stored(store, key, on ? QStringLiteral("true") : QStringLiteral("false"));
}

std::optional<QString> setVolume(SettingsStore& store, int volume)
{
    // Clamped before storing, so the file never holds a volume that volume() would have to
    // correct.
    return stored(store, kSoundVolume, QString::number(qBound(0, volume, kLoudest)));
}

} // namespace game_settings
