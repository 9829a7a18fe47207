#include "profile/player_archive.h"

#include "app/platform.h"
#include "common/numeric_text.h"
#include "profile/player_file.h"
#include "profile/profile_faults.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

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
    connect(&m_archiver, &ProfileArchiver::extracted, this,
        [this](ProfileArchiver::Result result) { m_extractionResult = result; });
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

bool PlayerArchive::setPendingStamps(const QStringList& stamps)
{
    return m_settings.setValue(key(QStringLiteral("Saving")), stamps.join(kStampSeparator));
}

void PlayerArchive::ExtractPlayerFile()
{
    m_extractionResult = ProfileArchiver::Result::Done;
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
    // Both stamps stay acceptable until both are written: a failure here locks nobody out.
    if (pending.contains(actual) && !m_settings.setValue(key(QStringLiteral("Save")), actual))
        return;
    (void)setPendingStamps({});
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

std::optional<ProfileArchiver::Result> PlayerArchive::writePlainFile(const QByteArray& bytes)
{
    // Written straight to the file rather than through a buffer whose failure a commit may not
    // report (a full disk would leave player.tmp cut short), then flushed to the disk and measured.
    QSaveFile file(path(kPlainFile));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return profile_faults::fromErrno(errno);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(file.handle(), bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return profile_faults::fromErrno(written < 0 ? errno : ENOSPC);
        done += written;
    }
    if (::fsync(file.handle()) != 0)
        return profile_faults::fromErrno(errno);
    if (!file.commit())
        return profile_faults::fromErrno(errno);
    if (QFileInfo(path(kPlainFile)).size() != bytes.size()) {
        QFile::remove(path(kPlainFile));
        return ProfileArchiver::Result::NoSpace;
    }
    return std::nullopt;
}

void PlayerArchive::startSave(const PlayerLists& lists)
{
    if (const std::optional<ProfileArchiver::Result> fault = writePlainFile(player_file::format(lists))) {
        failSave(profile_faults::notSaved(*fault));
        return;
    }
    // The stamp is recorded before the archive can change: an archive whose stamp is not
    // acceptable would read as corrupted at the next start.
    m_savingStamp = plainFileStamp();
    if (!setPendingStamps(pendingStamps() << m_savingStamp)) {
        failSave(profile_faults::notSaved(profile_faults::settingsNotWritten(m_settings.fileName())));
        return;
    }
    m_saving = true;
    m_archiver.add(kArchive, kPlainFile, password());
}

void PlayerArchive::onAdded(ProfileArchiver::Result result)
{
    if (!m_saving)
        return;
    m_saving = false;
    // Only the archiver's own word confirms a save. A failed one keeps its stamp acceptable: an
    // archiver stopped after its rename leaves the new archive in place.
    if (result == ProfileArchiver::Result::Done) {
        if (m_settings.setValue(key(QStringLiteral("Save")), m_savingStamp))
            (void)setPendingStamps({});
        if (QFileInfo::exists(path(kPlainFile)) && plainFileStamp() == m_savingStamp)
            QFile::remove(path(kPlainFile));
        saveEnded();
        return;
    }
    failSave(profile_faults::notSaved(result));
}

void PlayerArchive::failSave(const QString& text)
{
    // Nothing plain is left lying about.
    QFile::remove(path(kPlainFile));
    Q_EMIT saveFailed(text);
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
