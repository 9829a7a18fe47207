#pragma once

#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kvxdata {

enum class Action { Extract, Add };

struct Command {
    Action action;
    // Empty when the password is to be read from standard input (a bare "-p").
    std::optional<std::string> password;
    std::string archive;
    // The file to pack; empty for Extract.
    std::string file;
};

// Accepts exactly:
//   e -pPASSWORD ARCHIVE
//   a -pPASSWORD -df ARCHIVE FILE
// where "-p" alone means the password comes from standard input.
// `args` excludes the program name.
std::optional<Command> parseCommandLine(std::span<const std::string_view> args);

// One line without its line ending; nullopt when the stream holds no line at all.
std::optional<std::string> readPasswordLine(std::istream& in);

inline constexpr std::string_view kUsage
    = "usage: kvxdata.dat e -pPASSWORD ARCHIVE | kvxdata.dat a -pPASSWORD -df ARCHIVE FILE | kvxdata.dat --version";

} // namespace kvxdata
