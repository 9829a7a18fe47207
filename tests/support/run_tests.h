#pragma once

#include <QTest>

template <typename Test>
int runTest(int argc, char** argv)
{
    Test test;
    return QTest::qExec(&test, argc, argv);
}

// Runs several test classes in one executable, in order; non-zero when any failed.
template <typename... Tests>
int runTests(int argc, char** argv)
{
    int status = 0;
    ((status |= runTest<Tests>(argc, argv)), ...);
    return status;
}
