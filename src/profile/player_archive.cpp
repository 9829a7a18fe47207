#include "profile/player_archive.h"

#include "app/platform.h"
#include "common/numeric_text.h"
#include "profile/player_file.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>

namespace {
const QString kPasswordKey = QStringLiteral("Archive/Password");
const QString kNoStamp = QStringLiteral("0");
const QChar kStampSeparator = QLatin1Char(';');
// The stake of a wagered match not yet settled; empty when there is none.
const QString kMatchKey = QStringLiteral("MatchUnderWay");
} // namespace

PlayerArchive::PlayerArchive(const QDir& folder, SettingsStore& settings, ProfileArchiver& archiver, QObject* parent)
    : QObject(parent)
    , m_folder(folder)
    , m_settings(settings)
    , m_archiver(archiver)
{
    connect(&m_archiver, &ProfileArchiver::extracted, this, [this](bool ok) { m_extractionFailed = !ok; });
    connect(&m_archiver, &ProfileArchiver::added, this, &PlayerArchive::onAdded);
}

QString PlayerArchive::password() const
{
    return m_settings.value(kPasswordKey, kDefaultPassword);
}

QString PlayerArchive::stampText(const QDateTime& modified)
{
    return modified.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString PlayerArchive::key(const QString& name) const
{
    // One stamp per profile folder, so two profiles of one user never refuse each other.
    const QString folderKey = QString::fromLatin1(QUrl::toPercentEncoding(m_folder.canonicalPath()));
    return QStringLiteral("Checker/%1/%2").arg(folderKey, name);
}

void PlayerArchive::rememberWageredMatch(qint64 stake)
{
    m_settings.setValue(key(kMatchKey), QString::number(stake));
}

void PlayerArchive::forgetWageredMatch()
{
    // Most links end with no match to forget: the settings file is written only when there is one.
    if (unsettledMatch())
        m_settings.setValue(key(kMatchKey), QString());
}

std::optional<qint64> PlayerArchive::unsettledMatch() const
{
    const QString stake = m_settings.value(key(kMatchKey), QString());
    if (stake.isEmpty())
        return std::nullopt;
    return std::max<qint64>(0, numeric::valueOf(stake));
}

QString PlayerArchive::plainFileStamp() const
{
    return stampText(QFileInfo(path(kPlainFile)).fileTime(QFileDevice::FileModificationTime));
}

QStringList PlayerArchive::pendingStamps() const
{
    return m_settings.value(key(QStringLiteral("Saving")), QString()).split(kStampSeparator, Qt::SkipEmptyParts);
}

void PlayerArchive::setPendingStamps(const QStringList& stamps)
{
    m_settings.setValue(key(QStringLiteral("Saving")), stamps.join(kStampSeparator));
}

void PlayerArchive::ExtractPlayerFile()
{
    m_extractionFailed = false;
    m_archiver.extract(kArchive, kPlainFile, password());
}

bool PlayerArchive::isExtracting() const
{
    return m_archiver.isExtracting();
}

bool PlayerArchive::CheckPlayerStamp() const
{
    const QString saved = m_settings.value(key(QStringLiteral("Save")), kNoStamp);
    if (saved == kNoStamp)
        return true;
    const QString actual = plainFileStamp();
    return actual == saved || pendingStamps().contains(actual);
}

void PlayerArchive::settleStamps()
{
    const QStringList pending = pendingStamps();
    if (pending.isEmpty())
        return;
    const QString actual = plainFileStamp();
    if (pending.contains(actual))
        m_settings.setValue(key(QStringLiteral("Save")), actual);
    setPendingStamps({});
}

std::optional<PlayerLists> PlayerArchive::readPlainFile() const
{
    QFile file(path(kPlainFile));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestPlainFile)
        return std::nullopt;
    // Sized to the file: a read sized to the limit reserves 16 MiB for a profile of a few hundred bytes.
    return player_file::read(file.read(file.size()));
}

std::optional<PlayerLists> PlayerArchive::ReadPlayerFile() const
{
    return readPlainFile();
}

std::optional<PlayerLists> PlayerArchive::interruptedSave() const
{
    if (!QFileInfo::exists(path(kPlainFile)) || !pendingStamps().contains(plainFileStamp()))
        return std::nullopt;
    return readPlainFile();
}

QByteArray PlayerArchive::archiveFingerprint() const
{
    QFile file(path(kArchive));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

bool PlayerArchive::isIdle() const
{
    return !m_saving && !m_pendingSave;
}

void PlayerArchive::WritePlayerFile(const PlayerLists& lists)
{
    if (m_saving) {
        m_pendingSave = lists;
        return;
    }
    startSave(lists);
}

void PlayerArchive::startSave(const PlayerLists& lists)
{
    QSaveFile file(path(kPlainFile));
    if (!file.open(QIODevice::WriteOnly) || file.write(player_file::format(lists)) < 0 || !file.commit()) {
        Q_EMIT saveFailed(QStringLiteral("cannot write %1 (%2)").arg(kPlainFile, file.errorString()));
        saveEnded();
        return;
    }
    m_savingStamp = plainFileStamp();
    setPendingStamps(pendingStamps() << m_savingStamp);
    m_archiveBefore = archiveFingerprint();
    m_saving = true;
    m_archiver.add(kArchive, kPlainFile, password());
}

void PlayerArchive::onAdded(bool ok, const QString& error)
{
    if (!m_saving)
        return;
    m_saving = false;
    // The archiver renames a complete archive into place: a changed archive is the
    // new one, even when the archiver failed or was stopped after the rename.
    const QByteArray archiveNow = archiveFingerprint();
    if (ok || (!archiveNow.isEmpty() && archiveNow != m_archiveBefore)) {
        m_settings.setValue(key(QStringLiteral("Save")), m_savingStamp);
        setPendingStamps({});
        if (QFileInfo::exists(path(kPlainFile)) && plainFileStamp() == m_savingStamp)
            QFile::remove(path(kPlainFile));
    } else {
        QStringList pending = pendingStamps();
        pending.removeOne(m_savingStamp);
        setPendingStamps(pending);
        QFile::remove(path(kPlainFile));
        Q_EMIT saveFailed(error);
    }
    saveEnded();
}

void PlayerArchive::saveEnded()
{
    if (m_pendingSave) {
        const PlayerLists next = *m_pendingSave;
        m_pendingSave.reset();
        startSave(next);
        return;
    }
    Q_EMIT idle();
}
