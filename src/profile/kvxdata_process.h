#pragma once

#include "app/platform.h"

#include <QDir>
#include <QProcess>

#include <memory>

// The shipped archiver kvxdata.dat, run as a child process with the profile's folder as its
// working folder, wherever the program itself lies.
// It is started with an argument list (never a shell) and reads the password from
// its standard input, so the password shows in no process list. The program never
// waits for it; its exit status is the result, and its last line on standard error is
// its word on the job (lastMessage) and passes to the program's own. What else it
// prints is not kept: standard output goes nowhere, and of standard error only the
// last kKeptOutput bytes are held, however much a broken archiver floods. A run that
// outlasts the time limit is killed: the archiver replaces a file only by renaming a
// complete one, so the old one stays.
class KvxdataProcess : public ProfileArchiver {
    Q_OBJECT

public:
    static inline const QString kFileName = QStringLiteral("kvxdata.dat");
    // Tests scale the limit down, never below this: a loaded machine is slow, not hung.
    static constexpr int kShortestLimitMs = 2000;
    // The most of the archiver's standard error held at a time.
    static constexpr qsizetype kKeptOutput = 4096;

    // Far above the archiver's size; a bigger file is not the archiver, and is not read.
    static constexpr qint64 kLargestArchiver = 256 * 1024 * 1024;

    // `program`: the archiver to run and to check; `folder`: the profile's folder.
    KvxdataProcess(QString program, const QDir& folder, Timing timing = Timing(), QObject* parent = nullptr);
    ~KvxdataProcess() override;

    Installed installed() const override;
    QString program() const override { return m_program; }
    void extract(const QString& archive, const QString& plainFile, const QString& password) override;
    void add(const QString& archive, const QString& plainFile, const QString& password) override;
    bool isExtracting() const override { return m_extractor != nullptr; }
    bool isAdding() const override { return m_adder != nullptr; }

    // The result an exit status of the archiver stands for.
    static Result resultOf(int exitCode);
    // Adds what a job printed to what is kept of it, keeping only the last kKeptOutput bytes.
    static void keepTail(QByteArray& kept, const QByteArray& more);
    // The last line of `output` that says something, as one line of plain text of at most
    // kLongestMessage characters.
    static QString lastLine(const QByteArray& output);

private:
    using Job = std::unique_ptr<QProcess>;
    using Report = void (ProfileArchiver::*)(ProfileArchiver::Result);
    // The tail of what a job printed on standard error.
    using Said = std::shared_ptr<QByteArray>;
    void start(Job& job, Report report, const QStringList& arguments, const QString& password);
    void finish(Job& job, Report report, Result result, const Said& said);
    void reportNow(Report report, Result result, const QByteArray& said);

    QString m_program;
    QDir m_folder;
    int m_timeLimitMs;
    Job m_extractor;
    Job m_adder;
};
