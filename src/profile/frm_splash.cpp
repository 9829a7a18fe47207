#include "profile/frm_splash.h"

#include "app/game.h"
#include "common/numeric_text.h"
#include "common/window_title.h"
#include "profile/frm_player.h"
#include "profile/player_archive.h"
#include "profile/player_file.h"
#include "profile/profile_faults.h"
#include "profile/profile_lock.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {

const QString kInvalidPlayer = QStringLiteral("Invalid Player");
const QString kCorrupted = QStringLiteral("Player file corrupted!");

// An archive that reads whole but is not the one last saved: most likely a backup put back.
QString restoredCopyQuestion(const QString& archive, const QDateTime& lastSaved, const PlayerLists& copy)
{
    const QString when = lastSaved.isValid()
        ? QStringLiteral(" (on %1)").arg(lastSaved.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")))
        : QString();
    return QStringLiteral("%1 is not the profile this game saved last%2 \u2014 a restored copy?\n\n"
                          "It holds %3 with %4, %5 and %6. Load it? From now on your credits "
                          "and records are those of this copy.\n\nNo ends the game and changes nothing.")
        .arg(archive, when, copy.detail(Detail::Name),
            numeric::counted(copy.detail(Detail::Credits), QStringLiteral("credit"), QStringLiteral("credits")),
            numeric::counted(copy.detail(Detail::Wins), QStringLiteral("win"), QStringLiteral("wins")),
            numeric::counted(copy.detail(Detail::Losses), QStringLiteral("loss"), QStringLiteral("losses")));
}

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

void FrmSplash::beginLoading()
{
    if (std::exchange(m_loadingBegun, true))
        return;
    // Taken before anything is touched: another copy may be using the profile.
    m_lockOutcome = m_game.profileLock().take();
    if (m_lockOutcome != ProfileLock::Outcome::Locked)
        return;
    // A fault to tell, or a cut-off save to recover, waits for the screen.
    if (m_game.archive().archiver().installed() != ProfileArchiver::Installed::Ready
        || m_game.archive().isUnconfirmedSave())
        return;
    m_unpackingEarly = startExtraction();
}

void FrmSplash::Form_Load()
{
    m_game.showScreen(Screen::Splash);
    m_screenShown = true;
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
    const ProfileLock::Outcome outcome = m_lockOutcome ? *std::exchange(m_lockOutcome, std::nullopt) : lock.take();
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
    // Unpacking since beginLoading(): taken on the archiver's report, or now if it came before
    // the screen was up.
    if (m_unpackingEarly) {
        if (m_awaitingExtraction)
            extractionEnded();
        return;
    }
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
    if (startExtraction())
        return;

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

bool FrmSplash::startExtraction()
{
    // Any player.tmp left by an earlier run, but a cut-off save's, is never loaded.
    QFile::remove(m_game.filePath(PlayerArchive::kPlainFile));

    // A link to nowhere is still the player's archive, and is told as a link.
    const QFileInfo archiveFile(m_game.filePath(PlayerArchive::kArchive));
    if (!archiveFile.exists() && !archiveFile.isSymLink())
        return false;
    PlayerLists& lists = m_game.lists();
    lists.lstPlayerDetails.clear();
    lists.lstSideDeck.clear();
    lists.lstCards.clear();
    m_awaitingExtraction = true;
    m_game.archive().ExtractPlayerFile();
    return true;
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
    // The newest profile, whose save the program never saw end: loaded, then saved again. Its
    // player.tmp is the only copy until that save is confirmed.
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
    // Nothing is told before the start screen has been shown.
    if (!m_screenShown)
        return;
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
        QFile::remove(m_game.filePath(PlayerArchive::kPlainFile));
        [[fallthrough]];
    case Extraction::Fault:
        // The archive is left as it was; the player is told what to mend.
        m_game.fatal(
            { archive.notOpened(result == ProfileArchiver::Result::Done ? ProfileArchiver::Result::Failed : result),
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
    const std::optional<PlayerLists> read = archive.ReadPlayerFile();
    // A short file, or one with cards the game cannot draw, is never half-loaded.
    const bool whole = read && read->isComplete() && player_file::hasValidCards(*read);
    const bool known = archive.CheckPlayerStamp();
    const QString stamp = archive.extractedStamp();
    if (whole && known)
        archive.settleStamps();
    QFile::remove(m_game.filePath(PlayerArchive::kPlainFile));
    if (!whole) {
        corrupted();
        return;
    }
    if (!known) {
        askToLoadCopy(*read, stamp);
        return;
    }
    takeProfile(*read);
}

void FrmSplash::askToLoadCopy(const PlayerLists& copy, const QString& stamp)
{
    const QString text
        = restoredCopyQuestion(m_game.filePath(PlayerArchive::kArchive), m_game.archive().lastSaved(), copy);
    const BoxRequest question { text, window_title::box(), BoxIcon::Exclamation, BoxButtons::YesNo };
    m_game.showBox(question, [this, copy, stamp](BoxAnswer answer) {
        if (answer != BoxAnswer::Yes) {
            m_game.endProgram();
            return;
        }
        m_game.archive().acceptCopy(stamp);
        takeProfile(copy);
    });
}

void FrmSplash::takeProfile(const PlayerLists& lists)
{
    m_game.lists() = lists;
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
    player.offerAddress(lists.detail(Detail::Address));
    player.refreshStats();
    // A recovered save's player.tmp stays until saving it again is confirmed.
    m_game.archive().removeStalePlainFile();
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
