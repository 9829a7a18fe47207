#include "computer/simulation.h"

#include <QCoreApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption simulate(QStringLiteral("simulate"), QStringLiteral("sets"), QStringLiteral("SETS"));
    QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("seed"), QStringLiteral("S"), QStringLiteral("1"));
    parser.addOptions({ simulate, seed });
    parser.process(app);
    computer::Simulation simulation(parser.value(simulate).toLongLong(), parser.value(seed).toULongLong());
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&simulation, &computer::Simulation::finished, &app, [&] {
        std::fputs(qPrintable(simulation.result().report()), stdout);
        std::fprintf(stderr, "%lld ms\n", clock.elapsed());
        QCoreApplication::exit(0);
    }, Qt::QueuedConnection);
    simulation.start();
    return QCoreApplication::exec();
}
