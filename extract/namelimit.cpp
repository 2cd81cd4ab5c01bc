#include "namelimit.h"

#include "nearestfolder.h"

#include <QFile>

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
    const QString existing = nearestExistingFolder(folder);
    if (existing.isEmpty())
        return -1;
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
