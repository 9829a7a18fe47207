#pragma once

#include "app/platform.h"
#include "profile/player_lists.h"
#include "profile/profile_faults.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QObject>

#include <optional>


// The profile on disk: player.tmp packed into the password-protected player.kvx
// by the archiver, and the save stamp that tells whether player.tmp was written
// by this program.
//
// A save may be cut off at any moment (the archiver fails or is killed, the
// program is killed), so the stamps are kept such that the archive always holds
// a profile whose stamp is accepted:
// - "Save" is the stamp of the profile last known to be in the archive;
// - "Saving" lists the stamps of saves started but not known to have finished.
// A save adds its stamp to "Saving" before the archiver starts, and does not start
// it when the stamp cannot be written; once the archiver reports success, "Save"
// takes it and "Saving" is emptied. A failed save keeps its stamp in "Saving": an
// archiver stopped late may have put the new archive in place all the same. Start-up
// accepts "Save" or any "Saving" stamp and, having seen which one the archive
// holds, settles both.
class PlayerArchive : public QObject {
    Q_OBJECT

public:
    static inline const QString kArchive = QStringLiteral("player.kvx");
    static inline const QString kPlainFile = QStringLiteral("player.tmp");
    // The password of every archive made so far; the setting may replace it.
    static inline const QString kDefaultPassword = QStringLiteral("Fig3Otter9Mailbox!");
    // Far above any real profile; a bigger player.tmp is refused unread.
    static constexpr qint64 kLargestPlainFile = 16 * 1024 * 1024;

    PlayerArchive(const QDir& folder, SettingsStore& settings, ProfileArchiver& archiver, QObject* parent = nullptr);

    ProfileArchiver& archiver() { return m_archiver; }

    // Starts unpacking player.kvx into player.tmp.
    void ExtractPlayerFile();
    bool isExtracting() const;
    // How the last extraction ended (Done while none has ended).
    ProfileArchiver::Result extractionResult() const { return m_extractionResult; }
    // Why the profile could not be opened, in the player's words, for an extraction that ended
    // with `result`: the file, the setting or the archiver's own word it concerns.
    QString notOpened(ProfileArchiver::Result result) const;

    // True when no save stamp is stored, or player.tmp's modification time is the
    // stamp of the last save or of a save that may have been cut off.
    bool CheckPlayerStamp() const;
    // The extracted player.tmp was loaded: its stamp is the saved one from now on.
    void settleStamps();
    // The stamp of the extracted player.tmp.
    QString extractedStamp() const { return plainFileStamp(); }
    // When the profile last known to be in the archive was saved; invalid when no stamp is kept.
    QDateTime lastSaved() const;
    // The player chose to keep a copy the stamps did not accept (a restored backup): its stamp is
    // the saved one from now on, and nothing of the profile it replaced is owed.
    void acceptCopy(const QString& stamp);

    // Reads player.tmp; nullopt when it cannot be opened, is too big, or is not a
    // whole profile of cards the game can draw.
    std::optional<PlayerLists> ReadPlayerFile() const;
    // A player.tmp left by a save that was cut off before the program saw it end,
    // when it is whole and every card in it can be drawn.
    std::optional<PlayerLists> interruptedSave() const;

    // Writes player.tmp and starts the archiver. A save asked for while the archiver
    // still runs waits for it; only the newest waiting one is kept.
    void WritePlayerFile(const PlayerLists& lists);
    bool isIdle() const;

    QString password() const;

    // A wagered match under way, remembered in the settings so that a run that ends without
    // settling it (a crash, a kill) is counted at the next start: the stake, or nothing.
    void rememberWageredMatch(qint64 stake);
    void forgetWageredMatch();
    std::optional<qint64> unsettledMatch() const;

    // The stamp's text form: the modification time to the second.
    static QString stampText(const QDateTime& modified);

Q_SIGNALS:
    void idle();
    // A save did not reach the archive, which still holds the profile before it; `text` says why
    // in the player's words.
    void saveFailed(const QString& text);

private:
    QString key(const QString& name) const;
    profile_faults::Job job(const QString& read, const QString& written, const QString& archiverSaid) const;
    QString path(const QString& name) const { return m_folder.filePath(name); }
    QString plainFileStamp() const;
    QStringList pendingStamps() const;
    bool setPendingStamps(const QStringList& stamps);
    std::optional<PlayerLists> readPlainFile() const;
    // Writes player.tmp and makes sure every byte is on disk; nullopt, or the reason it failed.
    std::optional<ProfileArchiver::Result> writePlainFile(const QByteArray& bytes);
    void startSave(const PlayerLists& lists);
    void onAdded(ProfileArchiver::Result result);
    void failSave(const QString& text);
    void saveEnded();

    QDir m_folder;
    SettingsStore& m_settings;
    ProfileArchiver& m_archiver;
    ProfileArchiver::Result m_extractionResult = ProfileArchiver::Result::Done;
    QString m_extractionSaid;
    bool m_saving = false;
    QString m_savingStamp;
    std::optional<PlayerLists> m_pendingSave;
};
