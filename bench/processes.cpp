/*
 * Starts a program under measurement and collects the timing marks it prints on standard error,
 * while the remaining functions run the Qt event loop for a while and sample per-process figures
 * from /proc. The Measured constructor records a steady-clock time just before it launches the
 * program. readMarks runs whenever standard error has data, and waitForMark also calls it by
 * polling. markMs turns a stored mark into milliseconds since that start time.
 */
#include "processes.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTimer>

#include <chrono>

// Only differences between two of these values mean anything, because the steady clock's epoch is
// unspecified.
qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Measured::Measured(
    const QString& program, const QStringList& arguments, const QString& folder, const QProcessEnvironment& environment)
    : m_process(std::make_unique<QProcess>())
{
    m_process->setProgram(program);
    m_process->setArguments(arguments);
    m_process->setWorkingDirectory(folder);
    m_process->setProcessEnvironment(environment);
    // Standard output goes to the null device, so nothing has to read it; only standard error is
    // piped for the marks.
    m_process->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(m_process.get(), &QProcess::readyReadStandardError, m_process.get(), [this] { readMarks(); });
    // Taken just before start(), so each mark includes the time the program takes to launch.
    m_startNs = steadyNs();
    m_process->start();
    // Blocks for up to 10 s; if the program fails to start, m_started stays false, and stop() and
    // the mark lookups still work.
    m_started = m_process->waitForStarted(10000);
}

Measured::~Measured() { stop(); }

void Measured::stop()
{
    // Kills and then waits for up to 10 s, so the destructor leaves no child running.
    if (m_process->state() == QProcess::NotRunning)
        return;
    m_process->kill();
    m_process->waitForFinished(10000);
}

void Measured::readMarks()
{
    // Appended rather than replaced because a read may end in the middle of a line; the tail after
    // the last newline stays here until the next call.
    m_pending += m_process->readAllStandardError();
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
        const QByteArray line = m_pending.left(end).trimmed();
        m_pending.remove(0, end + 1);
        const QList<QByteArray> parts = line.split(' ');
        // For example, "kelvex-mark ready 1500000" stores marks["ready"] = 1500000, and a repeated
        // name overwrites the earlier value. Any other line is kept only while the text is under
        // 4000 characters.
        if (parts.size() == 3 && parts[0] == "kelvex-mark")
            m_marks.insert(QString::fromLatin1(parts[1]), parts[2].toLongLong());
        else if (m_other.size() < 4000)
            m_other += QString::fromLocal8Bit(line) + QLatin1Char('\n');
    }
}

std::optional<double> Measured::markMs(const QString& name) const
{
    const auto found = m_marks.find(name);
    if (found == m_marks.end())
        return std::nullopt;
    // For a start of 1,000,000,000 ns and a mark at 1,250,000,000 ns, this gives 250.0 ms.
    return double(found.value() - m_startNs) / 1e6;
}

std::optional<double> Measured::waitForMark(const QString& name, int timeoutMs)
{
    // Also stops once the process has ended, since no further mark can arrive; the readMarks after
    // it picks up data that came in after the last poll.
    waitUntil(
        [&] {
            readMarks();
            return markMs(name) || m_process->state() == QProcess::NotRunning;
        },
        timeoutMs);
    readMarks();
    return markMs(name);
}

void pause(int ms)
{
    // No polling: the bench's own CPU stays out of the figures it takes meanwhile.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    // A condition that already holds returns without running the loop.
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    // Polled every 10 ms; the single shot quits at the timeout regardless. The final done()
    // decides the result, so a condition met just as time runs out still counts.
    poll.start(10);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

std::optional<double> residentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return std::nullopt;
}

std::optional<qint64> cpuNs(qint64 pid)
{
    // schedstat counts in nanoseconds; /proc/PID/stat only in ticks of 10 ms.
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    // One directory per thread; an empty list means the process is gone.
    const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (ids.isEmpty())
        return std::nullopt;
    qint64 total = 0;
    for (const QString& id : ids) {
        QFile schedstat(tasks.filePath(id + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            total += schedstat.readAll().split(' ').first().toLongLong();
    }
    return total;
}

quint16 freePort()
{
    QTcpServer server;
    // Port 0 lets the system pick; the server closes when it goes out of scope, which frees the
    // port for the caller, and 0 means no port was found.
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}
