#pragma once

#include "app/platform.h"

#include <QDir>
#include <QProcess>

#include <memory>

// The shipped archiver kvxdata.dat, run as a child process with the profile's folder as its
// working folder, wherever the program itself lies.
// It is started with an argument list (never a shell) and reads the password from
// its standard input, so the password shows in no process list. The program never
// waits for it; its exit status is the result, and its one line on standard error
// passes to the program's own. A run that outlasts the time limit is killed: the
// archiver replaces a file only by renaming a complete one, so the old one stays.
class KvxdataProcess : public ProfileArchiver {
    Q_OBJECT

public:
    static inline const QString kFileName = QStringLiteral("kvxdata.dat");
    // Tests scale the limit down, never below this: a loaded machine is slow, not hung.
    static constexpr int kShortestLimitMs = 2000;

    // `program`: the archiver to run and to check; `folder`: the profile's folder.
    KvxdataProcess(QString program, const QDir& folder, qint64 expectedSize, Timing timing = Timing(),
        QObject* parent = nullptr);
    ~KvxdataProcess() override;

    Installed installed() const override;
    QString program() const override { return m_program; }
    void extract(const QString& archive, const QString& plainFile, const QString& password) override;
    void add(const QString& archive, const QString& plainFile, const QString& password) override;
    bool isExtracting() const override { return m_extractor != nullptr; }
    bool isAdding() const override { return m_adder != nullptr; }

    // The result an exit status of the archiver stands for.
    static Result resultOf(int exitCode);

private:
    using Job = std::unique_ptr<QProcess>;
    using Report = void (ProfileArchiver::*)(ProfileArchiver::Result);
    void start(Job& job, Report report, const QStringList& arguments, const QString& password);
    void finish(Job& job, Report report, Result result);

    QString m_program;
    QDir m_folder;
    qint64 m_expectedSize;
    int m_timeLimitMs;
    Job m_extractor;
    Job m_adder;
};
