#pragma once

#include <archive_entry.h>

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

#include <sys/types.h>

// Archives the archiver itself never makes, built straight with libarchive: members it would
// refuse, and player files it would not pack.
struct Member {
    QByteArray name;
    mode_t type = AE_IFREG;
    QByteArray content = "x";
};
Q_DECLARE_METATYPE(QList<Member>)

// An AES-256 zip (or an unencrypted one) under the password every archive so far was made with.
bool writeCraftedZip(const QString& path, const QList<Member>& members, bool encrypted = true);
