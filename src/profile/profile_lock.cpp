#include "profile/profile_lock.h"

#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A copy on its way out removes the file between another's open and its lock, and the next try
// meets the new file; running out of tries would take a storm of copies starting and ending.
constexpr int kTries = 100;
constexpr int kLongestText = 4096;
constexpr int kLongestHost = 64;

// Never follows a link planted there, never waits on a pipe, never passes to a child process:
// an inherited descriptor would keep the lock after the game itself is gone.
constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The name goes into a box: printable characters only, and not too many.
QString plainHost(const QString& text)
{
    QString host;
    for (const QChar c : text) {
        if (host.size() == kLongestHost)
            break;
        if (c.isPrint())
            host += c;
    }
    return host;
}

QByteArray readAll(int fd)
{
    QByteArray text(kLongestText, Qt::Uninitialized);
    const ssize_t read = ::pread(fd, text.data(), size_t(text.size()), 0);
    text.resize(read > 0 ? qsizetype(read) : 0);
    return text;
}

int lockNow(int fd)
{
    int result = 0;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

ProfileLock::ProfileLock(const QDir& folder)
    : m_folder(folder.absolutePath())
    , m_path(folder.absoluteFilePath(kFileName))
{
}

ProfileLock::~ProfileLock()
{
    if (m_fd < 0)
        return;
    if (stillNamesFile(m_fd))
        ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

ProfileLock::Outcome ProfileLock::take()
{
    if (isLocked())
        return Outcome::Locked;
    m_holder = {};
    for (int i = 0; i < kTries; ++i) {
        if (const std::optional<Outcome> outcome = tryOnce())
            return *outcome;
    }
    m_error = EAGAIN;
    return Outcome::Failed;
}

std::optional<ProfileLock::Outcome> ProfileLock::tryOnce()
{
    const int fd = openFile();
    if (fd < 0) {
        m_error = errno;
        struct stat there { };
        return openFailure(m_error, ::lstat(QFile::encodeName(m_path).constData(), &there) == 0);
    }
    struct stat opened { };
    // A second name for another file would have that file overwritten with the holder's text.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_nlink > 1) {
        ::close(fd);
        return Outcome::NotAFile;
    }
    if (lockNow(fd) != 0) {
        m_error = errno;
        const Outcome outcome = lockFailure(m_error);
        if (outcome == Outcome::InUse)
            m_holder = livingHolder(parse(readAll(fd)));
        ::close(fd);
        return outcome;
    }
    if (!stillNamesFile(fd)) {
        ::close(fd);
        return std::nullopt;
    }
    m_fd = fd;
    writeHolder();
    return Outcome::Locked;
}

int ProfileLock::openFile() const
{
    const QByteArray path = QFile::encodeName(m_path);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | kOpenFlags, 0600);
    if (fd >= 0 || (errno != EACCES && errno != EPERM && errno != EROFS))
        return fd;
    // A read-only lock file, or one in a read-only folder, locks as well; only its text is not written.
    const int writeError = errno;
    const int readOnly = ::open(path.constData(), O_RDONLY | kOpenFlags);
    if (readOnly < 0 && errno == ENOENT)
        errno = writeError;
    return readOnly;
}

bool ProfileLock::stillNamesFile(int fd) const
{
    struct stat opened { };
    struct stat named { };
    return ::fstat(fd, &opened) == 0 && ::lstat(QFile::encodeName(m_path).constData(), &named) == 0
        && sameFile(opened, named);
}

void ProfileLock::writeHolder() const
{
    // Only for the message of a refused copy: a full disk leaves it empty and the lock held.
    const QByteArray text = describe({ ::getpid(), QSysInfo::machineHostName(), QDateTime::currentDateTimeUtc() });
    if (::ftruncate(m_fd, 0) == 0)
        (void)!::pwrite(m_fd, text.constData(), size_t(text.size()), 0);
}

QByteArray ProfileLock::describe(const Holder& holder)
{
    return "pid " + QByteArray::number(holder.pid) + "\nhost " + plainHost(holder.host).toUtf8() + "\nsince "
        + holder.since.toUTC().toString(Qt::ISODate).toLatin1() + '\n';
}

ProfileLock::Holder ProfileLock::livingHolder(Holder holder)
{
    // The text may be older than the lock (a lock file its holder could not write): a process of
    // this machine that is gone is named to nobody.
    const bool here = holder.host == plainHost(QSysInfo::machineHostName());
    if (here && holder.pid > 0 && ::kill(pid_t(holder.pid), 0) != 0 && errno == ESRCH)
        return {};
    return holder;
}

ProfileLock::Holder ProfileLock::parse(const QByteArray& text)
{
    Holder holder;
    for (const QByteArray& line : text.left(kLongestText).split('\n')) {
        const qsizetype space = line.indexOf(' ');
        const QByteArray key = line.left(space);
        const QByteArray value = line.mid(space + 1).trimmed();
        if (space < 0 || value.isEmpty())
            continue;
        bool ok = false;
        if (key == "pid") {
            const qint64 pid = value.toLongLong(&ok);
            holder.pid = ok && pid > 0 ? pid : 0;
        } else if (key == "host")
            holder.host = plainHost(QString::fromUtf8(value));
        else if (key == "since")
            holder.since = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate);
    }
    return holder;
}

ProfileLock::Outcome ProfileLock::openFailure(int error, bool exists)
{
    switch (error) {
    case ELOOP: // O_NOFOLLOW met a link
    case EISDIR:
    case ENXIO: // a socket
        return Outcome::NotAFile;
    case ENOSPC:
    case EDQUOT:
        return Outcome::NoSpace;
    case EACCES:
    case EPERM:
    case EROFS:
        return exists ? Outcome::NoPermission : Outcome::ReadOnly;
    default:
        return Outcome::Failed;
    }
}

ProfileLock::Outcome ProfileLock::lockFailure(int error)
{
    if (error == EWOULDBLOCK || error == EAGAIN)
        return Outcome::InUse;
    // Some network and user-space file systems keep no locks at all.
    if (error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS)
        return Outcome::NoLocks;
    return Outcome::Failed;
}
