/*
 * Holds the setup screen's state (name, role, practice, computer level, address, stats and the
 * refusal hint) apart from its widgets. Every setter stores its value and emits changed, which the
 * screen redraws from and which also starts or stops the network search. The constructor prefills
 * the role, address and level from the settings. Continue trims the name, refuses a loopback
 * address, an address with a problem or the default name (setting the hint), and otherwise saves
 * the choices and emits continued.
 */
#include "profile/frm_player.h"

#include "app/game.h"
#include "app/game_settings.h"
#include "app/sounds.h"
#include "net/host_addresses.h"
#include "profile/player_lists.h"

namespace {

// Only the space character counts as a blank, so "  Bob" becomes "Bob" while a leading tab stays.
QString withoutLeadingBlanks(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    return text.mid(i);
}

// Cuts trailing spaces, then leading ones; a name of blanks alone ends up empty.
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
    const QString level = m_game.settings().value(kLevelSetting, QString());
    // A missing or unknown level name falls back to the default level.
    m_computerLevel = computer::levelNamed(level.toStdString()).value_or(computer::kDefaultLevel);
    const QString address = m_game.settings().value(kAddressSetting, QString());
    // A kept address (not empty and not starting with "127") blocks offerAddress, so the profile's
    // address never replaces it.
    m_addressKept = !address.isEmpty() && !refused(address);
    if (m_addressKept)
        m_address = address;
    // Any stored role other than "join", or none at all, leaves the default Host.
    if (m_game.settings().value(kRoleSetting, QString()) == QStringLiteral("join"))
        m_role = Role::Join;
    // Every change, and every time this screen is shown or hidden, decides again whether the
    // search runs; the visibility flag goes unused because updateSearch asks the game itself.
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

// Out of range gives an empty address, which pickGame ignores. A game on this computer at our own
// port gives "localhost"; one at port 5000, say, gives "localhost:5000".
QString FrmPlayer::gameAddress(qsizetype index) const
{
    const QList<DiscoveryBrowser::FoundGame>& games = m_search.games();
    if (index < 0 || index >= games.size())
        return {};
    const DiscoveryBrowser::FoundGame& game = games[index];
    if (game.thisComputer) // the screen refuses 127.0.0.1
        return game.tcpPort == m_game.port() ? QStringLiteral("localhost")
                                             : QStringLiteral("localhost:%1").arg(game.tcpPort);
    return host_addresses::forPlayers(game.address, game.tcpPort, m_game.port());
}

void FrmPlayer::pickGame(qsizetype index)
{
    const QString address = gameAddress(index);
    // Goes through setAddress, so a picked address counts as typed and Join no longer selects it
    // for replacing; picking the address already there changes nothing and leaves the hint.
    if (!address.isEmpty() && address != m_address)
        setAddress(address);
}

void FrmPlayer::setPlayerName(const QString& text)
{
    // Trailing blanks stay so that "Bob " can still become "Bob S"; the cut to kMaxPlayerName
    // comes after the leading blanks are gone.
    m_playerName = withoutLeadingBlanks(text).left(kMaxPlayerName);
    m_hint.clear();
    m_selectAddress = false;
    Q_EMIT changed();
}

void FrmPlayer::setAddress(const QString& text)
{
    m_address = text;
    m_addressTyped = true;
    m_hint.clear();
    m_selectAddress = false;
    Q_EMIT changed();
}

// Unlike setAddress this neither marks the address typed nor clears the hint, so the offered
// address is still selected for replacing when Join is chosen.
void FrmPlayer::offerAddress(const QString& text)
{
    if (m_addressKept || text.isEmpty() || refused(text))
        return;
    m_address = text;
    Q_EMIT changed();
}

void FrmPlayer::selectRole(Role role)
{
    m_role = role;
    m_practice = false;
    m_hint.clear();
    // Only an address the player has not typed or picked is selected for replacing.
    m_selectAddress = role == Role::Join && !m_addressTyped;
    Q_EMIT changed();
}

void FrmPlayer::optComputer_Click()
{
    // Practice hosts: the role is Host and only m_practice tells it apart from plain hosting.
    m_role = Role::Host;
    m_practice = true;
    m_hint.clear();
    m_selectAddress = false;
    Q_EMIT changed();
}

void FrmPlayer::setComputerLevel(computer::Level level)
{
    m_computerLevel = level;
    // A level the settings cannot keep is chosen again at the next start; nothing else is lost.
    (void)m_game.settings().setValue(kLevelSetting, QString::fromLatin1(computer::levelName(level)));
    Q_EMIT changed();
}

void FrmPlayer::setStats(const QString& text)
{
    m_stats = text;
    Q_EMIT changed();
}

void FrmPlayer::refreshStats()
{
    const PlayerLists& lists = m_game.lists();
    QString stats = QStringLiteral("Stats: ") + lists.recordText();
    // While the profile still has the default name, that name follows the record in parentheses.
    if (lists.detail(Detail::Name) == PlayerLists::kDefaultName)
        stats += QStringLiteral(" (%1)").arg(PlayerLists::kDefaultName);
    setStats(stats);
}

void FrmPlayer::remember()
{
    // Settings that cannot be written cost only the prefill at the next start. A player who only
    // ever hosts leaves the settings file as it was.
    SettingsStore& settings = m_game.settings();
    const QString role = m_role == Role::Join ? QStringLiteral("join") : QStringLiteral("host");
    // Each setting is written only when it differs, and the address only when joining, so a
    // host-only player never writes the address.
    if (settings.value(kRoleSetting, QStringLiteral("host")) != role)
        (void)settings.setValue(kRoleSetting, role);
    if (m_role == Role::Join && settings.value(kAddressSetting, QString()) != m_address)
        (void)settings.setValue(kAddressSetting, m_address);
}

void FrmPlayer::cmdcontinue_Click()
{
    if (!continueVisible())
        return;
    // The trimmed name is shown at once, even when a refusal follows.
    m_playerName = withoutBlanks(m_playerName);
    Q_EMIT changed();
    // Refusals without a box or a sound; the hint line says why.
    if (m_role == Role::Join && refused(m_address)) {
        m_hint = kHintLoopback;
        Q_EMIT changed();
        return;
    }
    if (m_role == Role::Join) {
        if (const auto problem = host_addresses::problemWith(withoutBlanks(m_address))) {
            m_hint = *problem;
            Q_EMIT changed();
            return;
        }
    }
    // Checked after trimming, so the default name with blanks around it is refused too.
    if (m_playerName == PlayerLists::kDefaultName) {
        m_hint = kHintName;
        Q_EMIT changed();
        return;
    }
    m_hint.clear();

    // Only a continue that passed every refusal saves the settings, plays the click and writes the
    // profile's details.
    remember();
    m_game.PlayWav(sounds::click);
    PlayerLists& lists = m_game.lists();
    if (m_role == Role::Join)
        lists.setDetail(Detail::Address, m_address);
    lists.setDetail(Detail::Name, m_playerName);
    m_game.setYourName(m_playerName);
    Q_EMIT continued(m_role, m_practice, m_address);
}

QString FrmPlayer::hostingNote() const
{
    // Empty when joining or in practice, which the screen takes as the cue to hide the line.
    if (m_role != Role::Host || m_practice)
        return {};
    // Read when shown: the settings window may have changed it since.
    if (game_settings::openRouterPort(m_game.settings()))
        return QStringLiteral("Hosting asks your router to open port %1, so that players on the internet can join.")
            .arg(m_game.port());
    return QStringLiteral("Hosting leaves the router alone (\"Open the router's port\" is off in the settings window): "
                          "only players on your network can join.");
}
