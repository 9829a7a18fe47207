#pragma once

#include "app/platform.h"

#include <QDir>

// An archiver without kvxdata.dat, for tests and throw-away profiles (the computer's
// simulation): the "archive" is a plain copy of the player file, replaced whole by a
// rename like the real one. It protects nothing and never stands in for the real
// archiver of a player's profile.
class PlainArchiver : public ProfileArchiver {
    Q_OBJECT

public:
    explicit PlainArchiver(const QDir& folder);

    Installed installed() const override { return Installed::Ready; }
    void extract(const QString& archive, const QString& plainFile, const QString& password) override;
    void add(const QString& archive, const QString& plainFile, const QString& password) override;
    bool isExtracting() const override { return m_extracting; }
    bool isAdding() const override { return m_adding; }

private:
    // Copies `from` over `to` with its modification time, through a temporary.
    bool copyWhole(const QString& from, const QString& to) const;

    QDir m_folder;
    bool m_extracting = false;
    bool m_adding = false;
};
