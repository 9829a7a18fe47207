// kvxdata.dat: packs and unpacks the player's profile (an AES-256 zip) for the game.

#include "archiver_identity.h"
#include "command_line.h"
#include "files.h"
#include "zip_archive.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <vector>

namespace {

using namespace kvxdata;

// 1 and 3 to 9: the cause of a failure (see Cause).
constexpr int kExitUsage = 2;

// The game shows or logs stderr as one line; a member name may hold any byte.
void reportLine(std::string_view text)
{
    std::string line = "kvxdata: " + std::string(text);
    std::replace_if(
        line.begin(), line.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }, ' ');
    std::cerr << line << '\n';
}

std::string passwordOf(const Command& command)
{
    if (command.password)
        return *command.password;
    const std::optional<std::string> line = readPasswordLine(std::cin);
    if (!line)
        throw Failure("no password on standard input");
    if (line->empty())
        throw Failure("empty password", Cause::WrongPassword);
    return *line;
}

void run(const Command& command)
{
    removeLeftovers(".");
    if (command.action == Action::Add)
        removeLeftovers(std::filesystem::path(command.archive).parent_path());

    const std::string password = passwordOf(command);
    if (command.action == Action::Extract)
        extractArchive(command.archive, password);
    else
        addFile(command.archive, command.file, password);
}

} // namespace

int main(int argc, char** argv)
{
    // Past a file size limit a write fails with EFBIG and is reported, rather than killing the archiver.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
    // The programs recognise this archiver by the identity it carries; this shows it to a packager.
    if (args.size() == 1 && args.front() == "--version") {
        std::cout << kArchiverIdentity << '\n';
        return 0;
    }
    const std::optional<Command> command = parseCommandLine(args);
    if (!command) {
        reportLine(kUsage);
        return kExitUsage;
    }
    try {
        run(*command);
        return 0;
    } catch (const Failure& failure) {
        reportLine(failure.what());
        return static_cast<int>(failure.cause());
    } catch (const std::exception& error) {
        reportLine(error.what());
        return static_cast<int>(Cause::System);
    }
}
