/*
 * Declares the five Qt Test classes of the network tests. Each private slot is one test case that
 * QTest runs. A slot ending in _data fills the row table for the slot of the same name without it,
 * and QTest then runs that slot once per row.
 */
#pragma once

#include <QObject>

// Framing, pacing, bounds and code page of the message pump.
class TestMessagePump : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void splitting_data();
    void splitting();
    void paceOfTicks();
    void burstThenMoveInOneTick();
    void budgetLeavesTheRestForTheNextTick();
    void handledArrivals();
    void timerKeepsTheCount();
    void holdStopsOnlyHandling();
    void handlerMayClearTheLink();
    void handleAllReceivedAtTheEnd();
    void bounds_data();
    void bounds();
    void clearAfterOverflowStartsAfresh();
    void codePageRoundTrip_data();
    void codePageRoundTrip();
    void knownCharacters_data();
    void knownCharacters();
    void sanitizeTypedText_data();
    void sanitizeTypedText();
    // Fed by its _data slot, like every other pair here.
    void onlyWholeMessagesAreLife_data();
    void onlyWholeMessagesAreLife();
};

// The catalogue's grammar and the dispatcher, through the receive path.
class TestCatalogue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row names a message and the text it must be heard as, or the dropped marker.
    void messages_data();
    // Checks each row twice: once by reading it directly, once by passing it through a pump and
    // into a dispatcher that has a handler on every tag.
    void messages();
    // Removes handlers while a dispatch is running, and all at once, then checks that later
    // dispatches find none.
    void handlersComeAndGo();
};

// The socket over real loopback.
class TestConnection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void exchangeBytes();
    void linkEnds_data();
    void linkEnds();
    void joinWithNobodyListening();
    void portInUse();
    void thirdProgramIsRefused();
    void silentLinkIsDead();
    void loopbackOnlyWhenAsked();
    // Two pumps, each wired to its own linked connection, check what each side's dispatcher hears.
    void pumpsOverLoopback();
};

// The chat log: bounded, one line per entry, each with where it came from.
class TestChatLog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keepsTheMostRecentLines();
    void everyEntryIsOneLine_data();
    void everyEntryIsOneLine();
    // Rows pair arrival moments with the verdict letters expected for them.
    void peerChatRate_data();
    void peerChatRate();
};

// The search for games on the local network, over loopback only.
class TestDiscovery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void datagrams_data();
    void datagrams();
    void answersRoundTrip_data();
    void answersRoundTrip();
    void hostileDatagramsDrawNoAnswer_data();
    void hostileDatagramsDrawNoAnswer();
    void answersOnlyToOneAddress_data();
    void answersOnlyToOneAddress();
    void answersStayWithinTheRates();
    void searchFindsAHost();
    void twoHostsOnOneMachineAndOneLeaves();
    void gamesOnThisComputerAreListedOnce();
    void saysWhenNothingWasFound();
    void listIsBounded();
    void listTakesOnlyAnswersToItsQueries_data();
    void listTakesOnlyAnswersToItsQueries();
    void realHostOutlastsAForger();
    void hostEchoesTheToken();
    void addressesForPlayers_data();
    void addressesForPlayers();
    void hostAndPortTyped_data();
    void hostAndPortTyped();
    void hostingGameAnswersWhileItWaits_data();
    void hostingGameAnswersWhileItWaits();
    void searchRunsOnlyWhileJoinIsChosen();
    void pickingAGameFillsTheAddress();
};
