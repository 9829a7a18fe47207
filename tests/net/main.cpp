/*
 * Runs the five network test classes under one Qt core application.
 */
#include <QCoreApplication>

#include "net_tests.h"
#include "run_tests.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runTests<TestMessagePump, TestCatalogue, TestConnection, TestChatLog, TestDiscovery>(argc, argv);
}
