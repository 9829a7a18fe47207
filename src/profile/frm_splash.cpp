#include "profile/frm_splash.h"

#include "app/game.h"
#include "common/window_title.h"
#include "profile/frm_player.h"
#include "profile/player_archive.h"
#include "profile/player_file.h"
#include "profile/profile_faults.h"
#include "profile/profile_lock.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kInvalidPlayer = QStringLiteral("Invalid Player");
const QString kCorrupted = QStringLiteral("Player file corrupted!");

// The words every player of the game knows, then the file and what to do.
QString gameFilesFault(const QString& words, const QString& program, const QString& state)
{
    if (program.isEmpty())
        return words;
    return words + QStringLiteral("\nThe profile archiver %1 %2. Install the game again.").arg(program, state);
}

} // namespace

FrmSplash::FrmSplash(Game& game)
    : m_game(game)
{
    m_tmrShowDelay.setInterval(m_game.timing().interval(10));
    connect(&m_tmrShowDelay, &QTimer::timeout, this, &FrmSplash::tmrShowDelay_Timer);
    // The archiver reports the end of every extraction, whatever ended it (its own time limit
    // included), so the profile is taken on that report and never looked for in between.
    connect(&m_game.archive().archiver(), &ProfileArchiver::extracted, this, [this] {
        if (m_awaitingExtraction)
            extractionEnded();
    });
}

void FrmSplash::Form_Load()
{
    m_game.showScreen(Screen::Splash);
    m_tmrShowDelay.start();
}

void FrmSplash::setLblClick(const QString& text)
{
    if (m_lblClick == text)
        return;
    m_lblClick = text;
    Q_EMIT changed();
}

bool FrmSplash::lockProfile()
{
    ProfileLock& lock = m_game.profileLock();
    const ProfileLock::Outcome outcome = lock.take();
    if (outcome == ProfileLock::Outcome::Locked)
        return true;
    if (outcome == ProfileLock::Outcome::NoLocks) {
        // Refusing would lock the player out for good: the player is warned, and the game goes on.
        m_game.showBox({ profile_faults::withoutLock(lock.folder()), window_title::box(), BoxIcon::Exclamation },
            [this](BoxAnswer) { loadProfile(); });
        return false;
    }
    m_game.fatal({ profile_faults::notLocked(lock, outcome, lock.error()), window_title::box(), BoxIcon::Critical });
    return false;
}

bool FrmSplash::checkGameFiles()
{
    const ProfileArchiver& archiver = m_game.archive().archiver();
    switch (archiver.installed()) {
    case ProfileArchiver::Installed::Ready:
        return true;
    case ProfileArchiver::Installed::Missing:
        m_game.fatal({ gameFilesFault(QStringLiteral("Game files missing"), archiver.program(), QStringLiteral("is not there")),
            QStringLiteral("Error!"), BoxIcon::Critical });
        return false;
    case ProfileArchiver::Installed::Damaged:
        m_game.fatal({ gameFilesFault(QStringLiteral("Game files corrupted"), archiver.program(),
                           QStringLiteral("is not the one this game was built with")),
            QStringLiteral("Error!"), BoxIcon::Critical });
        return false;
    }
    return false;
}

void FrmSplash::tmrShowDelay_Timer()
{
    m_tmrShowDelay.stop();
    // Checked before anything is touched: another copy may be using the profile.
    if (lockProfile())
        loadProfile();
}

void FrmSplash::loadProfile()
{
    // A profile left by a cut-off save waits for a whole game.
    if (!checkGameFiles())
        return;
    if (loadInterruptedSave())
        return;
    // Any other player.tmp left by an earlier run is never loaded.
    QFile::remove(m_game.filePath(PlayerArchive::kPlainFile));

    if (QFile::exists(m_game.filePath(PlayerArchive::kArchive))) {
        PlayerLists& lists = m_game.lists();
        lists.lstPlayerDetails.clear();
        lists.lstSideDeck.clear();
        lists.lstCards.clear();
        m_awaitingExtraction = true;
        m_game.archive().ExtractPlayerFile();
        return;
    }

    // A new profile owes nothing for a match the deleted one left unsettled.
    m_game.archive().forgetWageredMatch();
    // The new player's defaults are loaded once the player has read the notice.
    m_game.showBox({ QStringLiteral("No player file detected. New character will be created."), window_title::box(),
                       BoxIcon::Information },
        [this](BoxAnswer) {
            setLblClick(kClickToContinue);
            LoadFromList();
        });
}

FrmSplash::Extraction FrmSplash::extractionState(
    bool fileExists, bool archiverRunning, ProfileArchiver::Result result)
{
    if (archiverRunning)
        return Extraction::Waiting;
    if (result == ProfileArchiver::Result::Refused)
        return Extraction::Refused;
    return result == ProfileArchiver::Result::Done && fileExists ? Extraction::Ready : Extraction::Fault;
}

bool FrmSplash::loadInterruptedSave()
{
    // The newest profile, whose save the program never saw end: loaded, then saved again.
    const std::optional<PlayerLists> recovered = m_game.archive().interruptedSave();
    if (!recovered)
        return false;
    m_game.lists() = *recovered;
    setLblClick(kClickToContinue);
    LoadFromList();
    m_game.WritePlayerFile();
    return true;
}

void FrmSplash::extractionEnded()
{
    const PlayerArchive& archive = m_game.archive();
    const bool exists = QFileInfo::exists(m_game.filePath(PlayerArchive::kPlainFile));
    const ProfileArchiver::Result result = archive.extractionResult();
    const Extraction state = extractionState(exists, archive.isExtracting(), result);
    if (state == Extraction::Waiting)
        return;
    m_awaitingExtraction = false;
    switch (state) {
    case Extraction::Waiting:
        return;
    case Extraction::Refused:
        corrupted();
        return;
    case Extraction::Fault:
        // The archive is left as it was; the player is told what to mend.
        m_game.fatal({ profile_faults::notOpened(
                           result == ProfileArchiver::Result::Done ? ProfileArchiver::Result::Failed : result),
            window_title::box(), BoxIcon::Critical });
        return;
    case Extraction::Ready:
        loadExtractedProfile();
        return;
    }
}

void FrmSplash::corrupted()
{
    QFile::remove(m_game.filePath(PlayerArchive::kPlainFile));
    m_game.fatal({ kCorrupted, kInvalidPlayer, BoxIcon::Critical });
}

void FrmSplash::loadExtractedProfile()
{
    PlayerArchive& archive = m_game.archive();
    if (!archive.CheckPlayerStamp()) {
        corrupted();
        return;
    }
    const std::optional<PlayerLists> read = archive.ReadPlayerFile();
    // A short file, or one with cards the game cannot draw, is never half-loaded.
    const bool whole = read && read->isComplete() && player_file::hasValidCards(*read);
    if (whole)
        archive.settleStamps();
    QFile::remove(m_game.filePath(PlayerArchive::kPlainFile));
    if (!whole) {
        corrupted();
        return;
    }
    m_game.lists() = *read;
    setLblClick(kClickToContinue);
    LoadFromList();
}

void FrmSplash::LoadFromList()
{
    // Before the stats are shown, so that they include it.
    const bool settled = m_game.settleInterruptedMatch();
    const PlayerLists& lists = m_game.lists();
    FrmPlayer& player = m_game.player();
    player.setPlayerName(lists.detail(Detail::Name));
    player.setAddress(lists.detail(Detail::Address));
    player.refreshStats();
    QFile::remove(m_game.filePath(PlayerArchive::kPlainFile));
    if (settled)
        m_game.WritePlayerFile();
    m_loadComplete = true;
    Q_EMIT changed();
}

void FrmSplash::Continue()
{
    if (!m_loadComplete || !m_game.isShowing(Screen::Splash))
        return;
    m_game.showScreen(Screen::Player);
    m_game.hideScreen(Screen::Splash);
}
