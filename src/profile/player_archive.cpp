#include "profile/player_archive.h"

#include "app/platform.h"
#include "common/numeric_text.h"
#include "profile/player_file.h"
#include "profile/profile_faults.h"
#include "profile/save_check.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kPasswordKey = QStringLiteral("Archive/Password");
const QString kNoStamp = QStringLiteral("0");
const QChar kStampSeparator = QLatin1Char(';');
// The stake of a wagered match not yet settled; empty when there is none.
const QString kMatchKey = QStringLiteral("MatchUnderWay");
const QString kArchiveNotWritten
    = QStringLiteral("the profile archiver kvxdata.dat reported success but did not write player.kvx");

// Writes every byte straight to the file rather than through a buffer whose failure a commit may not
// report (a full disk would leave player.tmp cut short), gives it the modification time `modified`
// when asked, and flushes it to the disk; the errno of a failure, or nothing.
std::optional<int> writeWhole(int fd, const QByteArray& bytes, std::optional<qint64> modified)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : ENOSPC;
        done += written;
    }
    const timespec times[2] { { 0, UTIME_OMIT }, { modified.value_or(0), 0 } };
    if ((modified && ::futimens(fd, times) != 0) || ::fsync(fd) != 0)
        return errno;
    return std::nullopt;
}
} // namespace

PlayerArchive::PlayerArchive(const QDir& folder, SettingsStore& settings, ProfileArchiver& archiver, QObject* parent)
    : QObject(parent)
    , m_folder(folder)
    , m_settings(settings)
    , m_archiver(archiver)
{
    connect(&m_archiver, &ProfileArchiver::extracted, this, [this](ProfileArchiver::Result result) {
        m_extractionResult = result;
        m_extractionSaid = m_archiver.lastMessage();
    });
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

QString PlayerArchive::stampOfTime(qint64 secondsSinceEpoch)
{
    return stampText(QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::UTC));
}

std::optional<PlayerArchive::MatchMark> PlayerArchive::matchMark() const
{
    // "stake;reserved time", the time in seconds since the epoch.
    const QStringList parts = m_settings.value(key(kMatchKey), QString()).split(kStampSeparator);
    if (parts.first().isEmpty())
        return std::nullopt;
    MatchMark mark { std::max<qint64>(0, numeric::valueOf(parts.first())), std::nullopt };
    bool isTime = false;
    const qint64 time = parts.value(1).toLongLong(&isTime);
    if (isTime)
        mark.reservedTime = time;
    return mark;
}

QString PlayerArchive::reservedStamp() const
{
    const std::optional<MatchMark> mark = matchMark();
    return mark && mark->reservedTime ? stampOfTime(*mark->reservedTime) : QString();
}

qint64 PlayerArchive::freeStampTime() const
{
    // Saves made from now on have later stamps.
    const QStringList taken = pendingStamps() << m_settings.value(key(QStringLiteral("Save")), kNoStamp);
    qint64 time = QDateTime::currentSecsSinceEpoch() - 1;
    while (taken.contains(stampOfTime(time)))
        --time;
    return time;
}

void PlayerArchive::rememberWageredMatch(qint64 stake)
{
    // A profile may carry the stamp the last mark reserved: it stays acceptable until a save is confirmed.
    const QString lastReserved = reservedStamp();
    if (!lastReserved.isEmpty() && !setPendingStamps(pendingStamps() << lastReserved))
        return;
    if (m_settings.setValue(key(kMatchKey), QStringLiteral("%1;%2").arg(stake).arg(freeStampTime()))) {
        m_settlementInLists = false;
        m_savingSettlement = false;
    }
}

void PlayerArchive::forgetWageredMatchOnceSaved()
{
    if (matchMark())
        m_settlementInLists = true;
}

void PlayerArchive::forgetWageredMatch()
{
    // The settings file is written only when there is a mark to forget.
    if (!matchMark() || m_settings.setValue(key(kMatchKey), QString()))
        m_settlementInLists = false;
}

std::optional<qint64> PlayerArchive::unsettledMatch() const
{
    const std::optional<MatchMark> mark = matchMark();
    return mark ? std::optional<qint64>(mark->stake) : std::nullopt;
}

bool PlayerArchive::readProfileSettlesMatch() const
{
    const QString reserved = reservedStamp();
    return !reserved.isEmpty() && m_readStamp == reserved;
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

profile_faults::Job PlayerArchive::job(const QString& read, const QString& written, const QString& archiverSaid) const
{
    using Password = profile_faults::Job::Password;
    const QString setting = password();
    const Password kind
        = setting.isEmpty() ? Password::Empty : (setting == kDefaultPassword ? Password::BuiltIn : Password::Own);
    return { path(read), path(written), m_settings.fileName(), kind, archiverSaid };
}

QString PlayerArchive::notSaved(ProfileArchiver::Result result) const
{
    return profile_faults::notSaved(result, job(QString(), kPlainFile, QString()));
}

QString PlayerArchive::notOpened(ProfileArchiver::Result result) const
{
    // The archiver opens only a real file; a link is named as such, wherever it points.
    const QFileInfo archive(path(kArchive));
    if (result == ProfileArchiver::Result::Refused && archive.isSymLink())
        return profile_faults::notOpened(profile_faults::archiveIsLink(archive.filePath(), archive.symLinkTarget()));
    return profile_faults::notOpened(result, job(kArchive, kPlainFile, m_extractionSaid));
}

void PlayerArchive::ExtractPlayerFile()
{
    m_extractionResult = ProfileArchiver::Result::Done;
    m_extractionSaid.clear();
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
    return actual == saved || pendingStamps().contains(actual) || actual == reservedStamp();
}

void PlayerArchive::settleStamps()
{
    const QStringList pending = pendingStamps();
    const QString actual = plainFileStamp();
    const bool unconfirmed = pending.contains(actual) || actual == reservedStamp();
    // Both stamps stay acceptable until both are written: a failure here locks nobody out.
    if (unconfirmed && actual != m_settings.value(key(QStringLiteral("Save")), kNoStamp)
        && !m_settings.setValue(key(QStringLiteral("Save")), actual))
        return;
    if (!pending.isEmpty())
        (void)setPendingStamps({});
}

QDateTime PlayerArchive::lastSaved() const
{
    QDateTime saved = QDateTime::fromString(
        m_settings.value(key(QStringLiteral("Save")), kNoStamp), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    saved.setTimeSpec(Qt::UTC);
    return saved;
}

void PlayerArchive::acceptCopy(const QString& stamp)
{
    if (!m_settings.setValue(key(QStringLiteral("Save")), stamp))
        return;
    (void)setPendingStamps({});
    // A match the replaced profile left unsettled is not the copy's to pay for.
    forgetWageredMatch();
}

std::optional<PlayerLists> PlayerArchive::readPlainFile() const
{
    QFile file(path(kPlainFile));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestPlainFile)
        return std::nullopt;
    // Sized to the file: a read sized to the limit reserves 16 MiB for a profile of a few hundred bytes.
    return player_file::read(file.read(file.size()));
}

std::optional<PlayerLists> PlayerArchive::ReadPlayerFile()
{
    m_readStamp = plainFileStamp();
    return readPlainFile();
}

bool PlayerArchive::isUnconfirmedSave() const
{
    if (!QFileInfo::exists(path(kPlainFile)))
        return false;
    const QString stamp = plainFileStamp();
    return pendingStamps().contains(stamp) || stamp == reservedStamp();
}

std::optional<PlayerLists> PlayerArchive::interruptedSave()
{
    if (!isUnconfirmedSave())
        return std::nullopt;
    m_readStamp = plainFileStamp();
    return readPlainFile();
}

void PlayerArchive::removeStalePlainFile()
{
    if (!isUnconfirmedSave())
        QFile::remove(path(kPlainFile));
}

bool PlayerArchive::isIdle() const
{
    return !m_saving && !m_pendingSave;
}

QString PlayerArchive::unsaveable() const
{
    // What stands in the way now says more than the failure it caused.
    const QString blocker = save_check::blocker(m_folder, m_settings);
    if (!blocker.isEmpty())
        return QStringLiteral("Your profile cannot be saved: %1.").arg(blocker);
    return m_lastFailure;
}

void PlayerArchive::WritePlayerFile(const PlayerLists& lists)
{
    if (m_saving) {
        m_pendingSave = lists;
        return;
    }
    startSave(lists);
}

std::optional<QString> PlayerArchive::writePlainFile(const QByteArray& bytes, std::optional<qint64> reservedTime)
{
    // It takes its name only once its stamp is recorded: a player.tmp an unconfirmed save left is
    // replaced only by one that the next start takes as well.
    QSaveFile file(path(kPlainFile));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return notSaved(profile_faults::fromErrno(errno));
    if (const std::optional<int> error = writeWhole(file.handle(), bytes, reservedTime))
        return notSaved(profile_faults::fromErrno(*error));
    struct stat status {};
    if (::fstat(file.handle(), &status) != 0)
        return notSaved(profile_faults::fromErrno(errno));
    if (status.st_size != bytes.size())
        return notSaved(ProfileArchiver::Result::NoSpace);
    // The stamp is recorded before the archive can change: an archive whose stamp is not
    // acceptable would read as corrupted at the next start. A reserved one is acceptable already.
    m_savingStamp = stampOfTime(status.st_mtim.tv_sec);
    if (!reservedTime && !setPendingStamps(pendingStamps() << m_savingStamp))
        return profile_faults::notSaved(profile_faults::settingsNotWritten(m_settings.fileName(), m_settings.blockingLock()));
    if (!file.commit())
        return notSaved(profile_faults::fromErrno(errno));
    return std::nullopt;
}

void PlayerArchive::startSave(const PlayerLists& lists)
{
    // A save carrying a match's settlement takes the stamp its mark reserved.
    const std::optional<MatchMark> mark = matchMark();
    const std::optional<qint64> reservedTime = m_settlementInLists && mark ? mark->reservedTime : std::nullopt;
    m_savingSettlement = reservedTime.has_value();
    if (const std::optional<QString> failure = writePlainFile(player_file::format(lists), reservedTime)) {
        failSave(*failure);
        return;
    }
    m_archiveBefore = FileIdentity::of(path(kArchive));
    m_saving = true;
    m_archiver.add(kArchive, kPlainFile, password());
}

bool PlayerArchive::archiveReplaced() const
{
    const std::optional<FileIdentity> archive = FileIdentity::of(path(kArchive));
    return !QFileInfo::exists(path(kPlainFile)) && archive && archive != m_archiveBefore;
}

void PlayerArchive::onAdded(ProfileArchiver::Result result)
{
    if (!m_saving)
        return;
    m_saving = false;
    // Only the archiver's own word confirms a save, and only with the archive to show for it. A
    // failed one keeps its stamp acceptable: an archiver stopped after its rename leaves the new
    // archive in place.
    if (result != ProfileArchiver::Result::Done) {
        failSave(profile_faults::notSaved(result, job(kPlainFile, kArchive, m_archiver.lastMessage())));
        return;
    }
    if (!archiveReplaced()) {
        failSave(profile_faults::notSaved(kArchiveNotWritten));
        return;
    }
    m_lastFailure.clear();
    if (m_settings.setValue(key(QStringLiteral("Save")), m_savingStamp)) {
        (void)setPendingStamps({});
        // The settlement is on record: the mark goes, and with it the reserved stamp.
        if (m_savingSettlement)
            forgetWageredMatch();
    }
    saveEnded();
}

void PlayerArchive::failSave(const QString& text)
{
    // A player.tmp the next start would take holds the newest profile on disk (or a copy of what the
    // archive holds): it stays until a save is confirmed. Any other is not left lying about.
    removeStalePlainFile();
    m_lastFailure = text;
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
