#include "profile/save_check.h"

#include "app/platform.h"
#include "profile/profile_faults.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace save_check {

namespace {

// The errno of a write this process would be refused in `path`, or 0. The kernel answers for the
// process as it runs, so root is told what root may do (a read-only file system stops it too).
int writeRefused(const QString& path)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// The settings keep the stamp every save records before the archive may change. Qt writes them
// through a new file beside the old one, which it must also be able to open for writing.
QString settingsBlocker(const SettingsStore& settings)
{
    const QString lock = settings.blockingLock();
    const QFileInfo file(settings.fileName());
    const bool fileRefused = file.exists() && (!file.isFile() || writeRefused(file.filePath()) != 0);
    // A folder not made yet is made by the first write.
    const QFileInfo folder(file.absolutePath());
    const bool folderRefused = folder.exists() && (!folder.isDir() || writeRefused(folder.filePath()) != 0);
    if (lock.isEmpty() && !fileRefused && !folderRefused)
        return {};
    return profile_faults::settingsNotWritten(file.filePath(), lock);
}

// player.tmp is written in the folder and takes its name there, and so does the new archive.
QString folderBlocker(const QDir& folder)
{
    const int error = writeRefused(folder.path());
    if (error == 0)
        return {};
    if (error == EACCES || error == EROFS || error == EPERM)
        return QStringLiteral("the folder %1 is read-only").arg(folder.path());
    return QStringLiteral("the folder %1 cannot be written").arg(folder.path());
}

} // namespace

QString blocker(const QDir& folder, const SettingsStore& settings)
{
    const QString folderReason = folderBlocker(folder);
    return folderReason.isEmpty() ? settingsBlocker(settings) : folderReason;
}

} // namespace save_check
