#pragma once

#include <QString>
#include <QStringList>

// The game's command line: kelvex [--player NAME] [--help] [--version].
// It is read twice: once from the raw arguments before any window system is touched, so that
// --help, --version and a bad player name need no display, and once more from the arguments
// the toolkit left over, where anything unknown is refused.
struct GameCommandLine {
    enum class Next { Play, Exit };

    Next next = Next::Play;
    int exitCode = 0;
    QString player;
    // What to print: on standard output after --help or --version, on standard error for a fault.
    QString output;
    QString error;

    // `strict`: unknown options and extra arguments are faults (the toolkit's own options are
    // gone by then); otherwise they are passed over.
    static GameCommandLine read(const QStringList& arguments, bool strict);
};
