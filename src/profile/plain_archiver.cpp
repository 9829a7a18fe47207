/*
 * Stands in for the real archiver by copying files inside one folder: extract copies the archive
 * to the plain file, and add copies the plain file over the archive and then deletes the plain
 * file. Each does its work at once, then reports through a queued call, so the result signal
 * arrives only after the caller has returned, and the busy flag stays true until then. copyWhole
 * writes a ".part" file and renames it, so the target is either the old file or the whole new one.
 */
#include "profile/plain_archiver.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

PlainArchiver::PlainArchiver(const QDir& folder)
    : m_folder(folder)
{
}

bool PlainArchiver::copyWhole(const QString& from, const QString& to) const
{
    const QString source = m_folder.filePath(from);
    const QString target = m_folder.filePath(to);
    const QString temporary = target + QStringLiteral(".part");
    // QFile::copy refuses an existing destination, so a ".part" left by an earlier failure would
    // block every later copy.
    QFile::remove(temporary);
    if (!QFile::copy(source, temporary))
        return false;
    QFile copy(temporary);
    // The copy keeps the source's modification time, so an extracted plain file carries the stamp
    // it was saved with.
    if (!copy.open(QIODevice::ReadWrite)
        || !copy.setFileTime(
            QFileInfo(source).fileTime(QFileDevice::FileModificationTime), QFileDevice::FileModificationTime))
        return false;
    copy.close();
    // POSIX rename replaces an existing target in one step, which QFile::rename does not; on
    // failure the ".part" stays behind.
    return ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) == 0;
}

void PlainArchiver::extract(const QString& archive, const QString& plainFile, const QString&)
{
    m_extracting = true;
    const bool ok = copyWhole(archive, plainFile);
    QMetaObject::invokeMethod(
        this,
        [this, ok] {
            m_extracting = false;
            Q_EMIT extracted(ok ? Result::Done : Result::Failed);
        },
        Qt::QueuedConnection);
}

void PlainArchiver::add(const QString& archive, const QString& plainFile, const QString&)
{
    m_adding = true;
    // The plain file goes only after the archive copy succeeded, so a failed copy leaves the only
    // fresh profile in place.
    const bool ok = copyWhole(plainFile, archive) && QFile::remove(m_folder.filePath(plainFile));
    QMetaObject::invokeMethod(
        this,
        [this, ok] {
            m_adding = false;
            Q_EMIT added(ok ? Result::Done : Result::Failed);
        },
        Qt::QueuedConnection);
}
