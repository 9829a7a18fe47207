/*
 * Declares the four QtTest classes that main.cpp passes to runTests: player file, startup, setup
 * and saving. QtTest runs each private slot as a test function. A slot ending in _data fills the
 * rows for the slot of the same name, which then runs once per row.
 */
#pragma once

#include <QObject>

/* Each class is a QObject with Q_OBJECT, so moc can list its slots for QtTest. */
class TestPlayerFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numericValue_data();
    void numericValue();
    void defaultProfileBytes();
    void roundTrip_data();
    void roundTrip();
    void shortFileLeavesListsShort();
    void lineEndings();
    void cardsCheckedOnLoad_data();
    void cardsCheckedOnLoad();
};

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newPlayer();
    void leftOverPlainFileDeleted();
    void brokenArchiver_data();
    void brokenArchiver();
    void strippedArchiverTaken();
    void savedProfileLoads();
    void loadedWhenTheArchiverReports();
    void unpackedBeforeTheScreen();
    void brokenProfileRefused_data();
    void brokenProfileRefused();
    void extractionRule_data();
    void extractionRule();
    void savesAreSerialised();
    void clickOnlyAfterLoading();
};

class TestSetup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nameRule();
    void continueRules_data();
    void continueRules();
    void hostKeepsLastAddress();
    void prefilledAddress_data();
    void prefilledAddress();
    void remembersJoinAndTheAddress();
    void hints();
    void statsFollowTheProfile();
};

class TestSaving : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void interruptedSave_data();
    void interruptedSave();
    void failedSaveWhileEnding_data();
    void failedSaveWhileEnding();
    void failedResultSave_data();
    void failedResultSave();
    void oversizedPlainFileRefusedUnread();
    void runsWithoutTheRealArchiver();
};
