/*
 * Writes a zip with libarchive from a list of members, each with its own name, file type and
 * content, optionally AES-256 encrypted under one fixed passphrase. Entries are written in list
 * order. Any libarchive call that does not return ARCHIVE_OK ends the write with false, and the
 * unique_ptr deleters free the archive and the entry on every path.
 */
#include "crafted_zip.h"

#include <archive.h>

#include <QFile>

#include <memory>

namespace {

const QByteArray kPassword = "Fig3Otter9Mailbox!";

struct WriteArchiveDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryDeleter {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};

} // namespace

bool writeCraftedZip(const QString& path, const QList<Member>& members, bool encrypted)
{
    const std::unique_ptr<archive, WriteArchiveDeleter> a(archive_write_new());
    if (archive_write_set_format_zip(a.get()) != ARCHIVE_OK)
        return false;
    // Encryption and passphrase are set before the file is opened.
    if (encrypted
        && (archive_write_set_options(a.get(), "zip:encryption=aes256") != ARCHIVE_OK
            || archive_write_set_passphrase(a.get(), kPassword.constData()) != ARCHIVE_OK))
        return false;
    if (archive_write_open_filename(a.get(), QFile::encodeName(path).constData()) != ARCHIVE_OK)
        return false;
    for (const Member& member : members) {
        const std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
        archive_entry_set_pathname(entry.get(), member.name.constData());
        archive_entry_set_filetype(entry.get(), member.type);
        archive_entry_set_perm(entry.get(), 0644);
        // Only regular files carry data. A symlink stores its target, taken from content, in the
        // header, and like every other type gets size 0.
        const bool hasData = member.type == AE_IFREG;
        if (member.type == AE_IFLNK)
            archive_entry_set_symlink(entry.get(), member.content.constData());
        archive_entry_set_size(entry.get(), hasData ? member.content.size() : 0);
        if (archive_write_header(a.get(), entry.get()) != ARCHIVE_OK)
            return false;
        if (hasData
            && archive_write_data(a.get(), member.content.constData(), member.content.size()) != member.content.size())
            return false;
    }
    // Closing writes the end of the zip, so its result decides whether the file is complete.
    return archive_write_close(a.get()) == ARCHIVE_OK;
}
