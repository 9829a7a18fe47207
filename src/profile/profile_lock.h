#pragma once

#include <QDir>
#include <QLockFile>

// The profile folder belongs to one running copy of the game: two copies in one folder would save
// over each other. The lock is held until the program ends; one left by a copy that died (its
// process is gone) is taken over.
class ProfileLock {
public:
    static inline const QString kFileName = QStringLiteral("kelvex.lock");

    enum class Outcome { Locked, InUse, ReadOnly, Failed };

    explicit ProfileLock(const QDir& folder);

    Outcome take();
    bool isLocked() const { return m_lock.isLocked(); }

private:
    QLockFile m_lock;
};
