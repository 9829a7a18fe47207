#include <QCoreApplication>
#include <QTest>

#include "net_tests.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        TestMessagePump test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        TestCatalogue test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        TestConnection test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}
