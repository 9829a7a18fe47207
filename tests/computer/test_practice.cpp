// Practice from the setup screen: "Computer" hosts, the computer player joins and greets, and goes
// when the player quits; a computer player that cannot start leaves the player on the setup screen.

#include "app/game.h"
#include "app/link.h"
#include "computer/practice_partner.h"
#include "fake_platform.h"
#include "lobby/frm_connect.h"
#include "peer_feed.h"
#include "process_group.h"
#include "profile/frm_player.h"
#include "profile/frm_splash.h"
#include "profile/profile_lock.h"
#include "run_tests.h"
#include "ui/colours.h"
#include "ui/screen_flow.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QTest>

#include <unistd.h>

// Checks practice against the computer player by driving the game's setup screen inside the test
// process. Choosing "Computer" hosts a lobby on the game's port, and a computer::PracticePartner
// given that same port runs the separate program, which joins and greets; the player's /quit then
// ends both. chooseComputer is the shared path from the start screen to pressing Return, with an
// optional level stepped in by arrow keys. Other tests check that the level is stored in the
// settings file, that a peer quitting raises one information box, and that a partner that never
// joins sends the player back to setup. BoxIcon is declared a metatype so it can be a data column
// read by QFETCH.
Q_DECLARE_METATYPE(BoxIcon)

class TestPractice : public QObject {
    Q_OBJECT

private:
    static QString computerProgram()
    {
        return QDir(qEnvironmentVariable("KELVEX_GAME_DIR")).filePath(computer::PracticePartner::kProgram);
    }

    // Writes a PNG of the widget into KELVEX_SCREENS_DIR, or into a kelvex-screens folder under
    // the temp directory when that is unset, creating the folder first. A QVERIFY here returns
    // only from this helper, not from the calling test.
    static void save(QWidget* widget, const QString& name)
    {
        const QDir out(qEnvironmentVariable("KELVEX_SCREENS_DIR", QDir::temp().filePath("kelvex-screens")));
        QDir().mkpath(out.path());
        QVERIFY(widget->grab().toImage().save(out.filePath(name + ".png")));
    }

    // Start screen passed, name typed, "Computer" chosen with the keyboard, and the level when one is given.
    static void chooseComputer(Game& game, ScreenFlow& flow, const QString& level = QString())
    {
        game.start();
        // Continue is pressed only once loading has finished, so that the Player screen checked
        // next is the one shown.
        QTRY_VERIFY(game.splash().loadComplete());
        game.splash().Continue();
        QVERIFY(game.isShowing(Screen::Player));
        QWidget* screen = flow.widget(Screen::Player);
        game.player().setPlayerName(QStringLiteral("Tess"));
        auto* option = screen->findChild<QRadioButton*>(QStringLiteral("optComputer"));
        QVERIFY(option);
        option->setFocus();
        // Space on the focused radio button selects it as a user would, and practice() must then
        // report true.
        QTest::keyClick(option, Qt::Key_Space);
        QVERIFY(game.player().practice());
        auto* levels = screen->findChild<QComboBox*>(QStringLiteral("cboLevel"));
        QVERIFY(levels && levels->isVisible());
        if (!level.isEmpty()) {
            levels->setFocus();
            const int index = levels->findText(level);
            QVERIFY(index >= 0);
            // At least one key is always pressed. With the wanted level already current, say at
            // index 1, Up moves to 0 and the loop's Down returns to 1, so the choice still arrives
            // through the keyboard.
            QTest::keyClick(levels, index > levels->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
            while (levels->currentIndex() != index)
                QTest::keyClick(levels, index > levels->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
            // The game's stored level must map back to the same text through computer::levelName.
            QCOMPARE(QString::fromLatin1(computer::levelName(game.player().computerLevel())), level);
        }
        save(screen, level.isEmpty() ? QStringLiteral("setup-computer") : QStringLiteral("setup-computer-") + level);
        QTest::keyClick(screen, Qt::Key_Return);
    }

private Q_SLOTS:
    // The look is applied before any widget is grabbed, so the saved screens show it.
    void initTestCase() { colours::applyLook(*qApp); }

    void meetsTheComputerAndItEndsWithTheGame()
    {
        QVERIFY2(QFile::exists(computerProgram()), qPrintable(computerProgram()));
        TestPlatform platform;
        platform.installArchiver();
        // The free port is given to both the game and the partner, which is how the computer
        // player finds the game's lobby.
        const quint16 port = freePort();
        Platform pieces = platform.take();
        pieces.port = port;
        Game game(std::move(pieces));
        ScreenFlow flow(game);
        computer::PracticePartner partner(game, computerProgram(), QDir(platform.path(QStringLiteral("computer"))),
            port, { QStringLiteral("--time-scale"), QStringLiteral("0.05") });

        chooseComputer(game, flow, QStringLiteral("normal"));
        QTRY_VERIFY(partner.isRunning());
        // The pid is kept to compare process groups and, later, to see the process disappear from
        // /proc.
        const qint64 pid = partner.processId();
        // A Ctrl+C in the terminal reaches the game's process group, never the partner's.
        QVERIFY(processGroupOf(pid) > 0);
        QVERIFY(processGroupOf(pid) != ::getpgrp());
        // The long timeout allows for the partner program starting, connecting and sending its
        // greeting.
        QTRY_VERIFY_WITH_TIMEOUT(game.link().lobby()
                && game.link().lobby()->txtOutput().contains(
                    QStringLiteral("Computer: Hello Tess, good luck! I play at level normal.")),
            30000);
        QCOMPARE(game.opponentName(), QStringLiteral("Computer"));
        save(flow.widget(Screen::Connect), QStringLiteral("lobby-computer"));

        game.link().lobby()->setTxtSend(QStringLiteral("/quit"));
        game.link().lobby()->txtSend_KeyPress(FrmConnect::kEnterKey);
        QTRY_VERIFY(game.hasEnded());
        // The partner's /proc entry vanishing shows its process ended after the game did.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(QStringLiteral("/proc/%1").arg(pid)), 15000);
        // Its own folder, with no copy of the archiver: that stays with the program.
        QVERIFY(QDir(platform.path(QStringLiteral("computer"))).exists());
        // installArchiver was called for this platform, yet the computer's folder must not hold
        // its own kvxdata.dat.
        QVERIFY(!QFile::exists(platform.path(QStringLiteral("computer/kvxdata.dat"))));
    }

    // The level is offered only with "Computer", and the last one chosen is there at the next start.
    void remembersTheLevel()
    {
        TestPlatform platform;
        platform.installArchiver();
        const QString settings = platform.settingsPath();
        {
            Game game(platform.take());
            ScreenFlow flow(game);
            // Hard is the level before anything has been chosen.
            QCOMPARE(game.player().computerLevel(), computer::Level::Hard);
            game.start();
            QTRY_VERIFY(game.splash().loadComplete());
            game.splash().Continue();
            QWidget* screen = flow.widget(Screen::Player);
            auto* levels = screen->findChild<QComboBox*>(QStringLiteral("cboLevel"));
            QVERIFY(levels);
            // isVisibleTo judges the combo relative to the screen, whether or not the screen's
            // window is shown.
            QVERIFY(!levels->isVisibleTo(screen));
            game.player().optComputer_Click();
            QVERIFY(levels->isVisibleTo(screen));
            QCOMPARE(levels->currentText(), QStringLiteral("hard"));
            levels->setCurrentIndex(levels->findText(QStringLiteral("easy")));
            // setCurrentIndex does not emit activated, so the signal is emitted by hand to reach
            // the player's handler as a user's pick would.
            Q_EMIT levels->activated(levels->currentIndex());
            QCOMPARE(game.player().computerLevel(), computer::Level::Easy);
            game.player().optJoin_Click();
            QVERIFY(!levels->isVisibleTo(screen));
        }
        // A fresh platform reads the first one's settings file, so only the stored level carries
        // over.
        TestPlatform again;
        Platform pieces = again.take();
        pieces.settings = SettingsStore::inFile(settings);
        Game game(std::move(pieces));
        QCOMPARE(game.player().computerLevel(), computer::Level::Easy);
        // A setting the game does not know leaves the default.
        SettingsStore::inFile(settings)->setValue(FrmPlayer::kLevelSetting, QStringLiteral("expert"));
        TestPlatform third;
        Platform others = third.take();
        others.settings = SettingsStore::inFile(settings);
        QCOMPARE(Game(std::move(others)).player().computerLevel(), computer::Level::Hard);
    }

    // Leaving between matches is a plain notice, not a warning; a human's says who left and what next.
    void theComputerLeavingIsANotice_data()
    {
        QTest::addColumn<bool>("practice");
        QTest::addColumn<BoxIcon>("icon");
        QTest::addColumn<QString>("text");
        QTest::newRow("practice") << true << BoxIcon::Information << "The computer player has left the game.";
        QTest::newRow("a human") << false << BoxIcon::Information
                                 << "Opponent has quit!\nComputer left the lobby. Choose Host or Join to play again.";
    }

    void theComputerLeavingIsANotice()
    {
        QFETCH(bool, practice);
        QFETCH(BoxIcon, icon);
        QFETCH(QString, text);
        TestPlatform platform;
        Platform pieces = platform.take();
        pieces.port = freePort();
        Game game(std::move(pieces));
        game.player().setPlayerName(QStringLiteral("Tess"));
        if (practice)
            game.player().optComputer_Click();
        game.player().cmdcontinue_Click();
        QVERIFY(game.link().lobby());
        // TCPConnected is called directly and feedPeer supplies the peer's lines, so no real
        // opponent is needed.
        game.link().lobby()->TCPConnected();
        feedPeer(game, QStringLiteral("[Name]Computer"));
        feedPeer(game, QStringLiteral("[Quit]"));
        QTRY_VERIFY(game.isShowing(Screen::Player));
        // Exactly one box is shown; its icon and text come from the data row.
        QCOMPARE(platform.boxes->shown.size(), 1);
        QCOMPARE(platform.boxes->shown.first().request.icon, icon);
        QCOMPARE(platform.boxes->shown.first().request.text, text);
    }

    // A partner that never joins: the player is sent back to the setup screen with why, never left
    // waiting in the lobby.
    void aComputerThatNeverJoins_data()
    {
        QTest::addColumn<bool>("programThere");
        QTest::addColumn<QString>("why");
        QTest::newRow("no program") << false << "could not be started";
        // Its profile held by another copy: it ends at once.
        QTest::newRow("its profile in use") << true << "could not be opened";
    }

    void aComputerThatNeverJoins()
    {
        QFETCH(bool, programThere);
        QFETCH(QString, why);
        TestPlatform platform;
        platform.installArchiver();
        const quint16 port = freePort();
        Platform pieces = platform.take();
        pieces.port = port;
        Game game(std::move(pieces));
        ScreenFlow flow(game);
        const QDir computerFolder(platform.path(QStringLiteral("computer")));
        // The computer's folder is created and locked by another ProfileLock first, so a program
        // that does start finds its profile in use; in the "no program" row the start fails before
        // the lock matters.
        QVERIFY(computerFolder.mkpath(QStringLiteral(".")));
        ProfileLock otherCopy(computerFolder);
        QCOMPARE(otherCopy.take(), ProfileLock::Outcome::Locked);
        computer::PracticePartner partner(
            game, programThere ? computerProgram() : platform.path(QStringLiteral("no-such-program")), computerFolder, port);
        chooseComputer(game, flow);
        // Every box's text is searched for the reason, with time for the program to start and
        // exit.
        QTRY_VERIFY_WITH_TIMEOUT(platform.boxes->texts().join(QLatin1Char('\n')).contains(why), 20000);
        QTRY_VERIFY(game.isShowing(Screen::Player));
        QVERIFY(!game.isShowing(Screen::Connect));
        // The partner must also have stopped, not only the screen gone back.
        QVERIFY(!partner.isRunning());
    }
};

int main(int argc, char** argv)
{
    // QApplication rather than QCoreApplication, because these tests create widgets and grab
    // images of them.
    QApplication app(argc, argv);
    return runTest<TestPractice>(argc, argv);
}

#include "test_practice.moc"
