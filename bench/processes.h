#pragma once

#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// A program under measurement: started with the bench's environment, its marks
// ("kelvex-mark NAME NANOSECONDS" on standard error) collected as they come.
class Measured {
public:
    Measured(const QString& program, const QStringList& arguments, const QString& folder,
        const QProcessEnvironment& environment);
    ~Measured();

    bool started() const { return m_started; }
    // Milliseconds from just before the start to the mark, once it has been seen.
    std::optional<double> markMs(const QString& name) const;
    // Waits (running the event loop) for the mark, at most timeoutMs.
    std::optional<double> waitForMark(const QString& name, int timeoutMs);
    qint64 pid() const { return m_process->processId(); }
    bool running() const { return m_process->state() == QProcess::Running; }
    // The standard error lines that were not marks, for a failure report.
    QString otherOutput() const { return m_other; }
    void stop();

private:
    void readMarks();

    std::unique_ptr<QProcess> m_process;
    qint64 m_startNs = 0;
    bool m_started = false;
    QByteArray m_pending;
    QString m_other;
    QHash<QString, qint64> m_marks;
};

// Runs the event loop for ms milliseconds.
void pause(int ms);
// Runs the event loop until done() holds (looked at every 10 ms) or timeoutMs have passed.
bool waitUntil(const std::function<bool()>& done, int timeoutMs);

// Resident memory (VmRSS) of a process in MiB.
std::optional<double> residentMiB(qint64 pid);
// CPU time of all its threads so far, in nanoseconds.
std::optional<qint64> cpuNs(qint64 pid);
// The steady clock in nanoseconds, the clock the marks use.
qint64 steadyNs();
// A free TCP port on loopback.
quint16 freePort();
