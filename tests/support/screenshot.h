#pragma once

// The screenshot tests' pictures: each goes as NAME.png to KELVEX_SCREENS_DIR (build/screens/
// under CTest), or to kelvex-screens/ in the temporary folder when run by hand.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

inline QDir screensDir()
{
    const QDir dir(qEnvironmentVariable("KELVEX_SCREENS_DIR", QDir::temp().filePath(QStringLiteral("kelvex-screens"))));
    QDir().mkpath(dir.path());
    return dir;
}

// Fails the running test when the picture is empty or cannot be written.
inline void saveScreenshot(const QImage& image, const QString& name)
{
    QVERIFY(!image.isNull());
    QVERIFY(image.save(screensDir().filePath(name + QStringLiteral(".png"))));
}

// What the player sees: a window with another (a screen, a box) in the middle of it.
inline QImage overlaid(QWidget* back, QWidget* front)
{
    QImage image = back->grab().toImage();
    const QImage top = front->grab().toImage();
    QPainter painter(&image);
    painter.drawImage(QPoint((image.width() - top.width()) / 2, (image.height() - top.height()) / 2), top);
    return image;
}

inline void saveScreenshot(QWidget* widget, const QString& name)
{
    QVERIFY(widget);
    saveScreenshot(widget->grab().toImage(), name);
}
