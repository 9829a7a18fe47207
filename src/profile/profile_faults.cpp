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
    case Result::NoSpace:
        return QStringLiteral("the disk is full");
    case Result::NotWritable:
        return QStringLiteral("the folder is read-only");
    case Result::NotReadable:
        return QStringLiteral("the profile archive cannot be read (no permission)");
    case Result::NotStarted:
        return QStringLiteral("the profile archiver kvxdata.dat could not be started");
    case Result::TimedOut:
        return QStringLiteral("the profile archiver did not answer");
    case Result::Failed:
        return QStringLiteral("the profile archiver failed");
    }
    return {};
}

Result fromErrno(int error)
{
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return Result::NoSpace;
    if (error == EROFS || error == EACCES || error == EPERM)
        return Result::NotWritable;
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

} // namespace profile_faults
