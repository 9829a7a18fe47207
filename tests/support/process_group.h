#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/types.h>

// The process group of a running process, from /proc; -1 when it cannot be read.
inline pid_t processGroupOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // "pid (name) state ppid pgrp ...": the name may hold spaces and brackets, so count from its end.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 2 ? pid_t(fields.at(2).toLongLong()) : -1;
}
