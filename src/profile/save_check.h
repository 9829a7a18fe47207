#pragma once

#include <QDir>
#include <QString>

class SettingsStore;

// What can be seen, without writing anything, to stop the next save of the profile: the settings
// file that keeps the save stamps, or the profile's folder, cannot be written. Only what is
// certain counts, so that a profile that saves is never taken for one that does not; a full disk
// shows only when a save meets it.
namespace save_check {

// Why a save in `folder` would fail now, in the player's words ("the folder /x is read-only");
// empty when nothing seen says so.
QString blocker(const QDir& folder, const SettingsStore& settings);

} // namespace save_check
