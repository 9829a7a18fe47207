#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QString>

#include <optional>

// The profile folder belongs to one running copy of the game: two copies in one folder would save
// over each other. The lock is the kernel's (flock on kelvex.lock), held for the whole run and gone
// with its process however it ends, so a copy that died never counts. What the file says is only
// there to tell a refused copy who holds it; an empty, cut-off or foreign file is simply taken.
class ProfileLock {
public:
    static inline const QString kFileName = QStringLiteral("kelvex.lock");

    enum class Outcome {
        Locked,
        InUse, // another running copy holds it; holder() says who, as far as it wrote that down
        NoLocks, // the file system keeps no locks: going on without one
        NotAFile, // kelvex.lock is a link, a folder or a pipe, never followed or opened
        NoSpace, // the disk is full: the file cannot be made
        ReadOnly, // the folder cannot be written: the file cannot be made
        NoPermission, // the file is there but this user may not open it
        Failed, // another fault of the machine; error() has it
    };

    // Who holds the lock, as its holder wrote it; a field it did not write is empty (pid 0).
    struct Holder {
        qint64 pid = 0;
        QString host;
        QDateTime since;
    };

    explicit ProfileLock(const QDir& folder);
    // Removes the file while still holding it, so no later copy locks a file on its way out.
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    Outcome take();
    bool isLocked() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    QString folder() const { return m_folder; }
    // The system's error number of the last failed take.
    int error() const { return m_error; }
    // Read from the file when the lock is in use.
    Holder holder() const { return m_holder; }

    // The file's text for this process, and a text read back; garbage reads as an empty holder.
    static QByteArray describe(const Holder& holder);
    static Holder parse(const QByteArray& text);
    // The holder, or nobody when it names a process of this machine that is gone.
    static Holder livingHolder(Holder holder);
    // What a failed open (of a file that `exists` or not) and a failed flock mean.
    static Outcome openFailure(int error, bool exists);
    static Outcome lockFailure(int error);

private:
    // One try: the file opened and locked, or the reason it was not; nothing when the file was
    // removed between the open and the lock, and the next try meets the one now there.
    std::optional<Outcome> tryOnce();
    int openFile() const;
    bool stillNamesFile(int fd) const;
    void writeHolder() const;

    QString m_folder;
    QString m_path;
    int m_fd = -1;
    int m_error = 0;
    Holder m_holder;
};
