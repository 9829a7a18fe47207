#include "files.h"
#include "zip_archive.h"

#include <cerrno>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace kvxdata {

namespace fs = std::filesystem;

namespace {

// libarchive's word for a password that fails the archive's password check.
constexpr std::string_view kIncorrectPassphrase = "Incorrect passphrase";

// A wrong password fails the member's short password check, which libarchive reports in so
// many words (so does a check damaged on disk, which is far rarer); the one wrong password in
// 65536 that passes it fails only the authentication code, and then it and a damaged archive
// look alike to the reader: say both.
[[noreturn]] void failDamaged(const std::string& archivePath, archive* a)
{
    if (archiveErrorText(a) == kIncorrectPassphrase)
        throw Failure("wrong password (or damaged password check): " + archivePath, Cause::WrongPassword);
    if (archive_errno(a) == EIO)
        failReading("cannot read " + archivePath, EIO);
    std::string message = "wrong password or damaged archive: " + archivePath;
    if (const std::string detail = archiveErrorText(a); !detail.empty())
        message += " (" + detail + ")";
    throw Failure(message);
}

// The archive holds the player file and nothing else; anything more or other is
// refused whole, so a handed-on archive can never put files beside the game.
void checkMember(archive_entry* entry, const std::string& archivePath)
{
    const char* raw = archive_entry_pathname(entry);
    const std::string name = raw ? raw : "";
    if (name != kMemberName)
        throw Failure(
            "refusing archive holding '" + name + "' instead of " + std::string(kMemberName) + ": " + archivePath);
    if (archive_entry_filetype(entry) != AE_IFREG || archive_entry_hardlink(entry) || archive_entry_symlink(entry))
        throw Failure("refusing member that is not a regular file in " + archivePath);
    if (!archive_entry_is_data_encrypted(entry))
        throw Failure("refusing archive without encryption: " + archivePath);
    if (!archive_entry_size_is_set(entry))
        throw Failure("member without a size in " + archivePath);
    if (archive_entry_size(entry) > kLargestMember)
        throw Failure("refusing member larger than 16 MiB in " + archivePath);
}

void setModified(const FileDescriptor& fd, archive_entry* entry, const fs::path& path)
{
    if (!archive_entry_mtime_is_set(entry))
        return;
    const struct timespec times[2] = { { 0, UTIME_NOW }, { archive_entry_mtime(entry), 0 } };
    if (::futimens(fd.get(), times) != 0)
        failWriting("cannot set the time of " + path.string(), errno);
}

// Writes the member's data; reading it to the end makes the reader check its
// checksum and authentication code. Never writes more than the stated size.
void extractMember(archive* a, archive_entry* entry, const TempFile& temp, const std::string& archivePath)
{
    const la_int64_t expected = archive_entry_size(entry);
    la_int64_t total = 0;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const la_ssize_t got = archive_read_data(a, buffer.data(), buffer.size());
        if (got < 0)
            failDamaged(archivePath, a);
        if (got == 0)
            break;
        total += got;
        if (total > expected)
            break;
        writeAll(temp.fd(), std::string_view(buffer.data(), static_cast<std::size_t>(got)), temp.path());
    }
    if (total != expected)
        throw Failure("wrong password or damaged archive: " + archivePath + " (size mismatch)");
    setModified(temp.fd(), entry, temp.path());
}

ReadArchive openReader(const std::string& archivePath, const FileDescriptor& fd, const std::string& password)
{
    ReadArchive a(archive_read_new());
    if (!a)
        throw Failure("out of memory", Cause::System);
    // The seekable reader trusts the central directory, so a cut archive is refused.
    if (archive_read_support_format_zip_seekable(a.get()) != ARCHIVE_OK
        || archive_read_add_passphrase(a.get(), password.c_str()) != ARCHIVE_OK)
        throw Failure("cannot set up the reader: " + archiveErrorText(a.get()), Cause::System);
    if (archive_read_open_fd(a.get(), fd.get(), 64 * 1024) != ARCHIVE_OK)
        failDamaged(archivePath, a.get());
    return a;
}

// The one member into a temporary; the temporary is kept only when the whole
// archive has been read and found to hold that member alone.
void extractToTemporary(const std::string& archivePath, const std::string& password, TempFile& temp)
{
    struct stat info { };
    const FileDescriptor fd = openRegularFile(archivePath, info);
    const ReadArchive a = openReader(archivePath, fd, password);

    archive_entry* entry = nullptr;
    int result = archive_read_next_header(a.get(), &entry);
    if (result == ARCHIVE_EOF)
        throw Failure("no " + std::string(kMemberName) + " in " + archivePath);
    if (result != ARCHIVE_OK)
        failDamaged(archivePath, a.get());
    checkMember(entry, archivePath);
    extractMember(a.get(), entry, temp, archivePath);

    result = archive_read_next_header(a.get(), &entry);
    if (result == ARCHIVE_OK)
        throw Failure("refusing archive holding more than " + std::string(kMemberName) + ": " + archivePath);
    if (result != ARCHIVE_EOF || archive_read_close(a.get()) != ARCHIVE_OK)
        failDamaged(archivePath, a.get());
}

// After the rename: the player file is in place, whole.
void checkInPlace(const TempFile& temp, long long expectedSize)
{
    struct stat info { };
    if (::lstat(temp.target().c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != expectedSize)
        throw Failure("extracted file missing or changed: " + temp.target().string());
}

} // namespace

std::string archiveErrorText(archive* a)
{
    const char* text = a ? archive_error_string(a) : nullptr;
    return text ? text : "";
}

void extractArchive(const std::string& archivePath, const std::string& password, const fs::path& folder)
{
    std::error_code error;
    if (!fs::is_regular_file(archivePath, error))
        throw Failure("archive not found: " + archivePath);

    TempFile temp { folder / kMemberName };
    extractToTemporary(archivePath, password, temp);
    struct stat info { };
    if (::fstat(temp.fd().get(), &info) != 0)
        failWriting("cannot write " + temp.path().string(), errno);
    temp.commit();
    syncToDisk(folder);
    checkInPlace(temp, info.st_size);
}

} // namespace kvxdata
