#include "app/game.h"
#include "app/game_settings.h"

#include "app/link.h"
#include "cards/card_face.h"
#include "cards/price_lists.h"
#include "common/numeric_text.h"
#include "common/window_title.h"
#include "match/match.h"
#include "profile/frm_player.h"
#include "profile/frm_splash.h"
#include "profile/player_archive.h"
#include "profile/player_lists.h"
#include "profile/profile_lock.h"

#include <cstdio>

Game::Game(Platform platform, QObject* parent)
    : QObject(parent)
    , m_profileLock(std::make_unique<ProfileLock>(platform.folder))
    , m_platform(std::move(platform))
    , m_lists(std::make_unique<PlayerLists>(PlayerLists::defaults()))
    , m_prices(std::make_unique<const PriceLists>(PriceLists::standard()))
    , m_archive(std::make_unique<PlayerArchive>(m_platform.folder, *m_platform.settings, *m_platform.archiver))
    , m_splash(std::make_unique<FrmSplash>(*this))
    , m_player(std::make_unique<FrmPlayer>(*this))
    , m_link(std::make_unique<Link>(*this))
{
    connect(m_archive.get(), &PlayerArchive::idle, this, [this] {
        if (m_ending && mayEnd())
            finishEnding();
    });
    connect(m_archive.get(), &PlayerArchive::saveFailed, this, &Game::saveFailed);
    connect(m_player.get(), &FrmPlayer::continued, m_link.get(), &Link::open);
}

Game::~Game() = default;

void Game::beginLoading() { m_splash->beginLoading(); }

void Game::start()
{
    m_splash->beginLoading();
    m_splash->Form_Load();
}

Match& Game::currentOrNewMatch()
{
    if (!m_match)
        m_match = std::make_unique<Match>(*this, m_link->dispatcher());
    return *m_match;
}

Match& Game::matchForSetUp()
{
    if (!m_match || !m_match->finished())
        return currentOrNewMatch();
    if (!m_nextMatch)
        m_nextMatch = std::make_unique<Match>(*this, m_link->dispatcher());
    return *m_nextMatch;
}

void Game::leaveMatch()
{
    m_link->peerWatch().stop();
    // A handler of the match may be on the stack.
    if (m_match)
        m_match.release()->deleteLater();
    m_match = std::move(m_nextMatch);
}

void Game::dropMatch()
{
    leaveMatch();
    leaveMatch();
}

void Game::WritePlayerFile() { m_archive->WritePlayerFile(*m_lists); }

bool Game::settleInterruptedMatch()
{
    const std::optional<qint64> stake = m_archive->unsettledMatch();
    if (!stake)
        return false;
    // Whatever settles it, the mark goes with the first confirmed save of the settlement.
    m_archive->forgetWageredMatchOnceSaved();
    // The match's result was saved, its save never confirmed: the profile loaded holds it.
    if (m_archive->readProfileSettlesMatch())
        return true;
    // The stake was taken and saved when the wager was agreed; only the disconnect is missing.
    m_lists->add(Detail::Disconnects, 1);
    showBox({ QStringLiteral("Your last match was interrupted. Your stake of %1 credits was lost and a disconnect "
                             "was recorded.")
                  .arg(*stake),
        window_title::box(), BoxIcon::Exclamation });
    return true;
}

void Game::SaveDetails(bool won)
{
    if (won) {
        // Both stakes: the player's own back and the opponent's.
        const qint64 stake = m_match ? m_match->stake() : 0;
        m_lists->add(Detail::Credits, numeric::add(stake, stake));
        m_lists->add(Detail::Wins, 1);
    } else {
        m_lists->add(Detail::Losses, 1);
    }
    // The save carrying the result clears the mark in the settings once it is confirmed.
    m_link->setMatchUnderWay(false);
    WritePlayerFile();
    Q_EMIT matchRecorded(won);
}

void Game::TCPSend(MessageTag tag, const QString& payload) { m_link->send(tag, payload); }

void Game::closeRequested()
{
    m_stopRequested = true;
    if (m_ending) {
        // A box about a failed save may be holding the program: it no longer does.
        if (mayEnd())
            finishEnding();
        return;
    }
    // As closing the window on the screen: a match is left as "/quit" leaves it, anything else
    // ends the program; either way the last save is finished first.
    if (m_link->inMatch())
        m_link->quitCommand();
    else
        endProgram();
}

void Game::saveFailed(const QString& text)
{
    // Saves that fail while the box is up have nothing new to say.
    if (m_saveFailureShown || m_ended)
        return;
    if (m_stopRequested)
        std::fputs(qPrintable(QStringLiteral("kelvex: %1\n").arg(text)), stderr);
    m_saveFailureShown = true;
    showBox({ text, window_title::box(), BoxIcon::Exclamation }, [this](BoxAnswer) {
        m_saveFailureShown = false;
        if (m_ending && mayEnd())
            finishEnding();
    });
}

void Game::DrawCard(CardPicture& location, const QString& card, CardLabel& numberbox)
{
    if (::DrawCard(location, card, numberbox))
        return;
    fatal({ QStringLiteral("Duh, error, what card did you use?"), window_title::box(), BoxIcon::None });
}

void Game::PlayWav(const QString& name)
{
    // The settings are read at each sound, so a change in the settings window is heard at once.
    if (m_ended || !game_settings::soundOn(settings()))
        return;
    m_platform.sounds->setVolume(double(game_settings::volume(settings())) / game_settings::kLoudest);
    m_platform.sounds->play(name);
}

void Game::showBox(const BoxRequest& request, std::function<void(BoxAnswer)> closed)
{
    if (m_ended)
        return;
    m_platform.boxes->show(request, [closed = std::move(closed)](BoxAnswer answer) {
        if (closed)
            closed(answer);
    });
}

void Game::fatal(const BoxRequest& request)
{
    showBox(request, [this](BoxAnswer) { endProgram(); });
}

void Game::showScreen(Screen screen)
{
    if (m_showing.contains(screen))
        return;
    // The numbers a match has changed since the setup screen was last seen.
    if (screen == Screen::Player)
        m_player->refreshStats();
    m_showing.insert(screen);
    Q_EMIT screenVisibilityChanged(screen, true);
}

void Game::hideScreen(Screen screen)
{
    if (!m_showing.remove(screen))
        return;
    Q_EMIT screenVisibilityChanged(screen, false);
}

void Game::HideAllWindows()
{
    for (const Screen screen : kAllScreens)
        hideScreen(screen);
}

void Game::endProgram()
{
    if (m_ending)
        return;
    m_ending = true;
    if (mayEnd())
        finishEnding();
}

bool Game::mayEnd() const
{
    return m_archive->isIdle() && (!m_saveFailureShown || m_stopRequested);
}

void Game::unload(Screen screen)
{
    hideScreen(screen);
    Q_EMIT screenUnloaded(screen);
}

void Game::finishEnding()
{
    if (m_ended)
        return;
    m_ended = true;
    HideAllWindows();
    Q_EMIT programEnded();
}
