#pragma once

#include "app/platform.h"
#include "profile/player_lists.h"
#include "profile/profile_lock.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class Game;

// The start screen: checks the game files, loads the profile (from the archive,
// or the new player's defaults) and moves on to the setup screen on a click.
class FrmSplash : public QObject {
    Q_OBJECT

public:
    static inline const QString kLoading = QStringLiteral("Loading...");
    static inline const QString kClickToContinue = QStringLiteral("CLICK TO CONTINUE");
    static inline const QString kVersion = QStringLiteral("v1.10");
    static inline const QString kLetters = QStringLiteral("KELVEX");

    explicit FrmSplash(Game& game);

    // Takes the profile's lock and, when an archive waits with nothing to tell or ask first, starts
    // unpacking it, so that the archiver works while the windows are built. Its report is taken
    // once the screen is shown; anything else waits for the first tick of tmrShowDelay as before.
    // Once only.
    void beginLoading();

    // Shows the screen; the checks run from the first tick of tmrShowDelay.
    void Form_Load();
    // Fills the setup screen from the profile and marks loading complete.
    void LoadFromList();
    // Any click on the screen: moves on once loading is complete.
    void Continue();

    QString lblClick() const { return m_lblClick; }
    bool loadComplete() const { return m_loadComplete; }

    // player.tmp is taken once the archiver has ended with success, which it does
    // only with the whole file in place. Refused: the profile itself failed the checks;
    // Fault: the machine stopped the archiver, and the profile may well be intact.
    enum class Extraction { Waiting, Ready, Refused, Fault };
    Q_ENUM(Extraction)
    static Extraction extractionState(bool fileExists, bool archiverRunning, ProfileArchiver::Result result);

Q_SIGNALS:
    void changed();

private:
    void tmrShowDelay_Timer();
    // The archiver has reported on the extraction of the profile.
    void extractionEnded();
    // True when the start goes on at once; false when it ended, or goes on from a box.
    bool lockProfile();
    void loadProfile();
    // Removes a left-over player.tmp, then starts unpacking the archive; false when there is none.
    bool startExtraction();
    bool checkGameFiles();
    bool loadInterruptedSave();
    void loadExtractedProfile();
    // The archive reads whole, but its stamp is not one this game saved: loaded only if the player says so.
    void askToLoadCopy(const PlayerLists& copy, const QString& stamp);
    void takeProfile(const PlayerLists& lists);
    void setLblClick(const QString& text);
    void corrupted();

    Game& m_game;
    QTimer m_tmrShowDelay;
    QString m_lblClick = kLoading;
    bool m_loadComplete = false;
    bool m_awaitingExtraction = false;
    bool m_loadingBegun = false;
    // The archive is being unpacked since beginLoading().
    bool m_unpackingEarly = false;
    // The start screen is up: the archiver's report may be acted on.
    bool m_screenShown = false;
    // The lock taken by beginLoading(), for the first tick to act on.
    std::optional<ProfileLock::Outcome> m_lockOutcome;
};
