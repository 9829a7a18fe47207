/*
 * Wraps a real KvxdataProcess and, on each save, takes the next scripted step to cut that save off
 * at a chosen point. extract() always goes straight to the real archiver. add() counts the call,
 * then either passes through, reports a failure later without touching files, sets m_hung so
 * isAdding() stays true with no report, or runs the real program to the end before hanging or
 * failing. Reports from the real archiver are forwarded with its last message.
 */
#include "scripted_archiver.h"

#include <QFile>
#include <QProcess>

#include <unistd.h>

ScriptedArchiver::ScriptedArchiver(const QDir& folder)
    : m_folder(folder)
    , m_real(folder.filePath(KvxdataProcess::kFileName), folder)
{
    // The real archiver's word goes with its report.
    connect(&m_real, &ProfileArchiver::extracted, this, [this](Result result) {
        setLastMessage(m_real.lastMessage());
        Q_EMIT extracted(result);
    });
    connect(&m_real, &ProfileArchiver::added, this, [this](Result result) {
        setLastMessage(m_real.lastMessage());
        Q_EMIT added(result);
    });
}

void ScriptedArchiver::extract(const QString& archive, const QString& plainFile, const QString& password)
{
    m_real.extract(archive, plainFile, password);
}

void ScriptedArchiver::add(const QString& archive, const QString& plainFile, const QString& password)
{
    ++adds;
    // Each save uses up one step: with a script of two steps, the first two saves follow it and
    // the third is real.
    const Add step = script.isEmpty() ? Add::Real : script.takeFirst();
    const QStringList arguments { QStringLiteral("a"), QStringLiteral("-p"), QStringLiteral("-df"), archive,
        plainFile };
    switch (step) {
    case Add::Real:
        m_real.add(archive, plainFile, password);
        return;
    case Add::Fails:
        reportLater(Result::NoSpace);
        return;
    case Add::NeverEnds:
        // Nothing runs and nothing is reported; only isAdding() tells the game a save is still
        // under way.
        m_hung = true;
        return;
    case Add::EndsUnheard:
        // The archive work happens, but no added() follows.
        runRealNow(arguments, plainFile, password, false);
        m_hung = true;
        return;
    case Add::ReplacesThenNeverEnds:
        runRealNow(arguments, plainFile, password, true);
        m_hung = true;
        return;
    case Add::ReplacesThenFails:
        runRealNow(arguments, plainFile, password, true);
        reportLater(Result::NotWritable);
        return;
    }
}

void ScriptedArchiver::runRealNow(
    const QStringList& arguments, const QString& plainFile, const QString& password, bool keepPlainFile)
{
    // A second name for player.tmp survives the archiver's delete, time and all.
    const QString kept = m_folder.filePath(QStringLiteral("kept.tmp"));
    // A leftover kept.tmp is removed first, because ::link will not create a name that already
    // exists.
    QFile::remove(kept);
    if (keepPlainFile)
        ::link(QFile::encodeName(m_folder.filePath(plainFile)).constData(), QFile::encodeName(kept).constData());

    QProcess process;
    process.setWorkingDirectory(m_folder.path());
    process.start(m_folder.filePath(KvxdataProcess::kFileName), arguments);
    // The password goes to the program's standard input with a newline; closing the write channel
    // ends that input.
    process.write((password + QLatin1Char('\n')).toUtf8());
    process.closeWriteChannel();
    process.waitForFinished();

    if (keepPlainFile)
        QFile::rename(kept, m_folder.filePath(plainFile));
}

void ScriptedArchiver::reportLater(Result result)
{
    // The report is queued, so added() arrives after add() has returned, as a real report would.
    // The last message is cleared so that no earlier message goes along with it.
    QMetaObject::invokeMethod(
        this,
        [this, result] {
            setLastMessage({});
            Q_EMIT added(result);
        },
        Qt::QueuedConnection);
}
