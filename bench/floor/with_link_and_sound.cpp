// The floor with the two Qt libraries the game cannot do without, in use: Qt Network
// (a socket listening on loopback) and Qt Multimedia (one sound effect played). It tells
// how much of the game's memory those libraries account for.

#include "floor_window.h"

#include <QApplication>
#include <QSoundEffect>
#include <QTcpServer>
#include <QUrl>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    floor_program::FloorWindow window;
    window.show();
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QSoundEffect effect;
    if (argc > 1)
        effect.setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    effect.play();
    return QApplication::exec();
}
