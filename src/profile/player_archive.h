#pragma once

#include "profile/player_lists.h"

#include <QDir>
#include <QObject>
#include <QProcess>

#include <memory>
#include <optional>

class SettingsStore;

// The profile on disk: player.tmp packed into the password-protected player.kvx
// by the archiver kvxdata.dat, and the save stamp that tells whether player.tmp
// was written by this program.
//
// The archiver is started with an argument list (never a shell) and reads the
// password from its standard input, so it shows in no process list.
class PlayerArchive : public QObject {
    Q_OBJECT

public:
    static inline const QString kArchiver = QStringLiteral("kvxdata.dat");
    static inline const QString kArchive = QStringLiteral("player.kvx");
    static inline const QString kPlainFile = QStringLiteral("player.tmp");
    // The password of every archive made so far; the setting may replace it.
    static inline const QString kDefaultPassword = QStringLiteral("Fig3Otter9Mailbox!");

    PlayerArchive(const QDir& folder, SettingsStore& settings, QObject* parent = nullptr);
    ~PlayerArchive() override;

    // Starts unpacking player.kvx into player.tmp.
    void ExtractPlayerFile();
    bool isExtracting() const;

    // True when no save stamp is stored, or it equals player.tmp's modification time.
    bool CheckPlayerStamp() const;

    // Reads player.tmp; nullopt when it cannot be opened.
    std::optional<PlayerLists> ReadPlayerFile() const;

    // Writes player.tmp, records its stamp and starts the archiver. A save asked for
    // while the archiver still runs waits for it; only the newest waiting one is kept.
    void WritePlayerFile(const PlayerLists& lists);
    bool isIdle() const;

    QString password() const;
    // The stamp's text form: the modification time to the second.
    static QString stampText(const QDateTime& modified);

Q_SIGNALS:
    void idle();

private:
    QString stampKey() const;
    QString path(const QString& name) const { return m_folder.filePath(name); }
    std::unique_ptr<QProcess> startArchiver(const QStringList& arguments);
    void startSave(const PlayerLists& lists);
    void onSaveFinished();

    QDir m_folder;
    SettingsStore& m_settings;
    std::unique_ptr<QProcess> m_extractor;
    std::unique_ptr<QProcess> m_saver;
    std::optional<PlayerLists> m_pendingSave;
};
