/*
 * Finds, creates and tidies the player's folder. pathFor builds the path from XDG_DATA_HOME or
 * HOME through dataHome. make creates each missing folder from the top down with mode 0700, checks
 * that the result is a writable folder owned by the effective user, strips group and other rights,
 * and returns its canonical path. removeOldCopies deletes the listed leftovers and the WAV files
 * in sounds/, unless the folder is the program's own. It is given the folder that make returned.
 */
#include "app/player_folder.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace player_folder {

namespace {

// What earlier versions copied into a player's folder.
const QStringList kOldCopies = { QStringLiteral("kelvex"), QStringLiteral("kelvex-computer"),
    QStringLiteral("kvxdata.dat"), QStringLiteral("computer/kvxdata.dat") };

// Example: XDG_DATA_HOME unset and HOME=/home/a gives /home/a/.local/share. A relative
// XDG_DATA_HOME falls through to HOME. The value is returned uncleaned, and pathFor cleans it.
QString dataHome()
{
    // Relative values are to be ignored.
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (QDir::isAbsolutePath(xdg))
        return xdg;
    const QString home = qEnvironmentVariable("HOME");
    if (!QDir::isAbsolutePath(home))
        return {};
    return QDir(home).filePath(QStringLiteral(".local/share"));
}

bool makeOwnerOnly(const QString& path, QString& error)
{
    const QByteArray native = QFile::encodeName(path);
    // EEXIST counts as success even when a file stands there. A later mkdir below it fails, or the
    // final isDir check in make refuses it.
    if (::mkdir(native.constData(), 0700) == 0 || errno == EEXIST)
        return true;
    error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

void removeFile(const QString& path)
{
    const QFileInfo file(path);
    // isSymLink comes first, so a link is removed, not its target, even when the link is dangling
    // (isFile is false then). Folders are never removed.
    if (file.isSymLink() || file.isFile())
        QFile::remove(path);
}

} // namespace

bool isPlainName(const QString& player)
{
    // The first character plus {0,31} more allows 1 to 32 characters. The first may not be '-'.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_-]{0,%1}$").arg(kMaxNameLength - 1));
    return plain.match(player).hasMatch();
}

QString nameRule()
{
    return QStringLiteral("a player name is a plain word of letters, digits, '-' and '_' (at most %1 characters, "
                          "not starting with '-'), like: second")
        .arg(kMaxNameLength);
}

QString pathFor(const QString& player)
{
    const QString home = dataHome();
    if (home.isEmpty())
        return {};
    return QDir::cleanPath(home + QStringLiteral("/kelvex/") + player);
}

std::optional<QDir> make(const QString& path, QString& error)
{
    if (!QDir::isAbsolutePath(path)) {
        error = QStringLiteral("neither XDG_DATA_HOME nor HOME is set to an absolute path");
        return std::nullopt;
    }
    // Each missing folder from the top down, created owner-only from the start.
    const QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current;
    // Example: /home/a/.local/share/kelvex/default tries /home, then /home/a, and so on. Only the
    // parts that are not folders yet are made.
    for (const QString& part : parts) {
        current += QLatin1Char('/') + part;
        if (!QFileInfo(current).isDir() && !makeOwnerOnly(current, error))
            return std::nullopt;
    }
    const QFileInfo folder(path);
    if (!folder.isDir() || !folder.isWritable()) {
        error = QStringLiteral("%1 is no folder this user can write to").arg(path);
        return std::nullopt;
    }
    // Another user's folder would hand them the profile, or make it theirs.
    if (folder.ownerId() != ::geteuid()) {
        error = QStringLiteral("%1 belongs to another user").arg(path);
        return std::nullopt;
    }
    // A folder made by an earlier version with the default rights is closed to others too.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The canonical path resolves links, so later checks compare real folders.
    return QDir(folder.canonicalFilePath());
}

void removeOldCopies(const QDir& folder, const QString& programFolder)
{
    // Both sides are canonical, so a link to the program folder still counts as the same folder.
    if (QFileInfo(folder.path()).canonicalFilePath() == QFileInfo(programFolder).canonicalFilePath())
        return;
    for (const QString& name : kOldCopies)
        removeFile(folder.filePath(name));
    QDir sounds(folder.filePath(QStringLiteral("sounds")));
    if (!sounds.exists())
        return;
    // QDir::System also lists broken links, which removeFile then deletes.
    for (const QString& wav : sounds.entryList({ QStringLiteral("*.wav") }, QDir::Files | QDir::System))
        removeFile(sounds.filePath(wav));
    folder.rmdir(QStringLiteral("sounds")); // only when nothing else is in it
}

} // namespace player_folder
