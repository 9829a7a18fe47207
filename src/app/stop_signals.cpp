/*
 * Turns SIGTERM, SIGHUP and SIGINT into the Qt signal stopRequested through a pipe. The
 * constructor opens the pipe, publishes its write end in g_writeEnd and watches the read end with
 * a notifier. It installs the handler last, so any signal finds the pipe ready. Each signal
 * becomes one byte in the pipe, and readPipe emits one stopRequested per byte on the event loop.
 */
#include "app/stop_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kStopSignals[] = { SIGTERM, SIGHUP, SIGINT };
volatile sig_atomic_t g_writeEnd = -1;

extern "C" void onStopSignal(int number)
{
    // write may change errno; restoring it keeps the value the interrupted code was about to read.
    const int savedErrno = errno;
    const char byte = static_cast<char>(number);
    if (g_writeEnd >= 0)
        (void)!::write(g_writeEnd, &byte, 1);
    errno = savedErrno;
}

void handleWith(void (*handler)(int))
{
    struct sigaction action { };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART restarts slow system calls that the signal interrupts instead of failing them
    // with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int number : kStopSignals)
        ::sigaction(number, &action, nullptr);
}

} // namespace

StopSignals::StopSignals(QObject* parent)
    : QObject(parent)
{
    std::signal(SIGXFSZ, SIG_IGN);
    // Never inherited by the archiver; a full pipe drops a repeat of a signal already waiting.
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_writeEnd = m_pipe[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &StopSignals::readPipe);
    handleWith(onStopSignal);
}

StopSignals::~StopSignals()
{
    // The handlers are removed before the descriptors close, so no handler can write into a
    // descriptor number that is reused later.
    handleWith(SIG_DFL);
    g_writeEnd = -1;
    m_notifier.reset();
    for (const int fd : m_pipe) {
        if (fd >= 0)
            ::close(fd);
    }
}

void StopSignals::readPipe()
{
    char byte = 0;
    // The read end is non-blocking, so the loop drains every waiting byte and stops when read
    // fails on an empty pipe.
    while (::read(m_pipe[0], &byte, 1) == 1)
        Q_EMIT stopRequested(static_cast<unsigned char>(byte));
}
