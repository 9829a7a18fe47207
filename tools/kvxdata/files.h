#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace kvxdata {

// Why a run failed. The exit status carries it, so that the game can tell its player in
// words of its own rather than pass on a system message.
enum class Cause {
    Refused = 1, // the archive or the file is not what it must be
    NoSpace = 3, // the disk or the file size limit is full
    NotWritable = 4, // the folder or a file in it cannot be written
    NotReadable = 5, // a file cannot be read
    System = 6, // any other fault of the machine
    WrongPassword = 7, // the password does not open the archive, or is empty
    ReadError = 8, // the disk reported an input/output error reading a file
    WriteError = 9, // the disk reported an input/output error writing a file
};

// A failure worth one line on standard error; the program then exits with its cause.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& what, Cause cause = Cause::Refused)
        : std::runtime_error(what)
        , m_cause(cause)
    {
    }
    Cause cause() const noexcept { return m_cause; }

private:
    Cause m_cause;
};

// A failed system call, classed by `error` (an errno value); the message ends with the system's words.
[[noreturn]] void failWriting(const std::string& what, int error);
[[noreturn]] void failReading(const std::string& what, int error);

// Owns a POSIX file descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) noexcept
        : m_fd(fd)
    {
    }
    FileDescriptor(FileDescriptor&& other) noexcept
        : m_fd(other.m_fd)
    {
        other.m_fd = -1;
    }
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const noexcept { return m_fd; }
    bool valid() const noexcept { return m_fd >= 0; }
    // Closes now so that a failing close (delayed write error) is reported.
    void close(const std::filesystem::path& path);

private:
    int m_fd;
};

// A file written under a fresh temporary name beside its target and renamed into
// place only when complete, so nobody ever sees half of it. The name is created
// exclusively, so a link or file planted there is never followed or overwritten.
// Removed if never committed.
class TempFile {
public:
    explicit TempFile(std::filesystem::path target);
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile();

    const std::filesystem::path& path() const noexcept { return m_path; }
    const std::filesystem::path& target() const noexcept { return m_target; }
    const FileDescriptor& fd() const noexcept { return m_fd; }
    // Flushes and closes the file, then renames it over the target.
    void commit();

private:
    std::filesystem::path m_target;
    std::filesystem::path m_path;
    FileDescriptor m_fd;
    bool m_owned = true;
};

// Removes the temporaries a killed earlier run left in `folder`.
void removeLeftovers(const std::filesystem::path& folder) noexcept;

void writeAll(const FileDescriptor& fd, std::string_view bytes, const std::filesystem::path& path);

// Flushes a file or folder to disk, so a rename that follows survives a power cut.
void syncToDisk(const std::filesystem::path& path);

// Opens an existing regular file for reading without following a symbolic link and
// without waiting on a FIFO or device; anything else is refused.
FileDescriptor openRegularFile(const std::filesystem::path& path, struct stat& info);

// The name of the one member an archive holds, and the largest it may be.
inline constexpr std::string_view kMemberName = "player.tmp";
inline constexpr long long kLargestMember = 16LL * 1024 * 1024;

} // namespace kvxdata
