#pragma once

#include "app/platform.h"

#include <QDir>

// An archiver without kvxdata.dat, for tests and headless tools: the "archive" is a
// plain copy of the player file, replaced whole by a rename like the real one.
// It protects nothing and must never stand in for the real archiver in the game.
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
