/*
 * Turns the profile archiver's results, system error numbers and lock outcomes into sentences for
 * the player. The bare reason(Result) gives a lower-case clause. reason(Result, Job) swaps in a
 * clause naming the file, the password setting or the archiver's own words where the job has them,
 * and falls back to the bare clause otherwise. notSaved and notOpened frame a clause as a full
 * message, but a timeout gets its own wording built from the archiver's time limit. The lock
 * messages sit beside these, and notLocked reuses notOpened for its framing.
 */
#include "profile/profile_faults.h"

#include <cerrno>
#include <cstring>

#include <QFileInfo>
#include <QStringList>

namespace profile_faults {

namespace {

using Result = ProfileArchiver::Result;

// kTimeLimitMs is divided by 1000 in integer arithmetic, so a limit of 30000 ms reads "30 seconds"
// and any fraction of a second is dropped.
QString timedOut()
{
    return QStringLiteral("The profile archiver did not answer within %1 seconds and was stopped.")
        .arg(ProfileArchiver::kTimeLimitMs / 1000);
}

} // namespace

QString reason(Result result)
{
    // Done yields an empty string, meaning there is no reason to report.
    switch (result) {
    case Result::Done:
        return {};
    case Result::Refused:
        return QStringLiteral("the profile failed the archiver's checks");
    case Result::WrongPassword:
        return QStringLiteral("the password does not open the profile archive");
    case Result::NoSpace:
        return QStringLiteral("the disk is full");
    case Result::NotWritable:
        return QStringLiteral("the folder is read-only");
    case Result::NotReadable:
        return QStringLiteral("the profile archive cannot be read (no permission)");
    case Result::ReadError:
        return QStringLiteral("the disk reported an input/output error reading the profile");
    case Result::WriteError:
        return QStringLiteral("the disk reported an input/output error writing the profile");
    case Result::NotStarted:
        return QStringLiteral("the profile archiver kvxdata.dat could not be started");
    case Result::TimedOut:
        return QStringLiteral("the profile archiver did not answer");
    case Result::Failed:
        return QStringLiteral("the profile archiver failed");
    }
    // Reached only by a value outside the listed enumerators, which also yields an empty reason.
    return {};
}

namespace {

QString folderOf(const QString& file)
{
    // absolutePath gives the folder that holds the file, resolved against the working directory
    // when the path is relative, so a full disk is named by its folder rather than by the file.
    return QFileInfo(file).absolutePath();
}

QString saying(const QString& reason, const QString& said)
{
    // The archiver's words are added in quotes only when it said something: reason "x" with said
    // "y" gives `x, saying "y"`, and an empty said returns the reason unchanged.
    return said.isEmpty() ? reason : QStringLiteral("%1, saying \"%2\"").arg(reason, said);
}

// A damaged password check in the archive reads like a wrong password, so both are said.
QString wrongPassword(const Job& job)
{
    const QString setting = QStringLiteral("the setting Archive/Password of %1").arg(job.settingsFile);
    // Own and Empty return their own texts; BuiltIn breaks out so the text after the switch serves
    // it, as it would any unlisted value.
    switch (job.password) {
    case Job::Password::Empty:
        return setting + QStringLiteral(" is empty, and the profile archive needs a password");
    case Job::Password::Own:
        return QStringLiteral("the archive's password is not the one in %1 (or the archive is damaged)").arg(setting);
    case Job::Password::BuiltIn:
        break;
    }
    return QStringLiteral("the archive's password is not the game's built-in one (or the archive is damaged); if it "
                          "was made with another, put that in %1")
        .arg(setting);
}

} // namespace

QString reason(Result result, const Job& job)
{
    // Each case picks the job's file that matters: read errors, refusals and unreadable files name
    // job.read, while write errors, a full disk and unwritable files name job.written. TimedOut
    // and NotStarted have nothing to add and take the bare reason through default. ReadError and
    // WriteError leave out the archiver's words.
    switch (result) {
    case Result::WrongPassword:
        return wrongPassword(job);
    case Result::ReadError:
        return QStringLiteral("the disk reported an input/output error reading %1").arg(job.read);
    case Result::WriteError:
        return QStringLiteral("the disk reported an input/output error writing %1").arg(job.written);
    case Result::Refused:
        return saying(QStringLiteral("the profile archiver refused %1").arg(job.read), job.archiverSaid);
    case Result::NoSpace:
        return saying(QStringLiteral("the disk holding %1 is full").arg(folderOf(job.written)), job.archiverSaid);
    case Result::NotWritable:
        return saying(QStringLiteral("%1 cannot be written (its folder or the file is read-only)").arg(job.written),
            job.archiverSaid);
    case Result::NotReadable:
        return saying(QStringLiteral("%1 cannot be read (no permission)").arg(job.read), job.archiverSaid);
    case Result::Failed:
        // Failed keeps its generic clause but still gains whatever the archiver said.
        return saying(reason(result), job.archiverSaid);
    default:
        return reason(result);
    }
}

QString archiveIsLink(const QString& archive, const QString& target)
{
    return QStringLiteral("%1 is a link to %2, and the game opens only a real file there: put the archive itself in "
                          "its place")
        .arg(archive, target);
}

Result fromErrno(int error)
{
    // A system write error is mapped onto the archiver's categories so one message path serves
    // both: an exceeded quota and a file grown too large count as a full disk. For example, EDQUOT
    // gives NoSpace, which the bare reason words as "the disk is full".
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return Result::NoSpace;
    if (error == EROFS || error == EACCES || error == EPERM)
        return Result::NotWritable;
    if (error == EIO)
        return Result::WriteError;
    // Any errno not listed, including 0, becomes Failed.
    return Result::Failed;
}

QString notSaved(const QString& reason)
{
    return QStringLiteral("Your profile could not be saved: %1.").arg(reason);
}

QString notSaved(Result result)
{
    // A timeout is not put into the "could not be saved:" frame, because timedOut() is already a
    // full sentence.
    if (result == Result::TimedOut)
        return timedOut() + QStringLiteral(" Your profile could not be saved this time; nothing is lost, and the next start saves it again.");
    return notSaved(reason(result));
}

QString notSaved(Result result, const Job& job)
{
    // Timeouts are routed to the Result-only overload, so the job's details never apply to them.
    return result == Result::TimedOut ? notSaved(result) : notSaved(reason(result, job));
}

QString notOpened(const QString& reason)
{
    return QStringLiteral("Your profile could not be opened: %1. Nothing was changed.").arg(reason);
}

QString notOpened(Result result)
{
    // As with saving, a timeout gets its own full sentence instead of the "could not be opened:"
    // frame.
    if (result == Result::TimedOut)
        return timedOut() + QStringLiteral(" Your profile could not be opened. Nothing was changed.");
    return notOpened(reason(result));
}

QString notOpened(Result result, const Job& job)
{
    return result == Result::TimedOut ? notOpened(result) : notOpened(reason(result, job));
}

QString settingsNotWritten(const QString& fileName, const QString& blockingLock)
{
    // A non-empty blockingLock names a path that stands where the settings write needs a file, and
    // the player is told to remove it.
    if (!blockingLock.isEmpty())
        return QStringLiteral("the settings file %1 cannot be written while %2 is not a file: remove it")
            .arg(fileName, blockingLock);
    return QStringLiteral("the settings file %1 cannot be written").arg(fileName);
}

QString inUse(const ProfileLock::Holder& holder, const QString& lockPath, const QDate& today)
{
    // Only the known parts are joined. A pid of 0 or less and an empty host are left out, so a
    // holder with pid 1234 and no host gives "process 1234".
    QStringList who;
    if (holder.pid > 0)
        who << QStringLiteral("process %1").arg(holder.pid);
    if (!holder.host.isEmpty())
        who << QStringLiteral("on host \"%1\"").arg(holder.host);
    QString known = who.join(QLatin1Char(' '));
    if (holder.since.isValid()) {
        const QDateTime since = holder.since.toLocalTime();
        // Times are shown in local time, with only hours and minutes when the lock was taken on
        // `today`. Otherwise the full date is added, as in "since 2023-01-02 14:05".
        const QString format = since.date() == today ? QStringLiteral("HH:mm") : QStringLiteral("yyyy-MM-dd HH:mm");
        known += (known.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("since ") + since.toString(format);
    }
    QString text = kInUse;
    if (!known.isEmpty())
        text.insert(text.size() - 1, QStringLiteral(" (%1)").arg(known));
    return text + QStringLiteral(" Close that copy first. The lock is held on %1.").arg(lockPath);
}

QString notLocked(const ProfileLock& lock, ProfileLock::Outcome outcome, int error)
{
    using Outcome = ProfileLock::Outcome;
    // Outcomes with a wording of their own return inside the switch. Locked, NoLocks and Failed
    // fall through to the text based on the error number.
    switch (outcome) {
    case Outcome::InUse:
        return inUse(lock.holder(), lock.path());
    case Outcome::NoSpace:
        return notOpened(QStringLiteral("the disk holding %1 is full").arg(lock.folder()));
    case Outcome::ReadOnly:
        return notOpened(QStringLiteral("the folder %1 is read-only").arg(lock.folder()));
    case Outcome::NoPermission:
        return notOpened(QStringLiteral("its lock file %1 cannot be opened (no permission)").arg(lock.path()));
    case Outcome::NotAFile:
        return notOpened(QStringLiteral("its lock file %1 is not a plain file (a link, a folder or a pipe); remove it")
                             .arg(lock.path()));
    case Outcome::Locked:
    case Outcome::NoLocks:
    case Outcome::Failed:
        break;
    }
    if (error == EIO)
        return notOpened(QStringLiteral("the disk failed reading or writing its lock file %1").arg(lock.path()));
    // Any other error number is given as strerror's text, decoded in the local 8-bit encoding.
    return notOpened(QStringLiteral("its lock file %1 cannot be used (%2)")
                         .arg(lock.path(), QString::fromLocal8Bit(std::strerror(error))));
}

QString withoutLock(const QString& folder)
{
    return QStringLiteral("The folder %1 keeps no locks (a network or shared file system?), so the game cannot tell "
                          "whether another copy uses this profile. Make sure no other copy of the game is running "
                          "with it: two copies would save over each other.")
        .arg(folder);
}

} // namespace profile_faults
