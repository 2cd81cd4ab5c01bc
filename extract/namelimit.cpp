#include "namelimit.h"

#include "usablepath.h"

#include <QFile>
#include <QFileInfo>

#include <climits>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace namelimit {

#ifdef Q_OS_WIN

// NTFS, exFAT and FAT's long names all stop at 255 UTF-16 units.
int longestName(const QString &)
{
    return 255;
}

int nameLength(const QString &name)
{
    return int(name.size());
}

#else

int longestName(const QString &folder)
{
    // A folder whose name holds a NUL is never made: the file system is
    // not asked about it, it would see another name.
    QString existing = folder;
    while (!isUsablePath(existing) || !QFileInfo(existing).isDir()) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            return -1;
        existing = parent;
    }
    // Each folder may hold a file system of its own, with its own limit.
    const long limit = ::pathconf(QFile::encodeName(existing).constData(), _PC_NAME_MAX);
    return limit > 0 && limit <= INT_MAX ? int(limit) : -1;
}

int nameLength(const QString &name)
{
    return int(QFile::encodeName(name).size());
}

#endif

} // namespace namelimit
