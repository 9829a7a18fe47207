/*
 * Hands the four profile test classes to runTests under one QCoreApplication.
 */
#include <QCoreApplication>

#include "profile_tests.h"
#include "run_tests.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runTests<TestPlayerFile, TestStartup, TestSaving, TestSetup>(argc, argv);
}
