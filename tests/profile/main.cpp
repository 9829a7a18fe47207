#include <QCoreApplication>
#include <QTest>

#include "profile_tests.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        TestPlayerFile test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        TestStartup test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        TestSetup test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}
