// "How to play" and the settings window: the help's words against the game's own numbers, the
// level chooser and the manual page; each setting stored under its key and acted on.

#include "app/game.h"
#include "app/game_settings.h"
#include "app/sounds.h"
#include "cards/price_lists.h"
#include "computer/level.h"
#include "fake_platform.h"
#include "match/frm_main_screen.h"
#include "match/how_to_play.h"
#include "screenshot.h"
#include "ui/help_window.h"
#include "ui/label_button.h"
#include "ui/screen_flow.h"
#include "ui/settings_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>

namespace {

// A game on its setup screen, with the screens made as the program makes them.
struct SetupGame {
    SetupGame()
        : game(platform.take())
        , flow(game)
    {
        // setup() and the tests below all use the Player screen's widget, so that screen is shown
        // before any test begins.
        game.showScreen(Screen::Player);
    }
    QWidget* setup() const { return flow.widget(Screen::Player); }
    // "(none)" marks a key that was never written, so it fails against every value a test expects.
    QString stored(const QString& key) { return game.settings().value(key, QStringLiteral("(none)")); }

    // Members are built in declaration order. platform must exist before game takes from it, and
    // game before flow is built on it.
    TestPlatform platform;
    Game game;
    ScreenFlow flow;
};

void closeWindows()
{
    // cleanup() runs this after every test, so each test starts with no current help or settings
    // window; helpOpens checks that.
    if (HelpWindow* help = HelpWindow::current())
        delete help;
    if (SettingsWindow* settings = SettingsWindow::current())
        delete settings;
}

// The price lines of the help as the player reads them: kind name to the prices by value 1..6.
QMap<QString, QStringList> pricesRead(const QString& text)
{
    QMap<QString, QStringList> read;
    // MultilineOption lets ^ and $ match at each line. For example, "plus cards: 1 for 10, 2 for
    // 20 credits" reads as plus → ("10", "20").
    const QRegularExpression line(QStringLiteral("^(plus|minus|flip) cards: (.*) credits$"),
        QRegularExpression::MultilineOption);
    for (auto found = line.globalMatch(text); found.hasNext();) {
        const QRegularExpressionMatch match = found.next();
        QStringList prices;
        // One digit for the value, which is enough for values 1..6.
        const QRegularExpression each(QStringLiteral("(\\d) for (\\d+)"));
        int value = 1;
        for (auto price = each.globalMatch(match.captured(2)); price.hasNext(); ++value) {
            const QRegularExpressionMatch one = price.next();
            // Values must run 1, 2, 3… in order. A line reading "1 for 10, 3 for 30" stops at
            // value 2 and returns an empty map, dropping every kind read so far, so the
            // comparisons fail.
            if (one.captured(1).toInt() != value)
                return {};
            prices << one.captured(2);
        }
        read.insert(match.captured(1), prices);
    }
    return read;
}

// The manual page's text as a reader sees it: its requests dropped, its escapes resolved.
QString manualText()
{
    // The page is read from the source tree; if it cannot be opened, the text is empty and
    // manualPageHasTheRulesAndKeys fails at its first check.
    QFile page(QStringLiteral(KELVEX_SOURCE_DIR "/data/man/kelvex.6.in"));
    if (!page.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(page.readAll()).split(u'\n')) {
        // Lines starting with '.' are dropped whole, together with any text they carry.
        if (line.startsWith(u'.'))
            continue;
        // Only these two escapes are resolved, so a help line holding any other escaped character
        // would not be found.
        lines << QString(line).replace(QStringLiteral("\\-"), QStringLiteral("-")).replace(QStringLiteral("\\(aq"), QStringLiteral("'"));
    }
    return lines.join(u'\n');
}

} // namespace

class TestHelpSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { closeWindows(); }
    void helpShowsTheGamesNumbers();
    void levelChooserTellsTheLevels();
    void manualPageHasTheRulesAndKeys();
    void helpOpens_data();
    void helpOpens();
    void settingsDefaults();
    void settingStoredAndActedOn_data();
    void settingStoredAndActedOn();
    void unwritableSettingsLoseNothing();
    void windowsOpenFullScreen();
    void screenshots();
};

// The prices are the shop's, the levels the chooser's, the table's keys the keys the table answers.
void TestHelpSettings::helpShowsTheGamesNumbers()
{
    SetupGame setup;
    const QString text = HelpWindow::open(setup.game, setup.setup())->plainText();
    const PriceLists prices = PriceLists::standard();
    const QMap<QString, QStringList> read = pricesRead(text);
    // mid(1) skips entry 0 of each list, so the six prices read for values 1..6 are compared with
    // entries 1 onward.
    QCOMPARE(read.value(QStringLiteral("plus")), prices.pPrices.mid(1));
    QCOMPARE(read.value(QStringLiteral("minus")), prices.mPrices.mid(1));
    QCOMPARE(read.value(QStringLiteral("flip")), prices.fprices.mid(1));
    for (const QString& line : how_to_play::levelLines())
        QVERIFY2(text.contains(line), qPrintable(line));
    const QStringList keys = how_to_play::keyLines();
    // Key names are built the way QKeySequence prints them, e.g. "F5: " if that were the key. Each
    // of the two table keys must start some key line.
    for (const Qt::Key key : { FrmMainScreen::kEndTurnKey, FrmMainScreen::kStandKey }) {
        const QString name = QKeySequence(key).toString() + QStringLiteral(": ");
        QVERIFY2(std::any_of(keys.begin(), keys.end(), [&](const QString& line) { return line.startsWith(name); }),
            qPrintable(name));
    }
    // Every key line must also appear in the help itself.
    for (const QString& line : keys)
        QVERIFY2(text.contains(line), qPrintable(line));
}

void TestHelpSettings::levelChooserTellsTheLevels()
{
    SetupGame setup;
    auto* levels = setup.setup()->findChild<QComboBox*>(QStringLiteral("cboLevel"));
    QVERIFY(levels);
    QStringList tips;
    for (int i = 0; i < levels->count(); ++i)
        tips << levels->itemData(i, Qt::ToolTipRole).toString();
    QCOMPARE(tips, how_to_play::levelLines());
    // The tooltips, in combo order, must equal the level lines, and there must be one entry for
    // each level.
    QCOMPARE(tips.size(), int(computer::kLevels.size()));
}

// Every line of the help, the prices too, stands in kelvex(6) as the help words it.
void TestHelpSettings::manualPageHasTheRulesAndKeys()
{
    const QString manual = manualText();
    QVERIFY(!manual.isEmpty());
    // The sections are built from the standard prices, so the price lines must also stand in the
    // manual word for word.
    for (const how_to_play::Section& section : how_to_play::sections(PriceLists::standard())) {
        for (const QString& line : section.lines)
            QVERIFY2(manual.contains(line), qPrintable(QStringLiteral("kelvex.6.in lacks: ") + line));
    }
}

// F1 in whatever has the keys, and the help button.
void TestHelpSettings::helpOpens_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("F1 in the setup window") << "window";
    QTest::newRow("F1 in a text field") << "field";
    QTest::newRow("F1 in a window of its own") << "other window";
    QTest::newRow("the help button") << "button";
}

void TestHelpSettings::helpOpens()
{
    QFETCH(QString, how);
    SetupGame setup;
    QWidget* window = setup.setup();
    // A top-level widget the setup screen does not own; F1 pressed there must still open the help.
    QWidget table; // as the table or deck window: one the setup screen does not own
    QVERIFY(!HelpWindow::current());
    if (how == QLatin1String("window")) {
        QTest::keyClick(window, Qt::Key_F1);
    } else if (how == QLatin1String("field")) {
        QTest::keyClick(window->findChild<QLineEdit*>(QStringLiteral("txtIP")), Qt::Key_F1);
    } else if (how == QLatin1String("other window")) {
        QTest::keyClick(&table, Qt::Key_F1);
    } else {
        QTest::mouseClick(window->findChild<LabelButton*>(QStringLiteral("cmdHelp")), Qt::LeftButton);
    }
    QVERIFY(HelpWindow::current());
    QCOMPARE(HelpWindow::current()->windowTitle(), QStringLiteral("How to play"));
    // A second press brings up the same window.
    QTest::keyClick(window, Qt::Key_F1);
    int open = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        open += qobject_cast<HelpWindow*>(widget) ? 1 : 0;
    QCOMPARE(open, 1);
}

void TestHelpSettings::settingsDefaults()
{
    SetupGame setup;
    QTest::mouseClick(setup.setup()->findChild<LabelButton*>(QStringLiteral("cmdSettings")), Qt::LeftButton);
    SettingsWindow* window = SettingsWindow::current();
    QVERIFY(window);
    // A new SetupGame's settings: sound on at volume 100, windowed, router port on, wagers with
    // unproven games off.
    QVERIFY(window->findChild<QCheckBox*>(QStringLiteral("chkSound"))->isChecked());
    QCOMPARE(window->findChild<QSlider*>(QStringLiteral("sldVolume"))->value(), 100);
    QVERIFY(!window->findChild<QCheckBox*>(QStringLiteral("chkFullScreen"))->isChecked());
    QVERIFY(window->findChild<QCheckBox*>(QStringLiteral("chkOpenRouterPort"))->isChecked());
    QVERIFY(!window->findChild<QCheckBox*>(QStringLiteral("chkWagerUnproven"))->isChecked());
}

void TestHelpSettings::settingStoredAndActedOn_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value"); // a check box: 1 on, 0 off; the slider: its value
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    // Each row moves one control away from its default, so the checks below expect the default for
    // every other key.
    QTest::newRow("sound off") << "chkSound" << 0 << game_settings::kSoundOn << "false";
    QTest::newRow("volume") << "sldVolume" << 40 << game_settings::kSoundVolume << "40";
    QTest::newRow("silent") << "sldVolume" << 0 << game_settings::kSoundVolume << "0";
    QTest::newRow("full screen") << "chkFullScreen" << 1 << game_settings::kFullScreen << "true";
    QTest::newRow("router port off") << "chkOpenRouterPort" << 0 << game_settings::kOpenRouterPort << "false";
    QTest::newRow("wagers with unproven games") << "chkWagerUnproven" << 1 << game_settings::kWagerUnproven << "true";
}

void TestHelpSettings::settingStoredAndActedOn()
{
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    SetupGame setup;
    SettingsWindow* window = SettingsWindow::open(setup.game, setup.setup());
    // findChild returns null for the wrong type, so a name that is not a check box is taken to be
    // the slider.
    if (auto* box = window->findChild<QCheckBox*>(control))
        box->setChecked(value != 0);
    else
        window->findChild<QSlider*>(control)->setValue(value);
    QCOMPARE(setup.stored(key), stored);

    // What the game does with it.
    setup.platform.sounds->played.clear();
    setup.game.PlayWav(sounds::win);
    // Only the sound-off row silences the game. The "silent" row sets volume 0 yet still records
    // the win sound, and checks a volume of 0.0; the 40 row checks 0.4.
    const bool soundOn = key != game_settings::kSoundOn;
    QCOMPARE(setup.platform.sounds->played, soundOn ? QStringList { sounds::win } : QStringList {});
    if (key == game_settings::kSoundVolume)
        QCOMPARE(setup.platform.sounds->volume, value / 100.0);
    QCOMPARE(setup.setup()->isFullScreen(), key == game_settings::kFullScreen);
    QCOMPARE(game_settings::wagerUnproven(setup.game.settings()), key == game_settings::kWagerUnproven);
    QCOMPARE(game_settings::openRouterPort(setup.game.settings()), key != game_settings::kOpenRouterPort);
    // The window shows what the file holds.
    closeWindows();
    window = SettingsWindow::open(setup.game, setup.setup());
    if (auto* box = window->findChild<QCheckBox*>(control))
        QCOMPARE(box->isChecked(), value != 0);
    else
        QCOMPARE(window->findChild<QSlider*>(control)->value(), value);
}

// A settings file that cannot be written: the player is told where, the control shows what the
// file still holds, and the file keeps every value.
void TestHelpSettings::unwritableSettingsLoseNothing()
{
    SetupGame setup;
    // A false return passes here, so volume 70 is written before the file is blocked, giving a
    // value other than the default to check afterwards.
    QVERIFY(!game_settings::setVolume(setup.game.settings(), 70));
    QVERIFY(blockSettings(setup.platform.settingsPath()));
    SettingsWindow* window = SettingsWindow::open(setup.game, setup.setup());
    auto* sound = window->findChild<QCheckBox*>(QStringLiteral("chkSound"));
    sound->setChecked(false);
    // QTRY waits for the message box, which may come after the click; exactly one must be shown.
    QTRY_COMPARE(setup.platform.boxes->shown.size(), 1);
    QVERIFY(setup.platform.boxes->texts().constFirst().contains(setup.game.settings().fileName()));
    QVERIFY(setup.platform.boxes->texts().constFirst().contains(QStringLiteral("Nothing was changed")));
    // The box springs back to on, matching what the file still holds.
    QVERIFY(sound->isChecked());
    QVERIFY(unblockSettings(setup.platform.settingsPath()));
    // A separate store reads the file after it is unblocked, so sound on and volume 70 are checked
    // from disk.
    auto again = SettingsStore::inFile(setup.platform.settingsPath());
    QVERIFY(game_settings::soundOn(*again));
    QCOMPARE(game_settings::volume(*again), 70);
}

// A game window shown while full screen is set takes the screen; the screens over it do not.
void TestHelpSettings::windowsOpenFullScreen()
{
    SetupGame setup;
    QVERIFY(!game_settings::setSwitch(setup.game.settings(), game_settings::kFullScreen, true));
    // Hiding and showing again applies the stored switch when the window is shown.
    setup.game.hideScreen(Screen::Player);
    setup.game.showScreen(Screen::Player);
    QVERIFY(setup.setup()->isFullScreen());
    // The settings window opened over the full-screen setup stays windowed.
    QVERIFY(!SettingsWindow::open(setup.game, setup.setup())->isFullScreen());
}

void TestHelpSettings::screenshots()
{
    SetupGame setup;
    HelpWindow* help = HelpWindow::open(setup.game, setup.setup());
    // Waiting for the window to be exposed lets it paint before it is grabbed; saveScreenshot
    // fails the test on an empty picture.
    QVERIFY(QTest::qWaitForWindowExposed(help));
    saveScreenshot(help, QStringLiteral("help-how-to-play"));
    SettingsWindow* settings = SettingsWindow::open(setup.game, setup.setup());
    QVERIFY(QTest::qWaitForWindowExposed(settings));
    saveScreenshot(settings, QStringLiteral("settings"));
    QVERIFY(QTest::qWaitForWindowExposed(setup.setup()));
    // The setup screen alone, grabbed after both windows have opened over it.
    saveScreenshot(setup.setup(), QStringLiteral("setup-help-settings"));
}

// Builds the application and runs this class's slots in declaration order, with cleanup() after
// each.
QTEST_MAIN(TestHelpSettings)
#include "test_help_settings.moc"
