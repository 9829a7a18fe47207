/*
 * Checks the player setup screen reached through Game::player: how it cleans the typed name, when
 * Continue goes ahead, which address it offers and stores, and which hint and stats lines it
 * shows. Each test gives a fresh TestPlatform to a Game and drives the screen through its setters
 * and click handlers as a player would. It then reads back the screen, the profile lists and the
 * sounds played. Tests that span several start-ups reuse one platform through nextRun, so what one
 * Game keeps is there for the next.
 */
#include "profile_tests.h"

#include "app/game.h"
#include "fake_platform.h"
#include "profile/frm_player.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

void TestSetup::nameRule()
{
    TestPlatform platform;
    Game game(platform.take());
    FrmPlayer& setup = game.player();

    setup.setPlayerName("   Ann  ");
    // Leading blanks go at once, so "   Ann  " reads back as "Ann  ".
    QCOMPARE(setup.playerName(), QStringLiteral("Ann  ")); // trailing blanks wait for continue
    QVERIFY(setup.continueVisible());
    // Empty and blank-only names both hide Continue.
    setup.setPlayerName("");
    QVERIFY(!setup.continueVisible());
    setup.setPlayerName("    ");
    QVERIFY(!setup.continueVisible());
    setup.setPlayerName("B");
    QVERIFY(setup.continueVisible());
    // However it got there, a name is at most 24 characters.
    setup.setPlayerName("  " + QStringLiteral("n").repeated(30));
    // The 24-character cap is applied after the leading blanks are dropped: 2 blanks plus 30
    // letters leave 24 letters, not 22.
    QCOMPARE(setup.playerName(), QStringLiteral("n").repeated(24));
}

void TestSetup::continueRules_data()
{
    QTest::addColumn<bool>("join");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("proceeds");
    QTest::addColumn<QString>("storedName");
    // join picks the role, proceeds says whether continued is emitted, and storedName is the
    // profile's Name detail afterwards, which stays "New Player" on every refusal.
    QTest::newRow("host") << false << "127.0.0.1"
                          << "Ann" << true << "Ann";
    QTest::newRow("join loopback refused") << true << "127.0.0.1"
                                           << "Ann" << false << "New Player";
    QTest::newRow("join 127 prefix refused") << true << "127.1.2.3"
                                             << "Ann" << false << "New Player";
    QTest::newRow("join blank before loopback") << true << " 127.0.0.1"
                                                << "Ann" << true << "Ann";
    // Only addresses starting "127" are refused; rows that proceed connect, so to this machine only.
    QTest::newRow("join other loopback form") << true << "::1"
                                              << "Ann" << true << "Ann";
    QTest::newRow("join localhost") << true << "localhost"
                                    << "Ann" << true << "Ann";
    // Hosting never checks the address, so this row is refused for its name alone and gets the
    // name hint.
    QTest::newRow("default name refused") << false << "127.0.0.1"
                                          << "New Player" << false << "New Player";
    // The name is trimmed before it is compared with the default, so trailing blanks don't get
    // past the check; the comparison is case-sensitive, as the next row shows.
    QTest::newRow("default name with blanks refused") << false << "x"
                                                      << "New Player  " << false << "New Player";
    QTest::newRow("default name in other case") << false << "x"
                                                << "new player" << true << "new player";
    QTest::newRow("name trimmed") << false << "x"
                                  << "Ann   " << true << "Ann";
}

void TestSetup::continueRules()
{
    QFETCH(bool, join);
    QFETCH(QString, address);
    QFETCH(QString, name);
    QFETCH(bool, proceeds);
    QFETCH(QString, storedName);

    TestPlatform platform;
    FakeSounds* sounds = platform.sounds;
    Game game(platform.take());
    FrmPlayer& setup = game.player();
    QSignalSpy continued(&setup, &FrmPlayer::continued);
    setup.selectRole(join ? Role::Join : Role::Host);
    setup.setAddress(address);
    setup.setPlayerName(name);
    // Continue checks, stores and moves on in one step; everything below reads its effects.
    setup.cmdcontinue_Click();

    QCOMPARE(continued.size(), proceeds ? 1 : 0);
    QCOMPARE(game.lists().detail(Detail::Name), storedName);
    QCOMPARE(sounds->played, proceeds ? QStringList { "click.wav" } : QStringList {});
    // A refusal makes no sound and shows no box, but the hint line says why.
    const QString why = !proceeds && join && address.startsWith("127") ? FrmPlayer::kHintLoopback
        : !proceeds                                                    ? FrmPlayer::kHintName
                                                                       : QString();
    // The loopback hint goes only to a refused join whose address starts "127"; every other
    // refusal is put down to the name.
    QCOMPARE(setup.hint(), why);
    QCOMPARE(game.yourName(), proceeds ? storedName : QString());
    QCOMPARE(game.lists().detail(Detail::Address), proceeds && join ? address : QStringLiteral("127.0.0.1"));
    // A refused Continue may leave the setup screen showing; one that goes ahead must have left
    // it.
    QVERIFY(!game.isShowing(Screen::Player) || !proceeds);
}

void TestSetup::hostKeepsLastAddress()
{
    TestPlatform platform;
    Game game(platform.take());
    FrmPlayer& setup = game.player();
    game.lists().setDetail(Detail::Address, "10.1.1.1");
    setup.setPlayerName("Ann");
    setup.setAddress("10.9.9.9");
    setup.selectRole(Role::Host);
    QVERIFY(!setup.addressEnabled());
    setup.cmdcontinue_Click();
    QCOMPARE(game.lists().detail(Detail::Address), QStringLiteral("10.1.1.1"));
    // Choosing Join enables the field again.
    setup.optJoin_Click();
    QVERIFY(setup.addressEnabled());
}

// The address offered: the one kept from the last join, else the profile's, else localhost; never
// one the screen would refuse.
void TestSetup::prefilledAddress_data()
{
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("offered");
    // kept is put under kAddressSetting before the Game starts, profile is what offerAddress gets,
    // and offered is what the field then shows; with nothing else to offer, "localhost" takes the
    // place of a "127" address.
    QTest::newRow("a new player") << QString() << "127.0.0.1" << "localhost";
    QTest::newRow("the profile's") << QString() << "10.1.1.1" << "10.1.1.1";
    QTest::newRow("the kept one first") << "10.2.2.2" << "10.1.1.1" << "10.2.2.2";
    QTest::newRow("a kept loopback address") << "127.0.0.1" << "127.0.0.1" << "localhost";
    QTest::newRow("a kept loopback address, the profile's") << "127.0.0.1" << "10.1.1.1" << "10.1.1.1";
}

void TestSetup::prefilledAddress()
{
    QFETCH(QString, kept);
    QFETCH(QString, profile);
    QFETCH(QString, offered);
    TestPlatform platform;
    // Written straight to the settings file before the Game is built, as an earlier run would have
    // left it.
    if (!kept.isEmpty())
        QVERIFY(SettingsStore::inFile(platform.settingsPath())->setValue(FrmPlayer::kAddressSetting, kept));
    Game game(platform.take());
    game.player().offerAddress(profile);
    QCOMPARE(game.player().address(), offered);
    game.player().optJoin_Click();
    QVERIFY(game.player().selectAddress()); // offered, not typed: typing replaces it
}

// Join and the address joined are there at the next start; hosting later makes Host the choice again.
void TestSetup::remembersJoinAndTheAddress()
{
    TestPlatform platform;
    QTcpServer host;
    // Port 0 lets the system pick a free port, so the join in the first run has something on this
    // machine to reach.
    QVERIFY(host.listen(QHostAddress::LocalHost, 0));
    const QString address = QStringLiteral("localhost:%1").arg(host.serverPort());
    {
        Game game(platform.take());
        QVERIFY(game.player().role() == Role::Host);
        game.player().setPlayerName("Ann");
        game.player().optJoin_Click();
        game.player().setAddress(address);
        game.player().cmdcontinue_Click();
        QVERIFY(!game.isShowing(Screen::Player));
    }
    FakeBoxes* boxes = nullptr;
    {
        Game game(platform.nextRun(boxes));
        // The profile's address is offered here, but the address kept from the join must win over
        // it.
        game.player().offerAddress("10.1.1.1");
        QVERIFY(game.player().role() == Role::Join);
        QCOMPARE(game.player().address(), address);
        game.player().setPlayerName("Ann");
        // Switching to Host and continuing makes Host the choice at the next start, while the kept
        // join address stays, as the last check shows.
        game.player().optServer_Click();
        game.player().cmdcontinue_Click();
        QVERIFY(!game.isShowing(Screen::Player));
    }
    Game game(platform.nextRun(boxes));
    QVERIFY(game.player().role() == Role::Host);
    QCOMPARE(game.player().address(), address);
}

// The hint goes as soon as the player changes what it was about; Join over the offered address
// selects it; the hosts' hint is hidden while the computer joins by itself.
void TestSetup::hints()
{
    TestPlatform platform;
    Game game(platform.take());
    FrmPlayer& setup = game.player();
    // With the default name, Continue is refused with the name hint.
    setup.cmdcontinue_Click();
    QCOMPARE(setup.hint(), FrmPlayer::kHintName);
    setup.setPlayerName("Ann");
    // Any change to the name clears the hint before Continue is pressed again.
    QCOMPARE(setup.hint(), QString());

    QVERIFY(setup.hostHintVisible());
    setup.optJoin_Click();
    // Choosing Join over the offered default address selects it, so typing replaces it whole.
    QVERIFY(setup.selectAddress());
    QCOMPARE(setup.address(), FrmPlayer::kDefaultAddress);
    setup.setAddress("127.0.0.1");
    setup.cmdcontinue_Click();
    QCOMPARE(setup.hint(), FrmPlayer::kHintLoopback);
    setup.setAddress("localhost");
    // Editing the address clears the loopback hint and drops the selection.
    QCOMPARE(setup.hint(), QString());
    QVERIFY(!setup.selectAddress());
    setup.optServer_Click();
    setup.optJoin_Click();
    QVERIFY(!setup.selectAddress()); // a typed address is kept as it is

    setup.optComputer_Click();
    // Computer hides the host hint; Host shows it again.
    QVERIFY(!setup.hostHintVisible());
    setup.optServer_Click();
    QVERIFY(setup.hostHintVisible());
}

// The stats line is written each time the setup screen shows, from the profile as it is then.
void TestSetup::statsFollowTheProfile()
{
    TestPlatform platform;
    Game game(platform.take());
    game.showScreen(Screen::Player);
    // The default profile's line ends with its name in parentheses; once the name is Ann it has no
    // such ending, and a count of one takes the singular "win".
    QCOMPARE(game.player().stats(), QStringLiteral("Stats: 200 credits, 0 wins, 0 losses, 0 disconnects (New Player)"));
    game.hideScreen(Screen::Player);
    game.lists().setDetail(Detail::Name, "Ann");
    // These changes are made with the screen hidden, so they show only because the line is
    // rewritten on the next show.
    game.lists().setNumber(Detail::Credits, 260);
    game.lists().add(Detail::Wins, 1);
    game.showScreen(Screen::Player);
    QCOMPARE(game.player().stats(), QStringLiteral("Stats: 260 credits, 1 win, 0 losses, 0 disconnects"));
}
