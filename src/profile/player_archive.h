#pragma once

#include "app/platform.h"
#include "profile/file_identity.h"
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
// A save adds its stamp to "Saving" before player.tmp takes its name and the
// archiver starts, and does neither when the stamp cannot be written; once the
// archiver reports success and the archive has changed, "Save" takes it and
// "Saving" is emptied. A failed save keeps its stamp in "Saving" (an archiver
// stopped late may have put the new archive in place all the same) and keeps
// its player.tmp, the only copy of what it saved: the next start takes it
// (interruptedSave) and saves it again. Start-up accepts "Save" or any "Saving"
// stamp and, having seen which one the archive holds, settles both.
//
// A wagered match under way is marked in the settings with a stamp reserved for
// the saves that settle it (its result, or the disconnect counted at the next
// start). From the settlement until one of them is confirmed, every save takes
// that stamp, which start-up accepts while the mark stands: such a save needs
// no settings written before it runs, and the next start tells by the stamp
// whether the profile it loads holds the settlement. The mark goes only with a
// confirmed save carrying it.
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
    std::optional<PlayerLists> ReadPlayerFile();
    // A player.tmp left by a save that was cut off before the program saw it end,
    // when it is whole and every card in it can be drawn. It stays until a save is confirmed.
    std::optional<PlayerLists> interruptedSave();
    // player.tmp is there with the stamp of a save not yet confirmed.
    bool isUnconfirmedSave() const;
    // Removes player.tmp unless it is that of a save not yet confirmed, which the next start takes.
    void removeStalePlainFile();

    // Writes player.tmp and starts the archiver. A save asked for while the archiver
    // still runs waits for it; only the newest waiting one is kept.
    void WritePlayerFile(const PlayerLists& lists);
    bool isIdle() const;
    // Why a save would not reach the disk now, in the player's words: the last save failed and no
    // save has been confirmed since, or the settings file or the folder cannot be written. Empty
    // when nothing says so; a save still under way counts as one that will succeed.
    QString unsaveable() const;

    QString password() const;

    // A wagered match under way, remembered in the settings so that a run that ends without settling it
    // (a crash, a kill, a failed save) is counted at the next start: the stake, or nothing.
    void rememberWageredMatch(qint64 stake);
    // The match is settled in the lists: the mark goes once a save carrying that is confirmed.
    void forgetWageredMatchOnceSaved();
    // At once: a new profile owes nothing for a match the deleted one left unsettled.
    void forgetWageredMatch();
    std::optional<qint64> unsettledMatch() const;
    // The profile last read from player.tmp was saved with the settlement of the match under way.
    bool readProfileSettlesMatch() const;

    // The stamp's text form: the modification time to the second.
    static QString stampText(const QDateTime& modified);

Q_SIGNALS:
    void idle();
    // A save was not confirmed: the archive may still hold the profile before it (player.tmp, if it
    // was written, stays for the next start); `text` says why in the player's words.
    void saveFailed(const QString& text);

private:
    struct MatchMark {
        qint64 stake = 0;
        // The stamp every save carrying the match's settlement takes; none in a mark of an older version.
        std::optional<qint64> reservedTime;
    };
    std::optional<MatchMark> matchMark() const;
    // The reserved stamp of the mark, or empty.
    QString reservedStamp() const;
    // A time a second or more before now that no profile on disk has as its stamp.
    qint64 freeStampTime() const;
    static QString stampOfTime(qint64 secondsSinceEpoch);
    QString key(const QString& name) const;
    profile_faults::Job job(const QString& read, const QString& written, const QString& archiverSaid) const;
    // A save that failed writing player.tmp, told with the file.
    QString notSaved(ProfileArchiver::Result result) const;
    QString path(const QString& name) const { return m_folder.filePath(name); }
    QString plainFileStamp() const;
    QStringList pendingStamps() const;
    bool setPendingStamps(const QStringList& stamps);
    std::optional<PlayerLists> readPlainFile() const;
    // Writes player.tmp, every byte on disk, under a stamp already recorded (`reservedTime` when
    // given); nullopt, or why it failed in the player's words.
    std::optional<QString> writePlainFile(const QByteArray& bytes, std::optional<qint64> reservedTime);
    void startSave(const PlayerLists& lists);
    void onAdded(ProfileArchiver::Result result);
    // The archiver's success is believed only when player.tmp is gone and the archive changed.
    bool archiveReplaced() const;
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
    // The archive as the running save found it.
    std::optional<FileIdentity> m_archiveBefore;
    // The lists hold the settlement of the marked match; the running save carries it.
    bool m_settlementInLists = false;
    bool m_savingSettlement = false;
    QString m_readStamp;
    // Why the last save failed, until a save is confirmed.
    QString m_lastFailure;
};
