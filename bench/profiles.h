#pragma once

#include <QDir>
#include <QList>
#include <QString>

#include <optional>

// Saves a profile with `cards` collection cards `times` times into `folder`, through the
// real archiver of the release build and the settings file the game reads, and returns how long each save
// took (player file and archive), in milliseconds.
std::optional<QList<double>> timeSaves(
    const QDir& folder, const QDir& gameDir, const QString& settingsFile, int cards, int times, QString& error);
