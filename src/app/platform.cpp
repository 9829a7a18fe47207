#include "app/platform.h"

#include <QSettings>

std::unique_ptr<SettingsStore> SettingsStore::forUser()
{
    return std::make_unique<SettingsStore>(std::make_unique<QSettings>(QStringLiteral("Kvx"), QStringLiteral("Kvx")));
}

std::unique_ptr<SettingsStore> SettingsStore::inFile(const QString& path)
{
    return std::make_unique<SettingsStore>(std::make_unique<QSettings>(path, QSettings::IniFormat));
}

SettingsStore::SettingsStore(std::unique_ptr<QSettings> settings) : m_settings(std::move(settings)) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::value(const QString& key, const QString& defaultValue) const
{
    return m_settings->value(key, defaultValue).toString();
}

void SettingsStore::setValue(const QString& key, const QString& value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
}
