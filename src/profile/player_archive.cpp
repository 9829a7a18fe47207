#include "profile/player_archive.h"

#include "app/platform.h"
#include "profile/player_file.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimeZone>
#include <QUrl>

namespace {
const QString kPasswordKey = QStringLiteral("Archive/Password");
} // namespace

PlayerArchive::PlayerArchive(const QDir& folder, SettingsStore& settings, QObject* parent)
    : QObject(parent)
    , m_folder(folder)
    , m_settings(settings)
{
}

PlayerArchive::~PlayerArchive()
{
    // Let a running save finish rather than leave the profile only in player.tmp.
    if (m_saver)
        m_saver->waitForFinished(10000);
}

QString PlayerArchive::password() const
{
    return m_settings.value(kPasswordKey, kDefaultPassword);
}

QString PlayerArchive::stampText(const QDateTime& modified)
{
    return modified.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString PlayerArchive::stampKey() const
{
    // One stamp per profile folder, so two profiles of one user never refuse each other.
    const QString folderKey = QString::fromLatin1(QUrl::toPercentEncoding(m_folder.canonicalPath()));
    return QStringLiteral("Checker/%1/Save").arg(folderKey);
}

std::unique_ptr<QProcess> PlayerArchive::startArchiver(const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setWorkingDirectory(m_folder.path());
    process->setProgram(path(kArchiver));
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start();
    process->write((password() + QLatin1Char('\n')).toUtf8());
    process->closeWriteChannel();
    return process;
}

void PlayerArchive::ExtractPlayerFile()
{
    m_extractor = startArchiver({ QStringLiteral("e"), QStringLiteral("-p"), kArchive });
}

bool PlayerArchive::isExtracting() const
{
    return m_extractor && m_extractor->state() != QProcess::NotRunning;
}

bool PlayerArchive::CheckPlayerStamp() const
{
    const QString stamp = m_settings.value(stampKey(), QStringLiteral("0"));
    if (stamp == QStringLiteral("0"))
        return true;
    const QFileInfo info(path(kPlainFile));
    return stamp == stampText(info.fileTime(QFileDevice::FileModificationTime));
}

std::optional<PlayerLists> PlayerArchive::ReadPlayerFile() const
{
    QFile file(path(kPlainFile));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return player_file::parse(file.readAll());
}

bool PlayerArchive::isIdle() const
{
    return !m_saver && !m_pendingSave;
}

void PlayerArchive::WritePlayerFile(const PlayerLists& lists)
{
    if (m_saver) {
        m_pendingSave = lists;
        return;
    }
    startSave(lists);
}

void PlayerArchive::startSave(const PlayerLists& lists)
{
    QSaveFile file(path(kPlainFile));
    if (!file.open(QIODevice::WriteOnly) || file.write(player_file::format(lists)) < 0 || !file.commit()) {
        if (isIdle())
            Q_EMIT idle();
        return;
    }
    const QFileInfo info(path(kPlainFile));
    m_settings.setValue(stampKey(), stampText(info.fileTime(QFileDevice::FileModificationTime)));

    // The archiver replaces player.kvx only once the new archive is complete.
    m_saver = startArchiver({ QStringLiteral("a"), QStringLiteral("-p"), QStringLiteral("-df"), kArchive, kPlainFile });
    QProcess* saver = m_saver.get();
    connect(saver, &QProcess::finished, this, &PlayerArchive::onSaveFinished);
    connect(saver, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            onSaveFinished();
    });
}

void PlayerArchive::onSaveFinished()
{
    if (!m_saver)
        return;
    m_saver.release()->deleteLater();
    if (m_pendingSave) {
        const PlayerLists next = *m_pendingSave;
        m_pendingSave.reset();
        startSave(next);
        return;
    }
    Q_EMIT idle();
}
