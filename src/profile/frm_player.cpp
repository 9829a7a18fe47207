#include "profile/frm_player.h"

#include "app/game.h"
#include "net/host_addresses.h"

namespace {

QString withoutLeadingBlanks(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    return text.mid(i);
}

QString withoutBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return withoutLeadingBlanks(text.left(end));
}

} // namespace

FrmPlayer::FrmPlayer(Game& game)
    : m_game(game)
    , m_search(game.discovery(), game.timing())
{
    connect(this, &FrmPlayer::changed, this, &FrmPlayer::updateSearch);
    connect(&game, &Game::screenVisibilityChanged, this, [this](Screen screen, bool) {
        if (screen == Screen::Player)
            updateSearch();
    });
}

void FrmPlayer::updateSearch()
{
    // No query leaves the machine unless the player is choosing a game to join.
    if (m_role == Role::Join && m_game.isShowing(Screen::Player) && !m_game.hasEnded())
        m_search.start();
    else
        m_search.stop();
}

QString FrmPlayer::gameAddress(qsizetype index) const
{
    const QList<DiscoveryBrowser::FoundGame>& games = m_search.games();
    if (index < 0 || index >= games.size())
        return {};
    const DiscoveryBrowser::FoundGame& game = games[index];
    return host_addresses::forPlayers(game.address, game.tcpPort, m_game.port());
}

void FrmPlayer::pickGame(qsizetype index)
{
    const QString address = gameAddress(index);
    if (!address.isEmpty() && address != m_address)
        setAddress(address);
}

void FrmPlayer::setPlayerName(const QString& text)
{
    m_playerName = withoutLeadingBlanks(text).left(kMaxPlayerName);
    Q_EMIT changed();
}

void FrmPlayer::setAddress(const QString& text)
{
    m_address = text;
    Q_EMIT changed();
}

void FrmPlayer::selectRole(Role role)
{
    m_role = role;
    m_practice = false;
    Q_EMIT changed();
}

void FrmPlayer::optComputer_Click()
{
    m_role = Role::Host;
    m_practice = true;
    Q_EMIT changed();
}

void FrmPlayer::setStats(const QString& text)
{
    m_stats = text;
    Q_EMIT changed();
}

void FrmPlayer::cmdcontinue_Click()
{
    if (!continueVisible())
        return;
    m_playerName = withoutBlanks(m_playerName);
    Q_EMIT changed();
    // Silent refusals: joining a loopback address, and the default name.
    if (m_role == Role::Join && m_address.startsWith(QStringLiteral("127")))
        return;
    if (m_playerName == kDefaultName)
        return;

    m_game.PlayWav(QStringLiteral("click.wav"));
    PlayerLists& lists = m_game.lists();
    if (m_role == Role::Join)
        lists.setDetail(Detail::Address, m_address);
    lists.setDetail(Detail::Name, m_playerName);
    m_game.setYourName(m_playerName);
    Q_EMIT continued(m_role, m_address);
}
