#include "profile/kvxdata_process.h"

#include <QFileInfo>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// The archiver's last line on standard error, without its "kvxdata: " prefix.
QString reasonFrom(QProcess& process)
{
    const QList<QByteArray> lines = process.readAllStandardError().trimmed().split('\n');
    QString line = QString::fromUtf8(lines.last()).trimmed();
    const QString prefix = QStringLiteral("kvxdata: ");
    if (line.startsWith(prefix))
        line.remove(0, prefix.size());
    if (line.isEmpty())
        return QStringLiteral("the archiver failed (exit code %1)").arg(process.exitCode());
    return line;
}

} // namespace

KvxdataProcess::KvxdataProcess(QString program, const QDir& folder, qint64 expectedSize, QObject* parent)
    : ProfileArchiver(parent)
    , m_program(std::move(program))
    , m_folder(folder)
    , m_expectedSize(expectedSize)
{
}

KvxdataProcess::~KvxdataProcess()
{
    // Let a running job finish rather than cut it off; nobody hears of the result.
    for (const Job* job : { &m_adder, &m_extractor }) {
        if (*job) {
            (*job)->disconnect(this);
            (*job)->waitForFinished(10000);
        }
    }
}

ProfileArchiver::Installed KvxdataProcess::installed() const
{
    const QFileInfo file(m_program);
    if (!file.exists())
        return Installed::Missing;
    return file.size() == m_expectedSize ? Installed::Ready : Installed::Damaged;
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
            this, [this, report] { Q_EMIT(this->*report)
                                   (false, QStringLiteral("the archiver is busy")); },
            Qt::QueuedConnection);
        return;
    }
    job = std::make_unique<QProcess>();
    QProcess* process = job.get();
    process->setWorkingDirectory(m_folder.path());
    process->setProgram(m_program);
    process->setArguments(arguments);
    // An archiver outliving a killed program could still move files under the next
    // run of the program: it goes with the program.
    const pid_t parent = ::getpid();
    process->setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });
    connect(process, &QProcess::finished, this, [this, &job, report](int exitCode, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit)
            finish(job, report, false, QStringLiteral("the archiver stopped unexpectedly"));
        else
            finish(job, report, exitCode == 0, exitCode == 0 ? QString() : reasonFrom(*job));
    });
    // A failure to start may be reported inside start(); the answer still comes from the event loop.
    connect(
        process, &QProcess::errorOccurred, this,
        [this, &job, report](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart && job && job->state() == QProcess::NotRunning)
                finish(job, report, false,
                    QStringLiteral("the archiver could not be started (%1)").arg(job->errorString()));
        },
        Qt::QueuedConnection);
    process->start();
    process->write((password + QLatin1Char('\n')).toUtf8());
    process->closeWriteChannel();
}

void KvxdataProcess::finish(Job& job, Report report, bool ok, const QString& error)
{
    if (!job)
        return;
    job->disconnect(this);
    job.release()->deleteLater();
    Q_EMIT(this->*report)(ok, error);
}
