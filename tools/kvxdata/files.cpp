#include "files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kvxdata {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempPrefix = ".kvxdata-";
constexpr std::string_view kTempSuffix = ".part";

bool isTemporaryName(std::string_view name)
{
    return name.size() > kTempPrefix.size() + kTempSuffix.size() && name.starts_with(kTempPrefix)
        && name.ends_with(kTempSuffix);
}

} // namespace

std::string errnoText() { return std::strerror(errno); }

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void FileDescriptor::close(const fs::path& path)
{
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        throw Failure("cannot write " + path.string() + ": " + errnoText());
}

TempFile::TempFile(fs::path target)
    : m_target(std::move(target))
    , m_path(temporaryPathFor(m_target))
{
}

TempFile::TempFile(TempFile&& other) noexcept
    : m_target(std::move(other.m_target))
    , m_path(std::move(other.m_path))
    , m_owned(other.m_owned)
{
    other.m_owned = false;
}

TempFile::~TempFile()
{
    if (m_owned)
        ::unlink(m_path.c_str());
}

void TempFile::commit()
{
    if (std::rename(m_path.c_str(), m_target.c_str()) != 0)
        throw Failure("cannot replace " + m_target.string() + ": " + errnoText());
    m_owned = false;
}

fs::path temporaryPathFor(const fs::path& target)
{
    std::string name(kTempPrefix);
    name += target.filename().string();
    name += kTempSuffix;
    return target.parent_path() / name;
}

void removeLeftovers(const fs::path& folder) noexcept
{
    std::error_code error;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code statusError;
        if (isTemporaryName(it->path().filename().string())
            && it->symlink_status(statusError).type() == fs::file_type::regular)
            fs::remove(it->path(), statusError);
    }
}

void writeAll(const FileDescriptor& fd, std::string_view bytes, const fs::path& path)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd.get(), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw Failure("cannot write " + path.string() + ": " + errnoText());
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void syncToDisk(const fs::path& path)
{
    const FileDescriptor fd(::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid() || ::fsync(fd.get()) != 0)
        throw Failure("cannot flush " + path.string() + " to disk: " + errnoText());
}

} // namespace kvxdata
