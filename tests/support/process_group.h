#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/types.h>

// The fields of /proc/PID/stat after the name: state, ppid, pgrp...; empty when it cannot be read.
inline QList<QByteArray> processStatus(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    // "pid (name) state ppid pgrp ...": the name may hold spaces and brackets, so count from its end.
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2).split(' ');
}

// The process group of a running process; -1 when it cannot be read.
inline pid_t processGroupOf(qint64 pid)
{
    const QList<QByteArray> fields = processStatus(pid);
    return fields.size() > 2 ? pid_t(fields.at(2).toLongLong()) : -1;
}

// Whether a process has ended: gone, or a zombie nobody has reaped yet.
inline bool processEnded(qint64 pid)
{
    const QList<QByteArray> fields = processStatus(pid);
    return fields.isEmpty() || fields.first() == "Z";
}
