#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

// Linked with every object of the models library and only Qt Core and Network:
// that the link succeeded is most of the check. The rest looks at what the loader
// actually mapped, in case a Gui library arrived through another library.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream(stderr) << "models_only: cannot read /proc/self/maps\n";
        return 1;
    }
    const QString mapped = QString::fromLocal8Bit(maps.readAll());
    int status = 0;
    for (const char* library : { "libQt6Gui.so", "libQt6Widgets.so", "libQt6Multimedia.so" }) {
        if (mapped.contains(QLatin1String(library))) {
            QTextStream(stderr) << "models_only: " << library << " is loaded by a program of models only\n";
            status = 1;
        }
    }
    if (status == 0)
        QTextStream(stdout) << "models_only: the models link and run with Qt Core and Network only\n";
    return status;
}
