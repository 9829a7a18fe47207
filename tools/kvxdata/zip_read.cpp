#include "files.h"
#include "zip_archive.h"

#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace kvxdata {

namespace fs = std::filesystem;

namespace {

// A wrong password and a damaged archive look alike to the reader; say both.
[[noreturn]] void failDamaged(const std::string& archivePath, archive* a)
{
    std::string message = "wrong password or damaged archive: " + archivePath;
    if (const std::string detail = archiveErrorText(a); !detail.empty())
        message += " (" + detail + ")";
    throw Failure(message);
}

// Only a plain name can land in the current folder, never beside or above it.
bool isPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos
        && !name.starts_with(".kvxdata-");
}

std::string checkedMemberName(archive_entry* entry, const std::string& archivePath)
{
    const char* raw = archive_entry_pathname(entry);
    const std::string name = raw ? raw : "";
    if (!isPlainFileName(name))
        throw Failure("refusing member with unsafe name '" + name + "' in " + archivePath);
    if (archive_entry_filetype(entry) != AE_IFREG || archive_entry_hardlink(entry))
        throw Failure("refusing member that is not a regular file: " + name + " in " + archivePath);
    if (!archive_entry_size_is_set(entry))
        throw Failure("member without a size: " + name + " in " + archivePath);
    return name;
}

void setModified(const FileDescriptor& fd, archive_entry* entry, const fs::path& path)
{
    if (!archive_entry_mtime_is_set(entry))
        return;
    const struct timespec times[2] = { { 0, UTIME_NOW }, { archive_entry_mtime(entry), 0 } };
    if (::futimens(fd.get(), times) != 0)
        throw Failure("cannot set the time of " + path.string() + ": " + errnoText());
}

void extractMember(archive* a, archive_entry* entry, const fs::path& path, const std::string& archivePath)
{
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.valid())
        throw Failure("cannot create " + path.string() + ": " + errnoText());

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
        writeAll(fd, std::string_view(buffer.data(), static_cast<std::size_t>(got)), path);
    }
    if (total != expected)
        throw Failure("wrong password or damaged archive: " + archivePath + " (size mismatch for "
            + archive_entry_pathname(entry) + ")");

    setModified(fd, entry, path);
    if (::fsync(fd.get()) != 0)
        throw Failure("cannot write " + path.string() + ": " + errnoText());
    fd.close(path);
}

// Every member into its temporary; renamed only after the whole archive read well.
std::vector<TempFile> extractToTemporaries(const std::string& archivePath, const std::string& password)
{
    const ReadArchive a(archive_read_new());
    if (!a)
        throw Failure("out of memory");
    // The seekable reader trusts the central directory, so a cut archive is refused.
    if (archive_read_support_format_zip_seekable(a.get()) != ARCHIVE_OK
        || archive_read_add_passphrase(a.get(), password.c_str()) != ARCHIVE_OK)
        throw Failure("cannot set up the reader: " + archiveErrorText(a.get()));
    if (archive_read_open_filename(a.get(), archivePath.c_str(), 64 * 1024) != ARCHIVE_OK)
        failDamaged(archivePath, a.get());

    std::vector<TempFile> extracted;
    std::set<std::string> names;
    for (;;) {
        archive_entry* entry = nullptr;
        const int result = archive_read_next_header(a.get(), &entry);
        if (result == ARCHIVE_EOF)
            break;
        if (result != ARCHIVE_OK)
            failDamaged(archivePath, a.get());

        const std::string name = checkedMemberName(entry, archivePath);
        if (!names.insert(name).second)
            throw Failure("member stored twice: " + name + " in " + archivePath);
        extracted.emplace_back(fs::path(name));
        extractMember(a.get(), entry, extracted.back().path(), archivePath);
    }
    if (archive_read_close(a.get()) != ARCHIVE_OK)
        failDamaged(archivePath, a.get());
    return extracted;
}

} // namespace

std::string archiveErrorText(archive* a)
{
    const char* text = a ? archive_error_string(a) : nullptr;
    return text ? text : "";
}

void extractArchive(const std::string& archivePath, const std::string& password)
{
    std::error_code error;
    if (!fs::is_regular_file(archivePath, error))
        throw Failure("archive not found: " + archivePath);

    std::vector<TempFile> extracted = extractToTemporaries(archivePath, password);
    for (TempFile& file : extracted)
        file.commit();
    if (!extracted.empty())
        syncToDisk(".");
}

} // namespace kvxdata
