#pragma once

#include "app/platform.h"
#include "profile/profile_lock.h"

#include <QDate>
#include <QString>

// What went wrong with the profile on disk, in the player's words rather than the system's.
namespace profile_faults {

// The reason, lower case and without a full stop: "the disk is full".
QString reason(ProfileArchiver::Result result);

// What a job of the archiver concerned, so that the reason it failed names it.
struct Job {
    enum class Password { BuiltIn, Own, Empty };
    QString read; // the file the job reads: the archive to open the profile, the player file to save it
    QString written; // the file it writes
    QString settingsFile; // where the setting Archive/Password is kept
    Password password = Password::BuiltIn;
    QString archiverSaid; // the archiver's last line on the job, empty when it said nothing
};
// The reason with the file, the setting or the archiver's words it concerns.
QString reason(ProfileArchiver::Result result, const Job& job);
// The archive to open is a symbolic link to `target`, which the archiver never follows.
QString archiveIsLink(const QString& archive, const QString& target);

// The archiver's result for a failed write of the system (an errno value).
ProfileArchiver::Result fromErrno(int error);

// "Your profile could not be saved: ..." for a save that left the archive as it was.
QString notSaved(ProfileArchiver::Result result);
QString notSaved(ProfileArchiver::Result result, const Job& job);
QString notSaved(const QString& reason);
// "Your profile could not be opened: ... Nothing was changed." for a start-up that left the archive as it was.
QString notOpened(ProfileArchiver::Result result);
QString notOpened(ProfileArchiver::Result result, const Job& job);
QString notOpened(const QString& reason);

// "the settings file PATH cannot be written"
QString settingsNotWritten(const QString& fileName, const QString& blockingLock = {});

inline const QString kInUse = QStringLiteral("This profile is already in use by another copy of the game.");
// kInUse with the holder as far as it is known, what to do, and where the lock is.
QString inUse(const ProfileLock::Holder& holder, const QString& lockPath, const QDate& today = QDate::currentDate());
// Why `lock` was not taken (any outcome but Locked and NoLocks, with the system's `error`), naming
// the folder or the file concerned.
QString notLocked(const ProfileLock& lock, ProfileLock::Outcome outcome, int error);
// The warning of a start in a folder whose file system keeps no locks.
QString withoutLock(const QString& folder);

} // namespace profile_faults
