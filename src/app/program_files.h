#pragma once

#include <QString>

// The program's read-only files: the archiver, the sounds and the computer player. They are
// found from the folder of the running program, never from the working folder or PATH. In the
// build tree they lie beside the program; installed, the archiver lies in libexec/kelvex/, the
// sound library in lib/kelvex/ (the platform's library folder) and the sounds in
// share/kelvex/sounds/, each relative to bin/.
struct ProgramFiles {
    QString archiver; // kvxdata.dat
    QString sounds; // the folder of the WAV files
    QString soundLibrary; // libkelvex-sound.so, loaded after the first paint
    QString computer; // kelvex-computer

    // The files of the programs in `programFolder`.
    static ProgramFiles besidePrograms(const QString& programFolder);
    // The files of the running program (QCoreApplication must exist).
    static ProgramFiles ofRunningProgram();
};
