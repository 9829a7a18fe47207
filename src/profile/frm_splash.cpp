#include "profile/frm_splash.h"

#include "app/game.h"
#include "profile/frm_player.h"
#include "profile/player_archive.h"
#include "profile/player_file.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr qint64 kShortestProfile = 50;
const QString kInvalidPlayer = QStringLiteral("Invalid Player");
const QString kCorrupted = QStringLiteral("Player file corrupted!");

} // namespace

FrmSplash::FrmSplash(Game& game)
    : m_game(game)
{
    m_tmrShowDelay.setInterval(m_game.timing().interval(10));
    m_tmrFileSizeCheck.setInterval(m_game.timing().interval(50));
    connect(&m_tmrShowDelay, &QTimer::timeout, this, &FrmSplash::tmrShowDelay_Timer);
    connect(&m_tmrFileSizeCheck, &QTimer::timeout, this, &FrmSplash::tmrFileSizeCheck_Timer);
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

bool FrmSplash::checkGameFiles()
{
    const QFileInfo archiver(m_game.filePath(PlayerArchive::kArchiver));
    if (!archiver.exists()) {
        m_game.fatal({ QStringLiteral("Game files missing"), QStringLiteral("Error!"), BoxIcon::Critical });
        return false;
    }
    if (archiver.size() != m_game.archiverSize()) {
        m_game.fatal({ QStringLiteral("Game files corrupted"), QStringLiteral("Error!"), BoxIcon::Critical });
        return false;
    }
    return true;
}

void FrmSplash::tmrShowDelay_Timer()
{
    m_tmrShowDelay.stop();
    // A player.tmp left by an earlier run is never loaded.
    QFile::remove(m_game.filePath(PlayerArchive::kPlainFile));
    if (!checkGameFiles())
        return;

    if (QFile::exists(m_game.filePath(PlayerArchive::kArchive))) {
        m_game.archive().ExtractPlayerFile();
        PlayerLists& lists = m_game.lists();
        lists.lstPlayerDetails.clear();
        lists.lstSideDeck.clear();
        lists.lstCards.clear();
        m_tmrFileSizeCheck.start();
        return;
    }

    // The new player's defaults are loaded once the player has read the notice.
    m_game.showBox({ QStringLiteral("No player file detected. New character will be created."),
                       QStringLiteral("Kelvex Zizoza"), BoxIcon::Information },
        [this](BoxAnswer) {
            setLblClick(kClickToContinue);
            LoadFromList();
        });
}

FrmSplash::Extraction FrmSplash::extractionState(bool fileExists, qint64 size, bool archiverRunning)
{
    if (fileExists && (size >= kShortestProfile || !archiverRunning))
        return Extraction::Ready;
    return archiverRunning ? Extraction::Waiting : Extraction::Failed;
}

void FrmSplash::tmrFileSizeCheck_Timer()
{
    const QFileInfo plain(m_game.filePath(PlayerArchive::kPlainFile));
    switch (extractionState(plain.exists(), plain.size(), m_game.archive().isExtracting())) {
    case Extraction::Waiting:
        return;
    case Extraction::Failed:
        m_tmrFileSizeCheck.stop();
        corrupted();
        return;
    case Extraction::Ready:
        m_tmrFileSizeCheck.stop();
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
    QFile::remove(m_game.filePath(PlayerArchive::kPlainFile));
    // A short file, or one with cards the game cannot draw, is never half-loaded.
    if (!read || !read->isComplete() || !player_file::hasValidCards(*read)) {
        corrupted();
        return;
    }
    m_game.lists() = *read;
    setLblClick(kClickToContinue);
    LoadFromList();
}

void FrmSplash::LoadFromList()
{
    const PlayerLists& lists = m_game.lists();
    FrmPlayer& player = m_game.player();
    player.setPlayerName(lists.detail(Detail::Name));
    player.setAddress(lists.detail(Detail::Address));
    QString stats = QStringLiteral("Stats: %1 credits, %2 wins, %3 losses, %4 disconnects")
                        .arg(lists.detail(Detail::Credits), lists.detail(Detail::Wins), lists.detail(Detail::Losses),
                            lists.detail(Detail::Disconnects));
    if (player.playerName() == QStringLiteral("New Player"))
        stats += QStringLiteral(" (New Player)");
    player.setStats(stats);
    QFile::remove(m_game.filePath(PlayerArchive::kPlainFile));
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
