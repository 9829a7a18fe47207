// Draws the program's SVG icon as square PNGs: kelvex_iconpng SVG FOLDER SIZE...
// writes FOLDER/kelvex-SIZE.png for each size.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    // No display is needed to draw into an image.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The QPA platform variable has to be set before this constructor runs, because the
    // application picks its platform plugin here.
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    // A run needs the SVG, the folder and at least one size; bad usage exits with 2, and read or
    // write failures exit with 1.
    if (arguments.size() < 4) {
        std::fputs("usage: kelvex_iconpng SVG FOLDER SIZE...\n", stderr);
        return 2;
    }
    QSvgRenderer svg(arguments.at(1));
    if (!svg.isValid()) {
        std::fprintf(stderr, "kelvex_iconpng: cannot read %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    const QDir folder(arguments.at(2));
    // The result is not checked here; a folder that could not be made shows up as the save failure
    // below.
    folder.mkpath(QStringLiteral("."));
    for (const QString& text : arguments.mid(3)) {
        // Text that is not a number gives 0, so "abc" reaches the size check below and is reported
        // as a write failure.
        const int size = text.toInt();
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The whole SVG is scaled to fill the square image.
        svg.render(&painter);
        // Painting must be finished before the image is saved.
        painter.end();
        const QString out = folder.filePath(QStringLiteral("kelvex-%1.png").arg(size));
        if (size < 1 || !image.save(out)) {
            std::fprintf(stderr, "kelvex_iconpng: cannot write %s\n", qPrintable(out));
            return 1;
        }
    }
    return 0;
}
