/*
 * Measures how long a profile save takes. It builds a profile with a given number of cards and
 * writes it repeatedly through PlayerArchive with the release archiver. Each sample runs from the
 * WritePlayerFile call to the archive's idle signal. A saveFailed signal or a 30 s wait without
 * idle ends the run with an error message.
 */
#include "profiles.h"

#include "app/platform.h"
#include "processes.h"
#include "profile/kvxdata_process.h"
#include "profile/player_archive.h"
#include "profile/player_lists.h"

#include <QFile>

namespace {

PlayerLists profileWith(int cards)
{
    PlayerLists lists = PlayerLists::defaults();
    lists.setDetail(Detail::Name, QStringLiteral("Bench"));
    static const char kinds[] = { 'p', 'm', 'f' };
    for (int i = 0; i < cards; ++i)
        lists.addCard(QStringLiteral("%1%2").arg(QLatin1Char(kinds[i % 3])).arg(i / 3 % 6 + 1));
    return lists;
}

} // namespace

std::optional<QList<double>> timeSaves(
    const QDir& folder, const QDir& gameDir, const QString& settingsFile, int cards, int times, QString& error)
{
    std::unique_ptr<SettingsStore> settings = SettingsStore::inFile(settingsFile);
    KvxdataProcess archiver(gameDir.filePath(KvxdataProcess::kFileName), folder);
    PlayerArchive archive(folder, *settings, archiver);
    QString failure;
    // Keeps the latest reason; any reason at all ends the run after the current save.
    QObject::connect(&archive, &PlayerArchive::saveFailed, &archive, [&failure](const QString& why) { failure = why; });
    bool idle = false;
    qint64 end = 0;
    // Timed here, not when the wait below looks again.
    QObject::connect(&archive, &PlayerArchive::idle, &archive, [&idle, &end] {
        end = steadyNs();
        idle = true;
    });

    const PlayerLists lists = profileWith(cards);
    QList<double> samples;
    for (int i = 0; i < times; ++i) {
        // Reset before each save so that the previous save's idle does not end this wait at once.
        idle = false;
        const qint64 begin = steadyNs();
        archive.WritePlayerFile(lists);
        waitUntil([&idle] { return idle; }, 30000);
        if (!idle || !failure.isEmpty()) {
            error = QStringLiteral("a save of %1 cards failed: %2")
                        .arg(cards)
                        .arg(failure.isEmpty() ? QStringLiteral("timed out") : failure);
            return std::nullopt;
        }
        // For example, end - begin = 12,500,000 ns gives a sample of 12.5 ms.
        samples.append(double(end - begin) / 1e6);
    }
    return samples;
}
