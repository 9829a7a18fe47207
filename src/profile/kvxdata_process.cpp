#include "profile/kvxdata_process.h"

#include "archiver_identity.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

KvxdataProcess::KvxdataProcess(QString program, const QDir& folder, Timing timing, QObject* parent)
    : ProfileArchiver(parent)
    , m_program(std::move(program))
    , m_folder(folder)
    , m_timeLimitMs(qMax(timing.interval(kTimeLimitMs), kShortestLimitMs))
{
}

KvxdataProcess::~KvxdataProcess()
{
    // Let a running job finish rather than cut it off, within its limit; nobody hears of the result.
    for (const Job* job : { &m_adder, &m_extractor }) {
        if (*job) {
            (*job)->disconnect(this);
            (*job)->waitForFinished(m_timeLimitMs);
        }
    }
}

ProfileArchiver::Installed KvxdataProcess::installed() const
{
    QFile file(m_program);
    if (!file.exists())
        return Installed::Missing;
    // Recognised by the identity built into it rather than by its size, which stripping changes.
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0 || file.size() > kLargestArchiver)
        return Installed::Damaged;
    // Mapped rather than read; the file unmaps it when it closes.
    const uchar* const bytes = file.map(0, file.size());
    if (!bytes)
        return Installed::Damaged;
    const QByteArray identity = QByteArray(kArchiverIdentityName) + kArchiverIdentityDigest;
    const bool ours = QByteArrayView(bytes, file.size()).contains(identity);
    return ours ? Installed::Ready : Installed::Damaged;
}

ProfileArchiver::Result KvxdataProcess::resultOf(int exitCode)
{
    switch (exitCode) {
    case 0:
        return Result::Done;
    case 1:
        return Result::Refused;
    case 3:
        return Result::NoSpace;
    case 4:
        return Result::NotWritable;
    case 5:
        return Result::NotReadable;
    case 7:
        return Result::WrongPassword;
    case 8:
        return Result::ReadError;
    case 9:
        return Result::WriteError;
    default:
        return Result::Failed;
    }
}

void KvxdataProcess::keepTail(QByteArray& kept, const QByteArray& more)
{
    kept += more.right(kKeptOutput);
    if (kept.size() > kKeptOutput)
        kept.remove(0, kept.size() - kKeptOutput);
}

QString KvxdataProcess::lastLine(const QByteArray& output)
{
    const QList<QByteArray> lines = output.split('\n');
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        QString text = QString::fromUtf8(*line);
        for (QChar& c : text) {
            // A format character (a right-to-left override) would turn the box's own words around.
            if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
                c = QLatin1Char(' ');
        }
        text = text.simplified();
        if (text.isEmpty())
            continue;
        if (text.size() > kLongestMessage)
            text = text.left(kLongestMessage - 3) + QStringLiteral("...");
        return text;
    }
    return {};
}

void KvxdataProcess::extract(const QString& archive, const QString&, const QString& password)
{
    // The archiver unpacks only the player file, under its own name.
    start(m_extractor, &ProfileArchiver::extracted, { QStringLiteral("e"), QStringLiteral("-p"), archive }, password);
}

void KvxdataProcess::add(const QString& archive, const QString& plainFile, const QString& password)
{
    start(m_adder, &ProfileArchiver::added,
        { QStringLiteral("a"), QStringLiteral("-p"), QStringLiteral("-df"), archive, plainFile }, password);
}

void KvxdataProcess::start(Job& job, Report report, const QStringList& arguments, const QString& password)
{
    if (job) {
        // One at a time: the caller serialises its jobs.
        QMetaObject::invokeMethod(
            this, [this, report] { reportNow(report, Result::Failed, {}); }, Qt::QueuedConnection);
        return;
    }
    job = std::make_unique<QProcess>();
    QProcess* process = job.get();
    process->setWorkingDirectory(m_folder.path());
    process->setProgram(m_program);
    process->setArguments(arguments);
    // Nothing on standard output is wanted; standard error is read as it comes and only its tail is
    // kept, so that a flooding archiver is never held whole.
    process->setStandardOutputFile(QProcess::nullDevice());
    const Said said = std::make_shared<QByteArray>();
    connect(process, &QProcess::readyReadStandardError, this,
        [process, said] { keepTail(*said, process->readAllStandardError()); });
    // An archiver outliving a killed program could still move files under the next
    // run of the program: it goes with the program. In a process group of its own, a Ctrl+C
    // in the terminal stops the game, which lets its save finish, never the archiver mid-save.
    const pid_t parent = ::getpid();
    process->setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });
    connect(process, &QProcess::finished, this,
        [this, &job, report, said](int exitCode, QProcess::ExitStatus status) {
            finish(job, report, status == QProcess::NormalExit ? resultOf(exitCode) : Result::Failed, said);
        });
    // A failure to start may be reported inside start(); the answer still comes from the event loop.
    connect(
        process, &QProcess::errorOccurred, this,
        [this, &job, report, said](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart && job && job->state() == QProcess::NotRunning)
                finish(job, report, Result::NotStarted, said);
        },
        Qt::QueuedConnection);
    // A stopped or hung archiver is killed, and reaped before its object goes; the archive it was
    // to replace stays as it was.
    QTimer::singleShot(m_timeLimitMs, process, [this, &job, report, process, said] {
        if (job.get() != process)
            return;
        process->disconnect(this);
        // The whole group it leads: a wrapper's children go with it.
        ::kill(-pid_t(process->processId()), SIGKILL);
        process->kill();
        process->setParent(this);
        connect(process, &QProcess::finished, process, &QObject::deleteLater);
        job.release();
        reportNow(report, Result::TimedOut, *said);
    });
    process->start();
    process->write((password + QLatin1Char('\n')).toUtf8());
    process->closeWriteChannel();
}

void KvxdataProcess::finish(Job& job, Report report, Result result, const Said& said)
{
    if (!job)
        return;
    keepTail(*said, job->readAllStandardError());
    job->disconnect(this);
    job.release()->deleteLater();
    reportNow(report, result, *said);
}

void KvxdataProcess::reportNow(Report report, Result result, const QByteArray& said)
{
    const QString message = lastLine(said);
    if (!message.isEmpty())
        std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    setLastMessage(message);
    Q_EMIT(this->*report)(result);
}
