/*
 * Holds kelvex-computer's parser together with one const QCommandLineOption per option. Callers
 * test or read an option by passing the member itself to isSet or value, rather than repeating its
 * name. The parser is declared first, so it is built before the options.
 */
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace computer {

// kelvex-computer's options, with their help; main() reads and checks their values.
struct CommandLine {
    CommandLine();

    QCommandLineParser parser;
    const QCommandLineOption host;
    const QCommandLineOption openPort;
    const QCommandLineOption join;
    const QCommandLineOption port;
    const QCommandLineOption player;
    const QCommandLineOption folder;
    const QCommandLineOption name;
    const QCommandLineOption matches;
    const QCommandLineOption level;
    const QCommandLineOption simulate;
    const QCommandLineOption against;
    const QCommandLineOption seed;
    const QCommandLineOption timeScale;
    const QCommandLineOption find;
    const QCommandLineOption discoveryPort;

    bool isSet(const QCommandLineOption& option) const { return parser.isSet(option); }
    QString value(const QCommandLineOption& option) const { return parser.value(option); }
};

} // namespace computer
