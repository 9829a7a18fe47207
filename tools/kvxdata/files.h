#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kvxdata {

// A failure worth one line on standard error; the program then exits non-zero.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Owns a POSIX file descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) noexcept
        : m_fd(fd)
    {
    }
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

// A file written under a temporary name beside its target and renamed into place
// only when complete, so nobody ever sees half of it. Removed if never committed.
class TempFile {
public:
    explicit TempFile(std::filesystem::path target);
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&&) = delete;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile();

    const std::filesystem::path& path() const noexcept { return m_path; }
    const std::filesystem::path& target() const noexcept { return m_target; }
    void commit();

private:
    std::filesystem::path m_target;
    std::filesystem::path m_path;
    bool m_owned = true;
};

// ".kvxdata-NAME.part" in the folder of `target`.
std::filesystem::path temporaryPathFor(const std::filesystem::path& target);

// Removes the temporaries a killed earlier run left in `folder`.
void removeLeftovers(const std::filesystem::path& folder) noexcept;

void writeAll(const FileDescriptor& fd, std::string_view bytes, const std::filesystem::path& path);

// Flushes a file or folder to disk, so a rename that follows survives a power cut.
void syncToDisk(const std::filesystem::path& path);

std::string errnoText();

} // namespace kvxdata
