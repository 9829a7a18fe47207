/*
 * Turns the program's arguments into a GameCommandLine: either a player name to play with, or an
 * exit code with text for standard output or standard error. read() builds the parser and checks
 * the result, while helpText() and exitWith() shape the exit cases it returns.
 */
#include "app/command_line.h"

#include "app/player_folder.h"
#include "install_layout.h"

#include <QCommandLineParser>

namespace {

// The folder shown is the real one for the literal name NAME; when pathFor gives an empty path,
// the help names it by its XDG pattern instead.
QString helpText()
{
    const QString folder = player_folder::pathFor(QStringLiteral("NAME"));
    return QStringLiteral("Usage: kelvex [--player NAME]\n"
                          "A two-player card game over one direct connection: one player hosts, the other joins.\n"
                          "\n"
                          "Options:\n"
                          "  --player NAME   play with the profile of NAME (default: default), a plain word of\n"
                          "                  letters, digits, '-' and '_'\n"
                          "  -h, --help      print this help and exit\n"
                          "  -v, --version   print the version and exit\n"
                          "\n"
                          "Files:\n"
                          "  %1/player.kvx\n"
                          "                  the profile of NAME, in a password-protected archive\n"
                          "  ~/.config/Kvx/Kvx.conf\n"
                          "                  the settings: the archive password and the save stamps\n"
                          "\n"
                          "Exit status: 0 when the game ends, 2 for a bad command line, 1 when the player's folder\n"
                          "cannot be made or the settings file has no place (HOME unset).\n")
        .arg(folder.isEmpty() ? QStringLiteral("$XDG_DATA_HOME/kelvex/NAME") : folder);
}

GameCommandLine exitWith(int code, const QString& output, const QString& error = {})
{
    GameCommandLine line;
    line.next = GameCommandLine::Next::Exit;
    line.exitCode = code;
    line.output = output;
    // An empty error stays empty, so the caller prints nothing; any other gets the program's
    // prefix and a newline, e.g. "bad" becomes "kelvex: bad\n".
    line.error = error.isEmpty() ? error : QStringLiteral("kelvex: %1\n").arg(error);
    return line;
}

} // namespace

GameCommandLine GameCommandLine::read(const QStringList& arguments, bool strict)
{
    QCommandLineParser parser;
    // One dash or two name a whole option, as the toolkit's own options (-platform) do.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList { QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?") });
    const QCommandLineOption version(QStringList { QStringLiteral("v"), QStringLiteral("version") });
    const QCommandLineOption player(QStringLiteral("player"), QString(), QStringLiteral("NAME"));
    parser.addOptions({ help, version, player });
    const bool parsed = parser.parse(arguments);

    // Help and version are answered before the parse result is looked at, so --help still prints
    // help when other arguments are bad, even in strict mode.
    if (parser.isSet(help))
        return exitWith(0, helpText());
    if (parser.isSet(version))
        return exitWith(0, QStringLiteral("kelvex %1\n").arg(QString::fromUtf8(kKelvexVersion)));
    if (strict && !parsed)
        return exitWith(2, {}, parser.errorText() + QStringLiteral(" See kelvex --help."));
    if (strict && !parser.positionalArguments().isEmpty())
        return exitWith(2, {},
            QStringLiteral("unexpected argument '%1'. See kelvex --help.").arg(parser.positionalArguments().first()));

    GameCommandLine line;
    // The name is checked in both modes, so a bad --player ends with status 2 even when unknown
    // options are passed over.
    line.player = parser.isSet(player) ? parser.value(player) : player_folder::kDefaultPlayer;
    if (!player_folder::isPlainName(line.player))
        return exitWith(2, {}, player_folder::nameRule());
    return line;
}
