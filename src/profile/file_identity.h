#pragma once

#include <QString>

#include <optional>
#include <sys/stat.h>

// One version of a file, told from the next without reading it: the file itself (device and inode),
// its size and its modification time to the nanosecond. A file renamed into its place, or written
// where it lies, has another identity.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified {};

    // nullopt when there is no such file.
    static std::optional<FileIdentity> of(const QString& path);

    friend bool operator==(const FileIdentity& a, const FileIdentity& b)
    {
        return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified.tv_sec == b.modified.tv_sec
            && a.modified.tv_nsec == b.modified.tv_nsec;
    }
    friend bool operator!=(const FileIdentity& a, const FileIdentity& b) { return !(a == b); }
};
