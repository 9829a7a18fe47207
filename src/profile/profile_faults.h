#pragma once

#include "app/platform.h"
#include "profile/profile_lock.h"

#include <QDate>
#include <QString>

// What went wrong with the profile on disk, in the player's words rather than the system's.
namespace profile_faults {

// The reason, lower case and without a full stop: "the disk is full".
QString reason(ProfileArchiver::Result result);
// The archiver's result for a failed write of the system (an errno value).
ProfileArchiver::Result fromErrno(int error);

// "Your profile could not be saved: ..." for a save that left the archive as it was.
QString notSaved(ProfileArchiver::Result result);
QString notSaved(const QString& reason);
// "Your profile could not be opened: ... Nothing was changed." for a start-up stopped by the machine.
QString notOpened(ProfileArchiver::Result result);
QString notOpened(const QString& reason);

// "the settings file PATH cannot be written"
QString settingsNotWritten(const QString& fileName);

inline const QString kInUse = QStringLiteral("This profile is already in use by another copy of the game.");
// kInUse with the holder as far as it is known, what to do, and where the lock is.
QString inUse(const ProfileLock::Holder& holder, const QString& lockPath, const QDate& today = QDate::currentDate());
// Why `lock` was not taken (any outcome but Locked and NoLocks, with the system's `error`), naming
// the folder or the file concerned.
QString notLocked(const ProfileLock& lock, ProfileLock::Outcome outcome, int error);
// The warning of a start in a folder whose file system keeps no locks.
QString withoutLock(const QString& folder);

} // namespace profile_faults
