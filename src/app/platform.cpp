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

QString SettingsStore::fileName() const { return m_settings->fileName(); }

bool SettingsStore::setValue(const QString& key, const QString& value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError)
        return true;
    // The status keeps its first error for good: a fresh object tells whether a later write gets through.
    m_settings = std::make_unique<QSettings>(m_settings->fileName(), m_settings->format());
    return false;
}
