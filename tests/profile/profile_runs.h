#pragma once

// Runs of the program one after the other in one folder, as a player starts and ends the game.

#include "app/game.h"
#include "fake_platform.h"
#include "profile/frm_splash.h"
#include "profile/player_archive.h"

#include <QFile>
#include <QTest>

#include <memory>

struct Run {
    std::unique_ptr<Game> game;
    FakeBoxes* boxes = nullptr;
};

// A run made, not yet started; the real archiver unless one is given.
inline Run prepare(const TestPlatform& platform, std::unique_ptr<ProfileArchiver> archiver = {})
{
    Run run;
    run.game = std::make_unique<Game>(platform.nextRun(run.boxes, std::move(archiver)));
    return run;
}

inline Run startIn(const TestPlatform& platform)
{
    Run run = prepare(platform);
    run.game->start();
    return run;
}

// A run that loads whatever is there and saves `lists`, as an earlier session would have.
inline void saveAsEarlierRun(const TestPlatform& platform, const PlayerLists& lists)
{
    Run run = startIn(platform);
    QTRY_VERIFY(run.game->splash().loadComplete());
    run.game->lists() = lists;
    run.game->WritePlayerFile();
    QTRY_VERIFY(run.game->archive().isIdle());
    QVERIFY2(run.boxes->shown.size() <= 1, qPrintable(run.boxes->texts().join('|'))); // the new player's notice
}

// The next start-up finds `expected`, says nothing about it, and ends any save it makes.
inline void nextStartLoads(const TestPlatform& platform, const PlayerLists& expected)
{
    Run run = startIn(platform);
    QTRY_VERIFY(run.game->splash().loadComplete() || run.game->hasEnded());
    QVERIFY2(!run.game->hasEnded(), qPrintable(run.boxes->texts().join('|')));
    QVERIFY2(run.boxes->shown.isEmpty(), qPrintable(run.boxes->texts().join('|')));
    QCOMPARE(run.game->lists(), expected);
    QTRY_VERIFY(run.game->archive().isIdle());
    QVERIFY2(run.boxes->shown.isEmpty(), qPrintable(run.boxes->texts().join('|')));
}

inline void writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions = {})
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    if (permissions)
        QVERIFY(file.setPermissions(permissions));
}
