/*
 * Provides the POSIX file helpers the archiver uses: errno values become Failure causes, and
 * FileDescriptor owns descriptors. TempFile creates a unique ".kvxdata-NAME.XXXXXX.part" beside
 * its target. The caller writes it through fd() with writeAll and then calls commit, which fsyncs,
 * closes and renames it. A TempFile that is not committed is unlinked by its destructor.
 * removeLeftovers deletes such files left by a killed run, and openRegularFile checks the file
 * type before and after opening.
 */
#include "files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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
    // The length must be strictly greater, so ".kvxdata-.part" with nothing between the prefix and
    // the suffix is not matched.
    return name.size() > kTempPrefix.size() + kTempSuffix.size() && name.starts_with(kTempPrefix)
        && name.ends_with(kTempSuffix);
}

} // namespace

void failWriting(const std::string& what, int error)
{
    // Any errno not listed, such as ENOENT, is reported as System.
    Cause cause = Cause::System;
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        cause = Cause::NoSpace;
    else if (error == EROFS || error == EACCES || error == EPERM)
        cause = Cause::NotWritable;
    else if (error == EIO)
        cause = Cause::WriteError;
    throw Failure(what + ": " + std::strerror(error), cause);
}

void failReading(const std::string& what, int error)
{
    Cause cause = Cause::System;
    if (error == EACCES || error == EPERM)
        cause = Cause::NotReadable;
    else if (error == EIO)
        cause = Cause::ReadError;
    throw Failure(what + ": " + std::strerror(error), cause);
}

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void FileDescriptor::close(const fs::path& path)
{
    // The descriptor is cleared before closing, so the destructor never closes it a second time,
    // even when close fails and throws.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        failWriting("cannot write " + path.string(), errno);
}

namespace {

// ".kvxdata-NAME.XXXXXX.part" in the folder of `target`, created with O_EXCL.
FileDescriptor createTemporary(const fs::path& target, fs::path& created)
{
    std::string name(kTempPrefix);
    name += target.filename().string();
    name += ".XXXXXX";
    name += kTempSuffix;
    std::string path = (target.parent_path() / name).string();
    // mkostemps fills in the six X's while keeping the ".part" suffix, and it creates the file
    // exclusively.
    const int fd = ::mkostemps(path.data(), static_cast<int>(kTempSuffix.size()), O_CLOEXEC);
    if (fd < 0)
        failWriting("cannot create a temporary file beside " + target.string(), errno);
    created = path;
    return FileDescriptor(fd);
}

} // namespace

// createTemporary writes into m_path, which works only because m_path is declared before m_fd and
// is therefore already constructed.
TempFile::TempFile(fs::path target)
    : m_target(std::move(target))
    , m_fd(createTemporary(m_target, m_path))
{
}

TempFile::~TempFile()
{
    // This is cleared by commit, so the renamed target is not unlinked.
    if (m_owned)
        ::unlink(m_path.c_str());
}

void TempFile::commit()
{
    // The data is flushed before the rename, so the target name never points at unwritten content.
    if (::fsync(m_fd.get()) != 0)
        failWriting("cannot write " + m_target.string(), errno);
    m_fd.close(m_target);
    if (std::rename(m_path.c_str(), m_target.c_str()) != 0)
        failWriting("cannot replace " + m_target.string(), errno);
    // This is reached only after the rename succeeds; any earlier throw leaves the temporary to
    // the destructor.
    m_owned = false;
}

FileDescriptor openRegularFile(const fs::path& path, struct stat& info)
{
    // lstat reports a symbolic link as itself, so a link is refused rather than followed.
    if (::lstat(path.c_str(), &info) != 0)
        failReading("cannot read " + path.string(), errno);
    if (!S_ISREG(info.st_mode))
        throw Failure("not a regular file: " + path.string());
    // No-follow and non-blocking, in case something else was put there since the check.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    // fstat refreshes `info` from the opened file, so the size describes what will actually be
    // read.
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0)
        failReading("cannot read " + path.string(), errno);
    if (!S_ISREG(info.st_mode))
        throw Failure("not a regular file: " + path.string());
    return fd;
}

void removeLeftovers(const fs::path& folder) noexcept
{
    std::error_code error;
    // An empty folder, such as the parent of a bare file name, means the current folder; any
    // iteration error silently ends the loop.
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code statusError;
        // A link that carries a temporary name is left alone, and a failed status check skips the
        // removal.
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
        // A zero-byte write is treated as ENOSPC, so the loop cannot spin forever.
        if (written <= 0)
            failWriting("cannot write " + path.string(), written < 0 ? errno : ENOSPC);
        // A partial write keeps going: 10 bytes with 4 written leaves 6 for the next call.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void syncToDisk(const fs::path& path)
{
    // An empty path means the current folder.
    const FileDescriptor fd(::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid() || ::fsync(fd.get()) != 0)
        failWriting("cannot flush " + path.string() + " to disk", errno);
}

} // namespace kvxdata
