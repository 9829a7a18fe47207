// Another copy of the game as far as the profile lock goes: it takes the lock of FOLDER and prints
// what happened, one line.
//   kelvex_lock_child FOLDER hold    holds a lock it took until its standard input ends
//   kelvex_lock_child FOLDER crash   starts a child (sleep 60), as the game starts its archiver, and
//                                    dies without letting go; it prints the child's PID for the end
//   kelvex_lock_child FOLDER churn N takes and lets go N times; a second holder meanwhile is a fault

#include "profile/profile_lock.h"

#include <QCoreApplication>
#include <QProcess>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

void say(const QByteArray& line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

QByteArray nameOf(ProfileLock::Outcome outcome)
{
    switch (outcome) {
    case ProfileLock::Outcome::Locked:
        return "locked";
    case ProfileLock::Outcome::InUse:
        return "in use";
    default:
        return "failed";
    }
}

void waitForEndOfInput()
{
    char byte = 0;
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR))
            return;
    }
}

int hold(const QDir& folder)
{
    ProfileLock lock(folder);
    const ProfileLock::Outcome outcome = lock.take();
    say(nameOf(outcome));
    if (outcome == ProfileLock::Outcome::Locked)
        waitForEndOfInput();
    return 0;
}

int crash(const QDir& folder)
{
    // Neither is ever destroyed: the process dies holding the lock, its child running.
    ProfileLock lock(folder);
    const ProfileLock::Outcome outcome = lock.take();
    if (outcome != ProfileLock::Outcome::Locked) {
        say(nameOf(outcome));
        return 1;
    }
    QProcess child;
    child.setStandardOutputFile(QProcess::nullDevice());
    child.start(QStringLiteral("sleep"), { QStringLiteral("60") });
    if (!child.waitForStarted())
        return 2;
    say("locked " + QByteArray::number(child.processId()));
    std::_Exit(0);
}

int churn(const QDir& folder, int rounds)
{
    const QByteArray mark = QFile::encodeName(folder.filePath(QStringLiteral("holder.mark")));
    int taken = 0;
    for (int i = 0; i < rounds; ++i) {
        ProfileLock lock(folder);
        if (lock.take() != ProfileLock::Outcome::Locked)
            continue;
        const int fd = ::open(mark.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            say("two holders");
            return 1;
        }
        ::close(fd);
        ::unlink(mark.constData());
        ++taken;
    }
    say("took " + QByteArray::number(taken));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3)
        return 2;
    const QDir folder(args[1]);
    if (args[2] == QLatin1String("hold"))
        return hold(folder);
    if (args[2] == QLatin1String("crash"))
        return crash(folder);
    if (args[2] == QLatin1String("churn") && args.size() == 4)
        return churn(folder, args[3].toInt());
    return 2;
}
