#pragma once

// The screenshot tests' pictures: each goes as NAME.png to KELVEX_SCREENS_DIR (build/screens/
// under CTest), or to kelvex-screens/ in the temporary folder when run by hand.

#include <QDir>
#include <QImage>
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

inline void saveScreenshot(QWidget* widget, const QString& name)
{
    QVERIFY(widget);
    saveScreenshot(widget->grab().toImage(), name);
}
