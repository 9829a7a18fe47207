#pragma once

// Everything under a folder, to show that something left it as it was: each file by the hash of
// its bytes, each folder, each link by its target (never followed) and anything else by what it
// is (a FIFO is never opened). Keyed by the path under the folder.

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

inline QByteArray folderEntry(const QFileInfo& info)
{
    if (info.isSymLink())
        return "link to " + QFile::encodeName(info.symLinkTarget());
    if (info.isDir())
        return "folder";
    if (!info.isFile())
        return "not a file";
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return "unreadable";
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

inline QMap<QString, QByteArray> folderSnapshot(const QString& root)
{
    QMap<QString, QByteArray> entries;
    const QDir dir(root);
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries.insert(dir.relativeFilePath(path), folderEntry(it.fileInfo()));
    }
    return entries;
}
