/*
 * Drives one Game as a computer player from a timer. On each tick, step checks which screen is
 * showing and takes the next action a player's click or key would take there; play at the table is
 * left to the TableSeat. Signals from the seat, the game, the link's peer watch and the archive
 * update its counters and flags. When the program ends, exitStatus turns those into the run's
 * result. Chat goes through the lobby's send box, so nothing is said while there is no lobby.
 */
#include "computer/computer_player.h"

#include "app/game.h"
#include "app/link.h"
#include "cards/frm_cards.h"
#include "computer/policies.h"
#include "lobby/frm_connect.h"
#include "match/frm_main.h"
#include "match/frm_waiting.h"
#include "match/match.h"
#include "profile/frm_player.h"
#include "profile/frm_splash.h"
#include "profile/player_archive.h"
#include "rules/table_core.h"
#include "wager/frm_wager.h"

#include <algorithm>

namespace computer {

namespace {

// Lines it says at the table, in turn, now and then.
const QStringList kSetLines { QStringLiteral("Nice one."), QStringLiteral("Close call!"),
    QStringLiteral("The cards are with you."), QStringLiteral("Let's see the next one.") };

} // namespace

// An empty brain falls back to the policy for the options' level. m_options is declared before
// m_seat, so it has already been moved in when m_seat reads m_options.level.
ComputerPlayer::ComputerPlayer(Game& game, PlayerOptions options, Brain brain, QObject* parent)
    : QObject(parent)
    , m_game(game)
    , m_options(std::move(options))
    , m_seat(game, brain ? std::move(brain) : brainOf(m_options.level), 0)
{
    m_tick.setInterval(m_options.tickMs);
    connect(&m_tick, &QTimer::timeout, this, &ComputerPlayer::step);
    connect(&m_seat, &TableSeat::setEnded, this, &ComputerPlayer::onSetEnded);
    connect(&m_seat, &TableSeat::matchLeft, this, &ComputerPlayer::onMatchLeft);
    // A peer that stops moving is left as a player would leave it: the link ends as a closed one.
    // A player still choosing a deck (no "[Play]" yet) is given all the time the shop takes.
    connect(&m_game.link().peerWatch(), &PeerMoveWatch::overdueChanged, this, [this](bool overdue) {
        if (overdue && !peerStillChoosingDeck()) {
            Q_EMIT line(PeerMoveWatch::kNotice);
            m_game.link().leaveIdlePeer();
        }
    });
    // Stopping the timer here means no step runs after the end, and finished carries the status as
    // an int exit code.
    connect(&m_game, &Game::programEnded, this, [this] {
        m_tick.stop();
        Q_EMIT finished(int(exitStatus()));
    });
    // A match counts, and has its line, once its result is recorded: a peer that quits first (or the
    // link ending) may never let this player leave the end-of-match screen.
    connect(&m_game, &Game::matchRecorded, this, &ComputerPlayer::onMatchRecorded);
    connect(&m_game.archive(), &PlayerArchive::saveFailed, this, [this] { m_saveFailed = true; });
}

// The checks run in a fixed order. An unloaded profile outranks everything, and a failed save
// outranks a complete run. A run with all its matches played is Played even if a stop was asked.
// Only after that does a stop give Stopped; anything else is LinkEnded.
ExitStatus ComputerPlayer::exitStatus() const
{
    if (!m_profileLoaded)
        return ExitStatus::ProfileUnavailable;
    if (m_saveFailed)
        return ExitStatus::NotSaved;
    if (m_matchesPlayed >= m_options.matches)
        return ExitStatus::Played;
    if (m_stopped)
        return ExitStatus::Stopped;
    return ExitStatus::LinkEnded;
}

// Only sets the flag and asks the game to close; exitStatus reads the flag when the status is
// reported.
void ComputerPlayer::stop()
{
    m_stopped = true;
    m_game.closeRequested();
}

QString ComputerPlayer::greeting(const QString& opponent, Level level)
{
    return QStringLiteral("Hello %1, good luck! I play at level %2.").arg(opponent, QString::fromLatin1(levelName(level)));
}

// A tenth of the credits, rounded toward zero: 95 credits give 9, and a negative balance gives 0.
qint64 ComputerPlayer::offerFor(qint64 credits)
{
    return std::max<qint64>(0, credits / 10);
}

// A quarter of the credits: 95 credits give 23, and a negative balance gives 0.
qint64 ComputerPlayer::limitFor(qint64 credits)
{
    return std::max<qint64>(0, credits / 4);
}

void ComputerPlayer::noteBox(const BoxRequest& request)
{
    Q_EMIT line(request.text);
    // A critical box after the last match has been counted does not mark the run as failed.
    if (request.icon == BoxIcon::Critical && m_matchesPlayed < m_options.matches)
        m_failed = true;
}

void ComputerPlayer::start()
{
    m_game.start();
    m_tick.start();
}

void ComputerPlayer::step()
{
    // Once the run has finished, or the game is ending, further ticks do nothing.
    if (m_game.isEnding() || m_finished)
        return;
    // The splash screen is left only after its load completes. Reaching that point is what marks
    // the profile as loaded, the first thing exitStatus checks.
    if (m_game.isShowing(Screen::Splash)) {
        if (m_game.splash().loadComplete()) {
            m_profileLoaded = true;
            m_game.splash().Continue();
        }
        return;
    }
    if (m_game.isShowing(Screen::Player)) {
        setUp();
        return;
    }
    if (m_game.link().lobby() && m_game.isShowing(Screen::Connect)) {
        inLobby();
        return;
    }
    // wager and deck return true whenever their screen claims the tick, so the seat plays only
    // when neither did.
    if (wager() || deck())
        return;
    m_seat.step();
}

void ComputerPlayer::setUp()
{
    // Back on the setup screen after a link: the link has ended.
    if (m_linkStarted) {
        finish();
        return;
    }
    // Set before clicking on, so that any later return to the setup screen is read as the end of
    // the link.
    m_linkStarted = true;
    FrmPlayer& setup = m_game.player();
    setup.setPlayerName(m_options.name);
    setup.selectRole(m_options.host ? Role::Host : Role::Join);
    if (!m_options.host)
        setup.setAddress(m_options.address);
    setup.cmdcontinue_Click();
    // Still being on the setup screen right after continuing means the click was refused.
    if (m_game.isShowing(Screen::Player)) {
        m_failed = true;
        Q_EMIT line(QStringLiteral("cannot play as \"%1\" joining \"%2\": the setup screen refused it")
                        .arg(m_options.name, m_options.address));
        finish();
    }
}

void ComputerPlayer::inLobby()
{
    FrmConnect& lobby = *m_game.link().lobby();
    printInternetLines(lobby);
    // The internet lines are printed before this check. Nothing is said or clicked until chat is
    // enabled, and nothing more once /quit has been sent.
    if (!lobby.chatEnabled() || m_quitting)
        return;
    // Greeting, quitting and continuing each take a separate tick; the greeting comes first, once
    // the opponent's name is known.
    if (!m_greeted && !m_game.opponentName().isEmpty()) {
        m_greeted = true;
        say(greeting(m_game.opponentName(), m_options.level));
        return;
    }
    if (m_matchesPlayed >= m_options.matches) {
        m_quitting = true;
        say(QStringLiteral("/quit"));
        return;
    }
    if (lobby.continueVisible())
        lobby.cmdcontinue_Click();
}

void ComputerPlayer::printInternetLines(const FrmConnect& lobby)
{
    const QStringList lines = lobby.internetLines();
    if (lines == m_internetLines || lines.isEmpty())
        return;
    m_internetLines = lines;
    for (const QString& text : lines)
        Q_EMIT line(text);
}

bool ComputerPlayer::wager()
{
    Match* match = m_game.currentMatch();
    FrmWager* wager = match ? match->wager() : nullptr;
    // Returns false when there is no wager screen, it is not entered or not showing, or the wager
    // is already agreed, so step falls through to deck and the seat.
    if (!wager || !wager->entered() || wager->state() == WagerState::Agreed || !m_game.isShowing(Screen::Wager))
        return false;
    const qint64 credits = m_game.lists().number(Detail::Credits);
    switch (wager->state()) {
    case WagerState::Editing:
        if (wager->offerCaption() == FrmWager::kOffer) {
            // The amount is set afresh each time: a wager refused meanwhile leaves a match for 0.
            wager->setTxtWager(QString::number(std::min({ credits, offerFor(credits), wager->largestStake() })));
            wager->cmdcontinue_Click();
        }
        return true;
    case WagerState::Considering: {
        const qint64 offered = wager->txtWager().toLongLong();
        // For example, with 1000 credits and a largest stake of 500, the limit is min(1000, 250,
        // 500) = 250. An offer of 300 is countered with 250; an offer of 200 is accepted once the
        // accept button is ready.
        const qint64 limit = std::min({ credits, limitFor(credits), wager->largestStake() });
        if (offered <= limit && wager->acceptVisible()) {
            // An offer is taken once it has been on the screen for its moment, as a player's would be.
            if (wager->acceptReady())
                wager->cmdaccept_Click();
        } else {
            wager->setTxtWager(QString::number(limit));
            wager->cmdcontinue_Click();
        }
        return true;
    }
    default:
        // Any other state still claims the tick, so the seat does not play while the wager screen
        // is up.
        return true;
    }
}

bool ComputerPlayer::deck()
{
    Match* match = m_game.currentMatch();
    FrmCards* cards = match ? match->cards() : nullptr;
    if (!cards || cards->confirmed() || !m_game.isShowing(Screen::Cards))
        return false;
    // A disabled deck screen claims the tick without any action.
    if (!cards->enabled())
        return true;
    if (cards->mode() == DeckMode::Filling) {
        // An empty slot: the first card it owns that is not yet in the deck fills it.
        for (const CardKind kind : { CardKind::Plus, CardKind::Flip, CardKind::Minus }) {
            // Kinds are tried plus, flip, minus, and values from 1 up. A place is taken only if
            // its face is visible and its count caption reads above zero.
            for (int value = 1; value <= FrmCards::kValues; ++value) {
                const MenuPlace& place = cards->menuPlace(kind, value);
                if (place.face.visible && place.count.caption.toInt() > 0) {
                    cards->menu_Click(kind, value);
                    return true;
                }
            }
        }
        // With nothing it can place, it still returns true and waits.
        return true;
    }
    if (cards->buttonVisible(DeckButton::Continue))
        cards->cmdcontinue_Click();
    return true;
}

void ComputerPlayer::say(const QString& text)
{
    // With no lobby, the text is dropped.
    if (FrmConnect* lobby = m_game.link().lobby()) {
        lobby->setTxtSend(text);
        lobby->txtSend_KeyPress(FrmConnect::kEnterKey);
    }
}

void ComputerPlayer::onSetEnded(SetResult result)
{
    ++m_setsPlayed;
    if (result != SetResult::Tied && m_setsPlayed % 3 == 1)
        say(kSetLines.at((m_setsPlayed / 3) % kSetLines.size()));
}

void ComputerPlayer::onMatchLeft(bool won)
{
    say(won ? QStringLiteral("Good game, %1!").arg(m_game.opponentName())
            : QStringLiteral("Well played, %1.").arg(m_game.opponentName()));
}

void ComputerPlayer::onMatchRecorded(bool won)
{
    ++m_matchesPlayed;
    // The score stays 0–0 when there is no current match.
    int ownWins = 0;
    int oppWins = 0;
    // A match left by a quit stands as it was.
    if (Match* match = m_game.currentMatch()) {
        ownWins = match->table().core().wins(rules::Side::You);
        oppWins = match->table().core().wins(rules::Side::Opp);
    }
    // Gives a line such as "won 2–1 against NAME, credits …", built from the table core's wins and
    // the credits detail text.
    Q_EMIT line(QStringLiteral("%1 %2\u2013%3 against %4, credits %5")
                    .arg(won ? QStringLiteral("won") : QStringLiteral("lost"))
                    .arg(ownWins)
                    .arg(oppWins)
                    .arg(m_game.opponentName(), m_game.lists().detail(Detail::Credits)));
}

void ComputerPlayer::finish()
{
    // Only the first call reports and ends the program.
    if (m_finished)
        return;
    m_finished = true;
    // A short run is reported once, and not at all if a failure was already recorded.
    if (m_matchesPlayed < m_options.matches && !m_failed) {
        m_failed = true;
        Q_EMIT line(m_linkStarted ? QStringLiteral("the link ended after %1 of %2 matches").arg(m_matchesPlayed).arg(m_options.matches)
                                  : QStringLiteral("no link was made"));
    }
    m_game.endProgram();
}

bool ComputerPlayer::peerStillChoosingDeck()
{
    Match* match = m_game.currentMatch();
    return m_game.isShowing(Screen::Waiting) && match && !match->waiting().lblWaitingTag();
}

} // namespace computer
