// The floor the benchmark compares the game with: a bare Qt Widgets program.

#include "floor_window.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    floor_program::FloorWindow window;
    window.show();
    return QApplication::exec();
}
