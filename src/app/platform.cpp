#include "app/platform.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSettings>

#include <sys/stat.h>

QString SettingsStore::userFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    const QString home = qEnvironmentVariable("HOME");
    if (!QDir::isAbsolutePath(home))
        return {};
    return QDir::cleanPath(home + QStringLiteral("/.config"));
}

std::unique_ptr<SettingsStore> SettingsStore::forUser()
{
    // Where QSettings("Kvx", "Kvx") keeps it, named here: Qt would follow a relative XDG_CONFIG_HOME or
    // HOME into the working folder, and an unset HOME to /.config.
    return inFile(userFolder() + QStringLiteral("/Kvx/Kvx.conf"));
}

std::unique_ptr<SettingsStore> SettingsStore::inFile(const QString& path)
{
    return std::make_unique<SettingsStore>(std::make_unique<QSettings>(path, QSettings::IniFormat));
}

SettingsStore::SettingsStore(std::unique_ptr<QSettings> settings) : m_settings(std::move(settings)) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::fileName() const { return m_settings->fileName(); }

QString SettingsStore::value(const QString& key, const QString& defaultValue) const
{
    return m_settings->value(key, defaultValue).toString();
}

bool SettingsStore::isOn(const QString& key, bool otherwise) const
{
    const QString value = this->value(key, QString()).trimmed().toLower();
    if (QStringList { QStringLiteral("true"), QStringLiteral("1"), QStringLiteral("yes"), QStringLiteral("on") }
            .contains(value))
        return true;
    if (QStringList { QStringLiteral("false"), QStringLiteral("0"), QStringLiteral("no"), QStringLiteral("off") }
            .contains(value))
        return false;
    return otherwise;
}

QString SettingsStore::blockingLock() const
{
    // Qt waits for its lock file without end while anything but a file stands in its place.
    const QString lock = m_settings->fileName() + QStringLiteral(".lock");
    struct stat there { };
    if (::lstat(QFile::encodeName(lock).constData(), &there) != 0 || S_ISREG(there.st_mode))
        return {};
    return lock;
}

bool SettingsStore::setValue(const QString& key, const QString& value)
{
    if (!blockingLock().isEmpty())
        return false;
    const QVariant before = m_settings->value(key);
    m_settings->setValue(key, value);
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError)
        return true;
    // Qt keeps an unwritten value for every object on this file, so the program would go on
    // believing what the disk never got (a save stamp, a match under way): what the file holds
    // is put back.
    if (before.isValid())
        m_settings->setValue(key, before);
    else
        m_settings->remove(key);
    // The status keeps its first error for good: a fresh object tells whether a later write gets through.
    m_settings = std::make_unique<QSettings>(m_settings->fileName(), m_settings->format());
    return false;
}

void RandomSource::fill(std::span<std::uint8_t> bytes)
{
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
}
