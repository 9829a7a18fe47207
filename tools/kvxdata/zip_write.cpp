#include "files.h"
#include "zip_archive.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace kvxdata {

namespace fs = std::filesystem;

namespace {

struct SourceFile {
    std::string bytes;
    time_t modified = 0;
};

// A write the system refused is classed by its errno; anything else is libarchive's own failure.
[[noreturn]] void failArchive(archive* a, const fs::path& path)
{
    const std::string what = "cannot write archive " + path.string();
    if (const int error = archive_errno(a); error > 0)
        failWriting(what, error);
    throw Failure(what + ": " + archiveErrorText(a), Cause::System);
}

void check(int result, archive* a, const fs::path& path)
{
    if (result != ARCHIVE_OK)
        failArchive(a, path);
}

// A profile ends its last line with CR LF and holds at least the six details and the ten
// side-deck slots; a player.tmp cut short by a full disk is not packed over the last good one.
bool isWholeProfile(std::string_view bytes)
{
    constexpr std::size_t kFixedLines = 16;
    std::size_t lines = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string_view::npos && lines < kFixedLines;
         at = bytes.find("\r\n", at + 2))
        ++lines;
    return bytes.ends_with("\r\n") && lines >= kFixedLines;
}

SourceFile readSourceFile(const std::string& path)
{
    if (fs::path(path).filename() != kMemberName)
        throw Failure("only " + std::string(kMemberName) + " can be packed, not " + path);
    struct stat info { };
    const FileDescriptor fd = openRegularFile(path, info);
    if (info.st_size > kLargestMember)
        throw Failure("file too large to pack: " + path);
    // An empty member is stored without encryption, which extraction refuses.
    if (info.st_size == 0)
        throw Failure("nothing to pack in " + path);

    SourceFile source;
    source.modified = info.st_mtim.tv_sec;
    source.bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < source.bytes.size()) {
        const ssize_t got = ::read(fd.get(), source.bytes.data() + done, source.bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failReading("cannot read " + path, errno);
        if (got == 0)
            throw Failure("file shrank while reading: " + path);
        done += static_cast<std::size_t>(got);
    }
    if (!isWholeProfile(source.bytes))
        throw Failure("not a whole profile: " + path);
    return source;
}

// Packing the archive into itself and then deleting it would lose both.
void refuseSameFile(const std::string& archivePath, const std::string& file)
{
    std::error_code error;
    if (archivePath == file || fs::equivalent(archivePath, file, error))
        throw Failure("archive and file are the same: " + file);
}



void writeZip(const TempFile& temp, const SourceFile& source, const std::string& password)
{
    const fs::path& path = temp.target();
    const WriteArchive a(archive_write_new());
    const ArchiveEntry entry(archive_entry_new());
    if (!a || !entry)
        throw Failure("out of memory", Cause::System);

    // The format first: the encryption option belongs to the zip writer.
    check(archive_write_set_format_zip(a.get()), a.get(), path);
    check(archive_write_set_options(a.get(), "zip:encryption=aes256"), a.get(), path);
    check(archive_write_set_passphrase(a.get(), password.c_str()), a.get(), path);
    check(archive_write_open_fd(a.get(), temp.fd().get()), a.get(), path);

    archive_entry_set_pathname(entry.get(), std::string(kMemberName).c_str());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(source.bytes.size()));
    archive_entry_set_mtime(entry.get(), source.modified, 0);
    check(archive_write_header(a.get(), entry.get()), a.get(), path);

    constexpr std::size_t kChunk = 64 * 1024;
    for (std::size_t offset = 0; offset < source.bytes.size(); offset += kChunk) {
        const std::size_t size = std::min(kChunk, source.bytes.size() - offset);
        const la_ssize_t written = archive_write_data(a.get(), source.bytes.data() + offset, size);
        if (written < 0 || static_cast<std::size_t>(written) != size)
            failArchive(a.get(), path);
    }
    check(archive_write_close(a.get()), a.get(), path);
}

} // namespace

void addFile(const std::string& archivePath, const std::string& file, const std::string& password)
{
    const SourceFile source = readSourceFile(file);
    refuseSameFile(archivePath, file);

    TempFile temp { fs::path(archivePath) };
    writeZip(temp, source, password);
    temp.commit();
    syncToDisk(temp.target().parent_path());

    // Only now is the content safe in the archive.
    if (::unlink(file.c_str()) != 0)
        failWriting("archive written, but cannot delete " + file, errno);
}

} // namespace kvxdata
