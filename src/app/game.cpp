/*
 * Runs the program object's life: it builds the profile archive and the start and setup models,
 * keeps the current match and one next match, and tracks which screens show. Ending takes two
 * steps: endProgram() marks the end as wanted, and finishEnding() runs once the archiver is idle
 * and no save-failure box waits. Whichever of endProgram, the archive's idle signal or that box's
 * answer comes last is the one that finishes it.
 */
#include "app/game.h"

#include "lobby/frm_connect.h"
#include "match/match.h"

#include "profile/frm_player.h"
#include "profile/frm_splash.h"
#include "profile/player_archive.h"

Game::Game(Platform platform, QObject* parent)
    : QObject(parent)
    , m_profileLock(platform.folder)
    , m_platform(std::move(platform))
    , m_archive(std::make_unique<PlayerArchive>(m_platform.folder, *m_platform.settings, *m_platform.archiver))
    , m_splash(std::make_unique<FrmSplash>(*this))
    , m_player(std::make_unique<FrmPlayer>(*this))
    , m_pump(m_platform.timing)
    , m_peerWatch(m_platform.timing)
{
    setUpDispatcher();
    // An end that waited on a running save finishes here, unless a failure box still waits to be
    // read.
    connect(m_archive.get(), &PlayerArchive::idle, this, [this] {
        if (m_ending && !m_saveFailureShown)
            finishEnding();
    });
    connect(m_archive.get(), &PlayerArchive::saveFailed, this, &Game::saveFailed);
    connect(m_player.get(), &FrmPlayer::continued, this, &Game::openLobby);
}

Game::~Game() = default;

void Game::start() { m_splash->Form_Load(); }

Match& Game::currentOrNewMatch()
{
    if (!m_match)
        m_match = std::make_unique<Match>(*this);
    return *m_match;
}

Match& Game::matchForSetUp()
{
    if (!m_match || !m_match->finished())
        return currentOrNewMatch();
    // Made once and kept until leaveMatch promotes it, so every set-up message after the result
    // goes to the same next match.
    if (!m_nextMatch)
        m_nextMatch = std::make_unique<Match>(*this);
    return *m_nextMatch;
}

void Game::leaveMatch()
{
    m_peerWatch.stop();
    // A handler of the match may be on the stack.
    if (m_match)
        m_match.release()->deleteLater();
    m_match = std::move(m_nextMatch);
}

void Game::dropMatch()
{
    // Twice: the first call drops the current match and promotes the next one, the second drops
    // that one, leaving neither.
    leaveMatch();
    leaveMatch();
}

void Game::WritePlayerFile() { m_archive->WritePlayerFile(m_lists); }

void Game::saveFailed(const QString& text)
{
    // Saves that fail while the box is up have nothing new to say.
    if (m_saveFailureShown || m_ended)
        return;
    m_saveFailureShown = true;
    showBox({ text, QStringLiteral("Kelvex Zizoza"), BoxIcon::Exclamation },
        [this](BoxAnswer) {
            m_saveFailureShown = false;
            // The end was held back by this box; it finishes now only if no later save is still
            // running, else the idle signal finishes it.
            if (m_ending && m_archive->isIdle())
                finishEnding();
        });
}

void Game::DrawCard(CardPicture& location, const QString& card, CardLabel& numberbox)
{
    if (::DrawCard(location, card, numberbox))
        return;
    fatal({ QStringLiteral("Duh, error, what card did you use?"), QStringLiteral("Kelvex Zizoza"), BoxIcon::None });
}

void Game::PlayWav(const QString& name)
{
    if (!m_ended)
        m_platform.sounds->play(name);
}

void Game::showBox(const BoxRequest& request, std::function<void(BoxAnswer)> closed)
{
    if (m_ended)
        return;
    // Wrapped so a caller may pass no callback.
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
    // Already showing: no refresh and no second signal.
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
    for (const Screen screen : { Screen::Bust, Screen::Cards, Screen::Connect, Screen::EndMatch, Screen::Main,
             Screen::Player, Screen::Splash, Screen::Wager, Screen::Waiting })
        hideScreen(screen);
}

void Game::endProgram()
{
    if (m_ending)
        return;
    m_ending = true;
    if (m_archive->isIdle() && !m_saveFailureShown)
        finishEnding();
}

void Game::finishEnding()
{
    if (m_ended)
        return;
    m_ended = true;
    HideAllWindows();
    Q_EMIT programEnded();
}
