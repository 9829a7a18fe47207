/*
 * Holds the state of the end-of-match screen. SaveDetails records the result through the match.
 * showResult then stores the texts, builds the summary from the score, stake and player lists,
 * shows the screen and starts a one-shot timer. When the timer fires, "ok" appears and, if a lobby
 * exists, its chat gets a framed completion notice and this player's statistics, which are also
 * sent to the peer. "ok" returns to the lobby, unloads the match screens and leaves the match.
 */
#include "match/frm_end_match.h"

#include "app/game.h"
#include "app/link.h"
#include "lobby/frm_connect.h"
#include "match/frm_main.h"
#include "match/match.h"
#include "net/message_pump.h"
#include "profile/player_lists.h"

namespace {
constexpr int kButtonAppearMs = 1000;

// "1 win", "3 wins".
QString counted(qint64 number, const QString& one, const QString& many)
{
    // For example, 1 gives "1 win", 3 gives "3 wins", and 0 takes the plural, "0 wins".
    return QStringLiteral("%1 %2").arg(number).arg(number == 1 ? one : many);
}

QStringList summaryOf(Game& game, Match& match, bool won)
{
    const rules::TableCore& core = match.table().core();
    QStringList lines { QStringLiteral("Sets: you %1, your opponent %2.")
                            .arg(core.wins(rules::Side::You))
                            .arg(core.wins(rules::Side::Opp)) };
    const QString credits = counted(match.stake(), QStringLiteral("credit"), QStringLiteral("credits"));
    // With no stake the credits line is left out, so the summary has two lines.
    if (match.stake() > 0)
        lines << (won ? QStringLiteral("You won %1.") : QStringLiteral("You lost %1.")).arg(credits);
    const PlayerLists& lists = game.lists();
    lines << QStringLiteral("Your record: %1, %2; %3.")
                 .arg(counted(lists.number(Detail::Wins), QStringLiteral("win"), QStringLiteral("wins")),
                     counted(lists.number(Detail::Losses), QStringLiteral("loss"), QStringLiteral("losses")),
                     counted(lists.number(Detail::Credits), QStringLiteral("credit"), QStringLiteral("credits")));
    return lines;
}
}

FrmEndMatch::FrmEndMatch(Game& game, Match& match)
    : m_game(game)
    , m_match(match)
{
    m_tmrButtonAppear.setInterval(m_game.timing().interval(kButtonAppearMs));
    m_tmrButtonAppear.setSingleShot(true);
    connect(&m_tmrButtonAppear, &QTimer::timeout, this, &FrmEndMatch::tmrButtonAppear_Timer);
}

FrmEndMatch::~FrmEndMatch() = default;

void FrmEndMatch::SaveDetails(bool won) { m_match.recordResult(won); }

void FrmEndMatch::showResult(const QString& text, const QString& setText, const QString& reason)
{
    m_lblEnd = text;
    m_lblSet = setText;
    m_lblReason = reason;
    // The match counts as won only when text equals kWon; any other text counts as lost.
    // SaveDetails must run first so the record lines include this match.
    m_summary = summaryOf(m_game, m_match, text == kWon);
    m_game.showScreen(Screen::EndMatch);
    m_tmrButtonAppear.start();
    Q_EMIT changed();
}

void FrmEndMatch::tmrButtonAppear_Timer()
{
    m_continueVisible = true;
    Q_EMIT changed();
    FrmConnect* lobby = m_game.link().lobby();
    // Without a lobby the button still appears, but no chat lines are written or sent.
    if (!lobby)
        return;
    // Newest first: read from the top the chat shows the statistics, dashes, the notice, dashes.
    const QString dashes(kDashes, QLatin1Char('-'));
    lobby->addChatLine(ChatOrigin::Notice, dashes);
    lobby->addChatLine(ChatOrigin::Notice, kCompleted);
    lobby->addChatLine(ChatOrigin::Notice, dashes);
    lobby->addChatLine(ChatOrigin::Notice, lobby->statisticsLine(QStringLiteral("[(You) ")));
    // The peer gets the statistics with a plain "[" prefix instead of "[(You) ", passed through
    // sanitizeTypedText like typed chat.
    m_game.TCPSend(MessageTag::Chat, MessagePump::sanitizeTypedText(lobby->statisticsLine(QStringLiteral("["))));
}

void FrmEndMatch::cmdcontinue_Click()
{
    if (!m_continueVisible)
        return;
    // The flag is cleared first, so a second click returns early and leaves the match only once.
    m_continueVisible = false;
    m_game.showScreen(Screen::Connect);
    m_game.hideScreen(Screen::EndMatch);
    for (const Screen screen : kMatchScreens)
        m_game.unload(screen);
    if (FrmConnect* lobby = m_game.link().lobby())
        lobby->showAgain();
    // Goes with the match; a next match the peer has already begun becomes the current one.
    m_game.leaveMatch();
}
