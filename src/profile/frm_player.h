#pragma once

#include "common/window_title.h"
#include "computer/level.h"
#include "net/discovery_browser.h"
#include "net/role.h"
#include "profile/player_lists.h"

#include <QObject>
#include <QString>

class Game;

// The setup screen: the name to play under, host or join, and the host's address.
class FrmPlayer : public QObject {
    Q_OBJECT

public:
    static inline const QString kCaption = window_title::of(QStringLiteral("Configure Network and Player"));
    // The address offered until the player has joined somewhere.
    static inline const QString kDefaultAddress = QStringLiteral("localhost");
    // Join or Host, and the last address joined, kept for the next start.
    static inline const QString kRoleSetting = QStringLiteral("Setup/Role");
    static inline const QString kAddressSetting = QStringLiteral("Setup/Address");
    static inline const QString kHostHint = QStringLiteral("Host must have started before other player tries to join!");
    // Why continue did nothing; shown under the fields until the player changes them.
    static inline const QString kHintName = QStringLiteral("Choose your own name first.");
    static inline const QString kHintLoopback = QStringLiteral("To join a game on this computer, type localhost.");
    // The longest name a player may take; longer input is cut here, whatever screen sent it.
    static constexpr qsizetype kMaxPlayerName = ::kMaxPlayerName;

    explicit FrmPlayer(Game& game);

    QString playerName() const { return m_playerName; }
    // Leading blanks go at once; trailing ones wait for continue. At most kMaxPlayerName characters.
    void setPlayerName(const QString& text);

    QString address() const { return m_address; }
    void setAddress(const QString& text);
    // The profile's last address, when nothing was kept in the settings and the screen would take it.
    void offerAddress(const QString& text);
    bool addressEnabled() const { return m_role == Role::Join; }

    Role role() const { return m_role; }
    void optServer_Click() { selectRole(Role::Host); }
    void optJoin_Click() { selectRole(Role::Join); }
    void selectRole(Role role);
    // Practice against the computer: hosts as usual, and a computer player joins.
    void optComputer_Click();
    bool practice() const { return m_practice; }
    // How strongly the computer plays; the last choice is kept in the settings.
    static inline const QString kLevelSetting = QStringLiteral("Practice/Level");
    computer::Level computerLevel() const { return m_computerLevel; }
    void setComputerLevel(computer::Level level);

    // "Games on your network": searched only while Join is chosen and this screen shows.
    const DiscoveryBrowser& search() const { return m_search; }
    DiscoveryBrowser& search() { return m_search; }
    // A game of the list, as a player types its address ("localhost" for one on this computer).
    QString gameAddress(qsizetype index) const;
    // Fills the address field with that game's address.
    void pickGame(qsizetype index);

    QString stats() const { return m_stats; }
    void setStats(const QString& text);
    // The stats line from the profile as it is now; run each time the screen is shown.
    void refreshStats();

    // Why the last continue was refused; empty when there is nothing to say.
    QString hint() const { return m_hint; }
    // The hint for hosts is no use while the computer joins by itself.
    bool hostHintVisible() const { return !m_practice; }
    // What hosting will do about players on the internet, while Host is chosen (not practice, which
    // stays on this computer); empty otherwise.
    QString hostingNote() const;
    // Join was chosen over an address not typed since: the screen selects it so typing replaces it.
    bool selectAddress() const { return m_selectAddress; }

    // The name rule: continue shows exactly while the name is not blank.
    bool continueVisible() const { return !m_playerName.isEmpty(); }
    void cmdcontinue_Click();

Q_SIGNALS:
    void changed();
    // A continue that passed both refusals: the lobby takes over from here, on a link that keeps
    // the side and whether it is practice.
    void continued(Role role, bool practice, const QString& address);

private:
    void updateSearch();
    void remember();
    static bool refused(const QString& address) { return address.startsWith(QStringLiteral("127")); }

    Game& m_game;
    QString m_playerName = PlayerLists::kDefaultName;
    QString m_address = kDefaultAddress;
    Role m_role = Role::Host;
    bool m_practice = false;
    computer::Level m_computerLevel = computer::kDefaultLevel;
    QString m_stats = QStringLiteral("Stats: ");
    QString m_hint;
    bool m_selectAddress = false;
    bool m_addressTyped = false; // a prefilled address is there to be replaced
    bool m_addressKept = false;  // the settings' address, which the profile's does not replace
    DiscoveryBrowser m_search;
};
