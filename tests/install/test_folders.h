/*
 * Declares the folder checks run in-process; QtTest calls each _data slot first to feed rows to
 * the slot of the same name.
 */
#pragma once

#include <QObject>

class TestFolders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plainNames_data();
    void plainNames();
    void dataHome_data();
    void dataHome();
    void settingsHome_data();
    void settingsHome();
    void madeOwnerOnly();
    void oldCopiesGo();
    void programFiles();
};
