#pragma once

#include "app/platform.h"
#include "profile/kvxdata_process.h"

#include <QDir>
#include <QList>

// The real archiver, except that saves can be cut off the way a killed program or
// a failing archiver cuts them off. Each save takes the next step of the script;
// an empty script means the real archiver.
class ScriptedArchiver : public ProfileArchiver {
    Q_OBJECT

public:
    enum class Add {
        Real,
        Fails, // reports a full disk, touches nothing
        NeverEnds, // the program dies before the archiver does anything
        EndsUnheard, // the archiver finishes, the program dies before hearing it
        ReplacesThenNeverEnds, // the archive is replaced, everything dies before player.tmp goes
        ReplacesThenFails, // the archive is replaced, then the archiver fails
    };

    explicit ScriptedArchiver(const QDir& folder);

    QList<Add> script;
    int adds = 0;

    Installed installed() const override { return m_real.installed(); }
    QString program() const override { return m_real.program(); }
    void extract(const QString& archive, const QString& plainFile, const QString& password) override;
    void add(const QString& archive, const QString& plainFile, const QString& password) override;
    bool isExtracting() const override { return m_real.isExtracting(); }
    bool isAdding() const override { return m_hung || m_real.isAdding(); }

private:
    // Runs the real archiver to the end, keeping player.tmp when `keepPlainFile`.
    void runRealNow(
        const QStringList& arguments, const QString& plainFile, const QString& password, bool keepPlainFile);
    void reportLater(Result result);

    QDir m_folder;
    KvxdataProcess m_real;
    bool m_hung = false;
};
