#include "profile/profile_faults.h"

#include <cerrno>

namespace profile_faults {

namespace {

using Result = ProfileArchiver::Result;

QString timedOut()
{
    return QStringLiteral("The profile archiver did not answer within %1 seconds and was stopped.")
        .arg(ProfileArchiver::kTimeLimitMs / 1000);
}

} // namespace

QString reason(Result result)
{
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
    return {};
}

namespace {

QString saying(const QString& reason, const QString& said)
{
    return said.isEmpty() ? reason : QStringLiteral("%1, saying \"%2\"").arg(reason, said);
}

// A damaged password check in the archive reads like a wrong password, so both are said.
QString wrongPassword(const Job& job)
{
    const QString setting = QStringLiteral("the setting Archive/Password of %1").arg(job.settingsFile);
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
    switch (result) {
    case Result::WrongPassword:
        return wrongPassword(job);
    case Result::ReadError:
        return QStringLiteral("the disk reported an input/output error reading %1").arg(job.read);
    case Result::WriteError:
        return QStringLiteral("the disk reported an input/output error writing %1").arg(job.written);
    case Result::Refused:
        return saying(QStringLiteral("the profile archiver refused %1").arg(job.read), job.archiverSaid);
    case Result::Failed:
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
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return Result::NoSpace;
    if (error == EROFS || error == EACCES || error == EPERM)
        return Result::NotWritable;
    if (error == EIO)
        return Result::WriteError;
    return Result::Failed;
}

QString notSaved(const QString& reason)
{
    return QStringLiteral("Your profile could not be saved: %1.").arg(reason);
}

QString notSaved(Result result)
{
    if (result == Result::TimedOut)
        return timedOut() + QStringLiteral(" Your profile could not be saved; the one saved before is kept.");
    return notSaved(reason(result));
}

QString notSaved(Result result, const Job& job)
{
    return result == Result::TimedOut ? notSaved(result) : notSaved(reason(result, job));
}

QString notOpened(const QString& reason)
{
    return QStringLiteral("Your profile could not be opened: %1. Nothing was changed.").arg(reason);
}

QString notOpened(Result result)
{
    if (result == Result::TimedOut)
        return timedOut() + QStringLiteral(" Your profile could not be opened. Nothing was changed.");
    return notOpened(reason(result));
}

QString notOpened(Result result, const Job& job)
{
    return result == Result::TimedOut ? notOpened(result) : notOpened(reason(result, job));
}

} // namespace profile_faults
