/*
 * Builds kelvex-computer's command-line parser. The constructor gives each option its name, help
 * text, value name and default, then registers help, version, the positional ADDRESS list and
 * every option with the parser. The options are const members, so they must be set in the
 * constructor's initialiser list before the body hands them to the parser. The caller then parses
 * and reads values through the same members.
 */
#include "computer/command_line.h"

#include "app/platform.h"
#include "computer/level.h"

namespace computer {

namespace {

// Returns the option flagged as hidden from --help, so it can be written inline in a member
// initialiser; the test-only timeScale and discoveryPort use it.
QCommandLineOption hidden(QCommandLineOption option)
{
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    return option;
}

// The long text --help prints above the options; the exit statuses it lists are the values of
// ExitStatus in computer_player.h, 0 to 5.
const char* const kDescription =
    "A computer player for Kelvex. It hosts a game or joins one, greets, agrees a wager, confirms its side\n"
    "deck, plays its matches and quits from the lobby as a player types \"/quit\"; one line per match.\n"
    "Its profile lives in its own player's folder, which it keeps to itself while it runs. Exit status: 0\n"
    "all matches played and saved; 1 the link ended first (or no link was made); 2 a bad command line or\n"
    "folder; 3 a save failed; 4 the profile could not be opened (in use by another copy, damaged, or\n"
    "the machine's fault); 5 stopped by SIGTERM, SIGHUP or SIGINT before its matches were played.\n\n"
    "--simulate SETS plays the computer at its level against two plain players through the game's own\n"
    "table, SETS sets against each: stand17 stands from 17 and plays no hand card; hand20 plays a hand\n"
    "card that makes 20 or comes back from above it, and stands from 17 or ahead of a player who has\n"
    "stood. It prints one row for each: decided sets, sets won, ties, the share of decided sets won\n"
    "with its 95 % interval, and whole matches won.";

} // namespace

// Every default is given as text. port and discoveryPort both default to kGamePort, and level to
// levelName(kDefaultLevel), so the help shows the same defaults the code falls back to.
CommandLine::CommandLine()
    : host(QStringLiteral("host"), QStringLiteral("Host a game and wait for a player."))
    , openPort(QStringLiteral("open-port"),
          QStringLiteral("With --host: ask the router to open the port for players on the internet, and print where "
                         "they can join."))
    , join(QStringLiteral("join"), QStringLiteral("Join the game hosted at ADDRESS."), QStringLiteral("ADDRESS"))
    , port(QStringLiteral("port"), QStringLiteral("The port (default %1).").arg(kGamePort), QStringLiteral("N"),
          QString::number(kGamePort))
    , player(QStringLiteral("player"),
          QStringLiteral("Its profile is the player NAME's (default computer), in $XDG_DATA_HOME/kelvex/NAME/."),
          QStringLiteral("NAME"), QStringLiteral("computer"))
    , folder(QStringLiteral("folder"), QStringLiteral("The folder of its profile, instead of a player's folder."),
          QStringLiteral("DIR"))
    , name(QStringLiteral("name"), QStringLiteral("The name it plays under (default Computer)."), QStringLiteral("NAME"),
          QStringLiteral("Computer"))
    , matches(QStringLiteral("matches"), QStringLiteral("Matches to play before it quits (default 1)."),
          QStringLiteral("N"), QStringLiteral("1"))
    , level(QStringLiteral("level"), QStringLiteral("How strongly it plays: easy, normal or hard (default hard)."),
          QStringLiteral("LEVEL"), QString::fromLatin1(levelName(kDefaultLevel)))
    , simulate(QStringLiteral("simulate"), QStringLiteral("Measure its strength over SETS sets against each plain player."),
          QStringLiteral("SETS"))
    , against(QStringLiteral("against"), QStringLiteral("Simulate against this plain player only: stand17 or hand20."),
          QStringLiteral("NAME"))
    , seed(QStringLiteral("seed"), QStringLiteral("The seed of the simulation (default 1)."), QStringLiteral("S"),
          QStringLiteral("1"))
    , timeScale(hidden({ QStringLiteral("time-scale"), QStringLiteral("Scales every delay (tests)."), QStringLiteral("X"),
          QStringLiteral("1") }))
    , find(QStringLiteral("find"),
          QStringLiteral("Print the games hosted on the local network (or at the ADDRESS arguments) within 2 s."))
    , discoveryPort(hidden({ QStringLiteral("discovery-port"), QStringLiteral("The UDP port of the search for games (tests)."),
          QStringLiteral("N"), QString::number(kGamePort) }))
{
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    parser.addHelpOption();
    parser.addVersionOption();
    // The parser accepts positional addresses alongside any option; they only matter for --find.
    parser.addPositionalArgument(QStringLiteral("ADDRESS"), QStringLiteral("With --find: where to look."),
        QStringLiteral("[ADDRESS...]"));
    // Adding every option here, during construction, means the parser knows all of them before any
    // arguments are processed.
    parser.addOptions({ host, openPort, join, port, player, folder, name, matches, level, simulate, against, seed, timeScale, find,
        discoveryPort });
}

} // namespace computer
