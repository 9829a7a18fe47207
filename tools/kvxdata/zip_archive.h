#pragma once

#include <archive.h>
#include <archive_entry.h>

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

// Packs `file` alone into a new AES-256 zip, puts it in place of `archivePath`
// and only then deletes `file`.
void addFile(const std::string& archivePath, const std::string& file, const std::string& password);

// Unpacks every member of `archivePath` into the current folder. Either all
// members land or none of the existing files is touched.
void extractArchive(const std::string& archivePath, const std::string& password);

} // namespace kvxdata
