#pragma once

#include <QDir>
#include <QList>
#include <QString>

#include <optional>

// A profile folder as the game runs in it: the archiver and the sounds of the
// release build beside player.kvx.
bool layOutFolder(const QDir& folder, const QDir& gameDir, QString& error);

// Saves a profile with `cards` collection cards `times` times, through the real
// archiver and the settings file the game reads, and returns how long each save
// took (player file and archive), in milliseconds.
std::optional<QList<double>> timeSaves(
    const QDir& folder, const QString& settingsFile, int cards, int times, QString& error);
