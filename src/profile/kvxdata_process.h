#pragma once

#include "app/platform.h"

#include <QDir>
#include <QProcess>

#include <memory>

// The shipped archiver kvxdata.dat, run as a child process with the profile's folder as its
// working folder, wherever the program itself lies.
// It is started with an argument list (never a shell) and reads the password from
// its standard input, so the password shows in no process list. The program never
// waits for it; its exit status and its one line on standard error are the result.
class KvxdataProcess : public ProfileArchiver {
    Q_OBJECT

public:
    static inline const QString kFileName = QStringLiteral("kvxdata.dat");

    // `program`: the archiver to run and to check; `folder`: the profile's folder.
    KvxdataProcess(QString program, const QDir& folder, qint64 expectedSize, QObject* parent = nullptr);
    ~KvxdataProcess() override;

    Installed installed() const override;
    void extract(const QString& archive, const QString& plainFile, const QString& password) override;
    void add(const QString& archive, const QString& plainFile, const QString& password) override;
    bool isExtracting() const override { return m_extractor != nullptr; }
    bool isAdding() const override { return m_adder != nullptr; }

private:
    using Job = std::unique_ptr<QProcess>;
    using Report = void (ProfileArchiver::*)(bool, const QString&);
    void start(Job& job, Report report, const QStringList& arguments, const QString& password);
    void finish(Job& job, Report report, bool ok, const QString& error);

    QString m_program;
    QDir m_folder;
    qint64 m_expectedSize;
    Job m_extractor;
    Job m_adder;
};
