/*
 * Reads a file's identity with stat; any stat failure, not only a missing file, gives nullopt.
 */
#include "profile/file_identity.h"

#include <QFile>

std::optional<FileIdentity> FileIdentity::of(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity { status.st_dev, status.st_ino, status.st_size, status.st_mtim };
}
