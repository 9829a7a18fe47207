/*
 * Tests the game's widgets under Qt Test. It covers label buttons' colours through hover, press,
 * release, keys and focus, and the hover reset that returns them to normal when the pointer
 * reaches background or leaves the window. It also covers the WAV player's per-file effects, the
 * header and loudness of each generated sound, and message boxes that answer through a callback
 * after show returns and block other windows. Each widget test builds a fresh Form and waits for
 * it to be exposed before moving the mouse. Sound tests read the folder named by KELVEX_GAME_DIR,
 * which CTest sets.
 */
#include "ui/button_hover_reset.h"
#include "ui/colours.h"
#include "ui/label_button.h"
#include "ui/qt_message_boxes.h"
#include "ui/wav_player.h"

#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "paint_counter.h"

// These declarations let the enums sit in QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(BoxButtons)
Q_DECLARE_METATYPE(BoxAnswer)
Q_DECLARE_METATYPE(BoxIcon)

namespace {

// A small form as the screens build them: a full button, a hover-only one, a pair of
// caption-only buttons sharing a spot, and a text box that counts as background.
struct Form {
    // The window is declared first, so it is built before the children that take &window as parent
    // and destroyed after them; the children never outlive their parent.
    Form()
        : full(QStringLiteral("Play"), LabelButtonKind::Full, &window)
        , hoverOnly(QStringLiteral("Chat"), LabelButtonKind::HoverOnly, &window)
        , stand(QStringLiteral("Stand"), LabelButtonKind::CaptionOnly, &window)
        , endTurn(QStringLiteral("End turn"), LabelButtonKind::CaptionOnly, &window)
        , text(&window)
        , reset(new ButtonHoverReset(window))
    {
        colours::applyLook(window);
        window.resize(400, 300);
        // Buttons sit in two columns, x 10–110 and 150–250, at heights 10–40 and 60–90, so point
        // (5,5) or (20,10) inside a button always lands on that button.
        full.setGeometry(10, 10, 100, 30);
        hoverOnly.setGeometry(10, 60, 100, 30);
        stand.setGeometry(150, 10, 100, 30);
        endTurn.setGeometry(150, 60, 100, 30);
        // The text box is larger than any button and is registered below as background, so moving
        // into it resets hover as empty window space does.
        text.setGeometry(10, 150, 200, 100);
        pairButtons(stand, endTurn);
        reset->addBackground(text);
    }

    // Callers QVERIFY the result because mouse moves sent before the window is exposed do not
    // reach it.
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    QWidget window;
    LabelButton full;
    LabelButton hoverOnly;
    LabelButton stand;
    LabelButton endTurn;
    QPlainTextEdit text;
    ButtonHoverReset* reset; // owned by the window
};

// Pointer moves with no button held, through the window system as a real mouse.
void hoverOver(QWidget& widget, QPoint at = QPoint(5, 5)) { QTest::mouseMove(&widget, at); }
// Point (350,280) lies right of both button columns (x > 250) and below-right of the text box
// (10–210, 150–250), so it touches only the window itself.
void moveToBackground(Form& form) { QTest::mouseMove(&form.window, QPoint(350, 280)); }

// Both read at a byte offset without their own range check; generatedSounds checks that the file
// is longer than 44 bytes before reading header offsets up to 40+4.
quint32 le32(const QByteArray& bytes, int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }
quint16 le16(const QByteArray& bytes, int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }

QString soundsFolder() { return qEnvironmentVariable("KELVEX_GAME_DIR") + QStringLiteral("/sounds"); }

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name.
class TestUi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fullButtonColours();
    void releaseOutsideDoesNotClick();
    void hoverOnlyIgnoresPress();
    void captionOnlyPair();
    void largeControlCountsAsBackground();
    void leavingTheWindowResets();
    void keyboardActivates_data();
    void keyboardActivates();
    void focusShowsAsHover_data();
    void focusShowsAsHover();
    void sameColourDoesNotRepaint();
    void showbuttonShowsAndHides();

    void missingSoundIsSilent();
    void newSoundReplacesLast();
    void generatedSounds_data();
    void generatedSounds();

    void messageBoxAnswers_data();
    void messageBoxAnswers();
    void messageBoxBlocksOtherScreens();
};

void TestUi::fullButtonColours()
{
    Form form;
    QVERIFY(form.show());
    QSignalSpy clicked(&form.full, &LabelButton::clicked);
    QCOMPARE(form.full.colour(), colours::normal);

    hoverOver(form.full, QPoint(20, 10));
    QCOMPARE(form.full.colour(), colours::hover);

    QTest::mousePress(&form.full, Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(form.full.colour(), colours::pressed);
    // Moving while held keeps the pressed colour; hover takes over only after release.
    QTest::mouseMove(&form.full, QPoint(30, 12));
    QCOMPARE(form.full.colour(), colours::pressed);

    QTest::mouseRelease(&form.full, Qt::LeftButton, {}, QPoint(30, 12));
    // Release inside gives normal rather than hover even though the pointer stays on the button,
    // and emits clicked once.
    QCOMPARE(form.full.colour(), colours::normal);
    QCOMPARE(clicked.count(), 1);

    hoverOver(form.full, QPoint(40, 15));
    QCOMPARE(form.full.colour(), colours::hover);

    moveToBackground(form);
    QCOMPARE(form.full.colour(), colours::normal);
    QCOMPARE(clicked.count(), 1);
}

void TestUi::releaseOutsideDoesNotClick()
{
    Form form;
    QVERIFY(form.show());
    QSignalSpy clicked(&form.full, &LabelButton::clicked);

    QTest::mousePress(&form.full, Qt::LeftButton, {}, QPoint(20, 10));
    // Dragged off while held: it keeps the mouse and stays red.
    QTest::mouseMove(&form.full, QPoint(200, 200));
    QCOMPARE(form.full.colour(), colours::pressed);
    // The release at (200,200) lies far outside the 100x30 button, so no click is counted.
    QTest::mouseRelease(&form.full, Qt::LeftButton, {}, QPoint(200, 200));
    QCOMPARE(form.full.colour(), colours::normal);
    QCOMPARE(clicked.count(), 0);
}

void TestUi::hoverOnlyIgnoresPress()
{
    Form form;
    QVERIFY(form.show());
    QSignalSpy clicked(&form.hoverOnly, &LabelButton::clicked);

    hoverOver(form.hoverOnly, QPoint(20, 10));
    QCOMPARE(form.hoverOnly.colour(), colours::hover);
    // A hover-only button keeps the hover colour through press and release, yet release still
    // counts as one click.
    QTest::mousePress(&form.hoverOnly, Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(form.hoverOnly.colour(), colours::hover);
    QTest::mouseRelease(&form.hoverOnly, Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(form.hoverOnly.colour(), colours::hover);
    QCOMPARE(clicked.count(), 1);

    moveToBackground(form);
    QCOMPARE(form.hoverOnly.colour(), colours::normal);
}

void TestUi::captionOnlyPair()
{
    Form form;
    QVERIFY(form.show());

    hoverOver(form.stand);
    QCOMPARE(form.stand.colour(), colours::hover);
    QCOMPARE(form.endTurn.colour(), colours::normal);

    // Moving onto the paired button lights it and drops the other back to normal.
    hoverOver(form.endTurn);
    QCOMPARE(form.endTurn.colour(), colours::hover);
    QCOMPARE(form.stand.colour(), colours::normal);

    moveToBackground(form);
    QCOMPARE(form.stand.colour(), colours::normal);
    QCOMPARE(form.endTurn.colour(), colours::normal);
}

void TestUi::largeControlCountsAsBackground()
{
    Form form;
    QVERIFY(form.show());

    hoverOver(form.full);
    QCOMPARE(form.full.colour(), colours::hover);
    // (50,50) inside the text box is (60,200) in the window, on background, so the full button
    // returns to normal.
    hoverOver(form.text, QPoint(50, 50));
    QCOMPARE(form.full.colour(), colours::normal);
}

void TestUi::leavingTheWindowResets()
{
    Form form;
    QVERIFY(form.show());

    hoverOver(form.full);
    QCOMPARE(form.full.colour(), colours::hover);
    // Straight off the button and out of the window, never crossing the background.
    QTest::mouseMove(&form.full, QPoint(-60, -60) - form.full.pos());
    // The target was (-70,-70) from the button at (10,10), which is (-60,-60) in the window; this
    // check proves the reset came from leaving the window.
    QVERIFY(!form.window.geometry().contains(QCursor::pos()));
    QCOMPARE(form.full.colour(), colours::normal);
}

void TestUi::keyboardActivates_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("clicks");

    QTest::newRow("Return") << int(Qt::Key_Return) << 1;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << 1;
    QTest::newRow("a letter") << int(Qt::Key_A) << 0;
}

void TestUi::keyboardActivates()
{
    QFETCH(int, key);
    QFETCH(int, clicks);

    Form form;
    QVERIFY(form.show());
    QSignalSpy clicked(&form.full, &LabelButton::clicked);
    QTest::keyClick(&form.full, Qt::Key(key));
    // Return, Enter and Space each click once; a letter does nothing.
    QCOMPARE(clicked.count(), clicks);
    // A held key repeats; the button answers the first press only.
    QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
    // The last constructor argument marks the event as auto-repeat; it is sent straight to the
    // button so no matching release accompanies it.
    QCoreApplication::sendEvent(&form.full, &repeat);
    QCOMPARE(clicked.count(), clicks);
}

void TestUi::focusShowsAsHover_data()
{
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::addColumn<bool>("shown");

    QTest::newRow("Tab") << Qt::TabFocusReason << true;
    QTest::newRow("Shift+Tab") << Qt::BacktabFocusReason << true;
    QTest::newRow("mouse") << Qt::MouseFocusReason << false;
    QTest::newRow("window activated") << Qt::ActiveWindowFocusReason << false;
}

void TestUi::focusShowsAsHover()
{
    QFETCH(Qt::FocusReason, reason);
    QFETCH(bool, shown);

    Form form;
    QVERIFY(form.show());
    form.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    // Focus starts on the text box, so the next setFocus is a real change carrying the row's
    // reason.
    form.text.setFocus(Qt::OtherFocusReason);

    form.hoverOnly.setFocus(reason);
    QTRY_VERIFY(form.hoverOnly.hasFocus());
    // Only keyboard focus (Tab or Shift+Tab) shows as hover; mouse and window activation leave the
    // button normal.
    QCOMPARE(form.hoverOnly.colour(), shown ? colours::hover : colours::normal);

    form.text.setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!form.hoverOnly.hasFocus());
    // Losing focus always returns normal, whatever reason gave the focus.
    QCOMPARE(form.hoverOnly.colour(), colours::normal);
}

void TestUi::sameColourDoesNotRepaint()
{
    Form form;
    QVERIFY(form.show());
    PaintCounter counter;
    form.full.installEventFilter(&counter);

    colourbutton(form.full, colours::hover);
    // The first change to hover must repaint; QTRY waits because paints arrive through the event
    // loop.
    QTRY_VERIFY(counter.count > 0);
    const int before = counter.count;

    colourbutton(form.full, colours::hover);
    hoverOver(form.full, QPoint(20, 10));
    hoverOver(form.full, QPoint(25, 12));
    // Setting the same colour again and hovering an already hovered button must add no paint; the
    // 50 ms wait gives any stray repaint time to arrive.
    QTest::qWait(50);
    QCOMPARE(counter.count, before);

    colourbutton(form.full, colours::pressed);
    // A different colour repaints again, which shows the counter was still working during the
    // quiet stretch.
    QTRY_VERIFY(counter.count > before);
}

void TestUi::showbuttonShowsAndHides()
{
    Form form;
    QVERIFY(form.show());

    showbutton(form.full, false);
    QVERIFY(!form.full.isVisible());
    // Hiding an already hidden button keeps it hidden.
    showbutton(form.full, false);
    QVERIFY(!form.full.isVisible());
    showbutton(form.full, true);
    QVERIFY(form.full.isVisible());
    // Showing again keeps the caption it was created with.
    QCOMPARE(form.full.caption(), QStringLiteral("Play"));
}

void TestUi::missingSoundIsSilent()
{
    QTemporaryDir empty;
    WavPlayer player(empty.path());
    player.play(QStringLiteral("nothing.wav"));
    QCOMPARE(player.lastPlayed(), QString());
    QCOMPARE(player.loadedCount(), 0);

    // A real sound, then a missing one: the real one is cut and nothing is marked as playing.
    WavPlayer game(soundsFolder());
    game.play(QStringLiteral("click.wav"));
    QCOMPARE(game.lastPlayed(), QStringLiteral("click.wav"));
    game.play(QStringLiteral("nothing.wav"));
    QCOMPARE(game.lastPlayed(), QString());
    // Only click.wav was loaded; a missing file adds nothing to the count.
    QCOMPARE(game.loadedCount(), 1);
}

void TestUi::newSoundReplacesLast()
{
    WavPlayer player(soundsFolder());
    player.play(QStringLiteral("card.wav"));
    player.play(QStringLiteral("beep.wav"));
    QCOMPARE(player.lastPlayed(), QStringLiteral("beep.wav"));
    // Two different files give two loaded effects.
    QCOMPARE(player.loadedCount(), 2);

    // The same file again reuses its effect.
    player.play(QStringLiteral("card.wav"));
    player.play(QStringLiteral("card.wav"));
    QCOMPARE(player.lastPlayed(), QStringLiteral("card.wav"));
    // Replaying card.wav twice reuses its effect, so the count stays 2.
    QCOMPARE(player.loadedCount(), 2);
}

void TestUi::generatedSounds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("longest");

    // The nine short sounds may last up to 1.0 s; victory and defeat may last up to 1.6 s.
    for (const char* name : { "click", "beep", "card", "bust", "play", "turn", "win", "lose", "tie" })
        QTest::newRow(name) << QStringLiteral("%1.wav").arg(QLatin1String(name)) << 1.0;
    QTest::newRow("victory") << QStringLiteral("victory.wav") << 1.6;
    QTest::newRow("defeat") << QStringLiteral("defeat.wav") << 1.6;
}

void TestUi::generatedSounds()
{
    QFETCH(QString, name);
    QFETCH(double, longest);

    QVERIFY2(qEnvironmentVariableIsSet("KELVEX_GAME_DIR"), "run through CTest, which names the game folder");
    QFile file(soundsFolder() + u'/' + name);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray bytes = file.readAll();
    // 44 bytes is the plain RIFF/WAVE header; at least one data byte must follow it.
    QVERIFY(bytes.size() > 44);

    QCOMPARE(bytes.mid(0, 4), QByteArray("RIFF"));
    // The RIFF size excludes the 4-byte "RIFF" tag and the 4-byte size field itself.
    QCOMPARE(le32(bytes, 4), quint32(bytes.size() - 8));
    QCOMPARE(bytes.mid(8, 4), QByteArray("WAVE"));
    QCOMPARE(bytes.mid(12, 4), QByteArray("fmt "));
    // A format chunk of 16 bytes is the plain PCM layout with no extension.
    QCOMPARE(le32(bytes, 16), quint32(16));
    QCOMPARE(le16(bytes, 20), quint16(1)); // PCM
    QCOMPARE(le16(bytes, 22), quint16(1)); // mono
    const quint32 rate = le32(bytes, 24);
    QVERIFY(rate == 22050 || rate == 44100);
    // Byte rate is rate × 1 channel × 2 bytes per sample, e.g. 22050 Hz gives 44100.
    QCOMPARE(le32(bytes, 28), rate * 2);
    QCOMPARE(le16(bytes, 32), quint16(2));
    QCOMPARE(le16(bytes, 34), quint16(16));
    QCOMPARE(bytes.mid(36, 4), QByteArray("data"));
    const quint32 dataBytes = le32(bytes, 40);
    // The data chunk must run exactly to the end of the file, so no other chunk may follow it.
    QCOMPARE(dataBytes, quint32(bytes.size() - 44));

    // For example, 44100 data bytes at 22050 Hz is 44100 / 44100 = 1.0 s.
    const double seconds = double(dataBytes) / (rate * 2);
    QVERIFY2(seconds > 0.02 && seconds <= longest, qPrintable(QString::number(seconds)));

    int peak = 0;
    // The peak is the largest absolute 16-bit sample; a sample of -32768 gives 32768 and also
    // fails the clipping check.
    for (quint32 i = 0; i < dataBytes / 2; ++i)
        peak = qMax(peak, qAbs(int(qFromLittleEndian<qint16>(bytes.constData() + 44 + 2 * i))));
    QVERIFY2(peak > 1000, "silent");
    QVERIFY2(peak < 32767, "clipped");
}

void TestUi::messageBoxAnswers_data()
{
    QTest::addColumn<BoxButtons>("buttons");
    QTest::addColumn<BoxIcon>("icon");
    QTest::addColumn<int>("press"); // a QMessageBox::StandardButton, or 0 for Escape
    QTest::addColumn<BoxAnswer>("answer");
    QTest::addColumn<int>("shownIcon");

    // Exclamation is shown as Warning; Escape answers No on a yes/no box and Ok on an Ok box;
    // LeaveStay maps Leave to Yes and Stay to No.
    QTest::newRow("ok") << BoxButtons::Ok << BoxIcon::Information << int(QMessageBox::Ok) << BoxAnswer::Ok
                        << int(QMessageBox::Information);
    QTest::newRow("yes") << BoxButtons::YesNo << BoxIcon::Exclamation << int(QMessageBox::Yes) << BoxAnswer::Yes
                         << int(QMessageBox::Warning);
    QTest::newRow("no") << BoxButtons::YesNo << BoxIcon::Critical << int(QMessageBox::No) << BoxAnswer::No
                        << int(QMessageBox::Critical);
    QTest::newRow("escape is no") << BoxButtons::YesNo << BoxIcon::None << 0 << BoxAnswer::No
                                  << int(QMessageBox::NoIcon);
    QTest::newRow("escape on ok") << BoxButtons::Ok << BoxIcon::None << 0 << BoxAnswer::Ok << int(QMessageBox::NoIcon);
    QTest::newRow("leave") << BoxButtons::LeaveStay << BoxIcon::Exclamation << int(QMessageBox::Yes) << BoxAnswer::Yes
                           << int(QMessageBox::Warning);
    QTest::newRow("stay") << BoxButtons::LeaveStay << BoxIcon::Exclamation << int(QMessageBox::No) << BoxAnswer::No
                          << int(QMessageBox::Warning);
    QTest::newRow("escape stays") << BoxButtons::LeaveStay << BoxIcon::Exclamation << 0 << BoxAnswer::No
                                  << int(QMessageBox::Warning);
}

void TestUi::messageBoxAnswers()
{
    QFETCH(BoxButtons, buttons);
    QFETCH(BoxIcon, icon);
    QFETCH(int, press);
    QFETCH(BoxAnswer, answer);
    QFETCH(int, shownIcon);

    QtMessageBoxes boxes;
    QList<BoxAnswer> answers;
    boxes.show(BoxRequest { QStringLiteral("Play again?"), QStringLiteral("Kelvex"), icon, buttons },
        [&answers](BoxAnswer a) { answers.append(a); });
    // The callback must not have run yet: the box is answered later, from the event loop.
    QVERIFY2(answers.isEmpty(), "show() must return before the box is answered");

    QPointer<QMessageBox> box;
    // QTRY waits for the box to become the active modal widget; the QPointer turns null once the
    // box is deleted.
    QTRY_VERIFY((box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())));
    QCOMPARE(box->text(), QStringLiteral("Play again?"));
    QCOMPARE(box->windowTitle(), QStringLiteral("Kelvex"));
    QCOMPARE(int(box->icon()), shownIcon);
    if (buttons == BoxButtons::LeaveStay) {
        // The answers in words, and the safe one as the default.
        QCOMPARE(box->button(QMessageBox::Yes)->text(), QStringLiteral("Leave"));
        QCOMPARE(box->button(QMessageBox::No)->text(), QStringLiteral("Stay"));
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
    }

    // Press 0 stands for Escape, sent as a key to the box; other values click that standard
    // button.
    if (press == 0)
        QTest::keyClick(box.data(), Qt::Key_Escape);
    else
        box->button(QMessageBox::StandardButton(press))->click();

    QCOMPARE(answers, QList<BoxAnswer> { answer });
    QTRY_VERIFY(box.isNull());
    // Only one answer may arrive, even while waiting for the box to go away.
    QCOMPARE(answers.size(), 1);
}

void TestUi::messageBoxBlocksOtherScreens()
{
    Form form;
    QVERIFY(form.show());
    QSignalSpy clicked(&form.full, &LabelButton::clicked);
    // Clicks through the window system, where a modal box does its blocking.
    QWindow* const screen = form.window.windowHandle();
    const QPoint onButton = form.full.geometry().center();

    QtMessageBoxes boxes;
    int answers = 0;
    boxes.show(
        BoxRequest { QStringLiteral("Connection Closed"), QStringLiteral("TCP/IP WinSock Error"), BoxIcon::Critical },
        [&answers](BoxAnswer) { ++answers; });
    QPointer<QMessageBox> box;
    QTRY_VERIFY((box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())));
    // Application modality is what blocks the click on the form below.
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    // The click goes to the button's centre through the QWindow, so the modal box blocks it: no
    // click and no answer.
    QTest::mouseClick(screen, Qt::LeftButton, {}, onButton);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(answers, 0);

    // Ok answers the box; the callback then runs once and the box is deleted.
    box->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(box.isNull());
    QCOMPARE(answers, 1);
    // The same click reaches the screen once the box is answered.
    QTest::mouseClick(screen, Qt::LeftButton, {}, onButton);
    QCOMPARE(clicked.count(), 1);
}

// QTEST_MAIN creates a QApplication, which the widgets and message boxes need; the .moc include
// builds the Q_OBJECT class defined in this file.
QTEST_MAIN(TestUi)
#include "test_ui.moc"
