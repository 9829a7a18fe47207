#include "app/program_files.h"

#include "install_layout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kArchiver = QStringLiteral("kvxdata.dat");
const QString kSoundLibrary = QStringLiteral("libkelvex-sound.so");

} // namespace

ProgramFiles ProgramFiles::besidePrograms(const QString& programFolder)
{
    const QDir programs(programFolder);
    ProgramFiles files;
    files.computer = programs.filePath(QStringLiteral("kelvex-computer"));
    // An archiver beside the program marks the build tree; otherwise the installed layout holds.
    const QString beside = programs.filePath(kArchiver);
    if (QFileInfo(beside).isFile()) {
        files.archiver = beside;
        files.sounds = programs.filePath(QStringLiteral("sounds"));
        files.soundLibrary = programs.filePath(kSoundLibrary);
        return files;
    }
    files.archiver = QDir::cleanPath(
        programs.filePath(QString::fromUtf8(kInstalledArchiverFolder) + QLatin1Char('/') + kArchiver));
    files.sounds = QDir::cleanPath(programs.filePath(QString::fromUtf8(kInstalledSoundsFolder)));
    files.soundLibrary = QDir::cleanPath(
        programs.filePath(QString::fromUtf8(kInstalledLibraryFolder) + QLatin1Char('/') + kSoundLibrary));
    return files;
}

ProgramFiles ProgramFiles::ofRunningProgram()
{
    // The real path of the executable, through /proc: a link to the program or the working
    // folder changes nothing.
    return besidePrograms(QCoreApplication::applicationDirPath());
}
