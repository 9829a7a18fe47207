#include "profile_tests.h"

#include "app/game.h"
#include "fake_platform.h"
#include "profile/frm_player.h"

#include <QSignalSpy>
#include <QTest>

void TestSetup::nameRule()
{
    TestPlatform platform;
    Game game(platform.take());
    FrmPlayer& setup = game.player();

    setup.setPlayerName("   Ann  ");
    QCOMPARE(setup.playerName(), QStringLiteral("Ann  ")); // trailing blanks wait for continue
    QVERIFY(setup.continueVisible());
    setup.setPlayerName("");
    QVERIFY(!setup.continueVisible());
    setup.setPlayerName("    ");
    QVERIFY(!setup.continueVisible());
    setup.setPlayerName("B");
    QVERIFY(setup.continueVisible());
    // However it got there, a name is at most 24 characters.
    setup.setPlayerName("  " + QStringLiteral("n").repeated(30));
    QCOMPARE(setup.playerName(), QStringLiteral("n").repeated(24));
}

void TestSetup::continueRules_data()
{
    QTest::addColumn<bool>("join");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("proceeds");
    QTest::addColumn<QString>("storedName");
    QTest::newRow("host") << false << "127.0.0.1" << "Ann" << true << "Ann";
    QTest::newRow("join loopback refused") << true << "127.0.0.1" << "Ann" << false << "New Player";
    QTest::newRow("join 127 prefix refused") << true << "127.1.2.3" << "Ann" << false << "New Player";
    QTest::newRow("join blank before loopback") << true << " 127.0.0.1" << "Ann" << true << "Ann";
    // Only addresses starting "127" are refused; rows that proceed connect, so to this machine only.
    QTest::newRow("join other loopback form") << true << "::1" << "Ann" << true << "Ann";
    QTest::newRow("join localhost") << true << "localhost" << "Ann" << true << "Ann";
    QTest::newRow("default name refused") << false << "127.0.0.1" << "New Player" << false << "New Player";
    QTest::newRow("default name with blanks refused") << false << "x" << "New Player  " << false << "New Player";
    QTest::newRow("default name in other case") << false << "x" << "new player" << true << "new player";
    QTest::newRow("name trimmed") << false << "x" << "Ann   " << true << "Ann";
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
    setup.cmdcontinue_Click();

    QCOMPARE(continued.size(), proceeds ? 1 : 0);
    QCOMPARE(game.lists().detail(Detail::Name), storedName);
    QCOMPARE(sounds->played, proceeds ? QStringList { "click.wav" } : QStringList {});
    QCOMPARE(game.yourName(), proceeds ? storedName : QString());
    QCOMPARE(game.lists().detail(Detail::Address), proceeds && join ? address : QStringLiteral("127.0.0.1"));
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
    setup.optJoin_Click();
    QVERIFY(setup.addressEnabled());
}
