#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <filesystem>
#include <memory>
#include <string>

namespace kvxdata {

struct ReadArchiveDeleter {
    void operator()(archive* a) const noexcept { archive_read_free(a); }
};
struct WriteArchiveDeleter {
    void operator()(archive* a) const noexcept { archive_write_free(a); }
};
struct EntryDeleter {
    void operator()(archive_entry* e) const noexcept { archive_entry_free(e); }
};
using ReadArchive = std::unique_ptr<archive, ReadArchiveDeleter>;
using WriteArchive = std::unique_ptr<archive, WriteArchiveDeleter>;
using ArchiveEntry = std::unique_ptr<archive_entry, EntryDeleter>;

// libarchive's own words on the last failure, or an empty string.
std::string archiveErrorText(archive* a);

// Packs `file` (which must be named player.tmp, a regular file of at most 16 MiB)
// alone into a new AES-256 zip, puts it in place of `archivePath` and only then
// deletes `file`.
void addFile(const std::string& archivePath, const std::string& file, const std::string& password);

// Unpacks player.tmp from `archivePath` into `folder` (the current folder when empty).
// The archive must hold exactly that one encrypted member of at most 16 MiB, whose
// checksum and authentication code check out; otherwise nothing in the folder is touched.
void extractArchive(const std::string& archivePath, const std::string& password, const std::filesystem::path& folder = {});

} // namespace kvxdata
