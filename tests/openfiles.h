#pragma once

// The file this process has open in a folder, found through the system's
// list of open files (Linux: /proc/self/fd): a track being written has no
// name yet, or only a hidden one, so it cannot be found by its name.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace openfiles {

// The size of a file open in folder (not in a folder below it), or -1 when
// there is none; always -1 where the system keeps no such list.
inline qint64 sizeOfFileOpenIn(const QString &folder)
{
#ifdef Q_OS_LINUX
    const QByteArray inside = QFile::encodeName(QFileInfo(folder).canonicalFilePath()) + '/';
    const QDir fds(QStringLiteral("/proc/self/fd"));
    const QStringList entries = fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &fd : entries) {
        const QByteArray link = QFile::encodeName(fds.filePath(fd));
        char target[4096];
        const ssize_t length = ::readlink(link.constData(), target, sizeof target);
        if (length <= 0)
            continue;
        const QByteArray path(target, int(length));
        if (!path.startsWith(inside) || path.indexOf('/', inside.size()) >= 0)
            continue;
        // The link leads to the file itself, also when it has no name.
        const QFileInfo file(fds.filePath(fd));
        if (file.isFile())
            return file.size();
    }
#else
    Q_UNUSED(folder);
#endif
    return -1;
}

// Whether files made in folder can be without a name (Linux: O_TMPFILE, and
// /proc to name them at the end). Where they can, a track being written must
// leave no trace in the folder.
inline bool makesUnnamedFiles(const QString &folder)
{
#if defined(Q_OS_LINUX) && defined(O_TMPFILE)
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return ::access("/proc/self/fd", X_OK) == 0;
#else
    Q_UNUSED(folder);
    return false;
#endif
}

} // namespace openfiles
