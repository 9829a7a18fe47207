/*
 * Turns the arguments after the program name into a Command, accepting only the two exact shapes,
 * and reads a deferred password as one line. parsePassword returns a nested optional: an empty
 * outer value means the argument is not "-p…", and an empty inner value means a bare "-p".
 */
#include "command_line.h"

namespace kvxdata {

namespace {

constexpr std::string_view kPasswordFlag = "-p";

// "-pSECRET" gives the password, a bare "-p" defers it to standard input.
std::optional<std::optional<std::string>> parsePassword(std::string_view arg)
{
    if (!arg.starts_with(kPasswordFlag))
        return std::nullopt;
    arg.remove_prefix(kPasswordFlag.size());
    if (arg.empty())
        return std::optional<std::string> {};
    return std::optional<std::string> { std::string(arg) };
}

} // namespace

std::optional<Command> parseCommandLine(std::span<const std::string_view> args)
{
    if (args.empty())
        return std::nullopt;

    const std::string_view verb = args[0];
    // The verb and the argument count are checked together, so "e" with an extra argument is
    // refused.
    if (verb == "e" && args.size() == 3) {
        const auto password = parsePassword(args[1]);
        if (!password || args[2].empty())
            return std::nullopt;
        return Command { Action::Extract, *password, std::string(args[2]), {} };
    }
    if (verb == "a" && args.size() == 5) {
        const auto password = parsePassword(args[1]);
        if (!password || args[2] != "-df" || args[3].empty() || args[4].empty())
            return std::nullopt;
        return Command { Action::Add, *password, std::string(args[3]), std::string(args[4]) };
    }
    return std::nullopt;
}

std::optional<std::string> readPasswordLine(std::istream& in)
{
    std::string line;
    // An empty result comes only from a stream with nothing left; a blank line returns "", which
    // the caller refuses separately.
    if (!std::getline(in, line) && line.empty())
        return std::nullopt;
    // A Windows line ending is dropped, so "secret\r\n" gives "secret".
    if (line.ends_with('\r'))
        line.pop_back();
    return line;
}

} // namespace kvxdata
