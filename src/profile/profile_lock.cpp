#include "profile/profile_lock.h"

ProfileLock::ProfileLock(const QDir& folder)
    : m_lock(folder.filePath(kFileName))
{
    // Never stale by age: a game runs for hours. Only a lock whose process is gone is taken over.
    m_lock.setStaleLockTime(0);
}

ProfileLock::Outcome ProfileLock::take()
{
    if (m_lock.isLocked() || m_lock.tryLock(0))
        return Outcome::Locked;
    switch (m_lock.error()) {
    case QLockFile::LockFailedError:
        return Outcome::InUse;
    case QLockFile::PermissionError:
        return Outcome::ReadOnly;
    default:
        return Outcome::Failed;
    }
}
